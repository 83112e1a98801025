// The case frame's case record and first appearance pages: their editors,
// bindings and close-ups.
#include "legal/cases/faCases.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "legal/cases/faCasesInternal.h"
#include "legal/charges/fmChargeSelect.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using casesframe::kFrame;
using casesframe::comboBox;

// Builds the case record and first appearance pages and ties their editors to the current row of
// qryCases; the charges grid alone reads qryCharges. Plain fields travel through their bindings in
// both directions. Choices that touch more than their own field, such as an officer, an agency, a
// case level or an exclusive check box, also go to FRules from handlers that run only on user
// action. Both methods need the datasets in place, and the case record page also needs the charge
// actions, whose captions its buttons take.
void TfraCases::BuildCaseRecordPage(QWidget *page)
{
    plat::Dataset *cases = FHoldmark.qryCases;
    grpGeneral = new QGroupBox(QStringLiteral("General Information"), page);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    edtCourtCaseNum = plat::upperCaseEdit("edtCourtCaseNum", grpGeneral);
    edtOffenseNo = plat::upperCaseEdit("edtOffenseNo", grpGeneral);
    edtArrestNo = plat::upperCaseEdit("edtArrestNo", grpGeneral);
    cmbAgencyName = comboBox("cmbAgencyName", grpGeneral);
    edtAgency = plat::lineEdit("edtAgency", grpGeneral);
    edtAgencyNo = plat::lineEdit("edtAgencyNo", grpGeneral);
    cmbArrOffName = comboBox("cmbArrOffName", grpGeneral);
    cmbAddBy = comboBox("cmbAddBy", grpGeneral);
    cmbPrintBy = comboBox("cmbPrintBy", grpGeneral);
    edtOBTS = plat::lineEdit("edtOBTS", grpGeneral);
    lblOBTS = new QLabel(QStringLiteral("OBTS / AFIS No."), grpGeneral);
    dtpArrDate = plat::dateTimeEdit("dtpArrDate", plat::DateTimeInput::Date, grpGeneral);
    dtpArrTime = plat::dateTimeEdit("dtpArrTime", plat::DateTimeInput::Time, grpGeneral);
    chkCivil = plat::checkBox("chkCivil", QStringLiteral("Civil Case"), grpGeneral);
    // This box, the transmit status and the fingerprint number belong to the page and not to
    // grpGeneral, so disabling that group does not disable them.
    chkFAD = plat::checkBox("chkFAD", QStringLiteral("FAD"), page);
    chkExcludeLivescan = plat::checkBox("chkExcludeLivescan", QStringLiteral("Exclude From Livescan"), grpGeneral);
    edtTransmitStatus = plat::lineEdit("edtTransmitStatus", page);
    lblTransmitStatus = new QLabel(QStringLiteral("Court Transmit Status:"), page);
    edtFingerPrint = plat::lineEdit("edtFingerPrint", page);

    auto *left = new QFormLayout;
    left->addRow(QStringLiteral("Court Case Number"), edtCourtCaseNum);
    left->addRow(QStringLiteral("Offense Number"), edtOffenseNo);
    left->addRow(QStringLiteral("Arrest Number"), edtArrestNo);
    left->addRow(QStringLiteral("Arresting Agency"), cmbAgencyName);
    left->addRow(QStringLiteral("Agency Code"), edtAgency);
    left->addRow(QStringLiteral("Agency No."), edtAgencyNo);
    // The row takes a label widget instead of a caption string, so its text and visibility can be
    // changed later through lblOBTS.
    left->addRow(lblOBTS, edtOBTS);
    auto *right = new QFormLayout;
    right->addRow(QStringLiteral("Arrest Officer"), cmbArrOffName);
    right->addRow(QStringLiteral("Add By"), cmbAddBy);
    right->addRow(QStringLiteral("Print By"), cmbPrintBy);
    right->addRow(QStringLiteral("Arrest Date"), dtpArrDate);
    right->addRow(QStringLiteral("Arrest Time"), dtpArrTime);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(chkCivil);
    boxes->addWidget(chkExcludeLivescan);
    boxes->addStretch(1);
    // The empty caption puts the check boxes in the field column, in line with the editors above.
    right->addRow(QString(), boxes);
    auto *general = new QHBoxLayout(grpGeneral);
    general->addLayout(left, 1);
    general->addLayout(right, 1);

    grpCaseLevel = new QGroupBox(QStringLiteral("Case Level"), page);
    grpCaseLevel->setObjectName(QStringLiteral("grpCaseLevel"));
    cmbCaseLevel = comboBox("cmbCaseLevel", grpCaseLevel);
    // The level can only be picked from the list, so no typed text can stand for a level that does
    // not exist.
    cmbCaseLevel->setEditable(false);
    edtLevelDesc = plat::lineEdit("edtLevelDesc", grpCaseLevel);
    auto *level = new QFormLayout(grpCaseLevel);
    level->addRow(QStringLiteral("Case Level"), cmbCaseLevel);
    level->addRow(QStringLiteral("Level Description"), edtLevelDesc);
    auto *status = new QFormLayout;
    status->addRow(QString(), chkFAD);
    status->addRow(lblTransmitStatus, edtTransmitStatus);
    status->addRow(QStringLiteral("Fingerprint Record #:"), edtFingerPrint);
    auto *middle = new QHBoxLayout;
    middle->addWidget(grpCaseLevel, 1);
    middle->addLayout(status, 1);

    grpCharges = new QGroupBox(QStringLiteral("Charges"), page);
    grpCharges->setObjectName(QStringLiteral("grpCharges"));
    using plat::GridColumn;
    // A copy of the common charge columns, so the column added next appears in this grid and not
    // in the source list.
    QList<GridColumn> chargeColumns = ChargeListColumns();
    // Prepending moves every other column one place to the right. ChargeCell is unaffected, since
    // it is told the field name and not a column number.
    chargeColumns.prepend({QStringLiteral("ExcludeFromLiveScan"), QStringLiteral("Exclude From LiveScan"), {}, GridColumn::Check});
    dbgCharges = new plat::DataGrid(QStringLiteral("dbgCharges"), chargeColumns, grpCharges);
    dbgCharges->setCellLook([this](int row, const QString &field, int role) { return ChargeCell(row, field, role); });
    dbgCharges->setDataSet(FHoldmark.qryCharges);
    btnViewCharge = plat::ActionList::button("btnViewCharge", actViewCharge->text(), actViewCharge, grpCharges);
    btnAddCharge = plat::ActionList::button("btnAddCharge", actAddCharge->text(), actAddCharge, grpCharges);
    btnDeleteCharge = plat::ActionList::button("btnDeleteCharge", actDeleteCharge->text(), actDeleteCharge, grpCharges);
    auto *chargeButtons = new QHBoxLayout;
    for (QPushButton *b : {btnViewCharge, btnAddCharge, btnDeleteCharge}) chargeButtons->addWidget(b);
    chargeButtons->addStretch(1);
    auto *charges = new QVBoxLayout(grpCharges);
    charges->addWidget(dbgCharges, 1);
    charges->addLayout(chargeButtons);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grpGeneral);
    layout->addLayout(middle);
    layout->addWidget(grpCharges, 1);

    // From here each editor is tied to its column. The read-only ones show values that are not
    // typed here: the agency code, the transmit status, the fingerprint number and the level
    // description.
    plat::bindField(edtCourtCaseNum, cases, QStringLiteral("COURTCASENUM"));
    plat::bindField(edtOffenseNo, cases, QStringLiteral("OFFENSENO"));
    plat::bindField(edtArrestNo, cases, QStringLiteral("ARRESTNO"));
    plat::bindField(cmbAgencyName, cases, QStringLiteral("AGENCYNAME"));
    plat::bindField(edtAgency, cases, QStringLiteral("AGENCY"))->setReadOnly(true);
    plat::bindField(edtAgencyNo, cases, QStringLiteral("AGENCYNO"));
    plat::bindField(cmbArrOffName, cases, QStringLiteral("ARROFFNAME"));
    plat::bindField(cmbAddBy, cases, QStringLiteral("ADDBY"));
    plat::bindField(cmbPrintBy, cases, QStringLiteral("PRINTBY"));
    plat::bindField(edtOBTS, cases, QStringLiteral("OBTS"));
    plat::bindField(dtpArrDate, cases, QStringLiteral("ARR_DATE"));
    plat::bindField(dtpArrTime, cases, QStringLiteral("ARR_TIME"));
    plat::bindField(chkCivil, cases, QStringLiteral("CaseCivilFlag"));
    plat::bindField(chkFAD, cases, QStringLiteral("FIRSTAPPEARANCEDONE"));
    plat::bindField(chkExcludeLivescan, cases, QStringLiteral("ExcludeFromLiveScan"));
    plat::bindField(edtTransmitStatus, cases, QStringLiteral("TransmitStatusKeyDescription"))->setReadOnly(true);
    plat::bindField(edtFingerPrint, cases, QStringLiteral("FingerPrintDeviceRecordNumber"))->setReadOnly(true);
    plat::bindField(edtLevelDesc, cases, QStringLiteral("STATUSDESC"))->setReadOnly(true);

    // The drop-downs' close-ups.
    auto officer = [this](QComboBox *combo, const char *name, const char *number) {
        // The inner handler outlives this helper, so it copies the combo pointer and the two
        // names. The names must be string literals or other text that lives as long as the frame,
        // because only their pointers are kept.
        connect(combo, &QComboBox::activated, this, [this, combo, name, number] {
            plat::ActionList::guard(
                [this, combo, name, number] {
                    // The rule gets the name column, the number column, the chosen text twice, and
                    // the value stored with the item in the role after the default user role.
                    FRules->OfficerChosen(QLatin1String(name), QLatin1String(number), combo->currentText(), combo->currentText(),
                                          combo->currentData(Qt::UserRole + 1).toString());
                },
                kFrame + QStringLiteral("OfficerCloseUp"));
        });
    };
    // Each call pairs a combo with its name and number columns. Choosing an item in cmbAddBy, for
    // example, calls OfficerChosen with ADDBY and ADDBYNO, so a swapped pair would send the
    // officer to the wrong columns.
    officer(cmbArrOffName, "ARROFFNAME", "ARROFFNO");
    officer(cmbAddBy, "ADDBY", "ADDBYNO");
    officer(cmbPrintBy, "PRINTBY", "PRINTBYNO");
    // The binding covers only AGENCYNAME; the item's second value goes to the rule along with the
    // name, so a name typed without choosing an item does not bring its number this way.
    connect(cmbAgencyName, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { FRules->AgencyChosen(cmbAgencyName->currentText(), cmbAgencyName->currentData(Qt::UserRole + 1).toString()); },
                                kFrame + QStringLiteral("AgencyCloseUp"));
    });
    // This combo has no binding in this method, so the choice reaches the case through
    // CaseLevelChosen.
    connect(cmbCaseLevel, &QComboBox::activated, this, [this] {
        plat::ActionList::guard(
            [this] {
                FRules->CaseLevelChosen(cmbCaseLevel->currentData().toString(), cmbCaseLevel->currentData(Qt::UserRole + 1).toString());
                // Redraws the case after the rule has run. The order matters: drawn first, the
                // frame would still show the old level. If the rule throws, the redraw is skipped.
                ShowCase();
            },
            kFrame + QStringLiteral("CaseLevelCloseUp"));
    });
    // clicked is not emitted when the binding sets the box, so moving to a case already marked
    // does not run the rule again. Only ticking runs it; clearing the box goes through the binding
    // alone.
    connect(chkFAD, &QCheckBox::clicked, this, [this](bool checked) {
        if (checked) plat::ActionList::guard([this] { FRules->MarkFirstAppearanceDone(); }, kFrame + QStringLiteral("dchkFADClick"));
    });
}

// Builds the page from column names: the arraignment rows come from a small table and the other
// check boxes from one helper, both naming widgets after their columns. Adding a box that excludes
// another also needs an entry in the list at the end of the method.
void TfraCases::BuildFirstAppearancePage(QWidget *page)
{
    plat::Dataset *cases = FHoldmark.qryCases;
    grpArraignment = new QGroupBox(QStringLiteral("Arraignment "), page);
    grpArraignment->setObjectName(QStringLiteral("grpArraignment"));
    auto *arraignment = new QGridLayout(grpArraignment);
    int row = 0;
    // One pass for each court, giving the check box column, the caption, the date column and the
    // time column in that order. All four are plain strings, so swapping two still compiles and
    // binds the wrong column.
    for (auto [court, caption, date, time] : {std::tuple{"ARRAIGCOUNTYCOURT", "County Court", "ARRAIGCOUNTYCOURTDATE", "ARRAIGCOUNTYCOURTTIME"},
                                              std::tuple{"ARRAIGCIRCUITCOURT", "Circuit Court", "ARRAIGCIRCUITCOURTDATE",
                                                         "ARRAIGCIRCUITCOURTTIME"}}) {
        auto *box = new QCheckBox(QLatin1String(caption), grpArraignment);
        // The object names are a prefix plus the column, such as chkARRAIGCOUNTYCOURT and
        // dtpARRAIGCOUNTYCOURTDATE. Renaming a column here renames the widget for anything that
        // looks it up by name.
        box->setObjectName(QStringLiteral("chk") + QLatin1String(court));
        auto *day = new plat::DateTimeEdit(plat::DateTimeInput::Date, grpArraignment);
        day->setObjectName(QStringLiteral("dtp") + QLatin1String(date));
        // The date and the time may each stay blank, so a case without an arraignment need not
        // carry an invented one.
        day->setAllowEmpty(true);
        auto *hour = new plat::DateTimeEdit(plat::DateTimeInput::Time, grpArraignment);
        hour->setObjectName(QStringLiteral("dtp") + QLatin1String(time));
        hour->setAllowEmpty(true);
        plat::bindField(box, cases, QLatin1String(court));
        plat::bindField(day, cases, QLatin1String(date));
        plat::bindField(hour, cases, QLatin1String(time));
        // The editors have no label of their own in the grid, so a screen reader gets a name made
        // from the court, such as County Court Arraignment Date.
        day->setAccessibleName(QLatin1String(caption) + QStringLiteral(" Arraignment Date"));
        hour->setAccessibleName(QLatin1String(caption) + QStringLiteral(" Arraignment Time"));
        arraignment->addWidget(box, row, 0);
        arraignment->addWidget(day, row, 1);
        arraignment->addWidget(hour, row, 2);
        ++row;
    }

    grpAttorney = new QGroupBox(QStringLiteral("Defendant advised of right to an attorney"), page);
    grpAttorney->setObjectName(QStringLiteral("grpAttorney"));
    auto *attorney = new QVBoxLayout(grpAttorney);
    // Creates a check box bound to one column of the case and returns it unplaced; the caller adds
    // it to a layout. The parent owns it, which is why some callers keep only a local pointer.
    auto bound = [cases](QWidget *parent, const char *column, const char *caption) {
        auto *box = new QCheckBox(QLatin1String(caption), parent);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(column));
        plat::bindField(box, cases, QLatin1String(column));
        return box;
    };
    chkPublicDefender = bound(grpAttorney, "PUBLICDEFENDERASSIGNED", "Public Defender Assigned");
    auto *givesUp = bound(grpAttorney, "GIVESUPATTORNEY", "Gives up right to attorney");
    chkRetainPrivate = bound(grpAttorney, "RETAINPRIVATEATTORNEY", "Will Retain Private Attorney");
    auto *unable = bound(grpAttorney, "STATESUNABLEAFFORDATTOR", "State unable to afford attorney");
    auto *undecided = bound(grpAttorney, "UNDECIDEDONATTORN", "Undecided");
    auto *notQualify = bound(grpAttorney, "NOTQUALIFYFORATTORN", "Does not qualify for appointment of Public Defender");
    // The order of this list is the order on screen, and a box left out of it would be created and
    // bound but never laid out.
    for (QWidget *w : std::initializer_list<QWidget *>{chkPublicDefender, givesUp, chkRetainPrivate, unable, undecided, notQualify})
        attorney->addWidget(w);
    lblAttorneyName = new QLabel(QStringLiteral("Name"), grpAttorney);
    edtAttorneyName = plat::upperCaseEdit("edtAttorneyName", grpAttorney);
    plat::bindField(edtAttorneyName, cases, QStringLiteral("AttorneyName"));
    // The buddy links the label to its editor, though the two sit in a row of their own below the
    // check boxes.
    lblAttorneyName->setBuddy(edtAttorneyName);
    edtAttorneyName->setAccessibleName(QStringLiteral("Attorney Name"));
    auto *name = new QHBoxLayout;
    name->addWidget(lblAttorneyName);
    name->addWidget(edtAttorneyName, 1);
    attorney->addLayout(name);

    grpProbable = new QGroupBox(QStringLiteral("I have examined the evidence in this case and find"), page);
    grpProbable->setObjectName(QStringLiteral("grpProbable"));
    chkProbable = bound(grpProbable, "PROBABLECAUSE", "Probable cause");
    chkNoProbable = bound(grpProbable, "NOPROBABLECAUSE", "No probable cause");
    auto *probable = new QHBoxLayout(grpProbable);
    probable->addWidget(chkProbable);
    probable->addWidget(chkNoProbable);
    probable->addStretch(1);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(grpArraignment);
    layout->addWidget(grpAttorney);
    layout->addWidget(grpProbable);
    layout->addStretch(1);

    // Only these four boxes take part in the exclusive rule; the other attorney boxes are bound
    // and nothing more. Which box gives way to which is decided in CheckedExclusive from the
    // column name alone. clicked ignores changes made by code, so a box cleared by the rule does
    // not set off its own handler.
    for (auto [box, column] : {std::pair{chkRetainPrivate, "RETAINPRIVATEATTORNEY"}, std::pair{chkPublicDefender, "PUBLICDEFENDERASSIGNED"},
                               std::pair{chkProbable, "PROBABLECAUSE"}, std::pair{chkNoProbable, "NOPROBABLECAUSE"}})
        connect(box, &QCheckBox::clicked, this, [this, column](bool checked) {
            plat::ActionList::guard(
                [this, column, checked] {
                    // Only ticking a box calls the rule, so clearing one leaves its counterpart as
                    // it was and both may be empty.
                    if (checked) FRules->CheckedExclusive(QLatin1String(column));
                    // Runs on ticking and on clearing alike, and after the rule, so that the
                    // name's display follows the final state of the boxes.
                    ShowAttorneyName();
                },
                kFrame + QStringLiteral("ExclusiveClick"));
        });
}

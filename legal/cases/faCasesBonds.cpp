// The case frame's bond options page, its bond poster and the bond forms
// menu; the rules are TCaseBonds' and TCaseBondForms'.
#include "legal/cases/faCases.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utQVLinkDll.h"
#include "legal/cases/faCasesInternal.h"
#include "legal/cases/fmBondCourtDateTime.h"
#include "legal/charges/fmChargeSelect.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"
#include "reports/utQvReportList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using casesframe::kFrame;
using casesframe::comboBox;

namespace {

// The bond amounts against the charges: agreeing, or not.
const QString kAqua = QStringLiteral("QLineEdit { background-color: #00FFFF; }");
// ShowBondState uses this for every paint value other than Aqua, so a value added to TBondPaint
// would show red until it gets a branch of its own there.
const QString kRed = QStringLiteral("QLineEdit { background-color: #FF0000; }");

// The twenty option boxes: the nine judge options and the judge's "None", the
// nine officer's options and the officer's "None".
const QStringList kOptionColumns{QStringLiteral("BONDCASH"),    QStringLiteral("BONDANY"),     QStringLiteral("BONDPRO"),
                                 QStringLiteral("BONDPTRIQ"),   QStringLiteral("BONDROR"),     QStringLiteral("BONDPTR"),
                                 QStringLiteral("JUDOPTION8"),  QStringLiteral("JUDOPTION9"),  QStringLiteral("JUDOPTION10"),
                                 QStringLiteral("BONDNONE"),    QStringLiteral("LEO_ROR"),     QStringLiteral("LEO_OPTION3"),
                                 QStringLiteral("LEO_OPTION4"), QStringLiteral("LEO_OPTION5"), QStringLiteral("LEO_OPTION6"),
                                 QStringLiteral("LEO_OPTION7"), QStringLiteral("LEO_OPTION8"), QStringLiteral("LEO_OPTION9"),
                                 QStringLiteral("LEO_OPTION10"), QStringLiteral("BONDNONE")};

} // namespace

// Makes the widgets once and ties the editors to fields of qryCases, so typed values go through
// the bindings rather than through code here. ApplyCaptions, SetupBondChkBxes and ShowBondState
// dereference these widgets, so they may run only after this.
void TfraCases::BuildBondPage(QWidget *page)
{
    plat::Dataset *cases = FHoldmark.qryCases;
    grpHMBondInfo = new QGroupBox(page);
    grpHMBondInfo->setObjectName(QStringLiteral("grpHMBondInfo"));
    chkBondLeo = plat::checkBox("chkBondLeo", QStringLiteral("Bond By LEO"), grpHMBondInfo);
    chkBondJudge = plat::checkBox("chkBondJudge", QStringLiteral("Bond By Judge"), grpHMBondInfo);
    chkBondNone = plat::checkBox("chkBondNone", QStringLiteral("No Bond"), grpHMBondInfo);

    grpLeoOptions = new QGroupBox(QStringLiteral("Bond LEO Options"), grpHMBondInfo);
    grpLeoOptions->setObjectName(QStringLiteral("grpLeoOptions"));
    lblLeoAuth = new QLabel(QStringLiteral("LEO Bond Authority"), grpLeoOptions);
    edtLeoAuth = plat::upperCaseEdit("edtLeoAuth", grpLeoOptions);
    edtLeoAmount = plat::lineEdit("edtLeoAmount", grpLeoOptions);
    grpLeoType = new QGroupBox(QStringLiteral("Type of LEO Bond"), grpLeoOptions);
    grpLeoType->setObjectName(QStringLiteral("grpLeoType"));
    // Room for 185 pixels: 15 down to the first line, nine lines of 18, and 8 below.
    // SetupBondChkBxes places the boxes by coordinates, so no layout reports their size, and
    // without this minimum the form could squeeze the group and cut them off.
    grpLeoType->setMinimumHeight(15 + 9 * 18 + 8);
    auto *leo = new QFormLayout(grpLeoOptions);
    leo->addRow(lblLeoAuth, edtLeoAuth);
    leo->addRow(QStringLiteral("Bond Amount"), edtLeoAmount);
    leo->addRow(grpLeoType);

    grpJudgeOptions = new QGroupBox(QStringLiteral("Bond Judge Options"), grpHMBondInfo);
    grpJudgeOptions->setObjectName(QStringLiteral("grpJudgeOptions"));
    cmbJudgeName = comboBox("cmbJudgeName", grpJudgeOptions);
    edtJudgeAmount = plat::lineEdit("edtJudgeAmount", grpJudgeOptions);
    grpJudgeType = new QGroupBox(QStringLiteral("Type of Judge Bond"), grpJudgeOptions);
    grpJudgeType->setObjectName(QStringLiteral("grpJudgeType"));
    grpJudgeType->setMinimumHeight(15 + 9 * 18 + 8);
    auto *judge = new QFormLayout(grpJudgeOptions);
    judge->addRow(QStringLiteral("Bond Judge Name"), cmbJudgeName);
    judge->addRow(QStringLiteral("Bond Amount"), edtJudgeAmount);
    judge->addRow(grpJudgeType);

    // The option boxes live hidden in the bond group until the site names them.
    for (int i = 0; i < kOptionColumns.size(); ++i) {
        // Each box is made and bound once; SetupBondChkBxes later only moves, captions and shows
        // it, so the binding survives a change of the named options.
        auto *box = new QCheckBox(grpHMBondInfo);
        // The first ten columns are the judge's, the rest the officer's. The prefix keeps names
        // unique where a column occurs twice: BONDNONE gives chkOption_Judge_BONDNONE at index 9
        // and chkOption_Leo_BONDNONE at index 19.
        box->setObjectName(QStringLiteral("chkOption_%1_%2").arg(i < 10 ? QStringLiteral("Judge") : QStringLiteral("Leo"), kOptionColumns.at(i)));
        box->hide();
        // BONDNONE ends up with three editors: the two "None" options bound here and chkBondNone
        // bound below. All three stand for one value of the case.
        plat::bindField(box, cases, kOptionColumns.at(i));
        // A box's place in chkOptions equals its column's place in kOptionColumns.
        // SetupBondChkBxes finds boxes by that index, so both lists must keep the same order and
        // length.
        chkOptions.append(box);
    }

    grpConditions = new QGroupBox(QStringLiteral("Bond Conditions"), grpHMBondInfo);
    grpConditions->setObjectName(QStringLiteral("grpConditions"));
    auto *conditions = new QGridLayout(grpConditions);
    const QList<std::pair<const char *, const char *>> conditionBoxes{
        {"BONDCONDNOTVIOLAW", "Not violate any law"},
        {"BONDCONDNOTALCOHOL", "Not possess or consume any alcoholic beverages"},
        {"BONDCONDNOTOPVEH", "Not operate a motor vehicle"},
        {"BONDCONDNVL", "Not commit any acts or threats of violence"},
        {"BONDCONDNOTVICTIM", "Have no contact, direct or indirect, with victim"},
        {"BONDCONDNOTLEAVE_C", "Not leave county"},
        {"BONDCONDPUBDEFEND", "Make appointment with Public Defender upon Release"},
        {"BONDCONDNOTLEAVE_S", "Not leave state"},
        {"BONDCONDOTHER", "Other :"}};
    for (int i = 0; i < conditionBoxes.size(); ++i) {
        auto *box = new QCheckBox(QLatin1String(conditionBoxes.at(i).second), grpConditions);
        box->setObjectName(QStringLiteral("chk") + QLatin1String(conditionBoxes.at(i).first));
        plat::bindField(box, cases, QLatin1String(conditionBoxes.at(i).first));
        // Two boxes to a row: index 3 goes to row 1, column 1, and the ninth box, index 8, to row
        // 4, column 0.
        conditions->addWidget(box, i / 2, i % 2);
    }
    mmoBondConditions = new QPlainTextEdit(grpConditions);
    mmoBondConditions->setObjectName(QStringLiteral("mmoBondConditions"));
    mmoBondConditions->setMaximumHeight(70);
    mmoBondConditions->installEventFilter(this);
    plat::bindField(mmoBondConditions, cases, QStringLiteral("BONDCONDCOMMENTS"));
    // The memo has no label of its own, so assistive tools get the group's title as its name.
    mmoBondConditions->setAccessibleName(grpConditions->title());
    // Row 5 is the first one free below the nine boxes. A tenth box would still fit in row 4, but
    // an eleventh would land on the memo unless this row moves down.
    conditions->addWidget(mmoBondConditions, 5, 0, 1, 2);

    chkPurge = plat::checkBox("chkPurge", QStringLiteral("Purge"), grpHMBondInfo);
    chkSurety = plat::checkBox("chkSurety", QStringLiteral("Surety"), grpHMBondInfo);
    chkBondSatisfied = plat::checkBox("chkBondSatisfied", QStringLiteral("Bond Satisfied"), grpHMBondInfo);

    grpBondPoster = new QGroupBox(QStringLiteral("Bond Posted By"), grpHMBondInfo);
    grpBondPoster->setObjectName(QStringLiteral("grpBondPoster"));
    edtBondPaidBy = plat::lineEdit("edtBondPaidBy", grpBondPoster);
    // The text is not bound to a field on this page: ShowBondPaidBy writes it from the bond rules,
    // so code that changes the poster has to call that afterwards.
    edtBondPaidBy->setReadOnly(true);
    btnPickPoster = new QPushButton(QStringLiteral("Pick"), grpBondPoster);
    btnPickPoster->setObjectName(QStringLiteral("btnPickPoster"));
    pmPickPoster = new QMenu(btnPickPoster);
    pmPickPoster->addAction(QStringLiteral("Bond Company"), this, [this] { PickBondPoster(true); });
    pmPickPoster->addAction(QStringLiteral("Person"), this, [this] { PickBondPoster(false); });
    // With a menu set, pressing the button opens the menu, which is why only the two menu items
    // carry handlers and the button itself has none.
    btnPickPoster->setMenu(pmPickPoster);
    btnRemovePoster = new QPushButton(QStringLiteral("Remove"), grpBondPoster);
    btnRemovePoster->setObjectName(QStringLiteral("btnRemovePoster"));
    connect(btnRemovePoster, &QPushButton::clicked, this, [this] { RemoveBondPoster(); });
    auto *poster = new QHBoxLayout(grpBondPoster);
    poster->addWidget(edtBondPaidBy, 1);
    poster->addWidget(btnPickPoster);
    poster->addWidget(btnRemovePoster);

    auto *kinds = new QHBoxLayout;
    for (QCheckBox *b : {chkBondLeo, chkBondJudge, chkBondNone}) kinds->addWidget(b);
    kinds->addStretch(1);
    for (QCheckBox *b : {chkPurge, chkSurety, chkBondSatisfied}) kinds->addWidget(b);
    auto *options = new QHBoxLayout;
    options->addWidget(grpLeoOptions, 1);
    options->addWidget(grpJudgeOptions, 1);
    auto *bond = new QVBoxLayout(grpHMBondInfo);
    bond->addLayout(kinds);
    bond->addLayout(options);
    bond->addWidget(grpConditions);
    bond->addWidget(grpBondPoster);
    bond->addStretch(1);
    (new QVBoxLayout(page))->addWidget(grpHMBondInfo);

    plat::bindField(chkBondLeo, cases, QStringLiteral("BONDLEO"));
    plat::bindField(chkBondJudge, cases, QStringLiteral("BONDJUD"));
    plat::bindField(chkBondNone, cases, QStringLiteral("BONDNONE"));
    plat::bindField(edtLeoAuth, cases, QStringLiteral("BONDLEOAUTH"));
    plat::bindField(edtLeoAmount, cases, QStringLiteral("BONDLEOAMOUNT"));
    plat::bindField(cmbJudgeName, cases, QStringLiteral("BONJUDNAME"));
    plat::bindField(edtJudgeAmount, cases, QStringLiteral("BONDJUDGEAMOUNT"));
    plat::bindField(chkPurge, cases, QStringLiteral("BONDPURGE"));
    plat::bindField(chkSurety, cases, QStringLiteral("BONDSURETY"));
    plat::bindField(chkBondSatisfied, cases, QStringLiteral("BONDSATISFIED"));

    // The signal is clicked and not toggled, because setChecked from code emits toggled too. The
    // bond rules should answer the user's click, not a box that is merely being filled from the
    // record.
    for (QCheckBox *box : {chkBondLeo, chkBondJudge, chkBondNone})
        connect(box, &QCheckBox::clicked, this, [this, box](bool checked) { BondKindClicked(box, checked); });
    // editingFinished comes on Enter or when the focus leaves, so a half-typed amount is not
    // judged at each key.
    connect(edtLeoAmount, &QLineEdit::editingFinished, this, [this] { AmountLeft(QStringLiteral("BONDLEOAMOUNT")); });
    connect(edtJudgeAmount, &QLineEdit::editingFinished, this, [this] { AmountLeft(QStringLiteral("BONDJUDGEAMOUNT")); });
}

// Replaces the fixed LEO captions given in BuildBondPage with the configured label, in capitals in
// two places and as it stands in the other two. A label "Officer" would give "BOND OFFICER
// OPTIONS" and "Bond By OFFICER", but "Officer Bond Authority" and "Type of Officer Bond".
void TfraCases::ApplyCaptions()
{
    const QString label = TCaseBonds::LeoLabel();
    grpLeoOptions->setTitle(QStringLiteral("BOND ") + label.toUpper() + QStringLiteral(" OPTIONS"));
    chkBondLeo->setText(QStringLiteral("Bond By ") + label.toUpper());
    lblLeoAuth->setText(label + QStringLiteral(" Bond Authority"));
    grpLeoType->setTitle(QStringLiteral("Type of ") + label + QStringLiteral(" Bond"));
}

// Starts by taking all option boxes back into the bond group, hidden, so the method can run again:
// an option no longer named does not linger in its old group.
void TfraCases::SetupBondChkBxes()
{
    for (QCheckBox *box : std::as_const(chkOptions)) {
        box->setParent(grpHMBondInfo);
        box->hide();
    }
    for (const TBondOptionBox &named : TCaseBonds::NamedOptionBoxes()) {
        // The search starts at the half that belongs to the option's side, since BONDNONE is in
        // both: the judge's search finds it at 9, the officer's, starting at 10, finds it at 19.
        const int at = kOptionColumns.indexOf(named.Column, named.Judge ? 0 : 10);
        // A column outside the list has no box to show, so the option is passed over and the
        // others still appear.
        if (at < 0) continue;
        QCheckBox *box = chkOptions.at(at);
        QGroupBox *group = named.Judge ? grpJudgeType : grpLeoType;
        // The move comes before the placing because coordinates count from the parent. A Top of 15
        // puts the box at the upper edge of the group's contents, and a Top of 33 puts it 18
        // pixels lower, one line down.
        box->setParent(group);
        box->setText(named.Caption);
        // The tops count from the group's first line (15); the group's own
        // caption and frame lie above its contents.
        box->setGeometry(8, group->contentsRect().top() + named.Top - 15, 260, 18);
        // Needed after both the hide above and the change of parent, since Qt hides a widget that
        // gets a new parent.
        box->show();
    }
}

// Only copies flags that FBonds already holds and works nothing out, so the bond rules must have
// run first. Disabling the LEO group also closes the authority, amount and options inside it.
void TfraCases::ShowBondState()
{
    grpLeoOptions->setEnabled(FBonds.LeoOptionsEnabled);
    // The judge's side opens in two steps: the option boxes follow one flag, the name and amount
    // another. The surrounding group is left alone, so the two can differ.
    grpJudgeType->setEnabled(FBonds.JudgeOptionsEnabled);
    cmbJudgeName->setEnabled(FBonds.JudgeNameEnabled);
    edtJudgeAmount->setEnabled(FBonds.JudgeNameEnabled);
    edtLeoAmount->setStyleSheet(FBonds.LeoPaint == TBondPaint::Aqua ? kAqua : kRed);
    edtJudgeAmount->setStyleSheet(FBonds.JudgePaint == TBondPaint::Aqua ? kAqua : kRed);
}

void TfraCases::ShowBondPaidBy() { edtBondPaidBy->setText(FBonds.BondPaidBy()); }

void TfraCases::BondKindClicked(QCheckBox *box, bool checked)
{
    // This name only labels the guarded call. Any box other than the first two counts as "No
    // Bond", both here and in the dispatch below, so a fourth kind would need a branch in both.
    const QString name = box == chkBondLeo ? QStringLiteral("HandleBondByLeoSelection")
                         : box == chkBondJudge ? QStringLiteral("HandleBondByJudgeSelection")
                                               : QStringLiteral("HandleNoBondSelection");
    plat::ActionList::guard(
        [this, box, checked] {
            if (box == chkBondLeo) FBonds.BondByLeo(checked);
            else if (box == chkBondJudge) FBonds.BondByJudge(checked);
            else FBonds.NoBond(checked);
            // Comes after the rule call, because it paints from the flags in FBonds; painted
            // earlier, the page would show the state before the click.
            ShowBondState();
        },
        kFrame + name);
}

void TfraCases::AmountLeft(const QString &column)
{
    const QString name = column == u"BONDLEOAMOUNT" ? QStringLiteral("dbedtBondAmountLEOPopupClose")
                                                     : QStringLiteral("OvcDbBondAmountJudgePopupClose");
    plat::ActionList::guard([this, column] { FBonds.RefuseNegativeAmount(column); }, kFrame + name);
}

void TfraCases::PickBondPoster(bool company)
{
    plat::ActionList::guard(
        [this, company] {
            const QString user = FHoldmark.xsHMUserName;
            // A company is looked up in the business index, narrowed to the bond company type, and
            // a person in the name index. Either way the result is a key for SetBondPoster.
            const QString key =
                company ? LinkMasterBusinessIndexByType(QString(), user, QStringLiteral("Case Bond Company"), TCaseBonds::BondCompanyTypeKey(), false)
                        : LinkMasterNameIndex(QString(), user, QStringLiteral("Case Bond Person"), false);
            // The shown name is refreshed only when the rules report the poster as set; otherwise
            // the text stays as it was.
            if (FBonds.SetBondPoster(key)) ShowBondPaidBy();
        },
        kFrame + (company ? QStringLiteral("mmiBondCompanyClick") : QStringLiteral("mmiPersonClick")));
}

void TfraCases::RemoveBondPoster()
{
    plat::ActionList::guard(
        [this] {
            FBonds.RemoveBondPoster();
            ShowBondPaidBy();
        },
        kFrame + QStringLiteral("btnRemoveBondPosterClick"));
}

void TfraCases::BuildBondFormsMenu()
{
    const bool shown = TCaseBondForms::ButtonShown();
    btnBondForms->setVisible(shown);
    // Where the site does not show the command, pmBondForms and both report lists stay null, so
    // code using them elsewhere has to allow for that.
    if (!shown) return;
    pmBondForms = new QMenu(btnBondForms);
    pmBondForms->setObjectName(QStringLiteral("pmBondForms"));
    btnBondForms->setMenu(pmBondForms);
    // Each print asks the officer again, on this frame's dialogs.
    FBondForms.Dialogs.CourtDateTime = [this](const QDateTime &proposed) { return AskBondCourtDateTime(proposed, window()); };
    FBondForms.Dialogs.CourtCounty = [](const QString &title, const QString &preset) {
        // A prompt that returns no value falls back to the preset county, so leaving it does not
        // by itself stop the print.
        return plat::Prompt::current().inputText(title, QStringLiteral("County Court Name:"), preset).value_or(preset);
    };
    FBondForms.Dialogs.SelectCharges = [this](const QString &bookNo, const QString &caseNo) {
        // window() is asked when the dialog opens, not when the menu is built, so the dialog
        // belongs to the window that hosts the frame at that moment.
        return SelectCharges(FHoldmark, bookNo, caseNo, window());
    };
    for (const TBondFormKind kind : {TBondFormKind::State, TBondFormKind::Superior}) {
        auto *list = new TQvReportList(this);
        (kind == TBondFormKind::State ? QvStateBondRpt : QvSuperiorBondRpt) = list;
        list->BeforePrint = [this, kind, list](TQvReportInfo *Sender) {
            // The values go to the report being printed, whichever of the menu's it is.
            const std::optional<QStringList> values = Sender ? FBondForms.BeforePrint(kind) : std::nullopt;
            // The print goes ahead only with values. Without a report, or when the bond forms
            // return none, it is cancelled on the list that started it.
            if (values) Sender->SetParamValues(*values);
            else list->SetCancelPrint(true);
        };
        // Without the configuration database the menu gets no forms, but both lists exist all the
        // same, and the handler below relies on that when it uses them unchecked.
        if (dtmJAILCFG && dtmJAILCFG->dbCFG)
            list->BuildReportsMenu(*dtmJAILCFG->dbCFG, QStringLiteral("JAIL"), {TCaseBondForms::ReportType(kind)}, pmBondForms,
                                   TQvReportKind::rkSingleRecord);
    }
    // The forms print for the case in hand.
    connect(pmBondForms, &QMenu::aboutToShow, this, [this] {
        // Read afresh each time the menu opens, so the forms follow the current case; with a
        // closed or empty dataset the key is empty.
        const QString key = FHoldmark.qryCases->isActive() && !FHoldmark.qryCases->isEmpty()
                                ? FHoldmark.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString().trimmed()
                                : QString();
        for (TQvReportList *list : {QvStateBondRpt, QvSuperiorBondRpt}) list->SetReportNum(key);
    });
}

// The case frame's victims page: the list, the record panel and its masking;
// the rules are TCaseVictims'.
#include "legal/cases/faCases.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "legal/cases/faCasesInternal.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/NamedEditors.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using casesframe::kFrame;
using casesframe::comboBox;

// Shows the victims of a case as a grid with a detail panel, and hides the data of a juvenile from
// a user without the right to see it. ShowVictim refills the panel from the current row, while
// VictimCell decides the text, colour and font of each grid cell. Both ask TCaseVictims::Masks, so
// list and panel hide the same rows. The descriptive fields are filled by hand and are read-only;
// the victim's contact and notification fields are bound to qryVictims, and masking must change
// their text without reaching the record.
void TfraCases::BuildVictimsPage(QWidget *page)
{
    plat::Dataset *victims = FHoldmark.qryVictims;
    using plat::GridColumn;
    dbgVictims = new plat::DataGrid(QStringLiteral("dbgVictims"),
                                    {{QStringLiteral("ENTRYDATE"), QStringLiteral("Entry Date")},
                                     {QStringLiteral("ENTRYTIME"), QStringLiteral("Entry Time")},
                                     {QStringLiteral("VICVORNID"), QStringLiteral("Victim MNI No."), {}, GridColumn::Text, 14},
                                     {QStringLiteral("VICLNAME"), QStringLiteral("Last Name"), {}, GridColumn::Text, 16},
                                     {QStringLiteral("VICFNAME"), QStringLiteral("First Name"), {}, GridColumn::Text, 14},
                                     {QStringLiteral("VICMNAME"), QStringLiteral("Middle Name"), {}, GridColumn::Text, 12},
                                     {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, GridColumn::Text, 14},
                                     {QStringLiteral("SEX"), QStringLiteral("Sex")},
                                     {QStringLiteral("SSN"), QStringLiteral("SSN"), {}, GridColumn::Text, 11},
                                     {QStringLiteral("NOTIFYOFREL"), QStringLiteral("Notify On Release"), {}, GridColumn::Check}},
                                    page);
    dbgVictims->setDataSet(victims);
    dbgVictims->setCellLook([this](int row, const QString &field, int role) { return VictimCell(row, field, role); });

    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Legend:"), page));
    // The legend repeats the colours VictimCell gives the rows: green is 0,128,0 and navy 0,0,128.
    // A change to one has to be made in both.
    for (auto [caption, colour] : {std::pair{"Female", "green"}, std::pair{"Male", "navy"}, std::pair{"Unknown", "black"}}) {
        auto *label = new QLabel(QLatin1String(caption), page);
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: bold; }").arg(QLatin1String(colour)));
        legend->addWidget(label);
    }
    legend->addStretch(1);
    btnViewFromMNI = plat::ActionList::button("btnViewFromMNI", actViewFormMNI->text(), actViewFormMNI, page);
    btnAddVictimFromMNI = plat::ActionList::button("btnAddVictimFromMNI", actAddVictimFromMNI->text(), actAddVictimFromMNI, page);
    btnDeleteVictim = plat::ActionList::button("btnDeleteVictim", actDeleteVictim->text(), actDeleteVictim, page);
    for (QPushButton *b : {btnViewFromMNI, btnAddVictimFromMNI, btnDeleteVictim}) legend->addWidget(b);

    dbVictimRecPanel = new QGroupBox(page);
    dbVictimRecPanel->setObjectName(QStringLiteral("dbVictimRecPanel"));
    auto *fields = new QGridLayout(dbVictimRecPanel);
    // Caption and column of each descriptive field. They are not bound, so ShowVictim can put a
    // mask in an editor with no way for it to reach the column.
    const QList<std::pair<const char *, const char *>> shown{
        {"Last Name", "VICLNAME"},   {"First Name", "VICFNAME"},   {"Middle Name", "VICMNAME"},   {"SSN", "SSN"},
        {"Gender", "SEX"},           {"Race", "RACE"},             {"Eyes", "EYES"},              {"Hair", "HAIR"},
        {"Height", "HEIGHT"},        {"Weight", "WEIGHT"},         {"Address", "ADDRESS"},        {"City", "CITY"},
        {"State", "STATE"},          {"Zip Code", "ZIP"},          {"Telephone", "PHONE"},        {"DOB", "DOB"},
        {"Place Of Birth", "PLACEOFBIRTH"}, {"Citizenship", "CITIZENSHIP"}, {"Driver License No.", "DRIVERLICENSENO"},
        {"FBI ID", "FBI_ID"},        {"Henry", "HENRY"},           {"OCA ID", "OCA_ID"},          {"Prints", "PRINTS"},
        {"SID", "SID"},              {"State ID", "STATE_ID"}};
    int at = 0;
    for (const auto &[caption, field] : shown) {
        auto *edit = plat::lineEdit("edtVictim", dbVictimRecPanel);
        // Replaces the shared name given at creation, so that each editor can be found by its
        // column, such as edtVictim_SSN.
        edit->setObjectName(QStringLiteral("edtVictim_") + QLatin1String(field));
        edit->setReadOnly(true);
        // Four label and editor pairs fill a row of eight grid columns. Race is entry 5, counted
        // from 0, so it lands in row 5 / 4 = 1, with its label in column (5 % 4) * 2 = 2 and its
        // editor in column 3.
        fields->addWidget(plat::labelFor(QLatin1String(caption), edit), at / 4, (at % 4) * 2);
        fields->addWidget(edit, at / 4, (at % 4) * 2 + 1);
        // ShowVictim walks this list to fill the editors, so a field added to the table needs no
        // other code to be shown.
        edtVictimShown.append({QLatin1String(field), edit});
        ++at;
    }
    // Rounds up to the first free row. The 25 fields give (25 + 3) / 4 = 7, and the last of them
    // stands in row 6.
    int row = (at + 3) / 4;
    cmbVictimPhoneType = comboBox("cmbVictimPhoneType", dbVictimRecPanel);
    cmbVictimPhoneType->setEditable(false);
    // The position of an item in PhoneTypes is the value stored, so reordering that list would
    // change the meaning of saved records.
    cmbVictimPhoneType->addItems(TCaseVictims::PhoneTypes());
    edtVictimEmail = plat::lineEdit("edtVictimEmail", dbVictimRecPanel);
    edtVictimLanguage = plat::lineEdit("edtVictimLanguage", dbVictimRecPanel);
    edtVictimPinCode = plat::lineEdit("edtVictimPinCode", dbVictimRecPanel);
    edtVictimPinCode->setEchoMode(QLineEdit::Password);
    btnRevealPin = new QPushButton(QStringLiteral("Show"), dbVictimRecPanel);
    btnRevealPin->setObjectName(QStringLiteral("btnRevealPin"));
    btnRevealPin->setCheckable(true);
    chkVictimNotifyOfRel = plat::checkBox("chkVictimNotifyOfRel", QStringLiteral("Notify of Release"), dbVictimRecPanel);
    cmbVictimRelationship = comboBox("cmbVictimRelationship", dbVictimRecPanel);
    mmoVictimMessage = new QPlainTextEdit(dbVictimRecPanel);
    mmoVictimMessage->setObjectName(QStringLiteral("mmoVictimMessage"));
    mmoVictimMessage->setMaximumHeight(60);
    auto *pin = new QHBoxLayout;
    pin->addWidget(edtVictimPinCode, 1);
    pin->addWidget(btnRevealPin);
    fields->addWidget(plat::labelFor(QStringLiteral("Phone Type"), cmbVictimPhoneType), row, 0);
    fields->addWidget(cmbVictimPhoneType, row, 1);
    fields->addWidget(plat::labelFor(QStringLiteral("Email"), edtVictimEmail), row, 2);
    fields->addWidget(edtVictimEmail, row, 3);
    fields->addWidget(plat::labelFor(QStringLiteral("Language"), edtVictimLanguage), row, 4);
    fields->addWidget(edtVictimLanguage, row, 5);
    fields->addWidget(plat::labelFor(QStringLiteral("Deactivate Pin Code"), edtVictimPinCode), row, 6);
    fields->addLayout(pin, row, 7);
    ++row;
    fields->addWidget(chkVictimNotifyOfRel, row, 1);
    fields->addWidget(plat::labelFor(QStringLiteral("Relationship"), cmbVictimRelationship), row, 2);
    fields->addWidget(cmbVictimRelationship, row, 3);
    fields->addWidget(plat::labelFor(QStringLiteral("Message:"), mmoVictimMessage), row, 4);
    // Spans columns 5 to 7, the rest of the eight-column grid.
    fields->addWidget(mmoVictimMessage, row, 5, 1, 3);
    // The enabled state is more than a look: ShowVictim passes it to FVictims.State, which the
    // editing rights are drawn from.
    dbVictimRecPanel->setEnabled(false);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(dbgVictims, 1);
    layout->addLayout(legend);
    layout->addWidget(dbVictimRecPanel);

    plat::bindField(edtVictimEmail, victims, QStringLiteral("EMAIL_ADDRESS"));
    plat::bindField(edtVictimLanguage, victims, QStringLiteral("VICTIMLANGUAGE"));
    // Limits typing to 9 characters. ShowVictim moves the editor's own maximum length for the mask
    // and sets it back to the same 9.
    plat::bindField(edtVictimPinCode, victims, QStringLiteral("VICTIMPINCODE"))->setMaxTyped(9);
    plat::bindField(chkVictimNotifyOfRel, victims, QStringLiteral("NOTIFYOFREL"));
    plat::bindField(cmbVictimRelationship, victims, QStringLiteral("RELATIONSHIP"));
    plat::bindField(mmoVictimMessage, victims, QStringLiteral("MESSAGE"));
    // " Phone" is stored as 0 and " Pager" as 1.
    connect(cmbVictimPhoneType, &QComboBox::activated, this, [this](int index) {
        plat::ActionList::guard(
            [this, index] {
                plat::Dataset &v = *FHoldmark.qryVictims;
                // With a closed or empty dataset there is no record to take the choice, so it is
                // dropped.
                if (!v.isActive() || v.isEmpty()) return;
                // The combo is not bound, so this handler must itself put the record in edit mode
                // before it sets the field.
                if (!v.isEditing()) v.edit();
                v.fieldByName(QStringLiteral("VICTIMPHONETYPE")).setValue(QString::number(index));
            },
            kFrame + QStringLiteral("dcmbPhoneTypeChange"));
    });
    // toggled fires for changes made by code as well as by the user, so unchecking the button in
    // ShowVictim hides the PIN through this same handler.
    connect(btnRevealPin, &QPushButton::toggled, this, [this](bool shown) {
        edtVictimPinCode->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
}

// Brings the panel in line with the current row, the user's rights and the mask. The steps depend
// on their order: the reveal button is settled first, and the masked texts and the PIN's echo mode
// are set last, so that nothing here overrides them.
void TfraCases::ShowVictim()
{
    const plat::Dataset &victims = *FHoldmark.qryVictims;
    const TCaseVictims::TState s = FVictims.State(dbVictimRecPanel->isEnabled());
    const bool masked = TCaseVictims::Masks(s.CurrentIsJuvenile, s.ViewJuvenile);
    for (const auto &[field, edit] : std::as_const(edtVictimShown)) {
        QString text;
        if (masked) {
            // The mask text is chosen by field, and this test comes before any value is read, so a
            // masked row's data never enters these editors.
            text = TCaseVictims::PanelText(field).toString();
        } else if (s.HasRow) {
            const plat::Field *f = victims.findField(field);
            // A missing or null field leaves the editor blank. A date-time value is cut to its
            // date, so March 7, 1980 at midnight reads 03/07/1980.
            if (f && !f->isNull())
                text = f->type() == plat::DataType::DateTime ? f->value().toDateTime().date().toString(QStringLiteral("MM/dd/yyyy")) : f->asString();
        }
        edit->setText(text);
    }
    const QString phoneType = s.HasRow ? victims.fieldByName(QStringLiteral("VICTIMPHONETYPE")).asString().trimmed() : QString();
    {
        // Selecting the stored type is display only, and the blocker keeps it from being announced
        // as a change.
        const QSignalBlocker block(cmbVictimPhoneType);
        // A value other than 0 or 1, an empty one included, selects nothing, so an unset type is
        // not passed off as a phone.
        cmbVictimPhoneType->setCurrentIndex(phoneType == u"1" ? 1 : phoneType == u"0" ? 0 : -1);
    }
    // The victim's own fields: open as the rights allow, never for a victim the user may not see.
    const bool editable = TCaseVictims::FieldsEditable(s) && !masked;
    const QString look = editable ? QStringLiteral("background-color: white;") : QStringLiteral("background-color: silver;");
    for (QWidget *w : std::initializer_list<QWidget *>{cmbVictimPhoneType, edtVictimEmail, edtVictimLanguage, edtVictimPinCode,
                                                       chkVictimNotifyOfRel, cmbVictimRelationship}) {
        w->setEnabled(editable);
        w->setStyleSheet(look);
    }
    // The message stays readable (scrolled, copied) where it is not editable: read-only, in the read-only look.
    mmoVictimMessage->setReadOnly(!editable);
    // The notification PIN: hidden, shown only to who may edit victims, never to a masked row.
    btnRevealPin->setVisible(TCaseVictims::PinRevealAllowed(s) && !masked);
    // A button hidden while checked would leave the PIN readable, so it is unchecked, which also
    // restores the password echo. isVisible is false too while the page is off screen, so a
    // refresh then hides the PIN as well.
    if (!btnRevealPin->isVisible()) btnRevealPin->setChecked(false);
    if (masked) {
        // Only the texts shown change: the editors do not tell their fields.
        const QSignalBlocker email(edtVictimEmail), language(edtVictimLanguage), pinCode(edtVictimPinCode), message(mmoVictimMessage),
            relationship(cmbVictimRelationship);
        for (QLineEdit *e : {edtVictimEmail, edtVictimLanguage}) e->setText(TCaseVictims::kJuvenile);
        // The mask must read as text and not as dots. It has to follow the unchecking of the
        // reveal button, whose handler would set the password echo again.
        edtVictimPinCode->setEchoMode(QLineEdit::Normal);
        // The PIN holds at most 9 characters; the mask is longer.
        edtVictimPinCode->setMaxLength(int(TCaseVictims::kJuvenile.size()));
        // The length is raised first, because setText cuts its text to the maximum in force.
        edtVictimPinCode->setText(TCaseVictims::kJuvenile);
        mmoVictimMessage->setPlainText(TCaseVictims::kJuvenile);
        // Sets the text of the editable combo without choosing an item, as the mask is not an
        // entry in the list.
        cmbVictimRelationship->setEditText(TCaseVictims::kJuvenile);
    } else {
        edtVictimPinCode->setMaxLength(9);
        // A masked row leaves the editor in normal echo, so the next unmasked row has to hide its
        // PIN again, unless the user has asked to see it.
        if (!btnRevealPin->isChecked()) edtVictimPinCode->setEchoMode(QLineEdit::Password);
    }
}

// Answers for one grid cell and one role. An empty result means this method has no say, as for the
// text of an unmasked row or a role not handled here.
std::optional<QVariant> TfraCases::VictimCell(int row, const QString &field, int role) const
{
    const plat::Dataset &victims = *FHoldmark.qryVictims;
    // Reads from the row being drawn, which need not be the current one. An absent column gives an
    // empty value, which counts as not juvenile and as no known sex.
    auto value = [&victims, row](const char *name) {
        const plat::Field *f = victims.findField(QLatin1String(name));
        return f ? victims.valueAt(row, f->index()) : QVariant();
    };
    if (role == Qt::DisplayRole) {
        // Decided row by row, so one juvenile in the list is masked while the other victims stay
        // readable.
        if (!TCaseVictims::Masks(value("IsJuvenile").toBool(), FHoldmark.xsHMViewJuvenileInfoAccessLevel)) return std::nullopt;
        return TCaseVictims::GridText(field);
    }
    if (role == Qt::ForegroundRole) {
        // Blanks and case do not matter, so " f " is drawn green like F. Anything but F or M, an
        // empty value included, falls to black, the legend's Unknown.
        const QString sex = value("SEX").toString().trimmed().toUpper();
        return QVariant(sex == u"F" ? QColor(0x00, 0x80, 0x00) : sex == u"M" ? QColor(0x00, 0x00, 0x80) : QColor(Qt::black));
    }
    if (role == Qt::FontRole) {
        // Starts from the grid's own font, so the bold text keeps its family and size.
        QFont bold = dbgVictims->font();
        bold.setBold(true);
        return QVariant(bold);
    }
    return std::nullopt;
}

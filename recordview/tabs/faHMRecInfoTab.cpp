/*
 * Shows and edits the general data of the booking in view: officers, status flags, personal data,
 * identification numbers and photo. Build creates the editors through Edit, Check and
 * OfficerLookUp, which bind each to a booking column read-only and register it under the column's
 * upper-case name; SetInitialRecordSecurity later opens the ones the rights allow. Choices that
 * carry rules go through TBookingFields or TConsulateNotification, after which the affected
 * editors are refreshed from the booking. Build must run before the other methods, since they use
 * the widgets it makes.
 */
#include "recordview/tabs/faHMRecInfoTab.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDBImage.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "recordview/BookingFields.h"
#include "recordview/ClassificationRules.h"
#include "recordview/InmateRecord.h"
#include "recordview/RecordSecurity.h"
#include "recordview/consulate/ConsulateNotification.h"
#include "recordview/consulate/fmINSCountrySelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

// The rules object shares the record with the tab, so what it stores is what the bound editors
// read back.
TfaHMRecInfoTab::TfaHMRecInfoTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsInfo", parent), FFields(std::make_unique<TBookingFields>(Record)) {}

void TfaHMRecInfoTab::Build()
{
    // The booking: who did what at the booking, where, and the photo's type.
    grpBookingInfo1 = new QGroupBox(QStringLiteral("Booking"), this);
    grpBookingInfo1->setObjectName(QStringLiteral("grpBookingInfo1"));
    auto *booking = new QGridLayout(grpBookingInfo1);
    // The last member points at the tab's own look-up pointer, so the loop below both creates the
    // combo box and fills in the member.
    const struct {
        const char *caption, *name, *number;
        QComboBox **lookUp;
    } officers[] = {{"Booked By", "BOOKBY", "BOOKEDBYNO", &lkpBookedBy},
                    {"Searched By", "SEARCHBY", "SEARCHEDBYNO", &lkpSearchBy},
                    {"Photographed By", "PHOTOBY", "PHOTOBYNO", &lkpPhotoBy},
                    {"Fingerprinted By", "PRINTBY", "PRINTSBYNO", &lkpPrintsBy}};
    int row = 0;
    // The officers take grid rows 0 to 3 and leave the counter at 4, so the facility lands in row
    // 4 and the mug-shot type in row 5.
    for (const auto &o : officers) {
        *o.lookUp = OfficerLookUp(o.name, o.number);
        booking->addWidget(plat::labelFor(QLatin1String(o.caption), *o.lookUp), row, 0);
        booking->addWidget(*o.lookUp, row, 1);
        // The number has an editor of its own but is never opened for typing:
        // SetInitialRecordSecurity does not name the number columns. It changes through the
        // officer chosen beside it.
        QLineEdit *number = Edit(o.number, 8);
        number->setAccessibleName(QLatin1String(o.caption) + QStringLiteral(" Number"));
        booking->addWidget(number, row, 2);
        ++row;
    }
    QLineEdit *facility = Edit("FACILITY", 24);
    booking->addWidget(plat::labelFor(QStringLiteral("Facility"), facility), row, 0);
    booking->addWidget(facility, row, 1, 1, 2);
    ++row;
    dlstMugType = new QComboBox(grpBookingInfo1);
    dlstMugType->setObjectName(QStringLiteral("dlstMugType"));
    // The caption is for display and the one-letter code is the item's data. ShowMugType finds an
    // entry by its code, so FULL BODY is matched by B and a caption can change without touching
    // stored values.
    for (const auto &[shown, code] : {std::pair{"FRONTAL", "F"}, {"FULL BODY", "B"}, {"INJURY", "I"}, {"PROFILE", "P"},
                                      {"SCARS/MARKS/TATOOS", "S"}})
        dlstMugType->addItem(QLatin1String(shown), QLatin1String(code));
    // The type follows the picture taken from the person index: the list shows
    // the stored type, and a choice asks for that picture.
    FEditors.insert(QStringLiteral("IMAGE_TYPE"), dlstMugType);
    // This list has no field binding, so nothing refreshes it by itself. These connections do that
    // work whenever the booking row is reopened, changes state, is scrolled or changes.
    plat::Dataset *bookingRow = &FRecord.Booking();
    for (auto signal : {&plat::Dataset::reset, &plat::Dataset::stateChanged, &plat::Dataset::scrolled})
        connect(bookingRow, signal, this, [this] { ShowMugType(); });
    connect(bookingRow, &plat::Dataset::rowChanged, this, [this] { ShowMugType(); });
    // The activated signal comes from a user's choice only, not from setCurrentIndex, so showing
    // the stored type does not start a new choice.
    connect(dlstMugType, &QComboBox::activated, this,
            [this](int index) { plat::ActionList::guard([this, index] { dlstMugTypeCloseUp(index); }); });
    booking->addWidget(plat::labelFor(QStringLiteral("Mug Shot Type"), dlstMugType), row, 0);
    booking->addWidget(dlstMugType, row, 1, 1, 2);

    // The inmate's age class and status flags, with the birth country's embassy.
    grpStatus = new QGroupBox(QStringLiteral("Status"), this);
    grpStatus->setObjectName(QStringLiteral("grpStatus"));
    auto *status = new QGridLayout(grpStatus);
    chkAdult = Check("ADULT", QStringLiteral("Adult"));
    chkJuvenile = Check("JUVENILE", QStringLiteral("Juvenile"));
    chkINS = Check("INS", QStringLiteral("ICE"));
    chkDOC = Check("DOC", QStringLiteral("DOC"));
    chkFederal = Check("FEDERAL", QStringLiteral("Federal"));
    // The age class is the rule's: the box's own change is followed by both columns.
    for (QCheckBox *box : {chkAdult, chkJuvenile}) {
        // Listens to clicked and not toggled: a refresh that sets the box from the booking must
        // not count as a user's choice and run the rule again.
        connect(box, &QCheckBox::clicked, this,
                [this, box](bool checked) { plat::ActionList::guard([this, box, checked] { AgeClassClick(box, checked); }); });
    }
    status->addWidget(chkAdult, 0, 0);
    status->addWidget(chkJuvenile, 0, 1);
    status->addWidget(chkINS, 1, 0);
    status->addWidget(chkDOC, 1, 1);
    status->addWidget(chkFederal, 1, 2);
    QLineEdit *iceCountry = Edit("INSCOUNTRYCODE", 10);
    status->addWidget(plat::labelFor(QStringLiteral("ICE Country"), iceCountry), 2, 0);
    status->addWidget(iceCountry, 2, 1);
    BitBtn3 = new QPushButton(QStringLiteral("Embassy"), grpStatus);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Embassy contact information"));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { ShowEmbassy(); }); });
    status->addWidget(BitBtn3, 2, 2);
    // The country the consulate of which may have to be told; picking one runs the notification.
    cmbICECountry = new QComboBox(grpStatus);
    cmbICECountry->setObjectName(QStringLiteral("cmbICECountry"));
    // Disabled until SetInitialRecordSecurity applies the rights. It is not bound to a column
    // either, so it is absent from FEditors and enabled there by name.
    cmbICECountry->setEnabled(false);
    // Room for 24 typed characters, 12 pixels of margin and the arrow, whose width is taken from
    // the style's scroll bar.
    cmbICECountry->setMinimumWidth(plat::typedCharsWidth(cmbICECountry->fontMetrics(), 24) + 12 + cmbICECountry->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    connect(cmbICECountry, &QComboBox::activated, this, [this](int index) {
        plat::ActionList::guard([this, index] { ICECountryChosen(index); }, QStringLiteral("TfrmHMInmRecView.ICECountryChosen"));
    });
    lblICECountryDesc = new QLabel(grpStatus);
    lblICECountryDesc->setObjectName(QStringLiteral("lblICECountryDesc"));
    status->addWidget(plat::labelFor(QStringLiteral("Consulate"), cmbICECountry), 3, 0);
    status->addWidget(cmbICECountry, 3, 1, 1, 2);
    status->addWidget(lblICECountryDesc, 4, 0, 1, 3);
    // Has to follow the creation of both the combo box and its label, because it fills the first
    // and may write to the second.
    LoadCountries();

    // Religion, marital status, jurisdiction and place of birth.
    grpPersonal = new QGroupBox(QStringLiteral("Personal"), this);
    grpPersonal->setObjectName(QStringLiteral("grpPersonal"));
    auto *personal = new QGridLayout(grpPersonal);
    // The span is the number of grid columns the editor covers. Jurisdiction takes 1 where the
    // others take 2, which leaves column 2 of its row free for the button.
    const auto personalRow = [this, personal](int row, const QString &caption, const char *field, int span) {
        QLineEdit *edit = Edit(field, 20);
        personal->addWidget(plat::labelFor(caption, edit), row, 0);
        personal->addWidget(edit, row, 1, 1, span);
    };
    personalRow(0, QStringLiteral("Religion"), "RELIGION", 2);
    personalRow(1, QStringLiteral("Marital Status"), "MARITALSTATUS", 2);
    personalRow(2, QStringLiteral("Jurisdiction"), "JURISDICTION", 1);
    // Changing the jurisdiction is the jurisdiction window's; "View" until the booking may be changed.
    btnJurisdiction = new QPushButton(QStringLiteral("View"), grpPersonal);
    btnJurisdiction->setObjectName(QStringLiteral("btnJurisdiction"));
    // SetInitialRecordSecurity later changes this button's caption but not whether it is enabled.
    btnJurisdiction->setEnabled(false);
    personal->addWidget(btnJurisdiction, 2, 2);
    personalRow(3, QStringLiteral("Other Jurisdiction"), "COUNTYNAME", 2);
    personalRow(4, QStringLiteral("FBI Place Of Birth"), "PLACEOFBIRTH", 2);

    // The identification numbers.
    grpIdentification = new QGroupBox(QStringLiteral("Identification Numbers"), this);
    grpIdentification->setObjectName(QStringLiteral("grpIdentification"));
    auto *ids = new QGridLayout(grpIdentification);
    // These two labels are kept as members because SetLabels rewrites their text; the other
    // captions are fixed.
    lblOtherID = new QLabel(QStringLiteral("Other ID"), grpIdentification);
    lblOtherID->setObjectName(QStringLiteral("lblOtherID"));
    lblDOCNumber = new QLabel(QStringLiteral("DOC Number"), grpIdentification);
    lblDOCNumber->setObjectName(QStringLiteral("lblDOCNumber"));
    // The position in this list is the grid row, so reordering the entries reorders the display.
    const QList<std::pair<QLabel *, QLineEdit *>> numbers{
        {new QLabel(QStringLiteral("Driver License"), grpIdentification), Edit("DRIVERLICENSENO", 16)},
        {new QLabel(QStringLiteral("FBI"), grpIdentification), Edit("FBI_ID", 16)},
        {new QLabel(QStringLiteral("SID"), grpIdentification), Edit("SID", 16)},
        {new QLabel(QStringLiteral("OCA"), grpIdentification), Edit("OCA_ID", 16)},
        {new QLabel(QStringLiteral("NCIC Prints"), grpIdentification), Edit("PRINTS", 16)},
        {new QLabel(QStringLiteral("Henry"), grpIdentification), Edit("HENRY", 16)},
        {new QLabel(QStringLiteral("ICE Number"), grpIdentification), Edit("INSNUMBER", 16)},
        {new QLabel(QStringLiteral("Phone PIN"), grpIdentification), Edit("InmatePhonePinNumber", 16)},
        {lblDOCNumber, Edit("DOCNumber", 16)},
        {lblOtherID, Edit("OTHER", 16)}};
    for (int i = 0; i < numbers.size(); ++i) {
        numbers[i].first->setBuddy(numbers[i].second);
        ids->addWidget(numbers[i].first, i, 0);
        ids->addWidget(numbers[i].second, i, 1);
    }
    ids->setVerticalSpacing(2);

    // The photo, or the notice that there is none.
    auto *photo = new QGroupBox(QStringLiteral("Photo"), this);
    photo->setObjectName(QStringLiteral("grpPhoto"));
    auto *photoLayout = new QVBoxLayout(photo);
    imgHMInmatePhoto = new TQvDBImage(photo);
    imgHMInmatePhoto->setObjectName(QStringLiteral("imgHMInmatePhoto"));
    imgHMInmatePhoto->setMinimumSize(150, 180);
    imgHMInmatePhoto->SetDataField(&FRecord.Booking(), QStringLiteral("INMPICTURE"));
    lblNoMugShot = new QLabel(QStringLiteral("NO MUGSHOT AVAILABLE"), photo);
    lblNoMugShot->setObjectName(QStringLiteral("lblNoMugShot"));
    lblNoMugShot->setAlignment(Qt::AlignCenter);
    photoLayout->addWidget(imgHMInmatePhoto, 1);
    photoLayout->addWidget(lblNoMugShot);

    auto *left = new QVBoxLayout;
    left->addWidget(grpBookingInfo1);
    left->addWidget(grpStatus);
    left->addStretch(1);
    auto *middle = new QVBoxLayout;
    middle->addWidget(grpPersonal);
    middle->addWidget(grpIdentification);
    middle->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    // Shares of 3, 3 and 2 give the photo column a quarter of the spare width.
    layout->addLayout(left, 3);
    layout->addLayout(middle, 3);
    layout->addWidget(photo, 2);
    // Comes last because it needs the mug-shot list, the picture and the notice, all made above.
    ShowPhoto();
}

// Defined here and not in the header, where TBookingFields is only declared: the unique_ptr needs
// the complete type to delete it.
TfaHMRecInfoTab::~TfaHMRecInfoTab() = default;

// Makes a line edit bound to a booking column and read-only from the start. A Width of 0 keeps the
// default width; otherwise it is the number of characters to leave room for.
QLineEdit *TfaHMRecInfoTab::Edit(const char *Field, int Width)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(Field));
    plat::FieldBinding *binding = plat::bindField(edit, &FRecord.Booking(), QLatin1String(Field));
    binding->setReadOnly(true);
    if (Width > 0) edit->setMinimumWidth(plat::typedCharsWidth(edit->fontMetrics(), Width) + 12);
    // Keys are in upper case, so InmatePhonePinNumber is found as INMATEPHONEPINNUMBER. Editor()
    // converts its argument, but SetEditable and the direct look-ups in FBindings do not and need
    // the upper-case name.
    FEditors.insert(QString::fromLatin1(Field).toUpper(), edit);
    FBindings.insert(QString::fromLatin1(Field).toUpper(), binding);
    return edit;
}

// Works as Edit does, for a check box: bound, read-only at first and registered in both maps.
QCheckBox *TfaHMRecInfoTab::Check(const char *Field, const QString &Caption)
{
    auto *box = new QCheckBox(Caption, this);
    box->setObjectName(QStringLiteral("chk") + QLatin1String(Field));
    plat::FieldBinding *binding = plat::bindField(box, &FRecord.Booking(), QLatin1String(Field));
    binding->setReadOnly(true);
    FEditors.insert(QString::fromLatin1(Field).toUpper(), box);
    FBindings.insert(QString::fromLatin1(Field).toUpper(), binding);
    return box;
}

// The column name is carried in the object name after the three letters lkp, and LoadOfficers and
// OfficerCloseUp cut it out again: lkpBOOKBY gives BOOKBY. Renaming the object would break the
// look-up of its binding.
QComboBox *TfaHMRecInfoTab::OfficerLookUp(const char *NameField, const char *NumberField)
{
    auto *lookUp = new QComboBox(this);
    lookUp->setObjectName(QStringLiteral("lkp") + QLatin1String(NameField));
    lookUp->setProperty("numberField", QLatin1String(NumberField));
    // The name shows whole beside the list's arrow.
    lookUp->setMinimumWidth(plat::typedCharsWidth(lookUp->fontMetrics(), 24) + 12 + lookUp->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The name is stored through the binding; the number beside it by the rule.
    plat::FieldBinding *binding = plat::bindField(lookUp, &FRecord.Booking(), QLatin1String(NameField));
    binding->setReadOnly(true);
    FEditors.insert(QString::fromLatin1(NameField).toUpper(), lookUp);
    FBindings.insert(QString::fromLatin1(NameField).toUpper(), binding);
    connect(lookUp, &QComboBox::activated, this, [this, lookUp] { plat::ActionList::guard([this, lookUp] { OfficerCloseUp(lookUp); }); });
    return lookUp;
}

void TfaHMRecInfoTab::LoadOfficers()
{
    // Without the configuration module the lists stay as they are.
    if (!dtmMastCfg) return;
    plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
    if (!employees.isActive()) employees.open();
    for (QComboBox *lookUp : {lkpBookedBy, lkpSearchBy, lkpPhotoBy, lkpPrintsBy}) {
        // Clearing and filling move the current index. With the signals blocked, no listener takes
        // that for an officer being chosen.
        const QSignalBlocker quiet(lookUp);
        lookUp->clear();
        // The empty entry lets an officer be taken out again. It carries no number, so
        // OfficerCloseUp reads an empty one for it.
        lookUp->addItem(QString(), QString());
        // The whole table is walked once for each list, so the cursor goes back to the first row
        // each time and is left at the end. Employees without a name are skipped.
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed();
            if (name.isEmpty()) continue;
            const QString perNo = employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed();
            // The name is both the text and the item's main data; the personnel number goes into
            // the next role. OfficerCloseUp reads these same two roles.
            lookUp->addItem(name, name);
            lookUp->setItemData(lookUp->count() - 1, perNo, Qt::UserRole + 1);
            // The full name and number in the tooltip tell apart employees whose short names are
            // alike. The values go in with one arg call, so a percent sign in a name is not taken
            // for a placeholder.
            lookUp->setItemData(lookUp->count() - 1,
                                QStringLiteral("%1, %2 %3  PER. NO. %4")
                                    .arg(employees.fieldByName(QStringLiteral("LNAME")).asString().trimmed(),
                                         employees.fieldByName(QStringLiteral("FNAME")).asString().trimmed(),
                                         employees.fieldByName(QStringLiteral("MNAME")).asString().trimmed(), perNo),
                                Qt::ToolTipRole);
        }
        // Filling the list lost the entry that was showing; the refresh brings back the name
        // stored in the booking.
        FBindings.value(lookUp->objectName().mid(3).toUpper())->refresh();
    }
}

// Passes the name column, the number column, the name and the number together, so that the rule
// can keep the pair in step.
void TfaHMRecInfoTab::OfficerCloseUp(QComboBox *LookUp)
{
    const QString name = LookUp->currentData().toString();
    const QString perNo = LookUp->currentData(Qt::UserRole + 1).toString();
    FFields->OfficerChosen(LookUp->objectName().mid(3).toUpper(), LookUp->property("numberField").toString(), name, perNo);
}

// The rule learns which box was clicked from the comparison: true stands for Adult, false for
// Juvenile. Both boxes are refreshed because a click on one can change the column of the other.
void TfaHMRecInfoTab::AgeClassClick(QCheckBox *Box, bool Checked)
{
    FFields->AgeClassChosen(Box == chkAdult, Checked);
    // The boxes show what was stored, whatever the answer.
    FBindings.value(QStringLiteral("ADULT"))->refresh();
    FBindings.value(QStringLiteral("JUVENILE"))->refresh();
}

// Hands over the code and the caption, such as B and FULL BODY. ShowPhoto afterwards reads the
// booking again, so list and picture agree whether or not the choice was carried out.
void TfaHMRecInfoTab::dlstMugTypeCloseUp(int Index)
{
    // Without a picture of the type the list goes back to the type it had.
    FFields->MugTypeChosen(dlstMugType->itemData(Index).toString(), dlstMugType->itemText(Index));
    ShowPhoto();
}

void TfaHMRecInfoTab::ShowMugType()
{
    const QSignalBlocker quiet(dlstMugType);
    // The stored value is trimmed and put in upper case to match the codes, so a padded f selects
    // FRONTAL. An empty or unknown value gives index -1, which shows no entry.
    dlstMugType->setCurrentIndex(dlstMugType->findData(FRecord.Value(QStringLiteral("IMAGE_TYPE")).toString().trimmed().toUpper()));
}

// Field must be in upper case. A column may have an editor without a binding, as IMAGE_TYPE does,
// so the two are looked up separately; an unknown name does nothing.
void TfaHMRecInfoTab::SetEditable(const QString &Field, bool Editable)
{
    if (QWidget *editor = FEditors.value(Field)) {
        // A line edit's look follows whether it may be typed into (the application's rule).
        editor->setEnabled(Editable);
    }
    if (plat::FieldBinding *binding = FBindings.value(Field)) binding->setReadOnly(!Editable);
}

// The rights come in two groups, the general editors and the jurisdiction ones. Columns named in
// neither list, such as FACILITY, FBI_ID or the officers' numbers, keep the read-only state they
// were built with.
void TfaHMRecInfoTab::SetInitialRecordSecurity(const TRecordSecurity &Security)
{
    for (const char *field : {"ADULT", "JUVENILE", "FEDERAL", "INS", "DOC", "IMAGE_TYPE", "INSCOUNTRYCODE", "BOOKBY", "SEARCHBY", "PHOTOBY",
                              "PRINTBY", "RELIGION", "MARITALSTATUS"})
        SetEditable(QLatin1String(field), Security.InfoEditors());
    cmbICECountry->setEnabled(Security.InfoEditors());
    for (const char *field : {"JURISDICTION", "INSNUMBER", "SID"}) SetEditable(QLatin1String(field), Security.JurisdictionEditors());
    btnJurisdiction->setText(Security.JurisdictionCaption());
}

void TfaHMRecInfoTab::SetJurisdictionCommand(QAction *Command) { plat::ActionList::attach(btnJurisdiction, Command); }

// Disabling the group also disables the embassy button and the consulate list inside it, whatever
// the rights gave them. Qt returns each child to its own state when the group is enabled again.
void TfaHMRecInfoTab::UpdateFlagsGroup()
{
    grpStatus->setEnabled(!FRecord.Value(QStringLiteral("VORNID")).toString().trimmed().isEmpty());
}

void TfaHMRecInfoTab::SetLabels(const QString &OtherId, const QString &DocNumber)
{
    lblOtherID->setText(OtherId);
    lblDOCNumber->setText(DocNumber);
}

// Refreshes the mug-shot type together with the picture, then shows either the picture or the
// notice, never both.
void TfaHMRecInfoTab::ShowPhoto()
{
    ShowMugType();
    imgHMInmatePhoto->LoadPicture();
    const plat::Dataset &row = FRecord.Booking();
    // The order of the tests matters: the picture field is read only once the booking is known to
    // be open and to have a row.
    const bool hasPicture = row.isActive() && !row.isEmpty() && !row.fieldByName(QStringLiteral("INMPICTURE")).isNull();
    imgHMInmatePhoto->setVisible(hasPicture);
    lblNoMugShot->setVisible(!hasPicture);
}

// Fills the consulate list and selects the stored country, with signals blocked. It only displays:
// the notification starts from a user's choice in ICECountryChosen.
void TfaHMRecInfoTab::LoadCountries()
{
    const QSignalBlocker quiet(cmbICECountry);
    cmbICECountry->clear();
    cmbICECountry->addItem(QString(), QString());
    // Without the jail configuration the list offers just the empty choice.
    if (!dtmJAILCFG) return;
    TConsulateNotification notification(FRecord);
    plat::Dataset &countries = notification.Countries();
    // The caption is trimmed but the key is kept exactly as read, because ICECountryChosen locates
    // the country by it.
    for (countries.first(); !countries.eof(); countries.next())
        cmbICECountry->addItem(countries.fieldByName(QStringLiteral("COUNTRY")).asString().trimmed(),
                               countries.fieldByName(QStringLiteral("UNIQUEKEY")).asString());
    // The booking's own country, as stored (a code the list cannot name shows none).
    QString stored;
    // A failed look-up leaves the country empty and the tab usable. Uncaught, the exception would
    // leave Build before the personal data, the identification numbers and the photo are made.
    try {
        stored = notification.CountryOfCode(FRecord.Value(QStringLiteral("INSCOUNTRYCODE")).toString());
    } catch (const std::exception &) {
    }
    // Entry 0 is the empty choice and -1 means not found, so only a position above 0 is a real
    // country.
    const int at = stored.isEmpty() ? -1 : cmbICECountry->findData(stored);
    if (at > 0) {
        cmbICECountry->setCurrentIndex(at);
        lblICECountryDesc->setText(cmbICECountry->itemText(at));
    }
}

// Works with a notification object of its own, made for this one choice. A key that is no longer
// in the country table ends in an error before anything is passed on.
void TfaHMRecInfoTab::ICECountryChosen(int Index)
{
    TConsulateNotification notification(FRecord);
    const QString key = cmbICECountry->itemData(Index).toString();
    // The country list stands on the country picked, for the question and the dialog.
    if (!key.isEmpty() && !notification.Countries().locate(QStringLiteral("UNIQUEKEY"), key))
        throw EHoldmarkError(QStringLiteral("The country ") + cmbICECountry->itemText(Index) + QStringLiteral(" is no longer configured."));
    // Read from the row just located. The empty choice gives an empty name, which is still passed
    // to CountryChosen so that the rule hears of it.
    const QString country = key.isEmpty() ? QString() : notification.Countries().fieldByName(QStringLiteral("COUNTRY")).asString();
    // The dialog is handed over as a callback, so the rule decides whether and when it opens. The
    // callback refers to the local notification object and must not be kept beyond this call.
    notification.CountryChosen(country, [&notification] { ShowINSCountrySelection(notification); });
    if (!country.isEmpty()) lblICECountryDesc->setText(country.trimmed());
    // The flag and the country code may have been changed by the notification and not through
    // their editors, so both are read again from the booking.
    FBindings.value(QStringLiteral("INS"))->refresh();
    if (plat::FieldBinding *code = FBindings.value(QStringLiteral("INSCOUNTRYCODE"))) code->refresh();
}

void TfaHMRecInfoTab::ShowEmbassy()
{
    plat::Prompt::current().information(TClassificationRules(FRecord).EmbassyContactText());
}

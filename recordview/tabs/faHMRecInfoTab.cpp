#include "recordview/tabs/faHMRecInfoTab.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDBImage.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "recordview/ClassificationRules.h"
#include "recordview/InmateRecord.h"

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

TfaHMRecInfoTab::TfaHMRecInfoTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsInfo", parent)
{
    // The booking: who did what at the booking, where, and the photo's type.
    grpBookingInfo1 = new QGroupBox(QStringLiteral("Booking"), this);
    grpBookingInfo1->setObjectName(QStringLiteral("grpBookingInfo1"));
    auto *booking = new QGridLayout(grpBookingInfo1);
    const struct {
        const char *caption, *name, *number;
    } officers[] = {{"Booked By", "BOOKBY", "BOOKEDBYNO"},
                    {"Searched By", "SEARCHBY", "SEARCHEDBYNO"},
                    {"Photographed By", "PHOTOBY", "PHOTOBYNO"},
                    {"Fingerprinted By", "PRINTBY", "PRINTSBYNO"}};
    int row = 0;
    for (const auto &o : officers) {
        booking->addWidget(new QLabel(QLatin1String(o.caption), grpBookingInfo1), row, 0);
        booking->addWidget(Edit(o.name, 24), row, 1);
        booking->addWidget(Edit(o.number, 8), row, 2);
        ++row;
    }
    booking->addWidget(new QLabel(QStringLiteral("Facility"), grpBookingInfo1), row, 0);
    booking->addWidget(Edit("FACILITY", 24), row, 1, 1, 2);
    ++row;
    dlstMugType = new QComboBox(grpBookingInfo1);
    dlstMugType->setObjectName(QStringLiteral("dlstMugType"));
    for (const auto &[shown, code] : {std::pair{"FRONTAL", "F"}, {"FULL BODY", "B"}, {"INJURY", "I"}, {"PROFILE", "P"},
                                      {"SCARS/MARKS/TATOOS", "S"}})
        dlstMugType->addItem(QLatin1String(shown), QLatin1String(code));
    plat::bindField(dlstMugType, &FRecord.Booking(), QStringLiteral("IMAGE_TYPE"))->setReadOnly(true);
    FEditors.insert(QStringLiteral("IMAGE_TYPE"), dlstMugType);
    booking->addWidget(new QLabel(QStringLiteral("Mug Shot Type"), grpBookingInfo1), row, 0);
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
    status->addWidget(chkAdult, 0, 0);
    status->addWidget(chkJuvenile, 0, 1);
    status->addWidget(chkINS, 1, 0);
    status->addWidget(chkDOC, 1, 1);
    status->addWidget(chkFederal, 1, 2);
    status->addWidget(new QLabel(QStringLiteral("ICE Country"), grpStatus), 2, 0);
    status->addWidget(Edit("INSCOUNTRYCODE", 10), 2, 1);
    BitBtn3 = new QPushButton(QStringLiteral("Embassy"), grpStatus);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Embassy contact information"));
    connect(BitBtn3, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { ShowEmbassy(); }); });
    status->addWidget(BitBtn3, 2, 2);

    // Religion, marital status, jurisdiction and place of birth.
    grpPersonal = new QGroupBox(QStringLiteral("Personal"), this);
    grpPersonal->setObjectName(QStringLiteral("grpPersonal"));
    auto *personal = new QGridLayout(grpPersonal);
    personal->addWidget(new QLabel(QStringLiteral("Religion"), grpPersonal), 0, 0);
    personal->addWidget(Edit("RELIGION", 20), 0, 1, 1, 2);
    personal->addWidget(new QLabel(QStringLiteral("Marital Status"), grpPersonal), 1, 0);
    personal->addWidget(Edit("MARITALSTATUS", 20), 1, 1, 1, 2);
    personal->addWidget(new QLabel(QStringLiteral("Jurisdiction"), grpPersonal), 2, 0);
    personal->addWidget(Edit("JURISDICTION", 20), 2, 1);
    // Changing the jurisdiction is the jurisdiction window's; "View" until the booking may be changed.
    btnJurisdiction = new QPushButton(QStringLiteral("View"), grpPersonal);
    btnJurisdiction->setObjectName(QStringLiteral("btnJurisdiction"));
    btnJurisdiction->setEnabled(false);
    personal->addWidget(btnJurisdiction, 2, 2);
    personal->addWidget(new QLabel(QStringLiteral("Other Jurisdiction"), grpPersonal), 3, 0);
    personal->addWidget(Edit("COUNTYNAME", 20), 3, 1, 1, 2);
    personal->addWidget(new QLabel(QStringLiteral("FBI Place Of Birth"), grpPersonal), 4, 0);
    personal->addWidget(Edit("PLACEOFBIRTH", 20), 4, 1, 1, 2);

    // The identification numbers.
    grpIdentification = new QGroupBox(QStringLiteral("Identification Numbers"), this);
    grpIdentification->setObjectName(QStringLiteral("grpIdentification"));
    auto *ids = new QGridLayout(grpIdentification);
    lblOtherID = new QLabel(QStringLiteral("Other ID"), grpIdentification);
    lblOtherID->setObjectName(QStringLiteral("lblOtherID"));
    lblDOCNumber = new QLabel(QStringLiteral("DOC Number"), grpIdentification);
    lblDOCNumber->setObjectName(QStringLiteral("lblDOCNumber"));
    const QList<std::pair<QWidget *, QLineEdit *>> numbers{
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
    layout->addLayout(left, 3);
    layout->addLayout(middle, 3);
    layout->addWidget(photo, 2);
    ShowPhoto();
}

QLineEdit *TfaHMRecInfoTab::Edit(const char *Field, int Width)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("edt") + QLatin1String(Field));
    plat::bindField(edit, &FRecord.Booking(), QLatin1String(Field))->setReadOnly(true);
    if (Width > 0) edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * Width + 12);
    FEditors.insert(QString::fromLatin1(Field).toUpper(), edit);
    return edit;
}

QCheckBox *TfaHMRecInfoTab::Check(const char *Field, const QString &Caption)
{
    auto *box = new QCheckBox(Caption, this);
    box->setObjectName(QStringLiteral("chk") + QLatin1String(Field));
    plat::bindField(box, &FRecord.Booking(), QLatin1String(Field))->setReadOnly(true);
    FEditors.insert(QString::fromLatin1(Field).toUpper(), box);
    return box;
}

void TfaHMRecInfoTab::SetLabels(const QString &OtherId, const QString &DocNumber)
{
    lblOtherID->setText(OtherId);
    lblDOCNumber->setText(DocNumber);
}

void TfaHMRecInfoTab::ShowPhoto()
{
    imgHMInmatePhoto->LoadPicture();
    const plat::Dataset &row = FRecord.Booking();
    const bool hasPicture = row.isActive() && !row.isEmpty() && !row.fieldByName(QStringLiteral("INMPICTURE")).isNull();
    imgHMInmatePhoto->setVisible(hasPicture);
    lblNoMugShot->setVisible(!hasPicture);
}

void TfaHMRecInfoTab::ShowEmbassy()
{
    plat::Prompt::current().information(TClassificationRules(FRecord).EmbassyContactText());
}

#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include <QHash>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQvDBImage;
class TRecordSecurity;
class TBookingFields;
namespace plat {
class FieldBinding;
}

// The Info tab: who booked, searched, photographed and fingerprinted the
// inmate, the facility and mug-shot type, the inmate's age class and status
// flags, religion, marital status, jurisdiction, place of birth, the
// identification numbers and the photo, with the embassy of the birth country
// and the country whose consulate is told of the booking.
// Its editors show the booking in view; the window's rights decide which
// may change. The age class, the officers and the mug-shot type carry rules
// of their own (TBookingFields).
class TfaHMRecInfoTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecInfoTab(TInmateRecord &Record, QWidget *parent = nullptr);
    ~TfaHMRecInfoTab() override;

    // The editors the booking user may change, as the window is made.
    void SetInitialRecordSecurity(const TRecordSecurity &Security);
    // The officer lists read again (the employee table of the agency).
    void LoadOfficers();
    // The age class chosen through a box (the box's new state).
    void AgeClassClick(QCheckBox *Box, bool Checked);
    // A mug-shot type chosen: the person's picture of that type, or the type shown before.
    void dlstMugTypeCloseUp(int Index);
    // The mug-shot type stored with the booking's picture.
    void ShowMugType();
    // An officer chosen in one of the four look-ups.
    void OfficerCloseUp(QComboBox *LookUp);

    // The jurisdiction button runs the window's jurisdiction command; its
    // caption stays the one the rights give it.
    void SetJurisdictionCommand(QAction *Command);
    // The age class and status flags may be set only once the booking has its person.
    void UpdateFlagsGroup();
    // The labels the site names (the other identification number, the DOC number).
    void SetLabels(const QString &OtherId, const QString &DocNumber);
    // The photo of the booking, or "NO MUGSHOT AVAILABLE".
    void ShowPhoto();
    // The editor of a booking column on the tab, nullptr when it has none.
    QWidget *Editor(const QString &Field) const { return FEditors.value(Field.toUpper()); }

    QGroupBox *grpBookingInfo1 = nullptr, *grpStatus = nullptr, *grpPersonal = nullptr, *grpIdentification = nullptr;
    QComboBox *dlstMugType = nullptr;
    // Booked By, Search By, Photo By, Prints By.
    QComboBox *lkpBookedBy = nullptr, *lkpSearchBy = nullptr, *lkpPhotoBy = nullptr, *lkpPrintsBy = nullptr;
    QCheckBox *chkAdult = nullptr, *chkJuvenile = nullptr, *chkINS = nullptr, *chkDOC = nullptr, *chkFederal = nullptr;
    QLabel *lblOtherID = nullptr, *lblDOCNumber = nullptr, *lblNoMugShot = nullptr;
    QPushButton *BitBtn3 = nullptr, *btnJurisdiction = nullptr;
    // The consulate's country: picked under the Info rights; the label names the country picked.
    QComboBox *cmbICECountry = nullptr;
    QLabel *lblICECountryDesc = nullptr;
    TQvDBImage *imgHMInmatePhoto = nullptr;

private:
    QLineEdit *Edit(const char *Field, int Width = 0);
    QCheckBox *Check(const char *Field, const QString &Caption);
    QComboBox *OfficerLookUp(const char *NameField, const char *NumberField);
    void SetEditable(const QString &Field, bool Editable);
    void ShowEmbassy();
    // The configured countries, after an empty choice.
    void LoadCountries();
    // A country picked (or the empty choice): the consulate notification.
    void ICECountryChosen(int Index);
    QHash<QString, QWidget *> FEditors;
    QHash<QString, plat::FieldBinding *> FBindings;
    std::unique_ptr<TBookingFields> FFields;

protected:
    void Build() override;
};

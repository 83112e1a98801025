#pragma once

#include "recordview/tabs/faHMRecTab.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQvDBImage;

// The Info tab: who booked, searched, photographed and fingerprinted the
// inmate, the facility and mug-shot type, the inmate's age class and status
// flags, religion, marital status, jurisdiction, place of birth, the
// identification numbers and the photo, with the embassy of the birth country.
// Its editors show the booking in view; changing them is the editing work's.
class TfaHMRecInfoTab : public TfaHMRecTab {
    Q_OBJECT
public:
    TfaHMRecInfoTab(TInmateRecord &Record, QWidget *parent = nullptr);

    // The labels the site names (the other identification number, the DOC number).
    void SetLabels(const QString &OtherId, const QString &DocNumber);
    // The photo of the booking, or "NO MUGSHOT AVAILABLE".
    void ShowPhoto();
    // The editor of a booking column on the tab, nullptr when it has none.
    QWidget *Editor(const QString &Field) const { return FEditors.value(Field.toUpper()); }

    QGroupBox *grpBookingInfo1, *grpStatus, *grpPersonal, *grpIdentification;
    QComboBox *dlstMugType;
    QCheckBox *chkAdult, *chkJuvenile, *chkINS, *chkDOC, *chkFederal;
    QLabel *lblOtherID, *lblDOCNumber, *lblNoMugShot;
    QPushButton *BitBtn3, *btnJurisdiction;
    TQvDBImage *imgHMInmatePhoto;

private:
    QLineEdit *Edit(const char *Field, int Width = 0);
    QCheckBox *Check(const char *Field, const QString &Caption);
    void ShowEmbassy();
    QHash<QString, QWidget *> FEditors;
};

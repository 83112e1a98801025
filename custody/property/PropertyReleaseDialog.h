#pragma once

#include "custody/property/PropertyItemCommon.h"
#include "foundation/utThemeSupport.h"

#include <QList>
#include <QPointer>

class IUserInformation;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Release Inmate Property": to whom property is released. It lists the
// items that will be released and, apart, those that cannot be with the
// reason (the item's line in grey, the reason in red below it), and takes the
// recipient as a typed name or as a person picked from the person index;
// typing after a pick drops the person's number. It writes nothing.
class TfrmPropertyRelease : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmPropertyRelease(const QString &inmateName, const QList<TItemForRelease> &Items, IUserInformation *aUserInfo,
                        QWidget *parent = nullptr);

    QLabel *lblInmateName;
    QLineEdit *edtReleaseTo;
    QPushButton *btnPick;
    QLabel *lblMniNumber;
    QLabel *lblCantRelease;
    QListWidget *lbxCantRelease;
    QLabel *lblItemsToRelease, *lblCount;
    QListWidget *lbxItemsToRelease;
    QPushButton *btnReleaseProperty, *btnCancel;

    // Filled when the officer confirms.
    TMniResult ReleaseTo;

    // "Pick": the person index picker, then the person's name and number.
    void btnPickClick();

private:
    void UpdateReleaseButton();
    void ReleaseToEdited();

    QString FSelectedMni;
    IUserInformation *FUserInfo;
};

// The recipient of the listed items; an empty PersonName when the officer
// cancelled. The list stays the caller's.
TMniResult GetPropertyReleaseRecipient(const QString &inmateName, const QList<TItemForRelease> &Items, IUserInformation *aUserInfo);

// The item lists of the release and switch-container dialogs: an allowed
// item's line goes to Going; a refused one's line (grey) and its reason
// (red, indented six blanks) to Refused.
void FillItemLists(const QList<TItemForRelease> &Items, QListWidget *Going, QListWidget *Refused);

// The dialog while it is shown.
inline QPointer<TfrmPropertyRelease> frmPropertyRelease;

#pragma once

#include "booking/ValidationTools.h"
#include "custody/property/PropertyItemStore.h"
#include "foundation/utThemeSupport.h"

#include <QPoint>
#include <functional>

class IReportMaster;
class IUserInformation;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TfraContainerPicker;
class TQvDBImage;
class TQvMSQuery;

// Run after every item the window saved.
using TOnAfterItemAdded = std::function<void()>;

// "Add property item to ...", "Edit property item in ...", "View property
// item in ...": one item of a property record (type, quantity or amount of
// cash, description, comments, kept by the inmate or cash in the inmate's
// account, its container and a picture). In add mode items are saved one
// after another ("Save and &Add Another", counted in the status bar) until
// "&Save and Close" or Cancel. A save that fails keeps the window and its
// input; what is written is TPropertyItemStore's.
class TfrmPropertyAddEdit : public TQelThemeForm {
    Q_OBJECT
public:
    // Window results.
    enum : int { mrOk = 1, mrCancel = 2, mrAbort = 3 };

    // Opens the record's container lists; a location without any container
    // (unless viewing) is told and ends the window before it opens
    // (plat::AbortError).
    TfrmPropertyAddEdit(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                        const QPoint &aPositionGuides, TOnAfterItemAdded aOnAfterItemAdded, const QString &itemKey,
                        TInputMode aInputMode, QWidget *parent = nullptr);
    ~TfrmPropertyAddEdit() override;

    QComboBox *dblcItemType;
    QSpinBox *sedQuantity;
    QDoubleSpinBox *cedCashAmount;
    QLineEdit *edtDescription;
    QPlainTextEdit *mmoComments;
    QCheckBox *chkKeptByInmate, *chkInInmateAccount;
    QGroupBox *grpImage;
    TQvDBImage *imgPicture;
    QLabel *pnlNoImage;
    QPushButton *btnAddChangePicture, *btnClearPicture;
    QLabel *lblLocation;
    TfraContainerPicker *fraContainers;
    QLabel *lblStoredIn;
    QLabel *pnlEntered, *pnlLastItem, *pnlContainer;
    QPushButton *btnSaveAndAddAnother, *btnSaveAndClose, *btnCancel;
    TQvMSQuery *qryItemTypes;

    TInputMode InputMode() const { return FInputMode; }
    QString ItemKey() const { return FItemKey; }
    int EnteredCount() const { return FEnteredCount; }
    // What the inputs hold now.
    TPropertyItemEntry CurrentEntry() const;
    // The picture of a chosen file ("Add / Change"); an unreadable file is
    // refused with its reason and the picture stays as it was.
    bool LoadPictureFile(const QString &fileName);
    void ClearPicture();

    // The buttons' work.
    void btnSaveAndAddAnotherClick();
    void btnSaveAndCloseClick();
    // The item type box was closed on a type.
    void ItemTypeChanged();
    // The item as the officer leaves the window: changed since it was shown
    // (or last saved), and what keeps it from being saved.
    TLeaveFacts LeaveFacts();
    // Either check box was clicked.
    void CheckBoxClick(QCheckBox *clicked);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool Validate();
    void LoadItem();
    void OpenContainers();
    void ShowEntry(const TPropertyItemEntry &entry);
    void ShowPicture();
    void ShowStoredIn();
    void ApplyItemType();
    void ClearInputs();
    // A failed save: the message, and the window stays with its input.
    void SaveFailed(const QString &handler);

    IUserInformation *FUserInfo;
    TPropertyGroup FGroup;
    QPoint FStartingPositionGuides;
    TOnAfterItemAdded FOnAfterItemAdded;
    QString FItemKey;
    TInputMode FInputMode;
    TPropertyItemStore *FStore;
    TValidationList FValidationRuleList;
    TCashOrQuantity FCashOrQuantity;
    QByteArray FPicture;
    QDateTime FPictureTime;
    bool FImageChanged = false;
    // The entry as shown first or after the last save: leaving compares with it.
    TPropertyItemEntry FShownEntry;
    bool FEntryShown = false;
    int FEnteredCount = 0;
    bool FPlaced = false;
};

// The item window, modal: items added to the record one after another; one
// item edited; one item viewed. A silent end (a location without
// containers) reaches the caller as plat::AbortError.
void AddPropertyItems(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                      TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides);
void EditPropertyItem(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                      const QString &itemKey, TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides);
void ViewPropertyItem(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                      const QString &itemKey, TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides);
void ShowPropertyItemForm(IReportMaster *appInfoProvider, IUserInformation *userInfo, const TPropertyGroup &aPropertyGroup,
                          const QString &itemKey, TOnAfterItemAdded aOnAfterItemAdded, const QPoint &aPositionGuides,
                          TInputMode aInputMode);

#pragma once

#include "booking/EditableFrameInterface.h"
#include "custody/property/PropertyRecordRules.h"
#include "custody/property/PropertyReleaseActions.h"

#include <QFrame>
#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QVariant>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TdtmHoldmark;
namespace plat {
class ActionList;
class DataGrid;
class DateTimeEdit;
} // namespace plat

// One property record of the booking in hand (the booking module's
// qryProperty, positioned on it) with its items (qryPropItems), hosted by
// the detail window: the record's location, receiving and returning officer,
// comments and return, and the items in a grid (ticked rows are the
// selection; cash, kept and released cells coloured; rows with comments in
// italics). Its rules are TPropertyRecordRules'.
class TfraPropertyRec : public QFrame, public IDetailFrameControl {
    Q_OBJECT
public:
    explicit TfraPropertyRec(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    // IDetailFrameControl
    void OnContainerShow(bool inAddMode) override;
    bool OnContainerCloseQuery(int ContainerModalResult) override;
    void OnContainerSetup(QWidget *aParentForm) override;
    void OnContainerAfterHide() override;

    // Prepares the frame for the record qryProperty is on.
    void InitializePropGUI();
    // The item window saved: the items again.
    void AfterItemAdded();
    // The state the commands are enabled by now.
    TPropertyFrameState FrameState() const;
    // Where the item window is placed: the frame's middle, 25 pixels above
    // the item grid (screen coordinates).
    QPoint ItemWindowAnchor() const;
    // The ticked item rows, else the current one (their UNIQUEKEYs).
    QStringList ChosenItems() const;

    TPropertyRecordRules *Rules() const { return FRules; }
    TPropertyReleaseActions *ReleaseActions() const { return FReleaseActions; }
    plat::ActionList *Actions() const { return FActions; }

    QTabWidget *pcProperty;
    QGroupBox *grpRecord, *grpItems, *grpComments;
    plat::DateTimeEdit *dtpRecDate, *dtpRecTime, *dtpRetDate, *dtpRetTime;
    QLineEdit *edtLocation;
    QPushButton *btnLocation;
    QComboBox *cmbRecOfficer, *cmbRetOfficer;
    QLineEdit *edtRecOffNo, *edtRetOffNo, *edtReleaseToName, *edtReleaseToMNI;
    QGroupBox *grpReturn;
    QCheckBox *chkReleaseAll;
    QPushButton *btnReleaseToInmate, *btnReleaseToRelative;
    plat::DataGrid *dbgPropItems;
    QMenu *pmItems;
    QPushButton *btnViewItem, *btnAddItems, *btnDeleteItem, *btnSelectAll, *btnClearSelected, *btnImportFromArrest;
    QPlainTextEdit *mmoComments;
    QPushButton *btnEdit, *btnPrint, *btnSaveSoFar, *btnSaveAndExit, *btnSpellCheck, *btnCancel;

    QAction *actEdit, *actSaveSoFar, *actSaveAndExit, *actCancel, *actAddPropertyItems, *actDeletePropertyItems,
        *actViewPropertyItem, *actSelectAll, *actClearSelected, *actPrintProperty, *actSpellCheck;
    // The release and container commands of the record (TPropertyReleaseActions).
    QAction *actReleaseSelectedItem, *actReleaseAllProperties, *actReleaseToInmate, *actReleaseToRelative, *actUnrelease,
        *actSwapContainer;

    // The commands' work.
    void actEditExecute();
    void actSaveSoFarExecute();
    void actSaveAndExitExecute();
    void actCancelExecute();
    void actAddPropertyItemsExecute();
    void actViewPropertyItemExecute();
    void actDeletePropertyItemsExecute();
    void actPrintPropertyExecute();
    void actSpellCheckExecute();
    // "Release All Items" clicked: the box's new state is the command's.
    void actReleaseAllPropertiesExecute();
    // "Release To Inmate" and "Release To A Relative".
    void ReleaseGroup(bool toInmate);
    // The location box: the location dialog's pick, or an emptied box.
    void ChooseLocation();
    void ClearLocation();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowRecord();
    void FillOfficers();
    void OfficerChosen(bool receiving);
    void CloseHost(int result);
    void SelectAllItems();
    // The return data open (the box ticked) or closed (silver).
    void ShowReturnInputs(bool open);
    std::optional<QVariant> PictureCell(const QVariant &value, int role);
    std::optional<QVariant> CellLook(int row, const QString &field, int role) const;

    TdtmHoldmark &FHoldmark;
    TPropertyRecordRules *FRules;
    TPropertyReleaseActions *FReleaseActions;
    // The record went to the inmate or a relative: its group stays closed.
    bool FGroupClosed = false;
    plat::ActionList *FActions;
    QHash<size_t, QPixmap> FPictures;
    bool FSpellChecking = false;
};

// Fills the booking side's property frame entry (the detail window's kind 1)
// with this frame over the booking module's current property record.
void InstallPropertyFrame();

#pragma once

#include "booking/EditableFrameInterface.h"
#include "custody/QuestionnaireBinder.h"
#include "custody/screening/MedicalScreeningRules.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TQuestionnaireEditors;
namespace plat {
class ActionList;
class Dataset;
} // namespace plat

// One medical screening record of a booking (an HMMEDI row the host hands
// in, positioned on the record): general and contact data on page 0, the
// confidential questionnaire on pages 1 and 2 and the free comments on
// page 3. Without the medical access the confidential pages hold only the
// notice "No Access To Confidential Information": their controls are never
// made, so no value of the row beyond page 0 reaches a widget. The rules are
// TMedicalScreeningRecord's; the frame sits in the booking's detail window.
class TfraMedicalScreeningShared : public QFrame, public IDetailFrameControl {
    Q_OBJECT
public:
    TfraMedicalScreeningShared(QWidget *AOwner, bool HasMedicalAccess, plat::Dataset *MedicalData, ITransLogData *TransactionLogData,
                               IUserInformation *userInfo, bool isReleased, bool viewMode, const QString &FacilityId,
                               const QString &IniPath);
    ~TfraMedicalScreeningShared() override;

    // The frame made with its settings; it leaves the dataset's state alone.
    static TfraMedicalScreeningShared *CreateWithSettings(QWidget *AOwner, bool HasMedicalAccess, plat::Dataset *MedicalData,
                                                          ITransLogData *TransactionLogData, IUserInformation *userInfo,
                                                          bool isReleased, bool viewMode, const QString &FacilityId,
                                                          const QString &IniPath);

    // The confidential areas and commands by the medical access, the input
    // areas open only for a record just appended; page 0 in front.
    void InitializeMedicalRecordSecurity();
    // Edit: the record into edit, the areas open, the editor of the page in
    // front focused, and its log rows.
    void SetMEdicalRecordEdit();

    // IDetailFrameControl: closing while the record is edited asks whether to
    // save; a save that fails keeps the window open.
    void OnContainerShow(bool inAddMode) override;
    bool OnContainerCloseQuery(int ContainerModalResult) override;
    void OnContainerSetup(QWidget *aParentForm) override;
    void OnContainerAfterHide() override;

    // The controls and the columns they show (the controls that were made),
    // bound through the questionnaire binder; and the controls it could not bind.
    const QList<TQuestionnaireBinder::TBinding> &Bindings() const { return FBinder.Bindings(); }
    const QStringList &Unbound() const { return FUnbound; }
    const TQuestionnaireBinder &Binder() const { return FBinder; }
    TMedicalScreeningRecord &Rules() { return FRules; }
    plat::ActionList *Actions() const { return FActions; }
    TMedicalScreeningState State() const;

    QTabWidget *pcMedicalScreening;
    QWidget *tsGeneralInfo, *tsMedicalScreening, *tsMedicalContinued, *tsMedicalComments;
    // The confidential groups; none without the medical access.
    QGroupBox *grpGeneral, *grpMedicalInfo = nullptr, *grpMedicalContinued = nullptr, *grpComments = nullptr;
    QTabWidget *pcMedicalInfo = nullptr;
    QLabel *lblNoAccessScreening, *lblNoAccessContinued;
    QLineEdit *dbedtInmateDocName, *dbedtMedicalHistByNo;
    QComboBox *dbedtMedicalHistBy, *dbcmbKinRelationship, *dbcmbEmergRelationship;
    QPlainTextEdit *dbmmoComments = nullptr;
    QPushButton *btnEdit, *btnSaveSoFar, *btnSaveAndExit, *btnSpellCheck, *btnPrint, *btnClose;

    QAction *actEditMedicalRecord, *actSaveSoFar, *actSaveAndExit, *actSpellCheck, *actPrintMedicalRecord, *actCloseMedicalForm;

    // The commands' work.
    void actEditMedicalRecordExecute();
    void actSaveSoFarExecute();
    void actSaveAndExitExecute();
    void actCloseExecute();
    void actPrintMedicalRecordExecute();
    void actSpellCheckExecute();
    // The screener drop-down closed: the personnel number follows it.
    void dbedtMedicalHistByCloseUp();
    // A memo column's text in its dialog: the text to write, none when cancelled.
    std::optional<QString> ShowMemoDialog(const QString &Column, const QString &Text, bool ReadOnly);

private:
    void BuildGeneralPage();
    void BuildScreeningPage();
    void BuildContinuedPage();
    void BuildCommentsPage();
    void FillLookups();
    void BindControls();
    // The input areas open or closed.
    void EnableAreas(bool open);
    void CloseHost(int result);

    // Makers of bound controls; each adds its line to the binder's table.
    QWidget *Bound(QWidget *control, const QString &name, const QString &column, TQuestionKind kind);
    QLineEdit *Edit(QWidget *parent, const QString &column, bool upperCase);
    QCheckBox *Check(QWidget *parent, const QString &column, const QString &caption);
    QPushButton *MemoButton(QWidget *parent, const QString &caption, const QString &dialogCaption, const QString &column);

    TMedicalScreeningRecord FRules;
    plat::Dataset *FMedicalData;
    QString FIniPath;
    plat::ActionList *FActions;
    TQuestionnaireBinder FBinder;
    TQuestionnaireEditors *FEditors = nullptr;
    QStringList FUnbound;
    // The dialog caption of each memo column edited in a dialog.
    QHash<QString, QString> FMemoCaptions;
    bool FSpellChecking = false;
};

// The detail window's medical screening frame of the booking module's
// current qryMedical row (kind 2), with the booking's rights: installed in
// the booking side's table of neighbours.
void InstallMedicalScreeningFrame();

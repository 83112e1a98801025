#pragma once

#include "foundation/QvVersionInfo.h"
#include "foundation/utThemeSupport.h"

#include <QFrame>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <functional>
#include <type_traits>

// One object to create behind the splash window: the caption of its step,
// where the created object goes (the global that receives it), how to make it
// (its class) and whether the application creates and owns it.
class TQvCreationItem {
public:
    using TObjectRef = std::function<void(QObject *Object)>;
    using TObjectClass = std::function<QObject *(QObject *Owner)>;

    TQvCreationItem(TObjectRef AObjectRef, TObjectClass AObjectClass, const QString &ACaption, bool AAppCreate)
        : ObjectRef(std::move(AObjectRef)), ObjectClass(std::move(AObjectClass)), Caption(ACaption), AppCreate(AAppCreate)
    {
    }

    // An item for class T stored into Ref (a T* or QPointer<T>). T is made
    // with its owner: the application's QObject for plain objects, no parent
    // for windows (which the application then owns).
    template <class T, class Ref>
    static TQvCreationItem Of(Ref &AObjectRef, const QString &ACaption, bool AAppCreate)
    {
        return TQvCreationItem([&AObjectRef](QObject *o) { AObjectRef = static_cast<T *>(o); },
                               [](QObject *owner) -> QObject * {
                                   if constexpr (std::is_base_of_v<QWidget, T>) {
                                       Q_UNUSED(owner);
                                       return new T(nullptr);
                                   } else {
                                       return new T(owner);
                                   }
                               },
                               ACaption, AAppCreate);
    }

    TObjectRef ObjectRef;
    TObjectClass ObjectClass;
    QString Caption;
    bool AppCreate = false;
};

// The splash window shown while the program creates its data modules: the
// program's names and version, the step under way and a bar.
class TfrmSplash : public TQelStartupForm {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *AOwner = nullptr);

    QFrame *bvlInner;
    QLabel *imgSplash;
    QLabel *lblPROGRAM_GROUP;
    QLabel *lblMODULE_NAME;
    QLabel *lblVERSION_NO;
    QLabel *lblPrimaryCaption;
    QProgressBar *pbarPrimary;
    TQvVersionInfo VersionInfo;

    // Steps shown so far.
    int xiPrimaryStepCnt = 0;

    // Advances the bar by one step of iMax (the bar is full from iMax steps on)
    // and shows the caption; then lets queued events run so the window paints.
    void PrimaryStepIt(int iMax, const QString &sCaption);
    // The same with iMax = MaxSteps().
    void PrimaryStepIt(const QString &sCaption);

    // Creates the items in order, each through the application (which then
    // owns it) or with the application as owner, behind a splash window when
    // AShowSplash (one step per item, then a last one). On an error the cursor
    // comes back and the window goes before the exception goes on.
    static void InitializeObjects(const QList<TQvCreationItem> &ACreationItems, bool AShowSplash);

    QString ModuleName() const { return FModuleName; }
    void SetModuleName(const QString &Value);
    QString ProgramGroup() const { return FProgramGroup; }
    void SetProgramGroup(const QString &Value);
    QString FileName() const { return FFileName; }
    // Re-reads the names and version labels from that program file.
    void SetFileName(const QString &Value);
    int MaxSteps() const { return FMaxSteps; }
    void SetMaxSteps(int Value) { FMaxSteps = Value; }

signals:
    // A step was shown: the bar's position and the caption as given.
    void Stepped(int Position, const QString &Caption);

private:
    void ReadVersionLabels();

    int FMaxSteps = 10;
    QString FModuleName;
    QString FProgramGroup;
    QString FFileName;
};

// The splash window while it is up; empty once it is freed.
inline QPointer<TfrmSplash> frmSplash;

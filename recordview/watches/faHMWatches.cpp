/*
 * Builds the group box that lists a booking's watches and puts five commands under it as buttons.
 * A command's action, its enabled test and its reason text go through Rules(), so they are judged
 * on the row and rights of that moment. The watch dataset's row, reset and state signals schedule
 * a command update, and so does SetRights once it has stored the two levels. FCommands carries out
 * adding, editing, suspending and completing, and asks the user through two callbacks set in the
 * constructor. Printing is done here, by handing the current watch's key to the report dialog.
 */
#include "recordview/watches/faHMWatches.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/fmMemoDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "recordview/InmateRecord.h"
#include "recordview/watches/fmWatchLogRpt.h"
#include "recordview/watches/fmWatchType.h"

#include <QAction>
#include <utility>
#include <QIcon>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

plat::GridColumn column(const char *field, const char *title, int width = 0)
{
    return {QLatin1String(field), QLatin1String(title), {}, plat::GridColumn::Text, width, {}};
}

} // namespace

TfaHMWatches::TfaHMWatches(TInmateRecord &Record, QWidget *parent)
    : QGroupBox(QStringLiteral("Confinement Watch"), parent), FCommands(Record), FRecord(Record)
{
    setObjectName(QStringLiteral("grpConfinementWatches"));
    TdtmHoldmark &m = Record.Module();
    // The state column shows the watch's state as a picture: none while active.
    grdWatchLog = new plat::DataGrid(QStringLiteral("grdWatchLog"),
                                     {column("Suspend", "Status", 6), column("WatchStart", "Started"), column("WatchType", "Watch Type", 20),
                                      column("WatchStartPerNo", "Started By"), column("WatchEnd", "Ended"), column("WatchEndPerNo", "Ended By")},
                                     this);
    grdWatchLog->setDataSource(m.dsHMWatchLog);
    // Answers only for the Suspend column, whatever the letter case of its name. Other columns get
    // nullopt, and so does a grid without a dataset or a dataset that lacks one of the two state
    // fields.
    grdWatchLog->setCellLook([this](int row, const QString &field, int role) -> std::optional<QVariant> {
        if (field.compare(u"Suspend", Qt::CaseInsensitive) != 0) return std::nullopt;
        const plat::Dataset *watches = grdWatchLog->dataSet();
        if (!watches) return std::nullopt;
        const plat::Field *complete = watches->findField(QStringLiteral("Complete"));
        const plat::Field *suspend = watches->findField(QStringLiteral("Suspend"));
        if (!complete || !suspend) return std::nullopt;
        // Complete outranks Suspend: a row with Complete 1 and Suspend 1 reads as complete, 0 and
        // 1 as suspended, 0 and 0 as active. Both fields are read from the row being drawn, not
        // from the current one.
        const bool isComplete = watches->valueAt(row, complete->index()).toInt() != 0;
        const bool isSuspended = !isComplete && watches->valueAt(row, suspend->index()).toInt() != 0;
        // The words stand in for the field's stored number. An active watch answers an empty
        // string, not nullopt, so its cell is still answered here and stays blank.
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
            return isComplete ? QStringLiteral("Complete") : isSuspended ? QStringLiteral("Suspended") : QString();
        if (role == Qt::DecorationRole) {
            if (isComplete) return QVariant::fromValue(style()->standardIcon(QStyle::SP_DialogApplyButton));
            if (isSuspended) return QVariant::fromValue(style()->standardIcon(QStyle::SP_MediaPause));
            return QVariant();
        }
        return std::nullopt;
    });

    FActions = new plat::ActionList(this);
    actAddWatch = FActions->add("actAddWatch", QStringLiteral("A&dd Watch"));
    actEditWatch = FActions->add("actEditWatch", QStringLiteral("Edit W&atch"));
    actSuspendWatch = FActions->add("actSuspendWatch", QStringLiteral("S&uspend"));
    actWatchComplete = FActions->add("actWatchComplete", QStringLiteral("Set Comple&te"));
    actPrintWatch = FActions->add("actPrintWatch", QStringLiteral("Pri&nt Watch"));
    // FCommands opens no dialog through names of its own here; it gets the type and the reason
    // from these two callbacks, so they must be set before a command can run. EditWatchType
    // answers nullopt on cancel.
    FCommands.ChooseWatchType = [](const QString &current) { return EditWatchType(current); };
    FCommands.AskSuspendReason = [] { return ShowMemoDialog(QStringLiteral("dlgSuspendWatchReason"), QStringLiteral("Suspend Watch Log Reason"), QString(), false); };
    FActions->bind(actAddWatch, [this] { FCommands.AddWatch(Rules()); }, [this] { return Rules().AddWatch(); });
    FActions->bind(actEditWatch, [this] { FCommands.EditWatch(Rules()); }, [this] { return Rules().EditWatch(); });
    // The enabled test also keeps the caption in step with the row: each run compares the action's
    // text with SuspendCaption() and sets it when they differ. The button copies the new text
    // through the action's changed signal, connected below.
    FActions->bind(actSuspendWatch, [this] { FCommands.SuspendOrResume(Rules()); }, [this] {
        const TWatchRules rules = Rules();
        if (actSuspendWatch->text() != rules.SuspendCaption()) actSuspendWatch->setText(rules.SuspendCaption());
        return rules.SuspendWatch();
    });
    FActions->bind(actWatchComplete, [this] { FCommands.CompleteWatch(Rules()); }, [this] { return Rules().CompleteWatch(); });
    FActions->bind(actPrintWatch, [this] { actPrintWatchExecute(); }, [this] { return Rules().PrintWatch(); });
    // Pairs each action with the rule that says why it is off. The member pointer is called on a
    // fresh Rules() each time, so the reason fits the present row.
    const std::pair<QAction *, QString (TWatchRules::*)() const> reasons[] = {
        {actAddWatch, &TWatchRules::AddWatchWhy},           {actEditWatch, &TWatchRules::EditWatchWhy},
        {actSuspendWatch, &TWatchRules::SuspendWatchWhy},   {actWatchComplete, &TWatchRules::CompleteWatchWhy},
        {actPrintWatch, &TWatchRules::PrintWatchWhy},
    };
    for (const auto &[action, why] : reasons) FActions->explain(action, [this, why] { return (Rules().*why)(); });

    bbAddWatch = plat::ActionList::button("bbAddWatch", actAddWatch->text(), actAddWatch, this);
    bbEditWatch = plat::ActionList::button("bbEditWatch", actEditWatch->text(), actEditWatch, this);
    bbSuspendWatch = plat::ActionList::button("bbSuspendWatch", actSuspendWatch->text(), actSuspendWatch, this);
    bbWatchComplete = plat::ActionList::button("bbWatchComplete", actWatchComplete->text(), actWatchComplete, this);
    bbPrintWatch = plat::ActionList::button("bbPrintWatch", actPrintWatch->text(), actPrintWatch, this);
    // The suspend button reads as its command does.
    connect(actSuspendWatch, &QAction::changed, bbSuspendWatch, [this] { bbSuspendWatch->setText(actSuspendWatch->text()); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbAddWatch, bbEditWatch, bbSuspendWatch, bbWatchComplete, bbPrintWatch}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grdWatchLog, 1);
    layout->addLayout(buttons);

    // The commands follow the list's row and state.
    plat::Dataset *watches = m.qryHMWatchLog;
    connect(watches, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    connect(watches, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    connect(watches, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
    // Runs one update at once, without waiting for a dataset signal. Until SetRights is called
    // both levels are still "XX".
    UpdateCommands();
}

TfaHMWatches::~TfaHMWatches() = default;

// The levels take effect when Rules() next reads them. The update is only scheduled; a caller that
// needs the buttons right at once calls UpdateCommands().
void TfaHMWatches::SetRights(const QString &SuspendWatch, const QString &CompleteWatch)
{
    FSuspendWatch = SuspendWatch;
    FCompleteWatch = CompleteWatch;
    FActions->scheduleUpdate();
}

void TfaHMWatches::UpdateCommands() { FActions->update(); }

// Worked out anew on each call and kept nowhere, so there is no stored copy to refresh when the
// row or the rights change.
TWatchRules TfaHMWatches::Rules() const { return FCommands.Rules(FSuspendWatch, FCompleteWatch); }

void TfaHMWatches::actPrintWatchExecute()
{
    // The rule is asked again at the moment of the click, because the enabled state comes from an
    // earlier update.
    if (!Rules().PrintWatch()) return;
    const TdtmHoldmark &m = FRecord.Module();
    // The empty dorm and the false ask for one watch by its key: the dialog then hides its dorm
    // panel and offers only days and times.
    ShowWatchLogReport(m.xsFacilityID, QString(), FCommands.CurrentWatchKey(), m.xsHMUserName, false);
}

/*
 * Shows the credited days in a modal window and passes its buttons on to the command object, which
 * does the work. The constructor makes the data module and the commands first, because the grid,
 * the actions and the caption all lean on them. Showing the window opens the list, dataset signals
 * keep the caption's count current, and closing the window closes the query. Handlers go through
 * Run, so a failure becomes a warning instead of an exception escaping into Qt's event loop.
 */
#include "recordview/worklog/fmWorkLog.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeEntry.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "recordview/worklog/WorkLogCommands.h"
#include "recordview/worklog/dmWorkLog.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWorkLog::TfrmWorkLog(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmWorkLog"));
    SetPosition(TFormPosition::MainFormCenter);
    setMinimumSize(438, 480);
    // Checked before the commands are made, since they take the booking module by reference. The
    // exception leaves the constructor and is reported by ShowWorkLog.
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    Run("FormCreate", [this] {
        dtmWorkLog = std::make_unique<TdtmWorkLog>();
        // The commands keep a reference to dtmWorkLog, so it is made first. It is also declared
        // first in the class, which means it is destroyed after them.
        FCommands = std::make_unique<TWorkLogCommands>(*dtmHoldmark, *dtmWorkLog);
        FCommands->LoadRight();
    });
    // Run has already shown the failure by now, so the abort ends construction without a second
    // message. Everything below dereferences FCommands.
    if (!FCommands) throw plat::AbortError();
    FCommands->AskDate = [](const QDate &today) {
        return GetDateEntry(QStringLiteral("Work Log"), QStringLiteral("Set date for Work Credit."), today);
    };
    FCommands->AskDateRange = [](QDate &start, QDate &end) {
        return GetDateRangeEntry(QStringLiteral("Work Log"), QStringLiteral("Set date range for Work Credit."), start, end) == plat::Button::Ok;
    };

    dbgrdInmateWorkLogs = new plat::DataGrid(QStringLiteral("dbgrdInmateWorkLogs"),
                                             {{QStringLiteral("WorkLogDate"), QStringLiteral("Days of Work Credit"), {}, plat::GridColumn::Text, 18,
                                               [](const QVariant &value, int role) -> std::optional<QVariant> {
                                                   if (role != Qt::DisplayRole || value.isNull()) return std::nullopt;
                                                   return QLocale().toString(value.toDateTime().date(), QvDateTimeFormats::ShortDate());
                                               }},
                                              {QStringLiteral("TrustyType"), QStringLiteral("Trusty Status"), {}, plat::GridColumn::Text, 8, {}},
                                              {QStringLiteral("TrustyTypeDescription"), QStringLiteral("Trusty Description"), {},
                                               plat::GridColumn::Text, 30, {}}},
                                             this);
    dbgrdInmateWorkLogs->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdInmateWorkLogs->setDataSource(dtmWorkLog->dsWorkLog_Select);

    FActions = new plat::ActionList(this);
    actInsertDate = FActions->add("actInsertDate", QStringLiteral("Insert date"));
    actInsertDateRange = FActions->add("actInsertDateRange", QStringLiteral("Insert date range"));
    actDeleteSelectedDate = FActions->add("actDeleteSelectedDate", QStringLiteral("Delete selected date"));
    actDeleteAll = FActions->add("actDeleteAll", QStringLiteral("Delete all"));
    // The right is handed over as a question, not as a value, so each evaluation asks FCommands
    // for its present state.
    const auto mayEdit = [this] { return FCommands->MayEdit(); };
    FActions->bind(actInsertDate, [this] { Run("bbInsertClick", [this] { FCommands->InsertDate(); }); }, mayEdit);
    FActions->bind(actInsertDateRange, [this] { Run("bbInsertRangeClick", [this] { FCommands->InsertDateRange(); }); }, mayEdit);
    FActions->bind(actDeleteSelectedDate, [this] { Run("bbDeleteClick", [this] { FCommands->DeleteSelectedDate(); }); }, mayEdit);
    FActions->bind(actDeleteAll, [this] { Run("bbDeleteAllClick", [this] { FCommands->DeleteAll(); }); }, mayEdit);
    for (QAction *change : {actInsertDate, actInsertDateRange, actDeleteSelectedDate, actDeleteAll})
        FActions->explain(change, [this] { return FCommands->MayEditWhy(); });
    bbInsert = plat::ActionList::button("bbInsert", QStringLiteral("&Insert Date"), actInsertDate, this);
    bbInsertRange = plat::ActionList::button("bbInsertRange", QStringLiteral("Insert Date &Range"), actInsertDateRange, this);
    bbDelete = plat::ActionList::button("bbDelete", QStringLiteral("&Delete Selected Date"), actDeleteSelectedDate, this);
    bbDeleteAll = plat::ActionList::button("bbDeleteAll", QStringLiteral("Delete &All"), actDeleteAll, this);
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    // Accepting ends in done(), which closes the query. This button is not tied to the edit right,
    // so a user who may only look can still leave by it.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {bbInsert, bbInsertRange, bbDelete, bbDeleteAll}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(dbgrdInmateWorkLogs, 1);
    layout->addLayout(buttons);

    // The caption counts the rows listed.
    plat::Dataset *list = dtmWorkLog->qryWorkLog_Select;
    // Connected before the list is first opened in showEvent, so that opening already reaches the
    // caption.
    connect(list, &plat::Dataset::reset, this, [this] { UpdateCaption(); });
    connect(list, &plat::Dataset::stateChanged, this, [this] { UpdateCaption(); });
    connect(list, &plat::Dataset::rowRemoved, this, [this] { UpdateCaption(); });
    connect(list, &plat::Dataset::rowInserted, this, [this] { UpdateCaption(); });
    FActions->update();
}

TfrmWorkLog::~TfrmWorkLog() = default;

void TfrmWorkLog::Run(const char *Handler, const std::function<void()> &Work)
{
    // The abort is caught first and dropped silently; anything else is shown with the handler's
    // name, as in "<message> / procedure: TfrmWorkLog.bbInsertClick". Nothing is rethrown, so the
    // caller carries on after a failed step.
    try {
        Work();
    } catch (const plat::AbortError &) {
    } catch (...) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmWorkLog.") + QLatin1String(Handler));
    }
}

void TfrmWorkLog::UpdateCaption()
{
    Run("actFormCaptionUpdate", [this] { setWindowTitle(FCommands->Caption()); });
}

void TfrmWorkLog::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Qt also sends a show event when a minimised window is restored, so this can run more than
    // once in the window's life. The caption and the actions are refreshed even when opening
    // fails.
    Run("FormShow", [this] { FCommands->OpenList(); });
    UpdateCaption();
    FActions->update();
}

void TfrmWorkLog::done(int r)
{
    // The Close button, Esc and the title bar all end here. Run keeps a failing close from
    // stopping the dialog from ending.
    Run("FormClose", [this] { dtmWorkLog->qryWorkLog_Select->close(); });
    TQelThemeForm::done(r);
}

void ShowWorkLog()
{
    try {
        // The window lives on the stack, so it and its data module are gone when exec() returns.
        // The catches below mainly serve the constructor, as handlers report their own failures
        // through Run.
        TfrmWorkLog window(DialogOwner());
        window.exec();
    } catch (const plat::AbortError &) {
    } catch (...) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmWorkLog.ShowWorkLog")));
    }
}

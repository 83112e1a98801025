/*
 * Lists the scheduled visits of one visitor-list row in a modal window and offers Add, Edit and
 * Delete on them. ShowScheduledVisits turns the booking user's access levels into rights, opens a
 * TScheduledVisits for the row and runs the window over it. The window keeps no visit data of its
 * own: the grid shows the object's list and the commands call the object's methods.
 */
#include "visitation/dialogs/fmScheduledVisits.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "visitation/dialogs/fmScheduledVisitsEdit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

using C = plat::GridColumn;
const QList<C> kColumns{{QStringLiteral("ScheduledDateTime"), QStringLiteral("Scheduled Date/Time"), {}, C::Text, 30},
                        {QStringLiteral("VisitComplete"), QStringLiteral("Visit Completed"), {}, C::Check, 10}};

} // namespace

TfrmScheduledVisits::TfrmScheduledVisits(TScheduledVisits &visits, const TScheduledVisitRights &rights, QWidget *parent)
    : TQelThemeForm(parent), m_visits(visits)
{
    setObjectName(QStringLiteral("frmScheduledVisits"));
    setWindowTitle(QStringLiteral("Scheduled Visits"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    resize(498, 516);
    auto *layout = new QVBoxLayout(this);
    dgrScheduledVisits = new plat::DataGrid(QStringLiteral("dgrScheduledVisits"), kColumns, this);
    plat::Dataset &list = visits.List();
    // Set only on an open list, so Open has to run before the window is built for the dates to get
    // this format.
    if (list.isActive()) list.fieldByName(QStringLiteral("ScheduledDateTime")).setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd t")));
    dgrScheduledVisits->setDataSet(&list);
    layout->addWidget(dgrScheduledVisits, 1);
    // A command the rights leave off says which right enables it; a failure
    // of a command is shown and leaves the window open.
    m_actions = new plat::ActionList(this);
    // Makes one action from a member function of TScheduledVisits. `allowed` and `why` are
    // captured by value because the lambdas outlive this call; the rights therefore stay as they
    // were when the window was built.
    const auto command = [this](const char *name, const QString &caption, bool (TScheduledVisits::*click)(), bool allowed,
                                const QString &why) {
        QAction *a = m_actions->add(name, caption);
        m_actions->bind(a, [this, click] { (m_visits.*click)(); }, [allowed] { return allowed; });
        m_actions->explain(a, [why] { return why; });
        return a;
    };
    actAdd = command("actAdd", QStringLiteral("&Add Visitation"), &TScheduledVisits::AddClick, rights.add, rights.addWhy);
    actEdit = command("actEdit", QStringLiteral("&Edit Visitation"), &TScheduledVisits::EditClick, rights.edit, rights.editWhy);
    actDelete = command("actDelete", QStringLiteral("&Delete Visitation"), &TScheduledVisits::DeleteClick, rights.del, rights.delWhy);
    m_actions->update();
    auto *row = new QHBoxLayout;
    const auto button = [this, row](const char *name, QAction *command) {
        auto *b = plat::ActionList::button(name, command->text(), command, this);
        // A push button in a QDialog is auto-default unless told otherwise, and Enter would then
        // press one of these commands.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    bbAdd = button("bbAdd", actAdd);
    bbEdit = button("bbEdit", actEdit);
    bbDelete = button("bbDelete", actDelete);
    row->addStretch(1);
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    bbClose->setAutoDefault(false);
    row->addWidget(bbClose);
    layout->addLayout(row);
    // Closing by the button ends in done() as well, so the list is released the same way as on
    // Escape.
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmScheduledVisits::~TfrmScheduledVisits() = default;

void TfrmScheduledVisits::done(int result)
{
    // The list is the booking module's: it is closed with the window.
    dgrScheduledVisits->setDataSet(nullptr);
    // The grid has let go of the list by now, so it is not attached to a dataset being closed.
    m_visits.List().close();
    TQelThemeForm::done(result);
}

void ShowScheduledVisits(const QString &VisitUniqueKey, bool ViewOnly)
{
    // Without the booking module there is neither a user nor a list, so no window appears.
    if (!dtmHoldmark) return;
    // The booking module's user is the desk's authenticated login (SignIn).
    const QString login = dtmHoldmark->xsHMUserName;
    // Gives an empty level, without asking dtmAccess, when ViewOnly is set or dtmAccess is
    // missing.
    const auto level = [&login, ViewOnly](const QString &right) {
        return !ViewOnly && dtmAccess ? dtmAccess->GetAccessLevel(login, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), right) : QString();
    };
    const TScheduledVisitRights rights =
        ScheduledVisitRightsOf(level(QStringLiteral("SCHED_VISIT")), level(QStringLiteral("SCHED_VISIT_DEL")), ViewOnly);
    // Declared before the window because locals are destroyed in reverse order: the window goes
    // first and its reference to this object stays valid.
    TScheduledVisits visits(*dtmHoldmark, ProgramScheduledVisitDialogs());
    visits.Open(VisitUniqueKey);
    TfrmScheduledVisits window(visits, rights, DialogOwner());
    window.exec();
}

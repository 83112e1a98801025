#include "visitation/dialogs/fmScheduledVisits.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"
#include "visitation/dialogs/fmScheduledVisitsEdit.h"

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
    if (list.isActive()) list.fieldByName(QStringLiteral("ScheduledDateTime")).setDisplayFormat(QtDateTimeFormat(QStringLiteral("ddddd t")));
    dgrScheduledVisits->setDataSet(&list);
    layout->addWidget(dgrScheduledVisits, 1);
    auto *row = new QHBoxLayout;
    auto button = [this, row](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    bbAdd = button("bbAdd", QStringLiteral("&Add Visitation"));
    bbEdit = button("bbEdit", QStringLiteral("&Edit Visitation"));
    bbDelete = button("bbDelete", QStringLiteral("&Delete Visitation"));
    row->addStretch(1);
    bbClose = button("bbClose", QStringLiteral("&Close"));
    layout->addLayout(row);
    bbAdd->setEnabled(rights.add);
    bbEdit->setEnabled(rights.edit);
    bbDelete->setEnabled(rights.del);
    // A failure of a button is shown and leaves the window open.
    connect(bbAdd, &QPushButton::clicked, this, [this] { plat::Uncaught::run([this] { m_visits.AddClick(); }); });
    connect(bbEdit, &QPushButton::clicked, this, [this] { plat::Uncaught::run([this] { m_visits.EditClick(); }); });
    connect(bbDelete, &QPushButton::clicked, this, [this] { plat::Uncaught::run([this] { m_visits.DeleteClick(); }); });
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmScheduledVisits::~TfrmScheduledVisits() = default;

void TfrmScheduledVisits::done(int result)
{
    // The list is the booking module's: it is closed with the window.
    dgrScheduledVisits->setDataSet(nullptr);
    m_visits.List().close();
    TQelThemeForm::done(result);
}

void ShowScheduledVisits(const QString &VisitUniqueKey, bool ViewOnly)
{
    if (!dtmHoldmark) return;
    TScheduledVisitRights rights;
    if (!ViewOnly && dtmAccess) {
        // The booking module's user is the desk's authenticated login (SignIn).
        const QString login = dtmHoldmark->xsHMUserName;
        rights = ScheduledVisitRightsOf(dtmAccess->GetAccessLevel(login, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("SCHED_VISIT")),
                                        dtmAccess->GetAccessLevel(login, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"),
                                                                  QStringLiteral("SCHED_VISIT_DEL")),
                                        false);
    }
    TScheduledVisits visits(*dtmHoldmark, ProgramScheduledVisitDialogs());
    visits.Open(VisitUniqueKey);
    TfrmScheduledVisits window(visits, rights, DialogOwner());
    window.exec();
}

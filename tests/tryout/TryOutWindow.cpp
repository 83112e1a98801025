#include "tests/tryout/TryOutWindow.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"
#include "tests/tryout/TryOutPrints.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

TTryOutWindow::TTryOutWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Parlane try-out: booking prints"));
    qryBookings = newQuery(this, "qryBookings", dtmHoldmark->dbJAIL,
                           QStringLiteral("SELECT 'Current' AS Status, BOOKNO, LNAME, FNAME, VORNID, FACICODE, FACILITY, BOOKDATE, UNIQUEKEY "
                                          "FROM HOLDMARK UNION ALL "
                                          "SELECT 'Released', BOOKNO, LNAME, FNAME, VORNID, FACICODE, FACILITY, BOOKDATE, UNIQUEKEY "
                                          "FROM HMHISTO ORDER BY Status, LNAME, FNAME, BOOKNO"));
    qryBookings->setReadOnly(true);
    qryBookings->SetRecordLocksMake(false);
    dbgBookings = new plat::DataGrid(QStringLiteral("dbgBookings"),
                                     {{QStringLiteral("Status"), QStringLiteral("Status")},
                                      {QStringLiteral("BOOKNO"), QStringLiteral("Book No")},
                                      {QStringLiteral("LNAME"), QStringLiteral("Last Name")},
                                      {QStringLiteral("FNAME"), QStringLiteral("First Name")},
                                      {QStringLiteral("VORNID"), QStringLiteral("MNI No")},
                                      {QStringLiteral("FACILITY"), QStringLiteral("Facility")},
                                      {QStringLiteral("BOOKDATE"), QStringLiteral("Booked")}},
                                     this);
    lblInHand = new QLabel(this);
    auto *buttons = new QHBoxLayout;
    for (const TTryOutPrint &p : TryOutPrints()) {
        auto *b = new QPushButton(p.Caption, this);
        connect(b, &QPushButton::clicked, this, [print = p.Print] { plat::Uncaught::run(print); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgBookings, 1);
    layout->addWidget(lblInHand);
    layout->addLayout(buttons);

    qryBookings->open();
    dbgBookings->setDataSet(qryBookings);
    connect(qryBookings, &plat::Dataset::currentChanged, this, [this] { plat::Uncaught::run([this] { TakeBooking(); }); });
    TakeBooking();
}

void TTryOutWindow::TakeBooking()
{
    TdtmHoldmark &m = *dtmHoldmark;
    if (qryBookings->isEmpty()) {
        lblInHand->setText(QStringLiteral("The site has no bookings."));
        return;
    }
    const bool released = qryBookings->value(QStringLiteral("Status")).toString() == u"Released";
    TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
    row->close();
    row->params().set(QStringLiteral("BOOKNO"), qryBookings->value(QStringLiteral("BOOKNO")));
    row->params().set(QStringLiteral("UNIQUEKEY"), qryBookings->value(QStringLiteral("UNIQUEKEY")));
    row->open();
    m.xsJailTableInUse = row;
    m.xsJailDataSourceInUse = row;
    m.xbIsRelease = released;
    m.xsHMNO = row->value(QStringLiteral("BOOKNO")).toString();
    m.xsHMMNINO = row->value(QStringLiteral("VORNID")).toString();
    m.xsInmateRecordUniqueKey = row->value(QStringLiteral("UNIQUEKEY")).toString();
    m.xsInmateFullName = row->value(QStringLiteral("FullName")).toString();
    m.xsFacilityID = row->value(QStringLiteral("FACICODE")).toString();
    m.xsFacilityDesc = row->value(QStringLiteral("FACILITY")).toString();
    m.xsCELLNO = row->value(QStringLiteral("CELLNO")).toString();
    // The user's rights over custody assessments, as the record window's Classification tab reads them.
    using H = TdtmHoldmark;
    const QList<std::tuple<const char *, const char *, QString H::*>> rights{
        {"JAILCLASSI", "AddEditCustRecs", &H::xsAddEditCustodyAssess},   {"JAILCLASSI", "DeleteCustRecs", &H::xsDeleteCustodyAssess},
        {"JAILCLASSI", "ViewCustRecs", &H::xsViewCustodyAssess},         {"JAILCLASSI", "OverrideCustody", &H::xsOverrideRecommendedCustodyLevel},
        {"JAILCLASSI", "ApproveOverride", &H::xsApproveDisapproveOverride}, {"HOLDMARK", "EDIT_RELEASED", &H::xsEditReleasedInmate},
        {"ALL_APPS", "VIEWJUV", &H::xsHMViewJuvenileInfoAccessLevel}};
    for (const auto &[module, section, field] : rights)
        m.*field = dtmAccess ? dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QLatin1String(module), QLatin1String(section))
                             : QStringLiteral("XX");
    lblInHand->setText(QStringLiteral("In hand: %1 %2, %3 (%4)")
                           .arg(released ? QStringLiteral("released booking") : QStringLiteral("booking"), m.xsHMNO, m.xsInmateFullName,
                                m.xsFacilityDesc));
}

bool TTryOutWindow::Press(const QString &Caption)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == Caption) {
            b->click();
            return true;
        }
    return false;
}

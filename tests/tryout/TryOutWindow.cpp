/*
 * The window lists current and released bookings together and turns the selected row into the
 * state of the shared dtmHoldmark, which the button commands work from. The constructor builds
 * grids and buttons, reads the user's rights, opens the list and only then ties row changes to
 * TakeBooking. From there each selection reloads the booking row, its identifying fields,
 * properties, cases and rights. Press lets a caller trigger a button by its caption. dtmHoldmark
 * and dtmAccess must exist before the window is made.
 */
#include "tests/tryout/TryOutWindow.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"
#include "recordview/RecordViewWindows.h"
#include "tests/tryout/TryOutAssessments.h"
#include "tests/tryout/TryOutDetailHost.h"
#include "tests/tryout/TryOutMedicalScreening.h"
#include "tests/tryout/TryOutPrints.h"
#include "tests/tryout/TryOutUserForms.h"
#include "tests/tryout/TryOutWantedCheck.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

TTryOutWindow::TTryOutWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Parlane try-out: booking screens and prints"));
    // The literal Status column tells which table a row came from, and both TakeBooking and the
    // record button decide by it. UNIQUEKEY is fetched though the grid doesn't show it, because
    // the booking row is looked up with it.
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
    dbgProperty = new plat::DataGrid(QStringLiteral("dbgProperty"),
                                     {{QStringLiteral("PROPERTYNO"), QStringLiteral("Property No")},
                                      {QStringLiteral("RECDATE"), QStringLiteral("Received")},
                                      {QStringLiteral("LOCATION"), QStringLiteral("Location")},
                                      {QStringLiteral("RECOFFNAME"), QStringLiteral("Receiving Officer")},
                                      {QStringLiteral("PROPRELEASE"), QStringLiteral("Released"), {}, plat::GridColumn::Check},
                                      {QStringLiteral("RELEASETONAME"), QStringLiteral("Released To")}},
                                     this);
    // The grid is bound once; TakeBooking reopens the same query object for each booking, so the
    // binding stays valid.
    dbgProperty->setDataSet(dtmHoldmark->qryProperty);
    auto *buttons = new QHBoxLayout;
    // The inmate record window over the booking in hand.
    auto *record = new QPushButton(QStringLiteral("Inmate Record"), this);
    connect(record, &QPushButton::clicked, this, [this] {
        plat::Uncaught::run([this] {
            if (qryBookings->isEmpty()) return;
            ViewBookingRecord(qryBookings->value(QStringLiteral("BOOKNO")).toString(), qryBookings->value(QStringLiteral("UNIQUEKEY")).toString(),
                              qryBookings->value(QStringLiteral("Status")).toString() == u"Released");
            // The selection itself hasn't moved, so the booking is taken again by hand to bring
            // the module's fields, the property list and the label up to date after the record
            // window.
            TakeBooking();
        });
    });
    buttons->addWidget(record);
    for (const auto &[caption, add] : {std::pair{QStringLiteral("Property"), false}, std::pair{QStringLiteral("Add Property"), true}}) {
        auto *b = new QPushButton(caption, this);
        connect(b, &QPushButton::clicked, this, [add] { plat::Uncaught::run([add] { ShowPropertyRecord(add); }); });
        buttons->addWidget(b);
    }
    for (const TTryOutPrint &p : TryOutPrints()) {
        auto *b = new QPushButton(p.Caption, this);
        // The list from TryOutPrints() is a temporary that ends with the loop, so the handler
        // keeps its own copy of the function.
        connect(b, &QPushButton::clicked, this, [print = p.Print] { plat::Uncaught::run(print); });
        buttons->addWidget(b);
    }
    AddUserFormButtons(buttons, this);
    // The classification interviews, each on a new row of the booking in hand.
    for (const TTryOutPrint &p : TryOutAssessments()) {
        auto *b = new QPushButton(p.Caption, this);
        connect(b, &QPushButton::clicked, this, [open = p.Print] { plat::Uncaught::run(open); });
        buttons->addWidget(b);
    }
    // The state wanted-person check.
    AddWantedCheckButton(this, buttons);
    // Medical screening: the detail window's frame and the print of every screening.
    for (const TTryOutPrint &p : TryOutMedicalScreening()) {
        auto *b = new QPushButton(p.Caption, this);
        connect(b, &QPushButton::clicked, this, [print = p.Print] { plat::Uncaught::run(print); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgBookings, 2);
    layout->addWidget(lblInHand);
    layout->addWidget(dbgProperty, 1);
    layout->addLayout(buttons);

    // The booking user's rights on the record window's commands, as that window reads them when it opens.
    TdtmHoldmark &m = *dtmHoldmark;
    // Each entry pairs a field of the module with the section its level is read from, so a further
    // right needs just one more line. These are read once, at construction; EDIT_RELEASED is read
    // again by TakeBooking.
    const QList<std::pair<QString *, const char *>> rights{{&m.xsAddProperty, "ADD_PROPERTY"},
                                                          {&m.xsDeleteProperty, "DELETE_PROPERTY"},
                                                          {&m.xsViewProperty, "VIEW_PROPERTY"},
                                                          {&m.xsReleaseProperty, "RELEASEPROPERTY"},
                                                          {&m.xsEditReleasedInmate, "EDIT_RELEASED"}};
    for (const auto &[level, section] : rights)
        *level = dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QLatin1String(section));

    // The signal is connected after open(), so TakeBooking is called directly below for the row
    // the list starts on. That call also sets the label when the list is empty.
    qryBookings->open();
    dbgBookings->setDataSet(qryBookings);
    connect(qryBookings, &plat::Dataset::currentChanged, this, [this] { plat::Uncaught::run([this] { TakeBooking(); }); });
    TakeBooking();
}

void TTryOutWindow::TakeBooking()
{
    TdtmHoldmark &m = *dtmHoldmark;
    // With an empty list the module keeps whatever it held; only the label changes.
    if (qryBookings->isEmpty()) {
        lblInHand->setText(QStringLiteral("The site has no bookings."));
        return;
    }
    const bool released = qryBookings->value(QStringLiteral("Status")).toString() == u"Released";
    // The two kinds of booking are read through separate queries with the same parameters: a row
    // with Status Released goes to qryHMHisto and sets xbIsRelease to true, a Current one goes to
    // tblHoldmark and sets it to false.
    TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
    row->close();
    row->params().set(QStringLiteral("BOOKNO"), qryBookings->value(QStringLiteral("BOOKNO")));
    row->params().set(QStringLiteral("UNIQUEKEY"), qryBookings->value(QStringLiteral("UNIQUEKEY")));
    row->open();
    m.xsJailTableInUse = row;
    m.xsJailDataSourceInUse = row;
    m.xbIsRelease = released;
    // The fields come from the reopened booking row, not from the list, which lacks FullName and
    // CELLNO. xsHMNO has to be set before the property and case queries below, which take it as
    // their parameter.
    m.xsHMNO = row->value(QStringLiteral("BOOKNO")).toString();
    m.xsHMMNINO = row->value(QStringLiteral("VORNID")).toString();
    m.xsInmateRecordUniqueKey = row->value(QStringLiteral("UNIQUEKEY")).toString();
    m.xsInmateFullName = row->value(QStringLiteral("FullName")).toString();
    m.xsFacilityID = row->value(QStringLiteral("FACICODE")).toString();
    m.xsFacilityDesc = row->value(QStringLiteral("FACILITY")).toString();
    m.xsCELLNO = row->value(QStringLiteral("CELLNO")).toString();
    m.qryProperty->close();
    m.qryProperty->params().set(QStringLiteral("BOOKNO"), m.xsHMNO);
    m.qryProperty->open();
    // The booking's cases, as the record window lists them.
    m.qryCases->close();
    m.qryCases->params().set(QStringLiteral("BookNo"), m.xsHMNO);
    m.qryCases->open();
    // The user's rights over custody assessments, as the record window's Classification tab reads them.
    using H = TdtmHoldmark;
    // Each entry names module, section and the member that receives the level, so JAILCLASSI with
    // ViewCustRecs ends up in xsViewCustodyAssess. Without dtmAccess every one of them becomes XX.
    const QList<std::tuple<const char *, const char *, QString H::*>> rights{
        {"JAILCLASSI", "AddEditCustRecs", &H::xsAddEditCustodyAssess},   {"JAILCLASSI", "DeleteCustRecs", &H::xsDeleteCustodyAssess},
        {"JAILCLASSI", "ViewCustRecs", &H::xsViewCustodyAssess},         {"JAILCLASSI", "OverrideCustody", &H::xsOverrideRecommendedCustodyLevel},
        {"JAILCLASSI", "ApproveOverride", &H::xsApproveDisapproveOverride}, {"HOLDMARK", "EDIT_RELEASED", &H::xsEditReleasedInmate},
        {"ALL_APPS", "VIEWJUV", &H::xsHMViewJuvenileInfoAccessLevel}};
    for (const auto &[module, section, field] : rights)
        m.*field = dtmAccess ? dtmAccess->GetAccessLevel(m.xsHMUserName, QStringLiteral("JAIL"), QLatin1String(module), QLatin1String(section))
                             : QStringLiteral("XX");
    // arg() with several strings fills all the places in one pass, so a percent sign in a name
    // isn't taken for a place marker.
    lblInHand->setText(QStringLiteral("In hand: %1 %2, %3 (%4)")
                           .arg(released ? QStringLiteral("released booking") : QStringLiteral("booking"), m.xsHMNO, m.xsInmateFullName,
                                m.xsFacilityDesc));
}

// Looks through the child buttons at any depth for an exact caption, so "Card Count" is clicked
// and "card count" finds nothing. click() runs the handler before it returns, so a command that
// waits on a modal window holds Press until that window closes. True means a button was found, not
// that its command succeeded.
bool TTryOutWindow::Press(const QString &Caption)
{
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b->text() == Caption) {
            b->click();
            return true;
        }
    return false;
}

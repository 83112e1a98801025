#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/report/Page.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/fmHMMainMenu.h"
#include "booking/BookingNeighbours.h"
#include "custody/property/faPropertyRec.h"
#include "reports/ReportScreen.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/idtags/utIdentificationPrints.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "tests/app/DeskSite.h"
#include "tests/platform/UiDriver.h"
#include "visitation/desk/PXBookingWindows.h"
#include "visitation/dmVisit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMap>
#include <QMenu>
#include <QRadioButton>
#include <QSqlQuery>

// The record window the desk's inmate list opens works at its booking's own
// facility, as the one the booking main window opens does: its prints find
// the booking and what it writes carries the facility, whether a booking
// main window was opened before (of another facility) or none was.
namespace {

using desktest::DeskSite;

// The officer's choices in the lists the prints show: the facility the desk
// is at, and the first ID card layout.
class ListChoice : public plat::LookupDialog {
public:
    explicit ListChoice(plat::LookupDialog &facilities) : m_facilities(facilities) {}
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        if (!rows.findField(QStringLiteral("IDLAYOUT"))) return m_facilities.execute(rows, request);
        Result r;
        rows.first();
        r.accepted = !rows.isEmpty();
        if (r.accepted) r.selected << rows.bookmark();
        return r;
    }

private:
    plat::LookupDialog &m_facilities;
};

struct DemoBooking {
    QString bookNo, key, facility, facilityName;
};

// What the prints of records that the demo's released booking does not hold
// say, by caption.
const QMap<QString, QString> &nothingOfTheReleased()
{
    static const QMap<QString, QString> texts{
        {QStringLiteral("Medical Screening"), QStringLiteral("This inmate does not have any medical information available.")},
        {QStringLiteral("Movements"), QStringLiteral("This inmate does not have any movement records.")},
        {QStringLiteral("Events"), QStringLiteral("No events were found for this inmate.")},
        {QStringLiteral("Property"), QStringLiteral("No property was found for this inmate.")},
        {QStringLiteral("Issued Property"), QStringLiteral("No issued property was found for this inmate.")},
        {QStringLiteral("Visitor List"), QStringLiteral("This inmate does not have a visitors list.")}};
    return texts;
}

class DeskRecordWindow : public DeskSite {
protected:
    void SetUp() override
    {
        DeskSite::SetUp();
        if (HasFatalFailure()) return;
        m_prompt.setAcknowledgeNotices(true);
        m_savedScreen = ReportScreen();
        m_savedPrinter = ReportPrinter();
        m_savedRunner = SignedReportRunner();
        ReportScreen() = [this](const plat::report::Document &) { ++m_documents; };
        ReportPrinter() = [this](const plat::report::Document &) { ++m_documents; };
        SignedReportRunner().ReportsUsed = [](const QString &) { return false; };
        // The program's prints of the booking, as its main installs them.
        m_savedNeighbours = BookingNeighbours();
        InstallIdentificationPrints();
        InstallBookingReports();
        InstallBookingForms();
        InstallPropertyFrame();
    }
    void TearDown() override
    {
        BookingNeighbours() = m_savedNeighbours;
        SignedReportRunner() = m_savedRunner;
        ReportPrinter() = m_savedPrinter;
        ReportScreen() = m_savedScreen;
        DeskSite::TearDown();
    }

    // The demo's filled booking, current or released, and its facility.
    DemoBooking filled(bool released)
    {
        QSqlQuery q = m_jail.exec(released ? QStringLiteral("SELECT BOOKNO, UNIQUEKEY, FACICODE FROM HMHISTO WHERE RELCOMMENT IS NOT NULL")
                                           : QStringLiteral("SELECT BOOKNO, UNIQUEKEY, FACICODE FROM HOLDMARK WHERE RELDEMANDAGNCYDESC IS NOT NULL"));
        DemoBooking b;
        if (!q.next()) {
            ADD_FAILURE() << "the demo site has no filled booking";
            return b;
        }
        b.bookNo = q.value(0).toString().trimmed();
        b.key = q.value(1).toString();
        b.facility = q.value(2).toString().trimmed();
        // A sentence adjustment of its first case, for the case adjustments' print.
        const QString caseNo = text(QStringLiteral("SELECT CASENO FROM HMCASE WHERE BOOKNO = :B ORDER BY CASENO LIMIT 1"),
                                    {{QStringLiteral("B"), b.bookNo}});
        const QString adjustment = GetUniqueID();
        m_jail.exec(QStringLiteral("INSERT INTO SENTENCEADJUSTMENTS (BookNo, AdjustmentID, AdjustmentKind, AdjustmentAmount, AdjustmentTime, "
                                   "AdjustmentComments, AdjusterID, AdjusterName, UNIQUEKEY) VALUES (:B, :A, 1, 5, :T, 'Good conduct', "
                                   "'JPRICE', 'PRICE, JANE', :K)"),
                    {{QStringLiteral("B"), b.bookNo}, {QStringLiteral("A"), adjustment}, {QStringLiteral("T"), QDateTime(madeAt())},
                     {QStringLiteral("K"), GetUniqueID()}});
        m_jail.exec(QStringLiteral("INSERT INTO SENTENCEADJCASELIST (AdjustmentID, BookNo, CaseNo, UNIQUEKEY) VALUES (:A, :B, :C, :K)"),
                    {{QStringLiteral("A"), adjustment}, {QStringLiteral("B"), b.bookNo}, {QStringLiteral("C"), caseNo},
                     {QStringLiteral("K"), GetUniqueID()}});
        b.facilityName = text(QStringLiteral("SELECT FACILITYDESC FROM CFGFACI WHERE FACILITYID = :F"), {{QStringLiteral("F"), b.facility}});
        return b;
    }
    // The facility of the site that is not `facility`.
    QString otherFacility(const QString &facility)
    {
        return text(QStringLiteral("SELECT FACILITYID FROM CFGFACI WHERE FACILITYID <> :F ORDER BY FACILITYID LIMIT 1"),
                    {{QStringLiteral("F"), facility}});
    }
    // Opens the booking from the desk's inmate list (the released inmates'
    // list for a released one) by the desk's "Inmate Record" and runs `act`
    // in the record window, which it closes.
    void openFromDesk(TfrmPXMainMenu &w, const DemoBooking &b, bool released, const std::function<void(TfrmHMInmRecView &)> &act)
    {
        TdtmVisit &v = *dtmVisit;
        if (released != w.rbReleasedInmates->isChecked()) (released ? w.rbReleasedInmates : w.rbAllActiveInmates)->click();
        plat::Dataset &inmates = *v.xtTableInUse;
        ASSERT_TRUE(inmates.locate(QStringLiteral("BOOKNO"), b.bookNo)) << b.bookNo.toStdString() << " is not in the desk's list";
        bool shown = false;
        uitest::onModal([&](QWidget *dialog) {
            auto *window = qobject_cast<TfrmHMInmRecView *>(dialog);
            ASSERT_NE(window, nullptr) << "the inmate record window is not shown";
            shown = true;
            act(*window);
            if (window->isVisible()) window->fraJailButton->click();
        });
        w.UpdateActions();
        ASSERT_TRUE(w.actInmateRecord->isEnabled());
        w.actInmateRecord->trigger();
        EXPECT_TRUE(shown);
    }
    // The printing items of the window's Reports, Forms and Identifications
    // menus that print the booking row, submenus included. The items whose
    // prints take the booking elsewhere (the report libraries, the officer
    // log and the work log, each through a dialog of its own) are left out.
    static QList<QAction *> bookingPrints(TfrmHMInmRecView &w)
    {
        static const QStringList elsewhere{QStringLiteral("Cases2"), QStringLiteral("ReleatedOfficerLog2"), QStringLiteral("miDaysWorked")};
        QList<QAction *> items;
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                if (a->menu()) walk(a->menu());
                else if (!a->isSeparator() && !elsewhere.contains(a->objectName())) items << a;
            }
        };
        for (QMenu *menu : {w.mnuReports, w.mnuForms, w.mnuIdentifications}) walk(menu);
        return items;
    }
    // Runs each print of the booking in the window: by caption, "printed"
    // for one print made, else what it told.
    QMap<QString, QString> printEach(TfrmHMInmRecView &w)
    {
        QMap<QString, QString> outcome;
        QCoreApplication::processEvents();
        for (QAction *item : bookingPrints(w)) {
            if (!item->isEnabled()) {
                outcome.insert(item->text(), QStringLiteral("disabled: ") + item->toolTip());
                continue;
            }
            // The arm band asks where the first label goes on the sheet.
            if (item->parent() == w.mnuArmBand) m_prompt.answerText(QStringLiteral("0")).answerText(QStringLiteral("1"));
            const int documents = m_documents;
            const qsizetype told = m_prompt.calls().size();
            item->trigger();
            QCoreApplication::processEvents();
            QStringList messages;
            for (const plat::ScriptedPrompt::Call &call : m_prompt.calls().mid(told))
                if (call.kind == plat::ScriptedPrompt::CallKind::Message) messages << call.text;
            const QString said = messages.join(u'|');
            outcome.insert(item->text(), m_documents == documents + 1 && said.isEmpty()
                                             ? QStringLiteral("printed")
                                             : QStringLiteral("%1 printed, told %2").arg(m_documents - documents).arg(said));
        }
        return outcome;
    }

    int m_documents = 0;
    ListChoice m_lists{m_facilities};
    plat::LookupDialogScope m_listScope{m_lists};

private:
    TReportScreen m_savedScreen;
    TReportPrinter m_savedPrinter;
    TSignedReportRunner m_savedRunner;
    TBookingNeighbours m_savedNeighbours;
};

// Every print of the booking finds it, current and released, with no booking
// main window opened before and with one of another facility open behind.
TEST_F(DeskRecordWindow, EveryPrintFindsTheBookingOpenedFromTheDesk)
{
    for (const bool released : {false, true}) {
        SCOPED_TRACE(released ? "released" : "current");
        const DemoBooking b = filled(released);
        ASSERT_FALSE(b.bookNo.isEmpty());
        m_facilities.answers = {b.facility};
        start({}, [&](TfrmPXMainMenu &w) {
            struct Case {
                const char *name;
                QString bookingsOf;
            };
            for (const Case &c : {Case{"no booking main window", {}}, Case{"another facility's booking main window", otherFacility(b.facility)}}) {
                SCOPED_TRACE(c.name);
                if (!c.bookingsOf.isEmpty()) PXBookingWindows().ShowBookings(c.bookingsOf, c.bookingsOf);
                QString facility, facilityName;
                QMap<QString, QString> outcome;
                openFromDesk(w, b, released, [&](TfrmHMInmRecView &window) {
                    facility = dtmHoldmark->xsFacilityID;
                    facilityName = dtmHoldmark->xsFacilityDesc;
                    outcome = printEach(window);
                });
                EXPECT_EQ(facility, b.facility);
                EXPECT_EQ(facilityName, b.facilityName);
                EXPECT_GT(outcome.size(), 20);
                for (auto i = outcome.cbegin(); i != outcome.cend(); ++i) {
                    // The released booking holds cases only: the prints of other
                    // records found the booking and say it has none.
                    const bool none = released && nothingOfTheReleased().contains(i.key()) && i.value().contains(nothingOfTheReleased().value(i.key()));
                    EXPECT_TRUE(i.value() == u"printed" || none) << i.key().toStdString() << ": " << i.value().toStdString();
                }
                // The window leaves no facility behind: the booking main window's list is its own.
                if (!c.bookingsOf.isEmpty()) {
                    for (QWidget *top : QApplication::topLevelWidgets())
                        if (auto *bookings = qobject_cast<TfrmHMMainMenu *>(top); bookings && bookings->isVisible()) {
                            EXPECT_EQ(bookings->Facility().Code, c.bookingsOf);
                            bookings->RefreshList();
                            plat::Dataset &list = *dtmHoldmark->qryHoldmark_MainGrid;
                            for (list.first(); !list.eof(); list.next())
                                EXPECT_EQ(list.fieldByName(QStringLiteral("FACICODE")).asString().trimmed(), c.bookingsOf);
                            bookings->close();
                        }
                } else {
                    EXPECT_TRUE(dtmHoldmark->xsFacilityID.isEmpty()) << dtmHoldmark->xsFacilityID.toStdString();
                }
            }
            return 0;
        });
    }
}

} // namespace

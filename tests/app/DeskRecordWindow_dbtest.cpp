#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/report/Page.h"
#include "booking/fmHMCellAssigment.h"
#include "booking/utHMCellAssignment.h"
#include "recordview/InmateRecord.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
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
#include <QPushButton>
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

// A release from the record window the desk opened, with an open watch: the
// officer-log row that closes the watch carries the booking's facility and
// the dorm's running count, and the release sheet printed after the release
// finds the released booking.
TEST_F(DeskRecordWindow, AReleaseLogsTheWatchAtTheBookingsFacilityAndPrintsItsSheet)
{
    // A current inmate of the main jail in a dorm cell, with nothing to
    // return, no case to settle and his release filled in.
    const QString bookNo = text(QStringLiteral("SELECT h.BOOKNO FROM HOLDMARK h WHERE h.FACICODE = 'MAIN' AND h.CELLKEY IS NOT NULL AND "
                                               "NOT EXISTS (SELECT 1 FROM HMVISIT v WHERE v.INM_BOOKNO = h.BOOKNO) ORDER BY h.BOOKNO LIMIT 1"));
    ASSERT_FALSE(bookNo.isEmpty());
    const plat::ParamList booking{{QStringLiteral("B"), bookNo}};
    for (const char *sql : {"DELETE FROM HMCHARGE WHERE BOOKNO = :B", "DELETE FROM HMCASE WHERE BOOKNO = :B", "DELETE FROM HMPITEMS WHERE BOOKNO = :B",
                            "DELETE FROM HMIPROP WHERE BOOKNO = :B", "DELETE FROM HMIssuedProp WHERE BookNo = :B",
                            "UPDATE MNI SET WARACT = 0 WHERE VORNID = (SELECT VORNID FROM HOLDMARK WHERE BOOKNO = :B)"})
        m_jail.exec(QLatin1String(sql), booking);
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET RELDATE = :D, RELTIME = :T, RELSUPNAME = 'SGT SMITH', RELOFFNAME = 'PAT OFFICER', "
                               "RELOFFNO = 'E100', RELTIMESERVED = 1, SEXOFFENDER = 0, SexualPredator = 0, DONOTREL = 0, HOLD = 0 "
                               "WHERE BOOKNO = :B"),
                {{QStringLiteral("D"), QDateTime(madeAt().date(), QTime(0, 0))},
                 {QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(10, 0))},
                 {QStringLiteral("B"), bookNo}});
    const QString dorm = text(QStringLiteral("SELECT c.DORMCODE FROM HOLDMARK h JOIN CfgCell c ON c.CELLKEY = h.CELLKEY WHERE h.BOOKNO = :B"), booking);
    // The dorm's last officer-log entry counts 17 inmates.
    m_jail.exec(QStringLiteral("INSERT INTO HMLOG (JailLogNo, EntryDateTime, LogEntry, FACICODE, Facility, DOORMSCODE, runningcount, UNIQUEKEY) "
                               "VALUES ('JLG-EARLIER', :E, 'Headcount', 'MAIN', 'Main Jail', :D, 17, :K)"),
                {{QStringLiteral("E"), madeAt().addSecs(-3600)}, {QStringLiteral("D"), dorm}, {QStringLiteral("K"), GetUniqueID()}});
    m_jail.exec(QStringLiteral("INSERT INTO HMWatchLog (BookNo, VornId, WatchStart, Complete, UniqueKey) "
                               "SELECT BOOKNO, VORNID, :S, 0, 'WATCH-OPEN' FROM HOLDMARK WHERE BOOKNO = :B"),
                {{QStringLiteral("S"), madeAt().addDays(-1)}, {QStringLiteral("B"), bookNo}});
    // The sheet prints after the release without a question.
    m_jail.exec(QStringLiteral("INSERT INTO SharedINI (VariableGroup, VariableId, VariableValue, UniqueKey) VALUES ('Booking', "
                               "'PrintReleaseSheet', '0', :K)"),
                {{QStringLiteral("K"), GetUniqueID()}});

    m_facilities.answers = {QStringLiteral("MAIN")};
    int sheets = -1;
    start({}, [&](TfrmPXMainMenu &w) {
        // A booking main window of the other facility is open behind.
        PXBookingWindows().ShowBookings(QStringLiteral("ANNEX"), QStringLiteral("North Annex"));
        m_prompt.answerButton(plat::Button::Yes); // "Release this inmate?  Are you sure?"
        openFromDesk(w, {bookNo, {}, QStringLiteral("MAIN"), {}}, false, [&](TfrmHMInmRecView &window) {
            window.NavigateTabs(tabRelease);
            const int before = m_documents;
            QPushButton *release = window.fraHMInmRecView1->tbsRelease->btnReleaseInmate;
            ASSERT_TRUE(release->isEnabled());
            release->click();
            sheets = m_documents - before;
        });
        return 0;
    });
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMHISTO WHERE BOOKNO = :B"), booking), 1) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_EQ(sheets, 1) << m_prompt.texts().join(u'|').toStdString();
    EXPECT_TRUE(m_prompt.texts().filter(QStringLiteral("could not")).isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    QSqlQuery log = m_jail.exec(QStringLiteral("SELECT FACICODE, Facility, DOORMSCODE, runningcount, LogEntry FROM HMLOG WHERE WatchLogFKey = 'WATCH-OPEN'"));
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("MAIN"));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("Main Jail"));
    EXPECT_EQ(log.value(2).toString(), dorm);
    EXPECT_EQ(log.value(3).toInt(), 17);
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("Watch Closed Automatically Due To Inmate Release"));
    EXPECT_FALSE(log.next());
}

// A cell assigned from the record window the desk opened: the cell window
// lists the booking's facility's dorms, and the move and the booking keep
// that facility.
TEST_F(DeskRecordWindow, ACellMoveIsAtTheBookingsFacility)
{
    for (const char *facility : {"MAIN", "ANNEX"}) {
        SCOPED_TRACE(facility);
        const plat::ParamList at{{QStringLiteral("F"), QLatin1String(facility)}};
        // An inmate still waiting for a bed, of no custody class.
        const QString bookNo = text(QStringLiteral("SELECT BOOKNO FROM HOLDMARK WHERE FACICODE = :F AND CELLKEY IS NULL ORDER BY BOOKNO LIMIT 1"), at);
        ASSERT_FALSE(bookNo.isEmpty());
        const plat::ParamList booking{{QStringLiteral("B"), bookNo}};
        m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET HIGHOBSERVATION = 0, CLOSEOBSERVATION = 0, LOWOBSERVATION = 0 WHERE BOOKNO = :B"), booking);
        const QString name = text(QStringLiteral("SELECT FACILITYDESC FROM CFGFACI WHERE FACILITYID = :F"), at);
        QSqlQuery free = m_jail.exec(QStringLiteral("SELECT c.DORMCODE, c.CELLNO, b.BEDNO, c.CELLKEY FROM CfgCell c JOIN CFGBED b ON b.CELLKEY = c.CELLKEY "
                                                    "WHERE c.FACILITYID = :F AND b.AVAILABLE = 1 AND c.MaintenanceHold = 0 "
                                                    "AND b.ReserveBookFKey IS NULL ORDER BY c.DORMCODE, c.CELLNO, b.BEDNO LIMIT 1"),
                                     at);
        ASSERT_TRUE(free.next());
        const QString dorm = free.value(0).toString(), cellNo = free.value(1).toString();
        const int bed = free.value(2).toInt(), cellKey = free.value(3).toInt();
        free.finish();
        QStringList dorms, facilityDorms;
        QSqlQuery d = m_jail.exec(QStringLiteral("SELECT DORMCODE FROM CFGDORMS WHERE FACILITYID = :F ORDER BY DORMCODE"), at);
        while (d.next()) facilityDorms << d.value(0).toString();
        d.finish();

        m_facilities.answers = {QLatin1String(facility)};
        start({}, [&](TfrmPXMainMenu &w) {
            // A booking main window of the other facility is open behind.
            const QString other = otherFacility(QLatin1String(facility));
            PXBookingWindows().ShowBookings(other, other);
            openFromDesk(w, {bookNo, {}, QLatin1String(facility), name}, false, [&](TfrmHMInmRecView &window) {
                uitest::onModal([&](QWidget *dialog) {
                    auto *cells = qobject_cast<TfrmHMCellAssigment *>(dialog);
                    ASSERT_NE(cells, nullptr);
                    THMCellAssignment &r = cells->Rules();
                    for (r.qryCfgDorms->first(); !r.qryCfgDorms->eof(); r.qryCfgDorms->next())
                        dorms << r.qryCfgDorms->fieldByName(QStringLiteral("DormCode")).asString();
                    ASSERT_TRUE(r.qryCfgDorms->locate(QStringLiteral("DormCode"), dorm));
                    ASSERT_TRUE(r.QryCfgCell->locate(QStringLiteral("CELLNO"), cellNo));
                    ASSERT_TRUE(r.qryCfgBed->locate(QStringLiteral("BedNo"), bed));
                    m_prompt.answerChoice(3); // "Assign Cell to Inmate"
                    cells->bbAssignCellClick();
                });
                window.actAssignCell->trigger();
            });
            return 0;
        });
        EXPECT_EQ(dorms, facilityDorms);
        QSqlQuery row = m_jail.exec(QStringLiteral("SELECT CELLKEY, FACICODE, FACILITY FROM HOLDMARK WHERE BOOKNO = :B"), booking);
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toInt(), cellKey) << m_prompt.texts().join(u'|').toStdString();
        EXPECT_EQ(row.value(1).toString(), QLatin1String(facility));
        EXPECT_EQ(row.value(2).toString(), name);
        QSqlQuery move = m_jail.exec(QStringLiteral("SELECT FACICODE, FACILITY FROM HMMOVE WHERE BOOKNO = :B AND DEST LIKE 'Move To Cell - %'"), booking);
        ASSERT_TRUE(move.next());
        EXPECT_EQ(move.value(0).toString(), QLatin1String(facility));
        EXPECT_EQ(move.value(1).toString(), name);
        EXPECT_FALSE(move.next());
        move.finish();
        row.finish();
        m_prompt.clear();
    }
}

} // namespace

#include "app/HelpTopics.h"
#include "booking/fmChangeJurisdiction.h"
#include "booking/fmHMCellAssigment.h"
#include "booking/fmKPFROM.h"
#include "booking/fmSelectMugShot.h"
#include "custody/classification/fmAssesSelection.h"
#include "custody/classification/fmHMInmateAssessment.h"
#include "custody/classification/fmHMInmateAssessment_PREA.h"
#include "custody/classification/fmHousingUnitSelection.h"
#include "custody/classification/fmInitialCustody.h"
#include "custody/forms/fmClassificationInterview.h"
#include "custody/forms/fmUserDefForms.h"
#include "custody/forms/fmUserFormDesign.h"
#include "custody/forms/UserFormCanvas.h"
#include "custody/property/faPropertyRec.h"
#include "custody/property/fmAddIssuedProperty.h"
#include "custody/property/fmIssuedProperty.h"
#include "custody/property/PropertyItemAddEditForm.h"
#include "custody/property/PropertyReleaseDialog.h"
#include "custody/property/PropertySwitchContainerDialog.h"
#include "custody/screening/fmCFGSuicTestOptions.h"
#include "custody/screening/fmSuicideResults.h"
#include "custody/screening/fmSuiQuestions.h"
#include "custody/screening/MedicalScreeningSharedFrame.h"
#include "devices/fmScanImage.h"
#include "devices/fmSelectScanner.h"
#include "devices/fmSignatureCapture.h"
#include "devices/fmSignatureReporting.h"
#include "devices/fmSoundRcr.h"
#include "devices/fmVideoCaptureConfig.h"
#include "devices/fmVideoFrameCapture.h"
#include "devices/statequery/CicWorkingMessageForm.h"
#include "devices/statequery/fmCicQueryView.h"
#include "foundation/fmAbout.h"
#include "foundation/fmChangePasswordDlg.h"
#include "foundation/fmDateEntry.h"
#include "foundation/fmDateRangeEntry.h"
#include "foundation/fmDateTimeEntry.h"
#include "foundation/fmJail_Progress.h"
#include "foundation/fmLoginDialog.h"
#include "foundation/fmSplash.h"
#include "foundation/fmTimeStampEntry.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvHtmlHelp.h"
#include "legal/cases/faCases.h"
#include "legal/cases/fmBondCourtDateTime.h"
#include "legal/cases/fmHMVictimsList.h"
#include "legal/charges/fmChargeSelect.h"
#include "legal/charges/fmHMArrestReports.h"
#include "legal/charges/fmHMCharges.h"
#include "legal/events/faEvents.h"
#include "legal/events/fmEvnPersonsSelec.h"
#include "legal/events/fmEVNPerStatement.h"
#include "legal/events/fmHMDISPLN.h"
#include "legal/events/fmHMDISPLNedit.h"
#include "legal/events/fmMinorWarning.h"
#include "legal/events/fmTicketSelection.h"
#include "legal/incidents/faIncNarratives.h"
#include "legal/incidents/fmHMIncident.h"
#include "legal/incidents/fmHMIncNarrative.h"
#include "legal/incidents/fmIncStatement.h"
#include "legal/incidents/fmInstCharges.h"
#include "legal/incidents/fmPersonsSelec.h"
#include "legal/incidents/fmPersonStatement.h"
#include "legal/transport/faTrasportation.h"
#include "platform/os/DocumentViewer.h"
#include "platform/ui/CrashReporter.h"
#include "platform/ui/HelpBrowser.h"
#include "platform/ui/ReportPreview.h"
#include "recordview/consulate/fmINSCountrySelection.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/fmHMInmRecView.h"
#include "recordview/fmHMMainMenu.h"
#include "recordview/InmateRecord.h"
#include "recordview/officerlog/fmOfficerLogView.h"
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"
#include "recordview/specials/fmSpecialRequirement.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "recordview/tabs/faHMRecTab.h"
#include "recordview/validation/BaseValidationForm.h"
#include "recordview/validation/ReleaseErrorsForm.h"
#include "recordview/validation/ReleaseWarningsForm.h"
#include "recordview/validation/WorkingMessageForm.h"
#include "recordview/watches/fmWatchLogRpt.h"
#include "recordview/watches/fmWatchType.h"
#include "recordview/worklog/fmWorkLog.h"
#include "tests/app/DeskSite.h"
#include "visitation/desk/fmPXMainMenu.h"
#include "visitation/desk/PXBookingWindows.h"
#include "visitation/desk/PXDeskHelp.h"
#include "visitation/dialogs/AddVisitorMessagesForm.h"
#include "visitation/dialogs/fmPXBanVisitorsDur.h"
#include "visitation/dialogs/fmPXDisallowedExpiration.h"
#include "visitation/dialogs/fmPXVisitLog.h"
#include "visitation/dialogs/fmScheduledVisits.h"
#include "visitation/dialogs/fmScheduledVisitsEdit.h"
#include "visitation/dialogs/fmSelectBooth.h"
#include "visitation/dialogs/fmSelectScheduledVisit.h"
#include "visitation/dialogs/fmVisitRestriction.h"
#include "visitation/dialogs/InmateBanLisConfirmationForm.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmDormPrntRange.h"
#include "visitation/reports/fmVisitWaitingListRpt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>

// Every window of the program has a help page about itself: F1 in the window
// (and its Help command, where it has one) opens the page, which the built
// help folder holds and whose title names the window.
namespace {

using desktest::DeskSite;

// The help pages as the build lays them out for scripts/run to copy.
QDir builtHelpPages() { return QDir(QStringLiteral(PARLANE_HELP_PAGES_DIR)); }

// Records what the program opens instead of showing it.
class RecordedPages : public plat::DocumentViewer {
public:
    QStringList opened;
    qint64 open(const QString &fileName) override
    {
        opened << fileName;
        return 0;
    }
    // The file name of the one page opened since the last call, empty when
    // none or several were.
    QString take()
    {
        const QString page = opened.size() == 1 ? QFileInfo(opened.constFirst()).fileName() : QString();
        opened.clear();
        return page;
    }
};

// The help service with a recorder in place of the desktop's program.
class HelpRecording {
public:
    HelpRecording()
    {
        plat::DocumentViewer::setCurrent(&viewer);
        InitHtmlHelp();
    }
    ~HelpRecording()
    {
        DoneHtmlHelp();
        plat::DocumentViewer::setCurrent(nullptr);
    }
    RecordedPages viewer;
};

// The text of a page's <title>.
QString helpPageTitle(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    static const QRegularExpression title(QStringLiteral("<title>([^<]*)</title>"), QRegularExpression::CaseInsensitiveOption);
    return title.match(QString::fromUtf8(f.readAll())).captured(1).trimmed();
}

// A window of the program and the words its page's title names it by.
struct WindowPage {
    const QMetaObject *window;
    // A window of a library loaded on use, by its class name (no meta-object to link).
    const char *loadedClass;
    const char *titleNames;
};

const QList<WindowPage> &programWindows()
{
    static const QList<WindowPage> windows = {
        // The desk's dialogs and what the whole program shows.
        {&TfrmSelectBooth::staticMetaObject, nullptr, "Select Booth"},
        {&TfrmTimeStampEntry::staticMetaObject, nullptr, "Date and Time"},
        {&TfrmSelectScheduledVisit::staticMetaObject, nullptr, "Select Correct Scheduled Visit"},
        {&TfrmScheduledVisits::staticMetaObject, nullptr, "Scheduled Visits"},
        {&TfrmScheduledVisitsEdit::staticMetaObject, nullptr, "Scheduled Visit"},
        {&TfrmPXVisitLog::staticMetaObject, nullptr, "Visitation Entry"},
        {&TfrmVisHistLog::staticMetaObject, nullptr, "Visitor History Log"},
        {&TfrmPXDisallowedExpiration::staticMetaObject, nullptr, "Disallowed Visitation Expiration"},
        {&TfrmPXBanVisitorsDur::staticMetaObject, nullptr, "Visitor Ban Duration"},
        {&TfrmBanConfirm::staticMetaObject, nullptr, "Confirm Visitor Ban"},
        {&TfrmAddVisitor::staticMetaObject, nullptr, "Adding Visitor"},
        {&TfrmVisitRestriction::staticMetaObject, nullptr, "Inmate Visitation Restriction"},
        {&TfrmDormPrntRange::staticMetaObject, nullptr, "Dorm Range"},
        {&TfrmVisitWaitingListRpt::staticMetaObject, nullptr, "Select Dorm and Scheduled Time"},
        {&TfrmDateRangeEntry::staticMetaObject, nullptr, "Date Range"},
        {&TfrmDateEntry::staticMetaObject, nullptr, "Work Log date"},
        {&TfrmDateTimeEntry::staticMetaObject, nullptr, "Select a Date and Time Range"},
        {&TfrmSplash::staticMetaObject, nullptr, "Initializing"},
        {&TfrmLoginDialog::staticMetaObject, nullptr, "Login"},
        {&TfrmChangePasswordDlg::staticMetaObject, nullptr, "Change Password"},
        {&TfrmAbout::staticMetaObject, nullptr, "About"},
        {&plat::ReportPreview::staticMetaObject, nullptr, "Report preview"},
        {&plat::HelpWindow::staticMetaObject, nullptr, "help window"},
        {&plat::CrashDialog::staticMetaObject, nullptr, "unexpected error"},
        {nullptr, "PersonPicker", "Master Name Index"},
        {nullptr, "BusinessPicker", "Master Business Index"},
        // The booking side; the detail window shows the page of the record it hosts.
        {&TfrmHMMainMenu::staticMetaObject, nullptr, "Bookings"},
        {&TfrmJail_Progress::staticMetaObject, nullptr, "Loading Inmate Record"},
        {&TfraCases::staticMetaObject, nullptr, "Case Record"},
        {&TfraEvents::staticMetaObject, nullptr, "Event Record"},
        {&TfraTrasportation::staticMetaObject, nullptr, "Transportation Record"},
        {&TfraPropertyRec::staticMetaObject, nullptr, "Property Record"},
        {&TfraMedicalScreeningShared::staticMetaObject, nullptr, "Medical Screening"},
        {&TfrmHMCharges::staticMetaObject, nullptr, "Charge Record"},
        {&TfrmChargeSelect::staticMetaObject, nullptr, "Select Charges to print"},
        {&TfrmBondCourtDateTime::staticMetaObject, nullptr, "State Bond Form Court Date and Time"},
        {&TfrmHMArrestReports::staticMetaObject, nullptr, "Arrest Reports"},
        {&TfrmHMVictimsList::staticMetaObject, nullptr, "All Victims On Inmate Cases"},
        {&TfrmHMIncident::staticMetaObject, nullptr, "Inmate Incident Report"},
        {&TfrmHMIncNarrative::staticMetaObject, nullptr, "Incident Narrative"},
        {&TfrmPersonsSelection::staticMetaObject, nullptr, "Persons: adding persons to an incident"},
        {&TfrmEvnPersonsSelection::staticMetaObject, nullptr, "Persons: adding persons to an event"},
        {&TfrmInstCharges::staticMetaObject, nullptr, "Institutional Charge"},
        {&TfrmPersonStatement::staticMetaObject, nullptr, "Statement"},
        {&TfrmIncStatement::staticMetaObject, nullptr, "Statement"},
        {&TfrmEVNPerStatement::staticMetaObject, nullptr, "Statement"},
        {&TfrmTicketSelection::staticMetaObject, nullptr, "Minor Infraction Warning Selection"},
        {&TfrmMinorWarning::staticMetaObject, nullptr, "Minor Infraction Warning"},
        {&TfrmHMDISPLN::staticMetaObject, nullptr, "Disciplinary Reports"},
        {&TfrmHMDISPLNedit::staticMetaObject, nullptr, "Disciplinary Report"},
        {&TfrmSelectMugShot::staticMetaObject, nullptr, "Select Mug Shot"},
        {&TfrmChangeJurisdiction::staticMetaObject, nullptr, "Change Inmate Jurisdiction"},
        {&TfrmHMCellAssigment::staticMetaObject, nullptr, "Cell Assignment"},
        {&TfrmKPFROM::staticMetaObject, nullptr, "Keep From Details"},
        {&TfrmINSCountrySelection::staticMetaObject, nullptr, "Consulate Notification Information"},
        {&TfrmBaseValidation::staticMetaObject, nullptr, "Release Validation"},
        {&TfrmReleaseValidationErrors::staticMetaObject, nullptr, "Inmate Release Validation Errors"},
        {&TfrmReleaseValidationWarnings::staticMetaObject, nullptr, "Release Validation Warnings"},
        {&TfrmWorkingMessageForm::staticMetaObject, nullptr, "Working"},
        {&TfrmRelatedOfficerLogRpt::staticMetaObject, nullptr, "Select Date and Log Code"},
        {&TfrmOfficerLogView::staticMetaObject, nullptr, "Officer Log Info"},
        {&TfrmWorkLog::staticMetaObject, nullptr, "Work Log"},
        {&TfrmSpecialRequirement::staticMetaObject, nullptr, "Special Requirement"},
        {&TfrmWatchLogRpt::staticMetaObject, nullptr, "Select Date/Time Range"},
        {&TfrmWatchType::staticMetaObject, nullptr, "Watch Types"},
        {&TfrmCFGSuicTestOptions::staticMetaObject, nullptr, "Show Suicide Test"},
        {&TfrmSuiQuestions::staticMetaObject, nullptr, "Suicide Test"},
        {&TfrmSuicideResults::staticMetaObject, nullptr, "Suicide Results"},
        {&TfrmPropertyRelease::staticMetaObject, nullptr, "Release Inmate Property"},
        {&TfrmPropertySwitchContainer::staticMetaObject, nullptr, "Switch Container"},
        {&TfrmPropertyAddEdit::staticMetaObject, nullptr, "Property item"},
        {&TfrmAddIssuedProperty::staticMetaObject, nullptr, "Select Property to Issue"},
        {&TfrmIssuedProperty::staticMetaObject, nullptr, "Issuable Property"},
        {&TfrmUserDefForms::staticMetaObject, nullptr, "Form Designer"},
        {&TfrmUserFormDesign::staticMetaObject, nullptr, "Form Designer"},
        {&TfrmClassificationInterview::staticMetaObject, nullptr, "Assessment form"},
        {&TfrmAssesSelection::staticMetaObject, nullptr, "Records Selection"},
        {&TfrmInitialCustody::staticMetaObject, nullptr, "Initial Custody Classification"},
        {&TfrmHMInmateAssessment::staticMetaObject, nullptr, "Classification Interview"},
        {&TfrmHMInmateAssessment_PREA::staticMetaObject, nullptr, "Classification Interview"},
        {&TfrmHousingUnitSelection::staticMetaObject, nullptr, "Housing Unit Selection"},
        {&TfrmSignatureReporting::staticMetaObject, nullptr, "Signature Reports"},
        {&TfrmSignatureCapture::staticMetaObject, nullptr, "Signature Capture And Verification"},
        {&TfrmScanImage::staticMetaObject, nullptr, "Scan Image"},
        {&TfrmSelectScanner::staticMetaObject, nullptr, "Select Source"},
        {&TfrmVideoFrameCapture::staticMetaObject, nullptr, "Capture Picture From Video"},
        {&TfrmVideoCaptureConfig::staticMetaObject, nullptr, "Video Capture Configuration"},
        {&TfrmSoundRcr::staticMetaObject, nullptr, "Audio Recorder"},
        {&TfrmCicQueryView::staticMetaObject, nullptr, "CIC Query"},
        {&TfrmCicWorkingMessageForm::staticMetaObject, nullptr, "CIC wanted check"},
    };
    return windows;
}

QString windowName(const WindowPage &w) { return w.window ? QString::fromLatin1(w.window->className()) : QLatin1String(w.loadedClass); }

// The windows that name no page by their class, each for its reason: the
// desk (its list pages name theirs), the inmate record window (it names its
// own), the detail window (the record it hosts names it) and the bases the
// windows derive from.
const QSet<QString> &windowsWithoutClassPage()
{
    static const QSet<QString> names = {QStringLiteral("TfrmPXMainMenu"), QStringLiteral("TfrmHMInmRecView"),
                                        QStringLiteral("TfrmDetails"),    QStringLiteral("TQelThemeForm"),
                                        QStringLiteral("TQelMainThemeForm"), QStringLiteral("TQelStartupForm"),
                                        QStringLiteral("PickerWindow")};
    return names;
}

} // namespace

// F1 in each window of the program (or in the record frame a window hosts)
// opens a page of the built help folder that is about that window: its title
// names the window.
TEST(HelpPages, EveryWindowOpensAPageThatNamesIt)
{
    const QDir pages = builtHelpPages();
    ASSERT_TRUE(pages.exists(QStringLiteral("Belvatori_Visit.html"))) << pages.path().toStdString();
    parlane::InstallHelpTopics();
    HelpRecording help;
    SetApplicationHelpFile(pages.filePath(QStringLiteral("Belvatori_Visit.chm")));
    for (const WindowPage &w : programWindows()) {
        const QString name = windowName(w);
        const QString topic = w.window ? plat::HelpKey::topicOfClass(*w.window) : plat::HelpKey::classTopic(name);
        EXPECT_FALSE(topic.isEmpty()) << name.toStdString() << " names no page";
        ApplicationHelpTopic(topic);
        const QString page = help.viewer.take();
        EXPECT_EQ(page.compare(topic + QStringLiteral(".html"), Qt::CaseInsensitive), 0)
            << name.toStdString() << " opened " << page.toStdString() << " for " << topic.toStdString();
        const QString title = helpPageTitle(pages.filePath(page));
        EXPECT_TRUE(title.contains(QLatin1String(w.titleNames), Qt::CaseInsensitive))
            << name.toStdString() << ": \"" << title.toStdString() << "\" does not name \"" << w.titleNames << '"';
    }
    // The windows that name their page themselves, and the help files named for windows.
    const struct {
        const char *window, *topic, *titleNames;
    } named[] = {
        {"TfrmPXMainMenu (Help)", "Belvatori_Visit", "Visitation"},
        {"TfrmHMInmRecView", TfrmHMInmRecView::kHelpTopic, "inmate record"},
        {"TfrmHMIncNarrative (Help)", "INCIDENT", "Incident Narrative"},
    };
    for (const auto &n : named) {
        ApplicationHelpTopic(QLatin1String(n.topic));
        const QString page = help.viewer.take();
        EXPECT_EQ(page.compare(QLatin1String(n.topic) + QStringLiteral(".html"), Qt::CaseInsensitive), 0) << n.window;
        EXPECT_TRUE(helpPageTitle(pages.filePath(page)).contains(QLatin1String(n.titleNames), Qt::CaseInsensitive)) << n.window;
    }
    for (int listPage = 0; listPage < 5; ++listPage)
        EXPECT_TRUE(pages.exists(TPXDeskHelp::PageTopic(listPage) + QStringLiteral(".html"))) << listPage;
}

// The table above holds every window the program's screens declare: a window
// class added without a page fails here. The windows are the classes of the ui
// units (build/units.txt) that derive from a dialog or a main window.
TEST(HelpPages, EveryWindowOfTheProgramIsInTheTable)
{
    QFile units(QStringLiteral(PARLANE_UNITS_FILE));
    ASSERT_TRUE(units.open(QIODevice::ReadOnly | QIODevice::Text)) << units.fileName().toStdString();
    static const QRegularExpression declared(
        QStringLiteral(R"(^\s*class\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]+(?:<\s*[\w:]+\s*>)?))"),
        QRegularExpression::MultilineOption);
    QMap<QString, QString> baseOf;
    for (const QByteArray &line : units.readAll().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3 || parts.at(0) != "ui" || parts.at(2).startsWith("tests/")) continue;
        QFile unit(QStringLiteral(PARLANE_SOURCE_DIR "/") + QString::fromUtf8(parts.at(2)));
        if (!unit.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(unit.readAll());
        for (auto it = declared.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QString base = m.captured(2);
            base = base.mid(base.lastIndexOf(u':') + 1);
            baseOf.insert(m.captured(1), base);
        }
    }
    const auto isWindow = [&baseOf](QString name) {
        for (int depth = 0; depth < 16 && !name.isEmpty(); ++depth) {
            if (name == u"QDialog" || name == u"QMainWindow" || name.endsWith(QStringLiteral("<QDialog>")) ||
                name.endsWith(QStringLiteral("<QMainWindow>")))
                return true;
            name = baseOf.value(name);
        }
        return false;
    };
    QSet<QString> listed;
    for (const WindowPage &w : programWindows()) {
        const QString name = windowName(w);
        listed << name.mid(name.lastIndexOf(u':') + 1);
    }
    QStringList missing;
    for (auto it = baseOf.cbegin(); it != baseOf.cend(); ++it)
        if (isWindow(it.key()) && !listed.contains(it.key()) && !windowsWithoutClassPage().contains(it.key())) missing << it.key();
    EXPECT_TRUE(missing.isEmpty()) << "windows without a page: " << missing.join(QStringLiteral(", ")).toStdString();
    // The scan finds the windows it should.
    for (const char *known : {"TfrmSelectBooth", "TfrmHMIncident", "ReportPreview", "PersonPicker"})
        EXPECT_TRUE(isWindow(QLatin1String(known))) << known;
}

namespace {

// Runs `act` on the window of class T once it is the modal window in front,
// from inside its event loop (also over another modal window), and closes it
// when `act` leaves it open. A window that never comes is a failure after a
// minute, a limit no loaded machine comes near.
template <class T>
void whenModalShows(std::function<void(T &)> act)
{
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        auto *window = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!window && clock->elapsed() < 60000) return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (!window) {
            ADD_FAILURE() << "No " << T::staticMetaObject.className() << " was shown";
            return;
        }
        act(*window);
        if (window->isVisible()) window->done(0);
    });
    timer->start();
}

// The page F1 opens with the focus on `in`, in its window made the active one.
QString pageOfF1(RecordedPages &viewer, QWidget *in)
{
    viewer.opened.clear();
    QApplication::setActiveWindow(in->window());
    in->setFocus();
    QTest::keyClick(in, Qt::Key_F1);
    return viewer.take();
}

// A widget inside `frame` that takes the focus.
QWidget *focusableIn(QWidget *frame)
{
    for (QWidget *w : frame->findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && w->isEnabled() && w->isVisibleTo(frame)) return w;
    return frame;
}

} // namespace

// On the demo site, F1 in the booking side's windows opens their own pages:
// the booking main window, the inmate record, the case and the event it shows
// in the detail window (F1 inside the record's frame), the incident report
// (inside its narrative page too) and the narrative, whose Help command opens
// the incident help file's page. None of them opens the page of the window
// it was opened from.
class HelpOnTheDemoSite : public DeskSite {};

TEST_F(HelpOnTheDemoSite, F1AndHelpInTheBookingWindowsOpenTheirOwnPages)
{
    // The booking the demo site gives a case, an event and an incident.
    const QString bookNo = text(QStringLiteral(
        "SELECT H.BOOKNO FROM HOLDMARK H WHERE EXISTS (SELECT 1 FROM HMCASE C WHERE C.BOOKNO = H.BOOKNO) "
        "AND EXISTS (SELECT 1 FROM HMEVENT E WHERE E.BOOKNO = H.BOOKNO) AND EXISTS (SELECT 1 FROM HMINCIDE I WHERE I.BOOKNO = H.BOOKNO) "
        "ORDER BY H.BOOKNO LIMIT 1"));
    ASSERT_FALSE(bookNo.isEmpty());
    const QString key = text(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = :B"), {{QStringLiteral("B"), bookNo}});
    HelpRecording help;
    RecordedPages &viewer = help.viewer;
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &desk) {
        // The pages as scripts/run installs them in the site's help folder.
        const QString folder = dtmVisit->QvConfigInfo->HelpFilePath();
        QDir().mkpath(folder);
        const QDir pages = builtHelpPages();
        for (const QString &name : pages.entryList({QStringLiteral("*.html"), QStringLiteral("*.css")}))
            QFile::copy(pages.filePath(name), QDir(folder).filePath(name));

        desk.actBookings->trigger();
        QPointer<TfrmHMMainMenu> bookings;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<TfrmHMMainMenu *>(w); b && b->isVisible()) bookings = b;
        EXPECT_NE(bookings, nullptr);
        if (bookings) {
            EXPECT_EQ(pageOfF1(viewer, bookings->grdInmates), QStringLiteral("bookings.html"));
            bookings->close();
        }

        QStringList opened;
        whenModalShows<TfrmHMInmRecView>([&](TfrmHMInmRecView &record) {
            opened << pageOfF1(viewer, record.fraHMInmRecView1->tbsInfo->btnJurisdiction);
            record.actHelp->trigger();
            opened << viewer.take();

            record.NavigateTabs(tabCases);
            whenModalShows<TfrmDetails>([&](TfrmDetails &details) {
                auto *frame = details.findChild<TfraCases *>();
                EXPECT_NE(frame, nullptr);
                if (frame) opened << pageOfF1(viewer, focusableIn(frame));
            });
            record.fraHMInmRecView1->Tab(tabCases)->ChildAction(QStringLiteral("actViewCases"))->trigger();

            record.NavigateTabs(tabEvents);
            whenModalShows<TfrmDetails>([&](TfrmDetails &details) {
                auto *frame = details.findChild<TfraEvents *>();
                EXPECT_NE(frame, nullptr);
                if (frame) opened << pageOfF1(viewer, focusableIn(frame));
            });
            record.fraHMInmRecView1->Tab(tabEvents)->ChildAction(QStringLiteral("actViewEvent"))->trigger();

            record.NavigateTabs(tabIncidents);
            whenModalShows<TfrmHMIncident>([&](TfrmHMIncident &incident) {
                opened << pageOfF1(viewer, incident.pgctrlIncidentInfo);
                incident.pgctrlIncidentInfo->setCurrentWidget(incident.tsNarrative);
                opened << pageOfF1(viewer, incident.tsNarrative->btnViewNar);
                whenModalShows<TfrmHMIncNarrative>([&](TfrmHMIncNarrative &narrative) {
                    opened << pageOfF1(viewer, narrative.dmmHM_NAR);
                    narrative.actHelp->trigger();
                    opened << viewer.take();
                });
                incident.tsNarrative->btnViewNar->click();
            });
            record.fraHMInmRecView1->Tab(tabIncidents)->ChildAction(QStringLiteral("actViewIncident"))->trigger();
        });
        PXBookingWindows().ViewInmateRecord(bookNo, key, false);
        EXPECT_EQ(opened.join(QStringLiteral(", ")).toStdString(),
                  "Belvatori_Booking.html, Belvatori_Booking.html, case-record.html, event-record.html, "
                  "incident-report.html, incident-report.html, INCIDENT.html, INCIDENT.html");
        return 0;
    });
}

#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"
#include "platform/report/Page.h"
#include "platform/ui/DateTimeEdit.h"
#include "booking/HoldmarkSupport.h"
#include "platform/db/DbError.h"
#include "recordview/FingerPrints.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecReleaseTab.h"
#include "recordview/validation/ReleaseErrorsForm.h"
#include "reports/ReportScreen.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "tests/recordview/FakeCicService.h"
#include "tests/recordview/RecordSite.h"
#include "tests/support/PdfText.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using recordtest::FakeCicService;
using recordtest::RecordSite;

// A current booking of ADAMS, JOHN, with the officer holding the release
// right and the hold right, on the window's Release tab.
class ReleaseTab : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        for (const char *section : {"RELEASE", "INMATE_HOLD", "FINGER_PRINT"}) grant("HOLDMARK", section);
        // The release level was read at sign-in, before this grant.
        module().xsHMRELAccessLevel = QStringLiteral("FA");
    }
    QString booking(const QString &vornid = QStringLiteral("P1"), const QDateTime &released = {})
    {
        holdmarktest::HoldmarkSite::Booking b{QStringLiteral("B24-0001"), vornid, QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        b.released = released;
        return store(b);
    }
    // Runs `act` on the Release tab of the window over the booking in view.
    void onReleaseTab(const std::function<void(TfrmHMInmRecView &, TfaHMRecReleaseTab &)> &act)
    {
        inWindow([&](TfrmHMInmRecView &w) {
            w.NavigateTabs(tabRelease);
            act(w, *w.fraHMInmRecView1->tbsRelease);
            w.fraJailButton->click();
        });
    }
    plat::Dataset &row() { return *module().xsJailTableInUse; }
    static QColor base(QWidget *w) { return w->palette().color(QPalette::Base); }
};

// The release information needs no more room than its page has in the
// record window on an officer's 1366x768 screen (864 by 410): squeezed below
// its least size, captions were cut and fields lay over each other.
TEST_F(ReleaseTab, TheReleaseInformationFitsItsPageOnASmallScreen)
{
    view(QStringLiteral("B24-0001"), booking());
    QSize least;
    onReleaseTab([&](TfrmHMInmRecView &, TfaHMRecReleaseTab &t) { least = t.tbsReleaseInfo->minimumSizeHint(); });
    EXPECT_LE(least.width(), 864);
    EXPECT_LE(least.height(), 410);
}

// A reason box opens its fields when ticked and clears and closes them when
// unticked, by mouse or by the space key; a payment taken back stores an
// amount of nothing and opens empty again.
TEST_F(ReleaseTab, ReasonBoxesOpenAndClearTheirFields)
{
    view(QStringLiteral("B24-0001"), booking());
    onReleaseTab([&](TfrmHMInmRecView &, TfaHMRecReleaseTab &t) {
        ASSERT_TRUE(t.dbxBondOutPayment->isEnabled());
        EXPECT_FALSE(t.dedBondOutAmount->isEnabled());
        EXPECT_EQ(base(t.dedBondOutAmount), TfaHMRecReleaseTab::kClosedColour);

        QTest::mouseClick(t.dbxBondOutPayment, Qt::LeftButton);
        EXPECT_TRUE(t.dedBondOutAmount->isEnabled() && t.dedPowerNo->isEnabled());
        EXPECT_EQ(base(t.dedPowerNo), TfaHMRecReleaseTab::kOpenColour);
        QTest::keyClicks(t.dedBondOutAmount, QStringLiteral("250.00"));
        QTest::keyClicks(t.dedPowerNo, QStringLiteral("PWR-7"));
        EXPECT_EQ(row().fieldByName(QStringLiteral("BONDOUTAMOUNT")).asMoney(), plat::Money::fromCents(25000));

        QTest::mouseClick(t.dbxBondOutPayment, Qt::LeftButton);
        EXPECT_FALSE(row().fieldByName(QStringLiteral("BONDOUT")).asBoolean());
        EXPECT_FALSE(row().fieldByName(QStringLiteral("BONDOUTAMOUNT")).isNull());
        EXPECT_EQ(row().fieldByName(QStringLiteral("BONDOUTAMOUNT")).asMoney(), plat::Money());
        EXPECT_TRUE(row().fieldByName(QStringLiteral("POWERNO")).isNull());
        EXPECT_TRUE(t.dedBondOutAmount->text().isEmpty());
        EXPECT_TRUE(t.dedPowerNo->text().isEmpty());
        EXPECT_FALSE(t.dedBondOutAmount->isEnabled());
        EXPECT_EQ(base(t.dedBondOutAmount), TfaHMRecReleaseTab::kClosedColour);

        QTest::mouseClick(t.dbxBondOutPayment, Qt::LeftButton);
        EXPECT_TRUE(t.dedBondOutAmount->isEnabled());
        EXPECT_TRUE(t.dedBondOutAmount->text().isEmpty());
        EXPECT_TRUE(row().fieldByName(QStringLiteral("BONDOUTAMOUNT")).isNull());

        // The space key: the box's new state decides, as with the mouse.
        const QList<QWidget *> furlough{t.dedFurlought, t.dedFurloughtDate, t.dedFurloughtTime};
        t.DBChkbxFurlought->setFocus();
        QTest::keyClick(t.DBChkbxFurlought, Qt::Key_Space);
        for (QWidget *field : furlough) EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
        QTest::keyClicks(t.dedFurlought, QStringLiteral("MOTHER"));
        EXPECT_EQ(row().fieldByName(QStringLiteral("RELFURPER")).asString(), QStringLiteral("MOTHER"));
        t.DBChkbxFurlought->setFocus();
        QTest::keyClick(t.DBChkbxFurlought, Qt::Key_Space);
        for (QWidget *field : furlough) EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
        EXPECT_TRUE(row().fieldByName(QStringLiteral("RELFURPER")).isNull());
        EXPECT_TRUE(t.dedFurlought->text().isEmpty());
    });
}

// The employee look-ups write the personnel number with the name; Backspace
// or Delete clears both.
TEST_F(ReleaseTab, EmployeeLookUpsFillTheNumbers)
{
    const QString key = booking();
    exec(QStringLiteral("UPDATE HOLDMARK SET RELSUPNAME = 'PAT OFFICER', RELSUPNO = 'E100', RELOFFNAME = 'PAT OFFICER', RELOFFNO = 'E100'"));
    view(QStringLiteral("B24-0001"), key);
    onReleaseTab([&](TfrmHMInmRecView &, TfaHMRecReleaseTab &t) {
        EXPECT_EQ(t.dedSupervisorNum->text(), QStringLiteral("E100"));
        t.dlstSupervisorName->setFocus();
        QTest::keyClick(t.dlstSupervisorName, Qt::Key_Backspace);
        EXPECT_TRUE(row().fieldByName(QStringLiteral("RELSUPNO")).isNull());
        EXPECT_TRUE(t.dedSupervisorNum->text().isEmpty());
        t.dlstOfficerName->setFocus();
        QTest::keyClick(t.dlstOfficerName, Qt::Key_Delete);
        EXPECT_TRUE(row().fieldByName(QStringLiteral("RELOFFNO")).isNull());

        const int officer = t.dlstOfficerName->findText(QStringLiteral("PAT OFFICER"));
        ASSERT_GT(officer, 0);
        t.dlstOfficerName->setCurrentIndex(officer);
        emit t.dlstOfficerName->activated(officer);
        EXPECT_EQ(row().fieldByName(QStringLiteral("RELOFFNAME")).asString(), QStringLiteral("PAT OFFICER"));
        EXPECT_EQ(row().fieldByName(QStringLiteral("RELOFFNO")).asString(), QStringLiteral("E100"));
        EXPECT_EQ(t.dedOfficernum->text(), QStringLiteral("E100"));
    });
}

// A release without reason and date: the errors dialog counts two, the
// officer is told, the date turns yellow and goes back when changed.
TEST_F(ReleaseTab, FailedCheckPaintsTheFieldsItNames)
{
    const QString key = booking();
    exec(QStringLiteral("UPDATE HOLDMARK SET RELTIME = :T, RELSUPNAME = 'SGT SMITH', RELOFFNAME = 'PAT OFFICER'"),
         {{QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))}});
    view(QStringLiteral("B24-0001"), key);
    onReleaseTab([&](TfrmHMInmRecView &w, TfaHMRecReleaseTab &t) {
        module().xsInmateName = QStringLiteral("ADAMS, JOHN");
        QString count;
        int panels = 0;
        uitest::onModal([&](QWidget *dialog) {
            auto *errors = qobject_cast<TfrmReleaseValidationErrors *>(dialog);
            ASSERT_NE(errors, nullptr);
            count = errors->lblFailureCount->text();
            panels = errors->TotalFailures();
            errors->btnOk->click();
        });
        EXPECT_FALSE(w.InmateCanBeReleased());
        EXPECT_EQ(count, QStringLiteral("2 Errors Releasing Inmate"));
        EXPECT_EQ(panels, 2);
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Inmate [ADAMS, JOHN] was not released.")});
        EXPECT_EQ(base(t.dedDateOfRelease), QColor(Qt::yellow));
        EXPECT_NE(base(t.edTimeOfRelease), QColor(Qt::yellow));
        t.dedDateOfRelease->setValue(QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
        EXPECT_NE(base(t.dedDateOfRelease), QColor(Qt::yellow));
    });
}

// The same check run from another tab, the Release tab never shown: the tab
// is made for it, and shows the date it names yellow when it comes in front.
TEST_F(ReleaseTab, FailedCheckFromAnotherTabPaintsTheReleaseTab)
{
    const QString key = booking();
    exec(QStringLiteral("UPDATE HOLDMARK SET RELTIME = :T, RELSUPNAME = 'SGT SMITH', RELOFFNAME = 'PAT OFFICER'"),
         {{QStringLiteral("T"), QDateTime(plat::Values::timeOnlyDay(), QTime(9, 0))}});
    view(QStringLiteral("B24-0001"), key);
    bool madeBefore = true, released = true;
    int shownTab = -1;
    QColor date, time;
    inWindow([&](TfrmHMInmRecView &w) {
        module().xsInmateName = QStringLiteral("ADAMS, JOHN");
        madeBefore = w.fraHMInmRecView1->tbsRelease.IfBuilt() != nullptr;
        uitest::onModal([](QWidget *dialog) {
            auto *errors = qobject_cast<TfrmReleaseValidationErrors *>(dialog);
            ASSERT_NE(errors, nullptr);
            errors->btnOk->click();
        });
        released = w.InmateCanBeReleased();
        shownTab = w.fraHMInmRecView1->pgctrlInmateRecView->currentIndex();
        w.NavigateTabs(tabRelease);
        date = base(w.fraHMInmRecView1->tbsRelease->dedDateOfRelease);
        time = base(w.fraHMInmRecView1->tbsRelease->edTimeOfRelease);
        w.fraJailButton->click();
    });
    EXPECT_FALSE(madeBefore);
    EXPECT_FALSE(released);
    EXPECT_EQ(shownTab, int(tabInfo));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Inmate [ADAMS, JOHN] was not released.")});
    EXPECT_EQ(date, QColor(Qt::yellow));
    EXPECT_NE(time, QColor(Qt::yellow));
}

// The wanted-person page: a check that fails shows the link problem with its
// reason and leaves the service out of use; an unusable service is said so;
// the replies are read again either way, and on Refresh Replies.
TEST_F(ReleaseTab, WantedCheckFailuresAndRefresh)
{
    const QString key = booking();
    view(QStringLiteral("B24-0001"), key);
    m_access.grant(QStringLiteral("E100"), QStringLiteral("CIC"), QStringLiteral("CIC"), QStringLiteral("RUN"), QStringLiteral("FA"));
    auto service = std::make_shared<FakeCicService>();
    BookingNeighbours().CreateCicService = [service]() -> std::shared_ptr<ICicService> { return service; };
    int checks = 0;
    BookingNeighbours().RunCicWantedCheck = [&](ICicService &) -> bool {
        ++checks;
        throw std::runtime_error("no answer from the switch");
    };
    onReleaseTab([&](TfrmHMInmRecView &, TfaHMRecReleaseTab &t) {
        ASSERT_TRUE(t.CicPageAllowed());
        EXPECT_TRUE(t.btnCicWanted->isEnabled());
        t.btnCicWanted->click();
        EXPECT_EQ(checks, 1);
        EXPECT_FALSE(service->ok);
        EXPECT_FALSE(t.btnCicWanted->isEnabled());
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("There was a problem establishing a link to the CIC Service. Please verify "
                                                               "your Web Services configuration is correct and try again.\r\n\r\n"
                                                               "[no answer from the switch]")});
        EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
        EXPECT_EQ(t.lblLastRefreshed->text(), QStringLiteral("Last Refreshed: 10:00 am"));

        m_prompt.clear();
        t.btnCicWantedClick();
        EXPECT_EQ(checks, 1);
        EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("CIC Service is unavailable.")});

        exec(QStringLiteral("INSERT INTO CICRequest (Inmate_FKey, CICRequest_FKey, RequestDate, UniqueKey) VALUES (:K, 'RQ1', :D, 'CQ1')"),
             {{QStringLiteral("K"), key}, {QStringLiteral("D"), QDateTime(QDate(2024, 6, 15), QTime(9, 30))}});
        t.btnRefreshReplies->click();
        const plat::Dataset &replies = *module().qryCicReplies;
        ASSERT_EQ(replies.recordCount(), 1);
        EXPECT_EQ(replies.fieldByName(QStringLiteral("CicText")).asString(), QStringLiteral("<No Reply Received from CIC>"));
    });
}

// Fingerprint Interface: "N/A" where the site does not use it; a booking
// without its person is refused; a library that cannot be loaded is told.
TEST_F(ReleaseTab, FingerPrintInterface)
{
    const QString key = booking(QStringLiteral(""));
    view(QStringLiteral("B24-0001"), key);
    QString caption, button;
    bool enabled = true;
    inWindow([&](TfrmHMInmRecView &w) {
        caption = w.actFingerPrintInterface->text();
        button = w.bbFingerPrintInterface->text();
        enabled = w.actFingerPrintInterface->isEnabled();
        w.fraJailButton->click();
    });
    EXPECT_EQ(caption, QStringLiteral("N/A"));
    EXPECT_EQ(button, QStringLiteral("N/A"));
    EXPECT_FALSE(enabled);

    m_shared->WriteBooleanValue(QStringLiteral("FingerPrintInterface"), QStringLiteral("FingerPrintEnabled"), true);
    m_shared->WriteStringValue(QStringLiteral("FingerPrintInterface"), QStringLiteral("FingerPrintDLLName"), QStringLiteral("FingerPrintInterface.dll"));
    m_shared->WriteStringValue(QStringLiteral("FingerPrintInterface"), QStringLiteral("DestinationAgency"), QStringLiteral("FDLE"));
    inWindow([&](TfrmHMInmRecView &w) {
        EXPECT_EQ(w.actFingerPrintInterface->text(), QStringLiteral("Fingerprint &Interface"));
        ASSERT_TRUE(w.actFingerPrintInterface->isEnabled());
        w.actFingerPrintInterface->trigger();
        w.fraJailButton->click();
    });
    EXPECT_EQ(m_prompt.texts(), QStringList{TFingerPrints::kLinkFirst});

    exec(QStringLiteral("UPDATE HOLDMARK SET VORNID = 'P1'"));
    view(QStringLiteral("B24-0001"), key);
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    inWindow([&](TfrmHMInmRecView &w) {
        w.actFingerPrintInterface->trigger();
        w.fraJailButton->click();
    });
    ASSERT_EQ(m_prompt.calls().size(), 2) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(m_prompt.calls()[0].text, QStringLiteral("Access Fingerprint Interface?"));
    EXPECT_EQ(m_prompt.calls()[1].text, QStringLiteral("Error loading ") + m_lib +
                                            QStringLiteral("/FingerPrintInterface.dll / procedure: TfrmHMInmRecView.actFingerPrintInterfaceExecute"));
}

// "Reports > Release Sheet": a released booking's sheet is read from the
// released bookings and goes to the printer; printed by a release (once it is
// stored, the booking a released one) with signatures configured it goes to
// signing without the preview question, and is not logged again: the release
// logged it in its own transaction.
class ReleaseSheetItem : public ReleaseTab {
protected:
    void SetUp() override
    {
        ReleaseTab::SetUp();
        m_savedPrinter = ReportPrinter();
        m_savedScreen = ReportScreen();
        m_savedRunner = SignedReportRunner();
        ReportPrinter() = [this](const plat::report::Document &doc) {
            const QString file = m_pdf.filePath(QStringLiteral("printer-%1.pdf").arg(m_printed.size() + 1));
            plat::report::writePdf(doc, file);
            m_printed << file;
        };
        ReportScreen() = [this](const plat::report::Document &) { m_previews << QStringLiteral("preview"); };
        SignedReportRunner() = TSignedReportRunner();
    }
    void TearDown() override
    {
        ReportPrinter() = m_savedPrinter;
        ReportScreen() = m_savedScreen;
        SignedReportRunner() = m_savedRunner;
        ReleaseTab::TearDown();
    }
    QTemporaryDir m_pdf;
    QStringList m_printed, m_previews, m_signed;
    TReportPrinter m_savedPrinter;
    TReportScreen m_savedScreen;
    TSignedReportRunner m_savedRunner;
};

TEST_F(ReleaseSheetItem, ReleasedBookingReadsTheReleasedRow)
{
    const QDateTime released(QDate(2024, 6, 10), QTime(8, 15));
    view(QStringLiteral("B24-0001"), booking(QStringLiteral("P1"), released), true);
    inWindow([&](TfrmHMInmRecView &w) {
        ASSERT_TRUE(w.ReleaseSheet1->isEnabled());
        w.ReleaseSheet1->trigger();
        w.fraJailButton->click();
    });
    ASSERT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'\n').toStdString();
    const QString text = testsupport::pdfPages(m_printed.first()).join(u'\n');
    EXPECT_TRUE(text.contains(released.toString(QvDateTimeFormats::ShortDate()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("B24-0001")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Release Sheet'")), 1);
    EXPECT_TRUE(m_previews.isEmpty());
}

TEST_F(ReleaseSheetItem, DuringAReleaseSignaturesTakeThePreviewsPlace)
{
    view(QStringLiteral("B24-0001"), booking(QStringLiteral("P1"), QDateTime(QDate(2024, 6, 10), QTime(8, 15))), true);
    m_shared->WriteBooleanValue(QStringLiteral("JailReports"), QStringLiteral("CaptureSignatures"), true);
    SignedReportRunner().ReportsUsed = [](const QString &key) { return key == u"10"; };
    SignedReportRunner().RunBuiltInReport = [this](const QString &, const QString &key, plat::report::Report *, const QString &owner,
                                                   const std::vector<int> &) { m_signed << key + u' ' + owner; };
    inWindow([&](TfrmHMInmRecView &w) {
        w.xbCallOnInmateRelease = true;
        w.ReleaseSheet1Click();
        w.xbCallOnInmateRelease = false;
        w.fraJailButton->click();
    });
    EXPECT_EQ(m_signed, QStringList{QStringLiteral("10 B24-0001")}) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_FALSE(m_prompt.texts().contains(QStringLiteral("Show release information report preview?")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Inmate Reports, Release Sheet'")), 0);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_TRUE(m_previews.isEmpty());
}

// A value refused on its way to the booking (a name typed as the bond-out
// amount) is told by the amount's name as the officer sees it, and the failed
// write leaves the rest of what was typed in place: the power number stays,
// and so does the refused text, to be corrected.
TEST_F(ReleaseTab, ARefusedValueLeavesTheRestOfWhatWasTyped)
{
    view(QStringLiteral("B24-0001"), booking());
    onReleaseTab([&](TfrmHMInmRecView &, TfaHMRecReleaseTab &t) {
        QTest::mouseClick(t.dbxBondOutPayment, Qt::LeftButton);
        QTest::keyClicks(t.dedPowerNo, QStringLiteral("PWR-7"));
        QTest::keyClicks(t.dedBondOutAmount, QStringLiteral("FISHER AARON"));
        QString refused;
        try {
            row().post();
            ADD_FAILURE() << "the name was stored as an amount";
        } catch (const plat::FieldValueError &e) {
            refused = e.message();
            // The failure path of the booking's writes (the release's too).
            hmsupport::restoreStoredRow(&row());
        }
        EXPECT_EQ(refused, QStringLiteral("'FISHER AARON' is not a valid value for field 'Bond Out Amount'"));
        EXPECT_TRUE(row().isEditing());
        EXPECT_EQ(row().fieldByName(QStringLiteral("POWERNO")).asString(), QStringLiteral("PWR-7"));
        EXPECT_EQ(t.dedPowerNo->text(), QStringLiteral("PWR-7"));
        EXPECT_EQ(t.dedBondOutAmount->text(), QStringLiteral("FISHER AARON"));

        t.dedBondOutAmount->selectAll();
        QTest::keyClicks(t.dedBondOutAmount, QStringLiteral("250"));
        row().post();
        EXPECT_EQ(scalar(QStringLiteral("SELECT POWERNO FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString(), QStringLiteral("PWR-7"));
    });
}

// The release date: "/" typed into the empty date is today. The bond-out
// amount shows as money ("$,0.00;-$,0.00"), and as the amount to edit while
// the officer is in it.
TEST_F(ReleaseTab, TheReleaseDateTakesTodayAndTheBondOutAmountShowsAsMoney)
{
    const struct {
        qint64 cents;
        const char *shown;
    } amounts[] = {{0, "$0.00"}, {5, "$0.05"}, {123450, "$1,234.50"}, {-123450, "-$1,234.50"}, {100000000, "$1,000,000.00"}};
    for (const auto &a : amounts)
        EXPECT_EQ(TfaHMRecReleaseTab::BondOutAmountText(plat::Money::fromCents(a.cents)), QLatin1String(a.shown)) << a.cents;

    const QString key = booking();
    exec(QStringLiteral("UPDATE HOLDMARK SET BONDOUT = 1, BONDOUTAMOUNT = :A"), {{QStringLiteral("A"), QVariant::fromValue(plat::Money::fromCents(123450))}});
    view(QStringLiteral("B24-0001"), key);
    onReleaseTab([&](TfrmHMInmRecView &w, TfaHMRecReleaseTab &t) {
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(row().fieldByName(QStringLiteral("RELDATE")).isNull());
        t.dedDateOfRelease->setFocus();
        QTest::keyClick(t.dedDateOfRelease, Qt::Key_Slash, Qt::NoModifier);
        EXPECT_EQ(row().fieldByName(QStringLiteral("RELDATE")).asDateTime().date(), plat::Clock::current().today());

        EXPECT_EQ(t.dedBondOutAmount->text(), QStringLiteral("$1,234.50"));
        t.dedBondOutAmount->setFocus();
        EXPECT_EQ(t.dedBondOutAmount->text(), QStringLiteral("1234.50"));
        t.dedBondOutAmount->selectAll();
        QTest::keyClicks(t.dedBondOutAmount, QStringLiteral("2500"));
        t.dedPowerNo->setFocus();
        EXPECT_EQ(row().fieldByName(QStringLiteral("BONDOUTAMOUNT")).asMoney(), plat::Money::fromCents(250000));
        EXPECT_EQ(t.dedBondOutAmount->text(), QStringLiteral("$2,500.00"));
    });
}

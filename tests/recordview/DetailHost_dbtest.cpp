#include "booking/EditableFrameInterface.h"
#include "foundation/faJailButton.h"
#include "legal/cases/faCases.h"
#include "platform/ui/DataGrid.h"
#include "recordview/detail/fmDetails.h"
#include "recordview/tabs/faHMRecTab.h"
#include "tests/recordview/RecordSite.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

using recordtest::RecordSite;

namespace {

// A record frame that notes the window's notices and refuses to close the first time.
class NotingFrame : public QLabel, public IDetailFrameControl {
public:
    explicit NotingFrame(QStringList &notes) : QLabel(QStringLiteral("case")), m_notes(notes) {}
    ~NotingFrame() override { m_notes << QStringLiteral("freed"); }
    void OnContainerShow(bool inAddMode) override { m_notes << QStringLiteral("show %1").arg(inAddMode); }
    bool OnContainerCloseQuery(int result) override
    {
        m_notes << QStringLiteral("close? %1").arg(result);
        return ++m_asked > 1;
    }
    void OnContainerSetup(QWidget *form) override
    {
        m_notes << QStringLiteral("setup %1").arg(form->objectName());
        setParent(form);
        form->layout()->addWidget(this);
    }
    void OnContainerAfterHide() override { m_notes << QStringLiteral("after hide"); }

private:
    QStringList &m_notes;
    int m_asked = 0;
};

} // namespace

class DetailHost : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        view(QStringLiteral("B24-0001"), store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}}));
        TdtmHoldmark &m = module();
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateFullName = QStringLiteral("ADAMS JOHN");
    }
    void TearDown() override
    {
        DetailLegalFrames() = TDetailLegalFrames();
        RecordSite::TearDown();
    }
    int logRows(const char *note) { return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), QLatin1String(note)}}); }
};

// Nothing to show: an empty list is told and answers 0; a tab without a
// detail kind answers 0 and shows nothing; a refused movement answers 2.
TEST_F(DetailHost, EmptyListsAndKindsWithoutAWindowShowNoWindow)
{
    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryProperty}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    BookingNeighbours().CreatePropertyFrame = [](QWidget *) -> TDetailFrame {
        ADD_FAILURE() << "no frame for an empty list";
        return {};
    };
    EXPECT_EQ(ViewDetails(tabProperty, false), 0);
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("There are no records available to view.")});
    m_prompt.clear();
    EXPECT_EQ(ViewDetails(tabClassification, false), 0);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    // A movement the frame refuses to add leaves no window.
    DetailLegalFrames().CreateTransportationFrame = [](QWidget *, bool, QString &, QString &) -> QWidget * { return nullptr; };
    EXPECT_EQ(ViewDetails(tabTransportation, true), 2);
    EXPECT_TRUE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(frmDetails.isNull());
}

// A visitor shows no window: one view row in the log, the visitor's index
// record, and 0.
TEST_F(DetailHost, AVisitorIsLoggedAndShownFromTheIndex)
{
    TdtmHoldmark &m = module();
    person(QStringLiteral("V7"), QStringLiteral("VANCE"), QStringLiteral("VERA"));
    exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, STATUS, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'V7', 'OLDNAME', 1, 'VI-1')"));
    ReopenAllWithParam({m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    EXPECT_EQ(ViewDetails(tabVisitors, false), 0);
    EXPECT_EQ(logRows("View Visitor Record"), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'View Visitor Record'")).toString().trimmed(),
              QStringLiteral("V7"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EVENT_TABLE FROM JAILTRANSLOG WHERE NOTE2 = 'View Visitor Record'")).toString().trimmed(),
              QStringLiteral("HMVISIT"));
    EXPECT_EQ(m.qryVisit->fieldByName(QStringLiteral("LNAME")).asString().trimmed(), QStringLiteral("VANCE"));
}

// A case frame is set up on the window, told it shows, asked before it
// closes (a refusal keeps the window open) and told after it has gone; the
// window's result is the result it closed with, and the frame goes with it.
TEST_F(DetailHost, TheCaseFrameIsAskedBeforeTheWindowCloses)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE1', 1, 'CA-1')"));
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    QStringList notes;
    DetailLegalFrames().CreateCaseFrame = [&notes] { return std::unique_ptr<IDetailFrameControl>(new NotingFrame(notes)); };
    bool openAfterRefusal = false;
    uitest::onModal([&](QWidget *dialog) {
        auto *window = qobject_cast<TfrmDetails *>(dialog);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(frmDetails.data(), window);
        window->done(1);
        openAfterRefusal = window->isVisible();
        window->done(1);
    });
    EXPECT_EQ(ViewDetails(tabCases, false), 1);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(notes, (QStringList{QStringLiteral("setup frmDetails"), QStringLiteral("show 0"), QStringLiteral("close? 1"),
                                  QStringLiteral("close? 1"), QStringLiteral("after hide"), QStringLiteral("freed")}));
    EXPECT_TRUE(frmDetails.isNull());
}

// The Cases tab's road: the program's case frame on the window, captioned
// with the case, the inmate and the booking (a blank only before the last
// bracket), read-only until edited.
TEST_F(DetailHost, TheCaseFrameShowsTheCaseInHand)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 'CA-1')"));
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    QString title;
    bool readOnly = false;
    uitest::onModal([&](QWidget *dialog) {
        title = dialog->windowTitle();
        auto *frame = dialog->findChild<TfraCases *>();
        ASSERT_NE(frame, nullptr);
        readOnly = !frame->grpGeneral->isEnabled();
        frame->fraJailCloseCancelBtn->bbButton->click();
    });
    EXPECT_EQ(ViewDetails(tabCases, false), 3);
    EXPECT_EQ(title, QStringLiteral("Case Record # [CASE0001] / Inmate: [ADAMS JOHN] Book No # [B24-0001 ]"));
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(frmDetails.isNull());
}

// The record window's time columns show the time alone, not the zero date
// (or the day) it is stored with.
TEST_F(DetailHost, TimeColumnsShowTheTimeAlone)
{
    exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, RECDATE, RECTIME, UNIQUEKEY) "
                        "VALUES ('B24-0001', 'P1', 'PROP0001', 1, :D, :T, 'PR1')"),
         {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 19), QTime(0, 0))}, {QStringLiteral("T"), QDateTime(QDate(1899, 12, 30), QTime(18, 53))}});
    TdtmHoldmark &m = module();
    ReopenAllWithParam({m.qryProperty}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
    plat::GridModel model(m.qryProperty, {TimeColumn("RECTIME", QStringLiteral("Time")), TimeColumn("RETTIME", QStringLiteral("Time"))});
    const QString shown = model.data(model.index(0, 0), Qt::DisplayRole).toString();
    EXPECT_TRUE(shown.contains(QStringLiteral(":53")) && !shown.contains(QStringLiteral("1899")) && !shown.contains(QStringLiteral("12/30")))
        << shown.toStdString();
    EXPECT_EQ(model.data(model.index(0, 1), Qt::DisplayRole).toString(), QString());
}

// The Events tab's list shows the location the event window chose: its
// description is looked up when the list is read, so the list is read again
// when the window closes.
TEST_F(DetailHost, TheEventListShowsTheLocationChosenInTheWindow)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO CFGMOVE (MOVEMENT, DESCRIPT, IsMovement, UNIQUEKEY) VALUES ('ABD', 'A BLOCK DAYROOM', 0, 'LOC-1')"));
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'EVN0001', 1, 'EV-1')"));
    ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    ASSERT_TRUE(m.qryEvent->fieldByName(QStringLiteral("LOCATION_DISP")).asString().isEmpty());
    DetailLegalFrames().CreateEventFrame = [](QWidget *owner, const QString &) -> QWidget * { return new QLabel(owner); };
    uitest::onModal([&](QWidget *dialog) {
        m.qryEvent->edit();
        m.qryEvent->fieldByName(QStringLiteral("FK_CFGMOVE")).setValue(QStringLiteral("LOC-1"));
        m.qryEvent->post();
        qobject_cast<QDialog *>(dialog)->done(1);
    });
    EXPECT_EQ(ViewDetails(tabEvents, false), 1);
    EXPECT_EQ(m.qryEvent->fieldByName(QStringLiteral("EVENTNO")).asString().trimmed(), QStringLiteral("EVN0001"));
    EXPECT_EQ(m.qryEvent->fieldByName(QStringLiteral("LOCATION_DISP")).asString().trimmed(), QStringLiteral("A BLOCK DAYROOM"));
}

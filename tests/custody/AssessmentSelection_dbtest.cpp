#include "custody/classification/AssessmentSelection.h"
#include "custody/classification/fmAssesSelection.h"
#include "custody/forms/dmUserDefForms.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/ui/DataGrid.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QAction>
#include <QPushButton>
#include <tuple>

using inmatedetailstest::InmateDetailsSite;

// Booking B24-0001 of ADAMS, JOHN (person P1) in hand, its assessment and
// custody lists open in the booking module; the officer POFFICER signed in
// with every assessment right; the site's primary agency is "Harbor County
// Sheriff" and the clock stands at 15 June 2024 10:00.
class AssessmentSelection : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        const QString key = store(b);
        TdtmHoldmark &m = module();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), key);
        m.tblHoldmark->open();
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        m.xsHMNO = b.bookNo;
        m.xsHMMNINO = b.vornid;
        for (QString *level : {&m.xsHMAccessLevel, &m.xsHMCLASSIAccessLevel, &m.xsViewAssessmentAccess, &m.xsAddEditAssessmentAccess,
                               &m.xsDeleteAssessmentAccess, &m.xsPrintAssessmentAccess, &m.xsViewCustodyAssess, &m.xsAddEditCustodyAssess,
                               &m.xsDeleteCustodyAssess})
            *level = QStringLiteral("FA");
        ReopenWithParam(*m.qryAsses, QStringLiteral("BookNo"), b.bookNo);
        ReopenWithParam(*m.qryHMCUSTODYASSESS, QStringLiteral("BookNo"), b.bookNo);
    }

    void assessment(const QString &key, const QString &last, const QString &gang)
    {
        exec(QStringLiteral("INSERT INTO HMASSES (BOOKNO, VORNID, LNAME, FNAME, ASSESSDATE, ASSESSTIME, GANGNAME, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :L, 'JOHN', :D, :T, :G, :K)"),
             {{QStringLiteral("L"), last},
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 12), QTime(0, 0))},
              {QStringLiteral("T"), QDateTime(QDate(1899, 12, 30), QTime(14, 15))},
              {QStringLiteral("G"), gang},
              {QStringLiteral("K"), key}});
        RefreshDataSet(*module().qryAsses);
    }
    void custody(const QString &type, const QDateTime &at)
    {
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, MNINO, CUSTASSESSDATETIME, CLASSIFICATIONTYPE, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :D, :T, :K)"),
             {{QStringLiteral("D"), at}, {QStringLiteral("T"), type}, {QStringLiteral("K"), GetUniqueID()}});
        RefreshDataSet(*module().qryHMCUSTODYASSESS);
    }
    int rows(const char *table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BOOKNO = 'B24-0001'").arg(QLatin1String(table))).toInt();
    }
    int logRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt(); }
    // The log row of that note: event, table and the two keys.
    QString logged(const QString &note)
    {
        const auto r = m_access.admin.session().fetchAll(
            QStringLiteral("SELECT EVENT, EVENT_TABLE, KEY1, KEY2 FROM JAILTRANSLOG WHERE NOTE2 = ?"), {note});
        QStringList out;
        for (const QVariantList &row : r.rows)
            out << QStringLiteral("%1 %2 %3 %4").arg(row.value(0).toString(), row.value(1).toString(), row.value(2).toString(), row.value(3).toString());
        return out.join(u'\n');
    }
    QVariant stored(const QString &column, const QString &where = QStringLiteral("1 = 1"))
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMASSES WHERE BOOKNO = 'B24-0001' AND %2").arg(column, where));
    }
    TAssessmentSelection selection() { return TAssessmentSelection(module()); }
};

// A new assessment carries the booking's identity, the person's SPN (of the
// SPN type only, found by a bound parameter) and the primary agency, or the
// fixed text without one; it is posted with its one log row.
TEST_F(AssessmentSelection, AddFillsTheNewRecord)
{
    struct Case {
        const char *name;
        QString vornid;
        bool primaryAgency;
        QString spn, agency;
    };
    const Case cases[] = {
        {"with SPN and agency", QStringLiteral("P1"), true, QStringLiteral("SPN-77"), QStringLiteral("Harbor County Sheriff")},
        {"a person number with a quote", QStringLiteral("P'1"), true, QStringLiteral("SPN-Q"), QStringLiteral("Harbor County Sheriff")},
        {"no primary agency", QStringLiteral("P1"), false, QStringLiteral("SPN-77"), QStringLiteral("PRIMARY AGENCY NOT AVAILABLE")},
        {"no SPN", QStringLiteral("P9"), true, QString(), QStringLiteral("Harbor County Sheriff")},
    };
    const QString spnType = QLatin1String(kSpnIdentifierType);
    for (const auto &[person, type, id] : {std::tuple{"P1", spnType, "SPN-77"}, std::tuple{"P1", QStringLiteral("OTHERTYPE000000000000X"), "DL-5"},
                                           std::tuple{"P'1", spnType, "SPN-Q"}, std::tuple{"P9", QStringLiteral("OTHERTYPE000000000000X"), "DL-9"}})
        exec(QStringLiteral("INSERT INTO mni_id (mnino, typefkey, id, UNIQUEKEY) VALUES (:M, :T, :I, :K)"),
             {{QStringLiteral("M"), QLatin1String(person)}, {QStringLiteral("T"), type}, {QStringLiteral("I"), QLatin1String(id)}, {QStringLiteral("K"), GetUniqueID()}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM HMASSES"));
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
        exec(QStringLiteral("UPDATE CFGAGNCY SET \"PRIMARY\" = :P"), {{QStringLiteral("P"), c.primaryAgency ? 1 : 0}});
        module().xsHMMNINO = c.vornid;
        RefreshDataSet(*module().qryAsses);
        ASSERT_TRUE(selection().AddRecord());
        EXPECT_EQ(rows("HMASSES"), 1);
        EXPECT_FALSE(module().qryAsses->isEditing());
        EXPECT_EQ(module().qryAsses->value(QStringLiteral("UNIQUEKEY")), stored(QStringLiteral("UNIQUEKEY")));
        EXPECT_EQ(stored(QStringLiteral("VORNID")).toString(), c.vornid);
        EXPECT_EQ(stored(QStringLiteral("LNAME")).toString(), QStringLiteral("ADAMS"));
        EXPECT_EQ(stored(QStringLiteral("FNAME")).toString(), QStringLiteral("JOHN"));
        EXPECT_EQ(stored(QStringLiteral("DOB")).toDateTime(), QDateTime(QDate(1990, 1, 1), QTime(0, 0)));
        EXPECT_EQ(stored(QStringLiteral("SPN")).toString(), c.spn);
        EXPECT_EQ(stored(QStringLiteral("AGENCY")).toString(), c.agency);
        for (const char *day : {"ASSESSDATE", "DATE_INMATESIGN", "DATE_OFFICERINTERVIEW"})
            EXPECT_EQ(stored(QLatin1String(day)).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0))) << day;
        EXPECT_EQ(stored(QStringLiteral("ASSESSTIME")).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(10, 0)));
        EXPECT_EQ(logRows(), 1);
        EXPECT_EQ(logged(QStringLiteral("Add Assessment Record")), QStringLiteral("0 HOLDMARK B24-0001 ") + c.vornid);
    }
}

// Add New Record without the classification right says "No Rights" and adds
// nothing, though the button follows the add/edit right; a new row the
// database refuses leaves no row and no log row behind.
TEST_F(AssessmentSelection, AddRefusedWritesNothing)
{
    module().xsHMCLASSIAccessLevel = QStringLiteral("LA");
    EXPECT_TRUE(TAssessmentSelectionRights::Of(module()).AddRecord());
    EXPECT_FALSE(selection().AddRecord());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No Rights")});
    EXPECT_EQ(rows("HMASSES"), 0);
    EXPECT_EQ(logRows(), 0);

    module().xsHMCLASSIAccessLevel = QStringLiteral("FA");
    refuse(QStringLiteral("HMASSES"), QStringLiteral("INSERT"));
    EXPECT_ANY_THROW(selection().AddRecord());
    allow(QStringLiteral("HMASSES"), QStringLiteral("INSERT"));
    EXPECT_EQ(rows("HMASSES"), 0);
    EXPECT_EQ(logRows(), 0);
    EXPECT_TRUE(module().qryAsses->isEmpty());
    EXPECT_FALSE(module().qryAsses->isEditing());
}

// On empty lists View and Delete say so and write nothing, in both modes.
TEST_F(AssessmentSelection, EmptyListsWriteNothing)
{
    int windows = 0;
    TAssessmentSelection s = selection();
    EXPECT_FALSE(s.ViewRecord());
    EXPECT_FALSE(s.DeleteRecord());
    EXPECT_FALSE(s.ViewCustodyRecord([&] { ++windows; }));
    EXPECT_FALSE(s.DeleteCustodyRecord());
    EXPECT_EQ(m_prompt.texts(), (QStringList{QStringLiteral("No records to view"), QStringLiteral("There are no records available to view."),
                                             QStringLiteral("No records to view"), QStringLiteral("There are no records available to view.")}));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(logRows(), 0);
}

// Delete asks first; the row goes with its log row after it, in one
// transaction: a delete the database refuses keeps the row and logs nothing.
TEST_F(AssessmentSelection, DeleteLogsOnlyWhatWasDeleted)
{
    assessment(QStringLiteral("A1"), QStringLiteral("ADAMS"), QString());
    m_prompt.answerButton(plat::Button::No);
    EXPECT_FALSE(selection().DeleteRecord());
    EXPECT_EQ(rows("HMASSES"), 1);

    refuse(QStringLiteral("HMASSES"), QStringLiteral("DELETE"));
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_ANY_THROW(selection().DeleteRecord());
    allow(QStringLiteral("HMASSES"), QStringLiteral("DELETE"));
    EXPECT_EQ(rows("HMASSES"), 1);
    EXPECT_EQ(module().qryAsses->recordCount(), 1);
    EXPECT_EQ(logRows(), 0);

    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(selection().DeleteRecord());
    EXPECT_EQ(rows("HMASSES"), 0);
    EXPECT_EQ(logged(QStringLiteral("Delete Assessment Record")), QStringLiteral("2 HOLDMARK B24-0001 P1"));

    custody(QStringLiteral("R"), QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(selection().DeleteCustodyRecord());
    EXPECT_EQ(rows("HMCUSTODYASSESS"), 0);
    EXPECT_EQ(logged(QStringLiteral("Delete Custody Assessment Record")), QStringLiteral("2 HMCUSTODYASSESS B24-0001 P1"));
}

// Copy makes a second row with every answer of the current one and a key of
// its own, and writes no log row; an empty list is refused.
TEST_F(AssessmentSelection, CopyDuplicatesTheAnswers)
{
    EXPECT_FALSE(selection().CopyRecord());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("No records to copy")});
    EXPECT_EQ(rows("HMASSES"), 0);

    assessment(QStringLiteral("A1"), QStringLiteral("ADAMS"), QStringLiteral("NORTH SIDE"));
    ASSERT_TRUE(selection().CopyRecord());
    EXPECT_EQ(rows("HMASSES"), 2);
    const QString copy = module().qryAsses->value(QStringLiteral("UNIQUEKEY")).toString();
    EXPECT_NE(copy, QStringLiteral("A1"));
    EXPECT_EQ(copy.size(), 22);
    const QString where = QStringLiteral("UNIQUEKEY = '%1'").arg(copy);
    EXPECT_EQ(stored(QStringLiteral("GANGNAME"), where).toString(), QStringLiteral("NORTH SIDE"));
    EXPECT_EQ(stored(QStringLiteral("ASSESSDATE"), where).toDateTime(), QDateTime(QDate(2024, 6, 12), QTime(0, 0)));
    EXPECT_EQ(stored(QStringLiteral("ASSESSTIME"), where).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 15)));
    EXPECT_EQ(stored(QStringLiteral("VORNID"), where).toString(), QStringLiteral("P1"));
    EXPECT_EQ(logRows(), 0);
}

// Custody Add: Cancel appends nothing; a reclassification carries the latest
// earlier assessment's date-time, a first assessment its own creation time.
// The kind's flag is set only while the window is open, also when it fails.
TEST_F(AssessmentSelection, CustodyAddKindsAndDates)
{
    TdtmHoldmark &m = module();
    int windows = 0;
    m_prompt.answerChoice(4);
    EXPECT_FALSE(selection().AddCustodyRecord([&] { ++windows; }));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(m.qryHMCUSTODYASSESS->recordCount(), 0);

    struct Seen {
        QString type;
        QDateTime last;
        bool initial, modified, reclass, inserting;
    };
    Seen seen;
    const auto window = [&] {
        plat::Dataset &c = *m.qryHMCUSTODYASSESS;
        seen = {c.value(QStringLiteral("CLASSIFICATIONTYPE")).toString(), c.value(QStringLiteral("LASTCLASSIFICATIONDATETIME")).toDateTime(),
                m.xbNewAssessment, m.xbNewAssessmentModify, m.xbCustodyReClass, c.state() == plat::Dataset::State::Insert};
        c.post();
    };
    // The first: its own creation time.
    m_prompt.answerChoice(1);
    ASSERT_TRUE(selection().AddCustodyRecord(window));
    EXPECT_EQ(seen.type, QStringLiteral("I"));
    EXPECT_EQ(seen.last, QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    EXPECT_TRUE(seen.initial && !seen.modified && !seen.reclass && seen.inserting);

    // A reclassification after two earlier ones: the latest of them.
    exec(QStringLiteral("DELETE FROM HMCUSTODYASSESS"));
    custody(QStringLiteral("I"), QDateTime(QDate(2024, 6, 2), QTime(9, 30)));
    custody(QStringLiteral("IM"), QDateTime(QDate(2024, 6, 9), QTime(16, 45)));
    m_clock.set(QDateTime(QDate(2024, 6, 20), QTime(8, 0)));
    m_prompt.answerChoice(3);
    ASSERT_TRUE(selection().AddCustodyRecord(window));
    EXPECT_EQ(seen.type, QStringLiteral("R"));
    EXPECT_EQ(seen.last, QDateTime(QDate(2024, 6, 9), QTime(16, 45)));
    EXPECT_TRUE(!seen.initial && !seen.modified && seen.reclass);
    EXPECT_EQ(rows("HMCUSTODYASSESS"), 3);
    EXPECT_FALSE(m.xbNewAssessment || m.xbNewAssessmentModify || m.xbCustodyReClass);

    // A window that fails: the unposted row goes and the flags are cleared.
    m_prompt.answerChoice(2);
    EXPECT_ANY_THROW(selection().AddCustodyRecord([&] {
        EXPECT_TRUE(m.xbNewAssessmentModify);
        throw plat::DbError(QStringLiteral("window failed"));
    }));
    EXPECT_FALSE(m.xbNewAssessment || m.xbNewAssessmentModify || m.xbCustodyReClass);
    EXPECT_FALSE(m.qryHMCUSTODYASSESS->isEditing());
    EXPECT_EQ(m.qryHMCUSTODYASSESS->recordCount(), 3);
    EXPECT_EQ(rows("HMCUSTODYASSESS"), 3);
}

// View opens the current assessment with the flag of its kind, logged; the
// print notice of a stored form logs the current assessment's print.
TEST_F(AssessmentSelection, ViewAndPrintLogRows)
{
    TdtmHoldmark &m = module();
    custody(QStringLiteral("IM"), QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
    bool modified = false;
    EXPECT_TRUE(selection().ViewCustodyRecord([&] { modified = m.xbNewAssessmentModify && !m.xbNewAssessment && !m.xbCustodyReClass; }));
    EXPECT_TRUE(modified);
    EXPECT_FALSE(m.xbNewAssessmentModify);
    EXPECT_EQ(logged(QStringLiteral("View Initial Custody Assessment Record")), QStringLiteral("19 HMCUSTODYASSESS B24-0001 P1"));

    assessment(QStringLiteral("A1"), QStringLiteral("ADAMS"), QString());
    EXPECT_TRUE(selection().ViewRecord());
    EXPECT_EQ(logged(QStringLiteral("View Assessment Record")), QStringLiteral("19 HOLDMARK B24-0001 P1"));
    selection().WriteAssessmentPrintLog();
    EXPECT_EQ(logged(QStringLiteral("Print Inmate Assessment Report")), QStringLiteral("17 HMASSES B24-0001 P1"));
    // A stored form prints its template with the row's key.
    const auto print = selection().UserFormPrint(QStringLiteral("Housing Interview"));
    EXPECT_EQ(print->FileName(), QStringLiteral("REPORTS/Housing Interview.rpt"));
    EXPECT_EQ(print->RptNumParamName(), QStringLiteral("UKEY"));
    EXPECT_EQ(print->RptParmValue().toString(), QStringLiteral("A1"));
    EXPECT_FALSE(print->UseSignatures());
    EXPECT_EQ(print->SignatureReportType(), QStringLiteral("9"));
}

// The window in custody mode lists the custody assessments under its own
// caption, hides Copy and runs the custody commands from its buttons (whose
// captions give Alt+A, Alt+V and Alt+D).
TEST_F(AssessmentSelection, CustodyModeWindow)
{
    TdtmHoldmark &m = module();
    custody(QStringLiteral("R"), QDateTime(QDate(2024, 6, 2), QTime(9, 0)));
    for (bool custodyMode : {false, true}) {
        SCOPED_TRACE(custodyMode ? "custody" : "assessments");
        m.xbCustodyAssessment = custodyMode;
        TfrmAssesSelection w;
        EXPECT_EQ(w.windowTitle(), custodyMode ? QStringLiteral("Custody Assessment Records Selection") : QStringLiteral("Records Selection"));
        EXPECT_EQ(w.btnCopy->isHidden(), custodyMode);
        EXPECT_EQ(w.dbgInterview->isHidden(), custodyMode);
        EXPECT_EQ(w.dbgCustody->isHidden(), !custodyMode);
        EXPECT_EQ(w.btnAdd->text(), custodyMode ? QStringLiteral("&Add Record") : QStringLiteral("&Add New Record"));
    }
    m.xbCustodyAssessment = true;
    TfrmAssesSelection w;
    m_prompt.answerButton(plat::Button::Yes);
    w.btnDelete->click();
    EXPECT_EQ(rows("HMCUSTODYASSESS"), 0);
    m.xbCustodyAssessment = false;
}

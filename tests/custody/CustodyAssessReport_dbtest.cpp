/*
 * Checks the printed custody assessment and the housing unit dialog against rows the tests insert
 * into the database. A printing test first puts the booking into the shared booking module, then
 * adds an assessment, and only then prints; the housing test sets the module's facility and unit
 * instead. Results are read back from what the fixture collects: printed text, recorded calls and
 * prompts. These collections last through a test, so one that prints twice clears what its next
 * check looks at.
 */
#include "custody/classification/dmCustodyAssessReport.h"
#include "custody/classification/fmHousingUnitSelection.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using inmatedetailstest::InmateDetailsSite;

// Booking B24-0001 of ADAMS, JOHN (booked 1 June 2024) in hand, current or
// released, with the officer POFFICER signed in.
class CustodyAssessment : public InmateDetailsSite {
protected:
    // Hands the booking to the module. print() passes only the assessment list, so whether the
    // booking is current or released has to be settled here, before it runs.
    void show(bool released = false)
    {
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        if (released) b.released = QDateTime(QDate(2024, 6, 10), QTime(8, 0));
        const QString key = store(b);
        TdtmHoldmark &m = module();
        // A released booking is read from qryHMHisto, a current one from tblHoldmark. Both take
        // the same two parameters, so the rest of the setup is shared.
        TQvMSQuery *row = released ? m.qryHMHisto : m.tblHoldmark;
        row->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        row->params().set(QStringLiteral("UNIQUEKEY"), key);
        row->open();
        m.xsJailTableInUse = row;
        m.xsJailDataSourceInUse = row;
        m.xbIsRelease = released;
        m.xsHMNO = b.bookNo;
    }
    // One assessment of the booking, current in the booking module's list.
    void assessment(const QString &type, const QString &housingUnit = QStringLiteral("MAIN*A*P*12"))
    {
        // The two dates differ in day and time, 12 June 14:15 for this assessment and 2 May 9:05
        // for the last classification, so a printed date shows which column it came from.
        exec(QStringLiteral("INSERT INTO HMCUSTODYASSESS (BOOKNO, MNINO, CUSTASSESSDATETIME, CLASSIFICATIONTYPE, CURRENTCLASSIFICATION, "
                            "LASTCLASSIFICATIONDATETIME, POINTSQUESTION1, SUBTOTAL1, COMPTOTAL, CUSTODYRESULT, SUPERVISORAPPROVAL, "
                            "OVERRIDERECOMMENDED, HOUSINGUNIT, COMMENTS, UNIQUEKEY) "
                            "VALUES ('B24-0001', 'P1', :D, :T, 'MEDIUM', :L, 3, 7, 13, 'MEDIUM', 'A', 0, :H, 'Calm at intake.', :K)"),
             {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 12), QTime(14, 15))},
              {QStringLiteral("T"), type},
              {QStringLiteral("L"), QDateTime(QDate(2024, 5, 2), QTime(9, 5))},
              {QStringLiteral("H"), housingUnit},
              {QStringLiteral("K"), GetUniqueID()}});
        // The list has to be reopened after the insert, or it would still hold the rows it read
        // before and the report would miss the new assessment.
        ReopenWithParam(*module().qryHMCUSTODYASSESS, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    // Returns the text with runs of white space reduced to single blanks, so expected captions
    // need no exact layout. Exactly one print must be in m_printed, hence the clearing before a
    // second call; if none came, the prompts explain the failure and an empty text is returned.
    QString print()
    {
        TdtmCustodyAssessReport::PrintCustodyAssessment(*module().qryHMCUSTODYASSESS);
        EXPECT_EQ(m_printed.size(), 1) << m_prompt.texts().join(u'\n').toStdString();
        return m_printed.isEmpty() ? QString() : textOf(m_printed.last()).simplified();
    }
    static QString dateTime(const QDateTime &t) { return t.toString(QvDateTimeFormats::ShortDateTime()).simplified(); }
};

// The title and the captions of items G to J follow the kind of assessment:
// a reclassification names the current classification and the last one's
// date, an initial one the admission date of the booking, current or released.
TEST_F(CustodyAssessment, TheTitleFollowsTheKindOfAssessment)
{
    struct Case {
        const char *type;
        bool released;
        QStringList printed, notPrinted;
    };
    const QString admitted = QDate(2024, 6, 1).toString(QvDateTimeFormats::ShortDate());
    const QList<Case> cases{
        {"R", false,
         {QStringLiteral("RECLASSIFICATION"), QStringLiteral("Current Classification: MEDIUM"),
          QStringLiteral("Date of Last Classification: ") + dateTime(QDateTime(QDate(2024, 5, 2), QTime(9, 5))),
          QStringLiteral("G. Number of Disciplinary Reports"), QStringLiteral("J. Program Participation/Work Performance")},
         {QStringLiteral("Admission Date")}},
        {"I", false,
         {QStringLiteral("INITIAL CUSTODY CLASSIFICATION"), QStringLiteral("Admission Date: ") + admitted,
          QStringLiteral("G. Drug/Alcohol History"), QStringLiteral("J. Employment")},
         {QStringLiteral("RECLASSIFICATION"), QStringLiteral("Current Classification")}},
        {"I", true, {QStringLiteral("INITIAL CUSTODY CLASSIFICATION"), QStringLiteral("Admission Date: ") + admitted}, {}},
        {"IM", false, {QStringLiteral("MODIFIED INITIAL CUSTODY CLASSIFICATION"), QStringLiteral("Admission Date: ") + admitted}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.released ? " released" : ""));
        // The cases reuse one booking number, stored as current or as released, so both booking
        // tables and the assessments are emptied before the next one.
        for (const char *table : {"HOLDMARK", "HMHISTO", "HMCUSTODYASSESS"}) exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        m_printed.clear();
        show(c.released);
        assessment(QLatin1String(c.type));
        const QString text = print();
        EXPECT_TRUE(text.contains(QStringLiteral("Date: ") + dateTime(QDateTime(QDate(2024, 6, 12), QTime(14, 15)))));
        for (const QString &p : c.printed) EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString &p : c.notPrinted) EXPECT_FALSE(text.contains(p)) << p.toStdString();
    }
}

// Unsigned, the three signature captions print over empty lines; the
// maximum-custody note takes the site's high custody score, 0 without one;
// the supervisor's decision prints in words and the comments in full.
TEST_F(CustodyAssessment, AnUnsignedPrintKeepsItsSignatureAreas)
{
    show();
    assessment(QStringLiteral("I"));
    QString text = print();
    // The word Approved is not stored by this test: it has to come from the code A in the row.
    // MAIN*A*P*12 is the default unit of assessment().
    for (const char *caption : {"Inmate Signature", "Case Worker Signature", "Supervisor Signature", "Harbor County Sheriff",
                                "Department of the Jail", "IDENTIFICATION", "CUSTODY EVALUATION", "CUSTODY SCALE AND RECOMMENDATIONS",
                                "Final Population Assignment and Custody Level", "MAIN*A*P*12", "Calm at intake.", "Approved",
                                "User Name:", "POFFICER"})
        EXPECT_TRUE(text.contains(QLatin1String(caption))) << caption;
    EXPECT_TRUE(text.contains(QStringLiteral("(If score is 0 or higher. inmate should be assigned to Maximum Custody.)")));
    EXPECT_TRUE(m_signed.isEmpty());

    // The setting is written after the first print and must show in the second, so the score has
    // to be read at each print and not kept: 0 before, 12 now.
    m_shared->WriteIntegerValue(QStringLiteral("CustodyAssesment"), QStringLiteral("HighCustodyScore"), 12);
    m_printed.clear();
    text = print();
    EXPECT_TRUE(text.contains(QStringLiteral("(If score is 12 or higher.")));
}

// With signatures captured for key "39" a current booking's assessment goes to
// the signed-report window for its booking number; a released one never does.
TEST_F(CustodyAssessment, SignedForACurrentBookingOnly)
{
    // Signatures and the report for key 39 have to be in place before printing, since the print
    // call itself chooses between page and signed-report window.
    captureSignatures(true);
    signatureReport(QStringLiteral("39"), true);
    show();
    assessment(QStringLiteral("R"));
    // Called directly and not through print(), which would fail here because it expects one
    // printed page and this path produces none.
    TdtmCustodyAssessReport::PrintCustodyAssessment(*module().qryHMCUSTODYASSESS);
    EXPECT_TRUE(m_calls.contains(QStringLiteral("RunBuiltInReport|Jail Signature Reports|39|B24-0001"))) << m_calls.join(u'\n').toStdString();
    EXPECT_TRUE(m_printed.isEmpty());

    // The same booking number comes back as released, so its current row goes first; clearing
    // m_calls keeps the call of the first half out of the last check.
    exec(QStringLiteral("DELETE FROM HOLDMARK"));
    m_calls.clear();
    show(true);
    assessment(QStringLiteral("R"));
    print();
    EXPECT_FALSE(m_calls.join(u' ').contains(QStringLiteral("RunBuiltInReport")));
}

// The facility's housing as a tree: a dorm of another facility with the same
// code stays out; the dialog opens on the assessment's unit, Cancel and OK
// without a choice leave it, a record longer than 50 characters is refused.
TEST_F(CustodyAssessment, TheHousingUnitSelection)
{
    show();
    module().xsFacilityID = QStringLiteral("MAIN");
    // D2 repeats the code of D1 in another facility; D3 has a ten-character code that helps to
    // build a record over the length limit.
    exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES "
                        "('MAIN', 'A', 'A Block', 'D1'), ('ANNEX', 'A', 'Annex A', 'D2'), ('MAIN', 'DORMNUMBER', 'Long', 'D3')"));
    auto cell = [this](const char *facility, const char *dorm, const char *tower, const char *pod, const char *floor, const char *cellNo,
                       QStringList beds) {
        const QString key = GetUniqueID();
        exec(QStringLiteral("INSERT INTO CfgCell (FACILITYID, DORMCODE, TOWER, POD, FLOOR, CELLNO, UNIQUEKEY) VALUES (:F, :D, :T, :P, :L, :C, :K)"),
             {{QStringLiteral("F"), QLatin1String(facility)},
              {QStringLiteral("D"), QLatin1String(dorm)},
              {QStringLiteral("T"), QLatin1String(tower)},
              {QStringLiteral("P"), QLatin1String(pod)},
              {QStringLiteral("L"), QLatin1String(floor)},
              {QStringLiteral("C"), QLatin1String(cellNo)},
              {QStringLiteral("K"), key}});
        // CELLKEY is not part of the insert, so it is read back through the unique key just
        // written; the beds refer to their cell by it.
        const QVariant cellKey = scalar(QStringLiteral("SELECT CELLKEY FROM CfgCell WHERE UNIQUEKEY = :K"), {{QStringLiteral("K"), key}});
        for (const QString &bed : beds)
            exec(QStringLiteral("INSERT INTO CFGBED (CELLKEY, CELLNO, BEDDESC, UNIQUEKEY) VALUES (:C, :N, :B, :K)"),
                 {{QStringLiteral("C"), cellKey}, {QStringLiteral("N"), QLatin1String(cellNo)}, {QStringLiteral("B"), bed},
                  {QStringLiteral("K"), GetUniqueID()}});
    };
    cell("MAIN", "A", "2", "P", "1", "12", {QStringLiteral("Lower"), QStringLiteral("Upper")});
    cell("MAIN", "A", "2", "P", "1", "13", {});
    cell("ANNEX", "A", "", "P", "1", "99", {QStringLiteral("Lower")});
    cell("MAIN", "DORMNUMBER", "TOWERNAME1", "PODNAME001", "FLOORNO001", "CELLNUM001", {QStringLiteral("BED01")});
    TdtmHoldmark &m = module();
    // Finds an item by its record on any level of the tree; null means there is none, so callers
    // assert before they use it.
    auto itemOf = [](QTreeWidget *tree, const QString &record) -> QTreeWidgetItem * {
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if (TfrmHousingUnitSelection::HousingRecordOf(*it) == record) return *it;
        return nullptr;
    };

    // The parts are facility, dorm, tower, pod, floor, cell and bed. The unit is set before the
    // dialog is created, since the dialog takes its starting item from it.
    m.xsHousingUnit = QStringLiteral("MAIN*A*2*P*1*12*Lower");
    {
        TfrmHousingUnitSelection d;
        d.show();
        ASSERT_EQ(d.tvHousingUnit->topLevelItemCount(), 2);
        EXPECT_EQ(d.tvHousingUnit->topLevelItem(0)->text(0), QStringLiteral("Dorm: A"));
        EXPECT_EQ(d.tvHousingUnit->topLevelItem(0)->childCount(), 1) << "one pod P: the annex's cell is not here";
        ASSERT_NE(d.tvHousingUnit->currentItem(), nullptr);
        EXPECT_EQ(d.tvHousingUnit->currentItem()->text(0), QStringLiteral("Lower")) << "opens on the assessment's unit";
        // Cell 13 has no bed, so its record keeps an empty last part after the final asterisk and
        // the item's text is empty.
        ASSERT_NE(itemOf(d.tvHousingUnit, QStringLiteral("MAIN*A*2*P*1*13*")), nullptr) << "a cell without beds";
        EXPECT_EQ(itemOf(d.tvHousingUnit, QStringLiteral("MAIN*A*2*P*1*13*"))->text(0), QString());
        d.reject();
        EXPECT_EQ(m.xsHousingUnit, QStringLiteral("MAIN*A*2*P*1*12*Lower")) << "Cancel leaves the unit";
    }
    {
        TfrmHousingUnitSelection d;
        d.tvHousingUnit->clearSelection();
        d.btnOKClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(m.xsHousingUnit, QStringLiteral("MAIN*A*2*P*1*12*Lower")) << "OK without a choice keeps the unit";
    }
    {
        TfrmHousingUnitSelection d;
        // A choice need not go down to a bed: a pod is accepted and gives a record of four parts,
        // which replaces the seven-part one. The next block starts from this unit.
        QTreeWidgetItem *pod = itemOf(d.tvHousingUnit, QStringLiteral("MAIN*A*2*P"));
        ASSERT_NE(pod, nullptr);
        d.tvHousingUnit->setCurrentItem(pod);
        d.btnOKClick();
        EXPECT_EQ(m.xsHousingUnit, QStringLiteral("MAIN*A*2*P"));
    }
    {
        TfrmHousingUnitSelection d;
        // Four characters for the facility, five codes of ten, five for the bed and six asterisks
        // make 65, above the limit of 50.
        const QString longRecord = QStringLiteral("MAIN*DORMNUMBER*TOWERNAME1*PODNAME001*FLOORNO001*CELLNUM001*BED01");
        QTreeWidgetItem *bed = itemOf(d.tvHousingUnit, longRecord);
        ASSERT_NE(bed, nullptr);
        d.tvHousingUnit->setCurrentItem(bed);
        d.btnOKClick();
        // The refusal has to leave the dialog unaccepted and the unit as the block before set it,
        // with the reason in the last prompt.
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(m.xsHousingUnit, QStringLiteral("MAIN*A*2*P"));
        EXPECT_TRUE(m_prompt.texts().last().contains(QStringLiteral("at most 50"))) << m_prompt.texts().last().toStdString();
    }
}

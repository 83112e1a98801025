/*
 * Tests the window that issues property items to a booking and the one that edits an issued item,
 * against a database. The fixture opens the booking in the shared module and fills the item
 * configuration before a window is built, because the windows take both from there. The tests then
 * drive the widgets and handlers and check the widget state, the prompts and the rows in
 * HMIssuedProp. The add window writes its rows itself, while the edit window only changes the
 * module's current row and leaves the post to its caller.
 */
#include "custody/property/fmAddIssuedProperty.h"
#include "custody/property/fmIssuedProperty.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

using inmatedetailstest::InmateDetailsSite;

// Booking B24-0001 in hand with the officer POFFICER (E100) signed in, and
// three issuable items, shown by name: "A & B", "Blanket" (ticked at first)
// and "Jumpsuit" (ticked at first) in sizes M and L.
class IssuedPropertyWindows : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        TdtmHoldmark &m = module();
        m.xsHMNO = QStringLiteral("B24-0001");
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), m.xsHMNO);
        // The key is read back from the stored booking. The query has no WHERE clause, so it
        // relies on that booking being the one row in HOLDMARK. Both parameters must be set before
        // the table is opened.
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), scalar(QStringLiteral("SELECT UNIQUEKEY FROM HOLDMARK")));
        m.tblHoldmark->open();
        // Both in-use pointers get the opened table, so code going through either one finds the
        // same booking.
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        // The items are inserted out of name order on purpose: keys IT1, IT2, IT3 must show as "A
        // & B" (IT2), "Blanket" (IT3), "Jumpsuit" (IT1), which an unsorted list would fail.
        exec(QStringLiteral("INSERT INTO CfgIssueProp (Description, Defaulted, UniqueKey) VALUES "
                            "('Jumpsuit', 1, 'IT1'), ('A & B', 0, 'IT2'), ('Blanket', 1, 'IT3')"));
        // IT2 gets no size, which gives the tests an item whose size list holds the empty choice
        // alone.
        exec(QStringLiteral("INSERT INTO CfgIssuePropSize (CfgIssuePropFKey, Description, UniqueKey) VALUES "
                            "('IT1', 'M', 'IT1M'), ('IT1', 'L', 'IT1L'), ('IT3', 'Twin', 'IT3T')"));
    }
    // The row of the add window showing that item.
    static int rowOf(const TfrmAddIssuedProperty &w, const QString &description)
    {
        // The index found here also selects the row's check box, size list and quantity box, so
        // those arrays must stay parallel to xIssuePropertyItemRecs.
        for (int i = 0; i < w.xIssuePropertyItemRecs.size(); ++i)
            if (w.xIssuePropertyItemRecs.at(i).Description == description) return i;
        // ASSERT macros need a void function, so a missing item is recorded as a failure and the
        // test goes on with row 0.
        ADD_FAILURE() << "no row " << description.toStdString();
        return 0;
    }
    // Chooses an entry as a user would. Qt emits activated only for user interaction, not for
    // setCurrentIndex, so it is emitted by hand; without it, handlers connected to that signal
    // would not run. A text not in the list gives index -1 and deselects.
    static void pick(QComboBox *combo, const QString &text)
    {
        combo->setCurrentIndex(combo->findText(text));
        emit combo->activated(combo->currentIndex());
    }
    int issuedRows() { return scalar(QStringLiteral("SELECT COUNT(*) FROM HMIssuedProp")).toInt(); }
};

// The rows follow the configuration by name, with its ticks, each item's own
// sizes and a quantity of 1 to 10000; "&" shows once on its box.
TEST_F(IssuedPropertyWindows, RowsOfferTheConfiguredItems)
{
    TfrmAddIssuedProperty w;
    w.show();
    ASSERT_EQ(w.ckIssueProp.size(), 3u);
    // Qt takes a single "&" in a button text as a shortcut marker, so the literal character has to
    // be doubled.
    EXPECT_EQ(w.ckIssueProp[0]->text(), QStringLiteral("A && B"));
    EXPECT_EQ(w.ckIssueProp[1]->text(), QStringLiteral("Blanket"));
    EXPECT_EQ(w.ckIssueProp[2]->text(), QStringLiteral("Jumpsuit"));
    EXPECT_FALSE(w.ckIssueProp[0]->isChecked());
    EXPECT_TRUE(w.ckIssueProp[1]->isChecked());
    EXPECT_TRUE(w.ckIssueProp[2]->isChecked());
    EXPECT_TRUE(w.btnIssueProperty->isEnabled()) << "an item is ticked at first";
    EXPECT_EQ(w.dcbSize[0]->count(), 1) << "no sizes: the empty choice alone";
    // The empty choice plus L and M. L comes at index 1 although M was inserted first, so sizes
    // are sorted by name too.
    EXPECT_EQ(w.dcbSize[2]->count(), 3);
    EXPECT_EQ(w.dcbSize[2]->itemText(1), QStringLiteral("L"));
    EXPECT_EQ(w.seQuantity[2]->minimum(), 1);
    EXPECT_EQ(w.seQuantity[2]->maximum(), 10000);

    w.btnClearSelectedClick();
    EXPECT_FALSE(w.btnIssueProperty->isEnabled());
    // click() emits clicked as a user's click does, whereas setChecked() would emit only toggled.
    w.ckIssueProp[0]->click();
    EXPECT_TRUE(w.btnIssueProperty->isEnabled());
    w.ckIssueProp[0]->click();
    EXPECT_TRUE(w.btnIssueProperty->isEnabled()) << "unticking the only tick leaves the issue possible";
    w.btnIssuePropertyClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(issuedRows(), 0) << "nothing ticked, nothing issued";
}

// Two ticked rows, the second without a size, are written at one time by the
// signed-in officer; "A & B" is written as configured.
TEST_F(IssuedPropertyWindows, TickedRowsAreIssuedTogetherByTheOfficer)
{
    // The window is never shown here, so its rows must be complete once the constructor returns.
    TfrmAddIssuedProperty w;
    const int jumpsuit = rowOf(w, QStringLiteral("Jumpsuit")), ab = rowOf(w, QStringLiteral("A & B")),
              blanket = rowOf(w, QStringLiteral("Blanket"));
    pick(w.dcbSize[size_t(jumpsuit)], QStringLiteral("M"));
    w.seQuantity[size_t(jumpsuit)]->setValue(2);
    w.ckIssueProp[size_t(ab)]->setChecked(true);
    w.ckIssueProp[size_t(blanket)]->setChecked(false);
    // Calling the handler directly skips the button, so its enabled state plays no part here.
    w.btnIssuePropertyClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);

    // Sorting by Item puts "A & B" in rows[0] and "Jumpsuit" in rows[1]; the second index follows
    // the column list, from 0 for BookNo to 9 for UniqueKey.
    const auto rows = m_access.admin.session()
                          .fetchAll(QStringLiteral("SELECT BookNo, Item, Size, CfgIssuePropFKey, CfgIssuePropSizeFKey, Quantity, IssuedOn, "
                                                   "IssuedByPerNo, Returned, UniqueKey FROM HMIssuedProp ORDER BY Item"))
                          .rows;
    ASSERT_EQ(rows.size(), 2);
    // IssuedOn is compared for equality, so the test needs the clock held at this moment.
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0));
    EXPECT_EQ(rows[0][1].toString(), QStringLiteral("A & B"));
    EXPECT_TRUE(rows[0][2].isNull());
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("IT2"));
    EXPECT_TRUE(rows[0][4].isNull());
    EXPECT_EQ(rows[0][5].toInt(), 1);
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("Jumpsuit"));
    EXPECT_EQ(rows[1][2].toString(), QStringLiteral("M"));
    EXPECT_EQ(rows[1][4].toString(), QStringLiteral("IT1M"));
    EXPECT_EQ(rows[1][5].toInt(), 2);
    for (const auto &r : rows) {
        EXPECT_EQ(r[0].toString(), QStringLiteral("B24-0001"));
        EXPECT_EQ(r[6].toDateTime(), now);
        EXPECT_EQ(r[7].toString(), QStringLiteral("E100"));
        EXPECT_EQ(r[8].toInt(), 0);
        EXPECT_EQ(r[9].toString().size(), 22);
    }
}

// The database refusing the second row: the error is shown, the first row
// goes too and the window stays open for another try.
TEST_F(IssuedPropertyWindows, AFailedIssueWritesNothingAndKeepsTheWindowOpen)
{
    // PostgreSQL triggers must call a function, while the other engine takes the trigger body
    // inline, hence two forms of the same refusal.
    if (m_access.admin.engine() == plat::Engine::PostgreSQL) {
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_issue() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'quantity on hold'; END $$"));
        exec(QStringLiteral("CREATE TRIGGER RefuseSeven BEFORE INSERT ON HMIssuedProp FOR EACH ROW WHEN (NEW.Quantity = 7) "
                            "EXECUTE FUNCTION refuse_issue()"));
    } else {
        // ABORT undoes only the failing statement and leaves the transaction open, so the
        // blanket's row disappears only if the window rolls back.
        exec(QStringLiteral("CREATE TRIGGER RefuseSeven BEFORE INSERT ON HMIssuedProp WHEN NEW.Quantity = 7 "
                            "BEGIN SELECT RAISE(ABORT, 'quantity on hold'); END"));
    }
    TfrmAddIssuedProperty w;
    // Blanket and Jumpsuit are ticked from the start. Blanket keeps quantity 1 and passes the
    // trigger; Jumpsuit with 7 is refused.
    w.seQuantity[size_t(rowOf(w, QStringLiteral("Jumpsuit")))]->setValue(7);
    w.btnIssuePropertyClick();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(issuedRows(), 0) << "the blanket, written first, is rolled back";
    ASSERT_FALSE(m_prompt.texts().isEmpty());
    EXPECT_TRUE(m_prompt.texts().last().contains(QStringLiteral("quantity on hold")));
    EXPECT_TRUE(m_prompt.texts().last().endsWith(QStringLiteral(" / procedure: TfrmAddIssuedProperty.btnIssuePropertyClick")));

    // The trigger is still in place, but 3 does not match it, so the same window can now issue
    // both rows.
    w.seQuantity[size_t(rowOf(w, QStringLiteral("Jumpsuit")))]->setValue(3);
    w.btnIssuePropertyClick();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(issuedRows(), 2);
}

// The edit window: another item empties the size and offers its own; no item
// cannot be saved; Save writes the row's keys with their names.
TEST_F(IssuedPropertyWindows, EditingTheItemEmptiesTheSize)
{
    exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Item, Size, CfgIssuePropFKey, CfgIssuePropSizeFKey, Quantity, IssuedOn, "
                        "IssuedByPerNo, Returned, UniqueKey) VALUES ('B24-0001', 'Jumpsuit', 'M', 'IT1', 'IT1M', 1, :T, 'E100', 0, 'ISS1')"),
         {{QStringLiteral("T"), QDateTime(QDate(2024, 6, 14), QTime(9, 30))}});
    TdtmHoldmark &m = module();
    // Reopening makes the inserted row the current one, which is the row the edit window works on.
    ReopenWithParam(*m.qryHMIssuedProp, QStringLiteral("BOOKNO"), m.xsHMNO);
    plat::Dataset &row = *m.qryHMIssuedProp;
    {
        // The inner scope destroys the window before the checks below, which look at what it
        // leaves behind.
        TfrmIssuedProperty w;
        EXPECT_EQ(w.dcbIssueProp->currentText(), QStringLiteral("Jumpsuit"));
        EXPECT_EQ(w.dcbIssuePropSize->currentText(), QStringLiteral("M"));
        EXPECT_EQ(w.seQuantity->value(), 1);
        EXPECT_FALSE(w.btnSave->isEnabled());

        pick(w.dcbIssueProp, QStringLiteral("Blanket"));
        EXPECT_TRUE(row.value(QStringLiteral("CfgIssuePropSizeFKey")).isNull());
        EXPECT_EQ(w.dcbIssuePropSize->count(), 2) << "the blanket's one size";
        EXPECT_TRUE(w.btnSave->isEnabled());

        pick(w.dcbIssueProp, QString());
        EXPECT_FALSE(w.btnSave->isEnabled());
        EXPECT_FALSE(w.FormCloseQuery());
        EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("A property item must be selected to save the record."));

        // The item has to be picked before the size, because a change of item clears the size.
        pick(w.dcbIssueProp, QStringLiteral("Blanket"));
        pick(w.dcbIssuePropSize, QStringLiteral("Twin"));
        w.seQuantity->setValue(2);
        EXPECT_TRUE(w.FormCloseQuery());
    }
    // Until post() the changes exist only in the dataset's edit buffer, so the table is read after
    // it.
    ASSERT_TRUE(row.isEditing()) << "posting is the caller's";
    row.post();
    const auto stored =
        m_access.admin.session().fetchAll(QStringLiteral("SELECT Item, Size, CfgIssuePropFKey, CfgIssuePropSizeFKey, Quantity FROM HMIssuedProp")).rows;
    ASSERT_EQ(stored.size(), 1);
    QStringList values;
    for (const QVariant &v : stored[0]) values << v.toString();
    // Names and keys must change together: IT3 with "Blanket" and IT3T with "Twin". A leftover IT1
    // or IT1M would leave the row contradicting itself.
    EXPECT_EQ(values, QStringList({"Blanket", "Twin", "IT3", "IT3T", "2"}));
    EXPECT_FALSE(dtmJAILCFG->tblCfgIssueProp->isActive()) << "the configuration is closed with the window";
}

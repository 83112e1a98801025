/*
 * Drives a search frame and its list of saved searches against a real database. PeopleSearch ties
 * three edits to three filters; applying them narrows the fixture's query, whose rows ids() then
 * reads back. Saved searches travel as texts: the frame hands its state to the list for storing,
 * and opening an entry hands the text back to the frame. A scripted prompt answers the messages
 * that would otherwise wait for a user.
 */
#include "foundation/QvFilterControls.h"
#include "foundation/QvMSAccess.h"
#include "foundation/faRMSSearch.h"
#include "foundation/faSavedSearches.h"
#include "platform/db/Connection.h"
#include "platform/db/SchemaRunner.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A search frame of three pages, one criterion each.
class PeopleSearch : public TfraRMSSearch {
public:
    // Created without a parent. Adding an edit to a page's layout makes it a child of that page,
    // which then owns it.
    QLineEdit *edName = new QLineEdit;
    QLineEdit *edCity = new QLineEdit;
    QLineEdit *edNote = new QLineEdit;
    QCheckBox *ckNote = new QCheckBox(QStringLiteral("Note"));

    PeopleSearch()
    {
        // Builds one page, with the optional check box above the edit. The order of the calls
        // gives the page indexes 0, 1 and 2.
        auto page = [this](QWidget *a, QWidget *b, const QString &caption) {
            auto *w = new QWidget;
            auto *l = new QVBoxLayout(w);
            if (b) l->addWidget(b);
            l->addWidget(a);
            AddSearchPage(w, caption);
        };
        page(edName, nullptr, QStringLiteral("Name (&1)"));
        page(edCity, nullptr, QStringLiteral("Place (&2)"));
        page(edNote, ckNote, QStringLiteral("Notes (&3)"));
        // Called here because a virtual call from the base constructor would not reach this
        // override. The edits exist by now, since member initializers run before this body.
        CreateFilters(*FilterList());
    }

protected:
    // Sets up one filter per page. GroupIndex equals the index of the page that holds the edit,
    // which ties a criterion to its page.
    void CreateFilters(TFilterList &list) override
    {
        auto text = [&](const char *field, QLineEdit *edit, int group) {
            // The list takes over the filter; the pointer it returns is used only to go on setting
            // it up.
            auto *f = list.Add(std::make_unique<TStringFilter>(QLatin1String(field), QString()));
            // A part of the value is enough to match, so "Smi" finds both Smith and Smithers.
            f->ExactMatch = false;
            f->GroupIndex = group;
            f->SetEnabled(group == 0); // the first page is showing
            f->SetCustomEdit(FilterEdit(edit));
            return f;
        };
        text("NAME", edName, 0)->SetFieldTitle(QStringLiteral("Name"));
        text("CITY", edCity, 1)->SetFieldTitle(QStringLiteral("City"));
        TStringFilter *note = text("NOTE", edNote, 2);
        note->SetFieldTitle(QStringLiteral("Note"));
        // Only this filter has a check box of its own, so it is the one that shows whether the
        // enabled state is saved and restored.
        note->SetEnabledCheckBox(FilterCheckBox(ckNote));
    }
};

class SearchFrames : public ::testing::Test {
protected:
    // The order matters for destruction: the prompt scope ends before its prompt, and both
    // connections go before the site.
    testsupport::TestSite site;
    plat::Connection db;
    plat::Connection empMast;
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    TQvMSQuery *query = nullptr;

    void SetUp() override
    {
        db.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        empMast.setConnectionString(site.connectionString(QStringLiteral("EMPMAST")));
        plat::Session &s = db.session();
        // The script is rendered first, because {NAME(40)} stands for a column type that depends
        // on the engine.
        s.execScript(plat::SchemaRunner::render(QStringLiteral("CREATE TABLE SearchPeople (ID INTEGER NOT NULL, NAME {NAME(40)}, "
                                                               "CITY {NAME(40)}, NOTE {NAME(40)});\n"),
                                                QStringLiteral("JAIL"), s.engine()));
        // The rows are chosen so that each search has its own answer: "Smi" finds 1 and 3, "Sm"
        // finds 1 to 3, "Reno" finds 1, 3 and 4, "ta" finds 1, 2 and 4, and "sh" finds only 3.
        const QList<QVariantList> rows = {{1, QStringLiteral("Smith"), QStringLiteral("Reno"), QStringLiteral("tall")},
                                          {2, QStringLiteral("Smyth"), QStringLiteral("Elko"), QStringLiteral("tall")},
                                          {3, QStringLiteral("Smithers"), QStringLiteral("Reno"), QStringLiteral("short")},
                                          {4, QStringLiteral("Jones"), QStringLiteral("Reno"), QStringLiteral("tall")}};
        for (const QVariantList &r : rows) s.exec(QStringLiteral("INSERT INTO SearchPeople (ID, NAME, CITY, NOTE) VALUES (?, ?, ?, ?)"), r);
        // The condition 1 = 1 lets every row through, so whatever is missing from a result was
        // removed by the search's criteria.
        query = newQuery(&db, "qrySearch", &db, QStringLiteral("SELECT ID FROM SearchPeople\nWHERE\n1 = 1\nORDER BY ID"));
    }

    // Walks the open query from its first record and leaves it at the end.
    QList<int> ids() const
    {
        QList<int> out;
        for (query->first(); !query->eof(); query->next()) out << query->value(QStringLiteral("ID")).toInt();
        return out;
    }
    QStringList names(const TfraSavedSearches &saved) const
    {
        QStringList out;
        for (int i = 0; i < saved.lvSavedSearches->count(); ++i) out << saved.lvSavedSearches->item(i)->text();
        return out;
    }
    // Reads the names from the table itself. Compared with names(), which reads the list on
    // screen, it shows whether both were updated.
    QStringList storedNames()
    {
        QStringList out;
        QSqlQuery q = db.session().exec(QStringLiteral("SELECT SearchName FROM SavedSearches ORDER BY SearchName"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // Returns null when no entry has exactly this name, letter case included.
    QListWidgetItem *item(const TfraSavedSearches &saved, const QString &name) const
    {
        const auto found = saved.lvSavedSearches->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
};

} // namespace

TEST_F(SearchFrames, AResultAtTheLimitTurnsTheCounterRedAndWarns)
{
    PeopleSearch frame;
    frame.SetDataSet(query);
    frame.edName->setText(QStringLiteral("Smi"));
    struct Case {
        int limit;
        bool warned;
    };
    // "Smi" matches two rows. A limit of 2 is reached, so rows may be missing and the user is
    // warned; a limit of 3 is not reached, and the red of the first round has to go again.
    for (const Case &c : {Case{2, true}, Case{3, false}}) {
        // Forgets the calls of the round before, so that the count below belongs to this round
        // alone. The acknowledgement has to be queued before the search, as the message comes up
        // while it runs.
        prompt.clear();
        if (c.warned) prompt.acknowledge();
        frame.FilterList()->ResultsLimit = c.limit;
        frame.actApplyExecute();
        EXPECT_EQ(frame.lblResultCount->text(), QString::number(2)) << c.limit;
        EXPECT_EQ(frame.lblResultCount->styleSheet().contains(QStringLiteral("red")), c.warned) << c.limit;
        ASSERT_EQ(prompt.calls().size(), c.warned ? 1 : 0) << c.limit;
        if (c.warned) {
            EXPECT_EQ(prompt.last().text, QStringLiteral("Requested search was limited to the first 2 matches.\n\t     Please be more specific."));
        }
    }
    EXPECT_EQ(ids(), (QList<int>{1, 3}));
}

TEST_F(SearchFrames, PlainModeDropsTheCriteriaOfThePageLeftAdvancedModeCombinesThem)
{
    PeopleSearch frame;
    frame.SetDataSet(query);
    frame.edName->setText(QStringLiteral("Sm"));
    frame.pcSearch->setCurrentIndex(1);
    // Leaving the first page clears its edit. The result therefore contains 4, a Reno row that
    // does not match "Sm".
    EXPECT_EQ(frame.edName->text(), QString());
    frame.edCity->setText(QStringLiteral("Reno"));
    frame.actApplyExecute();
    EXPECT_EQ(ids(), (QList<int>{1, 3, 4}));

    frame.pcSearch->setCurrentIndex(0);
    // click() acts like a user and emits the clicked signal, which setChecked() would not.
    frame.ckAdvancedSearchEnabled->click();
    EXPECT_TRUE(frame.AdvancedSearchEnabled());
    EXPECT_TRUE(frame.pcSearch->isTabVisible(frame.pcSearch->indexOf(frame.tsAdvancedSearch)));
    frame.edName->setText(QStringLiteral("Sm"));
    // setText moves no focus, so the handler for leaving an edit is called directly.
    frame.EditExit();
    frame.pcSearch->setCurrentIndex(1);
    EXPECT_EQ(frame.edName->text(), QStringLiteral("Sm"));
    frame.edCity->setText(QStringLiteral("Reno"));
    frame.actApplyExecute();
    // Both criteria count now: "Sm" gives 1, 2 and 3, "Reno" gives 1, 3 and 4, and 1 and 3 are in
    // both.
    EXPECT_EQ(ids(), (QList<int>{1, 3}));
    // The search shows the advanced page with the summary of both criteria.
    EXPECT_EQ(frame.pcSearch->currentWidget(), frame.tsAdvancedSearch);
    EXPECT_TRUE(frame.mmSummary->toPlainText().contains(QStringLiteral(": Sm")));
    EXPECT_TRUE(frame.mmSummary->toPlainText().contains(QStringLiteral(": Reno")));
}

TEST_F(SearchFrames, SavedSearchesAreNumberedRenamedDeletedAndRestored)
{
    PeopleSearch frame;
    frame.SetDataSet(query);
    TfraSavedSearches saved;
    // The list works through the EMPMAST connection while storedNames() reads through JAIL, so
    // both have to reach the same SavedSearches table.
    saved.SetConnection(&empMast);
    saved.SetProgramName(QStringLiteral("PARLANE"));
    saved.SetPerNo(QStringLiteral("1001"));
    // These two callbacks are the only link between frame and list. Saving passes state and
    // summary to the list, opening passes the state back.
    frame.OnSaveSearch = [&](const QString &state, const QString &summary) { saved.SaveSearch(state, summary); };
    saved.OnOpenSearch = [&](const QString &state) { frame.SetSearchString(state); };

    // A search on the third page (index 2), its check box on.
    frame.pcSearch->setCurrentIndex(2);
    frame.ckNote->setChecked(true);
    frame.edNote->setText(QStringLiteral("ta"));
    frame.actSaveExecute();
    // The heading comes from the page's caption "Notes (&3)", in upper case and without its
    // shortcut.
    EXPECT_TRUE(frame.sSearchSummary.startsWith(QStringLiteral("NOTES SEARCH\r\n=")));
    frame.pcSearch->setCurrentIndex(0);
    frame.edName->setText(QStringLiteral("Jo"));
    frame.actSaveExecute();
    // Saving the same criteria twice gives two entries; equal searches are not merged.
    frame.actSaveExecute();
    EXPECT_EQ(names(saved), (QStringList{QStringLiteral("Search 1"), QStringLiteral("Search 2"), QStringLiteral("Search 3")}));
    EXPECT_EQ(storedNames(), names(saved));

    saved.lvSavedSearches->setCurrentItem(item(saved, QStringLiteral("Search 2")));
    // Removes the middle entry. The next save takes the lowest free number, so it becomes Search 2
    // again and not Search 4.
    saved.miSavedSearchDeleteClick();
    frame.actSaveExecute();
    EXPECT_EQ(names(saved), (QStringList{QStringLiteral("Search 1"), QStringLiteral("Search 2"), QStringLiteral("Search 3")}));
    EXPECT_EQ(storedNames(), names(saved));

    // Another search's name in other letter case is refused; a new one is kept.
    prompt.acknowledge();
    // Changing the item's text stands for editing it in the list, and the check runs inside this
    // call. The refused name is undone both on screen and in the table.
    item(saved, QStringLiteral("Search 3"))->setText(QStringLiteral("SEARCH 1"));
    ASSERT_EQ(prompt.calls().size(), 1);
    EXPECT_EQ(prompt.last().text, QStringLiteral("A search with the name you specified already exists.\r\nSpecify a different search name."));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Search 1"), QStringLiteral("Search 2"), QStringLiteral("Search 3")}));
    ASSERT_NE(item(saved, QStringLiteral("Search 3")), nullptr);
    // The item is looked up by name again, not kept from before, since the refused rename may have
    // rebuilt the list.
    item(saved, QStringLiteral("Search 3"))->setText(QStringLiteral("Jo on names"));
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Jo on names"), QStringLiteral("Search 1"), QStringLiteral("Search 2")}));

    // Opening Search 1 on a fresh frame shows the third page with its criteria and runs it.
    saved.LoadSearchList();
    // Criteria, page and results are emptied first, so that whatever is found after opening can
    // only come from the stored text.
    frame.ClearAll();
    frame.pcSearch->setCurrentIndex(0);
    frame.ClearSearchResults();
    EXPECT_EQ(ids(), QList<int>{});
    saved.lvSavedSearches->setCurrentItem(item(saved, QStringLiteral("Search 1")));
    // Opening also runs the search: "ta" finds the three tall people, with no separate call to
    // apply it.
    saved.miSavedSearchOpenClick();
    EXPECT_EQ(frame.pcSearch->currentIndex(), 2);
    EXPECT_EQ(frame.edNote->text(), QStringLiteral("ta"));
    EXPECT_TRUE(frame.ckNote->isChecked());
    EXPECT_EQ(ids(), (QList<int>{1, 2, 4}));
    EXPECT_EQ(frame.lblResultCount->text(), QStringLiteral("3"));
}

TEST_F(SearchFrames, SearchTextsReadPageIndexesOfMoreThanOneDigit)
{
    PeopleSearch frame;
    frame.SetDataSet(query);
    // Adds indexes 3 to 11, which makes twelve pages with 11 as the highest index.
    for (int i = 3; i < 12; ++i) frame.AddSearchPage(new QWidget, QStringLiteral("More (&%1)").arg(i));
    // One filter as the text stores it: character 2 opens it, its name comes first, character 31
    // parts the settings, and character 3 closes it.
    const QString note = QChar(2) + QStringLiteral("NOTE") + QChar(31) + QStringLiteral("Enabled=1") + QChar(31) +
                         QStringLiteral("FieldString=sh") + QChar(31) + QStringLiteral("UseSoundex=0") + QChar(3);
    // The text begins "110": the last digit before the filters is the advanced flag, all digits
    // before it are the page. Reading a single digit as the page would give page 1 with the
    // advanced mode on.
    frame.SetSearchString(QStringLiteral("11") + QStringLiteral("0") + note);
    EXPECT_EQ(frame.pcSearch->currentIndex(), 11);
    EXPECT_FALSE(frame.AdvancedSearchEnabled());
    EXPECT_EQ(ids(), QList<int>{3});
    // Writing the state has to give the same beginning back, so saved texts can be read again.
    EXPECT_TRUE(frame.SearchString().startsWith(QStringLiteral("110") + QChar(2)));
}

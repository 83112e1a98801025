// The rules of the record window's own lists on a real booking: juvenile
// victims masked for a user without the juvenile right (also in what is
// copied), the victims' View Record, and the events without a person link.
#include "booking/faHMGenericGrid.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecEventsTab.h"
#include "recordview/tabs/faHMRecVictimsTab.h"
#include "tests/recordview/RecordSite.h"

#include <QAction>
#include <QApplication>
#include <QBrush>
#include <QClipboard>

using recordtest::RecordSite;

class RecordLists : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
    }
    // A victim of the booking's case, born in that year, entered 1 June 2024.
    void victim(const char *vornid, const char *last, int born)
    {
        exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, DOB, UNIQUEKEY) VALUES (:V, :L, 'ANN', :D, :K)"),
             {{QStringLiteral("V"), QLatin1String(vornid)},
              {QStringLiteral("L"), QLatin1String(last)},
              {QStringLiteral("D"), QDateTime(QDate(born, 3, 1), QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, CASENO, VICVORNID, VICLNAME, VICFNAME, RELATIONSHIP, ADDRESS, CITY, "
                            "STATE, PHONE, NOTIFYOFREL, ENTRYDATE, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', :V, :L, 'ANN', 'NIECE', "
                            "'1 ELM ST', 'HARBOR', 'FL', '5550100', 1, :E, :K)"),
             {{QStringLiteral("V"), QLatin1String(vornid)},
              {QStringLiteral("L"), QLatin1String(last)},
              {QStringLiteral("E"), QDateTime(QDate(2024, 6, 1), QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    QString m_key;
};

// "XX" on juvenile information: the juvenile victim reads "[JUVENILE]" with
// Age and State blank, in the grid and on the clipboard, and cannot be
// viewed; "LA" shows it in full and views it; "XX" on victims views none.
TEST_F(RecordLists, JuvenileVictimsAreMaskedAndNotViewed)
{
    victim("V-AD", "BAKER", 1980);
    victim("V-JU", "CRUZ", 2012);
    grant("HOLDMARK", "VIEW_VICTIM", QStringLiteral("LA"));
    grant("ALL_APPS", "VIEWJUV", QStringLiteral("XX"));
    view(QStringLiteral("B24-0001"), m_key);
    inWindow([&](TfrmHMInmRecView &w) {
        TdtmHoldmark &m = module();
        w.NavigateTabs(tabAllVictims);
        TfaHMRecVictimsTab *tab = w.fraHMInmRecView1->tbsAllVictims;
        plat::DataGrid *grid = tab->fraHMGenericGrid8->wwDBGrid1;
        QAction *viewVictim = tab->ChildAction(QStringLiteral("acViewVictimRec"));
        ASSERT_NE(viewVictim, nullptr);
        ASSERT_EQ(m.xsHMViewJuvenileInfoAccessLevel, QStringLiteral("XX"));
        const auto rowOf = [&m](const char *vornid) {
            EXPECT_TRUE(m.qryVictims->locate(QStringLiteral("VICVORNID"), QLatin1String(vornid)));
            return m.qryVictims->recNo() - 1;
        };
        const int juvenile = rowOf("V-JU");
        tab->UpdateChildCommands();
        EXPECT_FALSE(viewVictim->isEnabled());
        const plat::TextTable shown = grid->shownTable(QStringLiteral("Victims"));
        const QString j = QStringLiteral("[JUVENILE]");
        ASSERT_TRUE(shown.headers.contains(QStringLiteral("State")));
        for (qsizetype c = 0; c < shown.headers.size(); ++c) {
            const QString header = shown.headers.at(c);
            EXPECT_EQ(shown.rows.at(juvenile).at(c), header == u"State" || header == u"Age" ? QString() : j) << header.toStdString();
        }
        grid->selectRow(juvenile);
        grid->copySelection();
        const QString copied = QApplication::clipboard()->text();
        EXPECT_TRUE(copied.contains(j));
        for (const char *hidden : {"CRUZ", "NIECE", "1 ELM ST", "HARBOR", "5550100", "V-JU", "Yes"})
            EXPECT_FALSE(copied.contains(QLatin1String(hidden))) << hidden;

        const int adult = rowOf("V-AD");
        tab->UpdateChildCommands();
        EXPECT_TRUE(viewVictim->isEnabled());
        EXPECT_EQ(grid->shownTable(QStringLiteral("Victims")).rows.at(adult).first(), QStringLiteral("BAKER"));

        // "LA" on juvenile information: the juvenile in full, and viewed.
        m.xsHMViewJuvenileInfoAccessLevel = QStringLiteral("LA");
        rowOf("V-JU");
        tab->UpdateChildCommands();
        EXPECT_TRUE(viewVictim->isEnabled());
        const plat::TextTable full = grid->shownTable(QStringLiteral("Victims"));
        const auto at = [&full, juvenile](const char *header) { return full.rows.at(juvenile).at(full.headers.indexOf(QLatin1String(header))); };
        for (auto [header, value] : {std::pair{"Last", "CRUZ"}, {"Relationship", "NIECE"}, {"Street", "1 ELM ST"}, {"City", "HARBOR"},
                                     {"State", "FL"}, {"Phone", "5550100"}, {"Notify Of Release", "Yes"}, {"Victim MNI No.", "V-JU"}})
            EXPECT_EQ(at(header), QLatin1String(value)) << header;

        // "XX" on victims: none is viewed, adult or not.
        m.xsViewVictimAccessLevel = QStringLiteral("XX");
        for (const char *v : {"V-JU", "V-AD"}) {
            rowOf(v);
            tab->UpdateChildCommands();
            EXPECT_FALSE(viewVictim->isEnabled()) << v;
        }
        w.fraJailButton->click();
    });
}

// An event without a person link is yellow with black text in its number
// only; its other cells and a linked event keep the list's colours.
TEST_F(RecordLists, EventWithoutPersonLinkIsMarkedInItsNumber)
{
    exec(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, USEOFFORCE, LINK_TO_HMEVNPER, UNIQUEKEY) VALUES "
                        "('B24-0001', 'P1', 'EVN0001', 1, 1, '   ', 'EV-1'), ('B24-0001', 'P1', 'EVN0002', 2, 1, 'EV-9', 'EV-2')"));
    view(QStringLiteral("B24-0001"), m_key);
    inWindow([&](TfrmHMInmRecView &w) {
        w.NavigateTabs(tabEvents);
        plat::DataGrid *grid = w.fraHMInmRecView1->tbsEvents->fraHMGenericGrid4->wwDBGrid1;
        plat::Dataset &events = *module().qryEvent;
        const QStringList fields = grid->visibleFields();
        const auto cell = [&](const char *eventNo, const char *field, int role) {
            EXPECT_TRUE(events.locate(QStringLiteral("EVENTNO"), QLatin1String(eventNo)));
            const QVariant v = grid->model()->index(events.recNo() - 1, int(fields.indexOf(QLatin1String(field)))).data(role);
            return v.canConvert<QBrush>() && v.isValid() ? v.value<QBrush>().color().name() : QStringLiteral("-");
        };
        EXPECT_EQ(cell("EVN0001", "EVENTNO", Qt::BackgroundRole), QStringLiteral("#ffff00"));
        EXPECT_EQ(cell("EVN0001", "EVENTNO", Qt::ForegroundRole), QStringLiteral("#000000"));
        EXPECT_EQ(cell("EVN0001", "USEOFFORCE", Qt::BackgroundRole), QStringLiteral("#ff0000"));
        EXPECT_EQ(cell("EVN0001", "REPORTDATE", Qt::BackgroundRole), QStringLiteral("-"));
        EXPECT_EQ(cell("EVN0002", "EVENTNO", Qt::BackgroundRole), QStringLiteral("-"));
        EXPECT_EQ(cell("EVN0002", "USEOFFORCE", Qt::BackgroundRole), QStringLiteral("#ff0000"));
        w.fraJailButton->click();
    });
}

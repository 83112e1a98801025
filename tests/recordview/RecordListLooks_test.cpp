// The looks of the record window's own lists as a table: a row's values, a
// cell and a role in, what the grid is given out.
#include "recordview/RecordListLooks.h"

#include <QBrush>
#include <QHash>
#include <QList>
#include <gtest/gtest.h>

using recordlooks::TRecordList;

namespace {

// The cell's answer as text: "<none>" leaves it to the grid, a brush its colour name.
QString shown(const std::optional<QVariant> &v)
{
    if (!v) return QStringLiteral("<none>");
    // QColor::name() gives lower-case "#rrggbb", so the table must spell colours that way. The
    // brush's pattern and the colour's alpha are not part of the text and so are not compared.
    if (v->typeId() == QMetaType::QBrush) return v->value<QBrush>().color().name();
    // Strike-out is the one font property looked at; a font changed in weight or size alone would
    // still read "plain".
    if (v->typeId() == QMetaType::QFont) return v->value<QFont>().strikeOut() ? QStringLiteral("struck") : QStringLiteral("plain");
    // An invalid variant turns into an empty string as well, so without this line the check box
    // case and the emptied Age cell would read alike.
    if (!v->isValid()) return QStringLiteral("<invalid>");
    return v->toString();
}

} // namespace

// Each row is one call of recordlooks::Cell, its answer turned into text by shown() so that
// brushes, fonts and strings fit one expected column.
TEST(RecordListLooks, CellsFollowTheirRows)
{
    struct Case {
        const char *what;
        TRecordList list;
        // A column missing from the hash reads as an invalid QVariant, so an empty row {} tests
        // what a never-set column does: BONDSATISFIED then turns red, just as an unsatisfied bond
        // should.
        QHash<QString, QVariant> row;
        const char *field;
        int role;
        // Reaches the context as ViewJuvenile; rows for lists other than Victims leave it empty.
        const char *juvenileLevel;
        const char *expected;
    };
    // Three blanks, not an empty string: a link made of spaces counts as no link and gets the same
    // yellow as a row without the column.
    const QHash<QString, QVariant> unlinked{{QStringLiteral("LINK_TO_HMEVNPER"), QStringLiteral("   ")}};
    const QHash<QString, QVariant> linked{{QStringLiteral("LINK_TO_HMEVNPER"), QStringLiteral("EV-1")}};
    // PHONE and VICVORNID are not in this row, yet their cells are expected to read "[JUVENILE]":
    // the mask follows IsJuvenile and not the cell's own value.
    const QHash<QString, QVariant> juvenile{{QStringLiteral("IsJuvenile"), true}, {QStringLiteral("VICLNAME"), QStringLiteral("CRUZ")}};
    const QHash<QString, QVariant> adult{{QStringLiteral("IsJuvenile"), false}, {QStringLiteral("VICLNAME"), QStringLiteral("BAKER")}};
    const QList<Case> cases{
        {"an event without a person link: its number yellow", TRecordList::Events, unlinked, "EVENTNO", Qt::BackgroundRole, "", "#ffff00"},
        {"... with black text", TRecordList::Events, unlinked, "EVENTNO", Qt::ForegroundRole, "", "#000000"},
        {"... only in its number", TRecordList::Events, unlinked, "USEOFFORCE", Qt::BackgroundRole, "", "<none>"},
        {"... as one without the column, named in any case", TRecordList::Events, {}, "EventNo", Qt::BackgroundRole, "", "#ffff00"},
        {"a linked event keeps the list's colours", TRecordList::Events, linked, "EVENTNO", Qt::BackgroundRole, "", "<none>"},
        {"a keep-from person in jail: red", TRecordList::KeepFrom, {{QStringLiteral("calcInJail"), true}}, "calcInJail",
         Qt::BackgroundRole, "", "#ff0000"},
        {"... white text", TRecordList::KeepFrom, {{QStringLiteral("calcInJail"), true}}, "calcInJail", Qt::ForegroundRole, "", "#ffffff"},
        {"... only in the In Jail cell", TRecordList::KeepFrom, {{QStringLiteral("calcInJail"), true}}, "LNAME", Qt::BackgroundRole, "",
         "<none>"},
        {"a keep-from person not in jail", TRecordList::KeepFrom, {{QStringLiteral("calcInJail"), false}}, "calcInJail",
         Qt::BackgroundRole, "", "<none>"},
        {"a completed incident: silver", TRecordList::Incidents, {{QStringLiteral("COMPLETED"), true}}, "SHORTDESC", Qt::ForegroundRole,
         "", "#c0c0c0"},
        {"... struck out", TRecordList::Incidents, {{QStringLiteral("COMPLETED"), true}}, "BOOKNO", Qt::FontRole, "", "struck"},
        {"an open incident: green", TRecordList::Incidents, {{QStringLiteral("COMPLETED"), false}}, "SHORTDESC", Qt::ForegroundRole, "",
         "#008000"},
        {"... not struck out", TRecordList::Incidents, {}, "SHORTDESC", Qt::FontRole, "", "<none>"},
        {"a juvenile victim for XX: masked", TRecordList::Victims, juvenile, "VICLNAME", Qt::DisplayRole, "XX", "[JUVENILE]"},
        {"... in what is copied too", TRecordList::Victims, juvenile, "PHONE", Qt::EditRole, "XX", "[JUVENILE]"},
        {"... and in the tip", TRecordList::Victims, juvenile, "VICVORNID", Qt::ToolTipRole, "XX", "[JUVENILE]"},
        {"... the notify flag's box reads the mask", TRecordList::Victims, juvenile, "NOTIFYOFREL", Qt::CheckStateRole, "XX", "<invalid>"},
        {"... Age empty", TRecordList::Victims, juvenile, "AGE", Qt::DisplayRole, "XX", ""},
        {"... State empty (any case)", TRecordList::Victims, juvenile, "state", Qt::DisplayRole, "XX", ""},
        {"a juvenile victim for LA: in full", TRecordList::Victims, juvenile, "VICLNAME", Qt::DisplayRole, "LA", "<none>"},
        {"an adult victim for XX: in full", TRecordList::Victims, adult, "VICLNAME", Qt::DisplayRole, "XX", "<none>"},
        {"a case's first appearance done: green", TRecordList::Cases, {{QStringLiteral("FIRSTAPPEARANCEDONE"), true}},
         "FIRSTAPPEARANCEDONE", Qt::BackgroundRole, "", "#008000"},
        {"... not done: red", TRecordList::Cases, {{QStringLiteral("FIRSTAPPEARANCEDONE"), false}}, "FIRSTAPPEARANCEDONE",
         Qt::BackgroundRole, "", "#ff0000"},
        {"bond satisfied: green", TRecordList::Cases, {{QStringLiteral("BONDSATISFIED"), 1}}, "BONDSATISFIED", Qt::BackgroundRole, "",
         "#008000"},
        {"bond not satisfied, never set: red", TRecordList::Cases, {}, "BONDSATISFIED", Qt::BackgroundRole, "", "#ff0000"},
        {"fine satisfied: green", TRecordList::Cases, {{QStringLiteral("FINESATISFIED"), true}}, "FINESATISFIED", Qt::BackgroundRole, "",
         "#008000"},
        {"fine not satisfied: red", TRecordList::Cases, {{QStringLiteral("FINESATISFIED"), 0}}, "FINESATISFIED", Qt::BackgroundRole, "",
         "#ff0000"},
        {"no bond: red", TRecordList::Cases, {{QStringLiteral("BONDNONE"), true}}, "BONDNONE", Qt::BackgroundRole, "", "#ff0000"},
        {"a bond: the window's colour", TRecordList::Cases, {{QStringLiteral("BONDNONE"), false}}, "BONDNONE", Qt::BackgroundRole, "",
         "<invalid>"},
        {"... only in the flag's own cell", TRecordList::Cases, {{QStringLiteral("BONDSATISFIED"), true}}, "CASENO", Qt::BackgroundRole, "",
         "<none>"},
        {"... and only its background", TRecordList::Cases, {{QStringLiteral("BONDSATISFIED"), true}}, "BONDSATISFIED", Qt::ForegroundRole,
         "", "<none>"},
    };
    for (const Case &c : cases) {
        // Cell asks for columns through this function instead of holding the row. QHash keys are
        // case-sensitive, so the rows above must spell a column as Cell asks for it; the "EventNo"
        // case varies the cell's field name, not a key.
        const auto row = [&c](const QString &field) { return c.row.value(field); };
        recordlooks::TRecordListContext context;
        // A fresh context for each row keeps one row's level from reaching the next.
        context.ViewJuvenile = QLatin1String(c.juvenileLevel);
        EXPECT_EQ(shown(recordlooks::Cell(c.list, QLatin1String(c.field), c.role, row, context)), QLatin1String(c.expected)) << c.what;
    }
}

// The victims level decides first: with "XX" or an empty level nothing opens, even beside "FA" for
// juveniles. An adult then needs no more, while a juvenile also needs a juvenile level, for which
// "LA" is enough. So "LA"/"XX" opens the adult and refuses the juvenile.
TEST(RecordListLooks, VictimViewFollowsBothLevels)
{
    struct Case {
        const char *victims, *juvenileLevel;
        bool juvenile, enabled;
    };
    // Case is named in each element because a loop over a braced list deduces its element type
    // from them.
    for (const Case &c : {Case{"FA", "FA", true, true}, Case{"LA", "XX", false, true}, Case{"LA", "XX", true, false},
                          Case{"LA", "LA", true, true}, Case{"XX", "FA", false, false}, Case{"", "FA", false, false}})
        EXPECT_EQ(recordlooks::VictimViewEnabled(QLatin1String(c.victims), QLatin1String(c.juvenileLevel), c.juvenile), c.enabled)
            << c.victims << '/' << c.juvenileLevel << ' ' << c.juvenile;
}

#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The looks of the record window's own lists that go beyond the generic
// booking grid's colours: what a cell shows for a role, from its row's
// values. No widgets: the tabs hand the answers to their grids' cell looks,
// so copy and export take the same texts.
namespace recordlooks {

enum class TRecordList {
    Events,    // qryEvent on the Events tab (after the generic grid's colours)
    KeepFrom,  // qryKpFrom on the Keep From List page
    Incidents, // the Incidents tab's list
    Victims,   // qryVictims on the All Victims tab
    Cases,     // qryCases on the Cases tab (before the generic grid's colours)
};

// The row's value of a field (invalid when the row lacks it).
using TRecordRow = std::function<QVariant(const QString &Field)>;

// What a look depends on besides the row: the user's level for juvenile
// information and the grid's font.
struct TRecordListContext {
    QString ViewJuvenile;
    QFont Font;
};

// The cell's data for a role; nullopt leaves the role to the grid (and, on
// the events list, to the generic grid's colours).
//  - Events: an event without a person link (LINK_TO_HMEVNPER empty after
//    trimming) has a yellow EVENTNO cell with black text.
//  - KeepFrom: a person in jail has a red "In Jail" cell (calcInJail) with white text.
//  - Incidents: a completed incident's text is silver and struck out, the
//    others' green (selected cells take the list's selected text colour).
//  - Victims: a juvenile victim for a user with "XX" on juvenile information
//    reads "[JUVENILE]" in every cell but Age and State, which are empty.
//  - Cases: first appearance done, bond satisfied and fine satisfied are
//    green when set and red when not (unset counts as not); "Bond None ?"
//    is red when set and keeps the window's colour when not.
std::optional<QVariant> Cell(TRecordList List, const QString &Field, int Role, const TRecordRow &Row, const TRecordListContext &Context);

// The green of a case's done or satisfied flag.
inline const QColor clGreen{0x00, 0x80, 0x00};

// The text colour of a selected cell of the incidents list.
inline const QColor clIncidentSelectedText{0x00, 0xFF, 0xFF};

// The All Victims tab's "View Record": never with "XX" on victims, nor on a
// juvenile victim with "XX" on juvenile information.
bool VictimViewEnabled(const QString &ViewVictim, const QString &ViewJuvenile, bool CurrentIsJuvenile);

} // namespace recordlooks

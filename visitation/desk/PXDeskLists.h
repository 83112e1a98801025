#pragma once

#include <QString>
#include <QVariant>

class TdtmVisit;
namespace plat {
class Dataset;
}

// Small reads of the desk's lists, shared by its window, its pages and the check-in walk.

// Whether the dataset is open and has a row.
bool hasRows(const plat::Dataset *ds);
// The field's value on the current row; null without a row or such a field.
QVariant currentValue(const plat::Dataset *ds, const QString &field);

// The visitor row's STATUS as the admission tests read it: a ban that no
// longer counts (neither permanent nor unexpired) reads as allowed; -1 without a row.
int EffectiveVisitorStatus(const plat::Dataset *visitor);

// The desk's facility becomes that of the facility row (code, description, key).
void TakeFacility(TdtmVisit &visit, const plat::Dataset &facilities);

// Every list of the desk moves to the facility code, the visitor list of the
// page among them; the waiting list is left closed, its facility set.
void MoveListsToFacility(TdtmVisit &visit, const QString &code);

// Re-reads the visitors of the current row of an inmate list (BOOKNO) with the
// IsVisitingFilter given, on their first row; when the list is the inmate list
// in use, the restriction log follows the same inmate.
void ReopenInmateVisitors(TdtmVisit &visit, plat::Dataset *inmates, const QString &visitingFilter);

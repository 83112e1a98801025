#pragma once

// What the units of the booking records step share: the code lists, the
// property storage, the custody scale and the pictures the records draw on,
// and the two bookings filled for their prints.

#include "database/mksite/Site.h"
#include "platform/db/Session.h"
#include "platform/db/Value.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace parlane {

// A record's number as the booking screens draw one: its prefix and digits.
inline QString demoRecordNumber(const char *prefix, int value, int digits)
{
    return QLatin1String(prefix) + QStringLiteral("%1").arg(value, digits, 10, QChar(u'0'));
}
// The day and the time of a moment, as the booking tables keep them apart.
inline QDateTime demoRecordDay(const QDateTime &t) { return QDateTime(t.date(), QTime(0, 0)); }
inline QDateTime demoRecordTime(const QDateTime &t) { return QDateTime(plat::Values::timeOnlyDay(), t.time()); }

// Consulates of a few countries, the officer-log codes and the code lists
// with fixed keys, so that the booking records can name them.
void demoRecordCodeLists(plat::Session &s);

// Property storage and item types: the property room with a numbered
// container per inmate and a few spare ones, the annex cage with lettered
// bins; the site's texts printed under a property report.
struct DemoPropertyStorage {
    qlonglong roomKey = 0, cageKey = 0;
};
DemoPropertyStorage demoPropertyStorage(plat::Session &s);

// The jail property an inmate may be issued, with the sizes of those that
// come in sizes; the jumpsuit and the blanket are ticked for every new issue.
struct DemoIssuableItem {
    const char *key, *description;
    bool defaulted;
    QStringList sizes;
};
QList<DemoIssuableItem> demoIssuableItems(plat::Session &s);

// Where each cell is: its housing record down to the cell, as the housing
// unit selection writes it (facility, dorm, tower, pod, floor and cell; empty
// parts left out).
QHash<qlonglong, QString> demoCellHousingRecords(plat::Session &s);

// The site's custody scale: the answers of every question code with their
// points (the reclassification codes end in "a"; items G to J ask other
// things there), the thresholds that turn a score into a level, and the
// population assignments. Answers in the order of their points.
using DemoCustodyAnswers = QList<QPair<const char *, int>>;
// The codes of items A to J of an initial classification.
extern const char *const kDemoInitialCustodyCodes[10];
QHash<QString, DemoCustodyAnswers> demoCustodyScale(plat::Session &s);

// A photograph of a belonging as the property room takes one: the item (a
// rounded shape in its colour) on the grey counter, as JPEG.
QByteArray demoItemPhoto(const QColor &colour);
// A booking photograph as the camera at the booking desk takes one: head and
// shoulders before the height chart, as JPEG.
QByteArray demoBookingPhoto();

// The officer of that number as the booking screens store him: name and number.
struct DemoOfficer {
    QString perNo, name;
};
// Two bookings with every field their prints name: a current inmate (the
// oldest housed booking of the main facility without an event) booked by
// name, fingerprinted and photographed, held for a demanding agency, with a
// disciplinary report through its hearing; and the newest released booking,
// bonded out on a closed case with its court date, charges, bonds and
// disposition. The site's notes name both.
void demoFilledBookings(OpenSite &site, const QList<DemoOfficer> &officers);

} // namespace parlane

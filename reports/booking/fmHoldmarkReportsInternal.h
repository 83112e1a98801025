#pragma once

// What the units of the booking module's report layouts share: the item
// makers of their layouts, and the listings as data (TListing), which
// fmHoldmarkListingLayout lays out and the fmHoldmarkListings* units
// describe, one unit per family of listings.

#include "booking/dmHoldmark.h"
#include "platform/db/DbError.h"
#include "reports/booking/fmHoldmarkReports.h"

#include <vector>

namespace holdmarkreports {

using plat::report::Item;

inline QFont font(double points, bool bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A bold caption as wide as its text at (X, Y); answers where its value starts.
inline double caption(plat::report::Band &Band, double X, double Y, const QString &Text, double Points = 8)
{
    Item c = plat::report::label(QRectF(X, Y, 0, 4.5), Text);
    c.font = font(Points, true);
    c.rect.setWidth(plat::report::textWidth(c.font, Text));
    Band.items.push_back(c);
    return c.rect.right() + 1;
}

inline Item lineFrom(double X1, double X2, double Y)
{
    Item l;
    l.kind = Item::Kind::Line;
    l.rect = QRectF(X1, Y, X2 - X1, 0);
    return l;
}

using TextHandler = void (TfrmHoldmarkReports::*)(QString &);
using FontHandler = void (TfrmHoldmarkReports::*)(QFont &);
using CalcHandler = void (TfrmHoldmarkReports::*)(QVariant &);
using PipelineOf = plat::report::Pipeline TfrmHoldmarkReports::*;

// One value a listing prints: its caption, the column it prints (or the
// handler that makes its text), its width in millimetres, its kind and, when
// it is not the band's own, the pipeline it reads. In a table the caption
// heads the column; in a block it stands before the value.
struct TListingColumn {
    enum class Kind { Text, Date, Time, CheckBox, Money, Memo, RichText, Picture, Barcode };
    const char *caption;
    const char *field;
    double width;
    TextHandler handler = nullptr;
    Kind kind = Kind::Text;
    FontHandler font = nullptr;
    PipelineOf pipeline = nullptr;
};
using C = TListingColumn;
using K = TListingColumn::Kind;

// A group of the rows on a column: its heading (caption and the value, or
// the handler's text, and a block of the group's values) and, after its
// rows, the count of its rows (footer) and the sum of a column (sum).
struct TListingGroup {
    const char *field;
    const char *caption;
    TextHandler handler = nullptr;
    const char *footer = nullptr;
    std::vector<C> block = {};
    const char *sumCaption = nullptr;
    const char *sumField = nullptr;
    TextHandler sumText = nullptr;
};

// A sub-layout printed under each row of its master: the rows of its
// pipeline that belong to the master's row (the link columns equal; no link:
// all rows, the caller binds them), each as a block of captions with values
// or as a table under its column captions, and its own sub-layouts.
struct TListingPart {
    PipelineOf pipeline;
    const char *link;
    const char *heading = nullptr;
    std::vector<C> block = {};
    std::vector<C> columns = {};
    std::vector<TListingPart> parts = {};
    const char *sumCaption = nullptr;
    const char *sumField = nullptr;
    TextHandler sumText = nullptr;
};

// A grand sum of the summary: of a column, or what calc makes of the rows.
struct TListingSum {
    const char *caption;
    const char *field;
    CalcHandler calc = nullptr;
};

// A listing as data. Each row prints as a table row under the column
// captions of every page, or (no columns) as a block; the parts print
// under it. The title total is the dataset's record count (or what
// titleCalc makes of the rows), known before the rows print; the summary
// is the listing's own row count, with the grand sums after it.
struct TListing {
    const char *name;
    const char *title; // nullptr: the caller's ListingCaption
    bool landscape;
    PipelineOf pipeline;
    std::vector<TListingGroup> groups;
    std::vector<C> columns;
    const char *titleTotal = nullptr;
    CalcHandler titleCalc = nullptr;
    const char *summary = nullptr;
    enum class Range { None, Dates, DatesAndTimes, Cells } range = Range::None;
    std::vector<C> block = {};
    std::vector<TListingPart> parts = {};
    std::vector<TListingSum> sums = {};
    const char *subtitle = nullptr;
    // The value of the current case (the case times): ppCases, or the listing's own row.
    PipelineOf caseRow = &TfrmHoldmarkReports::ppCases;
    // Column captions only: the inspection layouts list no rows.
    bool captionsOnly = false;
    std::vector<C> closing = {};
    // The date and time range shows only when the caller asks for it (xbUseInputDateRange).
    bool rangeOnRequest = false;
};
using L = TListing;
using Range = TListing::Range;
using R = TfrmHoldmarkReports;

inline const C kName{"Name", nullptr, 52, &R::ppvarActiveInmNameGetText};
inline const C kBookNo{"Booking No", "BOOKNO", 26};
inline const C kMni{"MNI No", "VORNID", 26};
inline const C kRace{"Race", "RACE", 10};
inline const C kAge{"Age", "AGE", 10};
inline const C kSex{"Sex", "SEX", 10};
inline const C kCell{"Cell No", "CELLNO", 26, &R::dtxCellNoGetText};
inline const C kInactiveName{"Name", nullptr, 52, &R::ppvarInactiveInmNameGetText, K::Text, &R::ppvarInactiveInmNameGetFont};

// Cases and charges under a booking of the listing's own pipeline.
inline TListingPart charges(PipelineOf Pipeline, std::vector<C> Columns)
{
    return {Pipeline, "BOOKNO;CASENO", nullptr, {}, std::move(Columns)};
}

// The families of listings.
// Rosters by pod, cell and dorm, the roster and the head count discrepancies.
std::vector<TListing> HousingListings();
// By booking date, the inmate counts, the head count and the inspection reports.
std::vector<TListing> CountListings();
// Cases and charges, holds, warrants, first appearances and keep-froms.
std::vector<TListing> CaseListings();
// DOC inmates and case adjustments.
std::vector<TListing> SentenceListings();
// The booking in hand: accounts, check-ins, locations.
std::vector<TListing> BookingInHandListings();

} // namespace holdmarkreports

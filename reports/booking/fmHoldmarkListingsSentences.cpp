// The booking module's listings of DOC inmates and of case adjustments.

#include "reports/booking/fmHoldmarkReportsInternal.h"

namespace holdmarkreports {

namespace {


// The case times the DOC and adjustment listings print under each case.
std::vector<C> caseTimes()
{
    // The first two entries read date fields directly. The other six name no field, since their
    // handlers fetch the value through FCaseRow, which lets the same entries serve listings whose
    // case rows come from different pipelines.
    return {{"Start Date:", "CaseStartTime", 34, nullptr, K::Date},
            {"End Date:", "CaseEndTime", 34, nullptr, K::Date},
            {"Length:", nullptr, 28, &R::ppdbtCaseLengthGetText},
            {"Gain Time Credit:", nullptr, 28, &R::ppdbtCaseTimeCreditedGetText},
            {"Time Remaining:", nullptr, 28, &R::ppdbtCaseTimeRemainingGetText},
            {"Actual Time Served:", nullptr, 28, &R::ppdbtCaseTimeServedGetText},
            {"Time Worked in Jail:", nullptr, 28, &R::ppdbtCaseTimeWorkedGetText},
            {"Credit for Time Served:", nullptr, 28, &R::ppdbtCaseCreditForTimeServedGetText}};
}

// The case block of the DOC inmate listings, over the listing's own rows.
std::vector<C> docCase(bool Bonds)
{
    std::vector<C> block{{"Case No:", "CASENO", 30}, {"Court Case No:", "COURTCASENUM", 34}, {"Court:", "COURT", 50, &R::dbtCourtGetText}};
    // The times go after the court and before the bonds; the order of the vector is the order of
    // the block.
    for (C c : caseTimes()) block.push_back(c);
    // The two bond handlers read ppHoldmark2, not FCaseRow, so this flag suits only listings whose
    // case rows are on ppHoldmark2.
    if (Bonds) {
        block.push_back({"Bond by Leo", "BondLeo", 4, nullptr, K::CheckBox});
        block.push_back({"Bond by Judge", "BondJud", 4, nullptr, K::CheckBox});
        block.push_back({"No Bond", "BondNone", 4, nullptr, K::CheckBox});
        block.push_back({"Bond Given:", nullptr, 50, &R::varBondGivenGetText});
        block.push_back({"Bond Amount:", nullptr, 30, &R::varBondAmountGetText});
    }
    return block;
}

// Heads each booking in the three DOC listings; name and cell are read from ppHoldmark2, the
// pipeline those listings run on.
std::vector<C> docBooking()
{
    return {{"Booking No:", "BOOKNO", 30}, {"Cell Assigned:", nullptr, 34, &R::dtxCellNoGetText},
            {"Booking Date/Time:", "BOOKDATE", 22, nullptr, K::Date}, {"", "BOOKTIME", 16, nullptr, K::Time},
            {"Name:", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Release Date:", "InmateReleaseTime", 34, nullptr, K::Date},
            {"MNI No:", "VORNID", 30}};
}

std::vector<C> docCharges()
{
    // The amount has no field here because ppDBBondAmtGetText reads BONDCHARGEAMOUNT itself and
    // formats it as money.
    return {{"Charge Description", "FSDESC", 110}, {"Charge Code", "FCICCODEV", 40}, {"Bond Amount", nullptr, 40, &R::ppDBBondAmtGetText}};
}

// The adjustments of a booking's cases: old, the kind as a heading of each;
// new, the kind on each row.
std::vector<TListingPart> adjustments(bool KindOnRow)
{
    std::vector<C> rows{{"Time", "AdjustmentTime", 34, nullptr, K::Date}, {"Amount", nullptr, 28, &R::ppDBText804GetText},
                        {"Adjuster", "AdjusterName", 44}, {"Adjuster Id", "AdjusterId", 24},
                        {"Comments", "AdjustmentComments", 70, &R::ppDBMemo2GetMemo, K::Memo}};
    // The kind goes in front of the time. The entry's type is written out because insert also
    // accepts a braced list of elements.
    if (KindOnRow) rows.insert(rows.begin(), C{"Kind", nullptr, 44, &R::ppDBText805GetText});
    // With the kind on the row, the keys here and in the case list both start with BOOKNO; the two
    // choices belong together.
    TListingPart adj{&R::ppSentAdj, KindOnRow ? "BOOKNO;AdjustmentId" : "AdjustmentId", nullptr, {}, rows};
    if (!KindOnRow) adj.block = {{"", nullptr, 150, &R::ppDBText618GetText}};
    // The list takes a copy of adj, so the heading block must be set before this line.
    TListingPart list{&R::ppSentAdjCaseList, KindOnRow ? "BOOKNO;CASENO" : "CASENO", nullptr, {}, {}, {adj}};
    std::vector<C> caseBlock{{"Case No:", "CASENO", 30}, {"Court:", "COURT", 50, &R::dbtCourtGetText}};
    for (C c : caseTimes()) caseBlock.push_back(c);
    // Three levels result: cases of the booking, the adjustment list of a case, then its
    // adjustments.
    return {{&R::ppCases, "BOOKNO", nullptr, caseBlock, {}, {list}}};
}

} // namespace

// The three DOC listings share their blocks and charge columns, so a change in a helper reaches
// all of them.
std::vector<TListing> SentenceListings()
{
    // rptSentDOC leaves out the bonds and the case bond total. rptSentDOC1 and rptSentDOCAll show
    // both, but format the total through different handlers, and rptSentDOCAll takes no range. The
    // two adjustment listings differ only in the flag they pass.
    return {
        // --- DOC inmates and case adjustments
        {"rptSentDOC", "DOC Inmates", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr, docBooking()}, {"CASENO", nullptr, nullptr, nullptr, docCase(false)}}, docCharges(),
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, nullptr, &R::ppHoldmark2},
        {"rptSentDOC1", "DOC Inmates", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr, docBooking()},
          {"CASENO", nullptr, nullptr, nullptr, docCase(true), "Case Bond Total:", "BONDCHARGEAMOUNT", &R::ppDBCalc1GetText}},
         docCharges(), nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, nullptr, &R::ppHoldmark2},
        {"rptSentDOCAll", "DOC Inmates", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr, docBooking()},
          {"CASENO", nullptr, nullptr, nullptr, docCase(true), "Case Bond Total:", "BONDCHARGEAMOUNT", &R::ppDBChargeBondAmtGetText}},
         docCharges(), nullptr, nullptr, nullptr, Range::None, {}, {}, {}, nullptr, &R::ppHoldmark2},
        {"rptInmCaseAdj_old", "Inmates with Case Adjustments", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::Dates,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}},
         adjustments(false)},
        {"rptInmCaseAdj", "Inmates with Case Adjustments", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::Dates,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}},
         adjustments(true)},
    };
}

} // namespace holdmarkreports

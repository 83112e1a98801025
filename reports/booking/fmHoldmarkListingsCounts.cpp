// The booking module's listings by booking date, its counts and the inspection reports.

#include "reports/booking/fmHoldmarkReportsInternal.h"

namespace holdmarkreports {

// Describes the listings grouped by booking date, the inmate and head counts, and the two
// inspection reports. Active inmates come from ppHoldmark2 and inactive ones from dbpJailHistory,
// and the name column changes with the pipeline, from kName to kInactiveName. Most of the data
// reaches the page straight from a named field; a handler is named where the text has to be worked
// out or a null replaced. Counts are either taken from fields, added up by a calculation, or given
// by a total label at the end of a group. The table is only data, so the order of its entries sets
// no order of work.
std::vector<TListing> CountListings()
{
    // rptInmateCount works out its totals twice: ppTotalBookedDetailGetText adds Male, Female and
    // Unknown within one row, while ppvarTotalInmates2Calc adds the same three fields to a running
    // value. Rows of 3, 2, 1 and 4, 0, 1 show 6 and 5, and the running value ends at 11, so a new
    // category must go into both. rptHeadCount nests Juvenile, Status and Sex, and its outer
    // caption comes from ppHDGroupHeaderBandBeforeGenerate, which turns the flag into a word.
    // rptBookDateRelLong needs its extra BOOKNO group because its cases are tied to one booking,
    // not to a date.
    return {
        // --- by booking date, counts
        {"rptBookDateShort", "Active Inmates By Booking Date/Time", true, &R::ppHoldmark2,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 40}, kRace, kAge, kSex, kCell, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", Range::DatesAndTimes},
        {"rptBookDateRelShort", "Inactive Inmates By Booking Date/Time", true, &R::dbpJailHistory,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}},
         {kInactiveName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxInactiveCLASSCODEDESCGetText}, kRace, kAge, kSex,
          {"Cell No", "CELLNO", 26}, {"Released", "RELDATE", 20, nullptr, K::Date}, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", Range::DatesAndTimes},
        {"rptBookDateRelLong", "Inactive Inmates By Booking Date/Time with Cases/Charges", true, &R::dbpJailHistory,
         {{"BOOKDATE", "Booking Date:", nullptr, "Inmates Booked:"}, {"BOOKNO", nullptr}},
         {kInactiveName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxInactiveCLASSCODEDESCGetText}, kRace, kAge, kSex,
          {"Cell No", "CELLNO", 26}, {"Released", "RELDATE", 20, nullptr, K::Date}, {"Time", "BOOKTIME", 18, nullptr, K::Time}},
         nullptr, nullptr, "Total Inmates:", Range::DatesAndTimes, {},
         {{&R::ppCases, "BOOKNO", nullptr, {{"Case No:", "CASENO", 40}}, {},
           {charges(&R::ppCharges, {{"Charge Description", "FSDESC", 120}, {"Charge Code", "FCICCODEV", 40}})}}}},
        {"rptInmateCount", "Inmate Count By Booking Date", false, &R::ppHoldmark2, {},
         {{"Booking Date", "BookDate", 40, nullptr, K::Date}, {"Male", "Male", 30}, {"Female", "Female", 30}, {"Unknown", "Unknown", 30},
          {"Total", nullptr, 30, &R::ppTotalBookedDetailGetText}},
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {},
         {{"Total Males:", "Male"}, {"Total Females:", "Female"}, {"Total Unknown:", "Unknown"},
          {"Total Inmates Booked:", nullptr, &R::ppvarTotalInmates2Calc}}},
        {"rptInmateCountAsofDate", nullptr, false, &R::ppHoldmark2,
         {{"SEX", "Gender:", &R::ppDBText79GetText, "Total Gender Count:"}},
         {{"Name", nullptr, 70, &R::ppvarActiveInmNameGetText}, {"Booking #", "BOOKNO", 30}, {"MNI No", "VORNID", 30}},
         "Total:", &R::ppvarTotalInmates1Calc},
        {"rptHeadCount", "Head Count Report", false, &R::ppHeadCount,
         {{"Juvenile", nullptr, &R::ppHDGroupHeaderBandBeforeGenerate, "Age Group Total:"},
          {"Status", "Status:", nullptr, "Status Total:", {{"", "StatusDesc", 80}}},
          {"Sex", "Gender:", nullptr, "Gender Total:"}},
         {{"Name", nullptr, 40, &R::ppvarHeadCountInmNameGetText}, {"Booking No", "BookNo", 20}, {"MNI No", "VORNID", 18},
          {"Cell No", "CellNo", 28, &R::ppDBText4GetText}, {"Class", "ClassCode", 10}, {"Classification", "ClassCodeDesc", 24},
          {"Work Rel.", "WorkRelType", 16}, {"", "WorkRelease", 5, nullptr, K::CheckBox}, {"Trusty", "TrustyStatus", 12, &R::ppDBText38GetText},
          {"Age", "Age", 8}, {"Sex", "Sex", 8}, {"Race", "Race", 8}},
         nullptr, nullptr, "Total Inmates:", Range::Dates},

        // --- the inspection reports: their captions only
        {"rptDOC", "DOC Report", true, &R::ppqryGeneric, {},
         {{"Status", nullptr, 40}, {"Total Status", nullptr, 30}, {"M", nullptr, 20}, {"F", nullptr, 20}, {"U", nullptr, 20},
          {"Gender", nullptr, 30}, {"Race", nullptr, 30}, {"Adults", nullptr, 30}},
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, "Inspection Report -- Population Data", &R::ppCases, true},
        {"rptDOCSvc", "DOC Report (Based on DOC JailService)", true, &R::ppDOC, {},
         {{"Status", nullptr, 40}, {"Total Status", nullptr, 30}, {"M", nullptr, 20}, {"F", nullptr, 20}, {"U", nullptr, 20},
          {"Gender", nullptr, 30}, {"Race", nullptr, 30}, {"Adults", nullptr, 30}},
         nullptr, nullptr, nullptr, Range::Dates, {}, {}, {}, "Inspection Report -- Population Data", &R::ppCases, true},
    };
}

} // namespace holdmarkreports

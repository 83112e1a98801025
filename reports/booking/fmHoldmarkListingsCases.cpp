// The booking module's listings of cases and charges, holds, warrants, first appearances and keep-froms.

#include "reports/booking/fmHoldmarkReportsInternal.h"

namespace holdmarkreports {

// Describes, as data, the listings that show inmates with their cases, charges, warrants, pending
// first appearances and keep-froms. Nothing is queried or printed here: pipelines and handlers are
// given as pointers to members, so the table needs no report object until it is used. Four of the
// listings nest their detail, with parts on ppCases, ppCasesFA or ppKeepFrom tied to the booking
// by BOOKNO, and charges inside the case parts. The warrant listing has no nested parts and groups
// its own rows instead. A handler reads one fixed pipeline, so a listing must name handlers that
// match the pipeline it runs on.
std::vector<TListing> CaseListings()
{
    // Used by the cash of case columns under each booking in rptInmName alone; rptOnHoldInmates
    // and rptFirstAppearanceMain spell out their own case fields. These entries name no handler,
    // so no fallback text from the handlers, such as the one dbtCourtGetText gives for a missing
    // court, applies to them. A new column here therefore changes one listing only.
    const std::vector<C> casesAndCharges = {{"Case No", "CASENO", 34}, {"Agency Name", "AGENCYNAME", 60}, {"Agency", "AGENCY", 30},
                                            {"Status", "STATUS", 18}, {"Status Description", "STATUSDESC", 60}};
    // Values are matched by position, so the empty braces and null pointers in rptWarrant hold the
    // places of settings it does not use, and dropping one would shift those after it. Its groups
    // run from BOOKNO to CASENO: a booking with two cases, each with one warrant, has one booking
    // heading and two case headings. rptFirstAppearanceMain runs on ppHoldmarkFA, so it takes its
    // name and cell from ppvarFAInmNameGetText and dtxFACELLNOGetText; the ppHoldmark2 handlers
    // would read another pipeline's row. In rptKeepFromRpt the outer comments come from
    // ppHoldmark2, the inner ones from ppKeepFrom.
    return {
        // --- cases and charges, holds, warrants, first appearances
        {"rptInmName", "Inmate Roster with Cases/Charges", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", Range::None,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26}, {"Race:", "RACE", 8},
          {"Sex:", "SEX", 8}, {"Age:", "AGE", 8}, {"DOB:", "DOB", 22, nullptr, K::Date}, {"Class:", "CLASSCODE", 14, &R::dtxActCLASSCODEGetText},
          {"", "CLASSCODEDESC", 50}, {"Cell No:", nullptr, 30, &R::dtxCellNoGetText},
          {"Work Release:", "WORKRELTYPE", 30, &R::dtxActWORKRELTYPEGetText}, {"Trusty:", "TRUSTYSTATUS", 20, &R::dtxTrustyStatusGetText},
          {"Jurisdiction:", "JURISDICTION", 40, &R::dtxActJURISDICTIONGetText}},
         {{&R::ppCases, "BOOKNO", nullptr, {}, casesAndCharges,
           {charges(&R::ppCharges, {{"Statute", "FSN", 40}, {"Charge Code", "FCICCODEV", 34}, {"Charge Description", "FSDESC", 100},
                                    {"Disposition", "CHRGDISPO", 60}})}}}},
        {"rptOnHoldInmates", "Inmates On Hold Report", true, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, "Total Inmates:", Range::None,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", "CELLNO", 30}, {"Age:", "AGE", 8}, {"Sex:", "SEX", 8}, {"DOB:", "DOB", 22, nullptr, K::Date}, {"Race:", "RACE", 8},
          {"Class:", "CLASSCODE", 14}, {"", "CLASSCODEDESC", 50}, {"Demanding Agency:", "RELDEMANDAGNCYDESC", 60}},
         {{&R::ppCases, "BOOKNO", nullptr, {},
           {{"Agency", "AGENCY", 30}, {"Court", "COURT", 50, &R::dbtCourtGetText}, {"Case No", "CASENO", 34},
            {"Sentence End", "SENTEND", 30, nullptr, K::Date}, {"Comments", "COMMENTS", 110, &R::ppdrtxCasesGetRichText, K::RichText}},
           {charges(&R::ppCharges, {{"Charge Code", "FCICCODEV", 40}, {"Charge Description", "FSDESC", 150}})}}}},
        {"rptWarrant", "Warrant Report", false, &R::ppHoldmark2,
         {{"BOOKNO", nullptr, nullptr, nullptr,
           {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"MNI No:", "VORNID", 26}, {"Booking No:", "BOOKNO", 26}, {"Race:", "RACE", 8},
            {"Sex:", "SEX", 8}, {"Age:", "AGE", 8}, {"DOB:", "DOB", 22, nullptr, K::Date}, {"Booked:", "BOOKDATE", 22, nullptr, K::Date},
            {"", "BOOKTIME", 16, nullptr, K::Time}}},
          {"CASENO", nullptr, nullptr, nullptr,
           {{"Case No:", "CASENO", 34}, {"Arrested:", "ARR_DATE", 22, nullptr, K::Date}, {"", "ARR_TIME", 16, nullptr, K::Time},
            {"Officer:", "ARROFFNAME", 44}, {"", "ARROFFNO", 16}, {"Agency:", "AGENCY", 30}}}},
         {{"Warrant No", nullptr, 30, &R::dblblwarrantnoGetText}, {"Arrest No", nullptr, 26, &R::dblblArrestnoGetText},
          {"Served By", nullptr, 34, &R::dblblServeByGetText}, {"Arrest Type", nullptr, 30, &R::ppDBText262GetText},
          {"Status", nullptr, 36, &R::dblblWarStatusGetText}, {"Reported", "REPORTDATE", 22, nullptr, K::Date},
          {"", "REPORTTIME", 16, nullptr, K::Time}},
         nullptr, nullptr, nullptr, Range::DatesAndTimes, {}, {}, {}, nullptr, &R::ppHoldmark2, false, {}, true},
        {"rptFirstAppearanceMain", "Inmates With First Appearance Pending", false, &R::ppHoldmarkFA, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::None,
         {{"", nullptr, 60, &R::ppvarFAInmNameGetText}, {"MNI No:", "VORNID", 26}, {"Booking No:", "BOOKNO", 26},
          {"Cell Assigned:", "CELLNO", 30, &R::dtxFACELLNOGetText}, {"Race:", "RACE", 8}, {"Gender:", "SEX", 8}},
         {{&R::ppCasesFA, "BOOKNO", nullptr, {{"Arrest Date/Time:", "ARR_DATE", 22, nullptr, K::Date}, {"", "ARR_TIME", 16, nullptr, K::Time},
                                             {"Case No:", "CASENO", 34}},
           {}, {charges(&R::ppChargesFA, {{"Charge No", "CHARGENO", 24}, {"Charge Description", "FSDESC", 110}, {"Counts", "COUNTS", 16},
                                           {"Charge Code", "FCICCODEV", 40}})}}}},
        {"rptKeepFromRpt", "Inmates Keep From Report", false, &R::ppHoldmark2, {{"BOOKNO", nullptr}}, {},
         nullptr, nullptr, nullptr, Range::None,
         {{"", nullptr, 60, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}, {"Comments:", "KPFROMCOMMENTS", 0, &R::ppDBMemo6GetMemo, K::Memo}},
         {{&R::ppKeepFrom, "BOOKNO", "Keep From:", {},
           {{"Name", nullptr, 46, &R::ppvarKeepFromInmNameGetText}, {"Booking No", "KPF_BOOKNO", 26}, {"MNI No", "KPF_MNINO", 26},
            {"Facility", "FACILITY", 24}, {"Cell No", "CELLNO", 28, &R::ppdtxInmKeepFromCellNoGetText},
            {"Comments", "KPFROM_COMMENTS", 46, &R::ppdmmInmKeepFromCommentsGetMemo, K::Memo}}}}},
    };
}

} // namespace holdmarkreports

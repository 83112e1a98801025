// The booking module's listings of where its inmates are housed.

#include "reports/booking/fmHoldmarkReportsInternal.h"

namespace holdmarkreports {

// Describes the rosters that show where inmates are housed, along with the work release, general
// roster and head count discrepancy listings. Most group by POD and then by CELLKEY, so cells are
// counted and headed within their pod or dorm. The group key and the printed heading are separate:
// rows are split on CELLKEY, while the heading handler builds its text from CELLNO and related
// fields. Active listings run on ppHoldmark2 and the inactive one on dbpJailHistory, each with
// handlers and a total calculation that read that same pipeline.
std::vector<TListing> HousingListings()
{
    // rptInmCellPicture puts CELLKEY before POD and ends with BOOKNO, because it prints a block
    // for each booking and leaves its row columns empty. rptInmDormNoCell is rptInmDorm without
    // the CELLKEY group. rptInmFacilityRel must use ppVariable84Calc, which counts dbpJailHistory,
    // since ppVariable65Calc would count the rows of ppHoldmark2. Three entries have a null title:
    // rptInmCell, rptInmCellPicture and rptInmRoster. rptInmCell heads its pods through
    // ppDBText5GetText, so a null POD gives an empty heading there, where dtxActivePODGetText
    // gives a sentence.
    return {
        // --- rosters by pod, cell and dorm
        {"rptInmFacility", "Active Inmate Listing by Facility", false, &R::ppHoldmark2,
         {{"POD", "Pod:", &R::dtxActivePODGetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::dtxInmCellNoGetText}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36, &R::dtxActCLASSCODEDESCGetText}, kRace, kAge, kSex, kCell},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:"},
        {"rptInmCell", nullptr, false, &R::ppHoldmark2,
         {{"POD", "POD:", &R::ppDBText5GetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::dtxInmateByCellNoGetText, "Inmates In Cell:"}},
         {kBookNo, kName, {"Cell No", "CELLNO", 30, &R::ppDBText131GetText}, {"Class", "CLASSCODE", 12}, {"Classification", "CLASSCODEDESC", 30},
          kSex, kRace, kAge, {"Booked", "BOOKDATE", 20, nullptr, K::Date}},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", Range::Cells},
        {"rptInmCellPicture", nullptr, false, &R::ppHoldmark2,
         {{"CELLKEY", "Cell No:", &R::ppDBText590GetText, "Inmates:"}, {"POD", nullptr}, {"BOOKNO", nullptr}},
         {},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:", Range::Cells,
         {{"", nullptr, 52, &R::ppvarActiveInmNameGetText}, {"Booking No:", "BOOKNO", 26}, {"", "BOOKNO", 50, nullptr, K::Barcode},
          {"Cell No:", nullptr, 30, &R::dtxCellNoGetText}, {"Class:", "CLASSCODE", 14}, {"", "CLASSCODEDESC", 40}, {"Race:", "RACE", 8},
          {"Age:", "AGE", 8}, {"Sex:", "SEX", 8}, {"Booked:", "BOOKDATE", 22, nullptr, K::Date}, {"", "INMPICTURE", 30, nullptr, K::Picture}}},
        {"rptInmDorm", "Inmate Listing by Dorm", false, &R::ppHoldmark2,
         {{"POD", "Dorm:", &R::dtxActivePODGetText, "Inmates In Dorm:"}, {"CELLKEY", "Cell No:", &R::dtxInmCellNoGetText}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kSex, kRace, kAge, kCell},
         "Total Inmates In Jail:", &R::ppVariable65Calc, "Total Inmates In Jail:"},
        {"rptInmDormNoCell", "Inmate Listing by Dorm", false, &R::ppHoldmark2,
         {{"POD", "Dorm:", &R::dtxActivePODGetText, "Inmates In Dorm:"}},
         {kName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kSex, kRace, kAge, kCell},
         "Total Inmates In Jail:", &R::ppVariable65Calc, "Total Inmates In Jail:"},
        {"rptInmFacilityRel", "Inactive Inmate Listing by Facility", false, &R::dbpJailHistory,
         {{"POD", "Pod:", &R::dtxInactivePODGetText, "Inmates In Pod:"}, {"CELLKEY", "Cell No:", &R::ppdbtInactiveInmCellnoGetText}},
         {kInactiveName, kBookNo, kMni, {"Classification", "CLASSCODEDESC", 36}, kRace, kAge, kSex, {"Cell No", "CELLNO", 26}},
         "Total Inmates:", &R::ppVariable84Calc, "Total Inmates:"},
        {"rptWorkers", "Work Release Report", false, &R::ppHoldmark2,
         {{"WORKRELTYPE", "Work Release:", &R::dtxActWORKRELTYPEGetText, "Inmates:"}},
         {kName, kBookNo, kMni, kRace, kAge, kSex, kCell}},
        {"rptInmRoster", nullptr, true, &R::ppHoldmark2, {},
         {kName, kCell, kMni, {"DOB", "DOB", 20, nullptr, K::Date}, {"Trusty", "TRUSTYSTATUS", 14}, {"Class", "CLASSCODE", 14},
          {"Work Rel.", "WORKRELEASE", 16, nullptr, K::CheckBox}, {"Hold", "HOLD", 10, nullptr, K::CheckBox}, kBookNo,
          {"Demanding Agency", "RELDEMANDAGNCYDESC", 40, &R::dtxRELDEMANDAGNCYDESCGetText}, {"Booked", "BOOKDATE", 20, nullptr, K::Date}},
         "Total Inmates:", &R::ppVariable65Calc, "Total Inmates:"},
        {"rptHeadCountDiscrep", "Head Count Discrepancy Report", true, &R::ppHoldmark2, {},
         {{"Name", nullptr, 60, &R::ppVariable71GetText}, kMni, kCell, kBookNo, {"DOB", "DOB", 22, nullptr, K::Date},
          {"Booked", "BOOKDATE", 22, nullptr, K::Date}},
         nullptr, nullptr, "Total Inmates:"},
    };
}

} // namespace holdmarkreports

// The booking module's listings of the booking in hand: accounts, check-ins, locations.

#include "reports/booking/fmHoldmarkReportsInternal.h"

namespace holdmarkreports {

std::vector<TListing> BookingInHandListings()
{
    return {
        // --- the booking in hand: accounts, check-ins, locations
        {"rptInmXXTransHistory", "Transaction History", false, &R::ppHoldmark, {}, {},
         nullptr, nullptr, nullptr, Range::None,
         {{"", nullptr, 60, &R::ppvarInmNameHoldmarkGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26}},
         {{&R::dbpCOMATS, nullptr, nullptr, {{"Account:", "ACCTNO", 30}, {"Balance:", "BALANCE", 30, nullptr, K::Money}}, {},
           {{&R::dbpCOMTRN, "ACCTNO", nullptr, {},
             {{"No", "TRNNO", 14}, {"Date", "TRNDATE", 18, nullptr, K::Date}, {"Time", "TRNTIME", 14, nullptr, K::Time},
              {"Description", "TRNDESC", 22}, {"Type", "TRNTYPE", 9}, {"Received From", "RCVDFROM", 24}, {"", "RCVDFROM_NO", 9},
              {"Paid To", "PAIDTO", 18}, {"Comment", "COMMENT", 16}, {"Amount", nullptr, 46, &R::ppDBText477GetText}}}}}},
         {}, nullptr, &R::ppCases, false,
         {{"Inmate Signature:", "SIGNATUREIMAGE", 60, nullptr, K::Picture, nullptr, &R::ppInmateSig}}},
        {"rptInmCheckInOutLog", "Check-In/Check-Out Log", true, &R::ppHoldmark, {}, {},
         nullptr, nullptr, nullptr, Range::DatesAndTimes,
         {{"", nullptr, 60, &R::ppvarInmNameHoldmarkGetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "VORNID", 26}},
         {{&R::ppCHECKINOUT, nullptr, nullptr, {},
           {{"Checked In", "CheckInTime", 32, nullptr, K::Date}, {"Reason", "CheckInReason", 34}, {"Officer", "CheckInOfficerName", 40},
            {"No", "CheckInOfficerNumber", 14}, {"Checked Out", "CheckOutTime", 32, nullptr, K::Date}, {"Reason", "CheckOutReason", 34},
            {"Officer", "CheckOutOfficerName", 40}, {"No", "CheckOutOfficerNumber", 14}}}}},
        {"rptLocationHistory", "Inmate Location History", true, &R::ppInmateTracking,
         {{"BookNo", nullptr, nullptr, nullptr,
           {{"", nullptr, 60, &R::ppVariable74GetText}, {"Booking No:", "BOOKNO", 26}, {"MNI No:", "MNINO", 26}}}},
         {{"In", "CHECKINDATE", 18, nullptr, K::Date}, {"", "CHECKINTIME", 14, nullptr, K::Time}, {"Out", "CHECKOUTDATE", 18, nullptr, K::Date},
          {"", "CHECKOUTTIME", 14, nullptr, K::Time}, {"Location", "LOCATION", 34}, {"Next Location", "NEXTLOCATION", 34},
          {"Status", "STATUS", 18}, {"Active", "ACTIVE", 10, nullptr, K::CheckBox}, {"In By", "CHECKINOFFICERNO", 14},
          {"", "CheckInOfficerName", 32}, {"Out By", "CHECKOUTOFFICERNO", 14}, {"", "CheckOutOfficerName", 32}}},
    };
}

} // namespace holdmarkreports

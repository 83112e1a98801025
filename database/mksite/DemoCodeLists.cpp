// The demo site's code lists of the booking screens. Fixed keys where other
// demo rows name them.

#include "database/mksite/DemoCodeLists.h"

#include "database/mksite/DemoRows.h"
#include "foundation/QvUniqueID.h"

#include <QSet>
#include <initializer_list>

namespace parlane {

// Kept as constants so that the code list rows below and the demo rows elsewhere that name them
// cannot drift apart.
const char *const kDemoOffenseCode = "1";
const char *const kDemoOffenseDescription = "CRIMINAL OFFENSE";
// The first row of the charge statuses in demoBookingCodeLists() is made from this pair.
const char *const kDemoPendingCharge = "PEND";
const char *const kDemoPendingChargeDescription = "PENDING";

// The one source of the demo's statutes: demoBookingCodeLists() stores them all, and
// everydayStatutes() picks from them. The position in the list gives a statute its REF_NUM and
// ChargeNum, so a new one put in the middle renumbers those after it, while one added at the end
// leaves the others as they are.
const QList<DemoStatute> &demoStatutes()
{
    // Built on the first call and never changed afterwards, so references and pointers to its
    // entries stay valid for the rest of the run.
    static const QList<DemoStatute> statutes = {
        {"316.193", "DRIVING UNDER THE INFLUENCE", "M", "B", "5404", "90D", 50000, true},
        {"316.1935", "FLEEING OR ELUDING A LAW ENFORCEMENT OFFICER", "F", "C", "4801", "90Z", 500000, true},
        {"316.027", "LEAVING THE SCENE OF A CRASH WITH INJURY", "F", "C", "5499", "90Z", 500000, false},
        {"316.061", "LEAVING THE SCENE OF A CRASH WITH PROPERTY DAMAGE", "M", "B", "5499", "90Z", 25000, false},
        {"322.34", "DRIVING WHILE LICENSE SUSPENDED", "M", "B", "5499", "90Z", 25000, true},
        {"562.111", "POSSESSION OF ALCOHOL UNDER 21", "M", "B", "4104", "90G", 25000, false},
        {"741.31", "VIOLATION OF INJUNCTION FOR PROTECTION", "M", "A", "5015", "90Z", 100000, true},
        {"782.04", "MURDER", "F", "A", "0999", "09A", 0, false},
        {"784.011", "ASSAULT", "M", "B", "1313", "13B", 25000, true},
        {"784.021", "AGGRAVATED ASSAULT", "F", "C", "1315", "13A", 500000, true},
        {"784.03", "BATTERY", "M", "A", "1313", "13B", 50000, true},
        {"784.045", "AGGRAVATED BATTERY", "F", "B", "1315", "13A", 1000000, false},
        {"784.07", "BATTERY ON A LAW ENFORCEMENT OFFICER", "F", "C", "1314", "13B", 500000, false},
        {"787.01", "KIDNAPPING", "F", "A", "1099", "100", 0, false},
        {"790.01", "CARRYING A CONCEALED WEAPON", "M", "A", "5212", "520", 100000, true},
        {"790.23", "POSSESSION OF A FIREARM BY A CONVICTED FELON", "F", "B", "5212", "520", 1000000, false},
        {"806.13", "CRIMINAL MISCHIEF", "M", "B", "2999", "290", 25000, true},
        {"810.02", "BURGLARY OF A DWELLING", "F", "B", "2202", "220", 750000, true},
        {"810.08", "TRESPASS IN STRUCTURE OR CONVEYANCE", "M", "B", "5707", "90J", 25000, true},
        {"812.014", "PETIT THEFT", "M", "B", "2399", "23H", 25000, true},
        {"812.014(2)", "GRAND THEFT", "F", "C", "2399", "23H", 250000, true},
        {"812.015", "RETAIL THEFT", "M", "B", "2303", "23C", 25000, true},
        {"812.019", "DEALING IN STOLEN PROPERTY", "F", "B", "2804", "280", 500000, false},
        {"812.13", "ROBBERY", "F", "B", "1299", "120", 1500000, false},
        {"817.034", "SCHEME TO DEFRAUD", "F", "C", "2699", "26A", 250000, false},
        {"831.01", "FORGERY", "F", "C", "2589", "250", 250000, false},
        {"843.01", "RESISTING OFFICER WITH VIOLENCE", "F", "C", "4801", "90Z", 500000, true},
        {"843.02", "RESISTING OFFICER WITHOUT VIOLENCE", "M", "A", "4802", "90Z", 50000, true},
        {"843.15", "FAILURE TO APPEAR", "M", "A", "5015", "90Z", 100000, true},
        {"856.011", "DISORDERLY INTOXICATION", "M", "B", "5311", "90E", 25000, true},
        {"877.03", "DISORDERLY CONDUCT", "M", "B", "5311", "90C", 25000, true},
        {"893.13", "POSSESSION OF CONTROLLED SUBSTANCE", "F", "C", "3530", "35A", 200000, true},
        {"893.13(6)(b)", "POSSESSION OF CANNABIS 20 GRAMS OR LESS", "M", "A", "3562", "35A", 25000, true},
        {"893.135", "TRAFFICKING IN CONTROLLED SUBSTANCE", "F", "A", "3570", "35A", 5000000, false},
        {"893.147", "POSSESSION OF DRUG PARAPHERNALIA", "M", "A", "3599", "35B", 25000, true},
        {"948.06", "VIOLATION OF PROBATION", "F", "C", "5011", "90Z", 0, false},
    };
    return statutes;
}

// The statutes with the everyday flag set, as pointers into the list of demoStatutes() rather than
// copies. Callers must not delete them.
const QList<const DemoStatute *> &everydayStatutes()
{
    // The lambda lets the list be filled once, on the first call, and be const from then on.
    static const QList<const DemoStatute *> everyday = [] {
        QList<const DemoStatute *> list;
        for (const DemoStatute &s : demoStatutes())
            if (s.everyday) list << &s;
        return list;
    }();
    return everyday;
}

// The codes and descriptions are those of the F and M rows that demoBookingCodeLists() puts into
// CFGCASST; a change must be made in both places.
DemoCaseLevel demoCaseLevel(bool felony)
{
    return felony ? DemoCaseLevel{QStringLiteral("F"), QStringLiteral("FELONY")}
                  : DemoCaseLevel{QStringLiteral("M"), QStringLiteral("MISDEMEANOR")};
}

// The first condition that holds decides, so a federal inmate who also serves weekends is FED, not
// WKND. The caller passes the moment to judge by: demoBookings() gives the release for a released
// booking and the present for a current one. Each code returned here needs its row in
// CFGINMATESTATUS, with the same description.
DemoInmateStatus demoInmateStatus(bool federal, bool otherCounty, bool weekender, const QDateTime &booked, const QDateTime &now)
{
    if (federal) return {QStringLiteral("FED"), QStringLiteral("FEDERAL INMATE")};
    if (otherCounty) return {QStringLiteral("HOLD"), QStringLiteral("HOLD FOR OTHER AGENCY")};
    if (weekender) return {QStringLiteral("WKND"), QStringLiteral("WEEKENDER")};
    // Counts calendar days: the 90th day after booking is still PRE, the 91st is SEN. The three
    // cases above are not affected by the length of the stay.
    if (booked.daysTo(now) > 90) return {QStringLiteral("SEN"), QStringLiteral("SENTENCED")};
    return {QStringLiteral("PRE"), QStringLiteral("PRETRIAL DETAINEE")};
}

namespace {

using Pairs = QList<QPair<const char *, const char *>>;

// For the plain lists of a code and its description: each pair becomes one row with a new
// UNIQUEKEY. Lists with further columns or fixed keys build their own BatchInsert instead.
void codesWithDescriptions(plat::Session &s, const char *table, const char *codeColumn, const char *descriptionColumn, const Pairs &rows)
{
    // Table and column names go into the statement as they are, so they must come from the code
    // and never from input.
    BatchInsert insert(s, QLatin1String(table),
                       {QLatin1String(codeColumn), QLatin1String(descriptionColumn), QStringLiteral("UNIQUEKEY")});
    for (const auto &[code, description] : rows) insert.add({QLatin1String(code), QLatin1String(description), GetUniqueID()});
    insert.flush();
}

// Inside the jail: where events and incidents happen. Outside: where an
// inmate is taken (movement destinations).
struct Place {
    // The key is stored as the row's UNIQUEKEY, and demoEventLocationKeys() hands it out, so other
    // rows can refer to a place without looking it up. It must be different for every place.
    const char *key, *movement, *description;
    // Decides both the IsMovement column and whether the place is offered as an event location.
    bool isMovement;
};
// DEMOPLACE01 to 10 lie inside the jail, 11 to 17 are destinations. The list is the source for the
// CFGMOVE rows and for the event location keys alike.
const Place kPlaces[] = {
    {"DEMOPLACE01", "DAYROOM A", "A BLOCK DAYROOM", false},
    {"DEMOPLACE02", "DAYROOM B", "B BLOCK DAYROOM", false},
    {"DEMOPLACE03", "NORTH DORM", "NORTH ANNEX DORMITORY", false},
    {"DEMOPLACE04", "INTAKE", "BOOKING AND INTAKE", false},
    {"DEMOPLACE05", "KITCHEN", "KITCHEN", false},
    {"DEMOPLACE06", "LAUNDRY", "LAUNDRY", false},
    {"DEMOPLACE07", "MEDICAL", "MEDICAL UNIT", false},
    {"DEMOPLACE08", "REC YARD", "RECREATION YARD", false},
    {"DEMOPLACE09", "VISITATION", "VISITATION AREA", false},
    {"DEMOPLACE10", "SALLY PORT", "VEHICLE SALLY PORT", false},
    {"DEMOPLACE11", "COUNTY COURT", "LAKESIDE COUNTY COURTHOUSE", true},
    {"DEMOPLACE12", "CIRCUIT COURT", "CIRCUIT COURT - LAKESIDE", true},
    {"DEMOPLACE13", "HOSPITAL", "LAKESIDE GENERAL HOSPITAL", true},
    {"DEMOPLACE14", "BEHAVIORAL HEALTH", "LAKESIDE BEHAVIORAL HEALTH CENTER", true},
    {"DEMOPLACE15", "MARION COUNTY JAIL", "MARION COUNTY JAIL", true},
    {"DEMOPLACE16", "STATE PRISON", "DEPT OF CORRECTIONS RECEPTION CENTER", true},
    {"DEMOPLACE17", "ROAD CREW", "ROAD WORK CREW", true},
};

// The person descriptions of the index and the bookings, each with the
// federal code it reports as (its own table, each code once, under the first
// description naming it); the codes are the ones the demo persons carry.
struct Described {
    const char *code, *description, *fbi;
};
// Fills two tables in one pass: the agency's own codes go to the table named, the federal ones to
// the same name with _FBI added, so CFGRACE also fills CFGRACE_FBI. The federal column has the
// same name in both tables, which is how a local code leads to its federal row.
void describedCodes(plat::Session &s, const char *table, const char *fbiColumn, std::initializer_list<Described> rows)
{
    BatchInsert local(s, QLatin1String(table),
                      {QStringLiteral("CODE"), QStringLiteral("DESCRIPT"), QLatin1String(fbiColumn), QStringLiteral("UNIQUEKEY")});
    BatchInsert federal(s, QLatin1String(table) + QStringLiteral("_FBI"),
                        {QLatin1String(fbiColumn), QStringLiteral("DESCRIPT"), QStringLiteral("UNIQUEKEY")});
    // Federal codes already written. The views point at string literals and compare by content, so
    // nothing needs to be copied.
    QSet<QLatin1String> reported;
    for (const Described &r : rows) {
        local.add({QLatin1String(r.code), QLatin1String(r.description), QLatin1String(r.fbi), GetUniqueID()});
        // Rows with the same federal code share one federal row, and the order of the list decides
        // its description.
        if (!reported.contains(QLatin1String(r.fbi))) federal.add({QLatin1String(r.fbi), QLatin1String(r.description), GetUniqueID()});
        reported.insert(QLatin1String(r.fbi));
    }
    local.flush();
    federal.flush();
}

// The letters used here must match those the demo persons have in their index rows, since
// bookingRow() copies sex, race, hair and eyes from the person unchanged.
void demoPersonDescriptions(plat::Session &s)
{
    // H reports as W, so six local rows give five federal ones. WHITE must stay ahead of HISPANIC,
    // or the federal W would be described as HISPANIC.
    describedCodes(s, "CFGRACE", "FBI_RACECODE",
                   {{"W", "WHITE", "W"}, {"B", "BLACK", "B"}, {"A", "ASIAN OR PACIFIC ISLANDER", "A"},
                    {"I", "AMERICAN INDIAN OR ALASKAN NATIVE", "I"}, {"H", "HISPANIC", "W"}, {"U", "UNKNOWN", "U"}});
    // Here, as with hair and eyes, each code reports as itself, so both tables get the same number
    // of rows.
    describedCodes(s, "CFGGEND", "FBI_GENDCODE", {{"M", "MALE", "M"}, {"F", "FEMALE", "F"}, {"U", "UNKNOWN", "U"}});
    describedCodes(s, "CFGHAIR", "FBI_HAIRCODE",
                   {{"BLK", "BLACK", "BLK"}, {"BRO", "BROWN", "BRO"}, {"BLN", "BLOND OR STRAWBERRY", "BLN"}, {"RED", "RED OR AUBURN", "RED"},
                    {"GRY", "GRAY OR PARTIALLY GRAY", "GRY"}, {"WHI", "WHITE", "WHI"}, {"SDY", "SANDY", "SDY"}, {"BAL", "BALD", "BAL"},
                    {"XXX", "UNKNOWN", "XXX"}});
    describedCodes(s, "CFGEYES", "FBI_EYESCODE",
                   {{"BLK", "BLACK", "BLK"}, {"BLU", "BLUE", "BLU"}, {"BRO", "BROWN", "BRO"}, {"GRN", "GREEN", "GRN"},
                    {"GRY", "GRAY", "GRY"}, {"HAZ", "HAZEL", "HAZ"}, {"MAR", "MAROON", "MAR"}, {"PNK", "PINK", "PNK"},
                    {"MUL", "MULTICOLORED", "MUL"}, {"XXX", "UNKNOWN", "XXX"}});
}

// States and the countries of birth, in both lists the screens read: the
// place codes (a state belongs to the United States' row, a country to its
// own, so a birth place abroad reads as one) and the names with their codes.
void demoStatesAndCountries(plat::Session &s)
{
    // Used twice below, for the place codes and for the names, so a state added here appears in
    // both lists.
    const Pairs states = {{"AL", "ALABAMA"},      {"AR", "ARKANSAS"},     {"AZ", "ARIZONA"},       {"CA", "CALIFORNIA"},
                          {"FL", "FLORIDA"},      {"GA", "GEORGIA"},      {"IA", "IOWA"},          {"IL", "ILLINOIS"},
                          {"IN", "INDIANA"},      {"KS", "KANSAS"},       {"KY", "KENTUCKY"},      {"MI", "MICHIGAN"},
                          {"MN", "MINNESOTA"},    {"MO", "MISSOURI"},     {"MS", "MISSISSIPPI"},   {"NY", "NEW YORK"},
                          {"OH", "OHIO"},         {"OK", "OKLAHOMA"},     {"PR", "PUERTO RICO"},   {"TN", "TENNESSEE"},
                          {"TX", "TEXAS"},        {"WI", "WISCONSIN"}};
    const Pairs countries = {{"US", "UNITED STATES"}, {"MX", "MEXICO"}, {"CU", "CUBA"}, {"GT", "GUATEMALA"},
                             {"HN", "HONDURAS"},      {"PH", "PHILIPPINES"}};
    // Drawn before any row is built, because the row of the United States and the rows of all the
    // states need the same key.
    const QString us = GetUniqueID();
    BatchInsert places(s, QStringLiteral("CFGSTATE"),
                       {QStringLiteral("CODE"), QStringLiteral("DESCRIPT"), QStringLiteral("CountryFKey"), QStringLiteral("UNIQUEKEY")});
    for (const auto &[code, name] : countries) {
        // Every country but the United States gets a key of its own on the spot. The code must
        // stay "US" in the list above, or the states would point to a row that does not exist.
        const QString key = QLatin1String(code) == u"US" ? us : GetUniqueID();
        // The key goes in twice, as CountryFKey and as UNIQUEKEY: a country's row refers to
        // itself. For Mexico both columns hold Mexico's key, while Texas holds that of the United
        // States and a different UNIQUEKEY.
        places.add({QLatin1String(code), QLatin1String(name), key, key});
    }
    for (const auto &[code, name] : states) places.add({QLatin1String(code), QLatin1String(name), us, GetUniqueID()});
    places.flush();

    // The name comes first here and the code second, the other way round than in CFGSTATE, hence
    // the swapped order in add(). Only states go in, no countries.
    BatchInsert named(s, QStringLiteral("CfgStates"), {QStringLiteral("State"), QStringLiteral("StateCode"), QStringLiteral("UniqueKey")});
    for (const auto &[code, name] : states) named.add({QLatin1String(name), QLatin1String(code), GetUniqueID()});
    named.flush();
    // The keys are new ones and not those the same countries have in CFGSTATE, so the two tables
    // can be matched by code but not by key.
    BatchInsert nations(s, QStringLiteral("CfgCountry"),
                        {QStringLiteral("Country"), QStringLiteral("CountryCode"), QStringLiteral("UniqueKey")});
    for (const auto &[code, name] : countries) nations.add({QLatin1String(name), QLatin1String(code), GetUniqueID()});
    nations.flush();
}

// The kinds of property an agency takes in, and the captions of the bond
// types a case's bond may carry (the judge's and the officer's).
void demoPropertyAndBondTypes(plat::Session &s)
{
    // These types have no code, only a description, so nothing but the key or the text itself can
    // name one.
    BatchInsert types(s, QStringLiteral("CfgPropertyType"), {QStringLiteral("Description"), QStringLiteral("UniqueKey")});
    for (const char *type : {"PERSONAL PROPERTY", "EVIDENCE", "FOUND PROPERTY", "SAFEKEEPING", "RECOVERED STOLEN PROPERTY", "CONTRABAND"})
        types.add({QLatin1String(type), GetUniqueID()});
    types.flush();

    // The captions are stored as settings: group UserStrings, the option's name as the id and the
    // caption as the value.
    BatchInsert captions(s, QStringLiteral("SharedINI"),
                         {QStringLiteral("VariableGroup"), QStringLiteral("VariableId"), QStringLiteral("VariableValue"),
                          QStringLiteral("UniqueKey")});
    // The judge's and the officer's options are numbered separately, so the same number can mean
    // different things: option 2 is Cash Only for the judge but Own Recognizance for the officer.
    // A caption must therefore be looked up with the full id, never by the number alone.
    for (const auto &[id, caption] : Pairs{{"BondJudgeOption2", "Cash Only"},
                                           {"BondJudgeOption3", "Cash or Surety"},
                                           {"BondJudgeOption4", "Property Bond"},
                                           {"BondJudgeOption5", "Pretrial Interview Required"},
                                           {"BondJudgeOption6", "Own Recognizance"},
                                           {"BondJudgeOption7", "Pretrial Release"},
                                           {"BondLEOOption2", "Own Recognizance"},
                                           {"BondLEOOption3", "Cash Only"},
                                           {"BondLEOOption4", "Cash or Surety"},
                                           {"BondLEOOption5", "Notice to Appear"}})
        captions.add({QStringLiteral("UserStrings"), QLatin1String(id), QLatin1String(caption), GetUniqueID()});
    captions.flush();
}

} // namespace

// The keys of the places inside the jail, DEMOPLACE01 to DEMOPLACE10, in the order of kPlaces.
// They lead to rows only once demoBookingCodeLists() has stored the places.
const QStringList &demoEventLocationKeys()
{
    // Made once from kPlaces, so a place added there with isMovement false is offered here without
    // further change.
    static const QStringList keys = [] {
        QStringList list;
        for (const Place &p : kPlaces)
            if (!p.isMovement) list << QLatin1String(p.key);
        return list;
    }();
    return keys;
}

// Fills the lists one after another; blocks of their own keep each BatchInsert local and flushed
// before the next begins. All are plain inserts that do not look for rows already there, so the
// step expects tables without the demo's rows.
void demoBookingCodeLists(plat::Session &s)
{
    // Covers the five codes demoInmateStatus() can return, with the same descriptions. WR is
    // offered as well, though that function does not give it to anyone.
    codesWithDescriptions(s, "CFGINMATESTATUS", "INMATESTATUS", "DESCRIPTION",
                          {{"PRE", "PRETRIAL DETAINEE"},
                           {"SEN", "SENTENCED"},
                           {"HOLD", "HOLD FOR OTHER AGENCY"},
                           {"WKND", "WEEKENDER"},
                           {"FED", "FEDERAL INMATE"},
                           {"WR", "WORK RELEASE"}});
    // F and M carry the descriptions of demoCaseLevel().
    codesWithDescriptions(s, "CFGCASST", "CASE_STATUS_CODE", "CASE_STATUS_DESC",
                          {{"F", "FELONY"}, {"M", "MISDEMEANOR"}, {"T", "TRAFFIC"}, {"O", "ORDINANCE VIOLATION"}, {"W", "WARRANT"}});
    // Convictions and sentences count among an inmate's prior charges.
    {
        // Has a column more than codesWithDescriptions() can fill, so the rows are built here.
        BatchInsert statuses(s, QStringLiteral("CFGCHRST"),
                             {QStringLiteral("CHARGE_STATUS_CODE"), QStringLiteral("CHARGE_STATUS_DESC"),
                              QStringLiteral("IncludeOnPriorCharges"), QStringLiteral("UNIQUEKEY")});
        const Pairs rows = {{kDemoPendingCharge, kDemoPendingChargeDescription},
                            {"BOND", "BONDED OUT"},
                            {"CONV", "CONVICTED"},
                            {"SENT", "SENTENCED"},
                            {"DISM", "DISMISSED"},
                            {"NOLP", "NOLLE PROSEQUI"},
                            {"ACQ", "ACQUITTED"},
                            {"DROP", "DROPPED BY THE STATE"}};
        for (const auto &[code, description] : rows) {
            const QLatin1String c(code);
            // Only CONV and SENT get 1; pending, bonded, dismissed, dropped and acquitted charges
            // get 0.
            statuses.add({c, QLatin1String(description), c == u"CONV" || c == u"SENT" ? 1 : 0, GetUniqueID()});
        }
        statuses.flush();
    }
    // The first row comes from the constants at the top of the file, as other demo rows name it;
    // the others are written out here.
    codesWithDescriptions(s, "CFGGOC", "GOC", "DESCRIPTION",
                          {{kDemoOffenseCode, kDemoOffenseDescription},
                           {"2", "TRAFFIC OFFENSE"},
                           {"3", "ORDINANCE VIOLATION"},
                           {"4", "PROBATION VIOLATION"},
                           {"5", "WARRANT OR CAPIAS"},
                           {"6", "HOLD FOR OTHER AGENCY"}});
    {
        BatchInsert statutes(s, QStringLiteral("FSS_AFIS"),
                             {QStringLiteral("REF_NUM"), QStringLiteral("ChargeNum"), QStringLiteral("FSN"), QStringLiteral("ACL"),
                              QStringLiteral("ACD"), QStringLiteral("FCICCODEV"), QStringLiteral("FSDESC"), QStringLiteral("INACTIVE"),
                              QStringLiteral("UNIQUEKEY")});
        // Counted up before each use, so the first statute has REF_NUM 1 and ChargeNum 1001. The
        // repealed one goes last and takes the next number, which leaves those of the regular
        // statutes untouched.
        int ref = 0;
        for (const DemoStatute &st : demoStatutes()) {
            ++ref;
            // The values follow the column list above by position, and the 0 marks the statute as
            // active. The everyday flag is not stored; it only serves the code that picks
            // statutes.
            statutes.add({ref, QString::number(1000 + ref), QLatin1String(st.fsn), QLatin1String(st.level), QLatin1String(st.degree),
                          QLatin1String(st.code), QLatin1String(st.description), 0, GetUniqueID()});
        }
        // A statute repealed since: kept for old charges, no longer offered.
        statutes.add({++ref, QString::number(1000 + ref), QStringLiteral("316.1936"), QStringLiteral("M"), QStringLiteral("B"),
                      QStringLiteral("5499"), QStringLiteral("OPEN CONTAINER (REPEALED)"), 1, GetUniqueID()});
        statutes.flush();
    }
    {
        // UNIQUEKEY takes the fixed key of kPlaces instead of a new one. With a generated key, the
        // rows that use demoEventLocationKeys() would point to nothing.
        BatchInsert places(s, QStringLiteral("CFGMOVE"),
                           {QStringLiteral("MOVEMENT"), QStringLiteral("DESCRIPT"), QStringLiteral("IsMovement"), QStringLiteral("UNIQUEKEY")});
        for (const Place &p : kPlaces)
            places.add({QLatin1String(p.movement), QLatin1String(p.description), p.isMovement ? 1 : 0, QLatin1String(p.key)});
        places.flush();
    }
    {
        // The judges the demo arrest reports name.
        BatchInsert judges(s, QStringLiteral("CFGJUDGE"), {QStringLiteral("JUDGE"), QStringLiteral("NAME"), QStringLiteral("UNIQUEKEY")});
        // JUDGE holds the short form and NAME the full one. A report that names a judge needs the
        // same spelling as here to match the row.
        for (const auto &[judge, name] : Pairs{{"JUDGE ALVAREZ", "Maria Alvarez"},
                                               {"JUDGE BECKETT", "Thomas Beckett"},
                                               {"JUDGE CHO", "Grace Cho"},
                                               {"JUDGE DUNMORE", "Howard Dunmore"},
                                               {"JUDGE OKONKWO", "Adaeze Okonkwo"}})
            judges.add({QLatin1String(judge), QLatin1String(name), GetUniqueID()});
        judges.flush();
    }
    {
        BatchInsert courts(s, QStringLiteral("CFGCOURT"),
                           {QStringLiteral("COURT"), QStringLiteral("CITY"), QStringLiteral("STATE"), QStringLiteral("UNIQUEKEY")});
        // The state is the same for all courts, so the pairs hold only court and city and add()
        // supplies FL.
        for (const auto &[court, city] : Pairs{{"LAKESIDE COUNTY COURT", "PORT LAKESIDE"},
                                               {"CIRCUIT COURT - LAKESIDE", "PORT LAKESIDE"},
                                               {"MARION COUNTY COURT", "OCALA"},
                                               {"U.S. DISTRICT COURT", "TAMPA"}})
            courts.add({QLatin1String(court), QLatin1String(city), QStringLiteral("FL"), GetUniqueID()});
        courts.flush();
    }
    codesWithDescriptions(s, "CFGVEH", "VEHICLE", "DESCRIPT",
                          {{"VAN 12", "15-passenger transport van"},
                           {"VAN 14", "15-passenger transport van"},
                           {"CAR 31", "Marked patrol car"},
                           {"BUS 2", "Inmate transport bus"}});
    // A list separate from the charge statuses above, with codes of its own: NOLLE PROSEQUI is
    // NOLPR here but NOLP there, so a code of one list cannot be used in the other.
    codesWithDescriptions(s, "CFGDispoCodes", "DISPOCODE", "DISPOCODEDESC",
                          {{"GUILTY", "ADJUDICATED GUILTY"},
                           {"ADJWH", "ADJUDICATION WITHHELD"},
                           {"NG", "FOUND NOT GUILTY"},
                           {"NOLPR", "NOLLE PROSEQUI"},
                           {"DISM", "DISMISSED"},
                           {"PROB", "PROBATION"},
                           {"TIMESV", "TIME SERVED"}});
    {
        // Colours as 0x00BBGGRR.
        BatchInsert types(s, QStringLiteral("CFGWORKREL"),
                          {QStringLiteral("WORKRELTYPE"), QStringLiteral("WORKRELDESC"), QStringLiteral("WORKRELCOLOR"), QStringLiteral("UNIQUEKEY")});
        // Blue is the highest byte and red the lowest: 0x80FFFF has blue 80 and green and red FF,
        // which is a light yellow, and 0xC0E0FF is a light orange. Read as RRGGBB, the latter
        // would come out light blue.
        const struct {
            const char *type, *description;
            int colour;
        } rows[] = {{"KITCHEN", "Kitchen", 0x80FFFF}, {"LAUNDRY", "Laundry", 0xFFE0C0}, {"GROUNDS", "Grounds crew", 0xC0FFC0},
                    {"ROADS", "Road crew", 0xC0E0FF}};
        for (const auto &r : rows) types.add({QLatin1String(r.type), QLatin1String(r.description), r.colour, GetUniqueID()});
        types.flush();
    }
    {
        BatchInsert requirements(s, QStringLiteral("CfgSpecialRequirements"),
                                 {QStringLiteral("UniqueKey"), QStringLiteral("Description"), QStringLiteral("MealService")});
        // Numbers the fixed keys DEMOSPECREQ1 to DEMOSPECREQ6 by position. A requirement put in
        // between would move the keys of those after it to other descriptions.
        int n = 0;
        // The second value is the MealService flag: the three diets have 1, while bunk, wheelchair
        // and hearing needs have 0.
        for (const auto &[description, meal] : QList<QPair<const char *, int>>{{"Vegetarian diet", 1},
                                                                              {"Diabetic diet", 1},
                                                                              {"Kosher meals", 1},
                                                                              {"Lower bunk", 0},
                                                                              {"Wheelchair access", 0},
                                                                              {"Hearing impaired", 0}})
            requirements.add({QStringLiteral("DEMOSPECREQ%1").arg(++n), QLatin1String(description), meal});
        requirements.flush();
    }
    {
        // The jail's rules, as its disciplinary reports cite them.
        BatchInsert rules(s, QStringLiteral("CFGINCHG"),
                          {QStringLiteral("CHARGECODE"), QStringLiteral("CHARGEDESC"), QStringLiteral("PENALTY"), QStringLiteral("UNIQUEKEY")});
        // The penalty is plain text for the reader; its days are not stored as a number anywhere
        // in this list.
        const struct {
            const char *code, *description, *penalty;
        } rows[] = {{"1-01", "FIGHTING", "DISCIPLINARY SEGREGATION UP TO 15 DAYS"},
                    {"1-04", "POSSESSION OF CONTRABAND", "DISCIPLINARY SEGREGATION UP TO 30 DAYS"},
                    {"2-03", "REFUSING AN ORDER", "LOSS OF PRIVILEGES UP TO 14 DAYS"},
                    {"2-11", "DISRESPECT TO STAFF", "LOSS OF PRIVILEGES UP TO 7 DAYS"},
                    {"3-02", "DAMAGE TO COUNTY PROPERTY", "RESTITUTION AND LOSS OF PRIVILEGES"},
                    {"3-05", "GAMBLING", "LOSS OF COMMISSARY UP TO 14 DAYS"}};
        for (const auto &r : rows) rules.add({QLatin1String(r.code), QLatin1String(r.description), QLatin1String(r.penalty), GetUniqueID()});
        rules.flush();
    }    demoPersonDescriptions(s);
    // This step and its two neighbours share no keys or rows with the lists above or with each
    // other, so their order among themselves does not matter.
    demoStatesAndCountries(s);
    demoPropertyAndBondTypes(s);
}

} // namespace parlane

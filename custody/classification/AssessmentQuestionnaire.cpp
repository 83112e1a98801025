/*
 * Builds two ready-made classification interviews, a default one and a PREA one, as data: sections
 * of lines of items, plus the answer rules for their check boxes. Small maker functions turn a
 * caption and a column into an item, part functions such as Residence() and Custody() assemble the
 * lines both interviews share, and MakeDefault() and MakePrea() put the sections in order and add
 * the rules through SharedGroups(). BindItems() then walks the finished sections and rebuilds the
 * binder with one binding per item that has a column, naming each control through ControlName().
 * Default() and Prea() run maker and BindItems() once each and hand out the same constant object
 * from then on. Column names are plain strings repeated in sections, rules and blank lists, so a
 * renamed column has to be changed in each of them.
 */
#include "custody/classification/AssessmentQuestionnaire.h"

using K = TQItem::TKind;
using E = TQuestionKind;

namespace {

// Makers of the items, so that the lists below read as the questionnaire does.
TQItem Q(const QString &Caption) { return {K::Caption, Caption, {}, E::Text, 0, 0, false}; }
// The braces in these makers fill the item by position: kind, caption, column, editor, width,
// typed limit, shown-only flag. A new member in the middle of TQItem would shift the values in
// every maker here.
TQItem T(const QString &Caption, const char *Column, int Width, int MaxTyped = 0)
{
    // Width and MaxTyped are separate numbers: RESTIME is 4 wide but takes 3 as its limit, and
    // NOK_PHONE is 13 wide with 12. Without a fourth argument the limit is passed as 0.
    return {K::Field, Caption, QLatin1String(Column), E::Text, Width, MaxTyped, false};
}
// A header field: shown, never typed into.
TQItem H(const QString &Caption, const char *Column, int Width, E Editor = E::Text)
{
    // The final true is what sets this maker apart from the others, which all pass false there.
    // The editor can still be chosen, so AGE is made as a Number and DOB as a Date while both
    // remain shown only.
    return {K::Field, Caption, QLatin1String(Column), Editor, Width, 0, true};
}
// The width is fixed at 11, the same value the heading passes by hand for its shown-only dates, so
// date fields line up in size whichever maker made them.
TQItem D(const QString &Caption, const char *Column) { return {K::Field, Caption, QLatin1String(Column), E::Date, 11, 0, false}; }
// One column holds both date and time here, unlike the heading, where ASSESSDATE and ASSESSTIME
// are two columns with two editors.
TQItem DT(const QString &Caption, const char *Column) { return {K::Field, Caption, QLatin1String(Column), E::DateTime, 16, 0, false}; }
// Differs from T only in the editor and the fixed width of 10; ControlName() gives both the same
// "dbedt" prefix.
TQItem Money(const QString &Caption, const char *Column) { return {K::Field, Caption, QLatin1String(Column), E::Money, 10, 0, false}; }
// The caption belongs to the box itself, so a line of boxes needs a Q item only for the question
// in front of them.
TQItem B(const QString &Caption, const char *Column) { return {K::Box, Caption, QLatin1String(Column), E::Check, 0, 0, false}; }
// A yes/no question takes two boxes on two columns, one from Yes() and one from No(). A question
// nobody answered can therefore be told from one answered "No": in the first case neither column
// is set.
TQItem Yes(const char *Column) { return B(QStringLiteral("Yes"), Column); }
// The column is the one that records the negative answer, such as CTYRESIDNO beside CTYRESIDENT.
// The pair is tied together only by a group in SharedGroups(), not by standing next to each other
// on the line.
TQItem No(const char *Column) { return B(QStringLiteral("No"), Column); }
// Has the same Memo editor as ME below, but the kind makes the control a button:
// MEDPROBLEMSEXPLAIN becomes "btnMEDPROBLEMSEXPLAIN", and the text is edited in a dialog instead
// of on the page.
TQItem MB(const QString &Caption, const char *Column) { return {K::MemoButton, Caption, QLatin1String(Column), E::Memo, 0, 0, false}; }
// The memo stands on the page itself, under a "dbmem" name. Both questionnaires give such an item
// a line of its own.
TQItem ME(const QString &Caption, const char *Column) { return {K::Memo, Caption, QLatin1String(Column), E::Memo, 0, 0, false}; }
// Carries text and no column, so BindItems() passes over it and ItemOf() can't return it.
TQItem Note(const QString &Text) { return {K::Note, Text, {}, E::Text, 0, 0, false}; }
// A line to sign on has no column either; what gets stored is the date in the D item that
// SignOff() puts beside it.
TQItem Sign(const QString &Caption) { return {K::SignLine, Caption, {}, E::Text, 0, 0, false}; }
// The width has to be given by the caller, as with T, but the Lookup editor leads ControlName() to
// the "dblcb" prefix instead of "dbedt".
TQItem Lookup(const QString &Caption, const char *Column, int Width)
{
    return {K::Field, Caption, QLatin1String(Column), E::Lookup, Width, 0, false};
}

// Lets the rule lists be written as plain literals. The order given is the order kept, and the
// names are taken as Latin-1, so a column name outside that set can't be written here.
QStringList Cols(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names) out << QLatin1String(n);
    return out;
}

// --- the parts both versions share

TQSection Heading()
{
    // The section has no title. CELLNO is the one field here made with T and so open to typing;
    // the others come from H and are only shown. The name fields have empty captions because their
    // labels, "Last", "First" and "Middle", are Q items placed after the field they describe.
    return {QString(),
            {{H(QString(), "AGENCY", 45)},
             {T(QStringLiteral("Housing Assignment"), "CELLNO", 20)},
             {H(QStringLiteral("Booking No"), "BOOKNO", 15), H(QStringLiteral("Date:"), "ASSESSDATE", 11, E::Date),
              H(QStringLiteral("Time:"), "ASSESSTIME", 8, E::Time)},
             {Q(QStringLiteral("Name")), H(QString(), "LNAME", 20), Q(QStringLiteral("Last")), H(QString(), "FNAME", 15), Q(QStringLiteral("First")),
              H(QString(), "MNAME", 15), Q(QStringLiteral("Middle"))},
             {H(QStringLiteral("Religion"), "RELEGION", 15), H(QStringLiteral("Address"), "INMATE_ADDRESS", 40)},
             {H(QStringLiteral("Age"), "AGE", 4, E::Number), H(QStringLiteral("DOB"), "DOB", 11, E::Date), H(QStringLiteral("Race"), "RACE", 3),
              H(QStringLiteral("Sex"), "SEX", 2)}}};
}

// Returns bare lines rather than a section, so that each maker can wrap them in a section of its
// own. The three marital boxes form one group in SharedGroups(), in the same way as the two
// residence boxes.
QList<TQLine> Residence()
{
    return {{Q(QStringLiteral("Are you a resident of the county?")), Yes("CTYRESIDENT"), No("CTYRESIDNO"),
             T(QStringLiteral("If no, then what county:"), "OTHER_CTY", 15)},
            {T(QStringLiteral("How many years in this county?"), "RESTIME", 4, 3), Q(QStringLiteral("Marital Status:")),
             B(QStringLiteral("Single"), "M_SINGLE"), B(QStringLiteral("Married"), "M_MARRIED"), B(QStringLiteral("Divorced"), "M_DIVORCED"),
             T(QStringLiteral("ACJIS#"), "ACJISNO", 15)},
            {T(QStringLiteral("Name of nearest living relative:"), "NOK_NAME", 30), T(QStringLiteral("Phone Number:"), "NOK_PHONE", 13, 12)},
            {T(QStringLiteral("Relationship:"), "NOK_RELATION", 20), T(QStringLiteral("Address:"), "NOK_ADDRESS", 40)}};
}

// A single line, not a list, so it can stand directly among the other lines in a maker's braces.
// ESCSTATE has both width and typed limit set to 2.
TQLine Escaped()
{
    return {Q(QStringLiteral("Have you ever escaped/walked away from custody?")), Yes("ESCAPED"), No("ESCAPEDNO"), D(QStringLiteral("When"), "ESCWHEN"),
            T(QStringLiteral("Where"), "ESCWHERE", 10), T(QStringLiteral("State"), "ESCSTATE", 2, 2), T(QStringLiteral("County"), "ESCCOUNTY", 10)};
}

// Also a single line, placed as the last one in the braces that start the education section in
// both versions, so that the employer lines from Work() follow straight after it.
TQLine Employment()
{
    return {Q(QStringLiteral("Are you currently employed?")), Yes("EMPLOYED"), No("EMPLOYEDNO"), T(QStringLiteral("Occupation"), "OCCUPAT", 20),
            T(QStringLiteral("Contact Phone Number"), "CONTACTNUM", 15)};
}

// Gives two lines as a list. A list can't stand as one element among the lines in a braced
// section, which is why the makers append it with << afterwards.
QList<TQLine> Work()
{
    return {{T(QStringLiteral("Employer"), "EMPLOYER", 25), T(QStringLiteral("How Long At Present Job"), "PREJOBTIME", 10)},
            {T(QStringLiteral("Supervisor"), "SUPERVIS", 25), T(QStringLiteral("Special Skills"), "SPECSKILLS", 35)}};
}

// Each attitude has its own Yes/No pair and its own group, so the six attitudes are answered
// independently of each other. The boxes for violence history, escape history, charge and type of
// offense are in no group, so several of them may be checked at once; the three ESCAPERISK boxes
// are grouped. The column KNOWOTHER_INJAIL_N0 ends in the digit zero, and SharedGroups() spells it
// the same way.
QList<TQLine> Custody()
{
    return {{Q(QStringLiteral("Do you know anyone incarcerated in our facility who is a:"))},
            {Q(QStringLiteral("Co-Defendent")), Yes("KNOWCODEFEND_INJAIL"), No("KNOWCODEFEND_INJAIL_NO"),
             T(QStringLiteral("Name"), "KNOWCODEFEND_INJAIL_NAME", 35)},
            {Q(QStringLiteral("Enemy")), Yes("KNOWNENEMY_INJAIL"), No("KNOWNENEMY_INJAIL_NO"), T(QStringLiteral("Name"), "KNOWNENEMY_INJAIL_NAME", 35)},
            {Q(QStringLiteral("Other")), Yes("KNOWOTHER_INJAIL"), No("KNOWOTHER_INJAIL_N0"), T(QStringLiteral("Name"), "KNOWOTHER_INJAIL_NAME", 35)},
            {Note(QStringLiteral("(If yes is answered to any of the above questions, put the remarks in the computer and house separately)"))},
            {Q(QStringLiteral("Do you have any  past/present gang affiliations?")), Yes("GANGAFFIL"), No("GANGAFFILNO"),
             T(QStringLiteral("Name of Gang"), "GANGNAME", 20)},
            {Q(QStringLiteral("Attitude:")), Q(QStringLiteral("Cooperative")), Yes("ATTITUDE_COOPERATIVE"), No("ATTITUDE_COOPERATIVENO"),
             Q(QStringLiteral("Fair")), Yes("ATTITUDE_FAIR"), No("ATTITUDE_FAIRNO"), Q(QStringLiteral("Agitated")), Yes("ATTITUDE_AGITATED"),
             No("ATTITUDE_AGITATEDNO")},
            {Q(QStringLiteral("Poor")), Yes("ATTITUDE_POOR"), No("ATTITUDE_POORNO"), Q(QStringLiteral("Hostile")), Yes("ATTITUDE_HOSTILE"),
             No("ATTITUDE_HOSTILENO"), Q(QStringLiteral("Other")), Yes("ATTITUDE_OTHER"), No("ATTITUDE_OTHERNO"),
             T(QStringLiteral("Explain"), "ATTITUDE_OTHERNO_EXPLAIN", 20)},
            {Q(QStringLiteral("History of institutional violence:")), B(QStringLiteral("Documented"), "INSTITUTIONALVIOL_DOCUMENTED"),
             B(QStringLiteral("Self Reporting"), "INSTITUTIONALVIOL_SELFREPORTING"), B(QStringLiteral("No Information"), "INSTITUTIONALVIOL_NOINFO")},
            {Q(QStringLiteral("History of escape:")), B(QStringLiteral("Documented"), "ESCAPE_DOCUMENTED"),
             B(QStringLiteral("Self Reporting"), "ESCAPE_SELFREPORTING"), B(QStringLiteral("W/R"), "ESCAPE_WR"), B(QStringLiteral("Prison"), "ESCAPE_PRISON"),
             B(QStringLiteral("Jail"), "ESCAPE_JAIL"), B(QStringLiteral("TX"), "ESCAPE_TX"), B(QStringLiteral("Police"), "ESCAPE_POLICE"),
             B(QStringLiteral("None"), "ESCAPE_NONE")},
            {ME(QStringLiteral("Explain"), "ESCAPE_EXPLAIN")},
            {Q(QStringLiteral("Escape Risk (Charges/History):")), B(QStringLiteral("Low"), "ESCAPERISK_LOW"), B(QStringLiteral("Medium"), "ESCAPERISK_MEDIUM"),
             B(QStringLiteral("High"), "ESCAPERISK_HIGH")},
            {ME(QStringLiteral("Comments"), "ESCAPERISK_CMTS")},
            {Q(QStringLiteral("Charge:")), B(QStringLiteral("VOP"), "CHARGE_VOP"), B(QStringLiteral("Misdemeanor"), "CHARGE_MISDEMEANOR"),
             B(QStringLiteral("Felony"), "CHARGE_FELONY"), B(QStringLiteral("Traffic"), "CHARGE_TRAFFIC"), B(QStringLiteral("Civil"), "CHARGE_CIVIL"),
             B(QStringLiteral("Fugitive"), "CHARGE_FUGITIVE")},
            {B(QStringLiteral("Parole Violation"), "CHARGE_PAROLEVIOLATION"), B(QStringLiteral("Federal Intransit"), "CHARGE_FEDERALINTRANSIT"),
             B(QStringLiteral("DOC Intransit"), "CHARGE_DOCINTRANSIT")},
            {Q(QStringLiteral("Type of offense:")), B(QStringLiteral("Victimless"), "TYPEOFF_VICTIMLESS"), B(QStringLiteral("Property"), "TYPEOFF_PROPERTY"),
             B(QStringLiteral("Violent"), "TYPEOFF_VIOLENT"), B(QStringLiteral("Drugs"), "TYPEOFF_DRUGS"), B(QStringLiteral("Other"), "TYPEOFF_OTHER"),
             T(QString(), "TYPEOFF_OTHER_EXPLAIN", 15)}};
}

// Holds two separate answers: the four impression boxes are one group and the small stature pair
// is another. Both groups are added for both versions, as this section is in both.
TQSection Caseworker()
{
    return {QStringLiteral("CASEWORKER IMPRESSION"),
            {{B(QStringLiteral("Low"), "CASEWORKER_IMPRESSION_LOW"), B(QStringLiteral("Medium"), "CASEWORKER_IMPRESSION_MEDIUM"),
              B(QStringLiteral("High"), "CASEWORKER_IMPRESSION_HIGH"), B(QStringLiteral("Highest"), "CASEWORKER_IMPRESSION_HIGHEST")},
             {Q(QStringLiteral("Is the Detainee / Inmate small physical stature (males 5'6 or less and / or 140lbs or less) ? 115.41d")),
              Yes("SmallPhysicalStatureYes"), No("SmallPhysicalStatureNo")}}};
}

// Only the first line, from Minimum to Maximum, is a group. The second line, Juvenile to Phone
// Restriction, has no rule, so those boxes can be combined with a level and with each other. Bare
// lines are returned because MakePrea() adds more questions after them in the same section.
QList<TQLine> Classification()
{
    return {{B(QStringLiteral("Minimum"), "CLASS_MINIMUM"), B(QStringLiteral("Medium"), "CLASS_MEDIUM"), B(QStringLiteral("High"), "CLASS_HIGH"),
             B(QStringLiteral("Maximum"), "CLASS_MAXIMUM")},
            {B(QStringLiteral("Juvenile"), "CLASS_JUVENILE"), B(QStringLiteral("Special Needs"), "CLASS_SPECIALNEEDS"),
             B(QStringLiteral("Protective Custody"), "CLASS_PROTECTIVECUSTODY"), B(QStringLiteral("Segregation"), "CLASS_SEGREGATION"),
             B(QStringLiteral("Medical"), "CLASS_MEDICAL"), B(QStringLiteral("Phone Restriction"), "CLASS_PHONERESTRICTION")},
            {ME(QStringLiteral("Reasons/Comments:"), "CLASS_REASONCMTS")}};
}

// Meant to be appended after the receipt notes. The staff member is picked in a lookup, while the
// personnel number beside it comes from H and is not typed.
QList<TQLine> SignOff()
{
    return {{Sign(QStringLiteral("Inmate Signature:")), D(QStringLiteral("Date:"), "DATE_INMATESIGN")},
            {Lookup(QStringLiteral("Interviewing/Witnessing Staff:"), "INTERVIEWEDBY", 25), D(QStringLiteral("Date:"), "DATE_OFFICERINTERVIEW"),
             H(QStringLiteral("Personnel No:"), "INTERVIEWEDBY_OFFICERID", 15)}};
}

// The groups both versions have, in the order of the questionnaire.
void SharedGroups(TQuestionnaireBinder &b, bool Prea)
{
    // Every column named in a group must also be an item of the version being built, since
    // BindItems() makes bindings from the items but copies the groups unchanged. That is why
    // questions found in one version only stand behind the Prea flag. As it stands, 29 groups are
    // common, the default version adds 11 for a total of 40, and the PREA version adds 9 for a
    // total of 38.
    b.AddGroup(Cols({"CTYRESIDENT", "CTYRESIDNO"}));
    b.AddGroup(Cols({"M_SINGLE", "M_MARRIED", "M_DIVORCED"}));
    b.AddGroup(Cols({"ARREST_BEFORE", "ARREST_BEFORENO"}));
    b.AddGroup(Cols({"PRISON_BEFORE", "PRISON_BEFORENO"}));
    // The default version asks about pending charges with the text field PENDING_CHARGES alone.
    // Only MakePrea() has this pair of boxes, and there PENDING_CHARGES becomes the explanation
    // next to them.
    if (Prea) b.AddGroup(Cols({"PendingCharges", "PendingChargesNo"}));
    b.AddGroup(Cols({"ESCAPED", "ESCAPEDNO"}));
    b.AddGroup(Cols({"INFORMANT", "INFORMANTNO"}));
    // Asked in MakePrea() only, right after the informant question, which is also where the group
    // stands.
    if (Prea) b.AddGroup(Cols({"LawEnforcementEmployed", "LawEnforcementEmployedNO"}));
    b.AddGroup(Cols({"READ_WRITE", "READ_WRITENO"}));
    b.AddGroup(Cols({"HSDIP_GED", "HSDIP_GEDNO"}));
    // These two boxes are both a group of their own and the dependents of HSDIP_GED below. Once
    // HSDIP_GED is checked they are disabled and shown unchecked; checking HSDIP_GEDNO triggers
    // nothing, so the ESE question stays open.
    b.AddGroup(Cols({"ESE", "ESENO"}));
    b.AddGroup(Cols({"EMPLOYED", "EMPLOYEDNO"}));
    // One group of four, so the discharge types are alternatives to a single question. MILITARYSVC
    // is not part of it and no dependency links them, so the discharge boxes don't wait for it.
    b.AddGroup(Cols({"DISCHARGE_HONORABLE", "DISCHARGE_DISHONORABLE", "DISCHARGE_GENERAL", "DISCHARGE_MEDICAL"}));
    b.AddGroup(Cols({"GEDCLASS", "NOGED"}));
    b.AddGroup(Cols({"AA", "NOAA"}));
    b.AddGroup(Cols({"NA", "NONA"}));
    // The PREA version has no substance abuse or medical section, so the pairs of those sections
    // go in for the default version only. The JASA class, in turn, is offered only in the PREA
    // version.
    if (Prea) {
        b.AddGroup(Cols({"JASAYes", "JASANo"}));
    } else {
        b.AddGroup(Cols({"ALCOHOLDRINK", "ALCOHOLDRINKNO"}));
        b.AddGroup(Cols({"ALCOHOL_DT_BLOWOUTS", "ALCOHOL_DT_BLOWOUTSNO"}));
        b.AddGroup(Cols({"DRUGSUSE", "DRUGSUSENO"}));
        b.AddGroup(Cols({"MEDPROBLEMS", "MEDPROBLEMSNO"}));
        b.AddGroup(Cols({"MEDSTAKEN", "MEDSTAKENNO"}));
        b.AddGroup(Cols({"HEADINJURY", "HEADINJURYNO"}));
        b.AddGroup(Cols({"PHYSICALIMPAIRED", "PHYSICALIMPAIREDNO"}));
    }
    // Common to both, though the question sits in different places: at the end of the medical
    // section by default, and in the education section of the PREA version. Standing between the
    // two conditional blocks, it keeps questionnaire order in both.
    b.AddGroup(Cols({"FACWORK", "FACWORKNO"}));
    // The four mental health questions, which only MakeDefault() asks.
    if (!Prea) {
        b.AddGroup(Cols({"MEDSMENTALHEALTH", "MEDSMENTALHEALTHNO"}));
        b.AddGroup(Cols({"CARENERVES", "CARENERVESNO"}));
        b.AddGroup(Cols({"SUICIDE_THOUGHT", "SUICIDE_THOUGHTNO"}));
        b.AddGroup(Cols({"SUICIDE_ATTEMPTED", "SUICIDE_ATTEMPTEDNO"}));
    }
    b.AddGroup(Cols({"KNOWCODEFEND_INJAIL", "KNOWCODEFEND_INJAIL_NO"}));
    b.AddGroup(Cols({"KNOWNENEMY_INJAIL", "KNOWNENEMY_INJAIL_NO"}));
    // The second name ends in the digit zero, not the letter O, matching the item in Custody().
    // Changing one without the other would leave the group naming a column that no item has.
    b.AddGroup(Cols({"KNOWOTHER_INJAIL", "KNOWOTHER_INJAIL_N0"}));
    b.AddGroup(Cols({"GANGAFFIL", "GANGAFFILNO"}));
    b.AddGroup(Cols({"ATTITUDE_COOPERATIVE", "ATTITUDE_COOPERATIVENO"}));
    b.AddGroup(Cols({"ATTITUDE_FAIR", "ATTITUDE_FAIRNO"}));
    b.AddGroup(Cols({"ATTITUDE_AGITATED", "ATTITUDE_AGITATEDNO"}));
    b.AddGroup(Cols({"ATTITUDE_POOR", "ATTITUDE_POORNO"}));
    b.AddGroup(Cols({"ATTITUDE_HOSTILE", "ATTITUDE_HOSTILENO"}));
    b.AddGroup(Cols({"ATTITUDE_OTHER", "ATTITUDE_OTHERNO"}));
    // Three alternatives for the assessed risk. The boxes for the history of escape,
    // ESCAPE_DOCUMENTED to ESCAPE_NONE, look alike but are left without a group.
    b.AddGroup(Cols({"ESCAPERISK_LOW", "ESCAPERISK_MEDIUM", "ESCAPERISK_HIGH"}));
    b.AddGroup(Cols({"CASEWORKER_IMPRESSION_LOW", "CASEWORKER_IMPRESSION_MEDIUM", "CASEWORKER_IMPRESSION_HIGH", "CASEWORKER_IMPRESSION_HIGHEST"}));
    b.AddGroup(Cols({"SmallPhysicalStatureYes", "SmallPhysicalStatureNo"}));
    b.AddGroup(Cols({"CLASS_MINIMUM", "CLASS_MEDIUM", "CLASS_HIGH", "CLASS_MAXIMUM"}));
    // These follow the lines MakePrea() adds to its classification section, in the same order; the
    // last pair belongs to the section for the interviewing member at the very end. The column
    // spellings, SEXABUSEINPRISION among them, have to agree with the items letter for letter.
    if (Prea) {
        b.AddGroup(Cols({"HomosexualYes", "HomosexualNo"}));
        b.AddGroup(Cols({"FeelAtRiskOfYourPersonalSafetyYes", "FeelAtRiskOfYourPersonalSafetyNo"}));
        b.AddGroup(Cols({"SEXABUSEINPRISION", "SEXABUSEINPRISIONNO"}));
        b.AddGroup(Cols({"SexuallyAssaultedAnotherPersonYes", "SexuallyAssaultedAnotherPersonNo"}));
        b.AddGroup(Cols({"SEXCONVICTION", "SEXCONVICTIONNO"}));
        b.AddGroup(Cols({"RiskOfCommitSexualAssaultOrBeingVictimizedYes", "RiskOfCommitSexualAssaultOrBeingVictimizedNo"}));
    }
    // The ESE question applies only without a diploma.
    b.AddDependency(QStringLiteral("HSDIP_GED"), Cols({"ESE", "ESENO"}));
}

// The order of the << calls is the order of the questionnaire, and with it the order of the
// bindings. The result has eleven sections and a binder holding rules but no bindings yet;
// Default() completes it with BindItems().
TAssessmentQuestionnaire MakeDefault()
{
    TAssessmentQuestionnaire q;
    q.Title = QStringLiteral("CLASSIFICATION INTERVIEW");
    // Title and PrintTitle are set separately because they differ in case here; in the PREA
    // version the two texts are equal.
    q.PrintTitle = QStringLiteral("Classification Interview");
    q.Sections << Heading();
    q.Sections << TQSection{QString(), Residence()};
    // The three earlier charges are three sets of numbered columns, DATE_CHARGE1 to DATE_CHARGE3
    // and so on, so a fourth one would need new columns, not just another line. Parole and
    // probation have no group and can both be checked.
    q.Sections << TQSection{
        QStringLiteral("LEGAL INFORMATION AND CRIMINAL HISTORY"),
        {{T(QStringLiteral("Current Charges"), "CURRENT_CHARGES", 60)},
         {T(QStringLiteral("Attorney's Name"), "ATTORNEY_NAME", 30), Money(QStringLiteral("Bond"), "BOND")},
         {Q(QStringLiteral("Have you been arrested before?")), Yes("ARREST_BEFORE"), No("ARREST_BEFORENO"), Q(QStringLiteral("Have you ever been in prison?")),
          Yes("PRISON_BEFORE"), No("PRISON_BEFORENO")},
         {Q(QStringLiteral("Are you currently or have you ever been on parole or probation?")), B(QStringLiteral("Parole"), "PAROLE"),
          B(QStringLiteral("Probation"), "PROBATION")},
         {T(QStringLiteral("How did you get along in prison/jail?"), "GETALONGJAIL", 40)},
         {T(QStringLiteral("Pending Charges"), "PENDING_CHARGES", 60)},
         {D(QStringLiteral("Date"), "DATE_CHARGE1"), T(QStringLiteral("Offense"), "OFFENSE1", 14), T(QStringLiteral("Disposition"), "DISPO1", 14),
          DT(QStringLiteral("Time Incarcerated"), "TIMEINCAR1")},
         {D(QStringLiteral("Date"), "DATE_CHARGE2"), T(QStringLiteral("Offense"), "OFFENSE2", 14), T(QStringLiteral("Disposition"), "DISPO2", 14),
          DT(QStringLiteral("Time Incarcerated"), "TIMEINCAR2")},
         {D(QStringLiteral("Date"), "DATE_CHARGE3"), T(QStringLiteral("Offense"), "OFFENSE3", 14), T(QStringLiteral("Disposition"), "DISPO3", 14),
          DT(QStringLiteral("Time Incarcerated"), "TIMEINCAR3")},
         Escaped(),
         {Q(QStringLiteral("Have you ever been an informant to Law Enforcement?")), Yes("INFORMANT"), No("INFORMANTNO")}}};
    // Kept in a local variable because it is built in steps: the braces give the first lines and
    // the rest are appended below.
    TQSection education{
        QStringLiteral("EDUCATIONAL STATUS/VOCATIONAL AND MILITARY HISTORY"),
        {{Q(QStringLiteral("Can you read and write?")), Yes("READ_WRITE"), No("READ_WRITENO"), T(QStringLiteral("Highest grade completed"), "HIGHGRADE", 15),
          T(QStringLiteral("Where"), "SCLNAME", 30)},
         {Q(QStringLiteral("Ages 18 - 21 High School Diploma or GED?")), Yes("HSDIP_GED"), No("HSDIP_GEDNO"), Q(QStringLiteral("If No, ESE?")), Yes("ESE"),
          No("ESENO")},
         Employment()}};
    // Adds both lines of the list one after the other, directly below the employment line that
    // ends the braces above.
    education.Lines << Work();
    // The type has to be written out, since a bare braced list can't be an operand of <<. The
    // income boxes are in no group, so a person may have several sources; the field after "Other"
    // has an empty caption because the box already labels it.
    education.Lines << TQLine{Q(QStringLiteral("Other Income:")),
                              B(QStringLiteral("SSI"), "SSI"),
                              B(QStringLiteral("AFDC"), "AFDC"),
                              B(QStringLiteral("Welfare"), "WELFARE"),
                              B(QStringLiteral("Unemployment"), "UNEMPLOYMENT"),
                              B(QStringLiteral("Other"), "OTHEREMPLOY"),
                              T(QString(), "OTHEREMPLOYNAME", 15)};
    education.Lines << TQLine{Q(QStringLiteral("Military History:")), B(QStringLiteral("Military Service"), "MILITARYSVC"),
                              T(QStringLiteral("Branch"), "BRANCH", 6)};
    education.Lines << TQLine{Q(QStringLiteral("Type of Discharge:")), B(QStringLiteral("Honorable"), "DISCHARGE_HONORABLE"),
                              B(QStringLiteral("Dishonorable"), "DISCHARGE_DISHONORABLE"), B(QStringLiteral("General"), "DISCHARGE_GENERAL"),
                              B(QStringLiteral("Medical"), "DISCHARGE_MEDICAL")};
    // The question and its three Yes/No pairs share one line here. Each class has its own group,
    // so answering for GED leaves AA and NA untouched.
    education.Lines << TQLine{Q(QStringLiteral("Do you feel you could benefit from any of the following classes?")),
                              Q(QStringLiteral("GED")),
                              Yes("GEDCLASS"),
                              No("NOGED"),
                              Q(QStringLiteral("AA")),
                              Yes("AA"),
                              No("NOAA"),
                              Q(QStringLiteral("NA")),
                              Yes("NA"),
                              No("NONA")};
    // The section is copied into the list at this point, so a line appended to the local variable
    // after this would not reach the questionnaire.
    q.Sections << education;
    // Each pair here has a group in the part of SharedGroups() that the PREA version skips. The
    // type and amount fields stay open whatever is answered, as no dependency names them.
    q.Sections << TQSection{
        QStringLiteral("SUBSTANCE ABUSE AND TREATMENT HISTORY"),
        {{Q(QStringLiteral("Do you drink alcohol?")), Yes("ALCOHOLDRINK"), No("ALCOHOLDRINKNO"), Q(QStringLiteral("Ever had DTs or blackouts?")),
          Yes("ALCOHOL_DT_BLOWOUTS"), No("ALCOHOL_DT_BLOWOUTSNO")},
         {T(QStringLiteral("Type"), "ALCOHOL_TYPE", 15), T(QStringLiteral("Amount"), "ALCOHOL_AMT", 10), T(QStringLiteral("Days per week"), "ALCOHOL_DAYSPERWEEK", 2)},
         {Q(QStringLiteral("Do you use drugs?")), Yes("DRUGSUSE"), No("DRUGSUSENO"), T(QStringLiteral("How often?"), "DRUGS_HOWOFTENUSE", 15)},
         {T(QStringLiteral("Type"), "DRUGS_TYPE", 20), T(QStringLiteral("Amount"), "DRUGS_AMT", 10), T(QStringLiteral("Days per week"), "DRUGS_DAYSPERWEEKUSE", 2)},
         {Q(QStringLiteral("Treatment History:")), T(QStringLiteral("Where"), "TREATMENTHISTORYWHERE", 30), D(QStringLiteral("When"), "TREATMENTHISTORYWHEN")}}};
    // The explanations are memo buttons, which fit on the same line as their question, where the
    // mental health section below uses memos on the page with a line each. The hospitalizations
    // are numbered columns for three stays, like the charges above.
    q.Sections << TQSection{
        QStringLiteral("MEDICAL"),
        {{Q(QStringLiteral("Do you have any medical problems?")), Yes("MEDPROBLEMS"), No("MEDPROBLEMSNO"), MB(QStringLiteral("Explain"), "MEDPROBLEMSEXPLAIN")},
         {Q(QStringLiteral("Are you currently taking any medications?")), Yes("MEDSTAKEN"), No("MEDSTAKENNO"),
          MB(QStringLiteral("Current Medication"), "MEDSTAKEN_LIST")},
         {Q(QStringLiteral("Have you ever had a head injury or a seizure?")), Yes("HEADINJURY"), No("HEADINJURYNO"),
          MB(QStringLiteral("Explain"), "HEADINJURY_EXPLAIN")},
         {Q(QStringLiteral("Do you have any physical impairments?")), Yes("PHYSICALIMPAIRED"), No("PHYSICALIMPAIREDNO"),
          MB(QStringLiteral("Explain"), "PHYSICALIMPAIRED_LIST")},
         {Q(QStringLiteral("Hospitalizations:"))},
         {D(QStringLiteral("Date"), "HOSPDATE1"), T(QStringLiteral("Where"), "HOSPWHERE1", 25), T(QStringLiteral("Reason"), "HOSPREASON1", 30)},
         {D(QStringLiteral("Date"), "HOSPDATE2"), T(QStringLiteral("Where"), "HOSPWHERE2", 25), T(QStringLiteral("Reason"), "HOSPREASON2", 30)},
         {D(QStringLiteral("Date"), "HOSPDATE3"), T(QStringLiteral("Where"), "HOSPWHERE3", 25), T(QStringLiteral("Reason"), "HOSPREASON3", 30)},
         {Q(QStringLiteral("Are you able to work at this facility if directed to do so:")), Yes("FACWORK"), No("FACWORKNO")},
         {T(QStringLiteral("If No, Reason why:"), "FACWORKNO_REASON", 50)}}};
    // "Current Ideation?" has only a memo and no boxes, so it has no group. The other four
    // questions each have a pair and a memo on the line below.
    q.Sections << TQSection{
        QStringLiteral("MENTAL HEALTH"),
        {{Q(QStringLiteral("Are you currently or have you ever taken medication for mental health reasons?")), Yes("MEDSMENTALHEALTH"),
          No("MEDSMENTALHEALTHNO")},
         {ME(QStringLiteral("Medications"), "MEDSMENTALHEALTH_LIST")},
         {Q(QStringLiteral("Have you ever been under care for your nerves or emotional crisis?")), Yes("CARENERVES"), No("CARENERVESNO")},
         {ME(QStringLiteral("Explain"), "CARENERVES_EXPLAIN")},
         {Q(QStringLiteral("Have you ever thought about suicide?")), Yes("SUICIDE_THOUGHT"), No("SUICIDE_THOUGHTNO")},
         {ME(QStringLiteral("Comments"), "SUICIDE_THOUGHTCMTS")},
         {Q(QStringLiteral("Have you ever attempted suicide?")), Yes("SUICIDE_ATTEMPTED"), No("SUICIDE_ATTEMPTEDNO")},
         {ME(QStringLiteral("Comments"), "SUICIDE_ATTEMPTEDCMTS")},
         {ME(QStringLiteral("Current Ideation?"), "CURRENT_IDEATION")}}};
    q.Sections << TQSection{QStringLiteral("CUSTODY CONSIDERATIONS"), Custody()};
    q.Sections << Caseworker();
    q.Sections << TQSection{QStringLiteral("CLASSIFICATION"), Classification()};
    // Starts with the acknowledgement alone, so that the signature lines from SignOff() can be
    // appended under the text they refer to.
    TQSection receipt{QStringLiteral("ORIENTATION MANUAL RECEIPT"),
                      {{Note(QStringLiteral("I acknowledge receiving the Inmate Rules and Regulations handbook of this facility."))}}};
    receipt.Lines << SignOff();
    q.Sections << receipt;
    // The same fourteen columns that Heading() shows, in a different order. A column added to the
    // heading isn't included here by itself.
    q.BlankColumns = Cols({"AGENCY", "CELLNO", "ASSESSDATE", "ASSESSTIME", "LNAME", "FNAME", "MNAME", "BOOKNO", "DOB", "AGE", "SEX", "RELEGION",
                           "INMATE_ADDRESS", "RACE"});
    // Puts the rules into the binder before BindItems() runs; that method copies the groups and
    // dependencies it finds, so rules are to be in place by the time the maker returns.
    SharedGroups(q.Binder, false);
    return q;
}

// Shares the heading, residence, custody, caseworker, classification and sign-off parts with the
// default version, but leaves out the substance abuse, medical and mental health sections and adds
// its own questions. It comes to nine sections. A change to a shared part shows up in both
// versions.
TAssessmentQuestionnaire MakePrea()
{
    TAssessmentQuestionnaire q;
    q.Title = QStringLiteral("CLASSIFICATION INTERVIEW (PREA Version)");
    q.PrintTitle = QStringLiteral("CLASSIFICATION INTERVIEW (PREA Version)");
    q.Sections << Heading();
    q.Sections << TQSection{QString(), Residence()};
    // Has no title and, unlike the legal section of the default version, no current charges,
    // attorney, bond or charge history. Mixed-case columns such as OfficerName keep their case in
    // the control name, giving "dbedtOfficerName".
    q.Sections << TQSection{
        QString(),
        {{Q(QStringLiteral("Have you been arrested before?")), Yes("ARREST_BEFORE"), No("ARREST_BEFORENO"), Q(QStringLiteral("Have you ever been in prison?")),
          Yes("PRISON_BEFORE"), No("PRISON_BEFORENO")},
         {Q(QStringLiteral("Are you currently or have you ever been on parole or probation?")), B(QStringLiteral("Parole"), "PAROLE"),
          B(QStringLiteral("Probation"), "PROBATION"), T(QStringLiteral("Officer Name"), "OfficerName", 20)},
         {T(QStringLiteral("How did you get along in prison/jail?"), "GETALONGJAIL", 40)},
         {Q(QStringLiteral("Do you have any pending cases or charge in any other County?")), Yes("PendingCharges"), No("PendingChargesNo"),
          T(QStringLiteral("Explain"), "PENDING_CHARGES", 25)},
         Escaped(),
         {Q(QStringLiteral("Have you ever been an informant to Law Enforcement?")), Yes("INFORMANT"), No("INFORMANTNO")},
         {Q(QStringLiteral("Have you ever been Employed by a Law Enformcement Agency?")), Yes("LawEnforcementEmployed"), No("LawEnforcementEmployedNO")},
         {ME(QStringLiteral("Explain"), "LawEnforcementEmployedExplain")}}};
    // The three language boxes are in no group, so one person can have more than one of them
    // checked. They take room on the first line, and the school fields move to a line of their
    // own.
    TQSection education{
        QStringLiteral("EDUCATIONAL STATUS/VOCATIONAL AND MILITARY HISTORY"),
        {{Q(QStringLiteral("Can you read and write?")), Yes("READ_WRITE"), No("READ_WRITENO"), B(QStringLiteral("English"), "EnglishSpeaker"),
          B(QStringLiteral("Spanish"), "SpanishSpeaker"), B(QStringLiteral("Other Language"), "OtherLanguage")},
         {ME(QStringLiteral("Explain"), "LanguageExplain")},
         {T(QStringLiteral("Highest grade completed"), "HIGHGRADE", 15), T(QStringLiteral("Where"), "SCLNAME", 30)},
         {Q(QStringLiteral("Ages 18 - 21 High School Diploma or GED?")), Yes("HSDIP_GED"), No("HSDIP_GEDNO"), Q(QStringLiteral("If No, ESE?")), Yes("ESE"),
          No("ESENO")},
         Employment()}};
    education.Lines << Work();
    // Has one box more than the default version, MilitaryIncome, which is a column apart from
    // MILITARYSVC on the next line.
    education.Lines << TQLine{Q(QStringLiteral("Other Income: ")),
                              B(QStringLiteral("SSI"), "SSI"),
                              B(QStringLiteral("AFDC"), "AFDC"),
                              B(QStringLiteral("Welfare"), "WELFARE"),
                              B(QStringLiteral("Unemployment"), "UNEMPLOYMENT"),
                              B(QStringLiteral("Military"), "MilitaryIncome"),
                              B(QStringLiteral("Other"), "OTHEREMPLOY"),
                              T(QString(), "OTHEREMPLOYNAME", 15)};
    education.Lines << TQLine{Q(QStringLiteral("Military History: ")), B(QStringLiteral("Military Service"), "MILITARYSVC"),
                              T(QStringLiteral("Branch"), "BRANCH", 6)};
    education.Lines << TQLine{Q(QStringLiteral("Type of Discharge:")), B(QStringLiteral("Honorable"), "DISCHARGE_HONORABLE"),
                              B(QStringLiteral("Dishonorable"), "DISCHARGE_DISHONORABLE"), B(QStringLiteral("General"), "DISCHARGE_GENERAL"),
                              B(QStringLiteral("Medical"), "DISCHARGE_MEDICAL")};
    // The question gets its own line here because four classes follow, where the default version
    // fits three beside it.
    education.Lines << TQLine{Q(QStringLiteral("Do you feel you could benefit from any of the following classes?"))};
    education.Lines << TQLine{Q(QStringLiteral("GED")), Yes("GEDCLASS"), No("NOGED"), Q(QStringLiteral("AA")), Yes("AA"),     No("NOAA"),
                              Q(QStringLiteral("NA")),  Yes("NA"),       No("NONA"),  Q(QStringLiteral("JASA")), Yes("JASAYes"), No("JASANo")};
    // Uses the same FACWORK columns as the medical section of the default version, so the answer
    // lands in the same place in the row whichever version was filled in.
    education.Lines << TQLine{Q(QStringLiteral("Are you able to work at this facility if directed to do so, as an Inmate Worker?")), Yes("FACWORK"),
                              No("FACWORKNO")};
    education.Lines << TQLine{T(QStringLiteral("If No, Reason why:"), "FACWORKNO_REASON", 50)};
    q.Sections << education;
    q.Sections << TQSection{QStringLiteral("CUSTODY CONSIDERATIONS"), Custody()};
    q.Sections << Caseworker();
    // A local variable again, as the shared lines are only the start: the PREA questions are
    // appended below them and before the section is added to the list.
    TQSection classification{QStringLiteral("CLASSIFICATION"), Classification()};
    classification.Lines << TQLine{Q(QStringLiteral("Are you homosexual?")), Yes("HomosexualYes"), No("HomosexualNo")};
    classification.Lines << TQLine{Q(QStringLiteral("Do you feel threatened and/or are you in fear for your personal  safety?")),
                                   Yes("FeelAtRiskOfYourPersonalSafetyYes"), No("FeelAtRiskOfYourPersonalSafetyNo")};
    // Each of these questions is a Yes/No pair whose columns must match a group in the last Prea
    // block of SharedGroups().
    classification.Lines << TQLine{Q(QStringLiteral("Have you ever been sexually assaulted?")), Yes("SEXABUSEINPRISION"), No("SEXABUSEINPRISIONNO")};
    classification.Lines << TQLine{Q(QStringLiteral("Have you ever participated in sexually assaulting another person?")),
                                   Yes("SexuallyAssaultedAnotherPersonYes"), No("SexuallyAssaultedAnotherPersonNo")};
    classification.Lines << TQLine{Q(QStringLiteral("Have you been classified as a sexual perdator or offender?")), Yes("SEXCONVICTION"),
                                   No("SEXCONVICTIONNO")};
    // One memo serves all five questions above it; none of them has an explanation of its own.
    classification.Lines << TQLine{ME(QStringLiteral("Comments:"), "AdditionalSexualReleatedComments")};
    q.Sections << classification;
    // Each note is in its own braces and so is a line by itself. The second text is two adjacent
    // literals that the compiler joins into one, so the space at the end of the first part is
    // needed to keep the words apart.
    TQSection receipt{QStringLiteral("ORIENTATION MANUAL RECEIPT"),
                      {{Note(QStringLiteral("I acknowledge receiving the Inmate Rules and Regulations handbook of this facility."))},
                       {Note(QStringLiteral("I have received information on the facility's zero tolerance of sexual abuse and sexual harassment "
                                            "and on how to report it."))}}};
    receipt.Lines << SignOff();
    q.Sections << receipt;
    // Comes after the signatures, as the last section. Its pair is likewise the last group added
    // for this version.
    q.Sections << TQSection{QStringLiteral("CLASSIFICATION/INTERVIEWING MEMBER USE ONLY"),
                            {{Q(QStringLiteral("Based on the interview, this inmate is determined to be risk to commit sexual assault or to be at risk of "
                                               "being victimized.")),
                              Yes("RiskOfCommitSexualAssaultOrBeingVictimizedYes"), No("RiskOfCommitSexualAssaultOrBeingVictimizedNo")}}};
    // Nine of the fourteen heading columns: AGENCY, CELLNO and the three name columns are in the
    // default list but not in this one.
    q.BlankColumns = Cols({"BOOKNO", "ASSESSDATE", "ASSESSTIME", "RELEGION", "INMATE_ADDRESS", "AGE", "DOB", "RACE", "SEX"});
    // The true must go with the items built above. With false, groups would be added for medical
    // and mental health columns that this version doesn't have, and its own pairs would be left
    // without a group.
    SharedGroups(q.Binder, true);
    return q;
}

} // namespace

// The control name is a prefix for the sort of control followed by the column exactly as the item
// spells it, so ESCAPERISK_LOW gives "dbchkESCAPERISK_LOW" and DATE_INMATESIGN gives
// "dbdtpDATE_INMATESIGN". Controls are looked up by object name, so a form has to use these same
// names.
QString TAssessmentQuestionnaire::ControlName(const TQItem &Item)
{
    // The kind decides first, and the editor counts only for a Field. That is how two items with
    // the same Memo editor get "btn" in one case and "dbmem" in the other.
    switch (Item.Kind) {
    case K::Box: return QStringLiteral("dbchk") + Item.Column;
    case K::MemoButton: return QStringLiteral("btn") + Item.Column;
    case K::Memo: return QStringLiteral("dbmem") + Item.Column;
    case K::Field:
        switch (Item.Editor) {
        case E::Date:
        case E::Time:
        case E::DateTime: return QStringLiteral("dbdtp") + Item.Column;
        case E::Lookup: return QStringLiteral("dblcb") + Item.Column;
        // Takes in Text, Number and Money alike, which all use a line edit.
        default: return QStringLiteral("dbedt") + Item.Column;
        }
    // Captions, notes and signature lines have no control, so they get an empty name. BindItems()
    // doesn't ask for one, as it skips items without a column.
    default: return {};
    }
}

// Returns a pointer into Sections, not a copy. It stays good while the sections are left
// unchanged, which for the objects from Default() and Prea() means until the program ends.
const TQItem *TAssessmentQuestionnaire::ItemOf(const QString &Column) const
{
    // Searches in questionnaire order and stops at the first match, ignoring case, so
    // "officername" finds OfficerName. The test for an empty column keeps captions and notes out;
    // without it, a search for an empty name would return the first caption.
    for (const TQSection &s : Sections)
        for (const TQLine &l : s.Lines)
            for (const TQItem &i : l)
                if (!i.Column.isEmpty() && i.Column.compare(Column, Qt::CaseInsensitive) == 0) return &i;
    // Reached when the column is not in this version, for example JASAYes asked of the default
    // one, so callers need to check for null.
    return nullptr;
}

// Completes a questionnaire after its maker has run. Bindings are taken from the sections and
// rules from the present binder, so calling it again gives the same result instead of doubling the
// bindings.
void TAssessmentQuestionnaire::BindItems()
{
    // The bindings come first in questionnaire order; the groups were added by the maker.
    TQuestionnaireBinder b;
    // The column decides whether an item is bound, not its kind. Shown-only items are bound too,
    // since they still have to display their value.
    for (const TQSection &s : Sections)
        for (const TQLine &l : s.Lines)
            for (const TQItem &i : l)
                if (!i.Column.isEmpty()) b.AddBinding(ControlName(i), i.Column, i.Editor);
    // The rules are read from the old binder while the new one is being filled, so Binder may only
    // be replaced after both loops.
    for (const QStringList &g : Binder.Groups()) b.AddGroup(g);
    for (const TQuestionnaireBinder::TDependency &d : Binder.Dependencies()) b.AddDependency(d.Trigger, d.Dependents);
    Binder = b;
}

// The returned object lives until the program ends, so references to it or to its binder can be
// kept. TQuestionnaireEditors relies on such a lifetime, as it holds its binder by reference.
const TAssessmentQuestionnaire &TAssessmentQuestionnaire::Default()
{
    // Built on the first call only, and C++ guarantees that this happens once even if several
    // threads call at the same time. The lambda gives BindItems() a modifiable local to work on
    // before the result becomes constant.
    static const TAssessmentQuestionnaire q = [] {
        TAssessmentQuestionnaire d = MakeDefault();
        d.BindItems();
        return d;
    }();
    return q;
}

const TAssessmentQuestionnaire &TAssessmentQuestionnaire::Prea()
{
    // Independent of the static in Default(): each version is built only when it is first asked
    // for, and neither shares sections or rules with the other after that.
    static const TAssessmentQuestionnaire q = [] {
        TAssessmentQuestionnaire p = MakePrea();
        p.BindItems();
        return p;
    }();
    return q;
}

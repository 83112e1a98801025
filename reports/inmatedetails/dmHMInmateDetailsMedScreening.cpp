/*
 * Prints the medical screenings of a booking: one title with the inmate's contacts, then a run of
 * sections for each screening. The constructor sets up a jail connection and two queries and
 * builds the layout from column names. MedScreenPrint fills qryInmate and qryMedical, binds them
 * to ppHoldmark and ppMedical and prints, with the screenings tied to the booking by BOOKNO.
 * Handlers put texts such as "N/A" in place of blank columns. PrintBookingMedicalScreenings is the
 * way in from the booking window: it checks the viewing right, writes the log entry and runs the
 * module for the booking's screenings.
 */
#include "reports/inmatedetails/dmHMInmateDetailsMedScreening.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <tuple>

using plat::report::Band;
using plat::report::Item;

const QString TdtmHMInmateDetailsMedScreening::kMedicalTextKey = QStringLiteral("4TfBr7uNzXd3orRb1GUpMa");

namespace {

constexpr double kScreeningRow = 5;

const QString kNotApplicable = QStringLiteral("Not applicable.");

// Null, empty and spaces-only values count alike, so a column padded with spaces also gets its
// replacement text.
bool blank(const QVariant &value) { return value.isNull() || value.toString().trimmed().isEmpty(); }

} // namespace

// The list is built on the first call and then shared. Its names carry the prefix mi because
// MedScreenPrint selects from HMMEDI under that alias. A field added to the title or to a section
// needs its column here as well, or the query will not deliver it.
const QString &TdtmHMInmateDetailsMedScreening::ScreeningColumns()
{
    static const QString columns = QStringLiteral(
        "mi.MEDICALNO, mi.MEDICALINT, mi.BOOKNO, mi.VORNID, mi.LNAME, mi.FNAME, mi.MNAME, mi.STATE, mi.ZIPCODE, mi.ADDRESS, "
        "mi.PHONENO, mi.INMATEDOC, mi.HEALTHINS, mi.INSURANCENO, mi.MEDICATIONINFO, mi.PHYILLDIS, mi.VENERALDIS, mi.INFECTDIS, "
        "mi.MEDICALPROBL, mi.SPECIALMEDICATION, mi.UNDERDOCCARE, mi.RASH, mi.SKININFECTIONS, mi.SIGNSOFDRUG, mi.PUPILSIZE, "
        "mi.NEEDLEMARKS, mi.BODYDEFORMATIES, mi.TRAUMAMARKS, mi.BRUISES, mi.LESIONS, mi.EASEOFMOV, mi.SKINCONDITION, "
        "mi.JAUNDICE, mi.ALCOHOLABUSE, mi.DRUGUSAGE, mi.KINLNAME, mi.KINFNAME, mi.KINMNAME, mi.KINADDRESS, mi.KINSTATE, "
        "mi.KINZIPCODE, mi.KINCOUNTRY, mi.KINPHONENO, mi.MEDICALHISTBY, mi.INMATEDOCNAME, mi.HEALTHINSNAME, mi.HEALTHINSNO, "
        "mi.EMERGCONTLNAME, mi.EMERGCONTPHONE, mi.EMERGCONTADDRESS, mi.EMERGCONTSTATE, mi.EMERGENCYCONTZIPCODE, "
        "mi.EMERGCONTCITY, mi.CONSCIOUS, mi.UNCONSCIOUS, mi.LOSTCONSIOUS, mi.NORMALBEHAV, mi.ABNORMALBEHAV, mi.ABNORMALDESC, "
        "mi.ALCOHOL, mi.APPEARINTOX, mi.CONSUMEALCOHOL, mi.ALCOHOLPM, mi.ALCOHOLAM, mi.LIQUOR, mi.BEER, mi.WINE, "
        "mi.DRUGABUSESIGNS, mi.DRUGSLATELY, mi.DRUGPM, mi.DRUGAM, mi.CHEWTOBACCO, mi.SMOKE, mi.CIGARETTE, mi.CIGAR, mi.PIPE, "
        "mi.USEMEDICINE, mi.MEDICATIONUSED, mi.ALLERGICMEDICINE, mi.HOSPITLATELY, mi.DRUGPROGRAM, mi.MAJORDENTAL, "
        "mi.MEDALLERGICTO, mi.LASTTETANUS, mi.PREGNANT, mi.BIRTHCONTROL, mi.RECENTLYABORT, mi.RECENTLYBIRTH, mi.WEEKSPREG, "
        "mi.MONTHSPREG, mi.WHENABORT, mi.CONTSUICIDE, mi.ATTEMPTSUICIDE, mi.WHENATTEMPTEDSUICIDE, mi.CURRENTSUICIDE, "
        "mi.PROBLEMSOTHER, mi.HIGHBLOOD, mi.RHEUMATIC, mi.HEARTCONDITION, mi.ARTHRITIS, mi.ASTHMA, mi.BODYVERMIN, "
        "mi.NEEDLEMARK, mi.SYSPHILIS, mi.HEPATITS, mi.ULCER, mi.SEVEREINJ, mi.EPILEPSY, mi.DIABETES, mi.CANCER, mi.SKININFECT, "
        "mi.SKINRASH, mi.TUBERCU, mi.FAINTED, mi.GONORRHEA, mi.LICE, mi.HERPES, mi.CONTACTS, mi.GLASSES, mi.DENTURES, "
        "mi.PROSTHETICS, mi.EMERGCONTFNAME, mi.EMERGCONTMNAME, mi.RPTDATE, mi.RPTTIME, mi.VIC_UPDATE, mi.SPECIFICDIET, "
        "mi.SPECIFICDIETINFORMATION, mi.WHENCONTEMPSUICIDE, mi.HEADINJURY, mi.MENTALHEALTHPROBLEM, mi.EXPOSEDTOEXPLAIN, "
        "mi.SEIZURES, mi.CUTS, mi.INFESTATIONS, mi.MEDICALHISTBYNO, mi.BIRTHCONT, mi.PRODUCTIVECOUGH, mi.WEIGHTLOSS_DIETING, "
        "mi.TIREDNESS_FATIGUE, mi.PRODUCTIVECOUGHEXPLAIN, mi.WEIGHTLOSS_DIETINGEXPLAIN, mi.TIREDNESS_FATIGUEEXPLAIN, mi.LMP, "
        "mi.PAINFUL_DENTAL_CONDITION, mi.MOBILITY_RESTRICTED, mi.MOBILITY_RESTRICTEDEXPLAIN, mi.UNIQUEKEY, mi.DRUGS_HOWOFTEN, "
        "mi.DRUGS_WHATKIND, mi.DRUGS_LASTTIME, mi.DRUGS_HOWMUCH, mi.ALCOHOL_HOWOFTEN, mi.ALCOHOL_WHATKIND, "
        "mi.ALCOHOL_LASTTIME, mi.ALCOHOL_HOWMUCH, mi.HOPELESSNESS, mi.HOPELESSNESS_EXPLAIN, mi.APPEARSTOBEWITHDRAWING, "
        "mi.APPEARSTOBEWITHDRAWING_EXPLAIN, mi.ILLNESS, mi.PAIN, mi.BLEEDING, mi.FEVER, mi.MINORINJURIES, "
        "mi.VISIBLESIGNS_MAJOREXPLAIN, mi.VISIBLESIGNS_MINOREXPLAIN, mi.ASSAULTRISK_EXPLAIN, mi.SUICIDERISK_EXPLAIN, "
        "mi.CONSCIOUSNESS_EXPLAIN, mi.ASSAULTRISK, mi.SUICIDERISK, mi.FEMALE_ABDOMINALPAIN, mi.DISCHARGE, mi.ABDOMINALPAIN, "
        "mi.CHESTPAIN, mi.FEMALE_ADDITIONALINFO, mi.SHORTNESSOFBREATH, mi.PLACEMENT_EMERGENCYROOM, mi.PLACEMENT_GENERALPOP, "
        "mi.PLACEMENT_INFIRMARY, mi.PLACEMENT_ISOLATION, mi.PLACEMENT_OBSERVATION, mi.PLACEMENT_NEXTSICKCALL, "
        "mi.PLACEMENT_REMARKS, mi.RESPIRATION, mi.PULSE, mi.TEMPERATURE, mi.BLOODPRESSURE, mi.EmergencyContactRelationship, "
        "mi.NextOfKinRelationship");
    return columns;
}

TdtmHMInmateDetailsMedScreening::TdtmHMInmateDetailsMedScreening(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsMedScreening"), QStringLiteral("Medical Report"), QStringLiteral("1"),
                              Owner),
      rptMedical(Report())
{
    // Its own logical jail connection: on a site it shares the one session.
    QvConfigInfo = new TQvConfigInfo(this);
    // The configuration object is made first because the database takes it, and the database
    // before the queries that run on it. They are given this module as their owner.
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    qryInmate = newQuery(this, "qryInmate", dbJail, QString());
    qryMedical = newQuery(this, "qryMedical", dbJail, QString());
    for (TQvMSQuery *q : {qryInmate, qryMedical}) {
        // The queries serve printing and nothing is written through them, so they are read-only
        // and told not to make record locks.
        q->setReadOnly(true);
        q->SetRecordLocksMake(false);
    }
    dsHoldmark = new plat::DataSource(qryInmate, this);
    dsHoldmark->setObjectName(QStringLiteral("dsHoldmark"));
    dsMedical = new plat::DataSource(qryMedical, this);
    dsMedical->setObjectName(QStringLiteral("dsMedical"));
    BuildLayout();
}

TdtmHMInmateDetailsMedScreening::~TdtmHMInmateDetailsMedScreening() = default;

// ---------------------------------------------------------------- layout

void TdtmHMInmateDetailsMedScreening::BuildLayout()
{
    // The loop below changes items that the common frame has put into the page header, so the
    // frame must exist by then.
    BuildCommonFrame();
    // The booking line's cell is "Cell Assigned:", with its own text without a cell.
    Band &h = rptMedical.pageHeader;
    for (size_t i = 0; i < h.items.size(); ++i) {
        Item &caption = h.items[i];
        // The caption is found by its text. If the common frame named it differently, the line
        // would simply stay as the frame built it.
        if (caption.kind != Item::Kind::Label || caption.text != u"Cell No:") continue;
        caption.text = QStringLiteral("Cell Assigned:");
        // The new caption is longer than the old one, so its width is measured again, with 0.5 to
        // spare.
        caption.rect.setWidth(plat::report::textWidth(caption.font, caption.text) + 0.5);
        for (Item &value : h.items)
            if (value.pipeline == &ppHoldmark && value.text == u"CELLNO") {
                // The value gives up room on its left for the longer caption while its right edge
                // stays, so whatever follows on the line is not overrun.
                const double right = value.rect.right();
                value.rect.setLeft(caption.rect.right() + 1);
                value.rect.setRight(right);
                value.onGetText = [this](QString &t) { lblppHoldmarkCellNoGetText(t); };
            }
        break;
    }
    // The footer names the booking too.
    Band &f = rptMedical.pageFooter;
    f.height = 12.5;
    double x = AddCaption(f, 0, 7, QStringLiteral("Booking No:"));
    f.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("BOOKNO"), x, 7, 60 - x));
    x = AddCaption(f, 62, 7, QStringLiteral("MNI No:"));
    f.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("VORNID"), x, 7, 128 - x));

    rptMedical.pipeline = &ppMedical;
    // The report runs over the screenings, and this link ties them to the booking row by its
    // number. Both pipelines get their data sets later, in MedScreenPrint.
    ppMedical.setMaster(&ppHoldmark, QStringLiteral("BOOKNO"));
    BuildTitle();
    BuildSections();

    // The summary: the signatures, then the site's medical text.
    Band &s = rptMedical.summary;
    s.height = 3;
    AddSignatures(s);
    Item text = CustomTextOf(kMedicalTextKey, 0, 2, ContentWidth(), "ppCustomReportTextPrint");
    // Gives the item this class's own handler, which reads the stored text when the report prints.
    text.onGetText = [this](QString &t) { ppCustomReportTextPrint(t); };
    rptCustomText.titleBand.height = 7;
    rptCustomText.titleBand.items.push_back(text);
    // The site's text sits in a report of its own that the summary prints as a sub-report. The
    // summary holds a pointer to it and not a copy, so rptCustomText has to live as long as the
    // layout is used.
    s.subReports.push_back(&rptCustomText);
}

void TdtmHMInmateDetailsMedScreening::BuildTitle()
{
    // Once, before the screenings: the inmate's address and telephone from the
    // booking row; insurance, doctor, next of kin and emergency contact from
    // the first screening.
    Band &t = rptMedical.titleBand;
    t.height = 55;
    // The condition answers true, so the title prints; its real work is to put ppMedical back on
    // the first screening. The query sorts by MEDICALNO, so insurance, doctor and contacts come
    // from the lowest number.
    t.printIf = [this] {
        ppMedical.first();
        return true;
    };
    auto medical = [this, &t](const char *f, double x, double y, double width) {
        t.items.push_back(FieldOf(&ppMedical, QLatin1String(f), x, y, width));
    };
    constexpr double right = 104; // the second column
    const double w = ContentWidth();

    double x = AddCaption(t, 0, 1, QStringLiteral("Address:"));
    Item house = FieldOf(&ppHoldmark, QStringLiteral("HOUSENO"), x, 1, 14);
    // A blank house number prints as "N/A", while street, city, state and zip have no handler and
    // stay blank.
    house.onGetText = [this](QString &s) { ppDBText552GetText(s); };
    t.items.push_back(house);
    t.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("STREET"), x + 15, 1, right - 2 - x - 15));
    t.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("CITY"), 17, 6, 40));
    t.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("STATE"), 58, 6, 9));
    t.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("ZIP"), 68, 6, right - 70));
    x = AddCaption(t, right, 1, QStringLiteral("Telephone Number:"));
    Item phone = FieldOf(&ppHoldmark, QStringLiteral("PHONENO"), x, 1, w - x);
    phone.onGetText = [this](QString &s) { ppDBText272GetText(s); };
    t.items.push_back(phone);
    x = AddCaption(t, right, 6, QStringLiteral("Inmate's Doctor:"));
    medical("INMATEDOCNAME", x, 6, w - x);
    x = AddCaption(t, 0, 11, QStringLiteral("Insurance Company:"));
    medical("HEALTHINSNAME", x, 11, right - 2 - x);
    x = AddCaption(t, right, 11, QStringLiteral("Insurance Number:"));
    medical("HEALTHINSNO", x, 11, w - x);

    // Next of kin on the left, the emergency contact on the right.
    AddCaption(t, 0, 17.5, QStringLiteral("Next of Kin Information:"), 10);
    AddCaption(t, right, 17.5, QStringLiteral("Emergency Contact Information:"), 10);
    struct Person {
        // The left edge, the handler's name and the function that builds the person's name,
        // followed by the columns for the address, its second line, the telephone and the
        // relationship.
        double at;
        const char *handler;
        std::function<void(QString &)> name;
        const char *address, *line2[3], *phone, *relationship;
    };
    // The two entries share one layout but not the same kind of columns: the kin's second line
    // starts with KINCOUNTRY and the contact's with EMERGCONTCITY.
    const Person people[] = {
        {0, "ppvarNextofKinNameGetText", [this](QString &s) { ppvarNextofKinNameGetText(s); }, "KINADDRESS",
         {"KINCOUNTRY", "KINSTATE", "KINZIPCODE"}, "KINPHONENO", "NextOfKinRelationship"},
        {right, "ppvarEmergContNameGetText", [this](QString &s) { ppvarEmergContNameGetText(s); }, "EMERGCONTADDRESS",
         {"EMERGCONTCITY", "EMERGCONTSTATE", "EMERGENCYCONTZIPCODE"}, "EMERGCONTPHONE", "EmergencyContactRelationship"},
    };
    for (const Person &p : people) {
        // The person at 0 is the left one and ends at 102, just before the second column at 104;
        // the other may use the width up to the edge.
        const double end = p.at == 0 ? right - 2 : w;
        x = AddCaption(t, p.at + 3, 23, QStringLiteral("Name:"));
        t.items.push_back(TextOf(x, 23, end - x, p.handler, p.name));
        x = AddCaption(t, p.at + 3, 28, QStringLiteral("Address:"));
        medical(p.address, x, 28, end - x);
        medical(p.line2[0], x, 33, 40);
        // The second address line is split by fixed steps from x: 40 for the first part, 9 from x
        // + 41 for the state, and the rest from x + 51 for the zip code.
        medical(p.line2[1], x + 41, 33, 9);
        medical(p.line2[2], x + 51, 33, end - x - 51);
        x = AddCaption(t, p.at + 3, 38, QStringLiteral("Telephone No:"));
        medical(p.phone, x, 38, end - x);
        x = AddCaption(t, p.at + 3, 43, QStringLiteral("Relationship:"));
        medical(p.relationship, x, 43, end - x);
    }
    Item note = Caption(0, 49, w, QStringLiteral("NOTE: Medical screening information needs to be kept separate from inmate file for confidentiality."));
    note.alignment = Qt::AlignCenter;
    t.items.push_back(note);
}

void TdtmHMInmateDetailsMedScreening::BuildSections()
{
    // Builds the sections from top to bottom. The lambdas below write into the section opened
    // last, so the order of the calls is the order on paper, and a field has to be added before
    // the next section() call.
    const double w = ContentWidth();
    // Each section is the header of a group on MEDICALNO, so a screening's
    // sections follow each other and the next screening starts its own run.
    // A stretching memo is the last item of its section.
    Band *band = nullptr;
    auto section = [this, &band](double height) {
        plat::report::Group g;
        g.field = QStringLiteral("MEDICALNO");
        g.header.height = height;
        rptMedical.groups.push_back(std::move(g));
        // The pointer is taken afresh after each push_back, because the vector may move its groups
        // as it grows. A pointer or reference to an earlier header is not valid after another
        // section has been opened.
        band = &rptMedical.groups.back().header;
    };
    // A check box with its caption; answers where the next may start.
    auto box = [this, &band](const char *f, double x, double y, const QString &caption) {
        band->items.push_back(CheckBoxOf(&ppMedical, QLatin1String(f), x, y));
        Item label = plat::report::label(QRectF(x + 4.5, y, 0, kScreeningRow), caption);
        const double width = plat::report::textWidth(label.font, caption) + 0.5;
        label.rect.setWidth(width);
        band->items.push_back(label);
        // A caption 20 wide placed at x 0 gives 4.5 + 20.5 + 3 = 28: the room for the box, the
        // text with 0.5 to spare, and the gap before the next box.
        return x + 4.5 + width + 3;
    };
    auto caption = [&band](double x, double y, const QString &text) { return AddCaption(*band, x, y, text); };
    auto value = [this, &band](const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = FieldOf(&ppMedical, QLatin1String(f), x, y, width);
        i.displayFormat = format;
        band->items.push_back(i);
    };
    // A text column printing "N/A" when it holds none.
    auto orNA = [this, &band](const char *f, const char *handler, double x, double y, double width) {
        Item i = FieldOf(&ppMedical, QLatin1String(f), x, y, width);
        // The handler runs long after this call, so it keeps copies of the two pointers. That
        // holds because the callers pass string literals, which live as long as the program;
        // characters built on the spot would be gone by print time.
        i.onGetText = [this, f, handler](QString &t) {
            Guarded(handler, t, [this, f](QString &s) { s = OrMissing(QLatin1String(f), QStringLiteral("N/A")); });
        };
        band->items.push_back(i);
    };
    // A memo column; Missing (when given) prints for one that holds none.
    auto memo = [this, &band, w](const char *f, const char *handler, double x, double y, const QString &missing) {
        // The memo starts 0.7 below the top of the row and is shorter by the same amount, so it
        // still ends with the row.
        Item i = plat::report::memo(QRectF(x, y + 0.7, w - x, kScreeningRow - 0.7), &ppMedical, QLatin1String(f));
        // Without a replacement text no handler is attached, and the column prints as it is
        // stored.
        if (!missing.isEmpty())
            i.onGetText = [this, f, handler, missing](QString &t) {
                // The outer function holds its own copy of missing, since the parameter is gone
                // when the report prints. The inner one may refer to it, as it is used within the
                // Guarded call.
                Guarded(handler, t, [this, f, &missing](QString &s) { s = OrMissing(QLatin1String(f), missing); });
            };
        band->items.push_back(i);
    };
    // A long question printed over the width, smaller when it would not fit.
    auto question = [&band, w](double x, double y, const QString &text) {
        Item i = plat::report::label(QRectF(x, y, w - x, kScreeningRow), text);
        // The text is measured in the default font, and a question wider than the room left is set
        // in 8 points. The size is lowered once and not measured again.
        if (plat::report::textWidth(i.font, text) > w - x) i.font.setPointSizeF(8);
        band->items.push_back(i);
    };
    // A check box with its explanation under it.
    auto explained = [&](const char *f, const QString &text, const char *memoField, const char *handler, const QString &missing) {
        section(11);
        // box() does not shrink its caption, so a long text is built from a bare check box and
        // question() in its place. The 10 held back leaves room for the box in front, which takes
        // 4.5, and some to spare.
        if (plat::report::textWidth(Item::defaultFont(), text) > w - 10) {
            band->items.push_back(CheckBoxOf(&ppMedical, QLatin1String(f), 0, 1));
            question(4.5, 1, text);
        } else {
            box(f, 0, 1, text);
        }
        // Added after the box and the caption, which keeps the stretching memo last in its
        // section.
        memo(memoField, handler, 8, 6, missing);
    };
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    const double half = 100; // the second column
    using Boxes = QList<std::pair<const char *, const char *>>;

    // The screening: number, screener, tetanus, when, vital signs.
    section(16);
    // This is the first section of a screening, so the line across the top marks where a new
    // screening begins.
    Item rule;
    rule.kind = Item::Kind::Line;
    rule.rect = QRectF(0, 0.3, w, 0);
    band->items.push_back(rule);
    double x = caption(0, 1, QStringLiteral("Medical Number:"));
    value("MEDICALNO", x, 1, 58 - x);
    x = caption(60, 1, QStringLiteral("Medical Screening By:"));
    value("MEDICALHISTBY", x, 1, 148 - x);
    x = caption(150, 1, QStringLiteral("Personnel No:"));
    value("MEDICALHISTBYNO", x, 1, w - x);
    x = caption(0, 6, QStringLiteral("Last Tetanus (Year):"));
    value("LASTTETANUS", x, 6, 58 - x);
    x = caption(60, 6, QStringLiteral("Date:"));
    value("RPTDATE", x, 6, 30, date);
    x = caption(110, 6, QStringLiteral("Time:"));
    value("RPTTIME", x, 6, 30, time);
    // Each entry holds the left edge, the caption, the column and the name under which its handler
    // is guarded.
    const QList<std::tuple<double, const char *, const char *, const char *>> vitals{
        {0, "Respiration:", "RESPIRATION", "dbtRespirationGetText"},
        {50, "Pulse:", "PULSE", "dbtPulseGetText"},
        {100, "Temperature:", "TEMPERATURE", "dbtTemperatureGetText"},
        {150, "Blood Pressure:", "BLOODPRESSURE", "dbtBloodPressureGetText"}};
    for (const auto &[at, text, f, handler] : vitals) {
        x = caption(at, 11, QLatin1String(text));
        // The value ends 48 after the left edge of its column: the pulse starts at 50 and stops at
        // 98, before the temperature at 100.
        orNA(f, handler, x, 11, at + 48 - x);
    }

    // State of consciousness.
    section(16);
    x = caption(0, 1, QStringLiteral("State of Consciousness:"));
    // box() answers where the next one may start, so boxes on one row close up from left to right
    // whatever their captions measure.
    x = box("CONSCIOUS", x, 1, QStringLiteral("Conscious"));
    box("UNCONSCIOUS", x, 1, QStringLiteral("Unconscious"));
    // This one does not follow the previous box but stands at the second column, since its long
    // caption needs the right half.
    box("LOSTCONSIOUS", half, 1, QStringLiteral("Lost Consciousness in the last 12 months"));
    x = caption(0, 6, QStringLiteral("Within the last 72 hours, have you"));
    x = box("FAINTED", x, 6, QStringLiteral("Fainted"));
    box("HEADINJURY", x, 6, QStringLiteral("Sustained a head injury"));
    x = caption(0, 11, QStringLiteral("Consciousness Additional Info:"));
    memo("CONSCIOUSNESS_EXPLAIN", "mmConsciousnessInfoGetMemo", x, 11, kNotApplicable);
    section(7);
    // The heading has a section to itself, so it is printed again for each screening.
    AddCaption(*band, 0, 1.5, QStringLiteral("Visual Observations/Conditions and Injuries:"), 10);

    // Behaviour.
    section(11);
    x = caption(0, 1, QStringLiteral("Behavior Observations:"));
    x = box("NORMALBEHAV", x, 1, QStringLiteral("Normal"));
    box("ABNORMALBEHAV", x, 1, QStringLiteral("Abnormal"));
    memo("ABNORMALDESC", "ppDBMemo5GetMemo", 8, 6, kNotApplicable);

    // Major injury.
    section(11);
    x = caption(0, 1, QStringLiteral("Major Injury:"));
    x = box("SEVEREINJ", x, 1, QStringLiteral("Severe Injury"));
    x = caption(x + 5, 1, QStringLiteral("Signs Suggesting: "));
    x = box("ILLNESS", x, 1, QStringLiteral("Illness"));
    x = box("PAIN", x, 1, QStringLiteral("Pain"));
    box("BLEEDING", x, 1, QStringLiteral("Bleeding"));
    x = caption(0, 6, QStringLiteral("Signs of Major Injury - Additional Info:"));
    memo("VISIBLESIGNS_MAJOREXPLAIN", "mmSignsMajorInjuryGetMemo", x, 6, kNotApplicable);

    // Minor injury.
    section(16);
    x = caption(0, 1, QStringLiteral("Minor Injury:"));
    // Remembered so that the second row of boxes starts under the first one, after the caption and
    // not at the left edge.
    const double minorAt = x;
    for (const auto &[f, text] : Boxes{{"FEVER", "Fever"}, {"JAUNDICE", "Jaundice"}, {"SKININFECTIONS", "Skin Infections"},
                                  {"SKINRASH", "Skin Rash"}, {"LESIONS", "Skin Lesions"}})
        x = box(f, x, 1, QLatin1String(text));
    x = minorAt;
    for (const auto &[f, text] : Boxes{{"BODYVERMIN", "Body Vermin"}, {"BRUISES", "Bruises"}, {"CUTS", "Cuts"},
                                  {"MINORINJURIES", "Other Minor Injuries"}})
        x = box(f, x, 6, QLatin1String(text));
    x = caption(0, 11, QStringLiteral("Signs of Minor Injury - Additional Info:"));
    memo("VISIBLESIGNS_MINOREXPLAIN", "mmSignsMinorInjuryGetMemo", x, 11, kNotApplicable);

    explained("APPEARSTOBEWITHDRAWING", QStringLiteral("Withdrawing from drugs or alcohol"), "APPEARSTOBEWITHDRAWING_EXPLAIN",
              "mmWithdrawingGetMemo", kNotApplicable);
    explained("ASSAULTRISK", QStringLiteral("Risk of Assault"), "ASSAULTRISK_EXPLAIN", "mmAssaultRiskGetMemo", kNotApplicable);
    explained("SUICIDERISK", QStringLiteral("Risk of Suicide"), "SUICIDERISK_EXPLAIN", "mmSuicideRiskGetMemo", kNotApplicable);

    // Conditions and injuries, four across.
    const QList<std::pair<const char *, const char *>> conditions{
        {"CONTACTS", "Contacts"},
        {"GLASSES", "Glasses"},
        {"DENTURES", "Dentures"},
        {"PROSTHETICS", "Prosthetic Limbs"},
        {"PAINFUL_DENTAL_CONDITION", "Painful Dental Condition"},
        {"MAJORDENTAL", "Major Dental Problems"},
        {"RHEUMATIC", "Rheumatic Fever"},
        {"HIGHBLOOD", "High Blood Pressure"},
        {"HEARTCONDITION", "Heart Condition"},
        {"MENTALHEALTHPROBLEM", "Mental Health Problems"},
        {"SYSPHILIS", "Syphilis"},
        {"GONORRHEA", "Gonorrhea"},
        {"HERPES", "Herpes"},
        {"DIABETES", "Diabetes"},
        {"CANCER", "Cancer"},
        {"ASTHMA", "Asthma"},
        {"TUBERCU", "Tuberculosis"},
        {"ARTHRITIS", "Arthritis"},
        {"HEPATITS", "Hepatitis"},
        {"ULCER", "Ulcers"},
        {"EPILEPSY", "Epilepsy"},
        {"SEIZURES", "Seizures"},
        {"LICE", "Lice"},
        {"HOSPITLATELY", "Hospitalized in the last 12 months"},
        {"ABDOMINALPAIN", "Abdominal Pain"},
        {"CHESTPAIN", "Chest Pain"},
        {"SHORTNESSOFBREATH", "Shortness Of Breath"}};
    // Rounds up to whole rows of four: 27 conditions give (27 + 3) / 4 = 7 rows, and the section
    // becomes 7 + 5 * 7 = 42 high. A condition added to the list therefore gets its room without
    // further changes.
    const int rows = int((conditions.size() + 3) / 4);
    section(7 + 5 * rows);
    caption(0, 1, QStringLiteral("Conditions/Injuries"));
    // The remainder picks the column and the quotient the row: entry 5 stands in the second column
    // at w / 4, in the second row at y 11.
    for (int i = 0; i < conditions.size(); ++i)
        box(conditions[i].first, (i % 4) * (w / 4), 6 + 5 * (i / 4), QLatin1String(conditions[i].second));

    // Suicide.
    section(21);
    x = box("ATTEMPTSUICIDE", 0, 1, QStringLiteral("Attempted Suicide"));
    x = caption(x, 1, QStringLiteral("If yes, when:"));
    value("WHENATTEMPTEDSUICIDE", x, 1, half - 2 - x);
    box("CURRENTSUICIDE", half, 1, QStringLiteral("Currently Contemplating"));
    x = box("CONTSUICIDE", 0, 6, QStringLiteral("Contemplated Suicide"));
    x = caption(x, 6, QStringLiteral("If yes, when:"));
    value("WHENCONTEMPSUICIDE", x, 6, half - 2 - x);
    // The question is too long for box(), so the check box and the text are placed one by one, as
    // explained() does for its long texts.
    band->items.push_back(CheckBoxOf(&ppMedical, QStringLiteral("HOPELESSNESS"), 0, 11));
    question(4.5, 11, QStringLiteral("Feelings of Hopelessness (now or in the past) or feeling that there is no way out?"));
    memo("HOPELESSNESS_EXPLAIN", "mmHoplessnessExplainGetMemo", 8, 16, kNotApplicable);

    // Female information.
    section(26);
    // Nothing here looks at the inmate's sex, so the section is part of each screening.
    caption(0, 1, QStringLiteral("Female Information"));
    x = box("PREGNANT", 0, 6, QStringLiteral("Pregnant"));
    x = caption(x, 6, QStringLiteral("Number of Weeks"));
    value("WEEKSPREG", x, 6, 15);
    x = caption(x + 17, 6, QStringLiteral("Number of Months"));
    value("MONTHSPREG", x, 6, 15);
    x = box("DISCHARGE", 0, 11, QStringLiteral("Discharge"));
    x = box("FEMALE_ABDOMINALPAIN", x, 11, QStringLiteral("Abdominal Pain"));
    x = box("BIRTHCONTROL", x, 11, QStringLiteral("Birth Control"));
    box("RECENTLYBIRTH", x, 11, QStringLiteral("Recently Given Birth"));
    x = caption(0, 16, QStringLiteral("LMP:"));
    value("LMP", x, 16, 25, date);
    // The date before it is 25 wide, so x + 27 leaves a gap of 2.
    x = box("RECENTLYABORT", x + 27, 16, QStringLiteral("Recently Aborted"));
    x = caption(x, 16, QStringLiteral("If yes, how long ago?"));
    value("WHENABORT", x, 16, w - x);
    x = caption(0, 21, QStringLiteral("Additional Info:"));
    memo("FEMALE_ADDITIONALINFO", "mmAdditionalFemaleInfoGetMemo", x, 21, kNotApplicable);

    // Alcohol and drugs: the boxes, then how often, what, when and how much.
    struct Use {
        // first and second are the boxes of the two upper rows. fields and handlers run side by
        // side: entry i of each belongs to caption i in the loop below, so they have to keep the
        // same order.
        QList<std::pair<const char *, const char *>> first, second;
        const char *fields[4], *handlers[4];
        const char *howOften;
    };
    const Use uses[] = {
        {{{"ALCOHOLABUSE", "Alcohol Use/Abuse"}, {"APPEARINTOX", "Appears Intoxicated"}, {"CONSUMEALCOHOL", "Consumed Alcohol in last 24 hours"},
          {"ALCOHOLAM", "AM"}, {"ALCOHOLPM", "PM"}},
         {{"WINE", "Wine"}, {"BEER", "Beer"}, {"LIQUOR", "Liquor"}},
         {"ALCOHOL_HOWOFTEN", "ALCOHOL_WHATKIND", "ALCOHOL_LASTTIME", "ALCOHOL_HOWMUCH"},
         {"dbtAlcoholHowOftenGetText", "dbtAlcoholWhatKindGetText", "dbtAlcoholLastTimeGetText", "dbtAlcoholHowMuchGetText"},
         "How Often?"},
        {{{"DRUGUSAGE", "Drug Use/Abuse"}, {"SIGNSOFDRUG", "Signs of Drug Abuse"}, {"NEEDLEMARKS", "Needle Marks"}},
         {{"DRUGSLATELY", "Used in last 24 hours"}, {"DRUGAM", "AM"}, {"DRUGPM", "PM"}, {"DRUGPROGRAM", "Drug/Alcohol Treatment Program"}},
         {"DRUGS_HOWOFTEN", "DRUGS_WHATKIND", "DRUGS_LASTTIME", "DRUGS_HOWMUCH"},
         {"dbtDrugsHowOftenGetText", "dbtDrugsWhatKindGetText", "dbtDrugsLastTimeGetText", "dbtDrugsHowMuchGetText"},
         "HowOften?"},
    };
    for (const Use &u : uses) {
        section(21);
        x = 0;
        for (const auto &[f, text] : u.first) x = box(f, x, 1, QLatin1String(text));
        x = 0;
        for (const auto &[f, text] : u.second) x = box(f, x, 6, QLatin1String(text));
        // The captions are the same for both uses except the first, which each entry brings along.
        const QString captions[4] = {QLatin1String(u.howOften), QStringLiteral("What Kind?"), QStringLiteral("Last Time?"),
                                     QStringLiteral("How Much?")};
        for (int i = 0; i < 4; ++i) {
            // Lays the four answers out two by two: i = 2 goes to the left half at y 16, and i = 3
            // to the right half at y 16.
            const double at = (i % 2) * half, y = 11 + 5 * (i / 2);
            x = caption(at, y, captions[i]);
            orNA(u.fields[i], u.handlers[i], x, y, at + half - 2 - x);
        }
    }

    // Tobacco.
    section(7);
    x = caption(0, 1, QStringLiteral("Tobacco Use"));
    // The x carried on from the caption is moved by 2 before each box, on top of the gap that
    // box() already leaves.
    for (const auto &[f, text] : Boxes{{"CHEWTOBACCO", "Chew Tobacco"}, {"SMOKE", "Smoke"}, {"CIGARETTE", "Cigarette"},
                                  {"PIPE", "Pipe"}, {"CIGAR", "Cigar"}})
        x = box(f, x + 2, 1, QLatin1String(text));

    // Medication, allergies and diet: the box, then what it is.
    const QList<std::tuple<const char *, const char *, const char *, const char *, const char *, const char *>> needs{
        {"USEMEDICINE", "Currently Taking Medication(s)", "Current Medications:", "MEDICATIONUSED", "ppdmmHMCurrentMedicaitonsGetMemo",
         "There are no medications being taken at this time."},
        {"ALLERGICMEDICINE", "Allergic to Medication(s), food, plants, other", "Allergic To:", "MEDALLERGICTO", "ppdmmHMAllergicToGetMemo",
         "There are no allergies."},
        {"SPECIFICDIET", "Specific Diet", "Diet Information:", "SPECIFICDIETINFORMATION", "ppdmmHMDietInfoGetMemo",
         "There are no diet requirements."}};
    // Each entry gives the check box, its text, the caption of the answer, the answer's column,
    // the handler's name and the replacement text. The replacement depends on the answer's column
    // alone and not on the check box above it.
    for (const auto &[f, text, what, memoField, handler, missing] : needs) {
        section(11);
        box(f, 0, 1, QLatin1String(text));
        x = caption(8, 6, QLatin1String(what));
        memo(memoField, handler, x, 6, QLatin1String(missing));
    }

    explained("PRODUCTIVECOUGH", QStringLiteral("Do you currently have a productive cough?"), "PRODUCTIVECOUGHEXPLAIN",
              "ppdbmPRODUCTIVECOUGHGetMemo", kNotApplicable);
    explained("WEIGHTLOSS_DIETING", QStringLiteral("Have you had weight loss without dieting?"), "WEIGHTLOSS_DIETINGEXPLAIN",
              "ppdbmWEIGHTLOSSDIETINGGetMemo", kNotApplicable);
    explained("TIREDNESS_FATIGUE", QStringLiteral("Have you had unusual tiredness or fatigue?"), "TIREDNESS_FATIGUEEXPLAIN",
              "ppdbmTIREDNESSFATIGUEGetMemo", kNotApplicable);
    // The mobility explanation prints as it is stored.
    explained("MOBILITY_RESTRICTED",
              QStringLiteral("Is your mobility restricted in any way due to deformity, cast, injury, etc.?  If yes, explain."),
              "MOBILITY_RESTRICTEDEXPLAIN", "", QString());

    section(11);
    // No check box column belongs to this question, so it starts at the left edge and the
    // explanation alone answers it.
    question(0, 1,
             QStringLiteral("Have you ever been exposed to AIDS, hepatitis, TB, VD, or other communicable diseases?  If yes, explain."));
    memo("EXPOSEDTOEXPLAIN", "ppdmmHMExposedExplainGetMemo", 8, 6, kNotApplicable);
    section(11);
    caption(0, 1, QStringLiteral("Any Medical or Psychiatric Problems?"));
    // Uses a replacement of its own, so a blank column prints a full sentence and not "Not
    // applicable."
    memo("PROBLEMSOTHER", "ppdmmHMOtherProblemsGetMemo", 8, 6, QStringLiteral("There are no medical or psychiatric problems."));

    // The free comments, as rich text.
    section(11);
    caption(0, 1, QStringLiteral("Medical Comments:"));
    Item comments = plat::report::memo(QRectF(8, 6.7, w - 8, kScreeningRow - 0.7), &ppMedical, QStringLiteral("MEDICATIONINFO"));
    // The handler answers HTML, so the memo is switched to rich text. It is built by hand because
    // memo() makes plain items.
    comments.kind = Item::Kind::RichText;
    comments.onGetText = [this](QString &t) { ppdrtxMedicalGetRichText(t); };
    band->items.push_back(comments);

    // Placement.
    section(21);
    caption(0, 1, QStringLiteral("Placement Recommendation"));
    const QList<std::pair<const char *, const char *>> placements{
        {"PLACEMENT_EMERGENCYROOM", "Emergency Room"}, {"PLACEMENT_GENERALPOP", "General Population"}, {"PLACEMENT_INFIRMARY", "Infirmary"},
        {"PLACEMENT_ISOLATION", "Isolation"},          {"PLACEMENT_OBSERVATION", "Observation"},       {"PLACEMENT_NEXTSICKCALL", "Next Sick Call"}};
    // Six boxes in rows of three stand at y 6 and 11 and end at 16, where the remarks begin. A
    // seventh would need a third row, so the remarks and the section height would have to move
    // down.
    for (int i = 0; i < placements.size(); ++i)
        box(placements[i].first, (i % 3) * (w / 3), 6 + 5 * (i / 3), QLatin1String(placements[i].second));
    x = caption(0, 16, QStringLiteral("Placement Remarks:"));
    memo("PLACEMENT_REMARKS", "mmPlacementRemarksGetMemo", x, 16, kNotApplicable);
}

// ---------------------------------------------------------------- handlers

QString TdtmHMInmateDetailsMedScreening::OrMissing(const QString &Field, const QString &Missing) const
{
    // Reads the row on which ppMedical stands at that moment, so one handler serves each screening
    // as the report moves on.
    const QVariant v = ppMedical.value(Field);
    // Spaces matter for the blank test alone; a text that holds something is answered as stored,
    // without trimming.
    return blank(v) ? Missing : v.toString();
}

void TdtmHMInmateDetailsMedScreening::varUserNameGetText(QString &Text)
{
    // The name is not looked up here: xsHMUserName has to be set before the print, as
    // PrintBookingMedicalScreenings does.
    Guarded("varUserNameGetText", Text, [this](QString &t) { t = xsHMUserName; });
}

void TdtmHMInmateDetailsMedScreening::lblppHoldmarkCellNoGetText(QString &Text)
{
    Guarded("lblppHoldmarkCellNoGetText", Text, [this](QString &t) {
        // Covers a null cell as well as one that is empty or holds spaces; with a cell assigned
        // the text is left as it came in.
        if (blank(ppHoldmark.value(QStringLiteral("CELLNO")))) t = QStringLiteral("No Cell Assigned");
    });
}

void TdtmHMInmateDetailsMedScreening::ppDBText552GetText(QString &Text)
{
    // Looks at the booking row and not at the screening; a house number that is present leaves
    // Text unchanged.
    if (blank(ppHoldmark.value(QStringLiteral("HOUSENO")))) Text = QStringLiteral("N/A");
}

void TdtmHMInmateDetailsMedScreening::ppDBText272GetText(QString &Text)
{
    // The same rule for the telephone, which is also the booking's own column.
    if (blank(ppHoldmark.value(QStringLiteral("PHONENO")))) Text = QStringLiteral("N/A");
}

void TdtmHMInmateDetailsMedScreening::ppvarNextofKinNameGetText(QString &Text)
{
    Guarded("ppvarNextofKinNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppMedical.value(QLatin1String(f)).toString(); };
        // The last name alone decides: when it is blank the line is "N/A", even if a first or
        // middle name is stored. Otherwise the first, middle and last names go to FormatPersonName
        // in that order.
        t = v("KINLNAME").trimmed().isEmpty() ? QStringLiteral("N/A") : FormatPersonName(v("KINFNAME"), v("KINMNAME"), v("KINLNAME"), QString(), 0);
    });
}

void TdtmHMInmateDetailsMedScreening::ppvarEmergContNameGetText(QString &Text)
{
    Guarded("ppvarEmergContNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppMedical.value(QLatin1String(f)).toString(); };
        // As for the next of kin, a blank last name is enough for "N/A".
        t = v("EMERGCONTLNAME").trimmed().isEmpty()
                ? QStringLiteral("N/A")
                : FormatPersonName(v("EMERGCONTFNAME"), v("EMERGCONTMNAME"), v("EMERGCONTLNAME"), QString(), 0);
    });
}

void TdtmHMInmateDetailsMedScreening::ppdrtxMedicalGetRichText(QString &Text)
{
    Guarded("ppdrtxMedicalGetRichText", Text, [this](QString &t) {
        const QVariant v = ppMedical.value(QStringLiteral("MEDICATIONINFO"));
        // The standard sentence takes the same conversion as a stored comment, because the item is
        // rich text in both cases.
        t = CustomTextAsHtml(blank(v) ? QStringLiteral("No comments available.") : v.toString());
    });
}

void TdtmHMInmateDetailsMedScreening::ppCustomReportTextPrint(QString &Text)
{
    Guarded("ppCustomReportTextPrint", Text, [this](QString &t) {
        const QString stored = ReadCustomText(kMedicalTextKey);
        // The site's text is optional, so an empty one prints nothing, unlike the inmate's
        // comments, which get a sentence in their place.
        t = stored.isEmpty() ? QString() : CustomTextAsHtml(stored);
    });
}

// ---------------------------------------------------------------- the print

bool TdtmHMInmateDetailsMedScreening::MedScreenPrint(bool bReleasedInmate, bool bAllMedicalScreeningRecords,
                                                    const QString &sMedicalScreeningNo, const QString &sBookNo,
                                                    const QString &sFacilityID)
{
    // Its destructor closes both queries on each way out, be it an early return, a finished print
    // or an exception, so that medical data does not stay loaded in the module.
    struct CloseAfter {
        TQvMSQuery *a, *b;
        ~CloseAfter()
        {
            hmsupport::closeQuietly(a);
            hmsupport::closeQuietly(b);
        }
    };
    try {
        plat::BusyCursor busy;
        // Declared inside the try block, so the queries are already closed when one of the catch
        // blocks runs, and they stay open while PrintReport reads them.
        CloseAfter closeWhenDone{qryInmate, qryMedical};
        const TBookingTable table = bReleasedInmate ? TBookingTable::Released : TBookingTable::Current;
        // The facility code is trimmed before it is compared, while the booking number goes in as
        // it was given.
        SelectInto(*qryInmate, BookingRowSql(table),
                   {{QStringLiteral("FACICODE"), sFacilityID.trimmed()}, {QStringLiteral("BOOKNO"), sBookNo}});
        // Without the booking row the title and page header would have nothing to show, so the
        // screenings are not even asked for.
        if (qryInmate->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("The booking record could not be found."));
            return false;
        }
        plat::ParamList params{{QStringLiteral("BOOKNO"), sBookNo}};
        QString where;
        // For all screenings the number passed in is ignored, and the booking must also exist in
        // the chosen table. For a single one both numbers have to match, so a screening that
        // belongs to another booking is not found.
        if (bAllMedicalScreeningRecords) {
            where = QStringLiteral(" WHERE mi.BOOKNO IN (SELECT j.BOOKNO FROM %1 j WHERE j.BOOKNO = :BOOKNO)").arg(BookingTableName(table));
        } else {
            where = QStringLiteral(" WHERE mi.BOOKNO = :BOOKNO AND mi.MEDICALNO = :MEDICALNO");
            // Set in this branch alone, since the other condition has no :MEDICALNO to fill.
            params.set(QStringLiteral("MEDICALNO"), sMedicalScreeningNo);
        }
        // The order matters for the layout: the sections are groups on MEDICALNO, so rows of one
        // number must stand together, and the title takes its data from the first row. The
        // condition is fixed text, and the numbers travel as parameters.
        SelectInto(*qryMedical, QStringLiteral("SELECT ") + ScreeningColumns() + QStringLiteral(" FROM HMMEDI mi") + where +
                                    QStringLiteral(" ORDER BY mi.MEDICALNO"),
                   params);
        // Checked before the pipelines are bound, so no empty report comes out; the caller gets
        // false after the message.
        if (qryMedical->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("This inmate does not have any medical information available."));
            return false;
        }
        // Bound only now, when both queries are known to hold rows. The booking is put on its
        // first row, which the title and the page header read while the report moves through the
        // screenings.
        ppHoldmark.setDataset(qryInmate);
        ppHoldmark.setRow(0);
        ppMedical.setDataset(qryMedical);
        // A released inmate's screening always prints plainly.
        PrintReport(!bReleasedInmate, sBookNo);
        // Reached when PrintReport has come back without an exception.
        return true;
    } catch (const plat::AbortError &) {
        // A cancelled print also answers false, but without a message.
        return false;
    } catch (const std::exception &) {
        // A failure is shown here and does not reach the caller, who sees false as for a booking
        // without screenings.
        ShowFailure(QStringLiteral("MedScreenPrint"), std::current_exception());
        return false;
    }
}

// Answers whether the report was printed. False stands for a missing right, a booking or
// screenings not found, a cancelled print or a failure alike, so a caller cannot tell these apart
// by the result.
bool PrintBookingMedicalScreenings()
{
    TdtmHoldmark &m = OpenHoldmark();
    // The report checks no right: the confidential screenings print only for a user who may view them.
    if (m.xsViewMedicalScreening != u"FA") {
        // Returns before the log entry is written, so a refused user leaves no print row.
        plat::Prompt::current().warning(QStringLiteral("No Access To View Medical Screening"));
        return false;
    }
    // The print row goes first, as for every detail report of the record
    // window; a booking without screenings is told by the module afterwards.
    const plat::Dataset *shown = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.tblHoldmark;
    // The booking number and VORNID are read from the table in use or, when none is set, from
    // tblHoldmark, so the entry names the booking on show.
    m.WriteHoldmarkTransLog(shown->value(QStringLiteral("BOOKNO")).toString(), shown->value(QStringLiteral("VORNID")).toString(), QString(),
                            QStringLiteral("Inmate Reports, Medical Screening"), QStringLiteral("HMMEDI"), etPrint);
    // Starts as false, so it tells the truth even if the callback below does not get as far as the
    // print.
    bool printed = false;
    WithReportModule(dtmHMInmateDetailsMedScreening, [&](TdtmHMInmateDetailsMedScreening &report) {
        // Handed over before the print, because the module's handlers read the user name while the
        // report is being made.
        report.xsHMUserName = m.xsHMUserName;
        report.xsFacilityID = m.xsFacilityID;
        // The true asks for the booking's screenings as a whole, so the screening number is left
        // empty and not used. xbIsRelease decides between the tables of released and current
        // bookings.
        printed = report.MedScreenPrint(m.xbIsRelease, true, QString(), m.xsHMNO, m.xsFacilityID);
    });
    return printed;
}

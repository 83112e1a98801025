/*
 * Prints one custody assessment as a multi-section form, either plain on the report screen or
 * through the signed report runner. The constructor opens the way to the data and builds the
 * layout once, with callbacks that fetch their texts only as the report prints. PrintAssessment
 * then points the pipelines at the assessment and its booking, sets the captions and the score
 * limit, and chooses the signed or the plain route. Signature pictures are fetched late, from
 * datasets shared with the runner. PrintCustodyAssessment wraps all this with a module of its own
 * and reports failures to the log and the user.
 */
#include "custody/classification/dmCustodyAssessReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"
#include "reports/utReportFrame.h"

#include <QRegularExpression>
#include <functional>
#include <memory>

using plat::report::Band;
using plat::report::Item;

const QString TdtmCustodyAssessReport::kSignatureReportKey = QStringLiteral("39");

namespace {

// The height in millimetres of a one-line item. The layout below gives its vertical positions as
// plain numbers, many of them 5 apart, so raising this alone would make neighbouring lines
// overlap.
constexpr double kRow = 5;

QFont fontOf(double points, bool bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Makers of the layout's items, in millimetres from the band's top left.
Item text(double x, double y, double width, const QString &t, bool bold = false, double points = 9)
{
    Item i = plat::report::label(QRectF(x, y, width, kRow), t);
    i.font = fontOf(points, bold);
    return i;
}

// A memo with no pipeline and no field, so it shows its own text, wrapped within the given height.
// The evaluation captions use it with an empty text and supply the words through onGetText.
Item wrapped(double x, double y, double width, double height, const QString &t, double points = 9)
{
    Item i = plat::report::memo(QRectF(x, y, width, height), nullptr, QString());
    i.text = t;
    i.font = fontOf(points);
    return i;
}

Item valueOf(plat::report::Pipeline *p, const char *f, double x, double y, double width, int alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    return plat::report::field(QRectF(x, y, width, kRow), p, QLatin1String(f), alignment);
}

Item memoOf(plat::report::Pipeline *p, const char *f, double x, double y, double width, double height)
{
    return plat::report::memo(QRectF(x, y, width, height), p, QLatin1String(f));
}

// A check box made from a field item by changing its kind. The box is 3.5 mm in a row of 5 mm, so
// (5 - 3.5) / 2 = 0.75 mm is added to y to centre it beside its caption.
Item boxOf(plat::report::Pipeline *p, const char *f, double x, double y)
{
    Item box = plat::report::field(QRectF(x, y + 0.75, 3.5, 3.5), p, QLatin1String(f));
    box.kind = Item::Kind::CheckBox;
    return box;
}

Item rule(double x, double y, double width)
{
    Item line;
    line.kind = Item::Kind::Line;
    line.rect = QRectF(x, y, width, 0);
    return line;
}

// A section's heading: its number and its name.
void heading(Band &b, const char *number, const QString &name)
{
    b.items.push_back(text(0, 0, 10, QLatin1String(number), true, 10));
    b.items.push_back(text(10, 0, 150, name, true, 10));
}

// A date as the title lines print it: the date alone at midnight, else date and time.
QString dateText(const QVariant &Value)
{
    // A plain date converts to midnight and so takes the short form too. A null or unreadable
    // value gives an empty text, which leaves the title line with its label alone.
    const QDateTime t = Value.toDateTime();
    if (Value.isNull() || !t.isValid()) return {};
    return t.toString(t.time() == QTime(0, 0) ? QvDateTimeFormats::ShortDate() : QvDateTimeFormats::ShortDateTime());
}

} // namespace

// The configuration is made before the database that takes it, and the database before the queries
// that run on it. In the booking query both halves of the union get the same column list, because
// arg() replaces each %1, so a booking is found in either table. The housing query joins beds from
// the left: a cell without beds still gives one row, with an empty bed.
TdtmCustodyAssessReport::TdtmCustodyAssessReport(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("dtmCustodyAssessReport"));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJAIL = new TQvSQLDatabase(this, QStringLiteral("dbJAIL"), QvConfigInfo, QStringLiteral("JAIL"));
    const QString &columns = TdtmHMInmateDetailsBase::BookingColumns();
    qryHoldmark = newQuery(this, "qryHoldmark", dbJAIL,
                           QStringLiteral("SELECT %1 FROM HOLDMARK WHERE BOOKNO = :BOOKNO UNION ALL SELECT %1 FROM HMHISTO WHERE BOOKNO = :BOOKNO")
                               .arg(columns));
    qryHoldmark->setReadOnly(true);
    qryHoldmark->SetRecordLocksMake(false);
    // A dorm is the facility's own: dorm codes repeat between facilities.
    // The empty parts sort first on both engines.
    qryHousingUnit = newQuery(this, "qryHousingUnit", dbJAIL,
                              QStringLiteral("SELECT c.FACILITYID, c.DORMCODE AS dormcode, c.TOWER AS tower, c.POD, c.FLOOR, "
                                             "c.CELLNO AS cellno, b.BEDDESC AS beddesc, c.CELLKEY AS cellkey, b.BEDNO "
                                             "FROM CfgCell c "
                                             "LEFT JOIN CFGDORMS d ON d.DORMCODE = c.DORMCODE AND d.FACILITYID = c.FACILITYID "
                                             "LEFT JOIN CFGBED b ON b.CELLKEY = c.CELLKEY "
                                             "WHERE c.FACILITYID = :FACILITYID "
                                             "ORDER BY c.FACILITYID, COALESCE(c.DORMCODE, ''), COALESCE(c.POD, ''), COALESCE(c.FLOOR, ''), "
                                             "COALESCE(c.CELLNO, ''), c.CELLKEY, b.BEDNO"));
    qryHousingUnit->setReadOnly(true);
    qryHousingUnit->SetRecordLocksMake(false);

    // The three signature datasets are set up and named before they are handed to the runner at
    // the end of the constructor, so the runner is given them ready for use.
    TdtmHMInmateDetailsBase::SetUpSignatureDataSet(dsInmateSig, ppInmateSig, 1);
    TdtmHMInmateDetailsBase::SetUpSignatureDataSet(dsSupervisorSig, ppSupervisorSig, 3);
    TdtmHMInmateDetailsBase::SetUpSignatureDataSet(dsCaseWorkerSignature, ppCaseWorkerSignature, 5);
    dsInmateSig.setObjectName(QStringLiteral("dsInmateSig"));
    dsSupervisorSig.setObjectName(QStringLiteral("dsSupervisorSig"));
    dsCaseWorkerSignature.setObjectName(QStringLiteral("dsCaseWorkerSignature"));
    // The layout keeps this object's address and those of its members in its callbacks and
    // pipelines, so the report can be run only while this module lives.
    BuildLayout();
    // Creation registers the signature datasets; the signed print does it again.
    if (const auto &add = SignedReportRunner().AddSignatureDataSets) add(SignatureDataSets());
}

TdtmCustodyAssessReport::~TdtmCustodyAssessReport() = default;

// These are the addresses of members: this module owns the datasets, and whoever receives the list
// must neither delete them nor use them after the module is gone.
QList<plat::Dataset *> TdtmCustodyAssessReport::SignatureDataSets() { return {&dsInmateSig, &dsSupervisorSig, &dsCaseWorkerSignature}; }

// ---------------------------------------------------------------- layout

void TdtmCustodyAssessReport::BuildLayout()
{
    // Called once, from the constructor, when no assessment is known yet. Anything that depends on
    // the row, the user or the settings is therefore bound to a field, a callback or a stored
    // index, and not written as fixed text here.
    plat::report::Report &r = rptCustodyAssess;
    r.title = QStringLiteral("Custody Assessment");
    r.margins = QMarginsF(6.35, 6.35, 6.35, 12.7);
    // The points column, the right-hand column and the full-width rules are worked out from this
    // value now, so changing the margins after this point would not move them.
    const double w = r.contentWidth();
    plat::report::Pipeline *a = &ppCustodyAssess;
    plat::report::Pipeline *h = &ppHoldmark;

    // The title: the agency between its logos, the jail, the report's description and the three title lines.
    Band &t = r.titleBand;
    t.height = 36;
    const QImage logo = HoldmarkReportTexts::AgencyLogoAsJpeg();
    for (Item &l : ReportLogoPair(QRectF(0, 0, 25, 19), w, logo)) t.items.push_back(std::move(l));
    // Starting at 30 and taking w - 60 keeps 30 mm free at each side: the 25 mm logo and a gap of
    // 5 mm.
    Item agency = text(30, 0, w - 60, QString(), true, 12);
    agency.alignment = Qt::AlignCenter;
    agency.onGetText = [this](QString &s) { dblblAgencyNameGetText(s); };
    t.items.push_back(agency);
    Item jail = text(30, 6, w - 60, QStringLiteral("Department of the Jail"), false, 10);
    jail.alignment = Qt::AlignCenter;
    t.items.push_back(jail);
    // Takes the address of a member string and reads it when the line prints. That is why
    // SetCaptions can fill the titles long after the layout was built; copying the string here
    // would freeze it empty.
    auto centred = [&](double y, const QString *field, bool bold) {
        Item i = text(30, y, w - 60, QString(), bold, bold ? 11 : 9);
        i.alignment = Qt::AlignCenter;
        i.onGetText = [field](QString &s) { s = *field; };
        t.items.push_back(i);
    };
    centred(12, &xsRptDesc, true);
    centred(18, &xsTitleFirst, false);
    centred(23, &xsTitleMiddle, false);
    centred(28, &xsTitleLast, false);
    t.items.push_back(rule(0, 34.5, w));
    // The sections hang below the title as sub-reports, each with its content in its own title
    // band. They are listed in the order of their numbers, with the comments last.
    t.subReports = {&rptIdentification, &rptEvaluation, &rptScale, &rptFinal, &rptComments};

    // I. Identification.
    Band &i = rptIdentification.titleBand;
    i.height = 50;
    heading(i, "I.", QStringLiteral("IDENTIFICATION"));
    i.items.push_back(text(0, 6, 24, QStringLiteral("Inmate Name"), true));
    i.items.push_back(valueOf(h, "LNAME", 25, 6, 40));
    i.items.push_back(valueOf(h, "FNAME", 66, 6, 35));
    i.items.push_back(valueOf(h, "MNAME", 102, 6, 30));
    i.items.push_back(text(140, 6, 14, QStringLiteral("MNI #:"), true));
    i.items.push_back(valueOf(a, "MNINO", 155, 6, w - 155));
    // The charges start after the longer caption.
    i.items.push_back(text(0, 12, 80, QStringLiteral("Most Serious Current Charges/Offenses: "), true));
    // From 12.7 a height of 9 ends at 21.7, just above the next label at 22. A taller memo would
    // need the lines below it moved down.
    i.items.push_back(memoOf(a, "SERIOUSCURRENTCHARGES", 80, 12.7, w - 80, 9));
    i.items.push_back(text(0, 22, 80, QStringLiteral("Most Serious Detainer/Charges: "), true));
    i.items.push_back(memoOf(a, "SERIOUSDETAINERCHARGES", 80, 22.7, w - 80, 9));
    i.items.push_back(text(0, 32, 26, QStringLiteral("Legal Status:    "), true));
    struct LegalStatus {
        const char *field, *caption;
        double x;
    };
    const LegalStatus legal[] = {{"PRETRIAL", "Pretrial", 27},
                                 {"SENTENCED", "Sentenced: ", 50},
                                 {"PAROLEVIOLATOR", "Parole Violator", 76},
                                 {"PROBATIONVIOLATOR", "Probation Violator", 108},
                                 {"FEDERAL", "Feds", 145},
                                 {"DOC", "DOC  ", 164}};
    for (const LegalStatus &l : legal) {
        i.items.push_back(boxOf(a, l.field, l.x, 32));
        // The caption rectangles reach past the next box: Pretrial's runs from 32 to 62, while the
        // box for Sentenced starts at 50. Only the shortness of the words keeps them apart, here
        // within 18 mm, so a longer caption needs new x positions.
        i.items.push_back(text(l.x + 5, 32, 30, QLatin1String(l.caption)));
    }
    i.items.push_back(text(0, 39, 24, QStringLiteral("Other(List):"), true));
    i.items.push_back(memoOf(a, "OTHERLEGALSTATUS", 25, 39.7, w - 25, 9));

    // II. Custody evaluation: the items with their points at the right.
    Band &e = rptEvaluation.titleBand;
    e.height = 132;
    heading(e, "II.", QStringLiteral("CUSTODY EVALUATION"));
    // One scored item: the caption wraps at the left, the points stand in bold in the last 20 mm,
    // and a rule runs under them. The caption's 8.5 mm fits the 9 mm step between items (6, 15, 24
    // and so on), which leaves room for two short lines but not for a third.
    auto scored = [&](double y, std::function<void(QString &)> caption, const char *points) {
        Item c = wrapped(0, y, w - 30, 8.5, QString());
        c.onGetText = std::move(caption);
        e.items.push_back(c);
        Item p = valueOf(a, points, w - 20, y, 20, Qt::AlignRight | Qt::AlignVCenter);
        p.font = fontOf(9, true);
        e.items.push_back(p);
        e.items.push_back(rule(w - 22, y + kRow, 22));
    };
    // The two caption sources differ in when they are read. The first keeps a pointer to a string
    // literal, which lives as long as the program; the second keeps the address of a member string
    // and sees whatever SetCaptions last put there.
    auto fixed = [](const char *caption) { return [caption](QString &s) { s = QLatin1String(caption); }; };
    auto field = [](const QString *caption) { return [caption](QString &s) { s = *caption; }; };
    scored(6, fixed("A. Severity of Current Offense. (Score the most severe current or detainer charge)"), "POINTSQUESTION1");
    scored(15, fixed("B. Severity of Prior Criminal Convictions.   (Score the most severe prior conviction in the past 7 years)"),
           "POINTSQUESTION2");
    scored(24, fixed("C. History of Escape Attempts to Escape."), "POINTSQUESTION3");
    scored(33, fixed("D. History of Institutional Violence (Score the most serious documented incident in the past 10 years)"),
           "POINTSQUESTION4");
    // Letters and column numbers part here: item E is scored in POINTSQUESTION55, while
    // POINTSQUESTION5 belongs to item F. From F on the column number is one behind the letter's
    // place, so G is 6 and J is 9.
    scored(42, fixed("E. Inmate Sexual Assault Risk Assessment"), "POINTSQUESTION55");
    Item high = text(0, 52, 42, QStringLiteral("HIGH CUSTODY SCORE"), true);
    e.items.push_back(high);
    e.items.push_back(text(42, 52, 100, QStringLiteral(" (Add items A - E.  Enter score at right)")));
    Item note = text(0, 57, w - 30, QString());
    note.font.setItalic(true);
    // The limit is read from FHighCustodyScore as the line prints, since PrintAssessment sets it
    // only after the layout exists.
    note.onGetText = [this](QString &s) { lblMaximumCustodyGetText(s); };
    e.items.push_back(note);
    e.items.push_back(text(0, 63, 120, QStringLiteral("SUBTOTAL SCORE (ADD ITEMS A - E)"), true));
    // Nothing is added up in this report. Both subtotals and the total are printed from the row's
    // own columns, so they agree with the items only if the row does.
    Item subtotal1 = valueOf(a, "SUBTOTAL1", w - 20, 63, 20, Qt::AlignRight | Qt::AlignVCenter);
    subtotal1.font = fontOf(9, true);
    e.items.push_back(subtotal1);
    e.items.push_back(rule(0, 69.5, w));
    scored(72, fixed("F.  Prior Felony Convictions - Adult or Juvenile - ( In the past 10 years) "), "POINTSQUESTION5");
    // The member names run one letter behind the form: xsLetterF carries the caption of row G, and
    // xsLetterI that of row J. Row F has the same wording for each type of assessment and is fixed
    // above.
    scored(81, field(&xsLetterF), "POINTSQUESTION6");
    scored(90, field(&xsLetterG), "POINTSQUESTION7");
    scored(99, field(&xsLetterH), "POINTSQUESTION8");
    scored(108, field(&xsLetterI), "POINTSQUESTION9");
    e.items.push_back(text(0, 118, 120, QStringLiteral("SUBTOTAL SCORE (ADD ITEMS F - J)"), true));
    Item subtotal2 = valueOf(a, "SUBTOTAL2", w - 20, 118, 20, Qt::AlignRight | Qt::AlignVCenter);
    subtotal2.font = fontOf(9, true);
    e.items.push_back(subtotal2);
    e.items.push_back(text(0, 124, 120, QStringLiteral("TOTAL CUSTODY SCORE (ADD ITEMS A - J)"), true));
    Item total = valueOf(a, "COMPTOTAL", w - 20, 124, 20, Qt::AlignRight | Qt::AlignVCenter);
    total.font = fontOf(9, true);
    e.items.push_back(total);

    // III. The custody scale, the override factors and the recommendation.
    Band &s = rptScale.titleBand;
    s.height = 176;
    heading(s, "III.", QStringLiteral("CUSTODY SCALE AND RECOMMENDATIONS"));
    s.items.push_back(text(0, 6, 100, QStringLiteral("Assign Custody Level Indicated by Scale Below:  "), true));
    s.items.push_back(text(0, 12, 38, QStringLiteral("Total Custody Score")));
    s.items.push_back(valueOf(a, "COMPTOTAL", 38, 12, 14, Qt::AlignRight | Qt::AlignVCenter));
    s.items.push_back(text(54, 12, 40, QStringLiteral("(from first page)")));
    s.items.push_back(text(110, 12, 28, QStringLiteral("Custody level"), true));
    s.items.push_back(valueOf(a, "CUSTODYRESULT", 138, 12, w - 138));
    const double right = w / 2 + 2;
    // Draws one check box with its caption 5 mm to the right. In the left column the box is at 2
    // and the caption at 7; with a width of right - 8 the caption ends 1 mm before the right-hand
    // column begins.
    auto factor = [&](double fx, double fy, const char *column, const char *caption) {
        s.items.push_back(boxOf(a, column, fx, fy));
        s.items.push_back(text(fx + 5, fy, right - 8, QLatin1String(caption)));
    };
    s.items.push_back(text(0, 19, right - 2, QStringLiteral("Non-Discretionary - Minimum Custody Restrictions"), true));
    factor(2, 24, "SEX_OFFENDER", "Sex Offender");
    factor(2, 29, "SENTENCED_TO_DOC", "Sentenced to DOC");
    s.items.push_back(text(right, 19, w - right, QStringLiteral("Non-Discretionary - Min/Med Custody Restrictions"), true));
    factor(right + 2, 24, "SENTENCE_TO_20YEARS_OR_MORE", "Sentenced to 20 years or more");
    // Not drawn with factor(), whose wide caption would run into the explanation. This caption is
    // 38 mm wide from right + 7, so it ends at right + 45, and the memo starts at right + 46.
    s.items.push_back(boxOf(a, "OTHER", right + 2, 29));
    s.items.push_back(text(right + 7, 29, 38, QStringLiteral("Other, If other, specify")));
    s.items.push_back(memoOf(a, "OTHER_EXPLAIN", right + 46, 29.7, w - right - 46, 8));
    s.items.push_back(text(0, 37, right - 2, QStringLiteral("Discretionary Over-Ride - Higher Custody"), true));
    const QList<QPair<const char *, const char *>> higher{
        {"KNOWN_MANAGEMENT_PROB", "Known Management Problem"},
        {"ESCAPE_THREAT", "Current Escape threat"},
        {"SERIOUS_VIOLENCE_THREAT", "Serious violence threat"},
        {"PRIOR_RECORD_MORE_SEVERE_THAN_SCORED", "Prior Record More Severe Than Scored"},
        {"OFFENSE_MORE_SEVERE_THAN_SCORED", "Offense More Severe Than Scored"},
        {"FELONY_DETAINER_OR_WARRANT", "Felony Detainer or Warrant"},
        {"CURRENT_MENTAL_STATUS", "Current Mental Status"},
        {"FEDERAL_INMATE", "Federal Inmate"},
        {"HIGH_BAIL_AMOUNT", "High Bail Amount"}};
    // Nine factors from 42 in steps of 5 put the last one at 82, ending at 87, just above the
    // over-ride question at 89. A tenth would collide with that line, whereas the six on the right
    // end at 72.
    double y = 42;
    for (const auto &[column, caption] : higher) {
        factor(2, y, column, caption);
        y += 5;
    }
    s.items.push_back(text(right, 37, w - right, QStringLiteral("Discretionary Over-Ride - Lower Custody"), true));
    const QList<QPair<const char *, const char *>> lower{
        {"PRIOR_GOOD_INSTITUTIONAL_CONDUCT", "Prior Good Institutional Conduct"},
        {"ISOLATED_PRIOR_INSTITUTIONAL_MISCONDUCT", "Isolated Prior Institutional Misconduct"},
        {"OFFENSE_NOT_AS_SERIOUS_AS_SCORED", "Offense Not As Serious as Scored"},
        {"PRIOR_RECORD_LESS_SEVERE_THAN_SCORED", "Prior Record Less Severe Than Scored"},
        {"PHYSICAL_VULNERABILITY", "Physical Vulnerability"},
        {"EMOTIONAL_VULNERABILITY", "Emotional Vulnerability"}};
    y = 42;
    for (const auto &[column, caption] : lower) {
        factor(right + 2, y, column, caption);
        y += 5;
    }
    s.items.push_back(text(0, 89, 98, QStringLiteral("Is Over-Ride of Scored Custody Level Recommended? "), true));
    s.items.push_back(boxOf(a, "OVERRIDERECOMMENDED", 100, 89));
    s.items.push_back(text(105, 89, 10, QStringLiteral("Yes")));
    // The row has one column for the answer, which feeds the "Yes" box. "No" has no field of its
    // own, so it gets no pipeline, and LoadSignaturePictures sets its tick from the opposite
    // value.
    Item no = boxOf(nullptr, "", 118, 89);
    FOverrideNoBox = s.items.size();
    s.items.push_back(no);
    s.items.push_back(text(123, 89, 10, QStringLiteral("No")));
    s.items.push_back(text(0, 95, 70, QStringLiteral("If yes, give rationale (required)")));
    s.items.push_back(memoOf(a, "OVERRIDE_EXPLAIN", 0, 100.7, w, 9));
    s.items.push_back(text(0, 110, 120, QStringLiteral("Recommend Population Assignment and Custody Level"), true));
    s.items.push_back(text(0, 115.5, 42, QStringLiteral("Population Assignment :")));
    s.items.push_back(valueOf(a, "RECOMMENDEDPOPULATIONCODE", 42, 115.5, 14));
    s.items.push_back(valueOf(a, "RECOMMENDEDPOPULATIONDESC", 57, 115.5, 60));
    s.items.push_back(text(120, 115.5, 26, QStringLiteral("Custody Level :")));
    s.items.push_back(valueOf(a, "RECOMMENDEDLEVEL", 146, 115.5, w - 146));
    // The inmate's and the case worker's signatures.
    FInmatePicture = s.items.size();
    // An empty picture holds the place until printing. The size of the list taken just before the
    // push is the item's index, and it stays right when more items are appended; an item inserted
    // earlier in the list afterwards would make it point at the wrong one.
    s.items.push_back(plat::report::picture(QRectF(0, 122, 70, 15), QImage()));
    s.items.push_back(rule(0, 137.5, 70));
    s.items.push_back(text(0, 138, 70, QStringLiteral("Inmate Signature")));
    FCaseWorkerPicture = s.items.size();
    s.items.push_back(plat::report::picture(QRectF(right, 122, 70, 15), QImage()));
    s.items.push_back(rule(right, 137.5, 70));
    s.items.push_back(text(right, 138, 70, QStringLiteral("Case Worker Signature")));
    s.items.push_back(text(0, 145, 36, QStringLiteral("Assessing Officer:"), true));
    s.items.push_back(valueOf(a, "ASSESSOFFICERNAME", 36, 145, 70));
    s.items.push_back(text(right, 145, 14, QStringLiteral("No.:"), true));
    s.items.push_back(valueOf(a, "ASSESSOFFICERNO", right + 14, 145, 40));
    s.items.push_back(rule(0, 151.5, w));
    s.items.push_back(text(0, 153, 120, QStringLiteral("SUPERVISOR APPROVAL OF OVER-RIDE"), true));
    s.items.push_back(text(0, 158.5, 92, QStringLiteral("Approve Recommended Population and Custody Level?")));
    s.items.push_back(valueOf(a, "Status", 92, 158.5, 40));
    s.items.push_back(text(0, 164, 70, QStringLiteral("If no, give rationale: (required)")));
    s.items.push_back(memoOf(a, "APPROVALEXPLAIN", 0, 169.7, w, 6));
    // The signature pictures are read from their datasets as the band prints.
    s.printIf = [this] {
        LoadSignaturePictures();
        // The condition serves only as a hook that runs ahead of the band; returning true lets the
        // band print whether or not there are signatures.
        return true;
    };

    // IV. The final assignment, the housing unit and the supervisor.
    Band &f = rptFinal.titleBand;
    f.height = 56;
    heading(f, "IV.", QStringLiteral("Final Population Assignment and Custody Level"));
    f.items.push_back(text(0, 6, 42, QStringLiteral("Population Assignment:")));
    f.items.push_back(valueOf(a, "FINALRECOMMENDEDPOPULATIONCODE", 42, 6, 14));
    f.items.push_back(valueOf(a, "FINALRECOMMENDEDPOPULATIONDESC", 57, 6, 60));
    f.items.push_back(text(0, 12, 42, QStringLiteral("Custody Level:")));
    f.items.push_back(valueOf(a, "FINALCUSTODYLEVEL", 42, 12, 60));
    f.items.push_back(text(0, 18, 42, QStringLiteral("Housing Unit")));
    f.items.push_back(valueOf(a, "HOUSINGUNIT", 42, 18, w - 42));
    FSupervisorPicture = f.items.size();
    f.items.push_back(plat::report::picture(QRectF(0, 25, 70, 15), QImage()));
    f.items.push_back(rule(0, 40.5, 70));
    f.items.push_back(text(0, 41, 70, QStringLiteral("Supervisor Signature")));
    f.items.push_back(text(0, 48, 22, QStringLiteral("Supervisor:"), true));
    f.items.push_back(valueOf(a, "SUPERVISORNAME", 22, 48, 80));
    f.items.push_back(text(right, 48, 14, QStringLiteral("No.:"), true));
    f.items.push_back(valueOf(a, "SUPERVISORNO", right + 14, 48, 40));
    f.printIf = [this] {
        // Loads again, all three pictures, so the supervisor's signature does not depend on the
        // scale section having been printed before this one.
        LoadSignaturePictures();
        return true;
    };

    // The comments, as long as they are.
    Band &c = rptComments.titleBand;
    // The least height, when there is little or no text: the memo starts at 8 and is 5 high, which
    // makes 13. Longer comments stretch the memo from there.
    c.height = 13;
    c.items.push_back(rule(0, 1, w));
    c.items.push_back(text(0, 2, 60, QStringLiteral("COMMENTS"), true, 10));
    Item comments = memoOf(a, "COMMENTS", 0, 8, w, 5);
    comments.stretch = true;
    c.items.push_back(comments);

    // The footer: when and by whom it was printed, page n of m.
    Band &p = r.pageFooter;
    p.height = 7;
    p.items.push_back(rule(0, 0.5, w));
    p.items.push_back(text(0, 1.5, 24, QStringLiteral("Printed On:"), true));
    Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(25, 1.5, 50, kRow));
    printed.displayFormat = QvDateTimeFormats::ShortDateTime();
    p.items.push_back(printed);
    p.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, QRectF(80, 1.5, 40, kRow), Qt::AlignCenter));
    p.items.push_back(text(125, 1.5, 24, QStringLiteral("User Name:"), true));
    Item user = text(150, 1.5, w - 150, QString());
    // Read while printing because the user name is given to the module after its constructor has
    // already built this footer.
    user.onGetText = [this](QString &s) { s = xsHMUserName; };
    p.items.push_back(user);
}

// Fills the three signature pictures and the "No" box just before a section prints. The items are
// reached through the indexes stored by BuildLayout, so this must not run before the layout
// exists.
void TdtmCustodyAssessReport::LoadSignaturePictures()
{
    auto pictureOf = [](plat::report::Pipeline &p) {
        // Rewinds first, so repeated calls give the same picture, and uses only the first row. No
        // row, or bytes that are not an image, gives an empty picture over the signature line, not
        // an error.
        p.first();
        return p.eof() ? QImage() : QImage::fromData(p.value(QStringLiteral("SIGNATUREIMAGE")).toByteArray());
    };
    rptScale.titleBand.items[FInmatePicture].picture = pictureOf(ppInmateSig);
    rptScale.titleBand.items[FCaseWorkerPicture].picture = pictureOf(ppCaseWorkerSignature);
    rptFinal.titleBand.items[FSupervisorPicture].picture = pictureOf(ppSupervisorSig);
    // "No" is ticked exactly when the override is not recommended.
    rptScale.titleBand.items[FOverrideNoBox].checked = !ppCustodyAssess.value(QStringLiteral("OVERRIDERECOMMENDED")).toBool();
}

// ---------------------------------------------------------------- handlers

void TdtmCustodyAssessReport::dblblAgencyNameGetText(QString &Text)
{
    // The name is looked up at the first print that needs it and kept for this module's life. An
    // empty answer is not remembered as such: the next call asks again.
    if (FAgencyName.isEmpty()) FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    Text = FAgencyName;
}

void TdtmCustodyAssessReport::lblMaximumCustodyGetText(QString &Text)
{
    // With a limit of 15 the note reads "(If score is 15 or higher. ...". When no limit is
    // configured the number is 0.
    Text = QStringLiteral("(If score is XX or higher. inmate should be assigned to Maximum Custody.)")
               .replace(QStringLiteral("XX"), QString::number(FHighCustodyScore));
}

// ---------------------------------------------------------------- the print

void TdtmCustodyAssessReport::SetCaptions(const plat::Dataset &Assessment)
{
    // Only blanks at the end are removed: "IM  " counts as "IM", but a leading blank would not
    // match. "I" and "IM" are the initial forms; any other type, an empty one included, prints as
    // a reclassification. Both branches set the same eight texts, so nothing from an earlier print
    // of this module is left behind.
    const QString type = Assessment.value(QStringLiteral("CLASSIFICATIONTYPE")).toString();
    const QString trimmedType = QString(type).remove(QRegularExpression(QStringLiteral("\\s+$")));
    const QString assessed = dateText(Assessment.value(QStringLiteral("CUSTASSESSDATETIME")));
    if (trimmedType != u"I" && trimmedType != u"IM") {
        xsLetterF = QStringLiteral("G.  Number of Disciplinary Reports (in the Past 12 months)");
        xsLetterG = QStringLiteral("H.  Most Severe Disciplinary Report (in the past 12 months - if no disciplinary reports, enter 0)");
        xsLetterH = QStringLiteral("I.  Age");
        xsLetterI = QStringLiteral("J.  Program Participation/Work Performance");
        xsTitleFirst = QStringLiteral("Date: ") + assessed;
        xsTitleMiddle = QStringLiteral("Current Classification: ") + Assessment.value(QStringLiteral("CURRENTCLASSIFICATION")).toString();
        xsTitleLast = QStringLiteral("Date of Last Classification: ") + dateText(Assessment.value(QStringLiteral("LASTCLASSIFICATIONDATETIME")));
        xsRptDesc = QStringLiteral("RECLASSIFICATION");
        return;
    }
    xsLetterF = QStringLiteral("G.  Drug/Alcohol History (in the past 5 years)");
    xsLetterG = QStringLiteral("H.  Age");
    xsLetterH = QStringLiteral("I.  Education");
    xsLetterI = QStringLiteral("J.  Employment");
    xsTitleFirst = QStringLiteral("Date:  ") + assessed;
    xsRptDesc = trimmedType == u"I" ? QStringLiteral("INITIAL CUSTODY CLASSIFICATION") : QStringLiteral("MODIFIED INITIAL CUSTODY CLASSIFICATION");
    // Reads the booking query, so PrintAssessment has to reopen that query before it calls
    // SetCaptions. If the booking is not found, the date stays blank and the print goes on.
    xsTitleMiddle = QStringLiteral("Admission Date:   ") + dateText(qryHoldmark->isEmpty() ? QVariant() : qryHoldmark->value(QStringLiteral("BOOKDATE")));
    xsTitleLast = QStringLiteral(" ");
}

void TdtmCustodyAssessReport::PrintAssessment(plat::Dataset &Assessment, bool BookingIsCurrent)
{
    // A closed or empty dataset has no row to point at, so it is refused before any pipeline or
    // query is touched.
    if (!Assessment.isActive() || Assessment.isEmpty()) throw plat::DbError(QStringLiteral("There is no custody assessment to print."));
    ppCustodyAssess.setDataset(&Assessment);
    // Record numbers start at 1 and pipeline rows at 0: with the caller on record 3, row 2 is
    // printed. The form therefore shows the assessment the caller is standing on.
    ppCustodyAssess.setRow(Assessment.recNo() - 1);
    const QString bookNo = Assessment.value(QStringLiteral("BOOKNO")).toString();
    ReopenWithParam(*qryHoldmark, QStringLiteral("BOOKNO"), bookNo);
    ppHoldmark.setDataset(qryHoldmark);
    // A booking that was not found gives -1, no row, so the name fields have nothing to show;
    // otherwise the first row found is used.
    ppHoldmark.setRow(qryHoldmark->isEmpty() ? -1 : 0);
    SetCaptions(Assessment);
    // Without the shared settings module, or without the entry, the limit is 0. It is read anew
    // for each print, so a changed setting takes effect at the next one.
    FHighCustodyScore =
        dtmSharedINI ? dtmSharedINI->GetIntegerValue(QStringLiteral("CustodyAssesment"), QStringLiteral("HighCustodyScore"), 0) : 0;

    if (TdtmHMInmateDetailsBase::SignedPrint(BookingIsCurrent, kSignatureReportKey)) {
        const TSignedReportRunner &runner = SignedReportRunner();
        // When a signed print is called for and no runner is installed, the print fails with a
        // message. It does not fall back to the plain form, which would go out without signatures
        // being taken.
        if (!runner.RunBuiltInReport) throw plat::DbError(QStringLiteral("Signed reports cannot be taken on this workstation."));
        if (runner.AddSignatureDataSets) runner.AddSignatureDataSets(SignatureDataSets());
        // The signed route hands over the same report object as the plain one, so a change in the
        // layout shows in both. The runner takes it from here, and the return keeps the plain
        // print from following.
        runner.RunBuiltInReport(QStringLiteral("Jail Signature Reports"), kSignatureReportKey, &rptCustodyAssess, bookNo, {});
        return;
    }
    ShowReport(rptCustodyAssess.run(plat::Clock::current().now()));
}

void TdtmCustodyAssessReport::PrintCustodyAssessment(plat::Dataset &Assessment)
{
    // An AbortError ends the print quietly, with no log entry and no message; other standard
    // exceptions are logged and shown. The busy cursor and the module live inside the try block,
    // so both are gone by the time the warning appears.
    try {
        plat::BusyCursor busy;
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
        auto module = std::make_unique<TdtmCustodyAssessReport>();
        // Has to be set before PrintAssessment, because the footer picks the name up while the
        // report runs.
        module->xsHMUserName = dtmHoldmark->xsHMUserName;
        module->PrintAssessment(Assessment, TdtmHMInmateDetailsBase::BookingInUseIsCurrent());
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        const QString where = QStringLiteral("TdtmCustodyAssessReport.PrintCustodyAssessment");
        // The missing booking module may itself be the error being handled, so it is tested again
        // here before its user name is read. A missing or blank name is logged as "N/A".
        const QString user = dtmHoldmark && !dtmHoldmark->xsHMUserName.trimmed().isEmpty() ? dtmHoldmark->xsHMUserName : QStringLiteral("N/A");
        // The log is written before the prompt, so the entry does not wait for the user to answer
        // the warning.
        WriteErrorLog(user, message + QStringLiteral(" / procedure : ") + where, 0);
        plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + where));
    }
}

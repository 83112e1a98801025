/*
 * Prints the incident reports of the rows selected in a list, as one document.
 * PrintSelectedIncidentReports collects the incident numbers and drives the module in a fixed
 * order: the numbers are reset and added, LoadReportData opens four queries bound to them, the
 * signature captions and the user name are set, and Run lays out the report and fills it. The
 * incident query leads; charges, persons, narratives and the signature block are sub-reports whose
 * pipelines follow it by INCIDENTNO. Most layout items hold a function instead of a text, so their
 * values are read while the report runs and the queries must stay open until then.
 */
#include "legal/incidents/dmIncidentReport.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

#include <QLocale>
#include <algorithm>
#include <exception>

using plat::report::Band;
using plat::report::Item;
using plat::report::Pipeline;
using plat::report::Report;

// A QPointer becomes null when its object is deleted, so after a print has freed the module the
// next print sees null here and makes a new one.
QPointer<TdtmIncidentReport> dtmIncidentReport;

namespace {

const QString kNoSelection = QStringLiteral("You must select a record or records for this report!");
const QString kNothingFound = QStringLiteral("The selected inmates did not return any information to print!");

// %1 takes the condition on the incident numbers. The left joins keep an incident that has no type
// or no place row. The location is the description from CFGMOVE when the incident carries a place
// key, and its own INCLOCATION text otherwise. Ordering by INCIDENTNO first keeps the rows of one
// incident together for the report group.
const QString kIncidents = QStringLiteral(
    "SELECT I.INCDATE, I.INCTIME, I.INCIDENTNO, I.SUPAPPROVE, I.COMPLETED, I.INMATELNAME, I.INMATEFNAME, I.INMATEMNAME, I.PRIMARYTYPE, "
    "I.REPTONDATE, I.REPORTONTIME, I.SHORTDESC, I.INCDATE2, I.INCTIMETO, I.REPOFFICERALLNAME, "
    "CASE WHEN I.FK_CfgMove IS NOT NULL AND I.FK_CfgMove <> '' THEN CM.DESCRIPT ELSE I.INCLOCATION END AS INCLOCATION, "
    "I.OFFPERNO, I.REPTSUPALLNAME, I.SUPPERNO, I.CONTRABAND, I.ATTACHED, I.SO_CONTACTED, I.VICTIMWILLCHARGE, I.WITNESS1, I.WITNESS2, "
    "I.SECURITYSGTALLNAME, I.SHIFTCOMMANDERALLNAME, I.SHIFTCOMMANDERPERNO, I.SECURITYSGTPERNO, I.DISCIPLINARYHEARING, "
    "I.APPROVEDBYALLNAME, I.CASENO, I.FACILITY, I.LIEUTENANTPERNO, I.LIEUTENANTLNAME, I.LIEUTENANTFNAME, I.LIEUTENANTMNAME, "
    "I.LIEUTENANTALLNAME, I.DIVISIONCOMMANDERPERNO, I.DIVISIONCOMMANDERLNAME, I.DIVISIONCOMMANDERFNAME, I.DIVISIONCOMMANDERMNAME, "
    "I.DIVISIONCOMMANDERALLNAME, I.DEPARTMENTDIRECTORPERNO, I.DEPARTMENTDIRECTORLNAME, I.DEPARTMENTDIRECTORFNAME, "
    "I.DEPARTMENTDIRECTORMNAME, I.DEPARTMENTDIRECTORALLNAME, IT.Description AS DESCRIPTION "
    "FROM HMINCIDE I LEFT JOIN CfgIncidentTypes IT ON I.FK_IncidentType = IT.UniqueKey "
    "LEFT JOIN CFGMOVE CM ON I.FK_CfgMove = CM.UNIQUEKEY "
    "WHERE %1 ORDER BY I.INCIDENTNO, I.INMATELNAME, I.INMATEFNAME, I.INMATEMNAME");
// The number is answered as INCIDENTNO here and in the charge and narrative queries, because that
// is the field name by which the detail pipelines are tied to the incident. Each of these queries
// also sorts by it first, so an incident's rows lie together.
const QString kPersons = QStringLiteral(
    "SELECT P.IncidentNo AS INCIDENTNO, P.LNAME, P.FNAME, P.MNAME, P.PERVORNID, P.PERSONTYPE, P.ST_DATE, P.ST_TIME, P.STATEMENT, "
    "P.HAIR, P.EYES, P.SEX, P.RACE, P.HEIGHT, P.WEIGHT FROM HMINCPER P WHERE %1 ORDER BY P.IncidentNo, P.LNAME, P.FNAME, P.MNAME");
const QString kCharges = QStringLiteral("SELECT C.INCIDENTNO, C.TYPEOFCHARGE, C.SHORTDESCRIPTION, C.COMMENTS, C.PENALTY FROM HMINCCHG C "
                                        "WHERE %1 ORDER BY C.INCIDENTNO, C.TYPEOFCHARGE");
const QString kNarratives = QStringLiteral("SELECT N.incidentno AS INCIDENTNO, N.adddate AS ADDDATE, N.addtime AS ADDTIME, N.editdate AS EDITDATE, "
                                           "N.edittime AS EDITTIME, N.officername AS OFFICERNAME, N.reptaker AS REPTAKER, N.type AS TYPE, "
                                           "N.narrative AS NARRATIVE FROM HMINC_NAR N WHERE %1 ORDER BY N.incidentno, N.adddate, N.addtime, N.type");

// Height of one text row, shared by captions, values and the page footer so that they line up.
constexpr double kReportRow = 5;

bool isNullValue(const QVariant &v) { return v.isNull() || !v.isValid(); }

QFont reportFont(double Points, bool Bold = false) { return plat::report::fontOf(Points, Bold); }

// A null date prints as blank; otherwise only the date part is shown, in the locale's way with the
// program's short format. timeText does the same for the time part.
QString dateText(const QVariant &v) { return isNullValue(v) ? QString() : QLocale().toString(v.toDateTime().date(), QvDateTimeFormats::ShortDate()); }
QString timeText(const QVariant &v) { return isNullValue(v) ? QString() : QLocale().toString(v.toDateTime().time(), QvDateTimeFormats::ShortTime()); }

// A band laid out by captions and values at given places.
class TLayout {
public:
    explicit TLayout(Band &B) : FBand(B) {}
    // Hands back the item as stored in the band so that the caller can still adjust it, as with
    // the font or the visibility. Use the reference at once: a later Add can move the stored
    // items.
    Item &Add(Item I)
    {
        FBand.items.push_back(std::move(I));
        return FBand.items.back();
    }
    // A bold caption as wide as its text; answers where its value starts.
    double Caption(double X, double Y, const QString &Text, double Points = 8) { return FBand.addCaption(X, Y, Text, Points, kReportRow); }
    // The label is stored empty; GetText supplies its words each time the item is printed. The
    // function outlives this call, so it must capture pointers and values, not references to
    // locals.
    Item &Text(double X, double Y, double Width, std::function<void(QString &)> GetText)
    {
        Item i = plat::report::label(QRectF(X, Y, Width, kReportRow), QString());
        i.font = reportFont(8);
        i.onGetText = std::move(GetText);
        return Add(i);
    }
    // A caption with the text of a field after it.
    Item &Value(double X, double Y, double Right, const QString &CaptionText, Pipeline *P, const char *Field)
    {
        // Without a caption the value starts at X itself, which is how the table columns are
        // placed.
        const double x = CaptionText.isEmpty() ? X : Caption(X, Y, CaptionText);
        // The width is kept at 1 or more, even when a long caption runs past Right: a value
        // starting at 72 with Right at 70 gets 1, not -2. Field is kept as a bare pointer, so pass
        // a string literal or something else that lasts until the report has run.
        return Text(x, Y, std::max(1.0, Right - x), [P, Field](QString &t) {
            const QVariant v = P->value(QLatin1String(Field));
            t = isNullValue(v) ? QString() : v.toString().trimmed();
        });
    }
    void Check(double X, double Y, const QString &CaptionText, Pipeline *P, const char *Field)
    {
        // The box is centred in the 5-high row: (5 - 3.5) / 2 gives the 0.75 offset. Its caption
        // starts 5 to the right, which leaves a gap of 1.5.
        Item box;
        box.kind = Item::Kind::CheckBox;
        box.rect = QRectF(X, Y + 0.75, 3.5, 3.5);
        box.pipeline = P;
        // For a check box the text is the name of the field to read from the pipeline, not words
        // to print.
        box.text = QLatin1String(Field);
        Add(box);
        Caption(X + 5, Y, CaptionText);
    }
    void Rule(double Y, double X1, double X2)
    {
        Item l;
        l.kind = Item::Kind::Line;
        l.rect = QRectF(X1, Y, X2 - X1, 0);
        Add(l);
    }

private:
    Band &FBand;
};

// A text block that may grow with its content. A value that is blank after trimming prints as
// Empty, without After; any other value is printed untrimmed, with its own line breaks, followed
// by After.
Item memoOf(Pipeline *P, const char *Field, const QRectF &Rect, const QString &Empty, const QString &After = {})
{
    Item m = plat::report::memo(Rect, P, QLatin1String(Field));
    m.font = reportFont(8);
    m.stretch = true;
    m.onGetText = [P, Field, Empty, After](QString &t) {
        const QString value = P->value(QLatin1String(Field)).toString();
        t = value.trimmed().isEmpty() ? Empty : value + After;
    };
    return m;
}

} // namespace

// The queries are made without SQL, which OpenQuery sets for each load. They only read, so they
// are read-only and make no record locks.
TdtmIncidentReport::TdtmIncidentReport(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("dtmIncidentReport"));
    QvConfigInfo = new TQvConfigInfo(this);
    dbJail = new TQvSQLDatabase(this, QStringLiteral("dbJail"), QvConfigInfo, QStringLiteral("JAIL"));
    QryGeneric = newQuery(this, "QryGeneric", dbJail, QString());
    qryGeneric2 = newQuery(this, "qryGeneric2", dbJail, QString());
    qryGeneric3 = newQuery(this, "qryGeneric3", dbJail, QString());
    qryGeneric4 = newQuery(this, "qryGeneric4", dbJail, QString());
    for (TQvMSQuery *q : {QryGeneric, qryGeneric2, qryGeneric3, qryGeneric4}) {
        q->setReadOnly(true);
        q->SetRecordLocksMake(false);
    }
    ppIncident.setDataset(QryGeneric);
    ppIncPer.setDataset(qryGeneric2);
    ppIncChrg.setDataset(qryGeneric3);
    ppIncNar.setDataset(qryGeneric4);
    // The signature block reads the same dataset as the incident, so its names and numbers come
    // from the incident's own row and need no query of their own.
    ppSignatures.setDataset(QryGeneric);
    // Ties each detail to the incident in hand: a sub-report shows only the rows whose INCIDENTNO
    // matches. Every query must therefore answer a column of that name.
    for (Pipeline *detail : {&ppIncPer, &ppIncChrg, &ppIncNar, &ppSignatures}) detail->setMaster(&ppIncident, QStringLiteral("INCIDENTNO"));
    FTitle = QStringLiteral("Jail Incident Reports");
    FSecondLine = QStringLiteral("Selected");
}

TdtmIncidentReport::~TdtmIncidentReport() = default;

// Call this before collecting a new selection. The numbers and the four conditions built from them
// must be cleared together, or the placeholders would no longer match the values bound.
void TdtmIncidentReport::ResetIncidentNumbers()
{
    FIncidentCount = 0;
    FIncidentNumbers.clear();
    FIIncidentSQL.clear();
    FPIncidentSQL.clear();
    FCIncidentSQL.clear();
    FNIncidentSQL.clear();
}

// Rebuilds all four conditions from the whole list at each call, so they are complete after any
// number of additions. After a second number the incident condition reads "I.INCIDENTNO IN (:INC0,
// :INC1)". A number added twice gets two placeholders but does not double the rows, since IN only
// tests membership.
void TdtmIncidentReport::AddIncidentNumber(const QString &AIncidentNo)
{
    ++FIncidentCount;
    FIncidentNumbers << AIncidentNo.trimmed();
    // One placeholder per number; the numbers themselves are bound.
    QStringList marks;
    for (int i = 0; i < FIncidentNumbers.size(); ++i) marks << QStringLiteral(":INC%1").arg(i);
    const QString list = QStringLiteral(" IN (") + marks.join(QStringLiteral(", ")) + u')';
    FIIncidentSQL = QStringLiteral("I.INCIDENTNO") + list;
    FPIncidentSQL = QStringLiteral("P.IncidentNo") + list;
    FCIncidentSQL = QStringLiteral("C.INCIDENTNO") + list;
    FNIncidentSQL = QStringLiteral("N.incidentno") + list;
}

// Runs one of the four statements for the collected numbers. Condition must come from the same
// list: the value at position i is bound to INCi, the name AddIncidentNumber gave that position.
void TdtmIncidentReport::OpenQuery(TQvMSQuery &Query, const QString &Sql, const QString &Condition)
{
    Query.close();
    Query.setSql(Sql.arg(Condition));
    for (int i = 0; i < FIncidentNumbers.size(); ++i) Query.params().set(QStringLiteral("INC%1").arg(i), FIncidentNumbers.at(i));
    Query.open();
}

// Answers true only when there is an incident to print. Incidents without charges, persons or
// narratives still count, as only the incident query is tested for rows. An empty number list
// answers false without a message; numbers that find no incident give a warning.
bool TdtmIncidentReport::LoadReportData()
{
    // With no numbers the conditions are empty too, and the statements would have a WHERE with
    // nothing after it.
    if (FIncidentNumbers.isEmpty()) return false;
    OpenQuery(*QryGeneric, kIncidents, FIIncidentSQL);
    OpenQuery(*qryGeneric2, kPersons, FPIncidentSQL);
    OpenQuery(*qryGeneric3, kCharges, FCIncidentSQL);
    OpenQuery(*qryGeneric4, kNarratives, FNIncidentSQL);
    if (QryGeneric->isEmpty()) {
        plat::Prompt::current().warning(kNothingFound);
        return false;
    }
    // The headings are set again at each load, so that those of an earlier single incident do not
    // stay for a list of several.
    FTitle = QStringLiteral("Jail Incident Reports");
    FSecondLine = QStringLiteral("Selected");
    // This counts the incidents found, not the rows chosen. A single incident puts its primary
    // person on the second line, such as "DOE, JOHN A".
    if (QryGeneric->recordCount() == 1) {
        const auto name = [this](const char *field) { return QryGeneric->fieldByName(QLatin1String(field)).asString().trimmed(); };
        QString line = name("INMATELNAME") + QStringLiteral(", ") + name("INMATEFNAME") + u' ' + name("INMATEMNAME");
        // With all three names blank only the comma is left after trimming, and the line is
        // emptied instead of printing it.
        if (line.trimmed() == QStringLiteral(",")) line.clear();
        FSecondLine = line.trimmed();
        FTitle = QStringLiteral("Jail Incident Report ");
    }
    return true;
}

// Set the captions before Run, because Build reads them to decide which roles get a place to sign.
// A blank caption marks a role the site does not use.
void TdtmIncidentReport::SetLabels(const QString &ReportingOfficer, const QString &Supervisor, const QString &SecuritySergeant,
                                   const QString &ShiftCommander, const QString &Lieutenant, const QString &DivisionCommander,
                                   const QString &DepartmentDirector, const QString &BureauSupervisor)
{
    FReportingOfficerSignatureLabel = ReportingOfficer;
    FSupervisorSignatureLabel = Supervisor;
    FSecuritySergeantSignatureLabel = SecuritySergeant;
    FShiftCommanderSignatureLabel = ShiftCommander;
    FLieutenantSignatureLabel = Lieutenant;
    FDivisionCommanderSignatureLabel = DivisionCommander;
    FDepartmentDirectorSignatureLabel = DepartmentDirector;
    FBureauSupervisorSignatureLabel = BureauSupervisor;
}

void TdtmIncidentReport::SetUserName(const QString &AUserName) { FUserName = AUserName; }

void TdtmIncidentReport::CloseQueries()
{
    for (TQvMSQuery *q : {QryGeneric, qryGeneric2, qryGeneric3, qryGeneric4}) q->close();
}

// The letter is matched without regard to case or surrounding spaces, so " s" gives SUPPLEMENT.
// Any other value, a blank one included, gives UNKNOWN.
QString TdtmIncidentReport::NarrativeTypeText(const QString &Type)
{
    const QString t = Type.trimmed().toUpper();
    if (t == u"I") return QStringLiteral("INITIAL");
    if (t == u"S") return QStringLiteral("SUPPLEMENT");
    if (t == u"N") return QStringLiteral("INVESTIGATIVE");
    if (t == u"P") return QStringLiteral("PROBABLE CAUSE");
    return QStringLiteral("UNKNOWN");
}

QString TdtmIncidentReport::SignatureCaption(const QString &Label)
{
    return Label.trimmed().isEmpty() ? QStringLiteral("NOT APPLICABLE") : Label;
}

// Needs the queries open and the captions set. The layout is built anew and then filled from the
// open queries, with the current time passed in as the time of printing.
plat::report::Document TdtmIncidentReport::Run()
{
    Build();
    return rptSelectedIncidents.run(plat::Clock::current().now());
}

void TdtmIncidentReport::Build()
{
    // Laid out afresh for each print: the captions decide what shows.
    Report &charges = rptCharges, &persons = rptPersons, &narratives = rptNarratives, &signatures = rptSignatures;
    // The reports are members and keep their bands from one build to the next, so they are emptied
    // first; otherwise a second build would add its items to the old ones.
    for (Report *sub : {&charges, &persons, &narratives, &signatures}) *sub = Report{};
    Report &r = rptSelectedIncidents;
    r = Report{};
    r.title = FTitle.trimmed();
    r.margins = QMarginsF(8, 8, 8, 10);
    r.pipeline = &ppIncident;
    // Right-hand edges are reckoned from this width, so it is read only after the margins have
    // been set.
    const double w = r.contentWidth();
    Pipeline *p = &ppIncident;
    // The first page's header is laid out before the walk of the incidents
    // begins: it shows the first incident.
    const auto value = [p](const char *field) { return p->leadingValue(QLatin1String(field)); };

    // The title with the agency between its logos, then the incident in hand.
    Band &h = r.pageHeader;
    TLayout head(h);
    const QImage logo = HoldmarkReportTexts::AgencyLogo();
    for (Item &l : ReportLogoPair(QRectF(0, 0, 24, 18), w, logo)) head.Add(std::move(l));
    const QString agency = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    // The logos are 24 wide. Starting at 26 and taking 52 off the width leaves 26 free on both
    // sides, so the three centred lines stay clear of them.
    Item name = plat::report::label(QRectF(26, 0, w - 52, 6), agency, Qt::AlignCenter);
    name.font = reportFont(12, true);
    head.Add(name);
    Item title = plat::report::label(QRectF(26, 6.5, w - 52, 6.5), FTitle, Qt::AlignCenter);
    title.font = reportFont(13, true);
    head.Add(title);
    Item second = plat::report::label(QRectF(26, 13, w - 52, 5), FSecondLine, Qt::AlignCenter);
    second.font = reportFont(10, true);
    head.Add(second);
    head.Rule(20, 0, w);
    double x = head.Caption(0, 21.5, QStringLiteral("Primary Person Name:"));
    head.Text(x, 21.5, 85 - x, [value](QString &t) {
        // The name is shown only when both the last and the first name are filled; with either one
        // blank the place stays empty.
        const QString last = value("INMATELNAME").toString().trimmed(), first = value("INMATEFNAME").toString().trimmed();
        t = !last.isEmpty() && !first.isEmpty() ? FormatPersonName(first, value("INMATEMNAME").toString(), last, QString()) : QString();
    });
    x = head.Caption(86, 21.5, QStringLiteral("Incident No:"));
    head.Text(x, 21.5, 145 - x, [value](QString &t) { t = value("INCIDENTNO").toString().trimmed(); });
    x = head.Caption(146, 21.5, QStringLiteral("Primary Person Type:"));
    head.Text(x, 21.5, w - x, [value](QString &t) { t = value("PRIMARYTYPE").toString().trimmed(); });
    head.Rule(27, 0, w);
    h.height = 28.5;

    // One group per incident: its facts, then charges, persons and
    // narratives, then the signatures; each incident starts a page.
    plat::report::Group incident;
    // A new group begins when INCIDENTNO changes, which relies on the incident query being sorted
    // by that field.
    incident.field = QStringLiteral("INCIDENTNO");
    incident.newPage = true;
    Band &gh = incident.header;
    TLayout facts(gh);
    // y is the running top of the current row. A row added in between needs its own step, and the
    // band height taken from y at the end follows by itself.
    double y = 1;
    // Value sets the 8 point font; this replaces it for the number alone, not for its caption.
    facts.Value(0, y, 70, QStringLiteral("Incident No:"), p, "INCIDENTNO").font = reportFont(9, true);
    facts.Value(72, y, w, QStringLiteral("Incident Type:  "), p, "DESCRIPTION");
    y += 6;
    facts.Caption(0, y, QStringLiteral("Incident Date"));
    x = facts.Caption(25, y, QStringLiteral("From:"));
    facts.Text(x, y, 25, [value](QString &t) { t = dateText(value("INCDATE")); });
    x = facts.Caption(60, y, QStringLiteral("To:"));
    facts.Text(x, y, 25, [value](QString &t) { t = dateText(value("INCDATE2")); });
    facts.Caption(100, y, QStringLiteral("Incident Time"));
    facts.Text(125, y, 20, [value](QString &t) { t = timeText(value("INCTIME")); });
    facts.Text(147, y, 20, [value](QString &t) { t = timeText(value("INCTIMETO")); });
    y += 6;
    facts.Value(0, y, w, QStringLiteral("Location:"), p, "INCLOCATION");
    y += 6;
    facts.Caption(0, y, QStringLiteral("Reported On"));
    x = facts.Caption(25, y, QStringLiteral("Date:"));
    facts.Text(x, y, 25, [value](QString &t) { t = dateText(value("REPTONDATE")); });
    x = facts.Caption(60, y, QStringLiteral("Time:"));
    facts.Text(x, y, 25, [value](QString &t) { t = timeText(value("REPORTONTIME")); });
    y += 6;
    facts.Value(0, y, w, QStringLiteral("Description:"), p, "SHORTDESC");
    y += 6;
    facts.Value(0, y, 110, QStringLiteral("Reporting Officer:"), p, "REPOFFICERALLNAME");
    facts.Value(112, y, w, QStringLiteral("Officer No:"), p, "OFFPERNO");
    y += 6;
    facts.Value(0, y, 110, QStringLiteral("Supervisor:"), p, "REPTSUPALLNAME");
    facts.Value(112, y, w, QStringLiteral("Supervisor No:"), p, "SUPPERNO");
    y += 7;
    facts.Check(0, y, QStringLiteral("Supervisor Approved"), p, "COMPLETED");
    facts.Check(40, y, QStringLiteral("Contraband involved"), p, "CONTRABAND");
    facts.Check(80, y, QStringLiteral("Attached"), p, "ATTACHED");
    facts.Check(105, y, QStringLiteral("S/O contacted for action"), p, "SO_CONTACTED");
    facts.Check(150, y, QStringLiteral("Will victim prefer charges"), p, "VICTIMWILLCHARGE");
    y += 7;
    facts.Value(0, y, 60, QStringLiteral("Case No:"), p, "CASENO");
    facts.Value(62, y, 128, QStringLiteral("Witness #1:"), p, "WITNESS1");
    facts.Value(130, y, w, QStringLiteral("Witness #2:"), p, "WITNESS2");
    y += 6;
    facts.Rule(y, 0, w);
    gh.height = y + 1;

    // Charges.
    charges.pipeline = &ppIncChrg;
    {
        TLayout t(charges.titleBand);
        t.Caption(0, 1, QStringLiteral("Charges"), 10);
        const struct {
            double x;
            const char *title;
        } columns[] = {{0, "Type"}, {35, "Description"}, {95, "Comments"}, {170, "Penalty"}};
        // The headings stand at the same x places as the values in the detail band below: 0, 35,
        // 95 and 170. Move a heading and its value together.
        for (const auto &c : columns) t.Caption(c.x, 7, QLatin1String(c.title));
        t.Rule(12.5, 0, w);
        charges.titleBand.height = 13.5;
        TLayout d(charges.detail);
        d.Value(0, 0.5, 34, QString(), &ppIncChrg, "TYPEOFCHARGE");
        d.Value(35, 0.5, 94, QString(), &ppIncChrg, "SHORTDESCRIPTION");
        // Comments is the only column here that can grow; the others keep to a single row.
        d.Add(memoOf(&ppIncChrg, "COMMENTS", QRectF(95, 0.5, 74, kReportRow), QStringLiteral("No comments available.")));
        d.Value(170, 0.5, w, QString(), &ppIncChrg, "PENALTY");
        charges.detail.height = 6;
        charges.summary.height = 3;
    }

    // Persons with their statements.
    persons.pipeline = &ppIncPer;
    {
        TLayout t(persons.titleBand);
        t.Caption(0, 1, QStringLiteral("Persons Involved In Incident"), 10);
        t.Rule(7, 0, w);
        persons.titleBand.height = 8;
        Pipeline *pp = &ppIncPer;
        const auto person = [pp](const char *field) { return pp->value(QLatin1String(field)); };
        TLayout d(persons.detail);
        x = d.Caption(0, 0.5, QStringLiteral("Name:"));
        d.Text(x, 0.5, 95 - x, [person](QString &t) {
            t = FormatPersonName(person("FNAME").toString(), person("MNAME").toString(), person("LNAME").toString(), QString());
        });
        d.Value(96, 0.5, 145, QStringLiteral("MNI No:"), pp, "PERVORNID");
        d.Value(146, 0.5, w, QStringLiteral("Person Type:"), pp, "PERSONTYPE");
        const struct {
            double x;
            const char *caption, *field;
        } looks[] = {{0, "Hair", "HAIR"}, {30, "Eyes", "EYES"}, {60, "Gender", "SEX"}, {90, "Race", "RACE"}, {120, "Height", "HEIGHT"},
                     {150, "Weight", "WEIGHT"}};
        // The columns are 30 apart and each value ends 29 after its column starts, so Eyes runs
        // from 30 to 59 and leaves 1 before Gender at 60.
        for (const auto &l : looks) d.Value(l.x, 6, l.x + 29, QLatin1String(l.caption), pp, l.field);
        x = d.Caption(0, 11.5, QStringLiteral("Statement Date/Time:"));
        // Trimming drops the joining space when the date or the time is missing, and leaves an
        // empty text when both are.
        d.Text(x, 11.5, 60, [person](QString &t) { t = (dateText(person("ST_DATE")) + u' ' + timeText(person("ST_TIME"))).trimmed(); });
        x = d.Caption(0, 17, QStringLiteral("Statement:"));
        d.Add(memoOf(pp, "STATEMENT", QRectF(x, 17, w - x, kReportRow), QStringLiteral("No statement available.")));
        d.Rule(23, 0, w);
        persons.detail.height = 24;
        persons.summary.height = 3;
    }

    // Narratives.
    narratives.pipeline = &ppIncNar;
    {
        TLayout t(narratives.titleBand);
        t.Caption(0, 1, QStringLiteral("Narratives"), 10);
        const struct {
            double x;
            const char *title;
        } columns[] = {{0, "Added Date"}, {22, "Added Time"}, {42, "Type"}, {72, "Officer Reporting"},
                       {115, "Report Taker"}, {150, "Edited Date"}, {172, "Edited Time"}};
        // As with the charges, these x places must agree with those of the values in the detail
        // band. The narrative itself goes on a second row over the full width.
        for (const auto &c : columns) t.Caption(c.x, 7, QLatin1String(c.title));
        t.Rule(12.5, 0, w);
        narratives.titleBand.height = 13.5;
        Pipeline *np = &ppIncNar;
        const auto narrative = [np](const char *field) { return np->value(QLatin1String(field)); };
        TLayout d(narratives.detail);
        d.Text(0, 0.5, 21, [narrative](QString &t) { t = dateText(narrative("ADDDATE")); });
        d.Text(22, 0.5, 19, [narrative](QString &t) { t = timeText(narrative("ADDTIME")); });
        d.Text(42, 0.5, 29, [narrative](QString &t) { t = NarrativeTypeText(narrative("TYPE").toString()); });
        d.Value(72, 0.5, 114, QString(), np, "OFFICERNAME");
        d.Value(115, 0.5, 149, QString(), np, "REPTAKER");
        d.Text(150, 0.5, 21, [narrative](QString &t) { t = dateText(narrative("EDITDATE")); });
        d.Text(172, 0.5, w - 172, [narrative](QString &t) { t = timeText(narrative("EDITTIME")); });
        // The two line breaks set a narrative apart from the record after it; they are not added
        // to the "No narrative available." text.
        d.Add(memoOf(np, "NARRATIVE", QRectF(0, 6.5, w, kReportRow), QStringLiteral("No narrative available."), QStringLiteral("\n\n")));
        narratives.detail.height = 12;
        narratives.summary.height = 3;
    }
    // The signature block, below the incident's records: a row per role; a
    // role the site leaves without a caption is "NOT APPLICABLE" and has no
    // place to sign.
    signatures.pipeline = &ppSignatures;
    // From here on p stands for the signature pipeline. The items laid out above are not affected,
    // because their functions took a copy of the pointer when they were made.
    p = &ppSignatures;
    Band &gf = signatures.detail;
    TLayout sign(gf);
    sign.Caption(0, 1, QStringLiteral("Signatures"), 10);
    sign.Rule(6.5, 0, w);
    // One entry per role: its caption, the fields for name and number, and whether the name is
    // hidden when the site has no caption for the role. The entries print in this order.
    const struct {
        const QString *label;
        const char *name, *number;
        bool hideName;
    } roles[] = {{&FReportingOfficerSignatureLabel, "REPOFFICERALLNAME", "OFFPERNO", false},
                 {&FSupervisorSignatureLabel, "REPTSUPALLNAME", "SUPPERNO", false},
                 {&FSecuritySergeantSignatureLabel, "SECURITYSGTALLNAME", "SECURITYSGTPERNO", false},
                 {&FShiftCommanderSignatureLabel, "SHIFTCOMMANDERALLNAME", "SHIFTCOMMANDERPERNO", false},
                 {&FLieutenantSignatureLabel, "LIEUTENANTALLNAME", "LIEUTENANTPERNO", false},
                 {&FDivisionCommanderSignatureLabel, "DIVISIONCOMMANDERALLNAME", "DIVISIONCOMMANDERPERNO", false},
                 {&FDepartmentDirectorSignatureLabel, "DEPARTMENTDIRECTORALLNAME", "DEPARTMENTDIRECTORPERNO", true}};
    y = 8;
    for (const auto &role : roles) {
        const bool shown = !role.label->trimmed().isEmpty();
        Item caption = plat::report::label(QRectF(0, y, 55, kReportRow), SignatureCaption(*role.label));
        caption.font = reportFont(8, true);
        sign.Add(caption);
        // Six roles print a recorded name even when their caption is blank. Only the department
        // director's entry has hideName set, so that name disappears together with its caption.
        sign.Value(56, y, 110, QString(), p, role.name).visible = shown || !role.hideName;
        if (shown) sign.Caption(111, y, QStringLiteral("I.D. #"));
        sign.Value(123, y, 145, QString(), p, role.number);
        if (shown) {
            sign.Caption(146, y, QStringLiteral("Sign:"));
            sign.Rule(y + 4.5, 156, w);
        }
        y += 7;
    }
    // The bureau supervisor's review with the hearing's outcome.
    const bool bureau = !FBureauSupervisorSignatureLabel.trimmed().isEmpty();
    // This role stands outside the table because it has no number field and, when its caption is
    // set, a second row for the hearing. The approver's name is placed in either case.
    Item review = plat::report::label(QRectF(0, y, 55, kReportRow), SignatureCaption(FBureauSupervisorSignatureLabel));
    review.font = reportFont(8, true);
    sign.Add(review);
    sign.Value(56, y, 110, QString(), p, "APPROVEDBYALLNAME");
    if (bureau) {
        sign.Caption(146, y, QStringLiteral("Sign:"));
        sign.Rule(y + 4.5, 156, w);
        y += 6;
        sign.Check(56, y, QStringLiteral("Disciplinary Hearing"), p, "DISCIPLINARYHEARING");
        sign.Caption(111, y, QStringLiteral("Approved / Disapproved"));
    }
    // The seven roles take y from 8 to 57. With a bureau supervisor caption the hearing row brings
    // it to 63 and the band is 71 high; without one it is 65.
    gf.height = y + 8;
    // The list holds pointers, so the sub-reports have to be members that last beyond Build. Its
    // order is the order of the sections under each incident.
    r.detail.subReports = {&charges, &persons, &narratives, &signatures};
    // The group is copied into the report, so its header has to be complete by now; a later change
    // to the local one would not be printed.
    r.groups.push_back(incident);

    // The user name is read through the module when the footer text is asked for, so the module
    // must still exist while the report runs.
    AddReportPageFooter(r.pageFooter, {.width = w, .row = kReportRow, .printedAt = 60, .printedWidth = 40, .userAt = 130, .userPoints = 8},
                        [](Band &b, double x, double y, const QString &t) { return b.addCaption(x, y, t, 8, kReportRow); },
                        [this](QString &t) { t = FUserName; });
}

// Prints the incidents of the chosen rows of List, which needs an INCIDENTNO field. The captions
// and the user name are passed through to the module. Failures inside the try block are shown to
// the user and not thrown on, so a caller cannot tell from this call whether anything was printed.
void PrintSelectedIncidentReports(const plat::Dataset &List, QList<int> SelectedRows, const QString &UserName,
                                  const QString &ReportingOfficer, const QString &Supervisor, const QString &SecuritySergeant,
                                  const QString &ShiftCommander, const QString &Lieutenant, const QString &DivisionCommander,
                                  const QString &DepartmentDirector, const QString &BureauSupervisor)
{
    plat::BusyCursor busy;
    if (!dtmIncidentReport) dtmIncidentReport = new TdtmIncidentReport;
    TdtmIncidentReport *module = dtmIncidentReport;
    try {
        module->ResetIncidentNumbers();
        // An inactive or empty list gives the message that records must be selected, and no query
        // is run.
        if (!List.isActive() || List.isEmpty()) {
            plat::Prompt::current().warning(kNoSelection);
        } else {
            // Sorting first matters because unique only drops neighbours that are equal: rows 5,
            // 2, 5 become 2, 5. The list was passed by value, so the caller's selection keeps its
            // order.
            std::sort(SelectedRows.begin(), SelectedRows.end());
            SelectedRows.erase(std::unique(SelectedRows.begin(), SelectedRows.end()), SelectedRows.end());
            const int column = List.fieldByName(QStringLiteral("INCIDENTNO")).index();
            // Row numbers outside the list are skipped. If none is left, LoadReportData answers
            // false and nothing is shown.
            for (int row : SelectedRows)
                if (row >= 0 && row < List.recordCount()) module->AddIncidentNumber(List.valueAt(row, column).toString());
            if (module->LoadReportData()) {
                module->SetLabels(ReportingOfficer, Supervisor, SecuritySergeant, ShiftCommander, Lieutenant, DivisionCommander,
                                  DepartmentDirector, BureauSupervisor);
                module->SetUserName(UserName);
                // Run has finished filling the document before ShowReport gets it, while the
                // queries are still open.
                ShowReport(module->Run());
            }
        }
    } catch (...) {
        // Catching everything here lets control go on to the closing and freeing below, whatever
        // failed.
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()));
    }
    module->CloseQueries();
    // Deleting the module also clears dtmIncidentReport, so no numbers, captions or headings carry
    // over to the next print.
    delete module;
}

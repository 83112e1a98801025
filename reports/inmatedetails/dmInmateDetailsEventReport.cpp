/*
 * Lays out and prints the incidents of a booking, with a nested report for the use-of-force
 * details. The constructor builds the layout once; a print then selects the booking row and its
 * events, chooses the datasets for the two pipelines, and logs and prints. ppEvent follows the
 * booking and drives the event sections, while ppEvent1 follows ppEvent and drives the nested
 * report. The two callers share this path but differ in the SQL for the location and in the
 * dataset the pipelines finally read.
 */
#include "reports/inmatedetails/dmInmateDetailsEventReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

using plat::report::Item;

namespace {

// The event columns; %1 is where the location comes from.
const QString kEventSql = QStringLiteral(
    "SELECT e.EVENTNO, e.EVENTInt, e.BOOKNO, e.VORNID, e.INFO, e.INCIDENT, e.DISCIPLINE, e.GAIN, e.REPORTDATE, e.REPORTTIME, "
    "e.OCCURFROMD, e.OCCURFROMT, e.OCCURTOD, e.OCCURTOT, e.COMMENTS, e.GAINYEARS, e.GAINMONTHS, e.GAINDAYS, e.LOSSYEARS, "
    "e.LOSSMONTHS, e.LOSSDAYS, e.REPOFFNO, e.REPOFFNAME, e.SUPOFFNO, e.SUPOFFNAME, %1, e.USEOFFORCEJUSTIF, e.INMATEINTERVIEW, "
    "e.STAFFINJURIES, e.INMATEINJURIES, e.PRIORINMATEINJURIES, e.MEDICALTREATMENTTYPE, e.JAILHOSPITAL, e.HOSPITAL_ER, e.EMS, "
    "e.MEDICALCLINIC, e.MEDICALTREATMENTOFFERED, e.TREATMENTPERSONAL, e.INJURIESPICTURE, e.USEOFFORCE, e.VIC_UPDATE, e.UNIQUEKEY "
    "FROM HMEVENT e %2WHERE e.BOOKNO IN (SELECT j.BOOKNO FROM %3 j WHERE j.BOOKNO = :BOOKNO) ORDER BY e.EVENTNO");

// The line step inside a use-of-force heading: the caption stands at 0.5 and the text starts at 5
// + 0.7 = 5.7 and is 5 high, so it ends at 10.7, within the band's height of 12.
constexpr double kEventRow = 5;

} // namespace

TdtmHMInmateDetailsEventReport::TdtmHMInmateDetailsEventReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsEventReport"), QStringLiteral("Incident Report"), QStringLiteral("5"), Owner),
      rptEvent(Report())
{
    // Runs once per module: a second call would append the groups and the nested report again.
    BuildLayout();
}

void TdtmHMInmateDetailsEventReport::BuildLayout()
{
    BuildCommonFrame();
    const double w = ContentWidth();
    // Read once while the layout is built and stored in the date items, so a format changed later
    // does not reach a module that already exists.
    const QString date = QvDateTimeFormats::ShortDate();

    // A section per event, kept on one page where it fits.
    rptEvent.pipeline = &ppEvent;
    // One field name is enough here, since the booking number is called BOOKNO on both sides.
    ppEvent.setMaster(&ppHoldmark, QStringLiteral("BOOKNO"));
    plat::report::Group event;
    event.field = QStringLiteral("EVENTNO");
    event.keepTogether = true;
    plat::report::Band &h = event.header;
    h.height = 29;
    // Adds an event field to the header through h, so it is of use only until the group is moved
    // into the report. Without a format the item gets an empty displayFormat; the three date
    // fields pass the short date format.
    auto add = [this, &h](const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = FieldOf(&ppEvent, QLatin1String(f), x, y, width);
        i.displayFormat = format;
        h.items.push_back(i);
    };
    // The right-hand column starts at 100, and the left-hand values that use right - 2 - x end at
    // 98. A caption ending at 30, for example, leaves a width of 68.
    constexpr double right = 100;
    double x = AddCaption(h, 0, 1, QStringLiteral("Incident Number:"));
    add("EVENTNO", x, 1, right - 2 - x);
    h.items.push_back(CheckBoxOf(&ppEvent, QStringLiteral("USEOFFORCE"), right, 1));
    AddCaption(h, right + 5, 1, QStringLiteral("Use of Force"));
    x = AddCaption(h, 0, 6, QStringLiteral("Occurrence Dates"));
    x = AddCaption(h, x + 2, 6, QStringLiteral("From:"));
    add("OCCURFROMD", x, 6, 22, date);
    // The date before it is 22 wide, so 23 leaves a gap of 1 before the next caption.
    x = AddCaption(h, x + 23, 6, QStringLiteral("To:"));
    add("OCCURTOD", x, 6, 22, date);
    x = AddCaption(h, right, 6, QStringLiteral("Report Date:"));
    add("REPORTDATE", x, 6, 25, date);
    x = AddCaption(h, 0, 11, QStringLiteral("Reporting Officer"));
    x = AddCaption(h, 38, 11, QStringLiteral("Name:"));
    add("REPOFFNAME", x, 11, right - 2 - x);
    x = AddCaption(h, right, 11, QStringLiteral("Number:"));
    add("REPOFFNO", x, 11, w - x);
    x = AddCaption(h, 0, 16, QStringLiteral("Supervising Officer"));
    x = AddCaption(h, 38, 16, QStringLiteral("Name:"));
    add("SUPOFFNAME", x, 16, right - 2 - x);
    x = AddCaption(h, right, 16, QStringLiteral("Number:"));
    add("SUPOFFNO", x, 16, w - x);
    x = AddCaption(h, 0, 22, QStringLiteral("Comments:"));
    Item comments = CommentOf(&ppEvent, QStringLiteral("COMMENTS"), x, 22, w - x, "ppdrtxEventGetRichText");
    comments.onGetText = [this](QString &t) { ppdrtxEventGetRichText(t); };
    h.items.push_back(comments);
    event.footer.height = 3;
    // From here on h and add no longer reach the report's header; further header items belong
    // above this line.
    rptEvent.groups.push_back(std::move(event));

    // The use-of-force details under the event while its box is ticked: one
    // heading per text, each text as long as it is.
    rptEvent.detail.subReports.push_back(&ppsubreportevents);
    // The condition sits on the detail band that carries the nested report, so it is asked against
    // the current event and an event without the tick prints its header but no details.
    rptEvent.detail.printIf = [this] { return dbchkUseOfForcePrint(); };
    // Ties the details to the event being printed by event number and booking together, which
    // keeps the nested report to that event's row instead of the whole list.
    ppEvent1.setMaster(&ppEvent, QStringLiteral("EVENTNO;BOOKNO"));
    ppsubreportevents.pipeline = &ppEvent1;
    plat::report::Band &title = ppsubreportevents.titleBand;
    title.height = 7;
    Item caption = Caption(0, 1, w, QStringLiteral("Use Of Force Details"));
    caption.font.setPointSizeF(10);
    caption.alignment = Qt::AlignCenter;
    title.items.push_back(caption);
    using Handler = void (TdtmHMInmateDetailsEventReport::*)(QString &);
    // Pairs a heading with the member function that supplies its text. A null pointer is a valid
    // entry and selects the branch with the treatment fields and check boxes.
    struct Heading {
        const char *caption;
        Handler text; // none: the medical treatment's boxes
    };
    const QList<Heading> headings{
        {"Injuries Suffered by Staff", &TdtmHMInmateDetailsEventReport::ppDBRichText6GetRichText},
        {"Injuries Sustained by Inmate", &TdtmHMInmateDetailsEventReport::ppDBRichText7GetRichText},
        {"Injuries Noted on Inmate Prior to Use of Force", &TdtmHMInmateDetailsEventReport::ppDBRichText8GetRichText},
        {"Medical Treatment Offered to Inmate", nullptr},
        {"Type of Medical Treatment Offered to Inmate", &TdtmHMInmateDetailsEventReport::ppDBRichText10GetRichText},
        {"List of Medical Personnel Administering Treatment", &TdtmHMInmateDetailsEventReport::ppDBRichText11GetRichText},
        {"Justification for Use of Force", &TdtmHMInmateDetailsEventReport::ppDBRichText12GetRichText},
        {"Interview with Inmate Involved", &TdtmHMInmateDetailsEventReport::ppDBRichText13GetRichText},
    };
    // The headings become groups on the same field. As the nested report holds a single event,
    // EVENTNO does not change within it, and the order of the list is the order of the headings on
    // paper.
    for (const Heading &heading : headings) {
        plat::report::Group g;
        g.field = QStringLiteral("EVENTNO");
        plat::report::Band &b = g.header;
        b.height = 12;
        b.items.push_back(Caption(0, 0.5, w, QLatin1String(heading.caption)));
        if (heading.text) {
            // The memo gets no pipeline and no field, so its content comes entirely from the
            // handler set below.
            Item text = plat::report::memo(QRectF(4, kEventRow + 0.7, w - 4, kEventRow), nullptr, QString());
            // The handlers return HTML, which has to be treated as rich text rather than as plain
            // memo text.
            text.kind = Item::Kind::RichText;
            // The member pointer is copied into the lambda because the headings list is local and
            // gone by the time the report prints.
            text.onGetText = [this, f = heading.text](QString &t) { (this->*f)(t); };
            b.items.push_back(text);
        } else {
            x = AddCaption(b, 4, kEventRow + 0.5, QStringLiteral("Treatment Offered:"));
            b.items.push_back(FieldOf(&ppEvent1, QStringLiteral("MEDICALTREATMENTOFFERED"), x, kEventRow + 0.5, 58 - x));
            x = AddCaption(b, 60, kEventRow + 0.5, QStringLiteral("Place of Treatment:"));
            const QList<QPair<const char *, const char *>> places{
                {"JAILHOSPITAL", "Jail Hospital"}, {"HOSPITAL_ER", "Hospital ER"}, {"EMS", "EMS"}, {"MEDICALCLINIC", "Medical Clinic"}};
            // x moves along the line: a box at x, its label from x + 4.5, the next box 3 after the
            // label's end. With x at 88 the label starts at 92.5, and if it ends at 110 the next
            // box stands at 113.
            for (const auto &[field, text] : places) {
                b.items.push_back(CheckBoxOf(&ppEvent1, QLatin1String(field), x, kEventRow + 0.5));
                x = AddCaption(b, x + 4.5, kEventRow + 0.5, QLatin1String(text)) + 3;
            }
        }
        ppsubreportevents.groups.push_back(std::move(g));
    }

    // The summary: the signatures.
    AddSignatures(rptEvent.summary);
}

// ---------------------------------------------------------------- handlers

bool TdtmHMInmateDetailsEventReport::dbchkUseOfForcePrint() { return ppEvent.value(QStringLiteral("USEOFFORCE")).toBool(); }

void TdtmHMInmateDetailsEventReport::ppdrtxEventGetRichText(QString &Text)
{
    Guarded("ppdrtxEventGetRichText", Text,
            [this](QString &t) { t = CustomTextAsHtml(CommentText(ppEvent.value(QStringLiteral("COMMENTS")))); });
}

// Shared by the handlers of the seven free-text headings, which differ only in the field and in
// the handler name passed on to Guarded.
void TdtmHMInmateDetailsEventReport::UseOfForceText(const char *Handler, const char *Field, QString &Text)
{
    // Read from the event whose section prints.
    Guarded(Handler, Text, [this, Field](QString &t) {
        const QVariant value = ppEvent.value(QLatin1String(Field));
        // An empty string is turned into a null value first, so that a field stored as '' and one
        // stored as NULL print alike.
        t = CustomTextAsHtml(CommentText(value.isNull() || value.toString().isEmpty() ? QVariant() : value));
    });
}

// ---------------------------------------------------------------- the print

void TdtmHMInmateDetailsEventReport::PrintEventReport(TCaller Caller)
{
    // The lambda refers to Caller by reference, so it has to run before this method returns.
    PrintBookingInUse("PrintEventReport",
                      [&](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
                          if (!SelectBookingRow(Table, BookNo, m.xsFacilityID)) return;
                          // The choice counts twice: here for the SQL and below for the dataset.
                          // kEventSql takes the location expression, an optional join and the
                          // booking table. The join text ends with a blank because the template
                          // runs straight on with WHERE; for the record window it is empty, giving
                          // "FROM HMEVENT e WHERE".
                          const bool frame = Caller == TCaller::EventsFrame;
                          // The events frame shows the location chosen from the movement list
                          // before the typed one.
                          const QString sql =
                              frame ? kEventSql.arg(QStringLiteral("CASE WHEN e.FK_CFGMOVE IS NULL OR e.FK_CFGMOVE = '' THEN e.LOCATION "
                                                                   "ELSE CM.DESCRIPT END AS LOCATION"),
                                                    QStringLiteral("LEFT OUTER JOIN CFGMOVE CM ON e.FK_CFGMOVE = CM.UNIQUEKEY "),
                                                    BookingTableName(Table))
                                    : kEventSql.arg(QStringLiteral("e.LOCATION"), QString(), BookingTableName(Table));
                          const plat::ParamList params{{QStringLiteral("BOOKNO"), BookNo}};
                          SelectInto(*m.qryGeneric2, sql, params);
                          // Decides for both callers whether there is anything to print, and
                          // returns before the log row is written.
                          if (m.qryGeneric2->isEmpty()) {
                              plat::Prompt::current().information(QStringLiteral("No events were found for this inmate."));
                              return;
                          }
                          // The same rows once more in a second query, so that for the record
                          // window the details pipeline has a dataset of its own beside the events
                          // pipeline's.
                          SelectInto(*m.qryGeneric3, sql, params);
                          BindBooking();
                          plat::Dataset *events = m.qryGeneric2, *details = m.qryGeneric3;
                          if (frame) {
                              // The rows the frame's grid shows; the pipelines read them
                              // without moving its cursor.
                              plat::Dataset *shown = m.dtsEvent ? m.dtsEvent->dataSet() : nullptr;
                              // A grid without an open dataset is a failure, not an empty list. It
                              // is thrown ahead of LogPrint, so no log row is left.
                              if (!shown || !shown->isActive()) throw plat::DbError(QStringLiteral("The events are not shown."));
                              // Both pipelines now read the grid's dataset; the rows selected
                              // above have then served only for the check that there are events.
                              events = details = shown;
                          }
                          ppEvent.setDataset(events);
                          ppEvent1.setDataset(details);
                          // Comes after the last point at which this method itself gives up, and
                          // after both pipelines have their datasets.
                          LogPrint(QStringLiteral("HMINCIDE"), QStringLiteral("Inmate Reports, Incidents"));
                          PrintReport(Table == TBookingTable::Current, BookNo);
                      });
}

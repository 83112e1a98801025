/*
 * Lays out and prints the list of people who visit an inmate. The constructor builds the layout
 * once, naming fields and hooking up text handlers before there is data. A print picks the booking
 * row, fills the booking module's scratch query qryGeneric2 with the visits, ties both to their
 * pipelines, and only then logs and prints. The handlers read the pipelines' current values, so
 * the binding has to come before PrintReport, and qryGeneric2 must keep its rows until the print
 * is over.
 */
#include "reports/inmatedetails/dmHMInmateDetailsVisitorsReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/seam/Prompt.h"

using plat::report::Item;

namespace {

// The visitor list with the visitor's warrant flag of the person index.
const QString kVisitSql = QStringLiteral(
    "SELECT PX.INM_BOOKNO, PX.INM_VORNID, PX.VVORNID, PX.LNAME, PX.FNAME, PX.MNAME, PX.ALLOWED, PX.DATE, PX.TIMEIN, "
    "PX.TIMEOUT, PX.CELLKEY, PX.CELLASSIGN, PX.DOB, PX.SSN, PX.RACE, PX.SEX, PX.WEIGHT, PX.HEIGHT, PX.EYES, PX.HAIR, PX.ACTIVE, "
    "PX.BOOTH, PX.PASSID, PX.COMMENT, PX.TIME, PX.VPICTURE, PX.COMPLETED, PX.AGE, PX.HOUSENU, PX.STREET, PX.CITY, PX.STATE, "
    "PX.ZIP, PX.PHONENUMBER, PX.PHYSICALADDRESS, PX.VIC_UPDATE, PX.SID, PX.FBI_ID, PX.OCA_ID, PX.CITIZENSHIP, PX.PLACEOFBIRTH, "
    "PX.DRIVERLICENSENO, PX.STATE_ID, PX.PRINTS, PX.HENRY, PX.FACICODE, PX.FACILITY, PX.DLIMAGE, PX.MNIIMAGE, PX.VISITNO, "
    "PX.UNIQUEKEY, PX.RELATIONSHIP, M.WARACT AS WARRANT FROM HMVISIT PX LEFT OUTER JOIN MNI M ON M.VORNID = PX.VVORNID "
    "WHERE PX.INM_BOOKNO IN (SELECT j.BOOKNO FROM %1 j WHERE j.BOOKNO = :BOOKNO) ORDER BY PX.LNAME ASC, PX.VISITNO ASC");

} // namespace

TdtmHMInmateDetailsVisitorsReport::TdtmHMInmateDetailsVisitorsReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsVisitorsReport"), QStringLiteral("Visitor Report"), QStringLiteral("7"), Owner),
      rptVisitors(Report())
{
    // Runs once per module: a second call would append the same items and the visitor group again.
    BuildLayout();
}

void TdtmHMInmateDetailsVisitorsReport::BuildLayout()
{
    // Has to come before the loop below, which looks in the page header for the CELLNO item to
    // give it a handler; with the header still unfilled it would find nothing and the substitute
    // text would never show.
    BuildCommonFrame();
    const double w = ContentWidth();
    // The booking line's cell number has its own text without a cell.
    for (Item &i : rptVisitors.pageHeader.items)
        if (i.pipeline == &ppHoldmark && i.text == u"CELLNO") i.onGetText = [this](QString &t) { ppDBText397GetText(t); };

    // A group per visitor: name, number, warrant and allowed; then the rest.
    rptVisitors.pipeline = &ppVisit;
    // The booking number has a different name on each side, so both are given: BOOKNO in the
    // booking row, INM_BOOKNO in the visit rows.
    ppVisit.setMaster(&ppHoldmark, QStringLiteral("BOOKNO"), QStringLiteral("INM_BOOKNO"));
    plat::report::Group visitor;
    visitor.field = QStringLiteral("VVORNID");
    visitor.keepTogether = true;
    plat::report::Band &h = visitor.header;
    h.height = 6;
    // AddCaption answers the x at which the value can start, so the width 78 - x makes the name
    // end at 78 however wide the caption is: a caption that ends at 12 leaves 66 for the name.
    double x = AddCaption(h, 0, 1, QStringLiteral("Name:"));
    h.items.push_back(TextOf(x, 1, 78 - x, "ppvarVisitorNameGetText", [this](QString &t) { ppvarVisitorNameGetText(t); }));
    x = AddCaption(h, 80, 1, QStringLiteral("MNI No:"));
    h.items.push_back(FieldOf(&ppVisit, QStringLiteral("VVORNID"), x, 1, 128 - x));
    h.items.push_back(CheckBoxOf(&ppVisit, QStringLiteral("WARRANT"), 130, 1));
    AddCaption(h, 135, 1, QStringLiteral("Warrant"));
    h.items.push_back(CheckBoxOf(&ppVisit, QStringLiteral("ALLOWED"), 160, 1));
    AddCaption(h, 165, 1, QStringLiteral("Visitor Allowed"));
    visitor.footer.height = 3;
    // h refers to the header inside visitor, so nothing may be added through it after this move;
    // it would not reach the report.
    rptVisitors.groups.push_back(std::move(visitor));

    plat::report::Band &d = rptVisitors.detail;
    d.height = 17;
    x = AddCaption(d, 0, 0, QStringLiteral("Address:"));
    const QList<QPair<const char *, double>> address{{"HOUSENU", 14}, {"STREET", 50}, {"CITY", 34}, {"STATE", 10}, {"ZIP", 20}};
    // The fields follow one another with a gap of 1. Counted from the end of the caption they
    // start at 0, 15, 66, 101 and 112, and ZIP ends at 132; widening one shifts those after it.
    for (const auto &[field, width] : address) {
        d.items.push_back(FieldOf(&ppVisit, QLatin1String(field), x, 0, width));
        x += width + 1;
    }
    x = AddCaption(d, 0, 5, QStringLiteral("Race:"));
    d.items.push_back(FieldOf(&ppVisit, QStringLiteral("RACE"), x, 5, 10));
    x = AddCaption(d, 25, 5, QStringLiteral("Gender:"));
    d.items.push_back(FieldOf(&ppVisit, QStringLiteral("SEX"), x, 5, 10));
    x = AddCaption(d, 55, 5, QStringLiteral("Age:"));
    d.items.push_back(FieldOf(&ppVisit, QStringLiteral("AGE"), x, 5, 12));
    x = AddCaption(d, 80, 5, QStringLiteral("Phone Number"));
    d.items.push_back(FieldOf(&ppVisit, QStringLiteral("PHONENUMBER"), x + 1, 5, w - x - 1));
    x = AddCaption(d, 0, 10.5, QStringLiteral("Comments:"));
    Item comments = CommentOf(&ppVisit, QStringLiteral("COMMENT"), x, 10.5, w - x, "ppdrtxVisitGetRichText");
    // Set before the push_back, which stores a copy: a handler assigned to the local item
    // afterwards would be lost.
    comments.onGetText = [this](QString &t) { ppdrtxVisitGetRichText(t); };
    d.items.push_back(comments);

    AddSignatures(rptVisitors.summary);
}

void TdtmHMInmateDetailsVisitorsReport::ppvarVisitorNameGetText(QString &Text)
{
    Guarded("ppvarVisitorNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppVisit.value(QLatin1String(f)).toString(); };
        t = FormatPersonName(v("FNAME"), v("MNAME"), v("LNAME"), QString(), 0);
    });
}

void TdtmHMInmateDetailsVisitorsReport::ppDBText397GetText(QString &Text)
{
    Guarded("ppDBText397GetText", Text, [this](QString &t) {
        // The text is replaced only when nothing but blanks is left, so a null, an empty and an
        // all-blank CELLNO give the message, while a real number stays as it came in.
        if (ppHoldmark.value(QStringLiteral("CELLNO")).toString().trimmed().isEmpty()) t = QStringLiteral("No Cell Number is available.");
    });
}

void TdtmHMInmateDetailsVisitorsReport::ppdrtxVisitGetRichText(QString &Text)
{
    Guarded("ppdrtxVisitGetRichText", Text, [this](QString &t) { t = CustomTextAsHtml(CommentText(ppVisit.value(QStringLiteral("COMMENT")))); });
}

void TdtmHMInmateDetailsVisitorsReport::PrintVisitorsReport()
{
    // The lambda is told which table holds the booking and passes it on to the row selection, the
    // visit query and the print. Both early returns stand before LogPrint, so they leave neither a
    // log row nor a sheet.
    PrintBookingInUse("PrintVisitorsReport", [this](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
        if (!SelectBookingRow(Table, BookNo, m.xsFacilityID)) return;
        // A table name cannot be a bound parameter, so it is put into the SQL text, while the
        // booking number is bound. The subselect also means that a booking absent from that table
        // yields no visits.
        SelectInto(*m.qryGeneric2, kVisitSql.arg(BookingTableName(Table)), {{QStringLiteral("BOOKNO"), BookNo}});
        if (m.qryGeneric2->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("This inmate does not have a visitors list."));
            return;
        }
        BindBooking();
        ppVisit.setDataset(m.qryGeneric2);
        LogPrint(QStringLiteral("HMVISIT"), QStringLiteral("Inmate Reports, Visitor List"));
        PrintReport(Table == TBookingTable::Current, BookNo);
    });
}

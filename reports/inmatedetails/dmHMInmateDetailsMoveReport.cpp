/*
 * Builds the page layout once, in the constructor, and fills it with one booking's rows at print
 * time. The layout itself holds no data: its items read through ppHoldmark, the booking row, and
 * ppMove, the movements linked under it by BOOKNO. PrintMoveReport selects both, attaches them to
 * the pipelines, writes the print log and prints; a booking that is not found or has no movements
 * leaves before the log. The movement rows stay in the booking module's qryGeneric2, so nothing
 * else may refill that query until the print is done.
 */
#include "reports/inmatedetails/dmHMInmateDetailsMoveReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "platform/seam/Prompt.h"

using plat::report::Item;

namespace {

// The movements with the person columns of the booking, current or released
// (a booking row keeps no medication column, and the layout prints none).
const QString kMoveSql = QStringLiteral(
    "SELECT m.MOVENO, m.MOVEInt, m.BOOKNO, m.VORNID, m.ADDITIONALKEY, j.SSN, j.LNAME, j.FNAME, j.MNAME, j.TITLE, j.RACE, j.SEX, "
    "j.DOB, m.APPROX_AGE, m.COMPLETE, m.TRANSREQ, m.DATE, m.TIME, m.SCHMOVDATE, m.SCHMOVTIME, m.DEST, m.JUDGE, m.VEHICLE, "
    "m.COMMENTS, m.CANCELED, j.ESCAPERISK, m.COURT, m.FIRSTAPPEAR, j.NAMERELEAS AS RELEASED, "
    "j.SUICIDEW AS SUICIDERISK, m.\"UPDATE\", m.FACICODE, m.CITY, j.FACILITY, j.STATE, m.MOVETYPE, m.CELLKEY, m.MOVELINK, "
    "m.UNIQUEKEY FROM HMMOVE m LEFT JOIN Holdmark_HMHisto_View j ON j.BOOKNO = m.BOOKNO WHERE m.BOOKNO = :BOOKNO "
    "ORDER BY m.MOVENO");

} // namespace

// rptMove is a reference bound to the base's own Report(), so what BuildLayout adds lands in the
// base's report and not in a second one.
TdtmHMInmateDetailsMoveReports::TdtmHMInmateDetailsMoveReports(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsMoveReports"), QStringLiteral("Movements Report"), QStringLiteral("4"), Owner),
      rptMove(Report())
{
    BuildLayout();
}

void TdtmHMInmateDetailsMoveReports::BuildLayout()
{
    BuildCommonFrame();
    const double w = ContentWidth();
    // The inmate's escape risk beside the booking line.
    rptMove.pageHeader.items.push_back(CheckBoxOf(&ppHoldmark, QStringLiteral("ESCAPERISK"), kBookingLineFreeLeft, kBookingLineTop));
    AddCaption(rptMove.pageHeader, kBookingLineFreeLeft + 5, kBookingLineTop, QStringLiteral("Escape Risk"));

    // A group per movement: its number and state, then the schedule.
    rptMove.pipeline = &ppMove;
    // Both selects are given the same booking number, so this link on BOOKNO puts every selected
    // movement under the one booking row.
    ppMove.setMaster(&ppHoldmark, QStringLiteral("BOOKNO"));
    plat::report::Group move;
    move.field = QStringLiteral("MOVENO");
    move.keepTogether = true;
    // h refers into the local group, so the header has to be filled before the group is moved into
    // rptMove.groups below.
    plat::report::Band &h = move.header;
    h.height = 6;
    // AddCaption's result is used as the left edge of the field after the caption; a width of 60 -
    // x then ends the field at 60 however wide the caption is. With x at 28 the field is 32 wide.
    double x = AddCaption(h, 0, 1, QStringLiteral("Move Number:"));
    h.items.push_back(FieldOf(&ppMove, QStringLiteral("MOVENO"), x, 1, 60 - x));
    h.items.push_back(CheckBoxOf(&ppMove, QStringLiteral("COMPLETE"), 70, 1));
    AddCaption(h, 75, 1, QStringLiteral("Movement Complete"));
    h.items.push_back(CheckBoxOf(&ppMove, QStringLiteral("FIRSTAPPEAR"), 130, 1));
    AddCaption(h, 135, 1, QStringLiteral("First Appearance"));
    move.footer.height = 3;
    rptMove.groups.push_back(std::move(move));

    plat::report::Band &d = rptMove.detail;
    d.height = 17;
    x = AddCaption(d, 0, 0, QStringLiteral("Scheduled"));
    x = AddCaption(d, x + 2, 0, QStringLiteral("Date:"));
    Item date = FieldOf(&ppMove, QStringLiteral("SCHMOVDATE"), x, 0, 24);
    date.displayFormat = QvDateTimeFormats::ShortDate();
    d.items.push_back(date);
    x = AddCaption(d, x + 25, 0, QStringLiteral("Time:"));
    Item time = FieldOf(&ppMove, QStringLiteral("SCHMOVTIME"), x, 0, 22);
    time.displayFormat = QvDateTimeFormats::ShortTime();
    d.items.push_back(time);
    x = AddCaption(d, 0, 5, QStringLiteral("Destination:"));
    d.items.push_back(FieldOf(&ppMove, QStringLiteral("DEST"), x, 5, 100 - x));
    x = AddCaption(d, 102, 5, QStringLiteral("Court:"));
    d.items.push_back(FieldOf(&ppMove, QStringLiteral("COURT"), x, 5, w - x));
    x = AddCaption(d, 0, 10.5, QStringLiteral("Comments:"));
    Item comments = CommentOf(&ppMove, QStringLiteral("COMMENTS"), x, 10.5, w - x, "ppdrtxMoveGetRichText");
    // The handler reads COMMENTS again from the current ppMove row and hands back HTML, which
    // replaces the plain column text.
    comments.onGetText = [this](QString &t) { ppdrtxMoveGetRichText(t); };
    d.items.push_back(comments);

    AddSignatures(rptMove.summary);
}

void TdtmHMInmateDetailsMoveReports::ppdrtxMoveGetRichText(QString &Text)
{
    Guarded("ppdrtxMoveGetRichText", Text, [this](QString &t) { t = CustomTextAsHtml(CommentText(ppMove.value(QStringLiteral("COMMENTS")))); });
}

void TdtmHMInmateDetailsMoveReports::PrintMoveReport()
{
    PrintBookingInUse("PrintMoveReport", [this](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
        if (!SelectBookingRow(Table, BookNo, m.xsFacilityID)) return;
        SelectInto(*m.qryGeneric2, kMoveSql, {{QStringLiteral("BOOKNO"), BookNo}});
        // Tested before LogPrint, so a booking without movements leaves no log row.
        if (m.qryGeneric2->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("This inmate does not have any movement records."));
            return;
        }
        BindBooking();
        ppMove.setDataset(m.qryGeneric2);
        LogPrint(QStringLiteral("HMMOVE"), QStringLiteral("Inmate Reports, Movements"));
        // The first argument is true only when the booking was found in the current table; a
        // released booking passes false.
        PrintReport(Table == TBookingTable::Current, BookNo);
    });
}

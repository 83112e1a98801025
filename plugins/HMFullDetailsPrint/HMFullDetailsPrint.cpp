// The full-details report library (libHMFullDetailsPrint.so): the complete
// record of one booking (the inmate, the booking and its release, the cases
// with their charges, the movements), laid out on the banded report layer
// and shown, printed or saved as PDF. An active booking is read from
// HOLDMARK, an inactive one from HMHISTO; sealed cases print only for a user
// with the view-sealed access. Its C interface is reports/qvReportLibraryAbi.h.

#include "plugins/common/ReportLibrary.h"

using plat::report::Item;
using plat::report::ReportError;
using reportlib::dateText;
using reportlib::fromC;
using reportlib::timeText;

namespace {

// The complete record of one booking.
class InmateRecord {
public:
    // Opens the four datasets and builds the layout in one go, so a constructed record is ready
    // for run(). The booking comes first: build() takes its texts from that row, and a missing
    // booking ends the constructor with a ReportError.
    InmateRecord(const QString &bookNo, const reportlib::BookingRequest &request) : m_request(request)
    {
        // All four datasets are handed over here, ahead of the first open(); a dataset added to
        // the record has to join this list.
        reportlib::readFromJail(m_db, {&m_booking, &m_cases, &m_charges, &m_moves});
        m_booking.setSql(QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, DOB, RACE, SEX, FACILITY, CELLNO, BOOKDATE, BOOKTIME, "
                                        "RELDATE, RELTIME, RELSTATUS, JURISDICTION, INMATESTATUS FROM %1 WHERE BOOKNO = :BOOKNO")
                             .arg(reportlib::bookingTable(request)));
        // The number is bound as a parameter, so quotes in it cannot change the statement; only
        // the table name is put into the SQL as text.
        m_booking.params().set(QStringLiteral("BOOKNO"), bookNo);
        m_booking.open();
        // Throwing here means the cases, charges and moves are not queried, and build() can count
        // on a current booking row.
        if (m_booking.isEmpty()) throw ReportError(QStringLiteral("The booking %1 was not found.").arg(bookNo));
        // With the view-sealed access the clause is empty and sealed cases come too. Without it a
        // null SEAL counts as 0, so a case with SEAL null or 0 is kept and one with SEAL 1 is left
        // out.
        const QString sealed = request.viewSealed ? QString() : QStringLiteral(" AND COALESCE(SEAL, 0) = 0");
        m_cases.setSql(QStringLiteral("SELECT CASENO, CASEInt, ACTIVE, CANCEL, SEAL, AGENCYNAME, ARR_DATE, BONDAMOUNT FROM HMCASE "
                                      "WHERE BOOKNO = :BOOKNO%1 ORDER BY CASEInt").arg(sealed));
        // The join to HMCASE brings in the case's SEAL. This test must stay the same as the one on
        // the cases above, so that the charges of a sealed case are held back together with it.
        m_charges.setSql(QStringLiteral("SELECT C.CASENO, C.CHARGENO, C.CHARGEInt, C.FSN, C.FSDESC, C.COUNTS, C.BondChargeAmount "
                                        "FROM HMCHARGE C JOIN HMCASE K ON K.BOOKNO = C.BOOKNO AND K.CASENO = C.CASENO "
                                        "WHERE C.BOOKNO = :BOOKNO%1 ORDER BY C.CASENO, C.CHARGEInt")
                             .arg(request.viewSealed ? QString() : QStringLiteral(" AND COALESCE(K.SEAL, 0) = 0")));
        m_moves.setSql(QStringLiteral("SELECT MOVENO, MOVEInt, DATE, TIME, MOVETYPE, DEST, COURT, COMMENTS, CANCELED, COMPLETE FROM HMMOVE "
                                      "WHERE BOOKNO = :BOOKNO ORDER BY MOVEInt"));
        // The three queries share the parameter name BOOKNO, which lets one loop bind and open
        // them.
        for (plat::Dataset *d : {&m_cases, &m_charges, &m_moves}) {
            d->params().set(QStringLiteral("BOOKNO"), bookNo);
            d->open();
        }
        m_bookingPipe.setDataset(&m_booking);
        m_casePipe.setDataset(&m_cases);
        m_chargePipe.setDataset(&m_charges);
        // Ties the charges to the case being printed: while the cases stand at CASENO 2, the
        // charges wanted are those with CASENO 2. CASENO therefore has to stay in both SELECT
        // lists.
        m_chargePipe.setMaster(&m_casePipe, QStringLiteral("CASENO"));
        m_movePipe.setDataset(&m_moves);
        build();
    }

    // The callbacks set in build() read the pipes through `this` while the report runs, so the
    // record must stay alive until this returns.
    plat::report::Document run() { return m_report.run(); }

private:
    // Reads the current row of the booking. The trim also turns a value of blanks into an empty
    // text, which the cell test in build() relies on.
    QString v(const char *f) const { return m_booking.value(QLatin1String(f)).toString().trimmed(); }

    QString name() const { return reportlib::personName(v("LNAME"), v("FNAME"), v("MNAME")); }

    // Made for the title bands, which are 9 high: at y = 1 with a height of 7 the text ends at 8,
    // inside the band.
    static Item heading(double y, double width, const QString &text)
    {
        Item h = plat::report::label({0, y, width, 7}, text);
        h.font.setPointSizeF(11);
        h.font.setBold(true);
        return h;
    }

    // Wires the reports as a tree: the booking's detail band carries the cases and the movements,
    // and the case's detail band carries the charges. The bands keep addresses of member reports
    // and the callbacks keep `this`, so the object must not be copied or moved once this has run.
    void build()
    {
        using plat::report::field;
        using plat::report::label;
        constexpr double row = 5;
        plat::report::Report &r = m_report;
        const double width = r.contentWidth();
        r.title = QStringLiteral("Inmate Record - %1 (%2)").arg(name(), v("BOOKNO"));
        r.pipeline = &m_bookingPipe;

        r.pageHeader = reportlib::pageHeader(width, QStringLiteral("Complete Inmate Record"));

        // The inmate and the booking, with its release when released.
        const bool inactive = m_request.released;
        const QString cell = v("CELLNO");
        // These texts are fixed now, from the booking row, whereas the lines of cases, charges and
        // moves are worked out in onGetText as rows print. The five lines start at 0, 5, 10, 15
        // and 20.
        std::vector<Item> facts{
            label({0, 0, width, row}, QStringLiteral("Record: %1").arg(inactive ? QStringLiteral("INACTIVE") : QStringLiteral("ACTIVE"))),
            label({0, row, width, row}, QStringLiteral("Inmate: %1    Book No: %2    MNI No: %3").arg(name(), v("BOOKNO"), v("VORNID"))),
            label({0, row * 2, width, row},
                  QStringLiteral("DOB: %1    Race: %2    Sex: %3").arg(dateText(m_booking.value(QStringLiteral("DOB"))), v("RACE"), v("SEX"))),
            label({0, row * 3, width, row},
                  QStringLiteral("Booked: %1 %2    Facility: %3    Cell: %4")
                      .arg(dateText(m_booking.value(QStringLiteral("BOOKDATE"))), timeText(m_booking.value(QStringLiteral("BOOKTIME"))),
                           v("FACILITY"), cell.isEmpty() ? QStringLiteral("Cell not assigned.") : cell)),
            label({0, row * 4, width, row},
                  QStringLiteral("Jurisdiction: %1    Status: %2").arg(v("JURISDICTION"), v("INMATESTATUS")))};
        // The next free position: 25 after five lines. For an inactive booking the release line
        // goes there and the height becomes 30, so the band below is 27 or 32 high with its gap of
        // 2.
        double height = row * 5;
        if (inactive) {
            facts.push_back(label({0, height, width, row},
                                  QStringLiteral("Released: %1 %2    %3")
                                      .arg(dateText(m_booking.value(QStringLiteral("RELDATE"))),
                                           timeText(m_booking.value(QStringLiteral("RELTIME"))), v("RELSTATUS"))));
            height += row;
        }
        r.detail = {height + 2, facts};
        // Must follow the assignment of the band, which replaces the whole band with its
        // sub-reports. The order of the list puts the cases before the movements.
        r.detail.subReports = {&m_casesReport, &m_movesReport};

        // The cases, each with its charges.
        m_casesReport.pipeline = &m_casePipe;
        m_casesReport.titleBand = {9, {heading(1, width, QStringLiteral("Cases"))}};
        // A long agency name wraps the line rather than pushing the bond off the page.
        Item caseLine = plat::report::memo({0, 0, width, row}, nullptr, QString());
        caseLine.font.setBold(true);
        // Called for the case row at hand. Agency and arrest date are left out when blank, so no
        // empty labels print, while number, state and bond are always there.
        caseLine.onGetText = [this](QString &text) {
            // Gives the value as it is, not as text, since caseState, dateText and money take the
            // values themselves.
            auto c = [this](const char *f) { return m_casePipe.value(QLatin1String(f)); };
            QStringList parts{QStringLiteral("Case ") + c("CASENO").toString().trimmed(), reportlib::caseState(c("CANCEL"), c("ACTIVE"), c("SEAL"))};
            if (const QString agency = c("AGENCYNAME").toString().trimmed(); !agency.isEmpty()) parts << QStringLiteral("Agency: ") + agency;
            if (const QString arrested = dateText(c("ARR_DATE")); !arrested.isEmpty()) parts << QStringLiteral("Arrested: ") + arrested;
            parts << QStringLiteral("Bond: ") + reportlib::money(c("BONDAMOUNT"));
            text = parts.join(QStringLiteral("    "));
        };
        m_casesReport.detail = {row + 1, {caseLine}};
        m_casesReport.detail.subReports = {&m_chargesReport};
        m_casesReport.summary = {row + 2, {label({0, 1, width, row}, QStringLiteral("No cases."))}};
        // Shows the line only when the query gave no rows. A booking whose cases are all sealed
        // also prints "No cases." for a user without the view-sealed access.
        m_casesReport.summary.printIf = [this] { return m_cases.isEmpty(); };

        m_chargesReport.pipeline = &m_chargePipe;
        // Indented by 8 under its case, and narrowed by the same 8 so that the right edge stays at
        // the content width.
        Item charge = label({8, 0, width - 8, row}, QString());
        charge.onGetText = [this](QString &text) {
            auto c = [this](const char *f) { return m_chargePipe.value(QLatin1String(f)).toString().trimmed(); };
            // All four values go into one arg() call, which replaces them in a single pass; a "%1"
            // inside a charge description is printed as it stands.
            text = QStringLiteral("Charge %1    %2  %3    Counts: %4").arg(c("CHARGENO"), c("FSN"), c("FSDESC"), c("COUNTS"));
        };
        m_chargesReport.detail = {row, {charge}};

        // The movements.
        m_movesReport.pipeline = &m_movePipe;
        m_movesReport.titleBand = {9, {heading(1, width, QStringLiteral("Movements"))}};
        // The move's line, with its comments under it when it has any.
        Item move = plat::report::memo({0, 0, width, row}, nullptr, QString());
        // Lets the item grow beyond its 5 units, as the comments add at least one more line to the
        // text.
        move.stretch = true;
        move.onGetText = [this](QString &text) {
            auto m = [this](const char *f) { return m_movePipe.value(QLatin1String(f)); };
            // Cancelled is tested first and wins: a move with CANCELED 1 and COMPLETE 1 prints
            // "Cancelled". With both 0 or null it is "Pending".
            QString state = m("CANCELED").toInt() != 0 ? QStringLiteral("Cancelled") : m("COMPLETE").toInt() != 0 ? QStringLiteral("Complete")
                                                                                                                   : QStringLiteral("Pending");
            // DEST goes first; COURT is printed only when DEST is blank, and with both blank the
            // text after "To:" stays empty.
            const QString to = m("DEST").toString().trimmed().isEmpty() ? m("COURT").toString().trimmed() : m("DEST").toString().trimmed();
            text = QStringLiteral("Move %1    %2 %3    To: %4    %5")
                       .arg(m("MOVENO").toString().trimmed(), dateText(m("DATE")), timeText(m("TIME")), to, state);
            const QString comments = m("COMMENTS").toString().trimmed();
            if (!comments.isEmpty()) text += QStringLiteral("\n        ") + comments;
        };
        m_movesReport.detail = {row, {move}};
        m_movesReport.summary = {row + 2, {label({0, 1, width, row}, QStringLiteral("No movements."))}};
        m_movesReport.summary.printIf = [this] { return m_moves.isEmpty(); };

        r.pageFooter = reportlib::pageNumberFooter(width, row);
    }

    reportlib::BookingRequest m_request;
    // Members are destroyed in reverse order, so the connection outlives its datasets, the
    // datasets their pipes and the pipes the reports. Keep this order when adding members.
    plat::Connection m_db;
    plat::Dataset m_booking, m_cases, m_charges, m_moves;
    plat::report::Pipeline m_bookingPipe, m_casePipe, m_chargePipe, m_movePipe;
    plat::report::Report m_report, m_casesReport, m_chargesReport, m_movesReport;
};

} // namespace

// Builds the record for one call and returns its document. The number is trimmed first, so one
// made of blanks is refused like an empty one, before any connection is set up.
plat::report::Document reportlib::MakeReport(const char *reportNumber, const QvJailReportParams *params)
{
    const QString bookNo = fromC(reportNumber).trimmed();
    if (bookNo.isEmpty()) throw ReportError(QStringLiteral("No booking was named for the inmate record."));
    InmateRecord record(bookNo, reportlib::bookingRequestOf(params));
    return record.run();
}

PARLANE_REPORT_LIBRARY_EXPORTS("The inmate record failed.")

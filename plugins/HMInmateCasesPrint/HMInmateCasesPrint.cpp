// The cases-and-charges report library (libHMInmateCasesPrint.so): every case
// of one booking with its bond and state and, under it, its charges with
// statute, counts, bond and status, laid out on the banded report layer and
// shown, printed or saved as PDF. A current booking is read from HOLDMARK, a
// released one from HMHISTO; sealed cases print only for a user with the
// view-sealed access. Its C interface is reports/qvReportLibraryAbi.h.

#include "plugins/common/ReportLibrary.h"

using plat::report::Item;
using plat::report::ReportError;
using reportlib::dateText;
using reportlib::fromC;
using reportlib::money;

namespace {

// Prints one booking as three nested reports: the booking's detail band carries the cases, and
// each case line carries its charges. The constructor queries and lays out, run() produces the
// document. The object holds pointers into itself, in the bands and the callbacks, so it must not
// be copied or moved.
class CasesAndCharges {
public:
    // The request is needed only here, for the table, the seal test and the released flag, so it
    // is not kept as a member.
    CasesAndCharges(const QString &bookNo, const reportlib::BookingRequest &request)
    {
        // Comes before the first open(), and a dataset added later has to be listed here too.
        reportlib::readFromJail(m_db, {&m_booking, &m_cases, &m_charges});
        m_booking.setSql(QStringLiteral("SELECT BOOKNO, VORNID, LNAME, FNAME, MNAME, FACILITY, BOOKDATE FROM %1 WHERE BOOKNO = :BOOKNO")
                             .arg(reportlib::bookingTable(request)));
        m_booking.params().set(QStringLiteral("BOOKNO"), bookNo);
        m_booking.open();
        // Stops before the other queries run; build() reads the booking's current row and needs it
        // to exist.
        if (m_booking.isEmpty()) throw ReportError(QStringLiteral("The booking %1 was not found.").arg(bookNo));
        // One clause serves both queries below, which is why each of them must name HMCASE as K. A
        // null SEAL counts as not sealed, and with the view-sealed access the clause is empty.
        const QString unsealed = request.viewSealed ? QString() : QStringLiteral(" AND COALESCE(K.SEAL, 0) = 0");
        m_cases.setSql(QStringLiteral("SELECT K.CASENO, K.ACTIVE, K.CANCEL, K.SEAL, K.COURTCASENUM, K.AGENCYNAME, K.ARR_DATE, K.BONDAMOUNT, "
                                      "K.BONDNONE, K.STATUSDESC FROM HMCASE K WHERE K.BOOKNO = :BOOKNO%1 ORDER BY K.CASEInt")
                           .arg(unsealed));
        // The join gives the charges access to their case's SEAL, so a sealed case's charges go
        // with it. It also drops a charge that has no matching HMCASE row.
        m_charges.setSql(QStringLiteral("SELECT C.CASENO, C.CHARGENO, C.FSN, C.FSDESC, C.COUNTS, C.BondChargeAmount, C.DV, C.HC, "
                                        "C.STATUSDESC FROM HMCHARGE C JOIN HMCASE K ON K.BOOKNO = C.BOOKNO AND K.CASENO = C.CASENO "
                                        "WHERE C.BOOKNO = :BOOKNO%1 ORDER BY C.CASENO, C.CHARGEInt")
                             .arg(unsealed));
        for (plat::Dataset *d : {&m_cases, &m_charges}) {
            d->params().set(QStringLiteral("BOOKNO"), bookNo);
            d->open();
        }
        m_bookingPipe.setDataset(&m_booking);
        m_casePipe.setDataset(&m_cases);
        m_chargePipe.setDataset(&m_charges);
        // Limits the charges to the case at hand by CASENO, the column both queries have to
        // select.
        m_chargePipe.setMaster(&m_casePipe, QStringLiteral("CASENO"));
        build(request.released);
    }

    // Runs the callbacks, which read the datasets of this object, so it must be alive throughout.
    plat::report::Document run() { return m_report.run(); }

private:
    QString v(const char *f) const { return m_booking.value(QLatin1String(f)).toString().trimmed(); }

    QString name() const { return reportlib::personName(v("LNAME"), v("FNAME"), v("MNAME")); }

    // The header texts are made once from the booking row; case and charge lines are made row by
    // row in their callbacks. Each band is assigned whole before its subReports or printIf is set,
    // since the assignment would wipe them.
    void build(bool released)
    {
        using plat::report::label;
        constexpr double row = 5;
        plat::report::Report &r = m_report;
        const double width = r.contentWidth();
        r.title = QStringLiteral("Cases and Charges - %1 (%2)").arg(name(), v("BOOKNO"));
        r.pipeline = &m_bookingPipe;
        r.pageHeader = reportlib::pageHeader(width, QStringLiteral("Inmate Cases and Charges"));
        // Two lines of 5 and a gap of 3 give a band 13 high.
        r.detail = {row * 2 + 3,
                    {label({0, 0, width, row}, QStringLiteral("Inmate: %1    Book No: %2    MNI No: %3").arg(name(), v("BOOKNO"), v("VORNID"))),
                     label({0, row, width, row}, QStringLiteral("Booked: %1    Facility: %2    %3")
                                                     .arg(dateText(m_booking.value(QStringLiteral("BOOKDATE"))), v("FACILITY"),
                                                          released ? QStringLiteral("RELEASED") : QStringLiteral("IN CUSTODY")))}};
        r.detail.subReports = {&m_casesReport};

        m_casesReport.pipeline = &m_casePipe;
        // A long agency name or court case number wraps the line rather than
        // pushing the bond off the page.
        Item caseLine = plat::report::memo({0, 1, width, row}, nullptr, QString());
        caseLine.font.setBold(true);
        // Joins only the parts that have something to say, four spaces apart: court case, agency
        // and arrest date drop out with their labels when blank.
        caseLine.onGetText = [this](QString &text) {
            auto c = [this](const char *f) { return m_casePipe.value(QLatin1String(f)); };
            QStringList parts{QStringLiteral("Case ") + c("CASENO").toString().trimmed(), reportlib::caseState(c("CANCEL"), c("ACTIVE"), c("SEAL"))};
            if (const QString court = c("COURTCASENUM").toString().trimmed(); !court.isEmpty()) parts << QStringLiteral("Court Case: ") + court;
            if (const QString agency = c("AGENCYNAME").toString().trimmed(); !agency.isEmpty()) parts << QStringLiteral("Agency: ") + agency;
            if (const QString arrested = dateText(c("ARR_DATE")); !arrested.isEmpty()) parts << QStringLiteral("Arrested: ") + arrested;
            // The no-bond mark wins over the amount: BONDNONE 1 with a BONDAMOUNT of 500 prints
            // "No Bond". A null mark reads as 0 and prints the amount.
            parts << (c("BONDNONE").toInt() != 0 ? QStringLiteral("No Bond") : QStringLiteral("Bond: ") + money(c("BONDAMOUNT")));
            text = parts.join(QStringLiteral("    "));
        };
        m_casesReport.detail = {row + 2, {caseLine}};
        m_casesReport.detail.subReports = {&m_chargesReport};
        m_casesReport.summary = {row + 2, {label({0, 1, width, row}, QStringLiteral("No cases."))}};
        // Sealed cases were already left out by the query, so a booking with nothing but sealed
        // cases prints "No cases." to a user without the access.
        m_casesReport.summary.printIf = [this] { return m_cases.isEmpty(); };

        m_chargesReport.pipeline = &m_chargePipe;
        // Starts 8 to the right of the case line and gives up 8 of its width, which keeps the
        // right edge in place.
        Item charge = plat::report::memo({8, 0, width - 8, row}, nullptr, QString());
        // Statute text, marks and status can make the line longer than its width, so the item may
        // grow downwards.
        charge.stretch = true;
        // Number, statute, counts and bond always print. The two marks appear only for a value
        // other than 0, and the status only when it is not blank.
        charge.onGetText = [this](QString &text) {
            auto c = [this](const char *f) { return m_chargePipe.value(QLatin1String(f)); };
            QStringList parts{QStringLiteral("Charge ") + c("CHARGENO").toString().trimmed(),
                              c("FSN").toString().trimmed() + QStringLiteral("  ") + c("FSDESC").toString().trimmed(),
                              QStringLiteral("Counts: ") + c("COUNTS").toString(),
                              QStringLiteral("Bond: ") + money(c("BondChargeAmount"))};
            if (c("DV").toInt() != 0) parts << QStringLiteral("Domestic Violence");
            if (c("HC").toInt() != 0) parts << QStringLiteral("Hate Crime");
            if (const QString status = c("STATUSDESC").toString().trimmed(); !status.isEmpty()) parts << status;
            text = parts.join(QStringLiteral("    "));
        };
        m_chargesReport.detail = {row, {charge}};

        r.pageFooter = reportlib::pageNumberFooter(width, row);
    }

    // Declared in the order of dependence: connection, datasets, pipes, reports. Destruction runs
    // backwards, so nothing goes before what points to it.
    plat::Connection m_db;
    plat::Dataset m_booking, m_cases, m_charges;
    plat::report::Pipeline m_bookingPipe, m_casePipe, m_chargePipe;
    plat::report::Report m_report, m_casesReport, m_chargesReport;
};

} // namespace

// Refuses a blank number before connecting. The report object is local, so run() has to finish
// before it goes out of scope.
plat::report::Document reportlib::MakeReport(const char *reportNumber, const QvJailReportParams *params)
{
    const QString bookNo = fromC(reportNumber).trimmed();
    if (bookNo.isEmpty()) throw ReportError(QStringLiteral("No booking was named for the cases and charges report."));
    CasesAndCharges report(bookNo, reportlib::bookingRequestOf(params));
    return report.run();
}

PARLANE_REPORT_LIBRARY_EXPORTS("The cases and charges report failed.")

// The visitors report library (libHMVisitorsPrint.so): the visitor list of
// one booking, by visitor's last name, laid out on the banded report layer
// and shown, printed or saved as PDF. Its C interface is
// reports/qvReportLibraryAbi.h.

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "plugins/common/ReportLibrary.h"

using plat::report::Item;
using plat::report::ReportError;
using reportlib::fromC;

namespace {

// The visitor list of a booking, current or released.
class VisitorList {
public:
    // Finds the inmate, then the visitors, then lays out the list. Both lookups must give rows: an
    // unknown booking and an empty list each end in a ReportError, so build() has a current inmate
    // row.
    explicit VisitorList(const QString &bookNo)
    {
        // Set before the loop below opens the first query on this connection.
        m_db.setConnectionString(reportlib::jailConnectionString());
        for (plat::Dataset *d : {&m_inmate, &m_visitors}) {
            d->setConnection(&m_db);
            d->setReadOnly(true);
            d->setTrimStrings(true);
        }
        // The caller does not say whether the booking is released, so both tables are tried.
        // HOLDMARK goes first and wins; HMHISTO is read only when it has no such booking.
        for (const char *table : {"HOLDMARK", "HMHISTO"}) {
            // On the second turn the dataset is still open from the first, and it is closed before
            // its SQL is changed.
            m_inmate.close();
            m_inmate.setSql(QStringLiteral("SELECT BOOKNO, LNAME, FNAME, MNAME, CELLNO, FACILITY FROM %1 WHERE BOOKNO = :BOOKNO")
                                .arg(QLatin1String(table)));
            m_inmate.params().set(QStringLiteral("BOOKNO"), bookNo);
            m_inmate.open();
            // Leaves the dataset open on the row found, which name() and build() read later.
            if (!m_inmate.isEmpty()) break;
        }
        if (m_inmate.isEmpty()) throw ReportError(QStringLiteral("The booking %1 was not found.").arg(bookNo));
        // The outer join keeps a visitor who has no MNI record. The warrant is 0 for such a
        // visitor, and also where WARACT is null. VISITNO settles the order of visitors with the
        // same last name.
        m_visitors.setSql(QStringLiteral(
            "SELECT PX.VISITNO, PX.VVORNID, PX.LNAME, PX.FNAME, PX.MNAME, PX.RELATIONSHIP, PX.ALLOWED, "
            "PX.HOUSENU, PX.QUAD, PX.STREET, PX.CITY, PX.STATE, PX.ZIP, PX.RACE, PX.SEX, PX.AGE, PX.PHONENUMBER, "
            "PX.COMMENT, PX.STATUS, PX.EXPIRED, PX.PERMANENTBAN, COALESCE(M.WARACT, 0) AS WARRANT "
            "FROM HMVISIT PX LEFT OUTER JOIN MNI.MNI M ON M.VORNID = PX.VVORNID "
            "WHERE PX.INM_BOOKNO = :BOOKNO ORDER BY PX.LNAME, PX.VISITNO"));
        m_visitors.params().set(QStringLiteral("BOOKNO"), bookNo);
        m_visitors.open();
        // An empty list is an error with its own message here, not a page without visitors.
        if (m_visitors.isEmpty()) throw ReportError(QStringLiteral("This inmate does not have a visitors list."));
        m_pipe.setDataset(&m_visitors);
        build();
    }

    plat::report::Document run() { return m_report.run(); }

private:
    // Gives "Last, First Middle". The trim removes the joining blank when either name is missing,
    // and with both missing the last name stands alone, without a comma.
    QString name() const
    {
        const QString last = m_inmate.value(QStringLiteral("LNAME")).toString();
        const QString rest = (m_inmate.value(QStringLiteral("FNAME")).toString() + u' ' +
                              m_inmate.value(QStringLiteral("MNAME")).toString()).trimmed();
        return rest.isEmpty() ? last : last + QStringLiteral(", ") + rest;
    }

    // The inmate's texts are fixed here from the row found; the visitor's are worked out per row
    // from m_pipe. The callbacks keep `this` and the items keep &m_pipe, so the object must stay
    // where it is until run() has finished.
    void build()
    {
        using plat::report::field;
        using plat::report::label;
        constexpr double row = 5;
        plat::report::Report &r = m_report;
        const QString bookNo = m_inmate.value(QStringLiteral("BOOKNO")).toString();
        r.title = QStringLiteral("Visitor List - %1 (%2)").arg(name(), bookNo);
        r.pipeline = &m_pipe;
        const double width = r.contentWidth();

        r.pageHeader = reportlib::pageHeader(width, QStringLiteral("Inmate Visitor List"));

        const QString cell = m_inmate.value(QStringLiteral("CELLNO")).toString();
        // Two lines of 5 and a gap of 3. It belongs to the title band, as the rows of this report
        // are the visitors and not the inmate.
        r.titleBand = {row * 2 + 3,
                       {label({0, 0, width, row}, QStringLiteral("Inmate: %1    Book No: %2").arg(name(), bookNo)),
                        label({0, row, width, row},
                              QStringLiteral("Facility: %1    Cell: %2")
                                  .arg(m_inmate.value(QStringLiteral("FACILITY")).toString(),
                                       cell.isEmpty() ? QStringLiteral("Cell not assigned.") : cell))}};

        // The first line is shared by fixed positions: name 0 to 80, relationship 82 to 127, the
        // Allowed box 130 to 134 with its label to 155, the Warrant box 160 to 164 with its label
        // to 185. Widening one means moving those after it.
        Item visitor = label({0, 0, 80, row}, QString());
        visitor.font.setBold(true);
        visitor.onGetText = [this](QString &text) {
            const QString rest = (m_pipe.value(QStringLiteral("FNAME")).toString().trimmed() + u' ' +
                                  m_pipe.value(QStringLiteral("MNAME")).toString().trimmed()).trimmed();
            text = m_pipe.value(QStringLiteral("LNAME")).toString().trimmed() + (rest.isEmpty() ? QString() : QStringLiteral(", ") + rest);
        };
        Item address = label({0, row, 110, row}, QString());
        address.onGetText = [this](QString &text) {
            auto v = [this](const char *f) { return m_pipe.value(QLatin1String(f)).toString().trimmed(); };
            // simplified() closes the gaps left by blank parts: "12", "" and "Main St" join with
            // two blanks between them and come out as "12 Main St".
            const QString street = QStringList{v("HOUSENU"), v("QUAD"), v("STREET")}.join(u' ').simplified();
            const QString city = (v("CITY") + QStringLiteral(", ") + v("STATE") + u' ' + v("ZIP")).trimmed();
            // With city, state and zip all blank the text built above trims down to a single
            // comma, so that is the test for an empty city; with no street either, nothing prints.
            text = street.isEmpty() && city == u"," ? QString() : street + QStringLiteral("  ") + city;
        };
        Item person = label({110, row, width - 110, row}, QString());
        person.onGetText = [this](QString &text) {
            auto v = [this](const char *f) { return m_pipe.value(QLatin1String(f)).toString().trimmed(); };
            text = QStringLiteral("Race: %1  Sex: %2  Age: %3").arg(v("RACE"), v("SEX"), v("AGE"));
        };
        Item allowed;
        allowed.kind = Item::Kind::CheckBox;
        allowed.rect = {130, 0.5, 4, 4};
        allowed.pipeline = &m_pipe;
        // For a check box the text holds the name of the field that sets it, not a caption; the
        // captions are separate labels.
        allowed.text = QStringLiteral("ALLOWED");
        // Copied to take over the kind and the pipeline, so only position and field are changed.
        Item warrant = allowed;
        warrant.rect = {160, 0.5, 4, 4};
        warrant.text = QStringLiteral("WARRANT");
        // A banned visitor is marked as such, with the ban's end.
        Item banned = label({110, row * 2, width - 110, row}, QString());
        banned.font.setBold(true);
        // The text is cleared first, so a visitor whose STATUS is not 2 leaves nothing behind. A
        // permanent ban wins over an end date; an end of 5 March 2030 prints "BANNED until
        // 3/5/2030", and without a valid date it is plain "BANNED".
        banned.onGetText = [this](QString &text) {
            text.clear();
            if (m_pipe.value(QStringLiteral("STATUS")).toInt() != 2) return;
            const QDateTime until = m_pipe.value(QStringLiteral("EXPIRED")).toDateTime();
            text = m_pipe.value(QStringLiteral("PERMANENTBAN")).toInt() != 0 ? QStringLiteral("BANNED permanently")
                   : until.isValid() ? QStringLiteral("BANNED until ") + until.date().toString(QStringLiteral("M/d/yyyy"))
                                     : QStringLiteral("BANNED");
        };
        Item comment = plat::report::memo({0, row * 3, width, row}, &m_pipe, QStringLiteral("COMMENT"));
        // A long comment may grow past its one line.
        comment.stretch = true;
        Item under;
        under.kind = Item::Kind::Line;
        under.rect = {0, row * 4 + 1, width, 0};
        // The comment takes 15 to 20 and the rule lies at 21, so a band of 22 holds both.
        r.detail = {row * 4 + 2,
                    {visitor, field({82, 0, 45, row}, &m_pipe, QStringLiteral("RELATIONSHIP")), allowed,
                     label({135, 0, 20, row}, QStringLiteral("Allowed")), warrant, label({165, 0, 20, row}, QStringLiteral("Warrant")),
                     address, person, label({0, row * 2, 20, row}, QStringLiteral("Phone:")),
                     field({20, row * 2, 60, row}, &m_pipe, QStringLiteral("PHONENUMBER")), banned, comment, under}};
        // The summary item finds this count by the name "Total", so the two names must match.
        r.variables.push_back({QStringLiteral("Total"), plat::report::Variable::Calc::Count});
        r.summary = {row + 2, {label({0, 2, 40, row}, QStringLiteral("Visitors:")),
                               plat::report::variableItem({40, 2, 15, row}, QStringLiteral("Total"), Qt::AlignLeft | Qt::AlignVCenter)}};
        r.pageFooter = {row, {plat::report::systemItem(Item::Kind::PageNofM, {width - 50, 0, 50, row}, Qt::AlignRight | Qt::AlignVCenter)}};
    }

    // The connection is declared first and so destroyed last, after the datasets, the pipe and the
    // report that depend on it.
    plat::Connection m_db;
    plat::Dataset m_inmate, m_visitors;
    plat::report::Pipeline m_pipe;
    plat::report::Report m_report;
};

} // namespace

// The parameters go unused: the list does not depend on the caller's access, and the constructor
// finds out by itself which table holds the booking.
plat::report::Document reportlib::MakeReport(const char *reportNumber, const QvJailReportParams *)
{
    const QString bookNo = fromC(reportNumber).trimmed();
    if (bookNo.isEmpty()) throw ReportError(QStringLiteral("No booking was named for the visitor list."));
    VisitorList list(bookNo);
    return list.run();
}

PARLANE_REPORT_LIBRARY_EXPORTS("The visitors report failed.")

// The desk's visit logs: over a date and time range, of one visitor, of one inmate.

#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"
#include "visitation/reports/fmParlaneReportBands.h"
#include "visitation/reports/fmParlaneReports.h"

using namespace parlanereports;
using plat::report::Report;

// Builds twelve visit-log layouts without reading a row itself: the names, addresses and visitor
// details are callbacks or field bindings that resolve when a report prints. Each pass of the
// three loops takes a layout from NewLayout, gives it a page header and footer, points it at a
// pipeline, then pushes groups from outermost to innermost. The range logs and the one-visitor
// logs read dbpVisitLog. The one-inmate logs run on the inmate's own row and hang the visits below
// it as a subreport, whose report and pipeline the layout owns.
void TfrmParlaneReports::BuildVisitLogs()
{
    Pipeline *log = &dbpVisitLog;
    const QString rangeSubtitle = QStringLiteral("By Specific Date/Time of Visit");
    const QString dormSubtitle = QStringLiteral("By Specific Dorm and Date/Time of Visit");

    // --- the eight visit logs over a date and time range
    struct RangeLog {
        const char *name, *title;
        const char *order;
        bool dorm;
    };
    // Each row yields one layout. The order text selects the group nesting below, and the dorm
    // flag selects the subtitle and is passed on to the range heading, so the two must agree: the
    // rows ordered by "Dorm" are the ones flagged true.
    const RangeLog rangeLogs[] = {
        {"rptDateVisitLog", "Active Inmate Visitation Log Ordered by Date", "Date", false},
        {"rptVisitorVisitLog", "Active Inmate Visitation Log Ordered by Visitor", "Visitor", false},
        {"rptInmVisitLog", "Active Inmate Visitation Log Ordered by Inmate", "Inmate", false},
        {"rptVistLogByDorm", "Active Inmate Visitation Log", "Dorm", true},
        {"rptRelDateVisitLog", "Inactive Inmate Visitation Log Ordered by Date", "Date", false},
        {"rptRelVisitorVisitLog", "Inactive Inmate Visitation Log Ordered by Visitor", "Visitor", false},
        {"rptRelInmVisitLog", "Inactive Inmate Visitation Log Ordered by Inmate", "Inmate", false},
        {"rptRelVistLogByDorm", "Inactive Inmate Visitation Log", "Dorm", true},
    };
    for (const RangeLog &r : rangeLogs) {
        const QString order = QLatin1String(r.order);
        TLayout &l = NewLayout(QLatin1String(r.name), QLatin1String(r.title), r.dorm ? dormSubtitle : rangeSubtitle);
        AddPageHeader(l, Titled(l));
        AddRangeHeading(l, log, true, r.dorm);
        AddPageFooter(l);
        l.report.pipeline = log;
        // True for rptDateVisitLog and rptRelDateVisitLog only. It decides both the nesting and,
        // at the end of the loop, the flag given to the detail band.
        const bool byDate = order == u"Date";
        if (byDate) {
            // The day heads its visits; only the active log lets a day run over a page.
            l.report.groups.push_back(group(QStringLiteral("DATE"), keyHeader(log, QStringLiteral("Date:"), QStringLiteral("DATE"), true),
                                            !QLatin1String(r.name).startsWith(QLatin1String("rptDate"))));
            // The number passed to these headers grows with depth: 2 then 5 under a day or a dorm,
            // while the other two orders start at 0 and put the second header at 4.
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 2, false)));
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 5, true)));
        } else if (order == u"Visitor") {
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 0, false)));
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 4, true)));
            // The DATE group gets no header band here. It still breaks the visits by day, inside
            // the inmate and visitor groups.
            l.report.groups.push_back(group(QStringLiteral("DATE")));
        } else if (order == u"Inmate") {
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 0, false)));
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 4, true)));
            l.report.groups.push_back(group(QStringLiteral("DATE")));
        } else {
            // The last branch takes whatever is not Date, Visitor or Inmate, so a new order text
            // added to the table would be grouped by dorm unless it gets a branch of its own.
            l.report.groups.push_back(group(QStringLiteral("POD"), keyHeader(log, QStringLiteral("Dorm:"), QStringLiteral("POD"), false)));
            l.report.groups.push_back(group(QStringLiteral("BOOKNO"), logInmateHeader(log, 2, false)));
            l.report.groups.push_back(group(QStringLiteral("VVORNID"), logVisitorHeader(log, 5, true)));
        }
        // The flag is false just where a day header already stands above the visits, and true for
        // the visitor, inmate and dorm orders, which have none.
        l.report.detail = visitDetail(log, !byDate);
    }

    // --- the visit log of one visitor: every visit, grouped by booking, the
    // address from the visitor's row at the facility
    for (const char *name : {"rptVisitorXXVisitLog", "rptRelInmVisitorXXVisitLog"}) {
        // Both layouts share all the code below. Only rptVisitorXXVisitLog gets the relationship
        // caption and field in its booking band.
        const bool relationship = QLatin1String(name) == QLatin1String("rptVisitorXXVisitLog");
        TLayout &l = NewLayout(QLatin1String(name), QStringLiteral("Visitation Log"), QString());
        // The header callback outlives this pass of the loop, so it holds a pointer to the layout.
        // The layout must keep its address for as long as a header can be drawn, even while later
        // layouts are added.
        TLayout *lp = &l;
        // The visitor's name comes from the first row of the log, whichever row is current. That
        // is right only while the log holds a single visitor.
        AddPageHeader(l, [lp, log] {
            return lp->title + u' ' +
                   personName(firstValue(*log, QStringLiteral("VFNAME")).toString().trimmed(),
                                    firstValue(*log, QStringLiteral("VMNAME")).toString().trimmed(),
                                    firstValue(*log, QStringLiteral("VLNAME")).toString().trimmed(), QString());
        });
        AddPageFooter(l);
        l.report.pipeline = log;
        Band visitor;
        // Two rows starting at 0.5 end at 0.5 + 2 * kRow, which leaves 1 free below them. A third
        // row of items would need another kRow here.
        visitor.height = 2 * kRow + 1.5;
        visitor.items = {caption(0, 0.5, 16, QStringLiteral("MNI No:"), true), fieldOf(log, QStringLiteral("VVORNID"), 17, 0.5, 40)};
        // The log supplies the visitor being printed and dbpVisit the address, so both pipelines
        // need their data before this layout prints.
        append(visitor.items, visitorRowAddress(&dbpVisit, log, 0, 0.5 + kRow));
        l.report.groups.push_back(group(QStringLiteral("VVORNID"), visitor));
        Band booking;
        // Two number fields appear in this layout under the same caption: VVORNID in the visitor
        // band above, and VORNID beside the inmate's name here.
        booking.height = 2 * kRow + 1.5;
        booking.items = {caption(4, 0.5, 24, QStringLiteral("Booking No:"), true),
                         fieldOf(log, QStringLiteral("BOOKNO"), 28, 0.5, 38),
                         caption(67, 0.5, 24, QStringLiteral("Cell Assigned:")),
                         fieldOf(log, QStringLiteral("CELLASSIGN"), 91, 0.5, 38),
                         caption(4, 0.5 + kRow, 27, QStringLiteral("Inmate's Name:")),
                         textOf(31, 0.5 + kRow, 58,
                                [log](QString &t) {
                                    t = personName(str(*log, "IFNAME"), str(*log, "IMNAME"), str(*log, "ILNAME"), QString());
                                }),
                         caption(90, 0.5 + kRow, 14, QStringLiteral("MNI No:")),
                         fieldOf(log, QStringLiteral("VORNID"), 104, 0.5 + kRow, 28)};
        if (relationship) {
            booking.items.push_back(caption(134, 0.5 + kRow, 34, QStringLiteral("Visitor Relationship:")));
            // The caption starts at 134 and is 34 wide, so the field starts at 168 and takes what
            // is left of kWidth.
            booking.items.push_back(fieldOf(log, QStringLiteral("RelationShip"), 168, 0.5 + kRow, kWidth - 168));
        }
        l.report.groups.push_back(group(QStringLiteral("BOOKNO"), booking));
        l.report.detail = visitDetail(log, true);
    }

    // --- the visit log of one inmate: the inmate row, and under it the visits by visitor
    for (const char *name : {"rptInmXXVisitLog", "rptRelInmXXVisitLog"}) {
        const bool active = QLatin1String(name) == QLatin1String("rptInmXXVisitLog");
        // The two inmate sources must offer the same field names, since BOOKNO, CELLNO, VORNID and
        // the IM_ name fields below are read from whichever is chosen.
        Pipeline *inmate = active ? &dbpHoldmark : &dbpJailHistory;
        TLayout &l = NewLayout(QLatin1String(name), QStringLiteral("Visitation Log"), QString());
        TLayout *lp = &l;
        AddPageHeader(l, [lp, inmate] {
            auto v = [inmate](const char *f) { return firstValue(*inmate, QLatin1String(f)).toString().trimmed(); };
            return lp->title + u' ' + personName(v("IM_FNAME"), v("IM_MNAME"), v("IM_LNAME"), v("IM_TITLE"));
        });
        AddPageFooter(l);
        l.report.pipeline = inmate;
        Band booking;
        booking.height = kRow + 2;
        booking.items = {caption(0, 0.5, 24, QStringLiteral("Booking No:"), true), fieldOf(inmate, QStringLiteral("BOOKNO"), 24, 0.5, 38),
                         caption(63, 0.5, 24, QStringLiteral("Cell Assigned:")), fieldOf(inmate, QStringLiteral("CELLNO"), 87, 0.5, 40),
                         caption(128, 0.5, 14, QStringLiteral("MNI No:")), fieldOf(inmate, QStringLiteral("VORNID"), 142, 0.5, 40)};
        l.report.groups.push_back(group(QStringLiteral("BOOKNO"), booking));
        // The visits of the inmate's row, by visitor.
        auto visits = std::make_unique<Pipeline>(dtmVisit ? static_cast<plat::Dataset *>(dtmVisit->QryGeneric3) : nullptr);
        // Linking on BOOKNO narrows the visits to the booking of the inmate row being printed.
        // Without it the subreport would not follow the inmate.
        visits->setMaster(inmate, QStringLiteral("BOOKNO"));
        // The callbacks and the subreport keep this raw pointer. It stays valid when the
        // unique_ptr is moved into the layout below, because the move changes the owner and not
        // the object's address.
        Pipeline *vp = visits.get();
        auto sub = std::make_unique<Report>();
        sub->pipeline = vp;
        Band visitor;
        visitor.height = 2 * kRow + 1.5;
        visitor.items = {caption(4, 0.5, 30, QStringLiteral("Visitor's Name:"), true),
                         textOf(35, 0.5, 54,
                                [vp](QString &t) {
                                    t = personName(str(*vp, "VFNAME"), str(*vp, "VMNAME"), str(*vp, "VLNAME"), QString());
                                }),
                         caption(90, 0.5, 14, QStringLiteral("MNI No:")), fieldOf(vp, QStringLiteral("VVORNID"), 104, 0.5, 28)};
        Pipeline *vrow = &dbpVisit;
        visitor.items.push_back(caption(134, 0.5, 34, QStringLiteral("Visitor Relationship:")));
        // The relationship is looked up afresh for each visitor: the VVORNID of the current visit
        // finds the matching row in dbpVisit, and RelationShip is read from that row.
        visitor.items.push_back(textOf(169, 0.5, kWidth - 169, [vrow, vp](QString &t) {
            t = valueAtRow(*vrow, rowWith(*vrow, QStringLiteral("VVORNID"), vp->value(QStringLiteral("VVORNID"))),
                           QStringLiteral("RelationShip"))
                    .toString()
                    .trimmed();
        }));
        append(visitor.items, visitorRowAddress(vrow, vp, 4, 0.5 + kRow));
        sub->groups.push_back(group(QStringLiteral("VVORNID"), visitor));
        sub->detail = visitDetail(vp, true);
        // The raw pointer has to be taken before the move on the next line; after it, sub is null.
        l.report.detail.subReports.push_back(sub.get());
        l.subReports.push_back(std::move(sub));
        // The layout must own the pipeline. Otherwise it would be destroyed at the end of this
        // pass, while the subreport and its callbacks still point to it.
        l.pipelines.push_back(std::move(visits));
    }
}

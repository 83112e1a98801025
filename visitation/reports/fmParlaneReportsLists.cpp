// The desk's lists: the visitor lists by dorm and by inmate, the banned
// visitors, the waiting list, and the inmate visitation form.

#include "foundation/QvDateTimeFormats.h"
#include "reports/booking/utInmateVisitationForm.h"
#include "visitation/reports/fmParlaneReportBands.h"
#include "visitation/reports/fmParlaneReports.h"

using namespace parlanereports;

// Each block follows the same order: create the layout, add its header, title band and footer,
// then set the pipeline, groups and detail. The header has to come first, because AddPageHeader
// sets the page header's height and some blocks enlarge it afterwards. Handlers capture pipeline
// and layout pointers by value, never the loop's own variables, which are gone when the report
// prints.
void TfrmParlaneReports::BuildVisitorListings()
{
    // --- the visitor lists by dorm and by inmate
    struct VisitorList {
        const char *name, *title;
        // `active` picks the pipeline and the "Allowed Visits" box; `dorm` adds the outer dorm
        // group and the room for the dorm range.
        bool active, dorm;
    };
    const VisitorList lists[] = {
        {"rptAllInmVisByDorm", "Active Inmate Visitor List By Dorm", true, true},
        {"rptRelAllInmVisByDorm", "Inactive Inmate Visitor List By Dorm", false, true},
        {"rptAllInmVisitors", "Active Visitor List By Inmate", true, false},
        {"rptRelAllInmVisitors", "Inactive Visitor List By Inmate", false, false},
    };
    for (const VisitorList &v : lists) {
        TLayout &l = NewLayout(QLatin1String(v.name), QLatin1String(v.title), QString());
        // The dorm range shows only when a command asks for it.
        l.showDormRange = false;
        Pipeline *p = v.active ? &dbpHoldmark : &dbpJailHistory;
        AddPageHeader(l, Titled(l));
        // No date range here. For the dorm lists the range line is reserved even while hidden, so
        // a command only has to set showDormRange and the range itself.
        AddRangeHeading(l, p, false, v.dorm);
        AddPageFooter(l);
        l.report.pipeline = p;
        // Pushed before the inmate group, which makes the dorm the outer one. The rows need to
        // come ordered by dorm and then by booking number, or a heading would print again each
        // time its value returned.
        if (v.dorm)
            l.report.groups.push_back(group(QStringLiteral("POD"), keyHeader(p, QStringLiteral("Dorm:"), QStringLiteral("POD"), false)));
        // The lists by inmate shorten the cell number through CellText, so "B2*14*1" prints as
        // "B2*14"; the dorm lists print CELLNO as stored.
        l.report.groups.push_back(group(QStringLiteral("BOOKNO"), listInmateHeader(p, v.active, !v.dorm)));
        // Both pipelines read the same rows: the detail follows the one the layout walks.
        l.report.detail = visitorDetail(p);
    }

    // --- the banned visitors: one block per person, however many of the
    // facility's lists ban him; by entry date under each day's heading
    for (const char *name : {"rptBannedVisitors", "rptBannedVisitorsByEntry"}) {
        // The wrappers make this a comparison of the characters; comparing the two `const char *`
        // directly would compare addresses.
        const bool byEntry = QLatin1String(name) == QLatin1String("rptBannedVisitorsByEntry");
        TLayout &l = NewLayout(QLatin1String(name), QStringLiteral("Banned Visitors List"), QString());
        // A pointer to the layout, which stays where it is on the heap, so the handlers below see
        // showPermanentBan as it stands when the report runs.
        TLayout *lp = &l;
        Pipeline *p = &dbpHoldmark;
        AddPageHeader(l, Titled(l));
        // Has to follow AddPageHeader, which assigns the height outright. Without a subtitle that
        // is 17 mm, so the header becomes 21.5 mm and the line at 16 ends inside it, at 20.5.
        l.report.pageHeader.height += kRow;
        l.report.pageHeader.items.push_back(textOf(30, 16, kWidth - 60, [this](QString &t) { t = ReportTitle; }, Qt::AlignCenter));
        // With both ranges off, the title band holds just the facility and the rule.
        AddRangeHeading(l, p, false, false);
        AddPageFooter(l);
        l.report.pipeline = p;
        if (byEntry) {
            Band day;
            day.height = kRow + 1.5;
            day.items = {textOf(0, 0.5, 80, [p](QString &t) {
                const QVariant d = p->value(QStringLiteral("BanDate"));
                // A null date leaves the caption with nothing after it.
                t = QStringLiteral("Entry Date: ") + (d.isNull() ? QString() : d.toDateTime().toString(QvDateTimeFormats::ShortDate()));
            })};
            day.items[0].font = bold();
            // Added before the person group, so the day is the outer level and a person with bans
            // on two days appears under each of them.
            l.report.groups.push_back(group(QStringLiteral("StartDate"), day));
        }
        constexpr double x = 4;
        Band person;
        person.height = 4 * kRow + 2;
        // Lines start at 0.5, 5, 9.5 and 14 mm. The fourth ends at 18.5, inside the band's 20 mm.
        auto at = [](int line) { return 0.5 + line * kRow; };
        person.items = {caption(x, at(0), 30, QStringLiteral("Visitor's Name:"), true),
                        textOf(x + 31, at(0), 60,
                               [p](QString &t) { t = personName(str(*p, "FNAME"), str(*p, "MNAME"), str(*p, "LNAME"), QString()); }),
                        caption(x + 92, at(0), 14, QStringLiteral("MNI No:")),
                        fieldOf(p, QStringLiteral("VVORNID"), x + 106, at(0), 30),
                        caption(x, at(1), 9, QStringLiteral("DOB:")),
                        dateOf(p, QStringLiteral("DOB"), x + 9, at(1), 20),
                        caption(x + 31, at(1), 13, QStringLiteral("Gender")),
                        fieldOf(p, QStringLiteral("SEX"), x + 45, at(1), 5),
                        caption(x + 51, at(1), 9, QStringLiteral("Race")),
                        fieldOf(p, QStringLiteral("RACE"), x + 60, at(1), 5),
                        caption(x + 66, at(1), 9, QStringLiteral("Eyes")),
                        fieldOf(p, QStringLiteral("EYES"), x + 75, at(1), 9),
                        caption(x + 85, at(1), 12, QStringLiteral("Weight")),
                        fieldOf(p, QStringLiteral("WEIGHT"), x + 98, at(1), 9),
                        caption(x + 108, at(1), 12, QStringLiteral("Height")),
                        fieldOf(p, QStringLiteral("HEIGHT"), x + 121, at(1), 9),
                        caption(x + 131, at(1), 8, QStringLiteral("Age")),
                        fieldOf(p, QStringLiteral("AGE"), x + 139, at(1), 10),
                        caption(x, at(2), 20, QStringLiteral("Start of Ban")),
                        dateOf(p, QStringLiteral("BanDate"), x + 21, at(2), 22),
                        caption(x + 45, at(2), 25, QStringLiteral("Ban Expiration")),
                        dateOf(p, QStringLiteral("ExpireDate"), x + 70, at(2), 22),
                        // The expiration-range list leaves the permanent-ban line out.
                        textOf(x + 94, at(2), 24, [lp](QString &t) { t = lp->showPermanentBan ? QStringLiteral("Permanent Ban") : QString(); }),
                        textOf(x + 120, at(2), 8,
                               [lp, p](QString &t) {
                                   // The same flag blanks both the caption and this value, so they
                                   // disappear together. A null PERMANENTBAN converts to false and
                                   // prints "No".
                                   t = !lp->showPermanentBan ? QString()
                                       : p->value(QStringLiteral("PERMANENTBAN")).toBool() ? QStringLiteral("Yes")
                                                                                          : QStringLiteral("No");
                               }),
                        caption(x + 130, at(2), 18, QStringLiteral("User Name")),
                        fieldOf(p, QStringLiteral("USERNAME"), x + 149, at(2), kWidth - x - 149),
                        caption(x, at(3), 16, QStringLiteral("Comment:"))};
        // Built here because commentOf is tied to the COMMENT field. It behaves the same way: null
        // brings the stock sentence, stored but empty text prints empty, and the memo on the last
        // line may stretch.
        Item comment = plat::report::memo({x + 17, at(3), kWidth - x - 17, kRow}, p, QStringLiteral("BANCOMMENT"));
        comment.stretch = true;
        comment.onGetText = [p](QString &text) {
            const QVariant v = p->value(QStringLiteral("BANCOMMENT"));
            text = v.isNull() ? QStringLiteral("No comments available.") : v.toString();
        };
        person.items.push_back(comment);
        // The person is a group header and no detail is filled in, so several rows with the same
        // VVORNID in succession print one block. This relies on a person's rows standing together
        // within the query's order.
        l.report.groups.push_back(group(QStringLiteral("VVORNID"), person));
    }

    // --- the waiting list: one line per waiting visitor, grouped by dorm or not
    for (const char *name : {"rptWaitingList", "rptWaitingListByDorm"}) {
        const bool byDorm = QLatin1String(name) == QLatin1String("rptWaitingListByDorm");
        TLayout &l = NewLayout(QLatin1String(name), QStringLiteral("Visitor Waiting List Report"), QString());
        Pipeline *p = &dbpWatchLog;
        AddPageHeader(l, Titled(l));
        // The title band is made by hand, because this heading prints the ready-made texts
        // ForDorm, ScheduledFrom and ScheduledTo and not the Range that AddRangeHeading reads.
        Band &b = l.report.titleBand;
        b.items.push_back(caption(50, 0.5, 30, QStringLiteral("For Dorm:")));
        b.items.push_back(textOf(80, 0.5, 60, [this](QString &t) { t = ForDorm; }));
        b.items.push_back(caption(50, 0.5 + kRow, 30, QStringLiteral("Scheduled From:")));
        b.items.push_back(textOf(80, 0.5 + kRow, 30, [this](QString &t) { t = ScheduledFrom; }));
        b.items.push_back(caption(110, 0.5 + kRow, 25, QStringLiteral("Scheduled To:")));
        b.items.push_back(textOf(135, 0.5 + kRow, 30, [this](QString &t) { t = ScheduledTo; }));
        Item facility = textOf(0, 0.5 + 2 * kRow, kWidth, [p](QString &t) { t = firstValue(*p, QStringLiteral("Facility")).toString().trimmed(); },
                               Qt::AlignCenter);
        facility.font = bold();
        b.items.push_back(facility);
        // The facility line ends at 14 mm; the height is 15.5, and the rule below goes at 14.5,
        // between the two.
        b.height = 0.5 + 3 * kRow + 1.5;
        b.items.push_back(rule(b.height - 1));
        // Column captions for either band. Their x positions have to match those of the detail
        // items further down: 0, 32, 89 and 146, with the tick box at 193 inside the last column,
        // which spans 188 to 203.
        auto headings = [](Band &band, double y) {
            band.items.push_back(caption(0, y, 30, QStringLiteral("Cell"), true));
            band.items.push_back(caption(32, y, 55, QStringLiteral("Inmate Name"), true));
            band.items.push_back(caption(89, y, 55, QStringLiteral("Visitor Name"), true));
            band.items.push_back(caption(146, y, 40, QStringLiteral("Scheduled Date / Time"), true));
            band.items.push_back(caption(188, y, 15, QStringLiteral("Warrant"), true));
        };
        if (byDorm) {
            Band dorm;
            dorm.height = 2 * kRow + 2;
            dorm.items = {caption(0, 0.5, 12, QStringLiteral("Dorm:"), true), fieldOf(p, QStringLiteral("DormCode"), 12, 0.5, 40)};
            dorm.items[1].font = bold();
            // Below the dorm line, so the column captions are repeated for each dorm and the page
            // header needs none.
            headings(dorm, 0.5 + kRow);
            l.report.groups.push_back(group(QStringLiteral("DormCode"), dorm));
        } else {
            Band &h = l.report.pageHeader;
            // Places the captions at the header's present bottom, 17 mm, and only then makes room
            // for them, giving 22.5 mm. With the two steps swapped, they would start below the
            // band.
            headings(h, h.height);
            h.height += kRow + 1;
        }
        AddPageFooter(l);
        l.report.pipeline = p;
        Band &d = l.report.detail;
        d.height = kRow;
        d.items = {fieldOf(p, QStringLiteral("CellNo"), 0, 0, 30), fieldOf(p, QStringLiteral("InmateName"), 32, 0, 55),
                   fieldOf(p, QStringLiteral("VisitorName"), 89, 0, 55),
                   textOf(146, 0, 40, [p](QString &t) {
                       // Goes through DateTimeOf because the value may arrive as text; one that
                       // cannot be read prints as a blank, not as a wrong time.
                       const QDateTime d = DateTimeOf(p->value(QStringLiteral("ScheduledDateTime")));
                       t = d.isValid() ? d.toString(QvDateTimeFormats::ShortDateTime()) : QString();
                   }),
                   checkOf(p, QStringLiteral("WARRANT"), 193, 0)};
    }

    // --- the visitation form: one page for the selected inmate, with the site's text
    {
        TLayout &l = NewLayout(QStringLiteral("rptInmVisitorsListForm"), QStringLiteral("INMATE VISITATION FORM"), QString());
        Pipeline *p = &dbpHoldmark2;
        // The form is laid out by the shared builder and gets its data through three callbacks,
        // called when it needs them. Field values come from firstValue, so only the first row of
        // the query counts, and rows after it do not change the form.
        BuildInmateVisitationForm(l.report, {[this] { return AgencyName(); }, [p](const QString &f) { return firstValue(*p, f); },
                                             [this] {
                                                 // Read once per print, though both passes lay the text out.
                                                 if (!FCustomTextRead) {
                                                     // The flag is set after the read and whatever its
                                                     // result, so an empty or failed text is not fetched
                                                     // again in the second pass, and a failure warns once
                                                     // per print. Run clears the flag before each print.
                                                     FCustomText = CustomReportText();
                                                     FCustomTextRead = true;
                                                 }
                                                 return FCustomText;
                                             }});
    }
}

// The booking module's listings laid out from their descriptions (TListing):
// the frame every listing shares, its groups, rows, sub-layouts and sums.

#include "foundation/QvDateTimeFormats.h"
#include "reports/booking/fmHoldmarkReportsInternal.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

using namespace holdmarkreports;
namespace texts = HoldmarkReportTexts;

namespace {

// Turns the listings' descriptions into report objects that are ready to print. BuildListings
// takes the descriptions of five families and lays each one out from title to page footer, with
// valueItem, layBlock, layRow and addSum placing the items and buildPart nesting the sub-layouts.
// Finished reports go into FListings by name, sub-layouts into FListingParts, and what a print run
// needs besides, such as links and range items, into FListingRuns by the report's address. Items
// keep pointers to the form and its pipelines and fetch their texts when printing, so the form
// must outlive the reports.
std::vector<TListing> listings()
{
    std::vector<TListing> all;
    // The vector that family() answers lives until the inner loop ends, so its entries can be
    // moved out instead of copied. The order of the families is the order in which the reports are
    // built.
    for (auto family : {HousingListings, CountListings, CaseListings, SentenceListings, BookingInHandListings})
        for (TListing &l : family()) all.push_back(std::move(l));
    return all;
}


// The item that prints a listing's value at Rect, from the column's own
// pipeline or the band's.
Item valueItem(TfrmHoldmarkReports &Self, const C &Column, const QRectF &Rect, plat::report::Pipeline *Band)
{
    plat::report::Pipeline *p = Column.pipeline ? &(Self.*Column.pipeline) : Band;
    const QString name = Column.field ? QLatin1String(Column.field) : QString();
    // A column without a field becomes an empty label, and its text has to come from the column's
    // handler.
    Item i = Column.field ? plat::report::field(Rect, p, name) : plat::report::label(Rect, QString());
    i.font = font(8);
    switch (Column.kind) {
    case K::Date:
        i.displayFormat = QvDateTimeFormats::ShortDate();
        break;
    case K::Time:
        i.displayFormat = QvDateTimeFormats::ShortTime();
        break;
    case K::CheckBox:
        i.kind = Item::Kind::CheckBox;
        // The box is smaller than its cell: in a cell at 20, 5 it stands at 20.5, 5.5 and measures
        // 3.5 each way.
        i.rect = QRectF(Rect.left() + 0.5, Rect.top() + 0.5, 3.5, 3.5);
        break;
    case K::Money:
        // The amount is read from the pipeline again and replaces the text handed in. The pipeline
        // pointer and the field name are captured by value because this runs long after the layout
        // is done.
        i.onGetText = [p, name](QString &s) { s = texts::Currency(p->value(name), QString()); };
        break;
    case K::Memo:
    case K::RichText:
        i.kind = Column.kind == K::Memo ? Item::Kind::Memo : Item::Kind::RichText;
        i.alignment = Qt::AlignLeft | Qt::AlignTop;
        i.stretch = true;
        if (!Column.field) i.pipeline = nullptr;
        break;
    case K::Picture:
        i.kind = Item::Kind::Picture;
        // A picture takes its height from its width, so 60 wide gives 45 high. Callers must read
        // the item's rectangle back, as it can be higher than the one they passed.
        i.rect.setHeight(Rect.width() * 0.75);
        break;
    case K::Barcode:
        i.kind = Item::Kind::Barcode;
        i.rect.setHeight(8);
        break;
    case K::Text:
        break;
    }
    // This comes after the switch, so a column's own handler replaces the one set for money.
    if (Column.handler) {
        // The member pointer is copied out of Column because the descriptions are a temporary of
        // BuildListings and are gone when the text is asked for. The font handler below is copied
        // for the same reason.
        const TextHandler handler = Column.handler;
        i.onGetText = [&Self, handler](QString &s) { (Self.*handler)(s); };
    }
    if (Column.font) {
        const FontHandler handler = Column.font;
        i.onGetFont = [&Self, handler](QFont &f) { (Self.*handler)(f); };
    }
    return i;
}

// Lays Fields out in Band from Y as captions with their values, left to
// right and on a new line when the next does not fit; memos and rich texts
// take the rest of a line of their own. Answers the height used.
double layBlock(TfrmHoldmarkReports &Self, plat::report::Band &Band, double X, double Y, double Width, const std::vector<C> &Fields,
                plat::report::Pipeline *Pipeline)
{
    constexpr double kLine = 5;
    double x = X, y = Y, lineHeight = kLine;
    for (const C &c : Fields) {
        const bool wide = c.kind == K::Memo || c.kind == K::RichText;
        const QString text = QLatin1String(c.caption);
        const double captionWidth = text.isEmpty() ? 0 : plat::report::textWidth(font(8, true), text) + 1;
        const double need = captionWidth + (wide ? 40 : c.width);
        // The test x > X keeps a field that is too wide by itself from leaving an empty line
        // before it. With X at 0, Width 100 and x at 80, a need of 20 still fits and a need of 30
        // moves to the next line.
        if (x > X && (wide || x + need > X + Width)) {
            x = X;
            y += lineHeight;
            lineHeight = kLine;
        }
        if (!text.isEmpty()) caption(Band, x, y, text);
        const double vx = x + captionWidth;
        const double vw = wide ? X + Width - vx : c.width;
        Item v = valueItem(Self, c, QRectF(vx, y, vw, 4.5), Pipeline);
        lineHeight = std::max(lineHeight, v.rect.height() + 0.5);
        Band.items.push_back(v);
        x = vx + vw + 3;
        // A wide field has used the line to its right edge, so the line is closed at once and the
        // next field starts at X.
        if (wide) {
            x = X;
            y += lineHeight;
            lineHeight = kLine;
        }
    }
    // When x is past X the last line is still open and its height is added; after a wide field y
    // has already moved on. Without fields the answer is 0.
    return x > X ? y + lineHeight - Y : y - Y;
}

// Lays Columns out in Band at Y as a table row (and, with Captions, their
// captions in CaptionBand at CaptionY). Answers the row's height.
double layRow(TfrmHoldmarkReports &Self, plat::report::Band &Band, double X, double Y, const std::vector<C> &Columns,
              plat::report::Pipeline *Pipeline, plat::report::Band *CaptionBand = nullptr, double CaptionY = 0, bool Values = true)
{
    // Columns are set side by side by their widths, with no check against the page. Each prints 1
    // less than its width as a gap: a column of 18 prints 17 wide, and the next starts 18 further
    // on.
    double x = X, height = 5;
    for (const C &c : Columns) {
        if (CaptionBand) {
            Item cap = plat::report::label(QRectF(x, CaptionY, c.width - 1, 4.5), QLatin1String(c.caption));
            cap.font = font(8, true);
            CaptionBand->items.push_back(cap);
        }
        // With Values false just the captions are laid, so a caller can put them in another band
        // than the rows. The same X and the same columns in both calls keep captions and values in
        // line.
        if (Values) {
            const Item i = valueItem(Self, c, QRectF(x, Y, c.width - 1, 4.5), Pipeline);
            // A plain value gives 4.5 + 0.5, the starting height of 5, and a barcode raises the
            // row to 8.5.
            height = std::max(height, i.rect.bottom() - Y + 0.5);
            Band.items.push_back(i);
        }
        x += c.width;
    }
    return height;
}

// A sum of a column of the rows since the variable's reset, printed after Caption.
void addSum(TfrmHoldmarkReports &Self, plat::report::Report &Report, plat::report::Band &Band, double X, double Y, const char *Caption,
            const QString &Name, const char *Field, CalcHandler Calc, TextHandler Text, const QString &ResetGroup = {})
{
    plat::report::Variable sum;
    sum.name = Name;
    // A handler in Calc takes over the adding up; without it the report sums Field itself.
    sum.calc = Calc ? plat::report::Variable::Calc::Custom : plat::report::Variable::Calc::Sum;
    if (Field) sum.field = QLatin1String(Field);
    if (Calc) sum.onCalc = [&Self, Calc](QVariant &v) { (Self.*Calc)(v); };
    // Without a group no reset is set here, as for the sums of a sub-layout and the grand sums.
    if (!ResetGroup.isEmpty()) {
        sum.reset = plat::report::Variable::Reset::Group;
        sum.resetGroup = ResetGroup;
    }
    // The item below finds the variable by its name, so names must differ within one report.
    Report.variables.push_back(sum);
    const double x = caption(Band, X, Y, QLatin1String(Caption));
    Item value = plat::report::variableItem(QRectF(x, Y, 40, 4.5), Name, Qt::AlignLeft | Qt::AlignVCenter);
    value.onGetText = [&Self, Text](QString &s) {
        // The 0 is put in before Text runs, so that handler is given 0 and not an empty string
        // when there was nothing to add.
        if (s.isEmpty()) s = QStringLiteral("0");
        if (Text) (Self.*Text)(s);
    };
    Band.items.push_back(value);
}


} // namespace

namespace {

// A sub-layout of a listing under Master's rows, Indent millimetres in.
plat::report::Report &buildPart(TfrmHoldmarkReports &Self, const TListingPart &part, plat::report::Pipeline *Master, double Indent,
                                double Width, THoldmarkListingRun &Run, std::vector<std::unique_ptr<plat::report::Report>> &Owned)
{
    // The report lives on the heap, so r and the address handed to the parent stay good when the
    // pointer moves into Owned at the end.
    auto report = std::make_unique<plat::report::Report>();
    plat::report::Report &r = *report;
    plat::report::Pipeline *p = &(Self.*part.pipeline);
    r.pipeline = p;
    // The link is noted before the nested parts are built, so in Run.links a master's own link
    // stands ahead of those of its details. A part without a link field gets an empty name.
    Run.links.emplace_back(p, Master, part.link ? QLatin1String(part.link) : QString());
    double y = 0;
    if (part.heading) {
        caption(r.titleBand, Indent, 0.5, QLatin1String(part.heading));
        y = 5.5;
    }
    if (!part.columns.empty()) {
        // Only captions are laid here, below the heading if there is one. With a heading they
        // stand at 6, the line at 11 and the band is 12 high; without it the figures are 0.5, 5.5
        // and 6.5.
        layRow(Self, r.titleBand, Indent, 0, part.columns, p, &r.titleBand, y + 0.5, false);
        r.titleBand.items.push_back(lineFrom(Indent, Indent + Width, y + 5.5));
        y += 6.5;
    }
    r.titleBand.height = y;
    // The heading and the captions only over rows.
    r.titleBand.printIf = [p] {
        // The test moves the pipeline to its first row, and being at the end even there means that
        // there are no rows.
        p->first();
        return !p->eof();
    };
    double h = 0;
    if (!part.block.empty()) h += layBlock(Self, r.detail, Indent, 0.5, Width, part.block, p) + 0.5;
    if (!part.columns.empty()) h += layRow(Self, r.detail, Indent, h, part.columns, p);
    r.detail.height = h;
    // Each level goes 6 further in and is 6 narrower, so the right edges agree. The detail band
    // holds bare pointers, and Owned keeps the reports behind them alive.
    for (const TListingPart &sub : part.parts) r.detail.subReports.push_back(&buildPart(Self, sub, p, Indent + 6, Width - 6, Run, Owned));
    if (part.sumCaption) {
        r.summary.height = 6;
        // The same name can serve in each part, as the variable belongs to that part's own report.
        addSum(Self, r, r.summary, Indent, 0.5, part.sumCaption, QStringLiteral("PartSum"), part.sumField, nullptr, part.sumText);
    }
    Owned.push_back(std::move(report));
    return r;
}

} // namespace

// Builds one report for each description, working down the page with y, gy, h and sy as running
// heights. No rows are read here; whatever depends on data is left to handlers and variables.
void TfrmHoldmarkReports::BuildListings()
{
    const QString date = QvDateTimeFormats::ShortDate();
    const QImage logo = texts::AgencyLogo();
    for (const TListing &def : listings()) {
        auto report = std::make_unique<plat::report::Report>();
        plat::report::Report &r = *report;
        plat::report::Pipeline *p = &(this->*def.pipeline);
        r.title = def.title ? QLatin1String(def.title) : QString();
        // The portrait width of 215.9 less both margins leaves 203.2 for w, and landscape leaves
        // 266.7. The column widths in the descriptions have to fit into that.
        r.pageSize = def.landscape ? QSizeF(279.4, 215.9) : QSizeF(215.9, 279.4);
        r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
        r.pipeline = p;
        const double w = r.contentWidth();
        THoldmarkListingRun run;

        // Title: logos, agency, facility, title, ranges and the listing's total.
        plat::report::Band &t = r.titleBand;
        for (Item &l : ReportLogoPair(QRectF(0, 0, 25, 19), w, logo)) t.items.push_back(std::move(l));
        Item agency = plat::report::label(QRectF(30, 0, w - 60, 6), QString(), Qt::AlignCenter);
        agency.font = font(12, true);
        agency.onGetText = [this](QString &s) { ppDBAgencyGetText(s); };
        t.items.push_back(agency);
        Item facility = plat::report::label(QRectF(30, 6.5, w - 60, 5), QString(), Qt::AlignCenter);
        facility.font = font(10, true);
        // The first row's facility (the title prints before the rows); the
        // first appearances take it from the scratch query.
        plat::report::Pipeline *facilityRows = def.pipeline == &R::ppHoldmarkFA ? &ppHoldmark2 : p;
        facility.onGetText = [facilityRows](QString &s) {
            // Row 0 is read straight from the dataset, so the pipeline's position does not change.
            // A closed or empty dataset, or one without a FACILITY field, gives an empty line.
            const plat::Dataset *rows = facilityRows->dataset();
            const plat::Field *f = rows && rows->isActive() && rows->rowCountForView() > 0 ? rows->findField(QStringLiteral("FACILITY")) : nullptr;
            s = f ? rows->valueAt(0, f->index()).toString().trimmed() : QString();
        };
        t.items.push_back(facility);
        Item title = plat::report::label(QRectF(30, 12, w - 60, 6), r.title, Qt::AlignCenter);
        title.font = font(11, true);
        // A description without a title takes ListingCaption as it stands at print time, so it
        // must be set before the report is printed.
        if (!def.title) title.onGetText = [this](QString &s) { s = ListingCaption; };
        t.items.push_back(title);
        double y = 19;
        if (def.subtitle) {
            Item sub = plat::report::label(QRectF(30, y, w - 60, 5), QLatin1String(def.subtitle), Qt::AlignCenter);
            sub.font = font(10, true);
            t.items.push_back(sub);
            y += 6;
        }
        if (def.captionsOnly) {
            Item desc = plat::report::label(QRectF(30, y, w - 60, 5), QString(), Qt::AlignCenter);
            desc.font = font(9, true);
            desc.onGetText = [this](QString &s) { ppLabel1023GetText(s); };
            t.items.push_back(desc);
            y += 6;
        }
        y += 1;
        if (def.range != Range::None) {
            using Handler = void (TfrmHoldmarkReports::*)(QString &);
            const bool cells = def.range == Range::Cells;
            std::vector<std::tuple<const char *, Handler>> parts =
                cells ? std::vector<std::tuple<const char *, Handler>>{{"From Cell:", &R::pplblFromCellGetText}, {"To Cell:", &R::pplblToCellGetText}}
                      : std::vector<std::tuple<const char *, Handler>>{{"From:", &R::pplblFromDateGetText}, {"To:", &R::pplblToDateGetText}};
            if (def.range == Range::DatesAndTimes) {
                // The times go in behind the first entry and at the end, which gives from date,
                // from time, to date, to time. Their empty texts mean that no caption is laid and
                // the time follows its date directly.
                parts.insert(parts.begin() + 1, {"", &R::pplblFromTimeGetText});
                parts.push_back({"", &R::pplblToTimeGetText});
            }
            double x = 0;
            for (const auto &[text, handler] : parts) {
                if (*text) {
                    // Positions in t.items are kept, not pointers, because the vector may move its
                    // items as it grows. Each position is taken before the item is added. Putting
                    // an item in front of these later would make the positions wrong.
                    const size_t before = t.items.size();
                    x = caption(t, x, y, QLatin1String(text));
                    run.rangeItems.push_back(before);
                }
                Item value = plat::report::label(QRectF(x, y, cells ? 40 : 24, 4.5), QString());
                value.onGetText = [this, handler](QString &s) { (this->*handler)(s); };
                run.rangeItems.push_back(t.items.size());
                t.items.push_back(value);
                x += (cells ? 40 : 24) + 2;
            }
        }
        if (def.titleTotal) {
            plat::report::Variable total;
            total.name = QStringLiteral("TitleTotal");
            total.calc = plat::report::Variable::Calc::Custom;
            const CalcHandler calc = def.titleCalc;
            // The handler is called without a test, so a description with titleTotal must also
            // give titleCalc.
            total.onCalc = [this, calc](QVariant &v) { (this->*calc)(v); };
            // The title prints ahead of the rows, so the total has to be worked out before them.
            total.lookahead = true;
            r.variables.push_back(total);
            const double x = caption(t, w - 60, y, QLatin1String(def.titleTotal));
            Item value = plat::report::variableItem(QRectF(x, y, w - x, 4.5), total.name, Qt::AlignLeft | Qt::AlignVCenter);
            // An empty listing totals 0.
            value.onGetText = [](QString &s) {
                if (s.isEmpty()) s = QStringLiteral("0");
            };
            t.items.push_back(value);
        }
        t.height = y + 6;

        // Page header: the column captions.
        if (!def.columns.empty()) {
            plat::report::Band &h = r.pageHeader;
            h.height = 7;
            // The captions go into the page header with the same X and columns as the rows later
            // laid in the detail band, so they line up.
            layRow(*this, r.detail, 0, 0, def.columns, p, &h, 0.5, false);
            h.items.push_back(lineFrom(0, w, 6));
        }

        // Groups: heading and block, and the count and sum of the group's rows after them.
        for (const TListingGroup &g : def.groups) {
            plat::report::Group group;
            group.field = QLatin1String(g.field);
            double gy = 0;
            // A group with neither caption nor handler prints no heading line, and its block then
            // starts at the top of the header.
            if (g.caption || g.handler) {
                const double cx = g.caption ? caption(group.header, 0, 0.5, QLatin1String(g.caption)) : 0;
                Item value = plat::report::field(QRectF(cx, 0.5, w - cx, 4.5), p, QLatin1String(g.field));
                value.font = font(8.5, true);
                if (QLatin1String(g.field).compare(QLatin1String("BOOKDATE"), Qt::CaseInsensitive) == 0) value.displayFormat = date;
                if (g.handler) {
                    const TextHandler handler = g.handler;
                    value.onGetText = [this, handler](QString &s) { (this->*handler)(s); };
                }
                group.header.items.push_back(value);
                gy = 6;
            }
            if (!g.block.empty()) gy += layBlock(*this, group.header, 0, gy + 0.5, w, g.block, p) + 1;
            group.header.height = gy;
            double fy = 0;
            if (g.footer) {
                plat::report::Variable count;
                count.name = QStringLiteral("Count") + QLatin1String(g.field);
                count.calc = plat::report::Variable::Calc::Count;
                count.reset = plat::report::Variable::Reset::Group;
                // The count starts again with each group because it resets on the very field that
                // the group breaks on.
                count.resetGroup = group.field;
                r.variables.push_back(count);
                const double x = caption(group.footer, 0, 1, QLatin1String(g.footer));
                group.footer.items.push_back(plat::report::variableItem(QRectF(x, 1, 20, 4.5), count.name, Qt::AlignLeft | Qt::AlignVCenter));
                fy = 6;
            }
            if (g.sumCaption) {
                addSum(*this, r, group.footer, 0, fy + 1, g.sumCaption, QStringLiteral("Sum") + QLatin1String(g.field), g.sumField, nullptr,
                       g.sumText, group.field);
                fy += 6;
            }
            // Count and sum together bring fy to 12 and the footer to 13. With neither, the height
            // is 0 and no gap is left between groups.
            group.footer.height = fy ? fy + 1 : 0;
            // The group is moved away last, since group.field is still needed above for the
            // resets.
            r.groups.push_back(std::move(group));
        }

        // The rows: a table row or a block, and the parts under it.
        plat::report::Band &d = r.detail;
        // A listing of captions only gets no row items, no parts and no height for its detail
        // band.
        if (!def.captionsOnly) {
            double h = 0;
            if (!def.block.empty()) h += layBlock(*this, d, 0, 0.5, w, def.block, p) + 1;
            // With both a block and columns, the table row starts below the block at h.
            if (!def.columns.empty()) h += layRow(*this, d, 0, h, def.columns, p);
            d.height = h;
            for (const TListingPart &part : def.parts) d.subReports.push_back(&buildPart(*this, part, p, 6, w - 6, run, FListingParts));
        }

        // Summary: the listing's own row count and the grand sums.
        plat::report::Band &s = r.summary;
        // The first line at 2.5 leaves room for the rule at 1. If sy is still 2.5 at the end,
        // nothing was laid, and neither rule nor height is set.
        double sy = 2.5;
        if (def.summary) {
            plat::report::Variable rows;
            rows.name = QStringLiteral("RowCount");
            rows.calc = plat::report::Variable::Calc::Count;
            r.variables.push_back(rows);
            const double sx = caption(s, 0, sy, QLatin1String(def.summary));
            Item value = plat::report::variableItem(QRectF(sx, sy, 20, 4.5), rows.name, Qt::AlignLeft | Qt::AlignVCenter);
            value.onGetText = [](QString &v) {
                if (v.isEmpty()) v = QStringLiteral("0");
            };
            s.items.push_back(value);
            sy += 5.5;
        }
        int n = 0;
        for (const TListingSum &sum : def.sums) {
            // The counter gives the sums the names GrandSum1, GrandSum2 and so on, since two sums
            // may be over the same field.
            addSum(*this, r, s, 0, sy, sum.caption, QStringLiteral("GrandSum%1").arg(++n), sum.field, sum.calc, nullptr);
            sy += 5.5;
        }
        if (!def.closing.empty()) sy += layBlock(*this, s, 0, sy, w, def.closing, p) + 1;
        if (sy > 2.5) {
            s.items.insert(s.items.begin(), lineFrom(0, w, 1));
            s.height = sy + 1;
        }

        // Page footer: page n of m, when and by whom.
        AddReportPageFooter(r.pageFooter, {.width = w, .row = 4.5, .printedAt = w / 2 - 40, .printedWidth = 40, .userAt = w - 60},
                            [](plat::report::Band &b, double x, double y, const QString &t) { return caption(b, x, y, t); },
                            [this](QString &s) { ppvarHMUserNameGetText(s); });

        run.caseRow = &(this->*def.caseRow);
        run.rangeOnRequest = def.rangeOnRequest;
        // The run is filed under the report's address. Moving the unique_ptr into FListings on the
        // next line does not move the report itself, so the key remains valid.
        FListingRuns.emplace(&r, std::move(run));
        FListings.emplace(QLatin1String(def.name), std::move(report));
    }
}

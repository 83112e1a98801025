/*
 * Lays out a banded report as pages of positioned items, all measured in millimetres. Pipelines
 * walk the dataset rows, the item makers fill in bands, and the engine runs the whole report twice
 * through the same code: the first pass counts pages and collects look-ahead totals, the second
 * emits items that use them. Control runs from the pass through the body into a recursion with one
 * level per group and the detail row at the bottom. Bands of every kind end in one placing step,
 * which advances the shared vertical position and then runs the band's sub-reports. Handlers
 * therefore have to answer alike in both passes, or page count and totals will not fit the drawn
 * pages.
 */
#include "platform/report/Report.h"

#include "platform/db/Dataset.h"
#include "platform/db/Value.h"
#include "platform/os/Picture.h"
#include "platform/report/Code128.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>
#include <limits>

namespace plat::report {

// ---------------------------------------------------------------- pipeline

void Pipeline::setDataset(Dataset *dataset)
{
    // The cached column numbers belong to the previous dataset and would address wrong columns in
    // the new one. Row -1 reads as the end, so nothing is delivered until first() is called.
    m_dataset = dataset;
    m_index.clear();
    m_row = -1;
}

void Pipeline::setMaster(Pipeline *master, const QString &masterFields, const QString &detailFields)
{
    m_master = master;
    // Empty parts are dropped, so "A;B;" gives two fields and an empty string gives none, which
    // links without comparing anything.
    m_masterFields = masterFields.split(u';', Qt::SkipEmptyParts);
    m_detailFields = detailFields.isEmpty() ? m_masterFields : detailFields.split(u';', Qt::SkipEmptyParts);
    for (QString &f : m_masterFields) f = f.trimmed();
    for (QString &f : m_detailFields) f = f.trimmed();
    // nextMatching() walks both lists with one index, so "A;B" against "X" must be refused here.
    if (m_masterFields.size() != m_detailFields.size())
        throw ReportError(QStringLiteral("The link fields of a detail pipeline do not pair up."));
}

int Pipeline::fieldIndex(const QString &field) const
{
    // Keyed by the name as the report spells it: items ask for the same
    // names row after row.
    auto it = m_index.constFind(field);
    if (it != m_index.constEnd()) return *it;
    const Field *f = m_dataset ? m_dataset->findField(field) : nullptr;
    // A missing field is cached as -1 as well, so the search for it is not repeated for each row.
    // The cache is emptied only by setDataset().
    const int index = f ? f->index() : -1;
    m_index.insert(field, index);
    return index;
}

int Pipeline::nextMatching(int from) const
{
    if (!m_dataset || !m_dataset->isActive()) return -1;
    const int count = m_dataset->rowCountForView();
    for (int row = from; row < count; ++row) {
        // With no link fields the inner loop does not run and the row counts as matching.
        bool match = true;
        for (qsizetype i = 0; match && i < m_detailFields.size(); ++i) {
            const int index = fieldIndex(m_detailFields[i]);
            // A detail field the dataset lacks has index -1 and matches no row, so a misspelt link
            // field gives an empty walk, not an unfiltered one.
            match = index >= 0 && m_dataset->valueAt(row, index) == m_master->value(m_masterFields[i]);
        }
        if (match) return row;
    }
    return -1;
}

void Pipeline::first()
{
    // Rows here count from 0 and record numbers from 1, so row 0 becomes record 1. The move has to
    // come before the search below, because it decides which detail rows the dataset holds.
    if (m_master && m_dataset && m_dataset->master() && m_dataset->master() == m_master->dataset() && !m_master->eof())
        m_master->dataset()->setRecNo(m_master->row() + 1);
    // A master at its end has no current row to link to; its values would read as null and could
    // equal null link fields, so the walk is made empty without searching.
    m_row = (m_master && m_master->eof()) ? -1 : nextMatching(0);
}

void Pipeline::next()
{
    // Without this test a finished walk would start over, since -1 + 1 is row 0.
    if (m_row >= 0) m_row = nextMatching(m_row + 1);
}

QVariant Pipeline::value(const QString &field) const
{
    if (m_row < 0) return {};
    const int index = fieldIndex(field);
    return index >= 0 ? m_dataset->valueAt(m_row, index) : QVariant();
}

QVariant Pipeline::leadingValue(const QString &field) const
{
    if (m_row >= 0) return value(field);
    // The row is looked up without being stored, so reading a leading value does not start the
    // walk.
    const int row = nextMatching(0);
    const int index = fieldIndex(field);
    return row >= 0 && index >= 0 ? m_dataset->valueAt(row, index) : QVariant();
}

// ---------------------------------------------------------------- items

QFont Item::defaultFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(9);
    return font;
}

Item picture(const QRectF &rect, const QImage &image)
{
    Item i;
    i.kind = Item::Kind::Picture;
    i.rect = rect;
    i.picture = image;
    return i;
}

Item label(const QRectF &rect, const QString &text, int alignment)
{
    Item i;
    i.kind = Item::Kind::Label;
    i.rect = rect;
    i.text = text;
    i.alignment = alignment;
    return i;
}

Item field(const QRectF &rect, Pipeline *pipeline, const QString &name, int alignment)
{
    Item i = label(rect, name, alignment);
    i.kind = Item::Kind::Field;
    i.pipeline = pipeline;
    return i;
}

Item memo(const QRectF &rect, Pipeline *pipeline, const QString &name)
{
    // With a null pipeline, `name` itself is printed as the text. Stretching is switched on, so
    // the band grows with it.
    Item i = field(rect, pipeline, name, Qt::AlignLeft | Qt::AlignTop);
    i.kind = Item::Kind::Memo;
    i.stretch = true;
    return i;
}

Item variableItem(const QRectF &rect, const QString &variable, int alignment)
{
    Item i = label(rect, variable, alignment);
    i.kind = Item::Kind::Variable;
    return i;
}

Item systemItem(Item::Kind kind, const QRectF &rect, int alignment)
{
    // The text stays empty because page numbers and the print date are made by the engine when the
    // item is printed.
    Item i = label(rect, QString(), alignment);
    i.kind = kind;
    return i;
}

QFont fontOf(double points, bool bold)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

double Band::addCaption(double x, double y, const QString &text, double points, double lineHeight)
{
    Item c = label(QRectF(x, y, 0, lineHeight), text);
    c.font = fontOf(points, true);
    // The width can be set only once the font is known. For x = 10 and a text 20 mm wide, the
    // rectangle ends at 30.5 and the returned start of the value is 32.
    c.rect.setWidth(textWidth(c.font, text) + 0.5);
    items.push_back(c);
    return c.rect.right() + 1.5;
}

double textWidth(const QFont &font, const QString &text)
{
    // Measured in points: one dot of this device is one point.
    static const QImage points = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // 72 dots per inch are about 2835 per metre, the unit QImage takes. It is built once, on
        // the first call.
        i.setDotsPerMeterX(qRound(72 / 0.0254));
        i.setDotsPerMeterY(qRound(72 / 0.0254));
        return i;
    }();
    // The advance is in points, so 72 of them make 25.4 mm.
    return QFontMetricsF(font, &points).horizontalAdvance(text) * 25.4 / 72.0;
}

// ---------------------------------------------------------------- engine

namespace {

// A quarter of the largest double leaves room to add to it, or double it, without reaching
// infinity.
constexpr double kUnbounded = std::numeric_limits<double>::max() / 4;

QString formatValue(const QVariant &v, const QString &format)
{
    if (v.isNull()) return {};
    // Money ignores the display format and uses its own text form.
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>().toString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
    {
        // A time-only value prints as a time, whatever the format.
        const QDateTime dt = v.toDateTime();
        if (dt.date() == Values::timeOnlyDay()) return Values::shownText(dt, format);
        return dt.toString(format.isEmpty() ? Values::shownDateTimeFormat() : format);
    }
    case QMetaType::QDate:
        return v.toDate().toString(format.isEmpty() ? QStringLiteral("M/d/yyyy") : format);
    case QMetaType::Double:
    case QMetaType::Float: {
        const qsizetype dot = format.indexOf(u'.');
        // The decimals are the characters after the first point: "0.00" has size 4 and its point
        // at 1, which gives 2. A format without a point gives 0, and no format gives 2. Anything
        // after the digits would be counted too. Whole numbers do not come here; they print
        // unformatted through the default case.
        return QString::number(v.toDouble(), 'f', dot < 0 ? (format.isEmpty() ? 2 : 0) : int(format.size() - dot - 1));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

// Text is measured at the PDF writer's resolution.
constexpr double kMeasureDpi = 600;

const QImage &measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return i;
    }();
    return image;
}

// The measuring resolution on a device a painter may take (only a painter
// measures a text with a wrap option); a painter changes its device's state,
// so each thread has its own.
QImage &longWordMeasureDevice()
{
    thread_local QImage image = measureDevice().copy();
    return image;
}

// How a memo or rich text wraps on its page.
int memoFlags(const Item &i) { return i.alignment | Qt::TextWordWrap | (i.breakLongWords ? Qt::TextWrapAnywhere : 0); }

// Serves a single run: the look-ahead totals are not cleared between passes and the document is
// moved out at the end. Variables are known by their address, so the report's variable lists must
// not be changed while it runs.
class Engine {
public:
    Engine(Report &root, const QDateTime &printed, Report::Progress progress)
        : m_root(root), m_printed(printed), m_progress(std::move(progress))
    {
    }

    Document run()
    {
        pass(true);
        // Has to be saved before the second pass sets m_pageNo back to 0. If the first pass ends
        // on page 12, the third page then prints "Page 3 of 12".
        m_pageCount = m_pageNo;
        pass(false);
        return std::move(m_doc);
    }

private:
    // A row of side-by-side detail bands. `col` is the next free column; 0 means no row is open.
    // `rowHeight` is the tallest band in the row so far.
    struct Columns {
        int col = 0;
        double rowTop = 0, rowHeight = 0;
    };
    // What a dry run of a group changes and gives back.
    struct Saved {
        QHash<const Variable *, QVariant> values;
        QHash<const Variable *, int> instance;
        double y;
        bool dry;
        double bottom;
        Columns columns;
    };

    void pass(bool first)
    {
        m_first = first;
        // What the first pass put in the document is discarded here, while m_finals is left alone
        // because the second pass reads it.
        m_doc = Document{};
        m_doc.title = m_root.title;
        m_doc.afterPrint = m_root.afterPrint;
        m_pageNo = 0;
        m_values.clear();
        m_instance.clear();
        m_dry = false;
        m_columns = {};
        // Comes before the first page because it records the owners of the variables, which
        // startPage() needs to reset page sums, and because the page header may already show a
        // report variable.
        startReport(m_root);
        startPage();
        printBand(m_root.titleBand);
        body(m_root);
        printBand(m_root.summary);
        endPage();
        endReport(m_root);
    }

    // --- pages

    void startPage()
    {
        ++m_pageNo;
        // place() draws on the last page in the list, so the page must exist before the header is
        // placed.
        if (!m_first) m_doc.pages.push_back(Page{m_root.pageSize, {}});
        for (const Variable &v : m_root.variables)
            if (v.reset == Variable::Reset::Page) startInstance(v);
        m_y = m_root.margins.top();
        // The footer's room is set aside at the start of the page. On a 279.4 mm page with 10 mm
        // margins and an 8 mm footer, the body may reach down to 261.4.
        m_bottom = m_root.pageSize.height() - m_root.margins.bottom() - bandHeight(m_root.pageFooter);
        if (present(m_root.pageHeader)) place(m_root.pageHeader, m_root.margins.left(), bandHeight(m_root.pageHeader));
        // Taken after the header, so that a page holding just its header still counts as having no
        // body.
        m_bodyTop = m_y;
    }

    void endPage()
    {
        if (present(m_root.pageFooter)) {
            const double h = bandHeight(m_root.pageFooter);
            // The footer is set up from the bottom margin, wherever the body stopped.
            m_y = m_root.pageSize.height() - m_root.margins.bottom() - h;
            place(m_root.pageFooter, m_root.margins.left(), h);
        }
        // Page variables end after the footer has printed, so the footer still reads this page's
        // value.
        for (const Variable &v : m_root.variables)
            if (v.reset == Variable::Reset::Page) endInstance(v);
        // The callback is asked in both passes. Refusing throws, which leaves the run without a
        // document.
        if (m_progress && !m_dry && !m_progress(m_first ? 1 : 2, m_pageNo)) throw ReportCancelled();
    }

    void newPage()
    {
        // An open row belongs to the old page; flushing it later would put m_y at a height taken
        // from that page.
        m_columns = {};
        endPage();
        startPage();
    }

    // Guards the page turns: a band taller than a page is placed on a fresh page and runs over,
    // instead of leaving an empty page before it. The small tolerance absorbs rounding.
    bool hasBody() const { return m_y > m_bodyTop + 1e-6; }

    // --- variables

    void startReport(const Report &r)
    {
        // All owners are entered before any variable starts, because resetVariable() asks for the
        // owner to find the summed field. A sub-report comes here again for every run of it.
        for (const Variable &v : r.variables) m_owner.insert(&v, &r);
        for (const Variable &v : r.variables)
            if (v.reset == Variable::Reset::Report) startInstance(v);
    }
    void endReport(const Report &r)
    {
        for (const Variable &v : r.variables)
            if (v.reset == Variable::Reset::Report) endInstance(v);
    }
    void startInstance(const Variable &v)
    {
        resetVariable(v);
        // Numbers the instances from 1 over the whole pass, so the third group's total has number
        // 3 and lies at index 2 of m_finals. Both passes must start instances in the same order
        // for this to hold.
        ++m_instance[&v];
    }
    void endInstance(const Variable &v)
    {
        // A dry run is left out because its groups are printed again for real, and a second entry
        // would shift all later totals by one.
        if (m_first && !m_dry && v.lookahead) m_finals[&v].push_back(m_values.value(&v));
    }
    void resetVariable(const Variable &v)
    {
        QVariant zero = qlonglong(0);
        // A custom handler gets a null value on its first row and can tell from it that a new
        // instance has begun.
        if (v.calc == Variable::Calc::Custom) zero = QVariant();
        // A sum of money reads as money also before its first row.
        const Report *owner = m_owner.value(&v);
        const Field *f = v.calc == Variable::Calc::Sum && owner && owner->pipeline && owner->pipeline->dataset()
                             ? owner->pipeline->dataset()->findField(v.field)
                             : nullptr;
        if (f && f->type() == DataType::Money) zero = QVariant::fromValue(Money());
        m_values[&v] = zero;
    }

    // Called once per row before its detail band prints, so a running total shown in the detail
    // includes that row.
    void calculate(const Report &r)
    {
        for (const Variable &v : r.variables) {
            QVariant &value = m_values[&v];
            switch (v.calc) {
            case Variable::Calc::Count:
                value = value.toLongLong() + 1;
                break;
            case Variable::Calc::Sum: {
                const QVariant add = r.pipeline->value(v.field);
                // A null leaves the sum as it is.
                if (add.isNull()) break;
                // Money stays exact; other numbers stay whole until one is not.
                if (add.metaType() == QMetaType::fromType<Money>())
                    value = QVariant::fromValue((value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>() : Money()) +
                                                add.value<Money>());
                else if (add.typeId() == QMetaType::Double || add.typeId() == QMetaType::Float || value.typeId() == QMetaType::Double)
                    value = value.toDouble() + add.toDouble();
                else
                    value = value.toLongLong() + add.toLongLong();
                break;
            }
            case Variable::Calc::Custom:
                // The handler also runs in the first pass and while groups are measured. State
                // kept in `value` is reset or restored around those runs; state kept elsewhere
                // would count rows more than once.
                if (v.onCalc) v.onCalc(value);
                break;
            }
        }
    }

    const Variable *findVariable(const QString &name) const
    {
        // Sub-reports' variables are found as well as the report's own.
        return findVariableIn(m_root, name);
    }
    // Searches depth first and the first match wins, so a report's own variable hides one of the
    // same name in its sub-reports, and bands come before groups. A report must not contain
    // itself, or the search would not end.
    static const Variable *findVariableIn(const Report &r, const QString &name)
    {
        for (const Variable &v : r.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
        for (const Band *b : {&r.titleBand, &r.pageHeader, &r.detail, &r.summary, &r.pageFooter})
            for (const Report *s : b->subReports)
                if (const Variable *v = findVariableIn(*s, name)) return v;
        for (const Group &g : r.groups)
            for (const Band *b : {&g.header, &g.footer})
                for (const Report *s : b->subReports)
                    if (const Variable *v = findVariableIn(*s, name)) return v;
        return nullptr;
    }

    QVariant variableValue(const QString &name) const
    {
        const Variable *v = findVariable(name);
        if (!v) return {};
        if (v->lookahead && !m_first) {
            const auto &finals = m_finals.value(v);
            // The running instance picks its total: number 2 reads index 1. In the first pass the
            // running value is returned instead, which does not disturb the layout, as variable
            // items have a fixed height.
            const int index = m_instance.value(v) - 1;
            return index >= 0 && index < finals.size() ? finals.at(index) : QVariant();
        }
        return m_values.value(v);
    }

    // --- bands

    bool present(const Band &b) const { return b.present() && (!b.printIf || b.printIf()); }

    QString itemText(const Item &i) const
    {
        QString text;
        switch (i.kind) {
        case Item::Kind::Label:
            text = i.text;
            break;
        case Item::Kind::Field:
        case Item::Kind::Memo:
        case Item::Kind::RichText:
        case Item::Kind::Barcode:
            text = i.pipeline ? formatValue(i.pipeline->value(i.text), i.displayFormat) : i.text;
            break;
        case Item::Kind::Variable:
            text = formatValue(variableValue(i.text), i.displayFormat);
            break;
        case Item::Kind::PageNumber:
            text = QString::number(m_pageNo);
            break;
        case Item::Kind::PageNofM:
            text = QStringLiteral("Page %1 of %2").arg(m_pageNo).arg(m_pageCount);
            break;
        case Item::Kind::PrintDate:
            text = m_printed.toString(i.displayFormat.isEmpty() ? QStringLiteral("M/d/yyyy h:mm AP") : i.displayFormat);
            break;
        default:
            break;
        }
        // Runs last, on the formatted text. A stretching item is asked several times, for
        // measuring and for printing and in both passes, so the handler must not count its calls.
        if (i.onGetText) i.onGetText(text);
        return text;
    }

    // The height the item takes: its own, or more for a stretching text.
    double itemHeight(const Item &i) const
    {
        if (!i.stretch || (i.kind != Item::Kind::Memo && i.kind != Item::Kind::RichText)) return i.rect.height();
        const QString text = itemText(i);
        // The handler may empty the text, so this is tested after itemText() and not on the field.
        if (text.isEmpty()) return i.rect.height();
        double needed;
        if (i.kind == Item::Kind::RichText) {
            QTextDocument doc;
            layOutRichText(doc, text, i.font, i.rect.width());
            // The rich text is laid out in points, so its height is converted to millimetres.
            needed = doc.size().height() * 25.4 / 72.0;
        } else {
            // Dots per millimetre, about 23.62: an item 50 mm wide wraps at about 1181 dots, and
            // the measured height is divided by the same factor.
            const double f = kMeasureDpi / 25.4;
            const QRectF room(0, 0, i.rect.width() * f, kUnbounded);
            const int flags = memoFlags(i);
            if (breaksLongWords(flags)) {
                QPainter painter(&longWordMeasureDevice());
                painter.setFont(i.font);
                needed = painter.boundingRect(room, text, wrapOptionOf(flags)).height() / f;
            } else {
                needed = QFontMetricsF(i.font, &measureDevice()).boundingRect(room, flags, text).height() / f;
            }
        }
        return std::max(i.rect.height(), needed);
    }

    double bandHeight(const Band &b) const
    {
        double h = b.height;
        // Only visible stretching items can raise the height. With a band of 10 mm, an item at 5
        // mm that needs 12 mm makes it 17.
        for (const Item &i : b.items)
            if (i.stretch && i.visible) h = std::max(h, i.rect.top() + itemHeight(i));
        return h;
    }

    void emitText(Page &page, const Item &i, const QRectF &r, const QString &text, int flags)
    {
        PageItem out;
        out.kind = i.kind == Item::Kind::RichText ? PageItem::Kind::RichText : PageItem::Kind::Text;
        out.rect = r;
        out.text = text;
        out.font = i.font;
        // Asked when the text is emitted, whereas heights are measured with the item's own font. A
        // handler that changes the size does not change the room the item gets.
        if (i.onGetFont) i.onGetFont(out.font);
        out.flags = flags;
        out.color = i.color;
        page.items.push_back(std::move(out));
    }

    void emitItem(Page &page, const Item &i, const QPointF &at)
    {
        QRectF r = i.rect.translated(at);
        PageItem out;
        out.rect = r;
        out.color = i.color;
        switch (i.kind) {
        case Item::Kind::Memo:
        case Item::Kind::RichText:
            // Measured again, because the band was measured as a whole and the single item's
            // height was not kept.
            r.setHeight(itemHeight(i));
            emitText(page, i, r, itemText(i), memoFlags(i));
            return;
        case Item::Kind::Picture: {
            out.kind = PageItem::Kind::Image;
            if (i.pipeline) {
                // Any format the program draws; a picture that does not decode prints as an empty place.
                out.image = decodePicture(i.pipeline->value(i.text).toByteArray());
            } else {
                out.image = i.picture;
            }
            break;
        }
        case Item::Kind::CheckBox: {
            const bool on = i.pipeline ? i.pipeline->value(i.text).toBool() : i.checked;
            const double side = std::min(r.width(), r.height());
            // The box is a square of the shorter side, at the left and centred vertically: in a
            // rectangle 4 wide and 10 high it is 4 by 4 and starts 3 mm down.
            const QRectF box(r.left(), r.top() + (r.height() - side) / 2, side, side);
            out.kind = PageItem::Kind::Rect;
            out.rect = box;
            // Copied, not moved, because the strokes of the cross are made from the same item.
            page.items.push_back(out);
            if (on) {
                const QRectF in = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
                PageItem stroke = out;
                stroke.kind = PageItem::Kind::Line;
                // A tenth of the side but at least 0.3 mm: a side of 4 gives 0.4, a side of 2
                // gives 0.3.
                stroke.penWidth = std::max(0.3, side * 0.1);
                stroke.rect = in;
                page.items.push_back(stroke);
                // Runs from the bottom left to the top right, so its height is negative. The
                // rectangle carries the line's two ends and must not be normalized, or both
                // strokes would fall together.
                stroke.rect = QRectF(in.bottomLeft(), in.topRight());
                page.items.push_back(stroke);
            }
            return;
        }
        case Item::Kind::Barcode:
            out.kind = PageItem::Kind::Bars;
            out.bars = code128Bars(itemText(i), r);
            break;
        case Item::Kind::Line:
            out.kind = PageItem::Kind::Line;
            break;
        case Item::Kind::Shape:
            out.kind = PageItem::Kind::Rect;
            out.fill = i.fill;
            break;
        default:
            emitText(page, i, r, itemText(i), i.alignment | Qt::TextSingleLine);
            return;
        }
        page.items.push_back(std::move(out));
    }

    // Puts the band at (x, m_y) and moves below it.
    void place(const Band &b, double x, double height)
    {
        // Drawing depends on the pass, but m_y below moves in every case, which keeps the page
        // breaks of both passes and of dry runs comparable.
        if (!m_first && !m_dry)
            for (const Item &i : b.items)
                if (i.visible) emitItem(m_doc.pages.back(), i, QPointF(x, m_y));
        // Has to move before the sub-reports run, since they print from m_y on. They may turn
        // pages, so afterwards m_y can lie on another page.
        m_y += height;
        for (Report *sub : b.subReports) runSubReport(*sub);
    }

    void flushColumns()
    {
        // Closes a row that is only partly filled: with 3 columns and 5 rows the second line holds
        // two bands, and what follows starts below the taller of them.
        if (m_columns.col > 0) m_y = m_columns.rowTop + m_columns.rowHeight;
        m_columns = {};
    }

    // Prints a band where the page has room, else on a new page.
    void printBand(const Band &b)
    {
        if (!present(b)) return;
        // Comes first, because with a row open m_y still stands at the top of that row.
        flushColumns();
        // Covers the band without its sub-reports, which look for room themselves, band by band.
        const double h = bandHeight(b);
        if (m_y + h > m_bottom + 1e-6 && hasBody()) newPage();
        place(b, m_root.margins.left(), h);
    }

    void printDetail(const Report &r)
    {
        // A detail with sub-reports prints at full width, since a sub-report moves m_y and may
        // turn the page in the middle of a row.
        if (r.columns <= 1 || !r.detail.subReports.empty()) {
            printBand(r.detail);
            return;
        }
        const Band &b = r.detail;
        if (!present(b)) return;
        const double h = bandHeight(b);
        if (m_columns.col == 0) {
            if (m_y + h > m_bottom + 1e-6 && hasBody()) newPage();
            m_columns.rowTop = m_y;
            m_columns.rowHeight = 0;
        }
        const double width = m_root.contentWidth() / r.columns;
        m_y = m_columns.rowTop;
        // With 195.9 mm of content and 3 columns each is 65.3 wide, so the third band starts at 10
        // + 2 * 65.3 = 140.6.
        place(b, m_root.margins.left() + m_columns.col * width, h);
        m_columns.rowHeight = std::max(m_columns.rowHeight, h);
        // place() has moved m_y below the band; the next column starts at the same top.
        m_y = m_columns.rowTop;
        if (++m_columns.col == r.columns) flushColumns();
    }

    // --- rows and groups

    void body(const Report &r)
    {
        if (!r.pipeline) return;
        std::vector<QVariant> keys(r.groups.size());
        r.pipeline->first();
        while (!r.pipeline->eof()) printGroup(r, 0, keys);
        // A sub-report without a summary has no later band to close its last row, and its column
        // state is dropped on return, so the next band would print over that row.
        flushColumns();
    }

    bool sameGroup(const Report &r, size_t level, const std::vector<QVariant> &keys) const
    {
        // Outer levels are compared too: after the keys (A, 1) a row (B, 1) ends the inner group
        // as well, although its own value did not change.
        for (size_t g = 0; g <= level; ++g)
            if (r.pipeline->value(r.groups[g].field) != keys[g]) return false;
        return true;
    }

    void printGroup(const Report &r, size_t level, std::vector<QVariant> &keys)
    {
        if (level == r.groups.size()) {
            // Past the last group level the row itself is handled. Its number is stored before
            // next(), which may already leave the pipeline at the end.
            calculate(r);
            printDetail(r);
            m_lastRow.insert(&r, r.pipeline->row());
            r.pipeline->next();
            return;
        }
        const Group &g = r.groups[level];
        if (!m_dry) {
            if (g.newPage && hasBody()) {
                flushColumns();
                newPage();
            } else if (g.keepTogether) {
                const double h = measureGroup(r, level, keys);
                flushColumns();
                // With 240 mm of body and 100 mm left, a group of 150 moves to a new page, while
                // one of 300 starts here and is split, as a new page would not hold it either.
                if (m_y + h > m_bottom + 1e-6 && hasBody() && h <= m_bottom - m_bodyTop) newPage();
            }
        }
        // Set before the loop below, whose condition compares the next rows with it.
        keys[level] = r.pipeline->value(g.field);
        // Started before the header, so that a total shown there belongs to this group and not to
        // the one before.
        for (const Variable &v : r.variables)
            if (v.reset == Variable::Reset::Group && v.resetGroup.compare(g.field, Qt::CaseInsensitive) == 0) startInstance(v);
        printBand(g.header);
        // Each round consumes at least one row, so the walk always gets on to the end.
        do printGroup(r, level + 1, keys);
        while (!r.pipeline->eof() && sameGroup(r, level, keys));
        // The walk stands on the next group's first row by now; the footer
        // shows the values of its own group's last row.
        const int resume = r.pipeline->row();
        r.pipeline->setRow(m_lastRow.value(&r, resume));
        printBand(g.footer);
        // The loops of the outer levels go on from this row, so it must be put back before
        // returning.
        r.pipeline->setRow(resume);
        for (const Variable &v : r.variables)
            if (v.reset == Variable::Reset::Group && v.resetGroup.compare(g.field, Qt::CaseInsensitive) == 0) endInstance(v);
    }

    // The height of the group starting at the current row, printed on an
    // endless page; nothing of the run changes.
    double measureGroup(const Report &r, size_t level, std::vector<QVariant> &keys)
    {
        // m_lastRow is not among the saved values, because the real print writes it again before a
        // footer reads it. Pages cannot turn meanwhile: the bottom is out of reach and forced
        // breaks are skipped in a dry run.
        const Saved saved{m_values, m_instance, m_y, m_dry, m_bottom, m_columns};
        const int row = r.pipeline->row();
        std::vector<QVariant> dryKeys = keys;
        m_dry = true;
        // Starting from 0 makes the final m_y the height itself, sub-reports included.
        m_y = 0;
        m_bottom = kUnbounded;
        m_columns = {};
        printGroup(r, level, dryKeys);
        flushColumns();
        const double h = m_y;
        r.pipeline->setRow(row);
        m_values = saved.values;
        m_instance = saved.instance;
        m_y = saved.y;
        m_dry = saved.dry;
        m_bottom = saved.bottom;
        m_columns = saved.columns;
        return h;
    }

    void runSubReport(const Report &sub)
    {
        // The sub-report fills columns of its own, so the caller's row state is put aside. Only
        // its title, rows and summary print; page headers, footers and margins come from the root
        // report.
        const Columns outer = m_columns;
        m_columns = {};
        startReport(sub);
        printBand(sub.titleBand);
        body(sub);
        printBand(sub.summary);
        endReport(sub);
        m_columns = outer;
    }

    Report &m_root;
    QDateTime m_printed;
    Report::Progress m_progress;
    Document m_doc;
    bool m_first = true;
    bool m_dry = false;
    int m_pageNo = 0;
    int m_pageCount = 0;
    // Distances from the top of the page: where the next band goes, the lowest point the body may
    // reach, and where the body begins below the header.
    double m_y = 0, m_bottom = 0, m_bodyTop = 0;
    Columns m_columns;
    QHash<const Variable *, QVariant> m_values;
    QHash<const Variable *, int> m_instance;
    // One list per look-ahead variable, in the order its instances ended in the first pass.
    QHash<const Variable *, QList<QVariant>> m_finals;
    QHash<const Variable *, const Report *> m_owner;
    QHash<const Report *, int> m_lastRow;
};

// A machine without the report font lays reports out in whatever fontconfig
// offers in its place, and every measure of them differs: said once in the log.
void warnWithoutTheReportFont()
{
    // A static initializer runs once per process, so later reports do not repeat the check or the
    // warning.
    static const bool checked = [] {
        const QFont wanted = Item::defaultFont();
        const QString got = QFontInfo(wanted).family();
        if (got != wanted.family())
            qWarning("Reports are laid out in %s, which this machine lacks (Debian's fonts-dejavu-core): they use %s "
                     "in its place and do not measure as designed.",
                     qUtf8Printable(wanted.family()), qUtf8Printable(got));
        return true;
    }();
    (void)checked;
}

} // namespace

Document Report::run(const QDateTime &printed, const Progress &progress)
{
    warnWithoutTheReportFont();
    // Equality is refused too: a page 20 mm wide with two margins of 10 has no width left to print
    // in.
    if (pageSize.width() <= margins.left() + margins.right() || pageSize.height() <= margins.top() + margins.bottom())
        throw ReportError(QStringLiteral("The report's page is smaller than its margins."));
    // The engine refers to this report instead of copying it, so the report must stay unchanged
    // until the run returns.
    Engine engine(*this, printed, progress);
    return engine.run();
}

} // namespace plat::report

#pragma once

#include "platform/report/Page.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QMarginsF>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace plat {
class Dataset;
}

namespace plat::report {

// The rows a report walks: all rows of a dataset, or, under a master
// pipeline, the rows whose link fields equal the master's current row.
// It reads the dataset's rows without moving its cursor; a dataset that is
// itself the detail of the master's dataset is moved to the master's row
// first, so that it reopens with that row's parameters.
class Pipeline {
public:
    explicit Pipeline(Dataset *dataset = nullptr) : m_dataset(dataset) {}
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    // ";"-separated field lists of equal length; detailFields empty means the
    // same names as masterFields. With no fields at all, every row of the
    // dataset belongs to the master's current row: a dataset linked to the
    // master's dataset (Dataset::setMaster) is re-read for each master row.
    void setMaster(Pipeline *master, const QString &masterFields, const QString &detailFields = {});
    Pipeline *master() const { return m_master; }

    void first();
    void next();
    bool eof() const { return m_row < 0; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    // The field's value in the current row; null at the end or for a field
    // the dataset lacks.
    QVariant value(const QString &field) const;
    // The same, but before the walk begins (a title, the first page's
    // header) the value in the first row the walk will reach.
    QVariant leadingValue(const QString &field) const;

private:
    int fieldIndex(const QString &field) const;
    int nextMatching(int from) const;

    Dataset *m_dataset = nullptr;
    Pipeline *m_master = nullptr;
    QStringList m_masterFields, m_detailFields;
    int m_row = -1;
    mutable QHash<QString, int> m_index;
};

class Report;

// One thing printed in a band, placed in millimetres from the band's top
// left corner.
struct Item {
    enum class Kind {
        Label,      // text
        Field,      // the field `text` of `pipeline`
        Memo,       // a field (or with no pipeline, `text`) wrapped over lines
        RichText,   // HTML of a field (or `text`), wrapped
        Picture,    // a picture field (JPEG, PNG, BMP, GIF, metafile ...), or `picture`
        CheckBox,   // a Boolean field, or `checked`
        Barcode,    // Code 128 of a field, or of `text`
        Variable,   // the variable named `text`
        PageNumber, // "n"
        PageNofM,   // "Page n of m"
        PrintDate,  // the time the report was run, in `displayFormat`
        Line,       // from the top left to the bottom right corner
        Shape       // a rectangle
    };
    Kind kind = Kind::Label;
    QRectF rect;
    QString text;
    Pipeline *pipeline = nullptr;
    QFont font = defaultFont();
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
    // Memo and rich text: the item grows with its text (never below its
    // height), and its band with it. An empty text keeps the item's height.
    bool stretch = false;
    // Memo: a word too long for the width (a number, a list of keys) breaks
    // where it reaches the edge instead of running past it and being cut;
    // the other words still wrap between them.
    bool breakLongWords = false;
    // Dates and times: a QDateTime format; numbers: the number of decimals
    // ("0.00" gives 2).
    QString displayFormat;
    // The text handler: may change the text about to be printed.
    std::function<void(QString &text)> onGetText;
    // The font handler: may change the font of the text about to be printed
    // (a name set upright or italic by its row).
    std::function<void(QFont &font)> onGetFont;
    QImage picture;
    bool checked = false;
    // Shape: the colour it is filled with; none when invalid.
    QColor fill;
    // A hidden item prints nothing and takes no room.
    bool visible = true;

    // Reports are laid out in DejaVu Sans, asked for by name, so that a report
    // measures the same on every machine (docs/reports.md, Fonts).
    static QFont defaultFont();
};

// Makers for the common items.
Item label(const QRectF &rect, const QString &text, int alignment = Qt::AlignLeft | Qt::AlignVCenter);
Item field(const QRectF &rect, Pipeline *pipeline, const QString &name, int alignment = Qt::AlignLeft | Qt::AlignVCenter);
Item memo(const QRectF &rect, Pipeline *pipeline, const QString &name);
Item variableItem(const QRectF &rect, const QString &variable, int alignment = Qt::AlignRight | Qt::AlignVCenter);
Item systemItem(Item::Kind kind, const QRectF &rect, int alignment = Qt::AlignLeft | Qt::AlignVCenter);
Item picture(const QRectF &rect, const QImage &image);
// The width in millimetres of the text printed in the font (one line).
double textWidth(const QFont &font, const QString &text);
// The default font at that size, bold when asked.
QFont fontOf(double points, bool bold = false);

// A horizontal strip of the page.
struct Band {
    double height = 0; // mm; a band without height and items is not printed
    std::vector<Item> items;
    // Reports printed below the band, each over its own pipeline (usually
    // the detail of this report's pipeline).
    std::vector<Report *> subReports;
    // Asked before each print; false leaves the band out.
    std::function<bool()> printIf;

    bool present() const { return height > 0 || !items.empty() || !subReports.empty(); }
    // A bold caption as wide as its text, one line of `lineHeight` mm at
    // (x, y); answers where the value after it starts (1.5 mm further).
    double addCaption(double x, double y, const QString &text, double points = 8, double lineHeight = 5);
};

// Rows with the same value of `field` (in the report's pipeline) form a
// group with a header before and a footer after them.
struct Group {
    QString field;
    bool newPage = false;      // each group starts on a page of its own
    bool keepTogether = false; // a group that does not fit where it would
                               // start, but fits on a page, starts a new one
    Band header, footer;
};

// A value computed over the rows: counted, summed or by a handler, reset at
// the start of the report, of each page or of a group.
struct Variable {
    enum class Calc { Count, Sum, Custom };
    enum class Reset { Report, Page, Group };
    QString name;
    Calc calc = Calc::Count;
    QString field;                                      // Sum: the summed field (money stays exact)
    std::function<void(QVariant &value)> onCalc;        // Custom: per row
    Reset reset = Reset::Report;
    QString resetGroup;                                 // Group: the group's field
    // Shows the value the variable will have at its reset's end (a group
    // total in the group header), known from the first pass.
    bool lookahead = false;
};

// A banded report: page header, title, group headers, detail, group
// footers, summary and page footer over a pipeline. The same class serves
// as a sub-report, whose title and summary bands open and close it.
class Report {
public:
    QString title;
    QSizeF pageSize{215.9, 279.4};      // mm, US Letter
    QMarginsF margins{10, 10, 10, 10}; // mm
    Pipeline *pipeline = nullptr;
    Band titleBand, pageHeader, detail, summary, pageFooter;
    int columns = 1; // detail bands across the page, filled left to right
    std::vector<Group> groups;
    std::vector<Variable> variables;

    // The after-print event the report's pages carry (Document::afterPrint).
    std::function<void(const Document &)> afterPrint;

    // Asked after each page is laid out, with the pass (1 finds the page
    // count, 2 draws) and the pages so far; false stops the run, which then
    // throws ReportCancelled. Long reports are laid out in steps this way.
    using Progress = std::function<bool(int pass, int pages)>;

    // Lays the report out in two passes (the first finds the page count and
    // the look-ahead totals) and answers its pages. A time of the run may be
    // given for the print date.
    Document run(const QDateTime &printed = QDateTime::currentDateTime(), const Progress &progress = {});

    double contentWidth() const { return pageSize.width() - margins.left() - margins.right(); }
};

} // namespace plat::report

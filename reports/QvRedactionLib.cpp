/*
 * Lets the user draw rectangles over a preview of report pages and paints them into what is
 * printed or kept in the report. LoadPages renders the pages, the event filter turns mouse drags
 * into shape widgets, and these are stored per page under the same index as the page images and
 * the report's pages. PrintRange paints the shapes onto copies of the preview images, while
 * AddRedactionToReport swaps report pages for burnt pictures until RemoveRedactionFromReport puts
 * the saved ones back. Shape positions are preview pixels throughout.
 */
#include "reports/QvRedactionLib.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRubberBand>

namespace {
// Shape geometry is measured at this resolution, so drawing at any other one must scale it.
constexpr double kScreenDpi = 96;
// The rectangle between two corners, whichever way the mouse went.
QRect span(QPoint a, QPoint b)
{
    // QRect counts both corners as inside: (30,20) and (10,10) give a rectangle at (10,10), 21
    // wide and 11 high.
    return QRect(QPoint(qMin(a.x(), b.x()), qMin(a.y(), b.y())), QPoint(qMax(a.x(), b.x()), qMax(a.y(), b.y())));
}
// Pages burned into the report keep print quality.
constexpr double kBurnDpi = 300;
} // namespace

// ---------------------------------------------------------------- TQvRedactionShape

TQvRedactionShape::TQvRedactionShape(QWidget *parent) : QWidget(parent)
{
    setToolTip(QStringLiteral("Click to remove rectangle"));
    setCursor(Qt::PointingHandCursor);
}

void TQvRedactionShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A pattern brush leaves gaps between its strokes, so the background goes down first.
    // RedactedPage and AddRedactionToReport repeat these two fills in the same order to match the
    // screen.
    p.fillRect(rect(), BackgroundColor);
    p.fillRect(rect(), QBrush(ForegroundColor, Pattern));
}

void TQvRedactionShape::mouseReleaseEvent(QMouseEvent *event)
{
    // The shape only asks to be removed, because the redactor still lists it.
    if (event->button() == Qt::LeftButton) emit removeRequested(this);
}

// ---------------------------------------------------------------- TQvRedactor

TQvRedactor::TQvRedactor(plat::report::Document *AReport, QWidget *AParent) : FReport(AReport)
{
    SetParent(AParent);
}

TQvRedactor::~TQvRedactor()
{
    // The widgets are children of the host widget, which may outlive the redactor, so they are
    // deleted explicitly.
    ClearShapes();
    delete shpSelection.data();
    delete imgPreview.data();
}

void TQvRedactor::SetParent(QWidget *Value)
{
    FParent = Value;
    if (!Value) return;
    if (!imgPreview) {
        imgPreview = new QLabel(Value);
        imgPreview->setObjectName(QStringLiteral("imgPreview"));
        imgPreview->setCursor(Qt::CrossCursor);
        imgPreview->installEventFilter(this);
        shpSelection = new QRubberBand(QRubberBand::Rectangle, Value);
        shpSelection->hide();
    } else {
        // Qt hides a widget when its parent changes, hence the show() below. Preview and rubber
        // band must share one parent because both are placed in its coordinates.
        imgPreview->setParent(Value);
        shpSelection->setParent(Value);
    }
    imgPreview->move(0, 0);
    imgPreview->show();
    shpSelection->raise();
}

void TQvRedactor::ClearShapes()
{
    for (auto &page : RedactionShapes)
        for (auto &shape : page) delete shape.data();
    RedactionShapes.clear();
}

void TQvRedactor::LoadPages()
{
    olPages.clear();
    ClearShapes();
    if (FReport)
        for (const plat::report::Page &page : FReport->pages) olPages.push_back(plat::report::pageImage(page, kScreenDpi));
    // Must follow ClearShapes, which drops the per-page lists as well. With no pages the current
    // page stays -1, and the event filter then ignores the mouse.
    RedactionShapes.resize(olPages.size());
    FCurrentViewPage = -1;
    if (!olPages.empty()) SetCurrentViewPage(0);
}

void TQvRedactor::UnloadPages()
{
    ClearShapes();
    olPages.clear();
    FCurrentViewPage = -1;
    if (imgPreview) {
        // At least one pixel each way, since an image of zero size would be null.
        QImage blank(imgPreview->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        blank.fill(Qt::white);
        imgPreview->setPixmap(QPixmap::fromImage(blank));
    }
}

void TQvRedactor::SetCurrentViewPage(int Value)
{
    if (olPages.empty()) return;
    // Out-of-range requests are pulled to the nearest page: of three pages, 7 shows index 2 and -5
    // shows index 0.
    FCurrentViewPage = qBound(0, Value, PageCount() - 1);
    const QImage &page = olPages[size_t(FCurrentViewPage)];
    if (imgPreview) {
        imgPreview->setPixmap(QPixmap::fromImage(page));
        imgPreview->resize(page.size());
        // The host grows to fit but does not shrink: 800 x 600 with a page of 816 x 1056 becomes
        // 816 x 1056.
        if (FParent) FParent->resize(FParent->size().expandedTo(page.size()));
    }
    // Shapes of all pages share one parent, so those of the other pages have to be hidden.
    for (size_t i = 0; i < RedactionShapes.size(); ++i)
        for (auto &shape : RedactionShapes[i])
            if (shape) shape->setVisible(int(i) == FCurrentViewPage);
    if (OnPageChange) OnPageChange();
}

QList<TQvRedactionShape *> TQvRedactor::Shapes(int Page) const
{
    QList<TQvRedactionShape *> out;
    if (Page < 0 || Page >= int(RedactionShapes.size())) return out;
    for (const auto &shape : RedactionShapes[size_t(Page)])
        if (shape) out << shape.data();
    return out;
}

QList<QRect> TQvRedactor::Rectangles(int Page) const
{
    QList<QRect> out;
    for (TQvRedactionShape *shape : Shapes(Page)) out << shape->geometry();
    return out;
}

void TQvRedactor::RemoveShape(TQvRedactionShape *shape)
{
    // Unlisted first, so no later pass meets a dying shape. Deletion is deferred because this runs
    // from a signal sent inside the shape's own mouse handler.
    for (auto &page : RedactionShapes)
        page.erase(std::remove(page.begin(), page.end(), shape), page.end());
    shape->hide();
    shape->deleteLater();
}

bool TQvRedactor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != imgPreview || !FParent || FCurrentViewPage < 0) return QObject::eventFilter(watched, event);
    // During a drag the label keeps receiving the mouse outside its bounds. In a host 800 wide, x
    // = -5 becomes 0 and x = 900 becomes 799.
    auto clamp = [this](QPoint p) {
        return QPoint(qBound(0, p.x(), FParent->width() - 1), qBound(0, p.y(), FParent->height() - 1));
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton) break;
        bButtonDown = true;
        // Event positions are relative to the label, but the rubber band and the shapes are its
        // siblings, so points are converted to the parent's coordinates.
        FAnchor = clamp(imgPreview->mapToParent(e->position().toPoint()));
        shpSelection->setGeometry(QRect(FAnchor, QSize()));
        shpSelection->show();
        return true;
    }
    case QEvent::MouseMove: {
        if (!bButtonDown) break;
        auto *e = static_cast<QMouseEvent *>(event);
        shpSelection->setGeometry(span(FAnchor, clamp(imgPreview->mapToParent(e->position().toPoint()))));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!bButtonDown || e->button() != Qt::LeftButton) break;
        bButtonDown = false;
        shpSelection->hide();
        const QPoint end = clamp(imgPreview->mapToParent(e->position().toPoint()));
        // A click, or a drag along one axis only, draws nothing.
        if (end.x() != FAnchor.x() && end.y() != FAnchor.y()) {
            auto *shape = new TQvRedactionShape(FParent);
            shape->setGeometry(span(FAnchor, end));
            connect(shape, &TQvRedactionShape::removeRequested, this, [this](TQvRedactionShape *s) { RemoveShape(s); });
            shape->show();
            shape->raise();
            RedactionShapes[size_t(FCurrentViewPage)].push_back(shape);
        }
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

QImage TQvRedactor::RedactedPage(int Page) const
{
    // A deep copy keeps the loaded image unmarked, so a shape removed later leaves no trace in the
    // next result. A page index out of range throws.
    QImage copy = olPages.at(size_t(Page)).copy();
    QPainter p(&copy);
    for (TQvRedactionShape *shape : Shapes(Page)) {
        p.fillRect(shape->geometry(), shape->BackgroundColor);
        p.fillRect(shape->geometry(), QBrush(shape->ForegroundColor, shape->Pattern));
    }
    return copy;
}

bool TQvRedactor::PrintRange(QPagedPaintDevice &Device, int AStartPage, int AEndPage)
{
    // Indexes are zero-based and inclusive: 0 to 99 on a three-page report prints 0 to 2. A range
    // left empty answers false before the device is touched.
    AStartPage = qMax(0, AStartPage);
    AEndPage = qMin(AEndPage, PageCount() - 1);
    if (AStartPage > AEndPage) return false;
    const int total = AEndPage - AStartPage + 1;
    if (FReport && !FReport->pages.empty()) {
        // The first printed page sets the paper size and orientation for the whole job, before
        // painting begins.
        const QSizeF size = FReport->pages[size_t(AStartPage)].size;
        Device.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Millimeter),
                                         size.width() > size.height() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF()));
    }
    QPainter painter;
    if (!painter.begin(&Device)) return false;
    bool ok = true;
    for (int i = 0; i < total && ok; ++i) {
        // Beginning the painter already supplies the first page, so only later ones ask for a new
        // one.
        if (i > 0 && !Device.newPage()) {
            ok = false;
            break;
        }
        const QImage page = RedactedPage(AStartPage + i);
        const QRect target = painter.viewport();
        painter.drawImage(QRectF(target), page);
        // Progress is told after each page: of four pages, the first reports 100 of 400 and the
        // last 400 of 400. A false answer stops the job and makes the result false.
        if (OnPrintProgress && !OnPrintProgress(100 + i * 100, total * 100)) ok = false;
    }
    painter.end();
    return ok;
}

void TQvRedactor::AddRedactionToReport()
{
    // Restores the saved pages first; otherwise a second call would save an already burnt page as
    // the one to put back.
    RemoveRedactionFromReport();
    if (!FReport) return;
    for (int i = 0; i < PageCount() && i < int(FReport->pages.size()); ++i) {
        const QList<TQvRedactionShape *> shapes = Shapes(i);
        if (shapes.isEmpty()) continue;
        plat::report::Page &page = FReport->pages[size_t(i)];
        // Saves a copy before the page is overwritten below; pages without shapes are left as they
        // are.
        FReplacedPages.emplace_back(i, page);
        QImage burnt = plat::report::pageImage(page, kBurnDpi);
        QPainter p(&burnt);
        // The factor is 300 / 96 = 3.125, so a shape starting at x = 96 lands at pixel 300.
        p.scale(kBurnDpi / kScreenDpi, kBurnDpi / kScreenDpi);
        for (TQvRedactionShape *shape : shapes) {
            p.fillRect(shape->geometry(), shape->BackgroundColor);
            p.fillRect(shape->geometry(), QBrush(shape->ForegroundColor, shape->Pattern));
        }
        p.end();
        plat::report::PageItem picture;
        picture.kind = plat::report::PageItem::Kind::Image;
        picture.rect = QRectF(QPointF(0, 0), page.size);
        picture.image = burnt;
        // The picture replaces all items of the page, so text beneath a rectangle is no longer
        // held there as a separate item.
        page.items = {picture};
    }
}

void TQvRedactor::RemoveRedactionFromReport()
{
    // Pages go back by index, so the report's page order must not change between adding and
    // removing.
    if (FReport)
        for (auto &[index, page] : FReplacedPages)
            if (index < int(FReport->pages.size())) FReport->pages[size_t(index)] = page;
    FReplacedPages.clear();
}

/*
 * Shows a start-up window while a list of objects is created one after another. InitializeObjects
 * drives it: it puts up the window, calls PrimaryStepIt before each item and once after the last,
 * and hands each new object to the item's ObjectRef, so an item can rely on those before it in the
 * list. The step count and FMaxSteps together place the bar. The name and version labels are
 * filled by way of SetFileName, which the constructor calls once the widgets exist.
 */
#include "foundation/fmSplash.h"

#include "foundation/QvApplicationInfo.h"
#include "foundation/QvApplicationOwner.h"
#include "platform/seam/BusyCursor.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <optional>

namespace {

// The bar's style sheet repeats this colour as #1f3a5f; change both together.
const QColor kInk(0x1f, 0x3a, 0x5f);

// Sized in pixels, because the labels sit in fixed pixel boxes that a point size could outgrow on
// a denser screen.
QFont labelFont(int pixels, bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The emblem left of the names: a gate of bars under an arch.
QPixmap emblem(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF gate(10, 30, size.width() - 20, size.height() - 40);
    QPainterPath arch;
    arch.moveTo(gate.bottomLeft());
    arch.lineTo(gate.left(), gate.top() + gate.width() / 2);
    // Half a circle, clockwise from the left side over the top. For the 120 by 190 label the gate
    // is 100 wide and starts at (10, 30), so the arc runs from (10, 80) up to y 30 and down to
    // (110, 80).
    arch.arcTo(QRectF(gate.left(), gate.top(), gate.width(), gate.width()), 180, -180);
    arch.lineTo(gate.bottomRight());
    arch.closeSubpath();
    p.fillPath(arch, kInk);
    p.setPen(QPen(Qt::white, 4));
    const int bars = 4;
    for (int i = 1; i <= bars; ++i) {
        // Dividing by bars + 1 leaves equal gaps at both sides: with a width of 100 the four bars
        // stand at x 30, 50, 70 and 90.
        const qreal x = gate.left() + gate.width() * i / (bars + 1);
        p.drawLine(QPointF(x, gate.top() + 18), QPointF(x, gate.bottom() - 8));
    }
    p.drawLine(QPointF(gate.left() + 6, gate.center().y() + 10), QPointF(gate.right() - 6, gate.center().y() + 10));
    return pixmap;
}

} // namespace

TfrmSplash::TfrmSplash(QWidget *AOwner) : TQelStartupForm(AOwner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlag(Qt::FramelessWindowHint, true);
    setWindowTitle(QStringLiteral("Initializing..."));
    SetPosition(TFormPosition::ScreenCenter);
    setFixedSize(531, 310);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, kInk);
    setPalette(pal);

    bvlInner = new QFrame(this);
    bvlInner->setObjectName(QStringLiteral("bvlInner"));
    bvlInner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bvlInner->setGeometry(0, 0, 531, 310);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(20, 22, 120, 190);
    imgSplash->setPixmap(emblem(imgSplash->size()));

    lblPROGRAM_GROUP = new QLabel(this);
    lblPROGRAM_GROUP->setObjectName(QStringLiteral("lblPROGRAM_GROUP"));
    lblPROGRAM_GROUP->setFont(labelFont(24, true));
    lblPROGRAM_GROUP->setGeometry(160, 48, 350, 36);

    lblMODULE_NAME = new QLabel(this);
    lblMODULE_NAME->setObjectName(QStringLiteral("lblMODULE_NAME"));
    lblMODULE_NAME->setFont(labelFont(19, true));
    lblMODULE_NAME->setGeometry(160, 92, 350, 28);

    lblVERSION_NO = new QLabel(this);
    lblVERSION_NO->setObjectName(QStringLiteral("lblVERSION_NO"));
    lblVERSION_NO->setFont(labelFont(13, false));
    lblVERSION_NO->setGeometry(160, 128, 350, 20);

    lblPrimaryCaption = new QLabel(this);
    lblPrimaryCaption->setObjectName(QStringLiteral("lblPrimaryCaption"));
    lblPrimaryCaption->setAlignment(Qt::AlignCenter);
    lblPrimaryCaption->setGeometry(15, 236, 500, 20);

    pbarPrimary = new QProgressBar(this);
    pbarPrimary->setObjectName(QStringLiteral("pbarPrimary"));
    pbarPrimary->setGeometry(15, 262, 500, 18);
    pbarPrimary->setRange(0, 100);
    pbarPrimary->setTextVisible(false);
    pbarPrimary->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8a96a8; background: white; }"
                                              "QProgressBar::chunk { background: #1f3a5f; }"));

    // Children hidden explicitly stay hidden when the window itself is shown. The names and
    // version come up with the first step; the caption and bar are shown by InitializeObjects.
    for (QWidget *w : {static_cast<QWidget *>(lblPROGRAM_GROUP), static_cast<QWidget *>(lblMODULE_NAME),
                       static_cast<QWidget *>(lblVERSION_NO), static_cast<QWidget *>(lblPrimaryCaption),
                       static_cast<QWidget *>(pbarPrimary)})
        w->hide();

    pbarPrimary->setValue(0);
    FMaxSteps = 10;
    xiPrimaryStepCnt = 0;
    SetFileName(QCoreApplication::applicationFilePath());
}

// An empty name in the application info falls back to the text in the program file; the version
// comes from the file alone. Names set by hand earlier are overwritten.
void TfrmSplash::ReadVersionLabels()
{
    VersionInfo.SetFileName(FFileName);
    const TQvApplicationInfo &info = QvApplicationInfo();
    SetModuleName(!info.LongGroupName().isEmpty() ? info.LongGroupName() : VersionInfo.ProductName());
    SetProgramGroup(!info.LongName().isEmpty() ? info.LongName() : VersionInfo.FileDescription());
    lblVERSION_NO->setText(QStringLiteral("Version ") + VersionInfo.FileVersion());
}

void TfrmSplash::SetModuleName(const QString &Value)
{
    FModuleName = Value;
    lblMODULE_NAME->setText(Value);
}

void TfrmSplash::SetProgramGroup(const QString &Value)
{
    FProgramGroup = Value;
    lblPROGRAM_GROUP->setText(Value);
}

void TfrmSplash::SetFileName(const QString &Value)
{
    FFileName = Value;
    ReadVersionLabels();
}

void TfrmSplash::PrimaryStepIt(int iMax, const QString &sCaption)
{
    if (xiPrimaryStepCnt == 0) {
        lblPROGRAM_GROUP->show();
        lblMODULE_NAME->show();
        lblVERSION_NO->show();
        // Painted at once, as the creation that follows keeps the event loop from doing it.
        repaint();
    }
    ++xiPrimaryStepCnt;
    lblPrimaryCaption->setText(QStringLiteral("Initializing [") + sCaption.trimmed() + QStringLiteral("]..."));
    lblPrimaryCaption->repaint();
    // From iMax steps on the bar is full (the last step may count past it).
    const int position = iMax > 0 ? int(qint64(xiPrimaryStepCnt) * 100 / iMax) : 100;
    // With iMax 10, step 3 puts the bar at 30, and step 11, which works out at 110, is held at
    // 100.
    pbarPrimary->setValue(qBound(0, position, 100));
    emit Stepped(pbarPrimary->value(), sCaption);
    // Queued handlers run here, between two creations, and may find the globals of later items
    // still unset.
    QCoreApplication::processEvents();
}

void TfrmSplash::PrimaryStepIt(const QString &sCaption) { PrimaryStepIt(FMaxSteps, sCaption); }

void TfrmSplash::InitializeObjects(const QList<TQvCreationItem> &ACreationItems, bool AShowSplash)
{
    if (ACreationItems.isEmpty()) return;
    // Becomes null if the window is freed while events run in a step, so the tests below hold and
    // finish never deletes it twice.
    QPointer<TfrmSplash> splash;
    std::optional<plat::BusyCursor> busy;
    auto finish = [&] {
        busy.reset();
        if (splash) {
            splash->hide();
            delete splash.data();
        }
    };
    try {
        if (AShowSplash) {
            splash = new TfrmSplash(nullptr);
            busy.emplace();
            splash->pbarPrimary->show();
            splash->lblPrimaryCaption->show();
            splash->show();
            // One more than the items: three items give 25, 50 and 75 before each creation and 100
            // after the last.
            splash->SetMaxSteps(int(ACreationItems.size()) + 1);
        }
        for (const TQvCreationItem &item : ACreationItems) {
            if (splash) splash->PrimaryStepIt(item.Caption);
            if (item.AppCreate) {
                QObject *object = item.ObjectClass(nullptr);
                OwnByApplication(object);
                item.ObjectRef(object);
            } else {
                QObject *object = item.ObjectClass(QCoreApplication::instance());
                // A window takes no application parent: the application owns it all the same.
                if (!object->parent()) OwnByApplication(object);
                item.ObjectRef(object);
            }
        }
        if (splash) splash->PrimaryStepIt(ACreationItems.last().Caption);
    } catch (...) {
        // Only the cursor and the window are undone; objects already created stay with their
        // owners.
        finish();
        throw;
    }
    finish();
}

/*
 * Shows the failures of a validation list as a column of panels in a scroll area, under the
 * inmate's name and a failure count. The constructor makes the first panel, which also serves as
 * the pattern for the others. The first showEvent runs FormShow, which walks the list and hands
 * each failure to ShowFailure; FNextTop carries the top of the next panel from one call to the
 * next. The panels are laid out once, so the validation list has to be in place before the dialog
 * is first shown.
 */
#include "recordview/validation/BaseValidationForm.h"

#include "booking/ValidationTools.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The designed failure panel: its place in the column and its labels' places in it.
constexpr int kPanelLeft = 4, kPanelTop = 5, kPanelWidth = 490, kPanelHeight = 68;
constexpr int kCaptionTop = 8, kMessageTop = 37, kLabelLeft = 10;
// Space below each panel. The designed panel ends at 5 + 68 = 73, so one after it would start at
// 88.
constexpr int kGap = 15;

// palette() gives a copy, so the changed one must be set back; only the text colour differs
// afterwards.
void colour(QLabel *label, const QColor &c)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, c);
    label->setPalette(p);
}

// The caption is a single line without wrapping: it covers 8 to 28, which leaves 9 pixels before
// the message at 37.
QLabel *captionLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setUnderline(true);
    f.setBold(true);
    label->setFont(f);
    colour(label, Qt::red);
    label->setGeometry(kLabelLeft, kCaptionTop, TfrmBaseValidation::kMessageWidth, 20);
    return label;
}

// The height of 20 is only a start; ShowFailure resizes the label to its wrapped text.
QLabel *messageLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(kLabelLeft, kMessageTop, TfrmBaseValidation::kMessageWidth, 20);
    return label;
}

} // namespace

TfrmBaseValidation::TfrmBaseValidation(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBaseValidation"));
    setWindowTitle(QStringLiteral("Base Validation Failures"));
    // A fixed single border with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    Label2 = new QLabel(QStringLiteral("Inmate:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont underlined = Label2->font();
    underlined.setUnderline(true);
    Label2->setFont(underlined);
    colour(Label2, Qt::blue);
    // Placeholder text until SetInmateName is called.
    lblInmateName = new QLabel(QStringLiteral("Inmate Name"), this);
    lblInmateName->setObjectName(QStringLiteral("lblInmateName"));
    QFont bold = lblInmateName->font();
    bold.setBold(true);
    lblInmateName->setFont(bold);
    lblFailureCount = new QLabel(QStringLiteral("%d Errors"), this);
    lblFailureCount->setObjectName(QStringLiteral("lblFailureCount"));
    lblFailureCount->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    lblFailureCount->setFont(bold);
    colour(lblFailureCount, Qt::red);

    sbViewPanel = new QScrollArea(this);
    sbViewPanel->setObjectName(QStringLiteral("sbViewPanel"));
    sbViewPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbViewPanel->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The content widget keeps the size ShowFailure gives it; a resizable one would be sized by
    // the scroll area instead.
    sbViewPanel->setWidgetResizable(false);
    // Made without a parent, as setWidget below hands it to the scroll area, which then owns it.
    pnlScrollable = new QWidget;
    pnlScrollable->setObjectName(QStringLiteral("pnlScrollable"));
    pnlFailureDisplay = new QFrame(pnlScrollable);
    pnlFailureDisplay->setObjectName(QStringLiteral("pnlFailureDisplay"));
    pnlFailureDisplay->setFrameShape(QFrame::NoFrame);
    pnlFailureDisplay->setGeometry(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
    lblFailureCaption = captionLabel(pnlFailureDisplay, QStringLiteral("lblFailureCaption"));
    lblFailureMessage = messageLabel(pnlFailureDisplay, QStringLiteral("lblFailureMessage"));
    // Comes to 4 * 2 + 490 = 498 wide and 5 + 68 + 15 = 88 high.
    pnlScrollable->resize(kPanelLeft * 2 + kPanelWidth, kPanelTop + kPanelHeight + kGap);
    sbViewPanel->setWidget(pnlScrollable);
    // Room for the vertical bar is added, since the horizontal one is off and covered text could
    // not be scrolled into view. With a bar 17 wide this gives 498 + 17 + 4 = 519, and a dialog
    // width of 543.
    sbViewPanel->setFixedWidth(pnlScrollable->width() + sbViewPanel->verticalScrollBar()->sizeHint().width() + 4);

    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnOk = new QPushButton(QStringLiteral("OK"), pnlButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout(pnlButtons);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);

    auto *header = new QHBoxLayout;
    header->addWidget(Label2);
    header->addWidget(lblInmateName);
    header->addStretch(1);
    header->addWidget(lblFailureCount);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(sbViewPanel, 1);
    layout->addWidget(pnlButtons);
    setFixedSize(sbViewPanel->width() + 24, 400);

    // Starts at 88; the first ShowFailure replaces it with a value based on the panel's real
    // height.
    FNextTop = kPanelTop + kPanelHeight + kGap;
    FTotalFailures = 0;
}

void TfrmBaseValidation::SetInmateName(const QString &Name) { lblInmateName->setText(Name); }

// Recolours the count and the first caption. Later captions copy the first one's palette when they
// are made, so call this before the dialog is first shown; captions already made keep their
// colour.
void TfrmBaseValidation::SetFailureColour(const QColor &Colour)
{
    colour(lblFailureCount, Colour);
    colour(lblFailureCaption, Colour);
}

void TfrmBaseValidation::showEvent(QShowEvent *event)
{
    // Qt sends a show event each time the dialog appears. A second run of FormShow would lay
    // further panels with the same names over or below the first ones.
    if (!FLaidOut) {
        FLaidOut = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

void TfrmBaseValidation::FormShow()
{
    // Without a list, or with one that has no errors, the count stays 0 and no panel is filled.
    FTotalFailures = 0;
    if (FValidationList) {
        FValidationList->FirstError();
        while (!FValidationList->EndOfErrors()) {
            ++FTotalFailures;
            // Read before NextError moves the list on. The count has already gone up, so the first
            // failure has number 1.
            const TValidationRule *rule = FValidationList->CurrentError();
            ShowFailure(FTotalFailures, rule->ErrorCaption(), rule->ErrorMessage());
            FValidationList->NextError();
        }
    }
    ShowFailureCount();
}

// Number counts from 1 and the calls must come in rising order: number 1 fills the designed panel,
// and each later one is placed at the FNextTop its predecessor left.
void TfrmBaseValidation::ShowFailure(int Number, const QString &Caption, const QString &Message)
{
    QFrame *panel = pnlFailureDisplay;
    QLabel *caption = lblFailureCaption, *message = lblFailureMessage;
    if (Number > 1) {
        // The second failure's widgets are named pnlFailureDisplay_2, lblFailureCaption_2 and
        // lblFailureMessage_2.
        const QString suffix = QStringLiteral("_%1").arg(Number);
        panel = new QFrame(pnlScrollable);
        panel->setObjectName(pnlFailureDisplay->objectName() + suffix);
        panel->setFrameShape(QFrame::NoFrame);
        panel->setGeometry(pnlFailureDisplay->x(), FNextTop, pnlFailureDisplay->width(), pnlFailureDisplay->height());
        caption = captionLabel(panel, lblFailureCaption->objectName() + suffix);
        caption->setPalette(lblFailureCaption->palette());
        message = messageLabel(panel, lblFailureMessage->objectName() + suffix);
        // Needed because the parent is already visible by the time of the dialog's show event, and
        // Qt does not show a child added later by itself.
        panel->show();
    }
    caption->setText(Caption);
    message->setText(Message);
    // Measures the text wrapped at the label's own width; the height of 10000 merely leaves room
    // for long messages.
    const QRect needed =
        QFontMetrics(message->font()).boundingRect(QRect(0, 0, kMessageWidth, 10000), Qt::TextWordWrap | Qt::AlignLeft, Message);
    message->resize(kMessageWidth, needed.height());
    // A message 45 high makes the panel 37 + 45 + 5 = 87 high. For the first panel, at 5, the next
    // top is then 5 + 87 + 15 = 107.
    panel->resize(panel->width(), message->y() + message->height() + 5);
    FNextTop = panel->y() + panel->height() + kGap;
    // The content must grow with each panel, or the scroll range would end before the last one.
    pnlScrollable->resize(pnlScrollable->width(), FNextTop);
}

void TfrmBaseValidation::wheelEvent(QWheelEvent *event)
{
    QScrollBar *bar = sbViewPanel->verticalScrollBar();
    // One wheel notch is 120. A delta of -240 gives -2 and moves the bar two single steps down,
    // while 60 divides to 0 and moves nothing. The bar itself keeps the value within its range.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) bar->setValue(bar->value() - steps * bar->singleStep());
    event->accept();
}

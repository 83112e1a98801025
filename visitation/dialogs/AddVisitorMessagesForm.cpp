/*
 * Warns about a new visitor with up to four panels and asks whether to go on adding.
 * ShowAddVisitorWarnings makes the dialog as a local object, fills in the two names and has
 * Arrange place the panels whose flags are set before it runs the dialog modally. The constructor
 * builds the four panels at the same spot, so it takes a call to Arrange to put them in order.
 * Continue accepts, while Cancel, Escape or closing the window rejects.
 */
#include "visitation/dialogs/AddVisitorMessagesForm.h"

#include "foundation/utThemeSupport.h"

#include <QFont>

namespace {

constexpr int kPanelLeft = 13, kPanelWidth = 385, kPanelHeight = 57, kFirstPanelTop = 136, kButtonsHeight = 46;

// The panel belongs to owner and its labels to the panel, so none needs deleting. The size is set
// by hand because Arrange reads height() even from hidden panels.
QFrame *warningPanel(QWidget *owner, const char *name, const QString &title, const QString &text)
{
    auto *panel = new QFrame(owner);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setGeometry(kPanelLeft, kFirstPanelTop, kPanelWidth, kPanelHeight);
    auto *caption = new QLabel(title, panel);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setGeometry(8, 6, kPanelWidth - 16, 18);
    auto *body = new QLabel(text, panel);
    body->setWordWrap(true);
    body->setGeometry(8, 26, kPanelWidth - 16, kPanelHeight - 30);
    return panel;
}

} // namespace

TfrmAddVisitor::TfrmAddVisitor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddVisitor"));
    setWindowTitle(QStringLiteral("Adding Visitor"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // The width stays at 411, which leaves 13 pixels on either side of a panel (13 + 385 + 13);
    // the height is replaced by Arrange at the end of the constructor.
    resize(411, 465);
    auto *visitor = new QLabel(QStringLiteral("Visitor:"), this);
    visitor->setGeometry(kPanelLeft, 12, 120, 18);
    lblVisitorName = new QLabel(this);
    lblVisitorName->setObjectName(QStringLiteral("lblVisitorName"));
    lblVisitorName->setGeometry(kPanelLeft + 8, 32, kPanelWidth - 8, 18);
    auto *inmate = new QLabel(QStringLiteral("Inmate:"), this);
    inmate->setGeometry(kPanelLeft, 62, 120, 18);
    lblInmateName = new QLabel(this);
    lblInmateName->setObjectName(QStringLiteral("lblInmateName"));
    lblInmateName->setGeometry(kPanelLeft + 8, 82, kPanelWidth - 8, 18);
    for (QLabel *name : {lblVisitorName, lblInmateName}) {
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
    }
    pnlKeepFrom = warningPanel(this, "pnlKeepFrom", QStringLiteral("Keep From Warning"),
                               QStringLiteral("Visitor is currently on Keep From list for this inmate."));
    pnlVictim = warningPanel(this, "pnlVictim", QStringLiteral("Victim Warning"), QStringLiteral("This person is or was a victim of the inmate."));
    pnlBanned = warningPanel(this, "pnlBanned", QStringLiteral("Banned Visitor Warning"),
                             QStringLiteral("This person is banned from visitation. The status will be Banned."));
    pnlWasIncarcerated = warningPanel(this, "pnlWasIncarcerated", QStringLiteral("Was In Jail Warning"),
                                      QStringLiteral("This person has been in jail before."));
    pnlButtons = new QFrame(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    btnOk = new QPushButton(QStringLiteral("Continue Adding  Visitor"), pnlButtons);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel Adding Visitor"), pnlButtons);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk->setGeometry(40, 10, 160, 26);
    btnCancel->setGeometry(211, 10, 160, 26);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Arrange(true, true, true, true);
}

// Walks the panels in their fixed order and gives each shown one the next free place, 65 pixels
// below the last (57 high plus 8). With Victim and Banned set they go to 136 and 201, top ends at
// 266, the form is 266 + 57 + 8 + 46 = 377 high and the buttons start at 331.
void TfrmAddVisitor::Arrange(bool KeepFrom, bool Victim, bool Banned, bool WasIncarcerated)
{
    int top = kFirstPanelTop;
    const std::pair<QFrame *, bool> panels[] = {{pnlKeepFrom, KeepFrom}, {pnlVictim, Victim}, {pnlBanned, Banned}, {pnlWasIncarcerated, WasIncarcerated}};
    int tallest = kButtonsHeight;
    for (const auto &[panel, shown] : panels) {
        // Hidden panels count here as well, so tallest is 57 whichever flags are set, and even
        // with no flag the form is 136 + 57 + 8 + 46 = 247 high.
        tallest = std::max(tallest, panel->height());
        panel->setVisible(shown);
        if (!shown) continue;
        panel->move(panel->x(), top);
        top += panel->height() + 8;
    }
    // The buttons sit at the bottom; the form ends below them.
    const int height = top + tallest + 8 + kButtonsHeight;
    pnlButtons->setGeometry(0, height - kButtonsHeight, width(), kButtonsHeight);
    setFixedSize(width(), height);
}

bool ShowAddVisitorWarnings(const QString &InmateName, const QString &VisitorName, bool KeepFrom, bool Victim, bool Banned,
                            bool WasIncarcerated)
{
    TfrmAddVisitor dialog(DialogOwner());
    dialog.lblInmateName->setText(InmateName);
    dialog.lblVisitorName->setText(VisitorName);
    // With all flags false the dialog still opens, just without panels.
    dialog.Arrange(KeepFrom, Victim, Banned, WasIncarcerated);
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Puts messages, choices and input requests on screen as modal dialogs and returns the answer when
 * they close. Each method builds its dialog on the stack over the window in front, runs it with
 * exec() and translates the outcome into the caller's terms: a Button, a position counted from 1,
 * or an optional value. The two input methods differ only in the editor they make and share one
 * routine for the rest. The object names given to the dialogs matter here too, because anyShown()
 * recognises the dialogs by them.
 */
#include "platform/ui/QtPrompt.h"

#include "platform/ui/DateTimeEdit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace plat {

namespace {

// The message stands over the window in front: the modal one, else the active one.
QWidget *dialogParent()
{
    // May be null when the program has no active window; the dialog then stands without a parent.
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

QString captionOr(const QString &caption) { return caption.isEmpty() ? QtPrompt::defaultCaption() : caption; }

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QMessageBox::Information;
    case MessageKind::Warning: return QMessageBox::Warning;
    case MessageKind::Error: return QMessageBox::Critical;
    case MessageKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// All and None have no counterpart here and give NoButton. message() makes a button of its own for
// All and passes over None.
QMessageBox::StandardButton standardOf(Button b)
{
    switch (b) {
    case Button::Ok: return QMessageBox::Ok;
    case Button::Cancel: return QMessageBox::Cancel;
    case Button::Yes: return QMessageBox::Yes;
    case Button::No: return QMessageBox::No;
    case Button::Abort: return QMessageBox::Abort;
    case Button::Retry: return QMessageBox::Retry;
    case Button::Ignore: return QMessageBox::Ignore;
    case Button::YesToAll: return QMessageBox::YesToAll;
    case Button::NoToAll: return QMessageBox::NoToAll;
    case Button::Close: return QMessageBox::Close;
    case Button::Help: return QMessageBox::Help;
    case Button::All:
    case Button::None: break;
    }
    return QMessageBox::NoButton;
}

// A fixed dialog without a system menu, as the program's own message dialogs are.
void makeMessageWindow(QDialog &dlg, const QString &caption, const QString &objectName)
{
    dlg.setObjectName(objectName);
    dlg.setWindowTitle(captionOr(caption));
    // CustomizeWindowHint switches off the default title bar hints, so only those named here are
    // asked for; neither a system menu nor a close button is among them.
    dlg.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setObjectName(QStringLiteral("text"));
    return label;
}

// The width of an input dialog.
constexpr int kInputDialogWidth = 350;
// Beside its caption a title bar holds the window's icon and its buttons,
// each about a line of text high and wide, and their spacing.
constexpr int kTitleBarRoomInLines = 6;

// A label, an editor and OK/Cancel; answers whether OK closed it. A caption
// the title bar would cut is a question of its own: it shows whole above the
// label, the title bar taking the program's name.
bool runInputDialog(QDialog &dlg, const QString &caption, const QString &label, QWidget *editor, const QString &objectName)
{
    dlg.setObjectName(objectName);
    // With a line height of 16, a caption 200 wide needs 250 + 96 = 346 and stays in the title
    // bar. One 204 wide needs 255 + 96 = 351, more than 350, and moves into the dialog.
    const bool longCaption = titleBarWidth(dlg, caption) > kInputDialogWidth;
    dlg.setWindowTitle(captionOr(longCaption ? QString() : caption));
    auto *layout = new QVBoxLayout(&dlg);
    if (longCaption) {
        QLabel *question = plainLabel(caption, &dlg);
        // plainLabel names its labels "text"; the new name keeps this one apart from the label
        // below it.
        question->setObjectName(QStringLiteral("caption"));
        layout->addWidget(question);
    }
    QLabel *l = plainLabel(label, &dlg);
    l->setBuddy(editor);
    layout->addWidget(l);
    layout->addWidget(editor);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(box);
    dlg.setMinimumWidth(kInputDialogWidth);
    editor->setFocus();
    // The editor is a child of the dialog, so it is still there for the caller to read after this
    // returns, as long as the dialog itself is.
    return dlg.exec() == QDialog::Accepted;
}

} // namespace

int titleBarWidth(const QWidget &window, const QString &caption)
{
    QFont titleFont = window.font();
    titleFont.setBold(true);
    const QFontMetrics title(titleFont);
    // Multiplied before it is divided, as 5 / 4 on its own would be 1 in whole numbers and the
    // extra quarter would be lost.
    return title.horizontalAdvance(caption) * 5 / 4 + kTitleBarRoomInLines * title.height();
}

QString QtPrompt::defaultCaption()
{
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

bool QtPrompt::anyShown()
{
    // Goes by the start of the object name, so a new dialog must have a name beginning with
    // "prompt" to be counted.
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName().startsWith(QLatin1String("prompt"))) return true;
    return false;
}

Button QtPrompt::message(MessageKind kind, const QString &text, const QList<Button> &buttons, Button defaultButton,
                         const QString &caption)
{
    QMessageBox box(dialogParent());
    box.setObjectName(QStringLiteral("promptMessage"));
    // A message with nothing to answer but OK asks nothing: it shows as information.
    const bool onlyOk = buttons.isEmpty() || buttons == QList<Button>{Button::Ok};
    box.setIcon(iconOf(kind == MessageKind::Confirmation && onlyOk ? MessageKind::Information : kind));
    box.setWindowTitle(captionOr(caption));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // Leads from the button clicked back to the caller's value, which also works for All, a button
    // without a standard code.
    QHash<QAbstractButton *, Button> answers;
    // An empty list still gets an OK button, so the message can be answered.
    const QList<Button> shown = buttons.isEmpty() ? QList<Button>{Button::Ok} : buttons;
    for (Button b : shown) {
        QAbstractButton *button = nullptr;
        if (b == Button::All) button = box.addButton(QMessageBox::tr("&All"), QMessageBox::AcceptRole);
        else if (standardOf(b) != QMessageBox::NoButton) button = box.addButton(standardOf(b));
        if (!button) continue;
        answers.insert(button, b);
        // A default that is not among the buttons shown sets nothing, and the choice is left to
        // QMessageBox.
        if (b == defaultButton) {
            if (auto *push = qobject_cast<QPushButton *>(button)) box.setDefaultButton(push);
        }
    }
    box.exec();
    // If no button is reported as clicked, the answer is None.
    return answers.value(box.clickedButton(), Button::None);
}

int QtPrompt::choose(MessageKind, const QString &caption, const QString &text, const QStringList &buttons, int defaultButton,
                     bool vertical)
{
    QDialog dlg(dialogParent());
    makeMessageWindow(dlg, caption, QStringLiteral("promptChoice"));
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(plainLabel(text, &dlg));
    layout->addSpacing(12);

    QList<QPushButton *> pushes;
    int width = 0;
    for (int i = 0; i < buttons.size(); ++i) {
        auto *push = new QPushButton(buttons.at(i), &dlg);
        push->setObjectName(QStringLiteral("button%1").arg(i + 1));
        // With this off a button does not become the default by taking the focus; only the one set
        // below is.
        push->setAutoDefault(false);
        // Results count from 1 because 0 is QDialog::Rejected, which Escape gives. The first
        // button therefore answers 1 and a dismissed dialog 0.
        QObject::connect(push, &QPushButton::clicked, &dlg, [&dlg, i] { dlg.done(i + 1); });
        width = qMax(width, push->sizeHint().width());
        pushes << push;
    }
    // Every button as wide as the widest caption needs.
    for (QPushButton *push : pushes) push->setFixedWidth(width);
    if (vertical) {
        for (QPushButton *push : pushes) layout->addWidget(push, 0, Qt::AlignHCenter);
        dlg.setMinimumWidth(500);
    } else {
        // The first caption stands right-most.
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        // Added from last to first: captions A, B, C stand as C, B, A from left to right, while
        // their results stay 1, 2, 3 for A, B, C.
        for (qsizetype i = pushes.size() - 1; i >= 0; --i) row->addWidget(pushes.at(i));
        layout->addLayout(row);
        dlg.setMinimumWidth(450);
    }
    // The default is counted from 1 like the result. A number out of range, such as 0, leaves the
    // dialog without a default chosen here.
    if (defaultButton >= 1 && defaultButton <= pushes.size()) {
        QPushButton *d = pushes.at(defaultButton - 1);
        d->setDefault(true);
        d->setFocus();
    }
    const int result = dlg.exec();
    return result >= 1 && result <= int(buttons.size()) ? result : 0;
}

void QtPrompt::timedMessage(MessageKind, const QString &caption, const QString &text, int seconds)
{
    // Without a positive time nothing is shown and the caller goes on at once.
    if (seconds <= 0) return;
    QDialog dlg(dialogParent());
    makeMessageWindow(dlg, caption, QStringLiteral("promptTimed"));
    auto *layout = new QVBoxLayout(&dlg);
    layout->addWidget(plainLabel(text, &dlg));
    dlg.setMinimumWidth(450);
    // The dialog is the timer's context, so when it is closed early and destroyed the pending call
    // goes with it. Until then exec() holds the caller, for 3 seconds at most if 3 is given.
    QTimer::singleShot(seconds * 1000, &dlg, &QDialog::accept);
    dlg.exec();
}

std::optional<QString> QtPrompt::inputText(const QString &caption, const QString &label, const QString &initial, bool password,
                                           int maxLength)
{
    QDialog dlg(dialogParent());
    auto *edit = new QLineEdit(initial, &dlg);
    edit->setObjectName(QStringLiteral("value"));
    if (password) edit->setEchoMode(QLineEdit::Password);
    // An initial text longer than the limit is cut here: 12 characters with a limit of 10 keep the
    // first 10. A limit of 0 leaves the editor's own.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    // Comes after the limit, because cutting the text would drop the selection. With all of it
    // selected, typing replaces the initial value.
    edit->selectAll();
    // No value means the dialog was dismissed; OK on an empty editor returns an empty string, so
    // callers can tell the two apart.
    if (!runInputDialog(dlg, caption, label, edit, QStringLiteral("promptText"))) return std::nullopt;
    return edit->text();
}

std::optional<QDateTime> QtPrompt::inputDateTime(const QString &caption, const QString &label, DateTimeInput kind,
                                                 const QDateTime &initial, bool allowEmpty)
{
    QDialog dlg(dialogParent());
    auto *edit = new DateTimeEdit(kind, &dlg);
    edit->setObjectName(QStringLiteral("value"));
    edit->setAllowEmpty(allowEmpty);
    edit->setValue(initial);
    // Only a dismissed dialog gives no value. After OK the editor's value is passed on unchanged.
    if (!runInputDialog(dlg, caption, label, edit, QStringLiteral("promptDateTime"))) return std::nullopt;
    return edit->value();
}

} // namespace plat

/*
 * Lets the user choose between entering a court date and time for a state bond form and leaving
 * the form its default text. AskBondCourtDateTime runs the dialog modally on the stack, and the
 * two buttons end it with different result codes. Only the code of the entering button makes the
 * function read the editor; every other ending gives nullopt.
 */
#include "legal/cases/fmBondCourtDateTime.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/ui/DateTimeEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TfrmBondCourtDateTime::TfrmBondCourtDateTime(const QDateTime &Proposed, QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("BondCourtDateTimeInput"));
    setWindowTitle(QStringLiteral("State Bond Form Court Date and Time"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    lblContent = new QLabel(QStringLiteral("Do you want to enter the court date and time or use the default text to print on the form?"), this);
    lblContent->setObjectName(QStringLiteral("lblContent"));
    lblContent->setWordWrap(true);
    dtBondFormCourtDateTime = new plat::DateTimeEdit(plat::DateTimeInput::DateTime, this);
    dtBondFormCourtDateTime->setObjectName(QStringLiteral("dtBondFormCourtDateTime"));
    dtBondFormCourtDateTime->setDisplayFormat(QvDateTimeFormats::ShortDateTime());
    dtBondFormCourtDateTime->setValue(Proposed);
    btnUseEntered = new QPushButton(QStringLiteral("Use Entered Date/Time"), this);
    btnUseEntered->setObjectName(QStringLiteral("btnUseEntered"));
    btnUseEntered->setDefault(true);
    btnUseDefault = new QPushButton(QStringLiteral("    Use Default Text     "), this);
    btnUseDefault->setObjectName(QStringLiteral("btnUseDefault"));
    // mrUseEntered is 100, clear of QDialog's own 0 (Rejected) and 1 (Accepted), so no standard
    // ending can be taken for this button.
    connect(btnUseEntered, &QPushButton::clicked, this, [this] { done(mrUseEntered); });
    // Escape and the close box end a QDialog with Rejected too, so they count as choosing the
    // default text.
    connect(btnUseDefault, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->addWidget(lblContent);
    text->addWidget(dtBondFormCourtDateTime);
    top->addLayout(text, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnUseEntered);
    buttons->addWidget(btnUseDefault);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

std::optional<QDateTime> AskBondCourtDateTime(const QDateTime &Proposed, QWidget *parent)
{
    TfrmBondCourtDateTime dialog(Proposed, parent ? parent : DialogOwner());
    if (dialog.exec() != TfrmBondCourtDateTime::mrUseEntered) return std::nullopt;
    // The editor is a child of the dialog and dies with it, so its value is taken out before the
    // return destroys both.
    return dialog.dtBondFormCourtDateTime->value();
}

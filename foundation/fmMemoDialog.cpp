/*
 * Runs a modal text box for one piece of text and tells by its result whether the text was
 * accepted. The optional keeps an emptied text (an empty string) apart from a cancelled edit
 * (nullopt).
 */
#include "foundation/fmMemoDialog.h"

#include "foundation/dmSpellCheck.h"
#include "foundation/utThemeSupport.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

std::optional<QString> ShowMemoDialog(const QString &Name, const QString &caption, const QString &text, bool readOnly,
                                      const QString &SpellLogin)
{
    TQelThemeForm dialog(DialogOwner());
    dialog.setObjectName(Name);
    dialog.setWindowTitle(caption);
    dialog.resize(561, 396);
    auto *layout = new QVBoxLayout(&dialog);
    auto *memo = new QPlainTextEdit(&dialog);
    memo->setPlainText(text);
    memo->setReadOnly(readOnly);
    // Spelling is checked only where the text can change and a login is named; the default empty
    // SpellLogin leaves it off.
    if (!readOnly && !SpellLogin.isEmpty()) TdtmSpellCheck::InitializeSpellChecker(SpellLogin, memo);
    layout->addWidget(memo, 1);
    auto *ok = new QPushButton(readOnly ? QStringLiteral("&Close") : QStringLiteral("&OK"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    cancel->setVisible(!readOnly);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    // In read-only mode Close accepts too and gives the text back unchanged, while Escape gives
    // nullopt.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return memo->toPlainText();
}

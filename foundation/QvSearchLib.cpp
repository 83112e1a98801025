/*
 * Prefills, selects and normalizes report numbers in line edits, leaving the parsing to the
 * general library.
 */
#include "foundation/QvSearchLib.h"

#include "foundation/QvGeneralLib.h"
#include "foundation/dmMastCfg.h"
#include "platform/os/Clock.h"

#include <QLineEdit>

QString DefaultReportNumberPrefix(const QString &TypeCode)
{
    return GetAgencyInfo(QStringLiteral("ABBREV")).trimmed() + plat::Clock::current().now().toString(QStringLiteral("yy")) +
           TypeCode.toUpper().trimmed();
}

void PrepareReportNumberEdit(QLineEdit *Edit, const QString &TypeCode)
{
    if (Edit->text().isEmpty()) Edit->setText(DefaultReportNumberPrefix(TypeCode));
    const int start = GetReportNumberSequenceStart(Edit->text());
    // The start counts from 1 while the edit counts from 0, so a start of 8 selects from position
    // 7.
    if (start > 0) Edit->setSelection(start - 1, 6);
    else Edit->setCursorPosition(int(Edit->text().size()));
}

void NormalizeReportNumberEdit(QLineEdit *Edit)
{
    if (Edit->text().isEmpty()) return;
    const QString normal = NormalizeReportNumber(Edit->text());
    Edit->setText(normal);
    bool ok = false;
    // Unreadable text also converts to 0, so ok must be true before the edit is cleared.
    if (GetReportNumberSequence(normal).toLongLong(&ok) == 0 && ok) Edit->clear();
}

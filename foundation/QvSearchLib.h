#pragma once

#include <QString>

class QLineEdit;

// Report-number edits of the search pages. A report number is an agency
// prefix, a two-digit year, a three-letter type code and a sequence.

// The agency's abbreviation, today's two-digit year and the type code in upper case.
QString DefaultReportNumberPrefix(const QString &TypeCode);
// An empty edit gets the default prefix; the sequence (six characters from
// its start) is selected when there is one, else the caret goes to the end.
void PrepareReportNumberEdit(QLineEdit *Edit, const QString &TypeCode);
// The number in its canonical form; a sequence of zeros empties the edit.
void NormalizeReportNumberEdit(QLineEdit *Edit);

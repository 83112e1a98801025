#pragma once

#include <QString>

// Text to number and flag conversions with the rules the program's settings
// were written for: settings stored by older programs read the same here.

// A decimal integer (leading blanks, an optional sign) or a hexadecimal one
// written "$1F" or "0x1F", within 32 bits; nothing may follow it.
bool TryStrToInt(const QString &S, int &Value);
// The integer of S, or Default when S is not one.
int StrToIntDef(const QString &S, int Default);
// "0" is false and any other integer true; "True" and "False" in any letter
// case. Anything else throws EConvertError "'<text>' is not a valid boolean value".
bool StrToBool(const QString &S);

#pragma once

#include <QString>
#include <QUuid>

// Row keys. Every row carries a 22-character key: the 32 hexadecimal digits of
// a fresh GUID, cut from the right into groups of three (a leading group of
// two), each group written as two symbols of a 64-symbol alphabet.

// The symbols in value order: 0-9, A-Z, a-z, '{', '|'.
inline constexpr char kUniqueKeyAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{|";
inline constexpr int kUniqueKeyLength = 22;

// A new key from a random (version 4) GUID.
QString GetUniqueID();
// The key of a given GUID.
QString UniqueIDFromGuid(const QUuid &guid);
// The hexadecimal digits of `S` (either case), in order, upper-cased.
QString HexDigitsOnly(const QString &S);
// The hexadecimal digits of `Hex` in groups of three counted from the right
// (the leftmost group holds one to three digits), each group as two symbols.
QString HexToKeySymbols(const QString &Hex);
// `Value` written with exactly `Digits` symbols, most significant first.
// Throws std::out_of_range when it does not fit (or is negative).
QString IntToKeySymbols(int Digits, qint64 Value);

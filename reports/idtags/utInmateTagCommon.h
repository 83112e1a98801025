#pragma once

#include "platform/report/Report.h"

#include <QString>

class TQvMSQuery;

// What the ID tag modules and the arm band labels share: which identifier a
// tag shows, where its value sits, and the tag query.

// The identifier printed under the booking number: its caption and the
// column of its value and bar code.
struct TTagIdentifier {
    QString Caption;
    QString Field;
};
// First match wins: the ICE number, then the phone PIN, else the MNI number.
TTagIdentifier ChooseTagIdentifier(bool ShowICENumber, bool ShowPhonePin);

// The shared settings "Holdmark" / "ShowICENumberOnIDCards" and
// "ShowPhonePinOnIDCards" (default False).
bool GetShowICENumberOnIDCards();
bool GetShowPhonePinOnIDCards();

// Sets the tag query's SQL and parameters; does not open it. One booking
// (sBookNo) of the facility, or every inmate of the facility who is not
// released, by last and first name. The table is HOLDMARK or HMHISTO (in any
// letter case); another name is refused, since it goes into the SQL text.
void PrepareInmateTagQuery(TQvMSQuery &Query, const QString &TableName, const QString &BookNo, bool AllInmates,
                           const QString &FacilityId);

// Puts the identifier the ID card settings choose on the tag's caption,
// value and bar code; nothing when any of the three is missing.
void SetTagIdentifierFields(plat::report::Item *Caption, plat::report::Item *Value, plat::report::Item *Barcode);
// The same for a given identifier: the caption as wide as its text, the
// value's left edge at caption left + 1.1 x caption width (its right edge
// kept), the value and the bar code reading the identifier's column.
void PlaceTagIdentifier(const TTagIdentifier &Identifier, plat::report::Item *Caption, plat::report::Item *Value,
                        plat::report::Item *Barcode);

// The font of a tag's or label's texts at that size.
QFont TagFont(double Points, bool Bold = false);

// A colour stored as an integer by the configuration: 0x00BBGGRR.
QColor ColorFromValue(qint64 Value);

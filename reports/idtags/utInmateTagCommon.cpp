/*
 * Decides which identifier an inmate tag shows, puts it on the tag's items and writes the query
 * that feeds them. The two display settings lead to a caption and a column name, and placement
 * gives that one column to both the value and the bar code, so the two cannot differ. Each column
 * that can be chosen is in the query's select list; a new identifier needs its column added there
 * too.
 */
#include "reports/idtags/utInmateTagCommon.h"

#include "foundation/QvMSAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/DbError.h"

#include <algorithm>

TTagIdentifier ChooseTagIdentifier(bool ShowICENumber, bool ShowPhonePin)
{
    if (ShowICENumber) return {QStringLiteral("ICE No:"), QStringLiteral("INSNUMBER")};
    if (ShowPhonePin) return {QStringLiteral("Phone PIN:"), QStringLiteral("InmatePhonePinNumber")};
    return {QStringLiteral("MNI No:"), QStringLiteral("VORNID")};
}

namespace {

bool holdmarkSetting(const char *Id)
{
    // Without the shared settings module both settings count as off, and the tag shows the MNI
    // number.
    return dtmSharedINI && dtmSharedINI->GetBooleanValue(QStringLiteral("Holdmark"), QLatin1String(Id), false);
}

} // namespace

bool GetShowICENumberOnIDCards() { return holdmarkSetting("ShowICENumberOnIDCards"); }

bool GetShowPhonePinOnIDCards() { return holdmarkSetting("ShowPhonePinOnIDCards"); }

void PrepareInmateTagQuery(TQvMSQuery &Query, const QString &TableName, const QString &BookNo, bool AllInmates,
                           const QString &FacilityId)
{
    const QString table = TableName.trimmed().toUpper();
    // The trimmed, upper-case copy is compared and also goes into the SQL, so " hmhisto " passes.
    // A refusal leaves the query untouched.
    if (table != u"HOLDMARK" && table != u"HMHISTO")
        throw plat::DbError(QStringLiteral("The booking table \"%1\" cannot be printed from.").arg(TableName));
    Query.close();
    Query.setSql(QStringLiteral("SELECT BOOKNO, VORNID, TITLE, LNAME, FNAME, MNAME, INSNUMBER, BOOKDATE, BOOKTIME, SIGNATURE, "
                                "INMPICTURE, InmatePhonePinNumber FROM %1 WHERE FACICODE = :FACICODE %2 ORDER BY LNAME, FNAME")
                     .arg(table, AllInmates ? QStringLiteral("AND NAMERELEAS = :NAMERELEAS") : QStringLiteral("AND BOOKNO = :BOOKNO")));
    Query.params().set(QStringLiteral("FACICODE"), FacilityId.trimmed());
    // The same flag chose the condition above, so only the parameter named in the SQL is set.
    if (AllInmates)
        Query.params().set(QStringLiteral("NAMERELEAS"), 0);
    else
        Query.params().set(QStringLiteral("BOOKNO"), BookNo);
}

void PlaceTagIdentifier(const TTagIdentifier &Identifier, plat::report::Item *Caption, plat::report::Item *Value,
                        plat::report::Item *Barcode)
{
    if (!Caption || !Value || !Barcode) return;
    Caption->text = Identifier.Caption;
    Caption->rect.setWidth(plat::report::textWidth(Caption->font, Identifier.Caption));
    // The value keeps its right edge, and some room when the caption is long.
    const double right = Value->rect.right();
    // A caption at 10 and 20 wide puts the value at 10 + 22 = 32. With the right edge at 35 the
    // width is raised from 3 to 5, and the edge moves to 37.
    const double left = Caption->rect.left() + 1.1 * Caption->rect.width();
    Value->rect = QRectF(left, Value->rect.top(), std::max(right - left, 5.0), Value->rect.height());
    Value->text = Identifier.Field;
    Barcode->text = Identifier.Field;
}

void SetTagIdentifierFields(plat::report::Item *Caption, plat::report::Item *Value, plat::report::Item *Barcode)
{
    if (!Caption || !Value || !Barcode) return;
    PlaceTagIdentifier(ChooseTagIdentifier(GetShowICENumberOnIDCards(), GetShowPhonePinOnIDCards()), Caption, Value, Barcode);
}

QFont TagFont(double Points, bool Bold)
{
    QFont f = plat::report::Item::defaultFont();
    f.setPointSizeF(Points);
    f.setBold(Bold);
    return f;
}

QColor ColorFromValue(qint64 Value)
{
    // The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255. Higher bits than these
    // 24 are dropped.
    const quint32 v = quint32(Value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

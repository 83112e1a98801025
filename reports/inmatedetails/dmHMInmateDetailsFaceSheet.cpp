/*
 * Builds and prints the one-page booking sheet. The constructor places the items at fixed
 * positions, nearly the whole sheet in the title band, and PrintFaceSheet later selects one
 * booking row, binds it and prints. Plain fields read their column through ppHoldmark, while
 * composed texts such as the address come from the GetText handlers. BuildLayout remembers the
 * positions of some items in the title band, and rptHoldmarkBeforePrint uses them to load
 * signatures, switch items on or off and move the date of birth. Those indexes hold only while
 * items are appended and none is inserted or removed before them.
 */
#include "reports/inmatedetails/dmHMInmateDetailsFaceSheet.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/DbError.h"
#include "reports/utReportFrame.h"

using plat::report::Item;

const QString TdtmHMInmateDetailsFaceSheet::kFaceSheetTextKey = QStringLiteral("30Yue|SbfFcuRjzCFc38{H");

namespace {

constexpr double kFaceSheetRow = 5;

// The booking row with the person's place of birth and current address (the
// newest when he has several) from the person index in place of the
// booking's own address columns.
QString faceSheetSql(const QString &table)
{
    // The booking's column list is taken apart so that each column can be tied to HM and the
    // address columns left out. If they stayed, CITY, STATE and others would come back twice, once
    // from the booking and once from MNI_ADD, and a lookup by name could not tell them apart.
    QStringList columns;
    for (const QString &c : TdtmHMInmateDetailsBase::BookingColumns().split(u',')) {
        const QString column = c.trimmed();
        // The booking spells the house number HOUSENO and the address table HOUSENU, so the
        // address handlers of this sheet must read HOUSENU.
        static const QStringList address{QStringLiteral("HOUSENO"), QStringLiteral("QUAD"), QStringLiteral("CITY"), QStringLiteral("STATE"),
                                         QStringLiteral("ZIP"), QStringLiteral("STREET")};
        // Empty pieces, such as a trailing comma leaves, are skipped so that no bare "HM." reaches
        // the SQL. The comparison ignores case, so a column listed as City is dropped too.
        if (!column.isEmpty() && !address.contains(column, Qt::CaseInsensitive)) columns << QStringLiteral("HM.") + column;
    }
    // Both joins are outer joins, so a booking without an index row or a current address still
    // gives its row, with those columns null. The subquery chooses one address key: dated rows
    // before undated ones, then the latest date, then the highest UNIQUEKEY. Of current addresses
    // dated 2019, 2021 and null, the one of 2021 is joined. Its limit of one row keeps several
    // current addresses from multiplying the booking.
    return QStringLiteral("SELECT %1, M.B_CITY, M.B_COUNTY, M.B_STATE, MA.HOUSENU, MA.QUAD, MA.STREET, MA.CITY, MA.STATE, MA.ZIP, "
                          "MA.HOUSESU FROM %2 HM LEFT OUTER JOIN MNI M ON HM.VORNID = M.VORNID "
                          "LEFT OUTER JOIN MNI_ADD MA ON MA.UNIQUEKEY = (SELECT A.UNIQUEKEY FROM MNI_ADD A WHERE A.VORNID = HM.VORNID "
                          "AND A.CURRENTADD = 1 ORDER BY CASE WHEN A.DATE IS NULL THEN 1 ELSE 0 END, A.DATE DESC, A.UNIQUEKEY DESC "
                          "LIMIT 1) WHERE HM.FACICODE = :FACICODE AND HM.BOOKNO = :BOOKNO")
        .arg(columns.join(QStringLiteral(", ")), table);
}

Item box(double x, double y, double w, double h)
{
    Item i;
    i.kind = Item::Kind::Shape;
    i.rect = QRectF(x, y, w, h);
    return i;
}

} // namespace

TdtmHMInmateDetailsFaceSheet::TdtmHMInmateDetailsFaceSheet(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsFaceSheet"), QStringLiteral("BOOKING INFORMATION"), QStringLiteral("40"), Owner),
      rptHoldmark(Report())
{
    // The signatures by position instead of the common three.
    SetUpSignatureDataSet(dsBookInmateSig, ppBookInmateSig, 1);
    SetUpSignatureDataSet(dsBookOfficerSig, ppBookOfficerSig, 2);
    SetUpSignatureDataSet(dsBookWitnessSignature, ppBookWitnessSignature, 4);
    // Type and position are separate values: the inmate is type 1 at position 1 and the officer
    // type 2 at position 2, but the witness is type 4 at position 3.
    dsBookInmateSig.setFilter(QStringLiteral("SignatureType = 1 AND Pos = 1"));
    dsBookOfficerSig.setFilter(QStringLiteral("SignatureType = 2 AND Pos = 2"));
    dsBookWitnessSignature.setFilter(QStringLiteral("SignatureType = 4 AND Pos = 3"));
    dsBookInmateSig.setObjectName(QStringLiteral("dsBookInmateSig"));
    dsBookOfficerSig.setObjectName(QStringLiteral("dsBookOfficerSig"));
    dsBookWitnessSignature.setObjectName(QStringLiteral("dsBookWitnessSignature"));
    RegisterSignatureDataSets();
    BuildLayout();
}

// The pointers lead to members of this module, so a caller does not own them and must not keep
// them beyond its life.
QList<plat::Dataset *> TdtmHMInmateDetailsFaceSheet::SignatureDataSets()
{
    return {&dsBookInmateSig, &dsBookOfficerSig, &dsBookWitnessSignature};
}

// Joins the parts that are not blank: "12", "N", "Main St" and "4" give "12 N Main St APT. 4". The
// last trim removes the space left behind when the street is blank, and four blank parts give an
// empty line.
QString TdtmHMInmateDetailsFaceSheet::AddressLine(const QString &HouseNu, const QString &Quad, const QString &Street, const QString &HouseSu)
{
    QString line;
    if (!HouseNu.trimmed().isEmpty()) line += HouseNu.trimmed() + u' ';
    if (!Quad.trimmed().isEmpty()) line += Quad.trimmed() + u' ';
    if (!Street.trimmed().isEmpty()) line += Street.trimmed();
    if (!HouseSu.trimmed().isEmpty()) line += QStringLiteral(" APT. ") + HouseSu.trimmed();
    return line.trimmed();
}

// Runs once, from the constructor, before a booking is bound. Whatever depends on the booking or
// on a setting therefore has to wait for a handler or for rptHoldmarkBeforePrint.
void TdtmHMInmateDetailsFaceSheet::BuildLayout()
{
    BuildCommonFrame();
    const double w = ContentWidth();
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    // The footer names the booking too.
    plat::report::Band &f = rptHoldmark.pageFooter;
    f.height = 12;
    // AddCaption answers where the value after the caption may start. Writing the width as 60 - x
    // makes the value end at 60 however long its caption is; the other rows use the same pattern.
    double x = AddCaption(f, 0, 6.5, QStringLiteral("Booking No:"));
    f.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("BOOKNO"), x, 6.5, 60 - x));
    x = AddCaption(f, 62, 6.5, QStringLiteral("MNI No:"));
    f.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("VORNID"), x, 6.5, 128 - x));

    // Everything else prints once, in the title band.
    plat::report::Band &t = rptHoldmark.titleBand;
    t.height = 215;
    // Answers the index of the item just added. An index is kept and not a pointer, because the
    // vector may move its items as it grows.
    auto add = [&t](Item i) {
        t.items.push_back(std::move(i));
        return t.items.size() - 1;
    };
    auto value = [this, &add](const char *field, double at, double y, double width, const QString &format = {}) {
        Item i = FieldOf(&ppHoldmark, QLatin1String(field), at, y, width);
        i.displayFormat = format;
        return add(i);
    };
    auto caption = [this, &t](double at, double y, const QString &text) { return AddCaption(t, at, y, text); };

    // The site's text, then the three signatures with their dates.
    Item custom = CustomTextOf(kFaceSheetTextKey, 0, 0, w, "ppCustomReportTextPrint");
    // The text gets a fixed height of 12. If it could stretch, a long one would run into the
    // signatures, which start at 13 in any case.
    custom.stretch = false;
    custom.rect.setHeight(12);
    add(custom);
    // The flag marks the signer whose items are collected in FBookWitnessItems, to be shown or
    // hidden together before printing.
    const QList<std::pair<const char *, bool>> signers{{"Defendant Signature", false}, {"Officer Signature", false}, {"Witness Signature", true}};
    // With these sizes the three signatures start at 0, 70.6 and 141.2, and the last one ends at
    // 203.2.
    constexpr double sigWidth = 62, sigGap = 8.6, sigTop = 13;
    x = 0;
    for (const auto &[text, witness] : signers) {
        // The image stays empty until print time. The before-print step finds the signature
        // pictures by their order in the band, so a picture added ahead of them would receive the
        // inmate's signature.
        const size_t at = add(plat::report::picture(QRectF(x, sigTop, sigWidth - 18, 12), QImage()));
        if (witness) FBookWitnessItems.push_back(at);
        Item line;
        line.kind = Item::Kind::Line;
        line.rect = QRectF(x, sigTop + 12.5, sigWidth, 0);
        const size_t lineAt = add(line);
        const size_t label = add(plat::report::label(QRectF(x, sigTop + 13, sigWidth - 18, kFaceSheetRow), QLatin1String(text)));
        const size_t dateLabel = add(plat::report::label(QRectF(x + sigWidth - 16, sigTop + 13, 16, kFaceSheetRow), QStringLiteral("Date")));
        if (witness) FBookWitnessItems.insert(FBookWitnessItems.end(), {lineAt, label, dateLabel});
        x += sigWidth + sigGap;
    }
    // The inmate's signature area is covered while he has not signed.
    Item cover = box(0, sigTop, sigWidth - 18, 12);
    cover.fill = QColor(225, 225, 225);
    // The cover has the same place and size as the inmate's picture, 44 by 12 at the left edge, so
    // its index is all that is needed to show or hide it.
    ShapeBookInmateSig = add(cover);

    // Identifiers, text and bar codes, beside the photograph.
    double y = 33;
    // The photograph takes the right 45 of the sheet from y 33 to 88. Rows in that range have to
    // end before it, which is why the address lines stop at w - 47.
    add(ReportPictureField(QRectF(w - 45, y, 45, 55), &ppHoldmark, QStringLiteral("INMPICTURE")));
    x = caption(0, y, QStringLiteral("Booking No:"));
    value("BOOKNO", x, y, 70 - x);
    x = caption(75, y, QStringLiteral("MNI No:"));
    value("VORNID", x, y, 150 - x);
    // Each bar code under its own heading: the booking number's under "Booking No:".
    for (const auto &[field, text, at] : {std::tuple{"BOOKNO", "Booking No", 0.0}, std::tuple{"VORNID", "MNI No", 75.0}}) {
        Item bars = FieldOf(&ppHoldmark, QLatin1String(field), at, y + 6, 68);
        // FieldOf makes a text item; changing the kind prints the same column as bars, and the
        // height is raised to suit.
        bars.kind = Item::Kind::Barcode;
        bars.rect.setHeight(10);
        add(bars);
        add(plat::report::label(QRectF(at, y + 16.5, 68, 4), QLatin1String(text), Qt::AlignCenter));
    }

    // The address of the person index.
    y = 56;
    x = caption(0, y, QStringLiteral("Address         :"));
    add(TextOf(x, y, w - 47 - x, "ppVarAddressGetText", [this](QString &text) { ppVarAddressGetText(text); }));
    x = caption(0, y + 5, QStringLiteral("City, State Zip:"));
    add(TextOf(x, y + 5, w - 47 - x, "ppvarCityStateZipGetText", [this](QString &text) { ppvarCityStateZipGetText(text); }));
    x = caption(0, y + 10, QStringLiteral("Telephone Number:"));
    value("PHONENO", x, y + 10, 60);

    // Description.
    y = 73;
    // The index is the size of the band just before the caption goes in, since AddCaption answers
    // a place on the page and not an index.
    FSsnLabel = t.items.size();
    x = caption(0, y, QStringLiteral("SSN    :"));
    FSsnValue = value("SSN", x, y, 28);
    // Moving the DOB overwrites its rectangle, so its own left edges are kept in members to let a
    // later print put it back.
    FDobLabelX = 45;
    FDobLabel = t.items.size();
    FDobValueX = caption(FDobLabelX, y, QStringLiteral("DOB:"));
    FDobValue = value("DOB", FDobValueX, y, 25, date);
    x = caption(0, y + 5, QStringLiteral("Gender"));
    value("SEX", x, y + 5, 12);
    x = caption(25, y + 5, QStringLiteral("Race"));
    value("RACE", x, y + 5, 12);
    x = caption(50, y + 5, QStringLiteral("Height"));
    value("HEIGHT", x, y + 5, 14);
    x = caption(80, y + 5, QStringLiteral("Weight"));
    value("WEIGHT", x, y + 5, 14);
    x = caption(110, y + 10, QStringLiteral("Eyes"));
    value("EYES", x, y + 10, 12);
    x = caption(130, y + 10, QStringLiteral("Hair"));
    value("HAIR", x, y + 10, 12);
    // No column stands behind these three; an empty box prints after each caption.
    for (const auto &[text, at] : {std::pair{"Build", 0.0}, std::pair{"Skin", 35.0}, std::pair{"Hand", 70.0}}) {
        x = caption(at, y + 10, QLatin1String(text));
        add(box(x, y + 10.5, 20, 4));
    }

    // Work, citizenship, birth place and the other identifiers.
    y = 91;
    x = caption(0, y, QStringLiteral("Employer :"));
    value("EMPLOYER", x, y, 98 - x);
    x = caption(100, y, QStringLiteral("Telephone:"));
    value("EMPLOYERPHONE", x, y, w - x);
    x = caption(0, y + 5, QStringLiteral("Occupation:"));
    value("OCCUPATION", x, y + 5, 98 - x);
    x = caption(100, y + 5, QStringLiteral("Citizenship:"));
    value("CITIZENSHIP", x, y + 5, w - x);
    x = caption(0, y + 10, QStringLiteral("Place of Birth:"));
    value("PLACEOFBIRTH", x, y + 10, 60 - x);
    x = caption(62, y + 10, QStringLiteral("City, State:"));
    add(TextOf(x, y + 10, 140 - x, "ppvarPOBCityStateGetText", [this](QString &text) { ppvarPOBCityStateGetText(text); }));
    x = caption(142, y + 10, QStringLiteral("County:"));
    value("B_COUNTY", x, y + 10, w - x);
    x = caption(0, y + 15, QStringLiteral("FBI No:"));
    value("FBI_ID", x, y + 15, 48 - x);
    x = caption(50, y + 15, QStringLiteral("DL  No:"));
    value("DRIVERLICENSENO", x, y + 15, 98 - x);
    x = caption(100, y + 15, QStringLiteral("SID No:"));
    value("SID", x, y + 15, 148 - x);
    // The site's name for its other identifier, read as it prints.
    Item other = Caption(150, y + 15, 22, QStringLiteral("OBTS:"));
    other.onGetText = [this](QString &text) { ppLabelOBTSGetText(text); };
    add(other);
    // The caption's text is not known before it prints, so the value cannot follow its measured
    // end and starts at a fixed 173, just past the caption's 22 from 150.
    value("OBTS", 173, y + 15, w - 173);

    // The booking.
    y = 118;
    // Each entry holds the caption, the column, the left edge, the offset from y and the display
    // format. A value ends 98 after its caption's left edge, so an entry at 0 stops at 98 and one
    // at 100 stops at 198.
    const QList<std::tuple<const char *, const char *, double, double, QString>> booking{
        {"Date Booked:", "BOOKDATE", 0, 0, date},      {"Time Booked:", "BOOKTIME", 70, 0, time},
        {"Booked By:", "BOOKBY", 0, 5, {}},            {"Searched By:", "SEARCHBY", 100, 5, {}},
        {"Photo By:", "PHOTOBY", 0, 10, {}},           {"Printed By:", "PRINTBY", 100, 10, {}},
        {"Agency:", "RELDEMANDAGNCYDESC", 0, 15, {}},  {"Cell Assigned:", "CELLNO", 100, 15, {}}};
    for (const auto &[text, field, at, dy, format] : booking) {
        x = caption(at, y + dy, QLatin1String(text));
        const size_t i = value(field, x, y + dy, at + 98 - x, format);
        // qstrcmp compares the characters; == on two const char pointers would compare addresses.
        // The index answered by value() reaches the item after it has been stored in the band.
        if (qstrcmp(field, "CELLNO") == 0) t.items[i].onGetText = [this](QString &s) { ppDBText34GetText(s); };
    }
    caption(0, y + 20, QStringLiteral("Property Bag No:"));

    // Flags.
    y = 145;
    x = 0;
    for (const auto &[field, text] : {std::pair{"ESCAPERISK", "ESCAPE RISK"}, std::pair{"HIGHPROF", "HIGH PROFILE"},
                                      std::pair{"SUICIDEW", "SUICIDAL"}, std::pair{"HOLD", "HOLD"}}) {
        add(CheckBoxOf(&ppHoldmark, QLatin1String(field), x, y));
        // The next box starts 12 after the end of this caption, so the spacing follows the lengths
        // of the texts.
        x = caption(x + 5, y, QLatin1String(text)) + 12;
    }

    // Fingerprints.
    y = 153;
    for (const auto &[text, at] : {std::pair{"Right Index Finger In", 0.0}, std::pair{"Right Index Finger Out", 70.0}}) {
        add(plat::report::label(QRectF(at, y, 60, kFaceSheetRow), QLatin1String(text), Qt::AlignCenter));
        add(box(at, y + 5.5, 60, 35));
    }

    // The release.
    y = 196;
    x = caption(0, y, QStringLiteral("Date Released:"));
    value("RELDATE", x, y, 30, date);
    x = caption(70, y, QStringLiteral("Time Released:"));
    value("RELTIME", x, y, 30, time);

    // The print condition doubles as the band's before-print event: it does its work and then
    // answers true, so the band prints.
    t.printIf = [this] {
        rptHoldmarkBeforePrint();
        return true;
    };
}

// ---------------------------------------------------------------- handlers

void TdtmHMInmateDetailsFaceSheet::ppDBText34GetText(QString &Text)
{
    Guarded("ppDBText34GetText", Text, [this](QString &t) {
        // The test is for null alone, so a cell stored as an empty string leaves the text as it
        // came in.
        if (ppHoldmark.value(QStringLiteral("CELLNO")).isNull()) t = QStringLiteral("Cell not assigned.");
    });
}

void TdtmHMInmateDetailsFaceSheet::ppLabelOBTSGetText(QString &Text)
{
    Guarded("ppLabelOBTSGetText", Text, [](QString &t) {
        if (!dtmMastCfg) throw plat::DbError(QStringLiteral("The agency configuration is not open."));
        // The setting gives the name without a colon, which is added here to a site's own name and
        // to the default alike: "OBTS" prints as "OBTS:".
        t = dtmMastCfg->SharedIniReadString(QStringLiteral("JailUserStrings"), QStringLiteral("IDOther1"), QStringLiteral("OBTS")) + u':';
    });
}

void TdtmHMInmateDetailsFaceSheet::ppVarAddressGetText(QString &Text)
{
    Guarded("ppVarAddressGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString(); };
        // These columns come from the joined address and not from the booking. With no current
        // address they are null, become empty strings and give a blank line.
        t = AddressLine(v("HOUSENU"), v("QUAD"), v("STREET"), v("HOUSESU"));
    });
}

void TdtmHMInmateDetailsFaceSheet::ppvarCityStateZipGetText(QString &Text)
{
    Guarded("ppvarCityStateZipGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString().trimmed(); };
        // "Springfield", "IL" and "62701" give "Springfield, IL 62701".
        t = v("CITY") + QStringLiteral(", ") + v("STATE") + u' ' + v("ZIP");
    });
}

void TdtmHMInmateDetailsFaceSheet::ppvarPOBCityStateGetText(QString &Text)
{
    Guarded("ppvarPOBCityStateGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString().trimmed(); };
        // B_CITY and B_STATE come from the person's row in MNI, while the place of birth printed
        // before them is the booking's own column.
        t = v("B_CITY") + QStringLiteral(", ") + v("B_STATE");
    });
}

// The items live on between prints, so each property changed here is set for both outcomes: shown
// or hidden, moved or moved back. A new rule that handled one outcome alone would leave the state
// of the previous print behind.
void TdtmHMInmateDetailsFaceSheet::rptHoldmarkBeforePrint()
{
    std::vector<Item> &items = rptHoldmark.titleBand.items;
    // The signatures as they stand when the sheet is laid out.
    plat::report::Pipeline *pipelines[] = {&ppBookInmateSig, &ppBookOfficerSig, &ppBookWitnessSignature};
    // Walks forward through the band and hands its first three pictures to the pipelines in turn.
    // It relies on BuildLayout having placed that many, in the order inmate, officer, witness.
    size_t picture = 0;
    for (plat::report::Pipeline *p : pipelines) {
        while (picture < items.size() && items[picture].kind != Item::Kind::Picture) ++picture;
        p->first();
        // A missing signature assigns an empty image, which clears one left from an earlier print.
        // Bytes that are not a readable picture also give an empty image.
        items[picture].picture = p->eof() ? QImage() : QImage::fromData(p->value(QStringLiteral("SIGNATUREIMAGE")).toByteArray());
        ++picture;
    }
    ppBookInmateSig.first();
    // The cover goes away only when the data set is open, has a row and that row holds an image; a
    // row with a null image counts as not signed.
    items[ShapeBookInmateSig].visible = !(dsBookInmateSig.isActive() && !ppBookInmateSig.eof() &&
                                          !ppBookInmateSig.value(QStringLiteral("SIGNATUREIMAGE")).isNull());
    // Without an open booking module the witness items are hidden.
    const bool witness = dtmHoldmark && dtmHoldmark->ShowWitnessSignatures;
    for (size_t i : FBookWitnessItems) items[i].visible = witness;
    // The number shows when the shared settings are not open, and true is also the default passed
    // for the setting.
    const bool ssn = !dtmSharedINI || dtmSharedINI->GetBooleanValue(QStringLiteral("JailReports"), QStringLiteral("ShowSSNOnFaceSheet"), true);
    items[FSsnLabel].visible = items[FSsnValue].visible = ssn;
    // With the SSN hidden, the DOB's caption moves from 45 to the SSN caption's left edge at 0 and
    // its value to the SSN value's. moveLeft keeps the widths.
    items[FDobLabel].rect.moveLeft(ssn ? FDobLabelX : items[FSsnLabel].rect.left());
    items[FDobValue].rect.moveLeft(ssn ? FDobValueX : items[FSsnValue].rect.left());
}

// ---------------------------------------------------------------- the print

void TdtmHMInmateDetailsFaceSheet::PrintFaceSheet()
{
    PrintBookingInUse("PrintFaceSheet", [this](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
        // The sheet's own SQL replaces the base class's plain booking row. It must keep the
        // :FACICODE and :BOOKNO parameters, because the facility and the number are what is passed
        // along with it.
        if (!SelectBookingRowBy(faceSheetSql(BookingTableName(Table)), BookNo, m.xsFacilityID)) return;
        BindBooking();
        // The entry is written before printing starts, so a print that fails afterwards is logged
        // all the same.
        LogPrint(QStringLiteral("HOLDMARK"), QStringLiteral("Inmate Reports, Face Sheet"));
        PrintReport(Table == TBookingTable::Current, BookNo);
    });
}

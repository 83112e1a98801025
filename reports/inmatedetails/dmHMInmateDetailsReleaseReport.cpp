/*
 * Prints the sheet for one booking: release data from the booking row, then a section per case
 * with its charges and dispositions, then the site's text and two signatures. The constructor
 * builds the layout, in which the cases hang under the title band and the charges and dispositions
 * under each case, linked by key columns. PrintReleaseReport fills the three lists from the
 * booking module's generic queries and runs in two ways: on request for the booking in use, or
 * right after a release for the booking just moved to the released table. The file-wide gPrinting
 * keeps a second print from starting inside the first.
 */
#include "reports/inmatedetails/dmHMInmateDetailsReleaseReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Value.h"
#include "platform/seam/Prompt.h"

#include <QCoreApplication>

using plat::report::Item;

const QString TdtmHMInmateDetailsReleaseReport::kReleaseTextKey = QStringLiteral("0b1OKO0XdUbJzJHIV9Fu8C");

namespace {

// %1 is the booking table and %2 an extra condition on the alias c. %2 stands directly behind the
// closing parenthesis, so its text must either be empty or bring its own blank and AND.
const QString kReleaseCasesSql = QStringLiteral(
    "SELECT c.CASENO, c.BOOKNO, c.VORNID, c.COMMENTS, c.CANCEL, c.COURT, c.JUDGE, c.AGENCY, c.AGENCYNO, c.AGENCYNAME, c.ACTIVE, "
    "c.ARRAIGCOUNTYCOURT, c.ARRAIGCIRCUITCOURT, c.ARRAIGCIRCUITCOURTDATE, c.ARRAIGCIRCUITCOURTTIME, c.ARRAIGCOUNTYCOURTDATE, "
    "c.ARRAIGCOUNTYCOURTTIME, c.COURTCASENUM, c.OFFENSENO, c.ARRESTNO, c.STATUS, c.STATUSDESC, c.CASEInt, c.UNIQUEKEY "
    "FROM HMCASE c WHERE c.BOOKNO IN (SELECT j.BOOKNO FROM %1 j WHERE j.BOOKNO = :BOOKNO)%2 ORDER BY c.CASENO");
// Reads the charges of every case of the booking, also of cases the first select left out. Such
// charges do not print, because ppCharges shows only rows linked to a case in ppCases.
const QString kChargesSql = QStringLiteral(
    "SELECT ch.CHARGENO, ch.CASENO, ch.BOOKNO, ch.VORNID, ch.ADDITIONALKEY, ch.COMMENTS, ch.FSN, ch.FSDESC, ch.COUNTS, ch.GOC, "
    "ch.ACL, ch.ACD, ch.AON, ch.ADN, ch.DV, ch.HC, ch.UCR, ch.NCIC, ch.FCICCODEV, ch.OBTS, ch.GOCDESC, ch.CHRGDISPO, "
    "ch.STATUSDESC, ch.VIC_UPDATE, ch.GROUPID, ch.CHARGECATNUM, ch.CHARGEInt, ch.UNIQUEKEY, ch.BONDCHARGEAMOUNT FROM HMCHARGE ch "
    "WHERE ch.BOOKNO IN (SELECT c.BOOKNO FROM HMCASE c WHERE c.BOOKNO = :BOOKNO) ORDER BY ch.CASENO, ch.CHARGENO");
// Has no VORNID column; the person is in MNINO, which is why the link in BuildLayout names
// different columns on each side.
const QString kDispositionsSql = QStringLiteral(
    "SELECT d.CASENO, d.BOOKNO, d.MNINO, d.DISPONO, d.ADDITIONALKEY, d.DISPOCODE, d.DISPOCODEDESC, d.DISPODESC, d.ENTRYDATE, "
    "d.ENTRYTIME, d.OFFICERNO, d.ENTRYBYOFF, d.DISPOCOMMENTS, d.NEXTDISPODAY, d.NEXTDISPOTIME, d.VIC_UPDATE, d.UNIQUEKEY "
    "FROM HMDISPO d WHERE d.BOOKNO IN (SELECT c.BOOKNO FROM HMCASE c WHERE c.BOOKNO = :BOOKNO) ORDER BY d.CASENO");

// Shared by all instances of the module, so a second module object cannot start a print during the
// first one either.
bool gPrinting = false;

} // namespace

// ppInmateInfo is another name for the base's ppHoldmark, not a second pipeline: once the booking
// row is bound, both show it.
TdtmHMInmateDetailsReleaseReport::TdtmHMInmateDetailsReleaseReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsReleaseReport"), QStringLiteral("Release Sheet"), QStringLiteral("10"), Owner),
      rptRelease(Report()), ppInmateInfo(ppHoldmark)
{
    // The sheet is signed by the inmate and the officer only.
    FHasWitnessSignature = false;
    // Comes after FHasWitnessSignature is cleared, so the registration and the layout already find
    // it false.
    RegisterSignatureDataSets();
    BuildLayout();
}

// Lists no witness data set, in step with FHasWitnessSignature being false.
QList<plat::Dataset *> TdtmHMInmateDetailsReleaseReport::SignatureDataSets() { return {&dsInmateSig, &dsOfficerSig}; }

bool TdtmHMInmateDetailsReleaseReport::Printing() { return gPrinting; }

void TdtmHMInmateDetailsReleaseReport::BuildLayout()
{
    BuildCommonFrame();
    const double w = ContentWidth();
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();

    // The release: when, where the inmate was, the comment.
    // (the booking row is no main pipeline: the page header reads it on every page).
    plat::report::Band &t = rptRelease.titleBand;
    t.height = 17;
    // Writes into the title band; the similar lambda field below writes into the case header and
    // reads ppCases.
    auto add = [this, &t](const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = FieldOf(&ppInmateInfo, QLatin1String(f), x, y, width);
        i.displayFormat = format;
        t.items.push_back(i);
    };
    double x = AddCaption(t, 0, 1, QStringLiteral("Booking Date:"));
    add("BOOKDATE", x, 1, 25, date);
    x = AddCaption(t, 60, 1, QStringLiteral("Release Date:"));
    add("RELDATE", x, 1, 25, date);
    x = AddCaption(t, 120, 1, QStringLiteral("Release Time:"));
    add("RELTIME", x, 1, 25, time);
    x = AddCaption(t, 0, 6, QStringLiteral("Cell Assigned:"));
    add("CELLNO", x, 6, 100 - x);
    x = AddCaption(t, 0, 11, QStringLiteral("Comments:"));
    Item comment = plat::report::memo(QRectF(x, 11.7, w - x, 5), &ppInmateInfo, QStringLiteral("RELCOMMENT"));
    comment.onGetText = [this](QString &text) { ppDBMemo4GetMemo(text); };
    // A comment of several lines prints whole.
    comment.stretch = true;
    t.items.push_back(comment);

    // A section per case: numbers, courts, state, charges, dispositions.
    t.subReports.push_back(&rptCases);
    // The cases get their own pipeline and run once, under the title band, before the summary of
    // the sheet.
    rptCases.pipeline = &ppCases;
    ppCases.setMaster(&ppInmateInfo, QStringLiteral("BOOKNO"));
    plat::report::Group caseGroup;
    caseGroup.field = QStringLiteral("CASENO");
    caseGroup.keepTogether = true;
    plat::report::Band &h = caseGroup.header;
    h.height = 33;
    auto field = [this, &h](const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = FieldOf(&ppCases, QLatin1String(f), x, y, width);
        i.displayFormat = format;
        h.items.push_back(i);
    };
    Item rule;
    rule.kind = Item::Kind::Line;
    rule.rect = QRectF(0, 0.5, w, 0);
    h.items.push_back(rule);
    AddCaption(h, 0, 1, QStringLiteral("Case:"));
    x = AddCaption(h, 14, 1, QStringLiteral("Case No:"));
    field("CASENO", x, 1, 70 - x);
    x = AddCaption(h, 72, 1, QStringLiteral("Court Case No:"));
    field("COURTCASENUM", x, 1, w - x);
    // Each entry gives a line's height, its box column, caption, date column and time column. The
    // loop draws the county court at 6 and the circuit court at 11 with the same horizontal
    // positions.
    const QList<std::tuple<double, const char *, const char *, const char *, const char *>> courts{
        {6, "ARRAIGCOUNTYCOURT", "County Court", "ARRAIGCOUNTYCOURTDATE", "ARRAIGCOUNTYCOURTTIME"},
        {11, "ARRAIGCIRCUITCOURT", "Circuit Court", "ARRAIGCIRCUITCOURTDATE", "ARRAIGCIRCUITCOURTTIME"}};
    for (const auto &[y, box, caption, day, hour] : courts) {
        h.items.push_back(CheckBoxOf(&ppCases, QLatin1String(box), 14, y));
        AddCaption(h, 19, y, QLatin1String(caption));
        x = AddCaption(h, 50, y, QStringLiteral("Court Date:"));
        field(day, x, y, 25, date);
        x = AddCaption(h, 100, y, QStringLiteral("Court Time:"));
        field(hour, x, y, 25, time);
    }
    h.items.push_back(CheckBoxOf(&ppCases, QStringLiteral("ACTIVE"), 14, 16));
    AddCaption(h, 19, 16, QStringLiteral("Active"));
    h.items.push_back(CheckBoxOf(&ppCases, QStringLiteral("CANCEL"), 50, 16));
    AddCaption(h, 55, 16, QStringLiteral("Canceled"));
    // "Closed" is no column: the print handler ticks it.
    Item closed = CheckBoxOf(nullptr, QString(), 86, 16);
    // The size before the append is the index the box is about to get. An index stays right when
    // the list grows or the group is moved, where a pointer to the item might not; items may only
    // be appended after it.
    FCloseCaseBox = h.items.size();
    h.items.push_back(closed);
    AddCaption(h, 91, 16, QStringLiteral("Closed"));
    AddCaption(h, 0, 21.5, QStringLiteral("Charge(s):"));
    const QList<QPair<double, const char *>> columns{
        {14, "Statute"}, {50, "Counts"}, {66, "Charge Code"}, {92, "Charge Description"}, {170, "Bond Amount"}};
    for (const auto &[at, text] : columns) AddCaption(h, at, 27, QLatin1String(text), 8);
    h.printIf = [this] {
        // Goes through rptCases.groups because the local caseGroup no longer exists when this
        // runs. The tick is set anew before each case header, so one case's state does not carry
        // over to the next.
        rptCases.groups.front().header.items[FCloseCaseBox].checked = dbchkCloseCasePrint();
        return true;
    };

    // The case's charges, one line each.
    rptCases.detail.subReports.push_back(&rptCharges);
    rptCharges.pipeline = &ppCharges;
    // All three columns must agree, so charges of another case with the same booking never appear
    // under this one.
    ppCharges.setMaster(&ppCases, QStringLiteral("CASENO;BOOKNO;VORNID"));
    QFont small = Item::defaultFont();
    small.setPointSizeF(8);
    // Builds one column of the charge line in the small font, left-aligned unless told otherwise;
    // counts and bond amounts pass right alignment.
    auto charge = [&](const char *f, double at, double width, int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        Item i = FieldOf(&ppCharges, QLatin1String(f), at, 0, width);
        i.font = small;
        i.alignment = alignment;
        return i;
    };
    Item bond = charge("BONDCHARGEAMOUNT", 170, 25, Qt::AlignRight | Qt::AlignVCenter);
    bond.onGetText = [this](QString &text) { ppDBBondAmountGetText(text); };
    rptCharges.detail.height = 5;
    rptCharges.detail.items = {charge("FSN", 14, 35), charge("COUNTS", 50, 10, Qt::AlignRight | Qt::AlignVCenter), charge("FCICCODEV", 66, 25),
                               charge("FSDESC", 92, 77), bond};

    // The case's dispositions after its charges (the case's own row: a group
    // footer prints once the next case is read).
    rptCases.detail.subReports.push_back(&rptHMDispo);
    caseGroup.footer.height = 3;
    // h and the field lambda refer to the local group, so the header must be complete before this
    // move.
    rptCases.groups.push_back(std::move(caseGroup));
    rptHMDispo.pipeline = &ppHMDispo;
    // The first list names the case columns and the second the disposition columns, paired by
    // position: VORNID of the case is compared with MNINO of the disposition.
    ppHMDispo.setMaster(&ppCases, QStringLiteral("CASENO;BOOKNO;VORNID"), QStringLiteral("CASENO;BOOKNO;MNINO"));
    rptHMDispo.titleBand.height = 6;
    rptHMDispo.titleBand.items.push_back(Caption(14, 1, 80, QStringLiteral("Disposition(s)")));
    plat::report::Band &d = rptHMDispo.detail;
    d.height = 5;
    x = AddCaption(d, 14, 0, QStringLiteral("Disposition Description:"), 8);
    Item description = FieldOf(&ppHMDispo, QStringLiteral("DISPODESC"), x, 0, w - x);
    description.font = small;
    d.items.push_back(description);

    // The summary: the site's release text and the signatures.
    plat::report::Band &s = rptRelease.summary;
    s.height = 6;
    Item custom = CustomTextOf(kReleaseTextKey, 0, 4, w, "rptReleaseBeforePrint");
    custom.onGetText = [this](QString &text) { rptReleaseBeforePrint(text); };
    s.items.push_back(custom);
    AddSignatures(s);
}

// ---------------------------------------------------------------- handlers

void TdtmHMInmateDetailsReleaseReport::ppDBMemo4GetMemo(QString &Text)
{
    Guarded("ppDBMemo4GetMemo", Text, [this](QString &t) { t = CommentText(ppInmateInfo.value(QStringLiteral("RELCOMMENT"))); });
}

bool TdtmHMInmateDetailsReleaseReport::dbchkCloseCasePrint()
{
    // Closed means neither canceled nor active: both flags 0 gives a tick, and either one set
    // gives none. A null flag reads as false, so a case with two nulls is ticked as well.
    return !ppCases.value(QStringLiteral("CANCEL")).toBool() && !ppCases.value(QStringLiteral("ACTIVE")).toBool();
}

void TdtmHMInmateDetailsReleaseReport::ppDBBondAmountGetText(QString &Text)
{
    const QVariant amount = ppCharges.value(QStringLiteral("BONDCHARGEAMOUNT"));
    // A charge without a bond amount prints a fixed zero amount and not a blank.
    if (amount.isNull()) {
        Text = QStringLiteral("$0.00");
        return;
    }
    // A value already held as Money is used directly; another type is parsed from its text.
    Text = FormatCurrency(amount.metaType() == QMetaType::fromType<plat::Money>() ? amount.value<plat::Money>()
                                                                                 : plat::Money::parse(amount.toString()));
}

void TdtmHMInmateDetailsReleaseReport::rptReleaseBeforePrint(QString &Text)
{
    // Without a stored text the item is emptied, and the signatures follow directly.
    const QString stored = ReadCustomText(kReleaseTextKey);
    Text = stored.isEmpty() ? QString() : CustomTextAsHtml(stored);
}

// ---------------------------------------------------------------- the print

const QString TdtmHMInmateDetailsReleaseReport::kLogNote = QStringLiteral("Inmate Reports, Release Sheet");

void TdtmHMInmateDetailsReleaseReport::PrintReleaseReport(bool OnInmateRelease)
{
    // A call made while a print is under way returns at once, without a message. The test has to
    // stand before Done is created; otherwise the refused call would clear the flag of the running
    // print on its way out.
    if (gPrinting) return;
    gPrinting = true;
    // Clears the flag however the method is left, by a return or by an exception, so a failed
    // print does not block the next one.
    struct Done {
        ~Done() { gPrinting = false; }
    } done;
    // Used by both ways of printing below; only the table, the booking number and the tests on
    // OnInmateRelease make the difference.
    const auto steps = [&](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
        if (!SelectBookingRow(Table, BookNo, m.xsFacilityID)) return;
        const plat::ParamList params{{QStringLiteral("BOOKNO"), BookNo}};
        // A sealed case, with its charges and dispositions under it, prints only for a user who may see it.
        SelectInto(*m.qryGeneric2, kReleaseCasesSql.arg(BookingTableName(Table), UnsealedCasesCondition(QStringLiteral("c"))), params);
        // There is no test for an empty case list: a booking without cases still gets its sheet.
        SelectInto(*m.qryGeneric3, kChargesSql, params);
        SelectInto(*m.qryGeneric4, kDispositionsSql, params);
        // The sheet of a release is signed as the booking's last current sheet.
        const bool signedPrint = SignedPrint(OnInmateRelease || BookingInUseIsCurrent(), SignatureReportKey());
        // Stays true except in one case: a release, an unsigned print, and a user who answers yes
        // to the preview. The question is not asked for a signed print or for a sheet printed on
        // request.
        bool toPrinter = true;
        if (OnInmateRelease && !signedPrint && plat::Prompt::current().confirm(QStringLiteral("Show release information report preview?")))
            toPrinter = false;
        BindBooking();
        ppCases.setDataset(m.qryGeneric2);
        ppCharges.setDataset(m.qryGeneric3);
        ppHMDispo.setDataset(m.qryGeneric4);
        // The sheet of a release was logged with the release, in its transaction.
        if (!OnInmateRelease) LogPrint(QStringLiteral("HOLDMARK"), kLogNote);
        // Handles waiting events, such as repaints after the question closes, before the print
        // begins. A user command handled here could call this method again, which the gPrinting
        // test turns away.
        QCoreApplication::processEvents();
        PrintReportAs(signedPrint, BookNo, toPrinter);
    };
    // A print on request finds its booking and table through the booking in use. After a release
    // the table is fixed to the released one, and the number comes from dtmHoldmark, or is empty
    // when that module does not exist.
    if (!OnInmateRelease) {
        PrintBookingInUse("PrintReleaseReport", steps);
        return;
    }
    // Printed once the release is stored: the booking is a released one now.
    // A sheet that cannot be read or printed now is told as such: the release stands.
    PrintBooking("PrintReleaseReport", TBookingTable::Released, dtmHoldmark ? dtmHoldmark->xsHMNO : QString(), steps,
                 QStringLiteral("The inmate was released, but the release sheet could not be read or printed: "));
}

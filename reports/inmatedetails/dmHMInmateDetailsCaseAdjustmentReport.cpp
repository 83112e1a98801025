/*
 * Prints one booking's cases with their sentence time figures and, beneath each case, the
 * adjustments linked to it. The constructor builds the layout once; a print run then fills three
 * queries of the booking module and hands them to the pipelines. Data runs down a chain from the
 * booking to its cases, to the links, to the adjustments, each step keyed on the current row of
 * the one before. The sub-reports are nested in the same order, so nesting and master links have
 * to change together. During printing, text handlers read the current row and turn day counts and
 * kind numbers into words.
 */
#include "reports/inmatedetails/dmHMInmateDetailsCaseAdjustmentReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/seam/Prompt.h"

#include <cmath>

using plat::report::Item;

namespace {

// %1 takes the name of the booking table and %2 an extra condition on alias c. That condition is
// pasted directly after the closing bracket, so it must be empty or bring its own leading space
// and AND.
const QString kCasesSql = QStringLiteral(
    "SELECT c.CASENO, c.BOOKNO, c.VORNID, c.COMMENTS, c.CANCEL, c.COURT, c.JUDGE, c.AGENCY, c.AGENCYNO, c.AGENCYNAME, c.CLASS, "
    "c.LEVEL, c.BONDNONE, c.BONDAMOUNT, c.SENTSTART, c.SENTEND, c.SENTGAINDAYS, c.ACTIVE, c.BONDLEO, c.BONDLEOAUTH, "
    "c.BONDLEOAMOUNT, c.BONDJUD, c.BONJUDNAME, c.BONDJUDGEAMOUNT, c.BONDCASH, c.BONDFIRSTAPPEAMOUNT, c.BONDROR, c.BONDCONDNVL, "
    "c.BONDCONDNOTVIOLAW, c.BONDCONDNOTALCOHOL, c.BONDCONDNOTOPVEH, c.BONDCONDNOTVICTIM, c.BONDCONDNOTLEAVE_C, "
    "c.BONDCONDNOTLEAVE_S, c.BONDCONDPUBDEFEND, c.BONDCONDOTHER, c.BONDCONDCOMMENTS, c.GIVESUPATTORNEY, c.RETAINPRIVATEATTORNEY, "
    "c.STATESUNABLEAFFORDATTOR, c.NOTQUALIFYFORATTORN, c.UNDECIDEDONATTORN, c.PROBABLECAUSE, c.NOPROBABLECAUSE, "
    "c.ARRAIGCOUNTYCOURT, c.ARRAIGCIRCUITCOURT, c.ARRAIGCIRCUITCOURTDATE, c.ARRAIGCIRCUITCOURTTIME, c.ARRAIGCOUNTYCOURTDATE, "
    "c.CITIZENSHIP, c.ARRAIGCOUNTYCOURTTIME, c.MARITALSTATUS, c.COURTCASENUM, c.OFFENSENO, c.ARRESTNO, c.ARROFFNO, c.ARROFFNAME, "
    "c.ARR_DATE, c.ARR_TIME, c.SENTCOMMENTS, c.CREDITTIMESERVDAYS, c.BONDPTR, c.BONDPTRIQ, c.BONDPURGE, c.BONDPRO, c.BONDANY, "
    "c.SENTDAYS, c.BONDSURETY, c.OBTS, c.ADDBY, c.ADDBYNO, c.PRINTBY, c.PRINTBYNO, c.STATUS, c.STATUSDESC, c.SENTENDESTIMATED, "
    "c.APPLYGAINDAYS, c.CIVIL, c.RULINGDATE, c.PUBLICDEFENDERASSIGNED, c.VIC_UPDATE, c.CaseID, c.CaseGroup, c.CaseOrder, "
    "c.CaseLength, c.CaseStartTime, c.CaseEndTime, c.CaseCreditForTimeServed, c.CasePartTimeFlag, c.CaseScheduleIn, "
    "c.CaseScheduleOut, c.CaseTimePerWeek, c.CaseTimeServed, c.CaseTimeWorked, c.CaseTimeCredited, c.CaseTimeRemaining, "
    "c.CaseGCGainTimeFlag, c.CaseExtraGainTimeFlag, c.CaseCivilFlag, c.CaseDOCFlag, c.CaseCompleteFlag, c.CaseRulingTime, "
    "c.CASEInt, c.CaseEstimatedEndTime, c.UNIQUEKEY, c.CaseAwardGCGainTimeUpFrontFlag FROM HMCASE c "
    "WHERE c.BOOKNO IN (SELECT j.BOOKNO FROM %1 j WHERE j.BOOKNO = :BOOKNO)%2 ORDER BY c.CASENO");
// A link row qualifies when its booking has adjustments and its case passes the condition put in
// %1. The inner query also calls HMCASE c, so the condition text built for kCasesSql fits here
// unchanged; renaming the alias in one query breaks the sharing.
const QString kLinksSql = QStringLiteral(
    "SELECT l.AdjustmentID, l.BookNo, l.CaseNo, l.UNIQUEKEY FROM SENTENCEADJCASELIST l "
    "WHERE l.BOOKNO IN (SELECT a.BOOKNO FROM SENTENCEADJUSTMENTS a WHERE a.BOOKNO = :BOOKNO) "
    "AND l.CASENO IN (SELECT c.CASENO FROM HMCASE c WHERE c.BOOKNO = :BOOKNO%1) ORDER BY l.CASENO");
// The adjustments alone: each prints under every case its links name.
const QString kAdjustmentsSql = QStringLiteral(
    "SELECT a.BookNo, a.AdjusterID, a.AdjusterName, a.AdjustmentAmount, a.AdjustmentComments, a.AdjustmentID, a.AdjustmentKind, "
    "a.AdjustmentTime, a.UNIQUEKEY FROM SENTENCEADJUSTMENTS a WHERE a.BOOKNO = :BOOKNO ORDER BY a.AdjustmentTime");

} // namespace

// rptCaseAdjustments is bound to the base's own report and is not a second one, so settings made
// through it apply to the report that the base prints. BuildLayout appends bands and groups and
// must run once per object.
TdtmHMInmateDetailsCaseAdjustmentReport::TdtmHMInmateDetailsCaseAdjustmentReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsCaseAdjustmentReport"), QStringLiteral("Case Adjustment Report"),
                              QStringLiteral("3"), Owner),
      rptCaseAdjustments(Report())
{
    BuildLayout();
}

// The size is decoded without its sign and the sign is put back in front, so -1.5 gives "-1d 12h
// 0m" with a single minus. The sign is dropped when all three parts are zero, so a few negative
// seconds print as "0d 0h 0m".
QString TdtmHMInmateDetailsCaseAdjustmentReport::DaysHoursMinutesText(double Days)
{
    int d = 0, h = 0, m = 0;
    DecodeDaysHoursMinutes(std::fabs(Days), d, h, m);
    const QString text = QStringLiteral("%1d %2h %3m").arg(d).arg(h).arg(m);
    return Days < 0 && (d || h || m) ? u'-' + text : text;
}

// Whole days are folded into the hours: 1.5 days decodes to 1 day and 12 hours and prints as "36h
// 0m". The sign follows the same rule as in DaysHoursMinutesText.
QString TdtmHMInmateDetailsCaseAdjustmentReport::HoursMinutesText(double Days)
{
    int d = 0, h = 0, m = 0;
    DecodeDaysHoursMinutes(std::fabs(Days), d, h, m);
    const QString text = QStringLiteral("%1h %2m").arg(d * 24 + h).arg(m);
    return Days < 0 && (d || h || m) ? u'-' + text : text;
}

// A null or non-numeric kind converts to 0 and falls to the default branch, which prints the
// value's own text, empty for null.
QString TdtmHMInmateDetailsCaseAdjustmentReport::AdjustmentKindText(const QVariant &Kind)
{
    switch (Kind.toInt()) {
    case 1: return QStringLiteral("Extra time EARNED from case time worked.");
    case 2: return QStringLiteral("Extra time EARNED because of any incident.");
    case 3: return QStringLiteral("Good conduct time EARNED from case time served.");
    case 4: return QStringLiteral("General time LOST because of any incident.");
    case 5: return QStringLiteral("Good conduct time LOST because of any incident.");
    default: return Kind.toString();
    }
}

void TdtmHMInmateDetailsCaseAdjustmentReport::BuildLayout()
{
    // Letter landscape, 6.35 mm on every side.
    rptCaseAdjustments.pageSize = QSizeF(279.4, 215.9);
    BuildCommonFrame();
    rptCaseAdjustments.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // The width is read after the page size and margins have been set. The time-per-week value,
    // the underline and the comments column all stretch to it.
    const double w = ContentWidth();
    const QString dateTime = QvDateTimeFormats::ShortDateTime();

    // The booking's cases (the booking row is no main pipeline: the page
    // header reads it on every page).
    rptCaseAdjustments.titleBand.subReports.push_back(&rptCases);
    rptCases.pipeline = &ppCases;
    // Ties the cases to the booking row by BOOKNO; the links and adjustments below hang on this
    // same chain.
    ppCases.setMaster(&ppHoldmark, QStringLiteral("BOOKNO"));
    plat::report::Group caseGroup;
    caseGroup.field = QStringLiteral("CASENO");
    caseGroup.keepTogether = true;
    // h refers to the header inside the local group and holds until the group is moved into
    // rptCases at the end of this section. The callbacks stored in the items therefore capture
    // this and not h.
    plat::report::Band &h = caseGroup.header;
    h.height = 32;
    // Adds a field of the case to the header and returns its index. An index stays valid when
    // later push_back calls make the vector reallocate, which a reference to the item would not.
    auto value = [this, &h](const char *field, double x, double y, double width, void (TdtmHMInmateDetailsCaseAdjustmentReport::*text)(QString &)) {
        Item i = FieldOf(&ppCases, QLatin1String(field), x, y, width);
        // Without a handler the field prints its own value, as the case number and the two dates
        // do.
        if (text) i.onGetText = [this, text](QString &t) { (this->*text)(t); };
        h.items.push_back(i);
        return h.items.size() - 1;
    };
    using R = TdtmHMInmateDetailsCaseAdjustmentReport;
    double x = AddCaption(h, 0, 1, QStringLiteral("Case No:"));
    value("CASENO", x, 1, 50 - x, nullptr);
    x = AddCaption(h, 60, 1, QStringLiteral("Start Date/Time:"));
    const size_t start = value("CaseStartTime", x, 1, 40, nullptr);
    h.items[start].displayFormat = dateTime;
    x = AddCaption(h, 140, 1, QStringLiteral("End Date/Time:"));
    const size_t end = value("CaseEndTime", x, 1, 40, nullptr);
    h.items[end].displayFormat = dateTime;
    const QList<std::tuple<const char *, const char *, void (R::*)(QString &)>> figures{
        {"Length:", "CaseLength", &R::ppDBText538GetText},
        {"Actual Time Served:", "CaseTimeServed", &R::ppDBText549GetText},
        {"Time Worked in Jail:", "CaseTimeWorked", &R::ppDBText560GetText},
        {"Gain Time Credit:", "CaseTimeCredited", &R::ppDBText540GetText},
        {"CTS:", "CaseCreditForTimeServed", &R::ppDBText561GetText},
        {"Time Remaining:", "CaseTimeRemaining", &R::ppDBText546GetText}};
    // Lays the six figures out in two rows of three, 90 apart across and 5 apart down. CTS has i =
    // 4, so it starts at 90 across and 11 down. Each value ends at 88 within its column, leaving a
    // gap of 2 before the next caption.
    for (int i = 0; i < figures.size(); ++i) {
        const auto &[caption, field, text] = figures[i];
        const double at = (i % 3) * 90, y = 6 + (i / 3) * 5;
        x = AddCaption(h, at, y, QLatin1String(caption));
        value(field, x, y, at + 88 - x, text);
    }
    const QList<QPair<const char *, const char *>> flags{{"CaseGCGainTimeFlag", "Good Conduct Gain Time"},
                                                         {"CaseExtraGainTimeFlag", "Extra Gain Time"},
                                                         {"CaseDOCFlag", "Dept of Corrections"},
                                                         {"CasePartTimeFlag", "Weekender"}};
    x = 0;
    for (const auto &[field, text] : flags) {
        // The boxes run from left to right: the caption starts 5 after its box, and the next box
        // starts 6 after the position AddCaption returns. Longer captions push the later boxes
        // towards the time-per-week caption at 190.
        h.items.push_back(CheckBoxOf(&ppCases, QLatin1String(field), x, 16));
        x = AddCaption(h, x + 5, 16, QLatin1String(text)) + 6;
    }
    // The size before the caption is added is the index the caption will get, so this line must
    // stay ahead of AddCaption. The value's index comes from the lambda afterwards.
    FTimePerWeekItems.push_back(h.items.size());
    x = AddCaption(h, 190, 16, QStringLiteral("Time Served Per Week:"));
    FTimePerWeekItems.push_back(value("CaseTimePerWeek", x, 16, w - x, &R::ppDBText564GetText));
    // The condition is always true and never suppresses the header. It serves as a hook that sets
    // the visibility of the time-per-week items from the current case.
    h.printIf = [this] {
        dbchkWeekenderPrint();
        return true;
    };
    AddCaption(h, 0, 21.5, QStringLiteral("Adjustment Information:"));
    const QList<QPair<double, const char *>> columns{{0, "Date/Time"},     {38, "Amount"},      {66, "Type"},
                                                     {156, "Adjuster Name"}, {200, "Adjuster No"}, {222, "Comments"}};
    for (const auto &[at, text] : columns) AddCaption(h, at, 26.5, QLatin1String(text), 8);
    Item underline;
    underline.kind = Item::Kind::Line;
    underline.rect = QRectF(0, 31.5, w, 0);
    h.items.push_back(underline);
    caseGroup.footer.height = 4;
    // The header and its callbacks move into rptCases here. Later code has to reach them through
    // rptCases.groups, as dbchkWeekenderPrint does.
    rptCases.groups.push_back(std::move(caseGroup));

    // Under each case the adjustments its links name, one line each.
    rptCases.detail.subReports.push_back(&rptSentAdjCaseList);
    rptSentAdjCaseList.pipeline = &ppSentAdjCaseList;
    // The two key lists pair up by position, BOOKNO with BookNo and CASENO with CaseNo, so they
    // must keep the same order and length.
    ppSentAdjCaseList.setMaster(&ppCases, QStringLiteral("BOOKNO;CASENO"), QStringLiteral("BookNo;CaseNo"));
    rptSentAdjCaseList.detail.subReports.push_back(&rptSentAdj);
    rptSentAdj.pipeline = &ppSentAdj;
    // The link row supplies the AdjustmentID. This lets one adjustment row serve several cases
    // without being selected once per case.
    ppSentAdj.setMaster(&ppSentAdjCaseList, QStringLiteral("BookNo;AdjustmentID"));
    QFont small = Item::defaultFont();
    small.setPointSizeF(8);
    // Builds one column of the adjustment line in the small font. It is called within this method
    // alone, so capturing locals by reference is enough here, while the handlers attached below
    // capture this.
    auto line = [&](const char *field, double at, double width) {
        Item i = FieldOf(&ppSentAdj, QLatin1String(field), at, 0, width);
        i.font = small;
        return i;
    };
    plat::report::Band &d = rptSentAdj.detail;
    d.height = 5;
    Item time = line("AdjustmentTime", 0, 37);
    time.displayFormat = dateTime;
    Item amount = line("AdjustmentAmount", 38, 27);
    amount.onGetText = [this](QString &t) { ppDBText567GetText(t); };
    Item kind = line("AdjustmentKind", 66, 89);
    kind.onGetText = [this](QString &t) { ppDBText568GetText(t); };
    Item comments = plat::report::memo(QRectF(222, 0.7, w - 222, 4.3), &ppSentAdj, QStringLiteral("AdjustmentComments"));
    comments.font = small;
    comments.onGetText = [this](QString &t) { ppDBMemo7GetMemo(t); };
    // Copies the finished items into the band, so handlers, fonts and formats must be set on the
    // local items before this point.
    d.items = {time, amount, kind, line("AdjusterName", 156, 43), line("AdjusterID", 200, 21), comments};

    AddSignatures(rptCaseAdjustments.summary);
}

// ---------------------------------------------------------------- handlers

void TdtmHMInmateDetailsCaseAdjustmentReport::Duration(const char *Handler, plat::report::Pipeline &Pipeline, const char *Field,
                                                       QString &Text)
{
    // A null duration prints blank, while a stored zero prints "0d 0h 0m", so a figure that was
    // not recorded can be told from one that is nil.
    Guarded(Handler, Text, [&Pipeline, Field](QString &t) {
        const QVariant days = Pipeline.value(QLatin1String(Field));
        t = days.isNull() ? QString() : DaysHoursMinutesText(days.toDouble());
    });
}

// Time worked is shown in hours and does not go through Duration, which would split off the days:
// 2.125 days prints as "51h 0m". Null still prints blank.
void TdtmHMInmateDetailsCaseAdjustmentReport::ppDBText560GetText(QString &Text)
{
    Guarded("ppDBText560GetText", Text, [this](QString &t) {
        const QVariant days = ppCases.value(QStringLiteral("CaseTimeWorked"));
        t = days.isNull() ? QString() : HoursMinutesText(days.toDouble());
    });
}

void TdtmHMInmateDetailsCaseAdjustmentReport::dbchkWeekenderPrint()
{
    // A null flag counts as false, so the caption and value stay hidden for that case.
    const bool weekender = ppCases.value(QStringLiteral("CasePartTimeFlag")).toBool();
    // Needs the group added by BuildLayout. The stored indexes hold as long as no header item is
    // inserted before them or removed.
    plat::report::Band &h = rptCases.groups.front().header;
    // Visibility is written both ways, because the same items serve all the cases and would
    // otherwise keep the state of the case before.
    for (size_t i : FTimePerWeekItems) h.items[i].visible = weekender;
}

void TdtmHMInmateDetailsCaseAdjustmentReport::ppDBText568GetText(QString &Text)
{
    Guarded("ppDBText568GetText", Text, [this](QString &t) { t = AdjustmentKindText(ppSentAdj.value(QStringLiteral("AdjustmentKind"))); });
}

void TdtmHMInmateDetailsCaseAdjustmentReport::ppDBMemo7GetMemo(QString &Text)
{
    // The comment is read from the current row again and replaces whatever text was passed in.
    Guarded("ppDBMemo7GetMemo", Text, [this](QString &t) { t = CommentText(ppSentAdj.value(QStringLiteral("AdjustmentComments"))); });
}

// ---------------------------------------------------------------- the print

void TdtmHMInmateDetailsCaseAdjustmentReport::PrintCaseAdjustmentReport()
{
    // All checks that can end the run come before the log entry and the print, so an early return
    // leaves no log entry for a report that was not printed.
    PrintBookingInUse("PrintCaseAdjustmentReport", [this](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
        if (!SelectBookingRowBy(BookingRowSql(Table), BookNo, m.xsFacilityID, QStringLiteral("No active inmates were found."))) return;
        const plat::ParamList params{{QStringLiteral("BOOKNO"), BookNo}};
        // A sealed case, and the adjustments only it names, print only for a user who may see it.
        const QString unsealed = UnsealedCasesCondition(QStringLiteral("c"));
        // The same unsealed text goes into this query and the link query, so a case left out here
        // has no links either.
        SelectInto(*m.qryGeneric2, kCasesSql.arg(BookingTableName(Table), unsealed), params);
        if (m.qryGeneric2->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No cases were found for any active inmates."));
            return;
        }
        SelectInto(*m.qryGeneric3, kLinksSql.arg(unsealed), params);
        if (m.qryGeneric3->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No adjustments were found for any active inmates."));
            return;
        }
        // This query has no sealed-case filter. An adjustment is reached through a link row, so
        // one named by filtered-out cases alone is loaded but has no place to print.
        SelectInto(*m.qryGeneric4, kAdjustmentsSql, params);
        BindBooking();
        // The pipelines read these shared queries of the booking module during the print, so
        // nothing may refill them while the report is running.
        ppCases.setDataset(m.qryGeneric2);
        ppSentAdjCaseList.setDataset(m.qryGeneric3);
        ppSentAdj.setDataset(m.qryGeneric4);
        LogPrint(QStringLiteral("HMCASE"), QStringLiteral("Inmate Reports, Case Adjustments"));
        PrintReport(Table == TBookingTable::Current, BookNo);
    });
}

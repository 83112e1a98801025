// The text handlers and calculations the booking module's layouts print through.

#include "foundation/fmDateTimeEntry.h"
#include "reports/booking/fmHoldmarkReportsInternal.h"
#include "reports/booking/utHoldmarkReportTexts.h"

using namespace holdmarkreports;
namespace texts = HoldmarkReportTexts;

// ---------------------------------------------------------------- handler helpers

void TfrmHoldmarkReports::Guarded(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText)
{
    // NotNull, Name and Duration all end up here, so a handler that uses them needs no guard of
    // its own. The handler's name goes along to FGuard with the text and the work to run.
    FGuard.Run(Handler, Text, GetText);
}

// Replaces the text only when the field is null; otherwise Text is left as it arrived, so the item
// must already hold the field's value. A string that is empty but not null does not count as
// missing and keeps its empty text.
void TfrmHoldmarkReports::NotNull(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, const char *Field,
                                  const QString &Fallback)
{
    Guarded(Handler, Text, [&](QString &t) {
        if (Pipeline.value(QLatin1String(Field)).isNull()) t = Fallback;
    });
}

// Builds a person's name from the current row of the given pipeline, which must supply FNAME,
// MNAME and LNAME.
void TfrmHoldmarkReports::Name(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, bool WithSuffix)
{
    Guarded(Handler, Text, [&](QString &t) {
        auto v = [&Pipeline](const char *f) { return Pipeline.value(QLatin1String(f)); };
        // TITLE is read only when the suffix is wanted; otherwise a null value takes its place, so
        // a pipeline without that field can still be used.
        t = texts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), WithSuffix ? v("TITLE") : QVariant());
    });
}

// Formats a length of time stored as a number of days, taken from an adjustment row or from the
// current case row.
void TfrmHoldmarkReports::Duration(const char *Handler, QString &Text, bool Adjustments, const char *Field, bool Hours)
{
    Guarded(Handler, Text, [&](QString &t) {
        // FCaseRow is looked up at print time, so it must already point to the pipeline that holds
        // the listing's cases. Binding by reference avoids copying the pipeline.
        const plat::report::Pipeline &rows = Adjustments ? ppSentAdj : *FCaseRow;
        // A null or unreadable value converts to 0 and is formatted as a zero length, not as a
        // missing one.
        const double days = rows.value(QLatin1String(Field)).toDouble();
        t = Hours ? texts::HoursMinutes(days) : texts::DaysHoursMinutes(days);
    });
}

// ---------------------------------------------------------------- text handlers

void TfrmHoldmarkReports::ppDBAgencyGetText(QString &Text)
{
    Guarded("ppDBAgencyGetText", Text, [this](QString &t) { t = GetCachedAgencyName(); });
}

void TfrmHoldmarkReports::ppvarHMUserNameGetText(QString &Text)
{
    Guarded("ppvarHMUserNameGetText", Text, [](QString &t) { t = OpenHoldmark().xsHMUserName; });
}

void TfrmHoldmarkReports::ppvarInmNameHoldmarkGetText(QString &Text) { Name("ppvarInmNameHoldmarkGetText", Text, ppHoldmark); }

// Unlike Name, this prints nothing when LNAME is empty, even if a first name is present: an FNAME
// of ANN with no LNAME gives an empty text.
void TfrmHoldmarkReports::ppvarActiveInmNameGetText(QString &Text)
{
    Guarded("ppvarActiveInmNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = v("LNAME").toString().isEmpty() ? QString() : texts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"));
    });
}

// Reads the same pipeline as ppvarActiveInmNameGetText but without its test for an empty last
// name.
void TfrmHoldmarkReports::ppVariable71GetText(QString &Text) { Name("ppVariable71GetText", Text, ppHoldmark2); }
void TfrmHoldmarkReports::ppvarFAInmNameGetText(QString &Text) { Name("ppvarFAInmNameGetText", Text, ppHoldmarkFA); }
void TfrmHoldmarkReports::ppvarInactiveInmNameGetText(QString &Text) { Name("ppvarInactiveInmNameGetText", Text, dbpJailHistory); }

// Sets inactive inmates in italics in listings that can mix both kinds.
void TfrmHoldmarkReports::ppvarInactiveInmNameGetFont(QFont &Font)
{
    FGuard.Run("ppvarInactiveInmNameGetText", [&] {
        const plat::Dataset *rows = dbpJailHistory.dataset();
        // Without a dataset or an IsActiveInmate field there is nothing to tell the kinds apart,
        // so the font stays as it is.
        if (!rows || !rows->findField(QStringLiteral("IsActiveInmate"))) return;
        // The flag is compared as text, so null, 0 or anything other than 1 gives italics. The
        // value is set both ways, which clears italics left from an earlier row.
        Font.setItalic(dbpJailHistory.value(QStringLiteral("IsActiveInmate")).toString() != u"1");
    });
}

// Head count and keep-from names are built without the suffix, so TITLE is not read from these two
// pipelines.
void TfrmHoldmarkReports::ppvarHeadCountInmNameGetText(QString &Text) { Name("ppvarHeadCountInmNameGetText", Text, ppHeadCount, false); }
void TfrmHoldmarkReports::ppvarKeepFromInmNameGetText(QString &Text) { Name("ppvarKeepFromInmNameGetText", Text, ppKeepFrom, false); }
void TfrmHoldmarkReports::ppVariable74GetText(QString &Text) { Name("ppVariable74GetText", Text, ppInmateTracking); }

void TfrmHoldmarkReports::dtxCellNoGetText(QString &Text)
{
    Guarded("dtxCellNoGetText", Text,
               [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("CELLNO")), QStringLiteral("Cell not assigned.")); });
}

void TfrmHoldmarkReports::dtxFACELLNOGetText(QString &Text)
{
    NotNull("dtxFACELLNOGetText", Text, ppHoldmarkFA, "CELLNO", QStringLiteral("Cell not assigned."));
}

// This is the cell of the person to be kept apart, read from ppKeepFrom, not that of the inmate
// heading the block.
void TfrmHoldmarkReports::ppdtxInmKeepFromCellNoGetText(QString &Text)
{
    NotNull("ppdtxInmKeepFromCellNoGetText", Text, ppKeepFrom, "CELLNO", QStringLiteral("Cell not assigned."));
}

void TfrmHoldmarkReports::ppDBText4GetText(QString &Text)
{
    NotNull("ppDBText4GetText", Text, ppHeadCount, "CELLNO", QStringLiteral("Cell not assigned."));
}

// Used as a group heading, where the cell is shown without its bed; dtxCellNoGetText serves the
// lines about a single inmate.
void TfrmHoldmarkReports::dtxInmCellNoGetText(QString &Text)
{
    Guarded("dtxInmCellNoGetText", Text, [this](QString &t) { t = texts::CellWithoutBed(ppHoldmark2.value(QStringLiteral("CELLNO"))); });
}

void TfrmHoldmarkReports::ppDBText590GetText(QString &Text)
{
    Guarded("ppDBText590GetText", Text, [this](QString &t) { t = texts::CellWithoutBed(ppHoldmark2.value(QStringLiteral("CELLNO"))); });
}

void TfrmHoldmarkReports::ppdbtInactiveInmCellnoGetText(QString &Text)
{
    Guarded("ppdbtInactiveInmCellnoGetText", Text,
               [this](QString &t) { t = texts::CellWithoutBed(dbpJailHistory.value(QStringLiteral("CELLNO"))); });
}

// The text is worked out from the cell, its configured location and the inmate's number together,
// so the query behind ppHoldmark2 must supply all eight fields.
void TfrmHoldmarkReports::ppDBText131GetText(QString &Text)
{
    Guarded("ppDBText131GetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = texts::ListedCell(v("CELLNO"), v("VORNID"), v("FacilityID"), v("Tower"), v("POD"), v("Floor"), v("CfgCellNo"), v("BEDDESC"));
    });
}

// Takes the group's key in place of the inmate number and bed that ppDBText131GetText uses, since
// the heading stands for a whole cell.
void TfrmHoldmarkReports::dtxInmateByCellNoGetText(QString &Text)
{
    Guarded("dtxInmateByCellNoGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = texts::CellGroup(v("CELLNO"), v("CellKey"), v("FacilityID"), v("Tower"), v("POD"), v("Floor"), v("CfgCellNo"));
    });
}

namespace {
// Shared by the active and inactive pod headings, so both listings word a missing pod alike.
const QString kNoDorm = QStringLiteral("These cells are not assigned to a dorm or a cell has not been assigned.");
}

void TfrmHoldmarkReports::dtxActivePODGetText(QString &Text) { NotNull("dtxActivePODGetText", Text, ppHoldmark2, "POD", kNoDorm); }
void TfrmHoldmarkReports::dtxInactivePODGetText(QString &Text) { NotNull("dtxInactivePODGetText", Text, dbpJailHistory, "POD", kNoDorm); }

// A null POD becomes an empty string and padding is trimmed; no fallback sentence is put in.
void TfrmHoldmarkReports::ppDBText5GetText(QString &Text)
{
    // No guard of its own: a failure goes to the report.
    Text = ppHoldmark2.value(QStringLiteral("POD")).toString().trimmed();
}

// This handler and those below it that fall back to N/A differ only in pipeline and field.
// Choosing the wrong pipeline would test a row that is not the one being printed.
void TfrmHoldmarkReports::dtxTrustyStatusGetText(QString &Text) { NotNull("dtxTrustyStatusGetText", Text, ppHoldmark2, "TRUSTYSTATUS", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::ppDBText38GetText(QString &Text) { NotNull("ppDBText38GetText", Text, ppHeadCount, "TRUSTYSTATUS", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::dtxActCLASSCODEGetText(QString &Text) { NotNull("dtxActCLASSCODEGetText", Text, ppHoldmark2, "CLASSCODE", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::dtxActCLASSCODEDESCGetText(QString &Text)
{
    NotNull("dtxActCLASSCODEDESCGetText", Text, ppHoldmark2, "CLASSCODEDESC", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxActJURISDICTIONGetText(QString &Text)
{
    NotNull("dtxActJURISDICTIONGetText", Text, ppHoldmark2, "JURISDICTION", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxActWORKRELTYPEGetText(QString &Text)
{
    NotNull("dtxActWORKRELTYPEGetText", Text, ppHoldmark2, "WORKRELTYPE", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxRELDEMANDAGNCYDESCGetText(QString &Text)
{
    NotNull("dtxRELDEMANDAGNCYDESCGetText", Text, ppHoldmark2, "RELDEMANDAGNCYDESC", QStringLiteral("N/A"));
}
void TfrmHoldmarkReports::dtxInactiveCLASSCODEDESCGetText(QString &Text)
{
    NotNull("dtxInactiveCLASSCODEDESCGetText", Text, dbpJailHistory, "CLASSCODEDESC", QStringLiteral("N/A"));
}
// Reads ppHoldmark, not the ppHoldmark2 that most of its neighbours use.
void TfrmHoldmarkReports::dtxRelDateGetText(QString &Text) { NotNull("dtxRelDateGetText", Text, ppHoldmark, "RELDATE", QStringLiteral("N/A")); }
// FCaseRow is followed while the arguments are built, before the guard starts, so it must point to
// a pipeline by then. Going through it lets one court handler serve both DOC rows and case rows.
void TfrmHoldmarkReports::dbtCourtGetText(QString &Text) { NotNull("dbtCourtGetText", Text, *FCaseRow, "COURT", QStringLiteral("No court assigned.")); }
// Rows with a null SEX are headed U, so their gender group still has a heading.
void TfrmHoldmarkReports::ppDBText79GetText(QString &Text) { NotNull("ppDBText79GetText", Text, ppHoldmark2, "SEX", QStringLiteral("U")); }

namespace {
// One wording for the four comment handlers below, each of which tests a different field for null.
const QString kNoComments = QStringLiteral("No comments available.");
}

void TfrmHoldmarkReports::ppDBMemo6GetMemo(QString &Text) { NotNull("ppDBMemo6GetMemo", Text, ppHoldmark2, "KPFROMCOMMENTS", kNoComments); }
void TfrmHoldmarkReports::ppdmmInmKeepFromCommentsGetMemo(QString &Text)
{
    NotNull("ppdmmInmKeepFromCommentsGetMemo", Text, ppKeepFrom, "KPFROM_COMMENTS", kNoComments);
}
// Bound to ppCases directly, so it fits listings whose cases are a nested part, not those that
// group their own rows by case.
void TfrmHoldmarkReports::ppdrtxCasesGetRichText(QString &Text) { NotNull("ppdrtxCasesGetRichText", Text, ppCases, "COMMENTS", kNoComments); }
void TfrmHoldmarkReports::ppDBMemo2GetMemo(QString &Text) { NotNull("ppDBMemo2GetMemo", Text, ppSentAdj, "AdjustmentComments", kNoComments); }

void TfrmHoldmarkReports::dblblArrestnoGetText(QString &Text)
{
    Guarded("dblblArrestnoGetText", Text, [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("ARRESTNO")), QStringLiteral("N/A")); });
}

void TfrmHoldmarkReports::dblblwarrantnoGetText(QString &Text)
{
    Guarded("dblblwarrantnoGetText", Text, [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("WarrantNo")), QStringLiteral("N/A")); });
}

void TfrmHoldmarkReports::dblblServeByGetText(QString &Text)
{
    Guarded("dblblServeByGetText", Text, [this](QString &t) { t = texts::OrEmpty(ppHoldmark2.value(QStringLiteral("SERVEBY")), QStringLiteral("N/A")); });
}

// A null status reaches the lookup as an empty string.
void TfrmHoldmarkReports::dblblWarStatusGetText(QString &Text)
{
    Guarded("dblblWarStatusGetText", Text,
               [this](QString &t) { t = GetWarrantStatusFromCode(ppHoldmark2.value(QStringLiteral("WARSTATUS")).toString()); });
}

// The stored code is translated to words by ArrestType; a null code arrives there as an empty
// string.
void TfrmHoldmarkReports::ppDBText262GetText(QString &Text)
{
    Guarded("ppDBText262GetText", Text, [this](QString &t) { t = texts::ArrestType(ppHoldmark2.value(QStringLiteral("ArrestType")).toString()); });
}

// The four range labels repeat what was entered in the date and time form. When that form does not
// exist they print empty, so its pointer is tested before each read.
void TfrmHoldmarkReports::pplblFromDateGetText(QString &Text)
{
    Guarded("pplblFromDateGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsDateStart : QString(); });
}
void TfrmHoldmarkReports::pplblToDateGetText(QString &Text)
{
    Guarded("pplblToDateGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsDateEnd : QString(); });
}
void TfrmHoldmarkReports::pplblFromTimeGetText(QString &Text)
{
    Guarded("pplblFromTimeGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsTimeStart : QString(); });
}
void TfrmHoldmarkReports::pplblToTimeGetText(QString &Text)
{
    Guarded("pplblToTimeGetText", Text, [](QString &t) { t = frmDateTimeEntry ? frmDateTimeEntry->xsTimeEnd : QString(); });
}
// The cell range and the facility come from the shared state behind OpenHoldmark, not from the
// date and time form, so they must be set there before printing.
void TfrmHoldmarkReports::pplblFromCellGetText(QString &Text)
{
    Guarded("pplblFromCellGetText", Text, [](QString &t) { t = OpenHoldmark().xsCellNORangeStart; });
}
void TfrmHoldmarkReports::pplblToCellGetText(QString &Text)
{
    Guarded("pplblToCellGetText", Text, [](QString &t) { t = OpenHoldmark().xsCellNORangeEnd; });
}
void TfrmHoldmarkReports::ppLabel1023GetText(QString &Text)
{
    Guarded("ppLabel1023GetText", Text, [](QString &t) { t = OpenHoldmark().xsFacilityDesc; });
}

// The case lengths below pass false and so read through FCaseRow; they work for whichever pipeline
// holds the cases.
void TfrmHoldmarkReports::ppdbtCaseLengthGetText(QString &Text) { Duration("ppdbtCaseLengthGetText", Text, false, "CaseLength"); }
void TfrmHoldmarkReports::ppdbtCaseCreditForTimeServedGetText(QString &Text)
{
    Duration("ppdbtCaseCreditForTimeServedGetText", Text, false, "CaseCreditForTimeServed");
}
void TfrmHoldmarkReports::ppdbtCaseTimeServedGetText(QString &Text) { Duration("ppdbtCaseTimeServedGetText", Text, false, "CaseTimeServed"); }
void TfrmHoldmarkReports::ppdbtCaseTimeCreditedGetText(QString &Text)
{
    Duration("ppdbtCaseTimeCreditedGetText", Text, false, "CaseTimeCredited");
}
void TfrmHoldmarkReports::ppdbtCaseTimeRemainingGetText(QString &Text)
{
    Duration("ppdbtCaseTimeRemainingGetText", Text, false, "CaseTimeRemaining");
}
// Time worked is the one case length shown in hours and minutes instead of days, hours and
// minutes.
void TfrmHoldmarkReports::ppdbtCaseTimeWorkedGetText(QString &Text)
{
    Duration("ppdbtCaseTimeWorkedGetText", Text, false, "CaseTimeWorked", true);
}
// Passing true switches the source to ppSentAdj, where the adjustment's own amount is stored.
void TfrmHoldmarkReports::ppDBText804GetText(QString &Text)
{
    Duration("ppDBText804GetText", Text, true, "AdjustmentAmount");
}

// Translates the stored kind into words; used when the kind is a column on the row.
void TfrmHoldmarkReports::ppDBText805GetText(QString &Text)
{
    Guarded("ppDBText805GetText", Text, [this](QString &t) { t = texts::AdjustmentKind(ppSentAdj.value(QStringLiteral("AdjustmentKind"))); });
}

// Runs outside FGuard, so a failure passes on to the caller. Each amount is handed over together
// with its own flag, and both flags go along because a case may carry either bond.
void TfrmHoldmarkReports::varBondAmountGetText(QString &Text)
{
    auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
    Text = texts::BondAmount(v("BondLeo").toBool(), v("BondLeoAmount"), v("BondJud").toBool(), v("BondJudgeAmount"));
}

// Pairs the same two flags with the names of those who gave the bond, also outside FGuard. The
// fields come from ppHoldmark2, so the case rows must be on that pipeline.
void TfrmHoldmarkReports::varBondGivenGetText(QString &Text)
{
    auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
    Text = texts::BondGiven(v("BondLeo").toBool(), v("BondLeoAuth"), v("BondJud").toBool(), v("BonJudName"));
}

void TfrmHoldmarkReports::ppDBBondAmtGetText(QString &Text)
{
    const QVariant amount = ppHoldmark2.value(QStringLiteral("BONDCHARGEAMOUNT"));
    // The second argument is the formatted text of a default Money value, where the other currency
    // calls in these handlers pass an empty string.
    Text = texts::Currency(amount, texts::Currency(QVariant::fromValue(plat::Money()), QString()));
}

void TfrmHoldmarkReports::ppDBText477GetText(QString &Text)
{
    Guarded("ppDBText477GetText", Text, [this](QString &t) {
        const QVariant bond = dbpCOMTRN.value(QStringLiteral("BONDAMT"));
        // The label depends on null, not on the size of the amount: a BONDAMT of 0 still prints as
        // a bond out amount, and only a null one falls back to TRNAMT.
        t = bond.isNull() ? QStringLiteral("Amount: ") + texts::Currency(dbpCOMTRN.value(QStringLiteral("TRNAMT")), QString())
                          : QStringLiteral("Bond Out Amount: ") + texts::Currency(bond, QString());
    });
}

void TfrmHoldmarkReports::ppTotalBookedDetailGetText(QString &Text)
{
    Guarded("ppTotalBookedDetailCalc", Text, [this](QString &t) {
        qlonglong n = 0;
        // A null count converts to 0, so Male 3, Female 2 and a null Unknown give 5.
        for (const char *f : {"Male", "Female", "Unknown"}) n += ppHoldmark2.value(QLatin1String(f)).toLongLong();
        t = QString::number(n);
    });
}

// Reads no field: it reworks the text it is given, so the sum must be in Text before the call. An
// empty text stays empty and is not turned into a zero amount.
void TfrmHoldmarkReports::ppDBChargeBondAmtGetText(QString &Text)
{
    // The item prints its variable's sum; shown as money.
    if (!Text.isEmpty()) Text = texts::Currency(QVariant::fromValue(plat::Money::parse(Text)), QString());
}

// ---------------------------------------------------------------- calculations

void TfrmHoldmarkReports::RowNumberCalc(QVariant &Value) { Value = Value.toLongLong() + 1; }

namespace {
// Gives 0 when there is no dataset or it is not open, so the calculations below can call it
// without checking first.
qlonglong recordCount(const plat::report::Pipeline &Pipeline)
{
    const plat::Dataset *rows = Pipeline.dataset();
    return rows && rows->isActive() ? rows->rowCountForView() : 0;
}
} // namespace

// Sets the count afresh instead of adding to it, so repeated calls do not inflate it. With no rows
// Value keeps what it had.
void TfrmHoldmarkReports::ppVariable65Calc(QVariant &Value)
{
    if (const qlonglong n = recordCount(ppHoldmark2); n > 0) Value = n;
}

// The counterpart of ppVariable65Calc for inactive listings, with the same rule for an empty
// result.
void TfrmHoldmarkReports::ppVariable84Calc(QVariant &Value)
{
    if (const qlonglong n = recordCount(dbpJailHistory); n > 0) Value = n;
}

// Here an empty result does overwrite Value with 0, unlike in ppVariable65Calc.
void TfrmHoldmarkReports::ppvarTotalInmates1Calc(QVariant &Value) { Value = recordCount(ppHoldmark2); }

void TfrmHoldmarkReports::varTotalOfInmatesCalc(QVariant &Value) { Value = ppHoldmark2.value(QStringLiteral("TotalInmCount")); }

// Reads TotalInmCount only when there are rows, and otherwise keeps Value; varTotalOfInmatesCalc
// assigns the field without that test.
void TfrmHoldmarkReports::ppvarTotalInmatesCalc(QVariant &Value)
{
    if (recordCount(ppHoldmark2) > 0) Value = ppHoldmark2.value(QStringLiteral("TotalInmCount"));
}

// Adds the current row to the running value, so it must run once per row. From a null start, rows
// of 3, 2, 1 and 4, 0, 1 give 6 and then 11.
void TfrmHoldmarkReports::ppvarTotalInmates2Calc(QVariant &Value)
{
    qlonglong n = Value.toLongLong();
    for (const char *f : {"Male", "Female", "Unknown"}) n += ppHoldmark2.value(QLatin1String(f)).toLongLong();
    Value = n;
}

// Each row already carries a count in NUMBER, so this sums those counts and does not count rows.
void TfrmHoldmarkReports::ppvarGenderCountCalc(QVariant &Value)
{
    Value = Value.toLongLong() + ppHoldmark2.value(QStringLiteral("NUMBER")).toLongLong();
}

// Turns the Juvenile flag of the current head count row into the group caption. A null flag
// converts to false and reads Adults.
void TfrmHoldmarkReports::ppHDGroupHeaderBandBeforeGenerate(QString &Caption)
{
    FGuard.Run("ppHDGroupHeaderBandBeforeGenerate", Caption, [this](QString &t) {
        t = ppHeadCount.value(QStringLiteral("Juvenile")).toBool() ? QStringLiteral("Juveniles") : QStringLiteral("Adults");
    });
}

// Shows or hides the range items to match xbUseInputDateRange. The flag is assigned both ways, so
// items hidden for one run come back in the next; null entries in the list are skipped.
void TfrmHoldmarkReports::rptWarrantBeforePrint(const std::vector<plat::report::Item *> &RangeItems)
{
    for (plat::report::Item *i : RangeItems)
        if (i) i->visible = xbUseInputDateRange;
}

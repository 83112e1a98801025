#include "reports/booking/fmHoldmarkReports.h"

#include "booking/BookingNeighbours.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmDateTimeEntry.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

using plat::report::Item;
namespace texts = HoldmarkReportTexts;

namespace {

TdtmHoldmark &holdmark()
{
    if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    return *dtmHoldmark;
}

plat::Dataset *sourceOf(plat::DataSource *Source, plat::Dataset *Otherwise)
{
    return Source && Source->dataSet() ? Source->dataSet() : Otherwise;
}

QFont font(double points, bool bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// A bold caption as wide as its text at (X, Y); answers where its value starts.
double caption(plat::report::Band &Band, double X, double Y, const QString &Text, double Points = 8)
{
    Item c = plat::report::label(QRectF(X, Y, 0, 4.5), Text);
    c.font = font(Points, true);
    c.rect.setWidth(plat::report::textWidth(c.font, Text));
    Band.items.push_back(c);
    return c.rect.right() + 1;
}

Item lineFrom(double X1, double X2, double Y)
{
    Item l;
    l.kind = Item::Kind::Line;
    l.rect = QRectF(X1, Y, X2 - X1, 0);
    return l;
}

} // namespace

// ---------------------------------------------------------------- creation

TfrmHoldmarkReports::TfrmHoldmarkReports(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("frmHoldmarkReports"));
    // The inmate's signatures, filled by the signatures module.
    dsInmateSig.setObjectName(QStringLiteral("dsInmateSig"));
    dsInmateSig.addField(QStringLiteral("UniqueKey"), plat::DataType::String);
    dsInmateSig.addField(QStringLiteral("AttachmentFKey"), plat::DataType::String);
    dsInmateSig.addField(QStringLiteral("Pos"), plat::DataType::Integer);
    dsInmateSig.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
    dsInmateSig.addField(QStringLiteral("SIGNATUREIMAGE"), plat::DataType::Blob);
    dsInmateSig.createDataSet();
    dsInmateSig.setFilter(QStringLiteral("SignatureType = 1"));
    dsInmateSig.setFiltered(true);
    ppInmateSig.setDataset(&dsInmateSig);
    try {
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add({&dsInmateSig});
    } catch (const std::exception &) {
        // The signatures module reports its own failure; the window is made all the same.
    }

    if (dtmHoldmark) {
        TdtmHoldmark &m = *dtmHoldmark;
        plat::Dataset *booking = sourceOf(m.dtsHoldmark, m.tblHoldmark);
        ppHoldmark.setDataset(booking);
        ppHoldmarkFA.setDataset(booking);
        ppHoldmark2.setDataset(m.qryGeneric);
        ppCasesFA.setDataset(sourceOf(m.dtsCases, m.qryCases));
        ppCases.setDataset(sourceOf(m.dtsCases, m.qryCases));
        ppChargesFA.setDataset(sourceOf(m.dtsCharges, m.qryCharges));
        ppCharges.setDataset(sourceOf(m.dtsCharges, m.qryCharges));
        ppKeepFrom.setDataset(sourceOf(m.dtsKpFrom, m.qryKpFrom));
        ppHeadCount.setDataset(m.qryHeadCount);
        dbpJailHistory.setDataset(sourceOf(m.dtsJailHistory, m.qryHMHisto));
        ppInmateTracking.setDataset(m.qryInmateTracking);
        ppDOC.setDataset(m.qryDOCTotals);
        ppSentAdj.setDataset(m.qrySentenceAdjustments);
        ppSentAdjCaseList.setDataset(m.qrySentenceAdjCaseList);
    }
    if (dtmMastCfg) {
        ppCFGLOGO.setDataset(dtmMastCfg->tblCFGLOGO);
        try {
            for (plat::Dataset *t : {static_cast<plat::Dataset *>(dtmMastCfg->tblCFGAGNCY), static_cast<plat::Dataset *>(dtmMastCfg->tblCFGLOGO)})
                if (!t->isActive()) t->open();
        } catch (const std::exception &) {
            FGuard.Failed(QStringLiteral("FormCreate"), std::current_exception());
        }
    }
    BuildCardCount();
    BuildPropertyTag();
}

TfrmHoldmarkReports::~TfrmHoldmarkReports() = default;

void TfrmHoldmarkReports::BuildCardCount()
{
    plat::report::Report &r = rptCardCount;
    r.title = QStringLiteral("Card Count");
    // A card of the card file; it prints on the printer's default bin.
    r.pageSize = QSizeF(144.78, 76.2);
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pipeline = &ppHoldmark;
    const double w = r.contentWidth();
    plat::report::Band &d = r.detail;
    d.height = 63.5;
    auto value = [](plat::report::Pipeline *p, const char *f, double x, double y, double width, const QString &format = {}) {
        Item i = plat::report::field(QRectF(x, y, width, 4.5), p, QLatin1String(f));
        i.font = font(8);
        i.displayFormat = format;
        return i;
    };
    const QString date = QvDateTimeFormats::ShortDate();

    Item name = plat::report::label(QRectF(0, 0, 102, 5.5), QString());
    name.font = font(11, true);
    name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };
    d.items.push_back(name);
    Item ground;
    ground.kind = Item::Kind::Shape;
    ground.rect = QRectF(w - 26, 0, 26, 29.5);
    d.items.push_back(ground);
    Item picture = plat::report::field(ground.rect, &ppHoldmark, QStringLiteral("INMPICTURE"));
    picture.kind = Item::Kind::Picture;
    d.items.push_back(picture);

    double x = caption(d, 0, 7, QStringLiteral("Booking No:"));
    d.items.push_back(value(&ppHoldmark, "BOOKNO", x, 7, 50 - x));
    x = caption(d, 52, 7, QStringLiteral("MNI No:"));
    d.items.push_back(value(&ppHoldmark, "VORNID", x, 7, 104 - x));
    x = caption(d, 0, 12, QStringLiteral("Race:"));
    d.items.push_back(value(&ppHoldmark, "RACE", x, 12, 24 - x));
    x = caption(d, 26, 12, QStringLiteral("Gender:"));
    d.items.push_back(value(&ppHoldmark, "SEX", x, 12, 50 - x));
    x = caption(d, 52, 12, QStringLiteral("DOB:"));
    d.items.push_back(value(&ppHoldmark, "DOB", x, 12, 104 - x, date));
    x = caption(d, 0, 17, QStringLiteral("DOA:"));
    d.items.push_back(value(&ppCases, "ARR_DATE", x, 17, 34 - x, date));
    x = caption(d, 36, 17, QStringLiteral("DOI:"));
    d.items.push_back(value(&ppHoldmark, "BOOKDATE", x, 17, 68 - x, date));
    x = caption(d, 70, 17, QStringLiteral("DOR:"));
    Item released = value(&ppHoldmark, "RELDATE", x, 17, 104 - x, date);
    released.onGetText = [this](QString &t) { dtxRelDateGetText(t); };
    d.items.push_back(released);

    for (const auto &[field, left] : {std::pair{"BOOKNO", 0.0}, std::pair{"VORNID", 54.0}}) {
        Item bars = plat::report::field(QRectF(left, 22.5, 50, 7), &ppHoldmark, QLatin1String(field));
        bars.kind = Item::Kind::Barcode;
        d.items.push_back(bars);
    }
    x = 0;
    for (const auto &[field, text] : {std::pair{"TRUSTY", "Trusty"}, std::pair{"ESCAPERISK", "Escape Risk"}, std::pair{"SUICIDEW", "Suicidal"},
                                      std::pair{"SEXOFFENDER", "Sex Offender"}, std::pair{"VIOLENT", "Violent"}}) {
        Item box = plat::report::field(QRectF(x, 31.5, 3.5, 3.5), &ppHoldmark, QLatin1String(field));
        box.kind = Item::Kind::CheckBox;
        d.items.push_back(box);
        x = caption(d, x + 4.5, 31, QLatin1String(text)) + 4;
    }
    // Filled in by hand.
    const QList<QPair<const char *, const char *>> blanks{{"Charge(s):", "Ptr Disposition:"}, {"Action Taken:", "Counselor:"}, {"Judge:", "Property Bag No:"}};
    double y = 38;
    for (const auto &[left, right] : blanks) {
        x = caption(d, 0, y, QLatin1String(left));
        d.items.push_back(lineFrom(x, 64, y + 4.5));
        x = caption(d, 68, y, QLatin1String(right));
        d.items.push_back(lineFrom(x, w, y + 4.5));
        y += 8;
    }
}

void TfrmHoldmarkReports::BuildPropertyTag()
{
    plat::report::Report &r = rptPropertyTag;
    r.title = QStringLiteral("Property Tag");
    r.pageSize = QSizeF(81.28, 48.26);
    r.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    r.pipeline = &ppHoldmark;
    const double w = r.contentWidth();
    plat::report::Band &d = r.detail;
    d.height = 35.5;
    Item book = plat::report::field(QRectF(0, 0, w, 6), &ppHoldmark, QStringLiteral("BOOKNO"));
    book.font = font(12, true);
    d.items.push_back(book);
    Item date = plat::report::field(QRectF(0, 6.5, w, 5), &ppHoldmark, QStringLiteral("BOOKDATE"));
    date.font = font(9);
    date.displayFormat = QvDateTimeFormats::ShortDate();
    d.items.push_back(date);
    Item name = plat::report::label(QRectF(0, 12, w, 5.5), QString());
    name.font = font(10, true);
    name.onGetText = [this](QString &t) { ppvarInmNameHoldmarkGetText(t); };
    d.items.push_back(name);
    Item bars = plat::report::field(QRectF(0, 19.5, w, 14), &ppHoldmark, QStringLiteral("BOOKNO"));
    bars.kind = Item::Kind::Barcode;
    d.items.push_back(bars);
}

// ---------------------------------------------------------------- printing

plat::report::Document TfrmHoldmarkReports::Run(plat::report::Report &Layout)
{
    FGuard.StartPrint();
    return Layout.run(plat::Clock::current().now());
}

void TfrmHoldmarkReports::Print(plat::report::Report &Layout) { ShowReport(Run(Layout)); }

QString TfrmHoldmarkReports::GetCachedAgencyName()
{
    if (FAgencyName.isEmpty()) FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    return FAgencyName;
}

QString TfrmHoldmarkReports::GetWarrantStatusFromCode(const QString &Code) { return texts::WarrantStatus(Code); }

// ---------------------------------------------------------------- handler helpers

void TfrmHoldmarkReports::Guarded(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText)
{
    FGuard.Run(Handler, Text, GetText);
}

void TfrmHoldmarkReports::NotNull(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, const char *Field,
                                  const QString &Fallback)
{
    Guarded(Handler, Text, [&](QString &t) {
        if (Pipeline.value(QLatin1String(Field)).isNull()) t = Fallback;
    });
}

void TfrmHoldmarkReports::Name(const char *Handler, QString &Text, plat::report::Pipeline &Pipeline, bool WithSuffix)
{
    Guarded(Handler, Text, [&](QString &t) {
        auto v = [&Pipeline](const char *f) { return Pipeline.value(QLatin1String(f)); };
        t = texts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), WithSuffix ? v("TITLE") : QVariant());
    });
}

void TfrmHoldmarkReports::Duration(const char *Handler, QString &Text, bool Adjustments, const char *Field, bool Hours)
{
    Guarded(Handler, Text, [&](QString &t) {
        const TdtmHoldmark &m = holdmark();
        const plat::Dataset *rows = Adjustments ? m.qrySentenceAdjustments : m.qryCases;
        const double days = rows->value(QLatin1String(Field)).toDouble();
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
    Guarded("ppvarHMUserNameGetText", Text, [](QString &t) { t = holdmark().xsHMUserName; });
}

void TfrmHoldmarkReports::ppvarInmNameHoldmarkGetText(QString &Text) { Name("ppvarInmNameHoldmarkGetText", Text, ppHoldmark); }

void TfrmHoldmarkReports::ppvarActiveInmNameGetText(QString &Text)
{
    Guarded("ppvarActiveInmNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = v("LNAME").toString().isEmpty() ? QString() : texts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"));
    });
}

void TfrmHoldmarkReports::ppVariable71GetText(QString &Text) { Name("ppVariable71GetText", Text, ppHoldmark2); }
void TfrmHoldmarkReports::ppvarFAInmNameGetText(QString &Text) { Name("ppvarFAInmNameGetText", Text, ppHoldmarkFA); }
void TfrmHoldmarkReports::ppvarInactiveInmNameGetText(QString &Text) { Name("ppvarInactiveInmNameGetText", Text, dbpJailHistory); }

void TfrmHoldmarkReports::ppvarInactiveInmNameGetFont(QFont &Font)
{
    FGuard.Run("ppvarInactiveInmNameGetText", [&] {
        const plat::Dataset *rows = dbpJailHistory.dataset();
        if (!rows || !rows->findField(QStringLiteral("IsActiveInmate"))) return;
        Font.setItalic(dbpJailHistory.value(QStringLiteral("IsActiveInmate")).toString() != u"1");
    });
}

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

void TfrmHoldmarkReports::ppdtxInmKeepFromCellNoGetText(QString &Text)
{
    NotNull("ppdtxInmKeepFromCellNoGetText", Text, ppKeepFrom, "CELLNO", QStringLiteral("Cell not assigned."));
}

void TfrmHoldmarkReports::ppDBText4GetText(QString &Text)
{
    NotNull("ppDBText4GetText", Text, ppHeadCount, "CELLNO", QStringLiteral("Cell not assigned."));
}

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

void TfrmHoldmarkReports::ppDBText131GetText(QString &Text)
{
    Guarded("ppDBText131GetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = texts::ListedCell(v("CELLNO"), v("VORNID"), v("FacilityID"), v("Tower"), v("POD"), v("Floor"), v("CfgCellNo"), v("BEDDESC"));
    });
}

void TfrmHoldmarkReports::dtxInmateByCellNoGetText(QString &Text)
{
    Guarded("dtxInmateByCellNoGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
        t = texts::CellGroup(v("CELLNO"), v("CellKey"), v("FacilityID"), v("Tower"), v("POD"), v("Floor"), v("CfgCellNo"));
    });
}

namespace {
const QString kNoDorm = QStringLiteral("These cells are not assigned to a dorm or a cell has not been assigned.");
}

void TfrmHoldmarkReports::dtxActivePODGetText(QString &Text) { NotNull("dtxActivePODGetText", Text, ppHoldmark2, "POD", kNoDorm); }
void TfrmHoldmarkReports::dtxInactivePODGetText(QString &Text) { NotNull("dtxInactivePODGetText", Text, dbpJailHistory, "POD", kNoDorm); }

void TfrmHoldmarkReports::ppDBText5GetText(QString &Text)
{
    // No guard of its own: a failure goes to the report.
    Text = ppHoldmark2.value(QStringLiteral("POD")).toString().trimmed();
}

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
void TfrmHoldmarkReports::dtxRelDateGetText(QString &Text) { NotNull("dtxRelDateGetText", Text, ppHoldmark, "RELDATE", QStringLiteral("N/A")); }
void TfrmHoldmarkReports::dbtCourtGetText(QString &Text) { NotNull("dbtCourtGetText", Text, ppCases, "COURT", QStringLiteral("No court assigned.")); }
void TfrmHoldmarkReports::ppDBText79GetText(QString &Text) { NotNull("ppDBText79GetText", Text, ppHoldmark2, "SEX", QStringLiteral("U")); }

namespace {
const QString kNoComments = QStringLiteral("No comments available.");
}

void TfrmHoldmarkReports::ppDBMemo6GetMemo(QString &Text) { NotNull("ppDBMemo6GetMemo", Text, ppHoldmark2, "KPFROMCOMMENTS", kNoComments); }
void TfrmHoldmarkReports::ppdmmInmKeepFromCommentsGetMemo(QString &Text)
{
    NotNull("ppdmmInmKeepFromCommentsGetMemo", Text, ppKeepFrom, "KPFROM_COMMENTS", kNoComments);
}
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

void TfrmHoldmarkReports::dblblWarStatusGetText(QString &Text)
{
    Guarded("dblblWarStatusGetText", Text,
               [this](QString &t) { t = GetWarrantStatusFromCode(ppHoldmark2.value(QStringLiteral("WARSTATUS")).toString()); });
}

void TfrmHoldmarkReports::ppDBText262GetText(QString &Text)
{
    Guarded("ppDBText262GetText", Text, [this](QString &t) { t = texts::ArrestType(ppHoldmark2.value(QStringLiteral("ArrestType")).toString()); });
}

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
void TfrmHoldmarkReports::pplblFromCellGetText(QString &Text)
{
    Guarded("pplblFromCellGetText", Text, [](QString &t) { t = holdmark().xsCellNORangeStart; });
}
void TfrmHoldmarkReports::pplblToCellGetText(QString &Text)
{
    Guarded("pplblToCellGetText", Text, [](QString &t) { t = holdmark().xsCellNORangeEnd; });
}
void TfrmHoldmarkReports::ppLabel1023GetText(QString &Text)
{
    Guarded("ppLabel1023GetText", Text, [](QString &t) { t = holdmark().xsFacilityDesc; });
}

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
void TfrmHoldmarkReports::ppdbtCaseTimeWorkedGetText(QString &Text)
{
    Duration("ppdbtCaseTimeWorkedGetText", Text, false, "CaseTimeWorked", true);
}
void TfrmHoldmarkReports::ppDBText804GetText(QString &Text)
{
    Duration("ppDBText804GetText", Text, true, "AdjustmentAmount");
}

void TfrmHoldmarkReports::ppDBText805GetText(QString &Text)
{
    Guarded("ppDBText805GetText", Text, [this](QString &t) { t = texts::AdjustmentKind(ppSentAdj.value(QStringLiteral("AdjustmentKind"))); });
}

void TfrmHoldmarkReports::varBondAmountGetText(QString &Text)
{
    auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
    Text = texts::BondAmount(v("BondLeo").toBool(), v("BondLeoAmount"), v("BondJud").toBool(), v("BondJudgeAmount"));
}

void TfrmHoldmarkReports::varBondGivenGetText(QString &Text)
{
    auto v = [this](const char *f) { return ppHoldmark2.value(QLatin1String(f)); };
    Text = texts::BondGiven(v("BondLeo").toBool(), v("BondLeoAuth"), v("BondJud").toBool(), v("BonJudName"));
}

void TfrmHoldmarkReports::ppDBBondAmtGetText(QString &Text)
{
    const QVariant amount = ppHoldmark2.value(QStringLiteral("BONDCHARGEAMOUNT"));
    Text = texts::Currency(amount, texts::Currency(QVariant::fromValue(plat::Money()), QString()));
}

void TfrmHoldmarkReports::ppDBChargeBondAmtGetText(QString &Text)
{
    // The item prints its variable's sum; shown as money.
    if (!Text.isEmpty()) Text = texts::Currency(QVariant::fromValue(plat::Money::parse(Text)), QString());
}

// ---------------------------------------------------------------- calculations

void TfrmHoldmarkReports::RowNumberCalc(QVariant &Value) { Value = Value.toLongLong() + 1; }

namespace {
qlonglong recordCount(const plat::report::Pipeline &Pipeline)
{
    const plat::Dataset *rows = Pipeline.dataset();
    return rows && rows->isActive() ? rows->rowCountForView() : 0;
}
} // namespace

void TfrmHoldmarkReports::ppVariable65Calc(QVariant &Value)
{
    if (const qlonglong n = recordCount(ppHoldmark2); n > 0) Value = n;
}

void TfrmHoldmarkReports::ppVariable84Calc(QVariant &Value)
{
    if (const qlonglong n = recordCount(dbpJailHistory); n > 0) Value = n;
}

void TfrmHoldmarkReports::ppvarTotalInmates1Calc(QVariant &Value) { Value = recordCount(ppHoldmark2); }

void TfrmHoldmarkReports::varTotalOfInmatesCalc(QVariant &Value) { Value = ppHoldmark2.value(QStringLiteral("TotalInmCount")); }

void TfrmHoldmarkReports::ppvarTotalInmatesCalc(QVariant &Value)
{
    if (recordCount(ppHoldmark2) > 0) Value = ppHoldmark2.value(QStringLiteral("TotalInmCount"));
}

void TfrmHoldmarkReports::ppvarGenderCountCalc(QVariant &Value)
{
    Value = Value.toLongLong() + ppHoldmark2.value(QStringLiteral("NUMBER")).toLongLong();
}

void TfrmHoldmarkReports::ppHDGroupHeaderBandBeforeGenerate(QString &Caption)
{
    FGuard.Run("ppHDGroupHeaderBandBeforeGenerate", Caption, [this](QString &t) {
        t = ppHeadCount.value(QStringLiteral("Juvenile")).toBool() ? QStringLiteral("Juveniles") : QStringLiteral("Adults");
    });
}

void TfrmHoldmarkReports::rptWarrantBeforePrint(const std::vector<plat::report::Item *> &RangeItems)
{
    for (plat::report::Item *i : RangeItems)
        if (i) i->visible = xbUseInputDateRange;
}

// ---------------------------------------------------------------- the record window's items

namespace {

void printIdentification(bool CardCount)
{
    try {
        plat::BusyCursor busy;
        TdtmHoldmark &m = holdmark();
        if (!frmHoldmarkReports) frmHoldmarkReports = CreateByApplication<TfrmHoldmarkReports>(nullptr);
        TfrmHoldmarkReports &r = *frmHoldmarkReports;
        struct CloseAfter {
            ~CloseAfter()
            {
                if (dtmHoldmark) hmsupport::closeQuietly(dtmHoldmark->qryGeneric);
            }
        } closeAfter;
        if (!m.xsJailDataSourceInUse) throw plat::DbError(QStringLiteral("No booking is in hand."));
        const QString bookNo = m.xsJailDataSourceInUse->value(QStringLiteral("BOOKNO")).toString();
        const QString table = TdtmHMInmateDetailsBase::BookingTableName(TdtmHMInmateDetailsBase::BookingInUseIsCurrent()
                                                                             ? TdtmHMInmateDetailsBase::TBookingTable::Current
                                                                             : TdtmHMInmateDetailsBase::TBookingTable::Released);
        TQvMSQuery &q = *m.qryGeneric;
        q.close();
        q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE FACICODE = :FACICODE AND BOOKNO = :BOOKNO")
                     .arg(TdtmHoldmark::BookingRowColumns(), table));
        q.params().set(QStringLiteral("FACICODE"), m.xsFacilityID.trimmed());
        q.params().set(QStringLiteral("BOOKNO"), bookNo);
        q.open();
        r.ppHoldmark.setDataset(&q);
        // The current case of the booking gives the arrest date.
        plat::Dataset *cases = m.qryCases;
        r.ppCases.setDataset(cases);
        if (cases && cases->isActive() && !cases->isEmpty() && cases->value(QStringLiteral("BOOKNO")).toString() == bookNo)
            r.ppCases.setRow(cases->recNo() - 1);

        const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.xsJailDataSourceInUse.data();
        m.WriteHoldmarkTransLog(booking->value(QStringLiteral("BOOKNO")).toString(), booking->value(QStringLiteral("VORNID")).toString(),
                                QString(),
                                CardCount ? QStringLiteral("Inmate Reports, Identifications, Card Count")
                                          : QStringLiteral("Inmate Reports, Identifications, Property Tag"),
                                QStringLiteral("HOLDMARK"), etPrint);
        r.Print(CardCount ? r.rptCardCount : r.rptPropertyTag);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / procedure: TfrmHMInmRecView.") +
                                      (CardCount ? QStringLiteral("CardCount1Click") : QStringLiteral("PropertyTag1Click")));
    }
}

} // namespace

void PrintCardCount() { printIdentification(true); }

void PrintPropertyTag() { printIdentification(false); }

void InstallBookingReports()
{
    TBookingNeighbours &n = BookingNeighbours();
    n.PrintCardCount = PrintCardCount;
    n.PrintPropertyTag = PrintPropertyTag;
}

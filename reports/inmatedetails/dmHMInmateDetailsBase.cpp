/*
 * Builds the page frame shared by the one-booking reports and carries a print from the booking row
 * to the signed-report window, the report screen or the printer. A print entry sets up the guard
 * that closes the scratch queries, then runs the caller's steps, which select the booking row,
 * bind it and print. Many items hold callbacks that fetch their text while the report runs, so
 * binding comes before printing and the queries stay open until it ends. A failing step ends the
 * print with a warning, while a failing text handler costs only its own text.
 */
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include "foundation/JailPermissions.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/utReportFrame.h"

#include <QTextDocument>

using plat::report::Item;

namespace {

// Height of a one-line item. The 0.75 offset in CheckBoxOf is worked out from it and has to change
// with it.
constexpr double kDetailsRow = 5;
// The three signatures side by side: picture, line and caption.
constexpr double kSignatureWidth = 60;
// Three signatures and two gaps fill the content width of Letter paper: 3 x 60 + 2 x 11.6 = 203.2,
// which is 215.9 less two side margins of 6.35. A change to one of these figures means adjusting
// the others.
constexpr double kSignatureGap = 11.6;

QFont boldFont(double points)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

Item rule(double y, double width)
{
    Item line;
    line.kind = Item::Kind::Line;
    line.rect = QRectF(0, y, width, 0);
    return line;
}

} // namespace

// ---------------------------------------------------------------- members

TdtmHMInmateDetailsBase::TdtmHMInmateDetailsBase(const QString &ClassName, const QString &Title, const QString &SignatureReportKey,
                                                 QObject *Owner)
    : QObject(Owner), FClassName(ClassName), FTitle(Title), FSignatureReportKey(SignatureReportKey)
{
    // Drops the leading T, so "TdtmHMInmateDetailsPropertyReport" gives the object name
    // "dtmHMInmateDetailsPropertyReport".
    setObjectName(QString(ClassName).mid(1));
    SetUpSignatureDataSet(dsInmateSig, ppInmateSig, 1);
    SetUpSignatureDataSet(dsOfficerSig, ppOfficerSig, 2);
    SetUpSignatureDataSet(dsWitnessSignature, ppWitnessSignature, 4);
    dsInmateSig.setObjectName(QStringLiteral("dsInmateSig"));
    dsOfficerSig.setObjectName(QStringLiteral("dsOfficerSig"));
    dsWitnessSignature.setObjectName(QStringLiteral("dsWitnessSignature"));
    // Creation registers the signature datasets (the signed print does it
    // again, in case another report registered its own meanwhile).
    RegisterSignatureDataSets();
}

// When the constructor calls this, SignatureDataSets() resolves to the version of this class,
// because a derived override is not in force yet. That is why a module with other datasets has to
// call it again once it is constructed.
void TdtmHMInmateDetailsBase::RegisterSignatureDataSets()
{
    if (const auto &add = SignedReportRunner().AddSignatureDataSets) add(SignatureDataSets());
}

TdtmHMInmateDetailsBase::~TdtmHMInmateDetailsBase() = default;

void TdtmHMInmateDetailsBase::SetUpSignatureDataSet(plat::Dataset &DataSet, plat::report::Pipeline &Pipeline, int SignatureType)
{
    // The columns of a signature row that the report reads; the signatures
    // module fills them by name.
    DataSet.addField(QStringLiteral("UniqueKey"), plat::DataType::String);
    DataSet.addField(QStringLiteral("AttachmentFKey"), plat::DataType::String);
    DataSet.addField(QStringLiteral("Pos"), plat::DataType::Integer);
    DataSet.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
    DataSet.addField(QStringLiteral("SIGNATUREIMAGE"), plat::DataType::Blob);
    DataSet.createDataSet();
    // Rows of other signers may be written to the same dataset; the filter hides them, so the
    // first visible row is this signer's.
    DataSet.setFilter(QStringLiteral("SignatureType = %1").arg(SignatureType));
    DataSet.setFiltered(true);
    Pipeline.setDataset(&DataSet);
}

QList<plat::Dataset *> TdtmHMInmateDetailsBase::SignatureDataSets() { return {&dsInmateSig, &dsOfficerSig, &dsWitnessSignature}; }

QString TdtmHMInmateDetailsBase::BookingTableName(TBookingTable Table)
{
    return Table == TBookingTable::Released ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK");
}

const QString &TdtmHMInmateDetailsBase::BookingColumns() { return TdtmHoldmark::BookingRowColumns(); }

bool TdtmHMInmateDetailsBase::BookingInUseIsCurrent()
{
    const TdtmHoldmark &m = OpenHoldmark();
    const plat::Dataset *released = m.dtsJailHistory ? m.dtsJailHistory->dataSet() : m.qryHMHisto;
    // Compares the dataset objects themselves, not their contents. With no data source in use the
    // answer is true, so the booking counts as current.
    return !(m.xsJailDataSourceInUse && m.xsJailDataSourceInUse.data() == released);
}

bool TdtmHMInmateDetailsBase::SignedPrint(bool BookingIsCurrent, const QString &SignatureReportKey)
{
    if (!BookingIsCurrent) return false;
    if (!dtmSharedINI ||
        !dtmSharedINI->GetBooleanValue(QStringLiteral("JailReports"), QStringLiteral("CaptureSignatures"), false))
        return false;
    const auto &used = SignedReportRunner().ReportsUsed;
    return used && used(SignatureReportKey);
}

// ---------------------------------------------------------------- handlers

QString TdtmHMInmateDetailsBase::GetCachedAgencyName()
{
    // An empty name counts as not yet read, so while the agency has none each call asks for it
    // again.
    if (FAgencyName.isEmpty()) FAgencyName = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    return FAgencyName;
}

void TdtmHMInmateDetailsBase::varInmateNameGetText(QString &Text)
{
    Guarded("varInmateNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString(); };
        t = FormatPersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"), 0);
    });
}

void TdtmHMInmateDetailsBase::varUserNameGetText(QString &Text)
{
    Guarded("varUserNameGetText", Text, [](QString &t) { t = OpenHoldmark().xsHMUserName; });
}

void TdtmHMInmateDetailsBase::BeforePrint()
{
    // The layout flag and the booking module's setting must both be on, and without a booking
    // module the witness block is hidden. Visibility is set both ways, so a second print follows a
    // changed setting. Before AddSignatures has run there are no indexes and nothing is touched.
    const bool witness = FHasWitnessSignature && dtmHoldmark && dtmHoldmark->ShowWitnessSignatures;
    for (size_t i : FWitnessItems) rptSignatures.titleBand.items[i].visible = witness;
}

QString TdtmHMInmateDetailsBase::CommentText(const QVariant &Value)
{
    // Only null is replaced; a stored comment that is empty but not null prints as a blank.
    return Value.isNull() ? QStringLiteral("No comments available.") : Value.toString();
}

QString TdtmHMInmateDetailsBase::CustomTextAsHtml(const QString &Text)
{
    // Plain text keeps its line breaks and wraps between words (kept blanks
    // would let a line break inside a word).
    return Qt::mightBeRichText(Text) ? Text : Qt::convertFromPlainText(Text, Qt::WhiteSpaceNormal);
}

void TdtmHMInmateDetailsBase::Guarded(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText) const
{
    // The handler works on a copy, so one that fails halfway leaves no partial text in the item.
    // An AbortError is dropped without a message or a log entry, and the rest of the report goes
    // on.
    QString text = Text;
    try {
        GetText(text);
        Text = text;
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowFailure(QLatin1String(Handler), std::current_exception());
    }
}

void TdtmHMInmateDetailsBase::ShowFailure(const QString &Routine, std::exception_ptr Error, const QString &What) const
{
    const QString message = What + plat::Uncaught::messageOf(Error);
    const QString where = FClassName + u'.' + Routine;
    // Logged before the warning is put up, so the entry does not wait for the user's answer. Both
    // carry What and the same place, such as
    // "TdtmHMInmateDetailsPropertyReport.varInmateNameGetText".
    WriteErrorLog(ErrorLogUser(), message + QStringLiteral(" / procedure : ") + where, 0);
    plat::Prompt::current().warning(What + plat::Uncaught::toldText(Error, QStringLiteral(" / procedure: ") + where));
}

QString TdtmHMInmateDetailsBase::ErrorLogUser() const
{
    // Runs while another failure is being reported, so it reads dtmHoldmark directly and accepts
    // null instead of opening the booking module. A blank user name is logged as "N/A" too.
    const QString user = dtmHoldmark ? dtmHoldmark->xsHMUserName.trimmed() : QString();
    return user.isEmpty() ? QStringLiteral("N/A") : user;
}

// ---------------------------------------------------------------- the common frame

Item TdtmHMInmateDetailsBase::Caption(double X, double Y, double Width, const QString &Text)
{
    Item i = plat::report::label(QRectF(X, Y, Width, kDetailsRow), Text);
    i.font.setBold(true);
    return i;
}

double TdtmHMInmateDetailsBase::AddCaption(plat::report::Band &Band, double X, double Y, const QString &Text, double Points)
{
    // Starts with no width, because the text can only be measured once the font is bold and has
    // its final size. A text measuring 18 at X 58 gets a box of 18.5, and the value after it
    // starts at 58 + 18.5 + 1 = 77.5.
    Item caption = Caption(X, Y, 0, Text);
    caption.font.setPointSizeF(Points);
    const double width = plat::report::textWidth(caption.font, Text) + 0.5;
    caption.rect.setWidth(width);
    Band.items.push_back(caption);
    return X + width + 1;
}

Item TdtmHMInmateDetailsBase::FieldOf(plat::report::Pipeline *Pipeline, const QString &Field, double X, double Y, double Width)
{
    return plat::report::field(QRectF(X, Y, Width, kDetailsRow), Pipeline, Field);
}

Item TdtmHMInmateDetailsBase::TextOf(double X, double Y, double Width, const char *Handler, std::function<void(QString &)> GetText)
{
    Item i = plat::report::label(QRectF(X, Y, Width, kDetailsRow), QString());
    // The lambda keeps the Handler pointer, not a copy of the name, so callers should pass a
    // string literal. It also keeps this, so the item must not be run after the module is freed.
    i.onGetText = [this, Handler, GetText = std::move(GetText)](QString &t) { Guarded(Handler, t, GetText); };
    return i;
}

Item TdtmHMInmateDetailsBase::CommentOf(plat::report::Pipeline *Pipeline, const QString &Field, double X, double Y, double Width,
                                        const char *Handler)
{
    // Its first line level with the one-line texts beside it, which are centred in their row.
    Item i = plat::report::memo(QRectF(X, Y + 0.7, Width, kDetailsRow - 0.7), Pipeline, Field);
    i.kind = Item::Kind::RichText;
    // The field is read when the text is asked for, not when the item is made, so the comment
    // comes from the row the pipeline is on at that moment.
    i.onGetText = [this, Pipeline, Field, Handler](QString &t) {
        Guarded(Handler, t, [Pipeline, Field](QString &text) { text = CustomTextAsHtml(CommentText(Pipeline->value(Field))); });
    };
    return i;
}

// Adds to the page header without clearing it, so it is meant to run once per module; a second
// call would print the header items twice.
void TdtmHMInmateDetailsBase::BuildCommonFrame()
{
    using plat::report::Band;
    FReport.title = FTitle;
    FReport.margins = QMarginsF(6.35, 6.35, 6.35, 19.05);
    // Read after the margins are set, because the width left for the items depends on them.
    const double w = ContentWidth();

    // The page header: agency, title and inmate between the agency's logos,
    // then the booking line.
    Band &h = FReport.pageHeader;
    h.height = 29;
    // The centred texts leave 30 free on both sides, which clears the logo box of 25. At a content
    // width of 203.2 they are 143.2 wide.
    Item agency = plat::report::label(QRectF(30, 0, w - 60, 6), QString(), Qt::AlignCenter);
    agency.font = boldFont(12);
    agency.onGetText = [this](QString &t) { dblblAgencyNameGetText(t); };
    h.items.push_back(agency);
    Item title = plat::report::label(QRectF(30, 6.5, w - 60, 6), FTitle, Qt::AlignCenter);
    title.font = boldFont(11);
    h.items.push_back(title);
    Item inmate = plat::report::label(QRectF(30, 13, w - 60, 6), QString(), Qt::AlignCenter);
    inmate.font = boldFont(10);
    inmate.onGetText = [this](QString &t) { varInmateNameGetText(t); };
    h.items.push_back(inmate);
    // Read while the frame is built, and one image serves both logos; a logo changed later shows
    // only in a newly built module.
    const QImage logo = HoldmarkReportTexts::AgencyLogoAsJpeg();
    for (Item &l : ReportLogoPair(QRectF(0, 0, 25, 19), w, logo)) h.items.push_back(std::move(l));
    h.items.push_back(rule(20.5, w));
    const double y = kBookingLineTop;
    double x = AddCaption(h, 0, y, QStringLiteral("Booking No:"));
    // Each value gets what its caption leaves of a fixed slot. The slots end at 56, 108 and 164,
    // two short of the next caption or of the free part of the line; a value starting at 22 is 34
    // wide here.
    h.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("BOOKNO"), x, y, 56 - x));
    x = AddCaption(h, 58, y, QStringLiteral("MNI No:"));
    h.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("VORNID"), x, y, 108 - x));
    x = AddCaption(h, 110, y, QStringLiteral("Cell No:"));
    h.items.push_back(FieldOf(&ppHoldmark, QStringLiteral("CELLNO"), x, y, kBookingLineFreeLeft - 2 - x));
    h.items.push_back(rule(27.5, w));

    // The footer: page n of m, when and by whom it was printed.
    AddReportPageFooter(FReport.pageFooter, {.width = w, .row = kDetailsRow},
                        [](Band &b, double x, double y, const QString &t) { return AddCaption(b, x, y, t); },
                        [this](QString &t) { Guarded("varUserNameGetText", t, [this](QString &u) { varUserNameGetText(u); }); });
}

void TdtmHMInmateDetailsBase::AddSignatures(plat::report::Band &Band)
{
    plat::report::Band &b = rptSignatures.titleBand;
    // The items and both index lists are cleared together, since old indexes would point into the
    // new layout at the wrong items.
    b.items.clear();
    FSignaturePictures.clear();
    FWitnessItems.clear();
    b.height = 30;
    // The order matters: LoadSignaturePictures pairs the pictures with its pipelines by position,
    // as inmate, officer, witness.
    const QList<QPair<const char *, bool>> signers{{"Inmate Signature", false}, {"Officer Signature", false}, {"Witness Signature", true}};
    double x = 0;
    for (const auto &[caption, witness] : signers) {
        Item picture = plat::report::picture(QRectF(x, 6, kSignatureWidth, 16), QImage());
        // The size before the push is the index the item is about to get. With three items per
        // signer the pictures land at 0, 3 and 6 and the witness items at 6, 7 and 8, so nothing
        // may be inserted before them later.
        FSignaturePictures.push_back(b.items.size());
        if (witness) FWitnessItems.push_back(b.items.size());
        b.items.push_back(picture);
        Item line = rule(23, kSignatureWidth);
        line.rect.moveLeft(x);
        if (witness) FWitnessItems.push_back(b.items.size());
        b.items.push_back(line);
        Item label = plat::report::label(QRectF(x, 23.5, kSignatureWidth, kDetailsRow), QLatin1String(caption), Qt::AlignCenter);
        if (witness) FWitnessItems.push_back(b.items.size());
        b.items.push_back(label);
        x += kSignatureWidth + kSignatureGap;
    }
    // The signatures are bitmaps: each picture is read from its dataset as the band prints.
    b.printIf = [this] {
        // The print condition serves as a hook to load the pictures just before the band prints.
        // It answers true even when nobody has signed, so the lines and captions still appear.
        LoadSignaturePictures();
        return true;
    };
    // The band holds only a pointer to this member, so the layout can run only while the module
    // exists.
    Band.subReports.push_back(&rptSignatures);
}

void TdtmHMInmateDetailsBase::LoadSignaturePictures()
{
    plat::report::Pipeline *pipelines[] = {&ppInmateSig, &ppOfficerSig, &ppWitnessSignature};
    // The limit of 3 is the length of the pipeline array. A module that never called AddSignatures
    // has no pictures, and the loop does nothing.
    for (size_t i = 0; i < FSignaturePictures.size() && i < 3; ++i) {
        plat::report::Pipeline &p = *pipelines[i];
        p.first();
        // Only the first row is used. With no row the picture is set to an empty image, which also
        // removes one left from an earlier print; bytes that Qt cannot read as an image give an
        // empty one as well.
        rptSignatures.titleBand.items[FSignaturePictures[i]].picture =
            p.eof() ? QImage() : QImage::fromData(p.value(QStringLiteral("SIGNATUREIMAGE")).toByteArray());
    }
}

// ---------------------------------------------------------------- the steps of a print

TdtmHMInmateDetailsBase::TScratchQueries::~TScratchQueries()
{
    // This may run while an exception unwinds, when a second exception leaving the destructor
    // would end the program. So it checks for the booking module rather than opening it.
    if (!dtmHoldmark) return;
    for (TQvMSQuery *q : {dtmHoldmark->qryGeneric, dtmHoldmark->qryGeneric2, dtmHoldmark->qryGeneric3, dtmHoldmark->qryGeneric4})
        hmsupport::closeQuietly(q);
}

void TdtmHMInmateDetailsBase::SelectInto(TQvMSQuery &Query, const QString &Sql, const plat::ParamList &Params)
{
    // The scratch queries are shared, so an earlier step may have left this one open with other
    // SQL.
    Query.close();
    Query.setSql(Sql);
    // Values are matched by name, so their order in the list is free, but the names must be those
    // used in Sql.
    for (const plat::Param &p : Params) Query.params().set(p.name, p.value);
    Query.open();
}

bool TdtmHMInmateDetailsBase::SelectBookingRow(TBookingTable Table, const QString &BookNo, const QString &FacilityId)
{
    return SelectBookingRowBy(BookingRowSql(Table), BookNo, FacilityId);
}

void TdtmHMInmateDetailsBase::BindBooking()
{
    TdtmHoldmark &m = OpenHoldmark();
    ppHoldmark.setDataset(m.qryGeneric);
    // recNo() counts from 1 and the pipeline's rows from 0, so record 3 becomes row 2; -1 means no
    // row. The position is taken once, so call this after the booking row has been selected.
    ppHoldmark.setRow(m.qryGeneric->isEmpty() ? -1 : m.qryGeneric->recNo() - 1);
}

void TdtmHMInmateDetailsBase::LogPrint(const QString &EventTable, const QString &Note)
{
    TdtmHoldmark &m = OpenHoldmark();
    // The booking's numbers come from the row in qryGeneric, not from the caller, so log while
    // that row is still selected and before the scratch queries are closed.
    m.WriteHoldmarkTransLog(m.qryGeneric->value(QStringLiteral("BOOKNO")).toString(), m.qryGeneric->value(QStringLiteral("VORNID")).toString(),
                            QString(), Note, EventTable, etPrint);
}

void TdtmHMInmateDetailsBase::PrintReport(bool BookingIsCurrent, const QString &OwnerKey)
{
    // A plain print from here goes to the report screen; only PrintReportAs can send it to the
    // printer.
    PrintReportAs(SignedPrint(BookingIsCurrent, FSignatureReportKey), OwnerKey, false);
}

void TdtmHMInmateDetailsBase::PrintReportAs(bool Signed, const QString &OwnerKey, bool ToPrinter)
{
    // Done before the roads part, so the witness items are set for the signed window and the plain
    // layout alike.
    BeforePrint();
    if (Signed) {
        const TSignedReportRunner &runner = SignedReportRunner();
        // Without a signed-report window the print stops with a message instead of falling back to
        // an unsigned copy.
        if (!runner.RunBuiltInReport) throw plat::DbError(QStringLiteral("Signed reports cannot be taken on this workstation."));
        if (runner.AddSignatureDataSets) runner.AddSignatureDataSets(SignatureDataSets());
        // The window gets the address of the module's own report. That works because the call
        // returns only after the window closes, while the module still exists.
        runner.RunBuiltInReport(QStringLiteral("Jail Signature Reports"), FSignatureReportKey, &FReport, OwnerKey, {});
        return;
    }
    // Only plain prints get here. The pages are laid out once, with a single print time, before
    // the device is chosen.
    const plat::report::Document pages = FReport.run(plat::Clock::current().now());
    if (ToPrinter)
        PrintReportOnPrinter(pages);
    else
        ShowReport(pages);
}

// ---------------------------------------------------------------- the record window's items

TdtmHMInmateDetailsBase::TBookingTable TdtmHMInmateDetailsBase::BookingTableInUse()
{
    return BookingInUseIsCurrent() ? TBookingTable::Current : TBookingTable::Released;
}

QString TdtmHMInmateDetailsBase::BookNoInUse()
{
    const TdtmHoldmark &m = OpenHoldmark();
    const plat::Dataset *inUse = m.xsJailDataSourceInUse.data();
    // PrintBookingInUse calls this inside its try, so the message reaches the user as a warning
    // and the steps do not start.
    if (!inUse || !inUse->isActive() || inUse->isEmpty()) throw plat::DbError(QStringLiteral("No booking is shown."));
    return inUse->value(QStringLiteral("BOOKNO")).toString();
}

void TdtmHMInmateDetailsBase::PrintBookingInUse(const char *Routine,
                                                const std::function<void(TdtmHoldmark &, TBookingTable, const QString &)> &Steps)
{
    try {
        // Both guards live inside the try, so they are destroyed before a catch block runs: the
        // busy cursor has ended and the queries are closed by the time the warning waits for the
        // user. An AbortError ends the print without a message.
        plat::BusyCursor busy;
        TScratchQueries closeWhenDone;
        TdtmHoldmark &m = OpenHoldmark();
        Steps(m, BookingTableInUse(), BookNoInUse());
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowFailure(QLatin1String(Routine), std::current_exception());
    }
}

void TdtmHMInmateDetailsBase::PrintBooking(const char *Routine, TBookingTable Table, const QString &BookNo,
                                           const std::function<void(TdtmHoldmark &, TBookingTable, const QString &)> &Steps,
                                           const QString &What)
{
    try {
        plat::BusyCursor busy;
        TScratchQueries closeWhenDone;
        // The booking module is opened inside the try as well, so a failure to open it is also
        // shown after What. Table and BookNo come from the caller, whatever booking the record
        // window shows.
        Steps(OpenHoldmark(), Table, BookNo);
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        ShowFailure(QLatin1String(Routine), std::current_exception(), What);
    }
}

bool TdtmHMInmateDetailsBase::SelectBookingRowBy(const QString &Sql, const QString &BookNo, const QString &FacilityId,
                                                 const QString &NotFound)
{
    TdtmHoldmark &m = OpenHoldmark();
    // Sql has to use both :FACICODE and :BOOKNO. The facility is trimmed, while the booking number
    // is passed as it was given.
    SelectInto(*m.qryGeneric, Sql, {{QStringLiteral("FACICODE"), FacilityId.trimmed()}, {QStringLiteral("BOOKNO"), BookNo}});
    // A missing row is an answer, not a failure: the user is told here, so a caller that gets
    // false just stops, with no message of its own.
    if (!m.qryGeneric->isEmpty()) return true;
    plat::Prompt::current().information(NotFound.isEmpty() ? QStringLiteral("The booking record could not be found.") : NotFound);
    return false;
}

QString TdtmHMInmateDetailsBase::BookingRowSql(TBookingTable Table)
{
    // The table is one of two fixed names, so it can go into the text; the facility and the
    // booking number stay parameters.
    return QStringLiteral("SELECT %1 FROM %2 WHERE FACICODE = :FACICODE AND BOOKNO = :BOOKNO").arg(BookingColumns(), BookingTableName(Table));
}

QString TdtmHMInmateDetailsBase::UnsealedCasesCondition(const QString &CaseAlias)
{
    // For the alias "C" this gives " AND C.SEAL = 0". It starts with AND, so it has to follow an
    // existing condition in a WHERE clause.
    return JailPermissionsReader::HasViewSealedFullAccess() ? QString() : QStringLiteral(" AND %1.SEAL = 0").arg(CaseAlias);
}

QString TdtmHMInmateDetailsBase::ReadCustomText(const QString &Key)
{
    // Read once: the layout asks for it in both passes (a text that could not
    // be read is told once and prints empty).
    const auto known = FCustomTexts.constFind(Key);
    if (known != FCustomTexts.constEnd()) return *known;
    // Entered before anything can throw. If the read fails this empty entry stays, and the next
    // call finds it instead of raising the failure again; a successful read overwrites it below.
    FCustomTexts.insert(Key, QString());
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    const QString text = dtmJAILCFG->GetCustomReportText(Key);
    FCustomTexts.insert(Key, text);
    return text;
}

Item TdtmHMInmateDetailsBase::CheckBoxOf(plat::report::Pipeline *Pipeline, const QString &Field, double X, double Y)
{
    // Centres the box in the row: (5 - 3.5) / 2 = 0.75 above and below.
    Item box = plat::report::field(QRectF(X, Y + 0.75, 3.5, 3.5), Pipeline, Field);
    box.kind = Item::Kind::CheckBox;
    return box;
}

Item TdtmHMInmateDetailsBase::CustomTextOf(const QString &Key, double X, double Y, double Width, const char *Handler)
{
    Item custom = plat::report::memo(QRectF(X, Y, Width, kDetailsRow), nullptr, QString());
    custom.kind = Item::Kind::RichText;
    // Key is copied into the outer lambda, which runs long after the caller's string may be gone.
    // The inner one can take it by reference, because Guarded runs it at once.
    custom.onGetText = [this, Key, Handler](QString &t) {
        Guarded(Handler, t, [this, &Key](QString &text) {
            const QString stored = ReadCustomText(Key);
            // An empty text skips the conversion, so the item gets no markup at all.
            text = stored.isEmpty() ? QString() : CustomTextAsHtml(stored);
        });
    };
    return custom;
}

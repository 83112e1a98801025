#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/Params.h"
#include "platform/report/Report.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

class TQvMSQuery;
class TdtmHoldmark;

// What the inmate-detail report modules share (docs/reports.md): each prints
// the records of one booking from the booking data module's scratch queries
// (qryGeneric the booking row, qryGeneric2 to qryGeneric4 the records), in the
// common frame (agency, title, logos, inmate, booking line, page footer,
// signatures), plainly to the report screen or, when the booking is current,
// the site captures signatures and the report's signature key is used, through
// the signed-report window. A module lives for one print: its caller creates
// it in its unit-level variable, prints and frees it (WithReportModule).
class TdtmHMInmateDetailsBase : public QObject {
    Q_OBJECT
public:
    ~TdtmHMInmateDetailsBase() override;

    // The tables a booking row is read from.
    enum class TBookingTable { Current, Released };
    // HOLDMARK or HMHISTO.
    static QString BookingTableName(TBookingTable Table);
    // The columns of the booking row every module selects: the booking
    // module's list of a whole row, which holds every column a report names.
    static const QString &BookingColumns();

    // Whether a print takes the signed road: the booking is current, the
    // shared setting JailReports / CaptureSignatures is on (missing counts
    // off) and the signature report key's row is marked used, asked in this
    // order and no further than the first No.
    static bool SignedPrint(bool BookingIsCurrent, const QString &SignatureReportKey);
    // Whether the booking data module shows a current booking: its data
    // source in use is not the released bookings' one.
    static bool BookingInUseIsCurrent();

    // --- members every module has
    plat::report::Report &Report() { return FReport; }
    QString ReportTitle() const { return FTitle; }
    QString SignatureReportKey() const { return FSignatureReportKey; }
    // The booking row (qryGeneric at print time), at its current record.
    plat::report::Pipeline ppHoldmark;
    // The captured signatures: in-memory datasets filled by the signatures
    // module, filtered to inmate (type 1), officer (2) and witness (4).
    plat::Dataset dsInmateSig, dsOfficerSig, dsWitnessSignature;
    plat::report::Pipeline ppInmateSig, ppOfficerSig, ppWitnessSignature;
    // The signature pictures over their lines and captions, printed under
    // the band the module hangs it on (AddSignatures).
    plat::report::Report rptSignatures;

    // --- handlers of the common frame
    // The agency name, read once for the life of the module.
    QString GetCachedAgencyName();
    void dblblAgencyNameGetText(QString &Text) { Text = GetCachedAgencyName(); }
    // "Last Suffix, First Middle" of the booking row.
    void varInmateNameGetText(QString &Text);
    // The booking user of the booking data module (a module that prints its
    // own user answers it instead).
    virtual void varUserNameGetText(QString &Text);
    // The witness picture, line and caption print exactly when the booking
    // data module's ShowWitnessSignatures is set. Run before every layout.
    virtual void BeforePrint();
    // A comment column's text; "No comments available." when it is null.
    static QString CommentText(const QVariant &Value);
    // A custom report text as the rich-text item prints it: HTML as it is,
    // plain text as text.
    static QString CustomTextAsHtml(const QString &Text);

    // The datasets handed to the signatures module.
    virtual QList<plat::Dataset *> SignatureDataSets();
    // An in-memory dataset of the signature rows the signatures module
    // writes, shown only for one signature type, and its pipeline over it.
    static void SetUpSignatureDataSet(plat::Dataset &DataSet, plat::report::Pipeline &Pipeline, int SignatureType);

protected:
    // ClassName names the module in error messages ("TdtmHMInmateDetailsPropertyReport").
    TdtmHMInmateDetailsBase(const QString &ClassName, const QString &Title, const QString &SignatureReportKey,
                            QObject *Owner = nullptr);

    // --- the common frame
    // Letter, portrait, 6.35 mm margins and 19.05 mm at the bottom; the page
    // header (agency, title, logos, inmate, the booking line) and the footer.
    void BuildCommonFrame();
    // Where the booking line ("Booking No:", "MNI No:", "Cell No:") sits in
    // the page header; a module adds its own items to that line from
    // BookingLineFreeLeft on.
    static constexpr double kBookingLineTop = 21.5;
    static constexpr double kBookingLineFreeLeft = 166;
    // The signatures print below the band.
    void AddSignatures(plat::report::Band &Band);
    // Makers of the frame's items.
    static plat::report::Item Caption(double X, double Y, double Width, const QString &Text);
    // A bold caption at (X, Y), as wide as its text; answers where the value after it starts.
    static double AddCaption(plat::report::Band &Band, double X, double Y, const QString &Text, double Points = 9);
    static plat::report::Item FieldOf(plat::report::Pipeline *Pipeline, const QString &Field, double X, double Y, double Width);
    plat::report::Item TextOf(double X, double Y, double Width, const char *Handler, std::function<void(QString &)> GetText);
    // A comment column printed as rich text ("No comments available." when null).
    plat::report::Item CommentOf(plat::report::Pipeline *Pipeline, const QString &Field, double X, double Y, double Width,
                                 const char *Handler);
    double ContentWidth() const { return FReport.contentWidth(); }

    // --- the steps of a print
    // The booking row into qryGeneric. False, after "The booking record could
    // not be found.", when the booking is not in that table for the facility.
    bool SelectBookingRow(TBookingTable Table, const QString &BookNo, const QString &FacilityId);
    // Records of the booking into a scratch query: closed, its SQL and
    // parameters set, opened.
    static void SelectInto(TQvMSQuery &Query, const QString &Sql, const plat::ParamList &Params);
    // ppHoldmark on the booking row's current record.
    void BindBooking();
    // The print row of the transaction log: the printed booking's BOOKNO and VORNID.
    void LogPrint(const QString &EventTable, const QString &Note);
    // The signed or the plain print of the report (the road: SignedPrint).
    // Signed: the signature datasets are registered again and the owner's
    // key set before the signed-report window opens.
    void PrintReport(bool BookingIsCurrent, const QString &OwnerKey);
    // A failed print: the message (after What, when given) with " / procedure: "
    // and the routine is shown as a warning and handed to the error log.
    void ShowFailure(const QString &Routine, std::exception_ptr Error, const QString &What = QString()) const;
    // Runs a text handler; a failure is shown and logged and leaves the text as it was.
    void Guarded(const char *Handler, QString &Text, const std::function<void(QString &)> &GetText) const;

    // Closes the booking data module's scratch queries when the print ends, however it ends.
    class TScratchQueries {
    public:
        TScratchQueries() = default;
        ~TScratchQueries();
        TScratchQueries(const TScratchQueries &) = delete;
        TScratchQueries &operator=(const TScratchQueries &) = delete;
    };

    // --- the steps the inmate record window's items share
    // The booking the booking data module shows: HMHISTO when its data
    // source in use is the released bookings', else HOLDMARK; and its BOOKNO.
    static TBookingTable BookingTableInUse();
    static QString BookNoInUse();
    // Runs a print of the booking shown: the busy cursor, the scratch queries
    // closed however it ends, a failure shown naming the routine. The steps
    // get the booking module, the booking table and the booking number.
    void PrintBookingInUse(const char *Routine,
                           const std::function<void(TdtmHoldmark &, TBookingTable, const QString &BookNo)> &Steps);
    // The same for a booking named by its table and number; a failure's
    // message is shown after What.
    void PrintBooking(const char *Routine, TBookingTable Table, const QString &BookNo,
                      const std::function<void(TdtmHoldmark &, TBookingTable, const QString &BookNo)> &Steps,
                      const QString &What = QString());
    // The booking row selected by a module's own SQL into qryGeneric, with
    // the parameters FACICODE (trimmed) and BOOKNO; false, after NotFound
    // ("The booking record could not be found." unless given), when there is none.
    bool SelectBookingRowBy(const QString &Sql, const QString &BookNo, const QString &FacilityId, const QString &NotFound = {});
    // The select of the booking row from that table.
    static QString BookingRowSql(TBookingTable Table);
    // The condition that leaves the sealed cases (of the HMCASE alias) out of
    // a report, for a user without full VIEW_SEALED; empty for one with it.
    static QString UnsealedCasesCondition(const QString &CaseAlias);
    // The print on the device chosen: the signed road when Signed, else the
    // report screen or, with ToPrinter, straight to the printer.
    void PrintReportAs(bool Signed, const QString &OwnerKey, bool ToPrinter);
    // A site's custom report text, read once per module.
    QString ReadCustomText(const QString &Key);
    // A printed check box of a Boolean field.
    static plat::report::Item CheckBoxOf(plat::report::Pipeline *Pipeline, const QString &Field, double X, double Y);
    // The custom text as a stretching rich-text item at (X, Y).
    plat::report::Item CustomTextOf(const QString &Key, double X, double Y, double Width, const char *Handler);
    // Hands SignatureDataSets() to the signatures module: at creation, and
    // again by a module whose datasets differ from the common three.
    void RegisterSignatureDataSets();
    // False for a report whose layout has no witness signature.
    bool FHasWitnessSignature = true;

private:
    void LoadSignaturePictures();
    QString ErrorLogUser() const;

    QString FClassName, FTitle, FSignatureReportKey;
    QString FAgencyName;
    QHash<QString, QString> FCustomTexts;
    plat::report::Report FReport;
    // The indexes in rptSignatures' band of the three pictures and of the witness items.
    std::vector<size_t> FSignaturePictures, FWitnessItems;
};

// Runs a print with the module in its unit-level variable: created there when
// empty (owner: the application), freed and the variable cleared afterwards,
// also when the print fails.
template <class TModule, class TPrint>
void WithReportModule(QPointer<TModule> &Variable, TPrint &&Print)
{
    if (!Variable) Variable = new TModule();
    struct FreeAfter {
        QPointer<TModule> &v;
        ~FreeAfter()
        {
            TModule *m = v.data();
            v = nullptr;
            delete m;
        }
    } freeAfter{Variable};
    Print(*Variable);
}

#pragma once

#include "foundation/utTransLog.h"
#include "platform/report/Report.h"
#include "reports/ReportHandlerGuard.h"

#include <QColor>
#include <QObject>
#include <QString>

class TQvConfigInfo;
class TQvSQLDatabase;
class TQvMSQuery;

// An inmate ID tag: a card with the agency's name and logo, the template's
// title and colour, the photograph, the name, the booking number and an
// identifier with their bar codes, the booking date and time and the
// inmate's signature. The four tag modules (horizontal or vertical, for a
// card printer or on letter paper for a desk printer) are this class with
// their orientation and paper. A module reads through its own jail
// connection, is kept once made (owned by the application) and takes the
// facility and user of each print; it is never signed and logs nothing when
// it prints.
class TdtmInmateTag : public QObject {
    Q_OBJECT
public:
    enum class TOrientation { Horizontal, Vertical };
    enum class TPaper { Card, Letter };

    ~TdtmInmateTag() override;

    TOrientation Orientation() const { return FOrientation; }
    TPaper Paper() const { return FPaper; }
    // The message when the query finds no inmate.
    QString NoInmatesMessage() const { return FNoInmatesMessage; }

    // --- members
    TQvConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJail = nullptr;
    // The inmates to print (PrepareInmateTagQuery), under ppGenericPipeline.
    TQvMSQuery *qryGeneric = nullptr;
    TQvMSQuery *qryJailTransLog = nullptr;
    plat::report::Pipeline ppGenericPipeline;
    // The user of WriteReportsTransLog and the facility whose inmates print;
    // the caller sets them before every print.
    QString xsHMUserName, xsFacilityID;

    // rptIDTagHorz or rptIDTagVert: one tag (the detail band) per inmate.
    plat::report::Report &Report() { return FReport; }
    // The tag's items that a print changes.
    plat::report::Item &shpBackground() { return item(FBackground); }
    plat::report::Item &lblTitle() { return item(FTitle); }
    plat::report::Item &ppVORNIDLabel() { return item(FIdCaption); }
    plat::report::Item &ppVORNID() { return item(FIdValue); }
    plat::report::Item &ppVORNIDBarCode() { return item(FIdBarcode); }

    // One row of the transaction log through qryJailTransLog: the keys, the
    // table, the module's user and "Holdmark Module". The print does not call it.
    void WriteReportsTransLog(const QString &Key1, const QString &Key2, const QString &Key3, const QString &Note2,
                              const QString &Event_Table, TqvTransEventType Event);

    // --- handlers
    // Before the layout: the identifier by the ID card settings.
    void rptIDTagBeforePrint();
    // The inmate's name, "Last Suffix, First Middle" (ppVariable1GetText of
    // the horizontal tags, ppvarInmNameHoldmarkGetText of the vertical ones).
    void ppVariable1GetText(QString &Text);
    void ppvarInmNameHoldmarkGetText(QString &Text) { ppVariable1GetText(Text); }
    // The agency's name, read at every print.
    void AgencyNameGetText(QString &Text);

protected:
    TdtmInmateTag(const QString &ClassName, TOrientation Orientation, TPaper Paper, const QString &NoInmatesMessage,
                  QObject *Owner);

    // Prints the tags of the booking (or of every inmate of the facility not
    // released) in the template's title, colour and margins (inches). A
    // failure is shown as a warning naming the module and Routine.
    void PrintTags(const char *Routine, const QString &sTableName, const QString &sBookNo, const QString &sTitle, const QColor &Color,
                   float MarginTop, float MarginBottom, float MarginLeft, float MarginRight, bool allInmates);

private:
    // Lays the tag out afresh at its size for this print.
    void BuildTag(const QSizeF &Size);
    plat::report::Item &item(size_t Index) { return FReport.detail.items.at(Index); }

    QString FClassName, FNoInmatesMessage;
    TOrientation FOrientation;
    TPaper FPaper;
    plat::report::Report FReport;
    TReportHandlerGuard FGuard;
    size_t FBackground = 0, FTitle = 0, FIdCaption = 0, FIdValue = 0, FIdBarcode = 0, FLogo = 0;
};

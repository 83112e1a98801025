#pragma once

#include "platform/report/Report.h"
#include "visitation/reports/PXReportQueries.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

// The visitation desk's report layouts: the visit logs (over a date and time
// range, of one visitor, of one inmate), the visitor lists by dorm and by
// inmate, the banned-visitor lists and the inmate visitation form, with the pipelines and text handlers
// they print through. It is never shown and owns no SQL: a report command
// makes an instance, reads its rows into the data module's scratch queries
// (QryGeneric3 the visit-log rows, QryGeneric2 the visitor-list rows of the
// addresses, qryGeneric the inmate and visitor-list rows), prints one layout
// and frees it. Every layout is portrait Letter and prints to the preview.
class TfrmParlaneReports : public QObject {
    Q_OBJECT
public:
    explicit TfrmParlaneReports(QObject *owner = nullptr);
    ~TfrmParlaneReports() override;

    // --- pipelines over the data module's scratch queries
    plat::report::Pipeline dbpVisitLog;    // QryGeneric3: visit-log rows
    plat::report::Pipeline dbpVisit;       // QryGeneric2: visitor-list rows for addresses
    plat::report::Pipeline dbpHoldmark;    // qryGeneric: inmate and visitor-list rows
    plat::report::Pipeline dbpJailHistory; // qryGeneric, for the released-inmate layouts
    plat::report::Pipeline dbpHoldmark2;   // qryGeneric: the inmate of the visitation form
    plat::report::Pipeline dbpWatchLog;    // the waiting-list report's rows (its dialog's query)

    // One layout and what the commands change on it before printing.
    struct TLayout {
        plat::report::Report report;
        QString title;          // the title line and the page header's caption
        QString subtitle;
        bool showDormRange = true; // the "From Dorm:" and "To Dorm:" lines
        bool showPermanentBan = true; // the banned lists' "Permanent Ban" line
        std::vector<std::unique_ptr<plat::report::Report>> subReports;
        std::vector<std::unique_ptr<plat::report::Pipeline>> pipelines;
    };
    // The layout of that name (rptDateVisitLog ...); std::invalid_argument for another.
    TLayout &Layout(const QString &name);
    QStringList LayoutNames() const;

    // The range the date-range logs print in their heading.
    TPXReportRange Range;
    // The line under the banned lists' heading.
    QString ReportTitle;
    // The waiting-list report's heading: "For Dorm:", "Scheduled From:" and "Scheduled To:".
    QString ForDorm, ScheduledFrom, ScheduledTo;
    // The desk user printed in the footers (the desk's login unless set).
    QString UserName;
    // The agency's name, read once for the instance.
    QString AgencyName();
    // The agency's logo in whatever picture format it is stored; empty when
    // there is none or it cannot be read (its places print empty).
    static QImage AgencyLogo();

    // Lays the layout out over the rows of its pipelines.
    plat::report::Document Run(const QString &name);
    // Lays it out and shows it (ParlaneReportScreen).
    void Print(const QString &name);

    // The key of the site's custom text row printed on the visitation form
    // (setting PARLANE / VisitationFormTextKey).
    static QString VisitationFormTextKey();
    static QString DefaultVisitationFormTextKey() { return QStringLiteral("24Zkm|AfeLndVzeLYd95{b"); }

private:
    void BuildLayouts();
    // The families of layouts (fmParlaneReportsVisitLogs, fmParlaneReportsLists).
    void BuildVisitLogs();
    void BuildVisitorListings();
    // What every layout shares: its margins, the page header, the footer and
    // the range heading of the title band.
    TLayout &NewLayout(const QString &name, const QString &title, const QString &subtitle);
    void AddPageHeader(TLayout &l, const std::function<QString()> &titleText);
    static std::function<QString()> Titled(TLayout &l);
    void AddPageFooter(TLayout &l);
    void AddRangeHeading(TLayout &l, plat::report::Pipeline *facility, bool dateRange, bool dormRange);
    // The form's text, read when the form prints; a failure is shown and the form prints without it.
    QString CustomReportText();

    QString FAgencyName;
    bool FAgencyRead = false;
    QString FCustomText;
    bool FCustomTextRead = false;
    std::map<QString, std::unique_ptr<TLayout>> FLayouts;
};

// Where a printed layout is shown: the program's report screen (ReportScreen,
// the maximised preview from which the officer prints or exports). Tests put
// their own.
using TPXReportScreen = std::function<void(const plat::report::Document &)>;
TPXReportScreen &ParlaneReportScreen();

// The report window of the command that is running (and the one made at start-up).
inline QPointer<TfrmParlaneReports> frmParlaneReports;

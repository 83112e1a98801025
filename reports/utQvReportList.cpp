/*
 * Builds a list of reports, and if wanted a menu, from the report catalogue in the database, and
 * runs a chosen report through an engine object made for that one run. BuildReportsMenu makes an
 * entry for each usable row and wires the entry's hooks back to the list, which greys the menu
 * during a print and holds the cancel flag. Print and SaveToFile share RunPrint, which fixes the
 * order of checks, handlers and engine work. The list's report number and unique key are copied
 * into the entries, both when these are built and when a value changes.
 */
#include "reports/utQvReportList.h"

#include "foundation/QvErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/os/FindPath.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/utQvCrystalEx.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

// ---------------------------------------------------------------- TQvReportInfo

TQvReportInfo::TQvReportInfo(const QString &AFileName, const QString &AParamNames, const QString &ATitle,
                             bool ASingleRecordRpt, QAction *AMenuItem, QObject *parent)
    : QObject(parent), FFileName(AFileName), FParamNames(AParamNames), FTitle(ATitle), FSingleRecordRpt(ASingleRecordRpt),
      FMenuItem(AMenuItem)
{
}

TQvReportInfo::~TQvReportInfo()
{
    if (FOwnsMenuItem) delete FMenuItem.data();
}

QString TQvReportInfo::FullFileName() const
{
    const QString name = QString(FFileName).trimmed().replace(u'\\', u'/');
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.contains(drive) || parts.contains(QStringLiteral("..")))
        throw EQvReportFileError(QStringLiteral("The report file \"%1\" is not below the program's folder.").arg(FFileName));
    const QString folder = plat::System::current().programFolder();
    const QString found = plat::findPathNoCase(folder, name);
    // A file that was not found still gives a path, so its absence shows only once the engine
    // opens it.
    return found.isEmpty() ? QDir::cleanPath(folder + u'/' + name) : found;
}

// An empty list gives an empty text, not an error. The result serves both the blank test and the
// report number handed to AfterPrint.
QString TQvReportInfo::FirstValue() const
{
    if (FParamValues.typeId() == QMetaType::QStringList) return FParamValues.toStringList().value(0);
    if (FParamValues.typeId() == QMetaType::QVariantList) return FParamValues.toList().value(0).toString();
    return FParamValues.toString();
}

void TQvReportInfo::CheckSingleRecord() const
{
    if (FSingleRecordRpt && FirstValue().isEmpty())
        throw std::runtime_error("Report number parameter cannot be blank for a single-record report");
}

// Checks come first, then the engine, BeforePrint, the question whether to cancel, the work and
// AfterPrint. An exception from any step goes to the caller.
void TQvReportInfo::RunPrint(const std::function<void(TQvCrystalEx &engine, const QString &file)> &work)
{
    CheckSingleRecord();
    const QString file = FullFileName();
    // Set after the two checks, so a blank number or a bad file name throws without PrintEnded.
    // From here on it runs on every way out, exceptions included.
    auto ended = qScopeGuard([this] {
        if (PrintEnded) PrintEnded();
    });
    // Declared after the guard and so destroyed before it: the library is unloaded by the time
    // PrintEnded runs.
    TQvCrystalEx engine;
    // The engine has shown why it did not load.
    if (!engine.DLLLoaded()) return;
    if (BeforePrint) BeforePrint(this);
    // A print the BeforePrint handler cancelled is neither printed nor exported.
    if (!(CancelPrint && CancelPrint())) work(engine, file);
    // Also reached after a cancelled print, but not when the work throws.
    if (AfterPrint) AfterPrint(this, FTitle, FirstValue());
}

// With no parent window the engine returns once its report window is closed, so AfterPrint and
// PrintEnded come after the viewing.
void TQvReportInfo::Print()
{
    RunPrint([this](TQvCrystalEx &engine, const QString &file) {
        engine.SetShowSummary(false);
        engine.SetSelectPrinter(false);
        engine.PassParamsAndOpen(nullptr, {}, file, FParamNames, FParamValues);
    });
}

void TQvReportInfo::SaveToFile(const QString &AFileName, TQvCrExportType AExportType)
{
    RunPrint([&](TQvCrystalEx &engine, const QString &file) {
        engine.PassParamsAndExport(nullptr, {}, file, AFileName, AExportType, FParamNames, FParamValues);
    });
}

// CancelPrint and PrintEnded keep this object's own values. Handlers copied from an entry of a
// list still call into that list, so it must outlive their use here.
void TQvReportInfo::Assign(const TQvReportInfo &Source)
{
    if (&Source == this) return;
    if (FOwnsMenuItem) delete FMenuItem.data();
    FFileName = Source.FFileName;
    FParamNames = Source.FParamNames;
    FParamValues = Source.FParamValues;
    FTitle = Source.FTitle;
    FSingleRecordRpt = Source.FSingleRecordRpt;
    FMenuItem = Source.FMenuItem;
    // The menu item is shared with Source from now on, so this object must not delete it.
    FOwnsMenuItem = false;
    AfterPrint = Source.AfterPrint;
    BeforePrint = Source.BeforePrint;
}

// ---------------------------------------------------------------- TQvReportList

TQvReportList::TQvReportList(QObject *AOwner) : QObject(AOwner) {}

TQvReportList::~TQvReportList() { Clear(); }

void TQvReportList::Clear()
{
    // It refers to an entry that ReportList owns, so it is cleared along with the entries.
    FDefaultReport = nullptr;
    ReportList.clear();
}

void TQvReportList::BuildReportsMenu(plat::Connection &AConnection, const QString &AReportGroup,
                                     const QStringList &AReportTypes, QMenu *AMenuItem, TQvReportKind AReportKind)
{
    Clear();
    // The LEFT JOIN keeps rows whose report is missing from the catalogue, so that they can be
    // logged below instead of vanishing.
    QString sql = QStringLiteral("SELECT U.DefaultReport, R.Title, R.FileName, R.SingleRecordRpt, R.ReportNumParamName "
                                 "FROM CFG.CfgReportApplicability U LEFT JOIN CFG.CfgReports R ON U.FK_Report = R.UniqueKey "
                                 "WHERE U.ProgramGroup = :REPORTGROUP");
    // Each type is a parameter of its own, never written into the text.
    plat::ParamList params{{QStringLiteral("REPORTGROUP"), AReportGroup}};
    // Two types give "IN (:REPORTTYPE0,:REPORTTYPE1)", numbered by the marks made so far. An empty
    // list sets no condition on the type.
    if (!AReportTypes.isEmpty()) {
        QStringList marks;
        for (const QString &type : AReportTypes) {
            const QString name = QStringLiteral("REPORTTYPE%1").arg(marks.size());
            marks << u':' + name;
            params.set(name, type);
        }
        sql += QStringLiteral(" AND U.ReportType IN (") + marks.join(u',') + u')';
    }
    if (AReportKind != TQvReportKind::rkAll) {
        sql += QStringLiteral(" AND R.SingleRecordRpt = :REPORTKIND");
        params.set(QStringLiteral("REPORTKIND"), AReportKind == TQvReportKind::rkSingleRecord ? 1 : 0);
    }
    sql += QStringLiteral(" ORDER BY R.Title");
    QSqlQuery rows = AConnection.exec(sql, params);
    int index = 0;
    while (rows.next()) {
        const QString title = rows.value(1).toString(), file = rows.value(2).toString();
        if (rows.value(1).isNull() || rows.value(2).isNull()) {
            QvErrorLog::append(QString(), QStringLiteral("TQvReportList.BuildReportsMenu"),
                               QStringLiteral("A report of the group %1 is not in the catalogue.").arg(AReportGroup));
            continue;
        }
        QAction *item = nullptr;
        if (AMenuItem) {
            // Titles are shown as written: an "&" is no key.
            item = AMenuItem->addAction(QString(title).replace(u'&', QStringLiteral("&&")));
            // The number is the entry's position in ReportList, since skipped rows do not raise
            // the index.
            item->setData(index);
        }
        auto info = std::make_unique<TQvReportInfo>(file, rows.value(4).toString(), title, rows.value(3).toInt() != 0, item);
        ApplyValue(*info);
        TQvReportInfo *report = info.get();
        // The items are disabled before the list's own handler runs, so the menu cannot start
        // another report meanwhile.
        report->BeforePrint = [this](TQvReportInfo *sender) {
            EnableItems(false);
            if (BeforePrint) BeforePrint(sender);
        };
        report->AfterPrint = [this](TQvReportInfo *sender, const QString &description, const QString &reportNo) {
            if (AfterPrint) AfterPrint(sender, description, reportNo);
        };
        // Reads the flag when asked, so a cancel made inside the BeforePrint handler still counts.
        report->CancelPrint = [this] { return FCancelPrint; };
        // The menu comes back however the print ended (a handler that
        // aborted included), and the next print is not cancelled.
        report->PrintEnded = [this] {
            EnableItems(true);
            FCancelPrint = false;
        };
        if (item) {
            // With the entry as context, the connection ends when the entry is destroyed.
            // Exceptions are caught here because they must not pass through Qt's event handling;
            // an AbortError ends the print without a message.
            connect(item, &QAction::triggered, report, [report] {
                try {
                    report->ControlClick();
                } catch (const plat::AbortError &) {
                } catch (const std::exception &) {
                    plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()));
                }
            });
        }
        // If several rows are marked as default, the first by title wins.
        if (!FDefaultReport && rows.value(0).toInt() != 0) FDefaultReport = report;
        ReportList.push_back(std::move(info));
        ++index;
    }
}

// Unlike a click on the menu, this lets exceptions through to the caller.
void TQvReportList::PrintDefaultReport()
{
    if (FDefaultReport) FDefaultReport->Print();
}

// The names must be exactly "UniqueKey" for the entry to get the key; any other text gets the
// report number.
void TQvReportList::ApplyValue(TQvReportInfo &Info) const
{
    Info.SetParamValues(Info.ParamNames() == u"UniqueKey" ? FUniqueKey : FReportNum);
}

void TQvReportList::SetReportNum(const QString &Value)
{
    FReportNum = Value;
    for (const auto &info : ReportList) ApplyValue(*info);
}

void TQvReportList::SetUniqueKey(const QString &Value)
{
    FUniqueKey = Value;
    for (const auto &info : ReportList) ApplyValue(*info);
}

// Entries built without a menu have no item and are passed over.
void TQvReportList::EnableItems(bool Enabled)
{
    for (const auto &info : ReportList)
        if (QAction *item = info->MenuItem()) item->setEnabled(Enabled);
}

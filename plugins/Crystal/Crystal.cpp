// The report engine library (libCrystal.so): runs report templates with the
// banded report layer and shows, exports or prints them. Its C interface is
// reports/utQvCrystalTypes.h; the template format docs/REPORT_TEMPLATES.md.

#include "foundation/QvConfigInfo.h"
#include "foundation/QvServerFunctions.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/report/DocumentExport.h"
#include "platform/ui/ReportPreview.h"
#include "plugins/Crystal/ReportTemplate.h"
#include "reports/utQvCrystalTypes.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QPointer>
#include <cstring>
#include <functional>
#include <optional>

#define ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

using plat::report::ReportError;

namespace {

struct EngineState {
    QString connectionString; // set by the program, else read per database
    bool allowDatabaseOverride = false;
    bool selectPrinter = true;
    QString lastError;
    TQvReportCallback callback{};
    QPointer<plat::ReportPreview> viewer; // the viewer placed in a window of the program
    QHash<QString, QHash<QString, QString>> editedValues; // per report file, by EditParameters
};

EngineState &state()
{
    static EngineState s;
    return s;
}

QString fromC(const char *text) { return text ? QString::fromUtf8(text) : QString(); }

void notify(const QString &message, bool critical)
{
    const TQvReportCallback &cb = state().callback;
    if (!cb.code) return;
    const QByteArray kind("report"), text = message.toUtf8();
    cb.code(cb.data, kind.constData(), text.constData(), critical ? 1 : 0);
}

// Runs one call of the program: its failure is kept for GetLastReportError
// and reported to the callback; nothing crosses back into the program.
void guarded(const std::function<void()> &work)
{
    state().lastError.clear();
    try {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw ReportError(QStringLiteral("The report engine needs the program's application object."));
        work();
        notify(QStringLiteral("Done"), false);
        return;
    } catch (const ReportError &e) {
        state().lastError = e.message();
    } catch (const plat::DbError &e) {
        state().lastError = e.message();
    } catch (const std::exception &e) {
        state().lastError = QString::fromStdString(e.what());
    } catch (...) {
        state().lastError = QStringLiteral("The report engine failed.");
    }
    notify(state().lastError, true);
}

// The connection for a template's database: the string the program set (its
// database replaced by the template's when allowed), or the workstation's
// settings for that database.
QString connectionFor(const engine::ReportTemplate &tpl)
{
    const EngineState &s = state();
    if (!s.connectionString.isEmpty() && !s.allowDatabaseOverride) return s.connectionString;
    TQvConfigInfo config;
    return config.GetConnectString(tpl.database);
}

plat::report::Document render(const QString &reportFile, const QHash<QString, QString> &values)
{
    const engine::ReportTemplate tpl = engine::ReportTemplate::load(reportFile);
    static const bool registered = [] {
        RegisterServerFunctions(); // the SQL functions templates may call
        return true;
    }();
    (void)registered;
    plat::Connection connection;
    connection.setConnectionString(connectionFor(tpl));
    engine::FilledReport report(tpl, connection, values);
    return report.run();
}

void callBack(TQvCallback proc)
{
    if (proc.code) proc.code(proc.data);
}

void show(void *parent, const plat::report::Document &doc)
{
    auto *owner = static_cast<QWidget *>(parent);
    if (!owner) {
        plat::ReportPreview::preview(doc);
        return;
    }
    // Inside the program's window until CancelViewer.
    delete state().viewer.data();
    auto *viewer = new plat::ReportPreview(doc, owner);
    viewer->setWindowFlags(Qt::Widget);
    viewer->setGeometry(owner->rect());
    viewer->show();
    state().viewer = viewer;
}

// Asks for each parameter of the template; nothing when cancelled.
std::optional<QHash<QString, QString>> askParameters(QWidget *owner, const QString &reportFile)
{
    const engine::ReportTemplate tpl = engine::ReportTemplate::load(reportFile);
    QHash<QString, QString> values;
    for (const auto &p : tpl.parameters) {
        bool ok = false;
        const QString v = QInputDialog::getText(owner, tpl.title, p.prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok) return std::nullopt;
        values.insert(p.name.toUpper(), v);
    }
    return values;
}

// The file kind of an export type; the types the engine does not write are
// refused by name.
plat::report::ExportFormat exportFormat(int32_t type, const QString &target)
{
    using plat::report::ExportFormat;
    static const char *const names[] = {"AdobeAcrobatPDF", "CrystalReportRPT", "HTML32",  "HTML40",       "MSExcel",
                                        "MSWord",          "ODBCTable",        "Records", "ReportDefinition", "RichText",
                                        "SeparatedValues", "TabSeparatedText", "TextFormat", "XML1"};
    switch (type) {
    case AdobeAcrobatPDF: return ExportFormat::Pdf;
    case HTML32: return ExportFormat::Html32;
    case HTML40: return ExportFormat::Html40;
    case MSExcel:
        // A workbook is written as what it is: never under the name of the older format.
        if (QFileInfo(target).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
            throw ReportError(QStringLiteral("Spreadsheets are written as Excel workbooks (.xlsx); a .xls file cannot be written."));
        return ExportFormat::Xlsx;
    case RichText: return ExportFormat::Rtf;
    case SeparatedValues: return ExportFormat::Csv;
    case TabSeparatedText: return ExportFormat::TabSeparated;
    case TextFormat: return ExportFormat::Text;
    case XML1: return ExportFormat::Xml;
    default: break;
    }
    const QString name = type >= 0 && type < int32_t(std::size(names)) ? QLatin1String(names[type]) : QString::number(type);
    throw ReportError(QStringLiteral("The report engine cannot export to %1; it exports to AdobeAcrobatPDF, HTML32, HTML40, "
                                     "MSExcel (.xlsx), RichText, SeparatedValues, TabSeparatedText, TextFormat and XML1.")
                          .arg(name));
}

} // namespace

ENGINE_EXPORT void PassParametersAndShow(void *parent, TQvCallback proc, const char *name, const char *paramValues)
{
    guarded([&] {
        const QString file = fromC(name);
        show(parent, render(file, engine::parseParameterText(fromC(paramValues))));
        callBack(proc);
    });
}

ENGINE_EXPORT void PassParametersAndExport(void *, TQvCallback proc, const char *reportFile, const char *exportFile,
                                           int32_t exportType, const char *paramValues)
{
    guarded([&] {
        const QString target = fromC(exportFile);
        const plat::report::ExportFormat format = exportFormat(exportType, target);
        if (target.isEmpty()) throw ReportError(QStringLiteral("No file was named for the export."));
        plat::report::exportDocument(render(fromC(reportFile), engine::parseParameterText(fromC(paramValues))), target, format);
        callBack(proc);
    });
}

ENGINE_EXPORT void PassParametersAndPrint(void *parent, TQvCallback proc, const char *reportFile, const char *paramValues)
{
    guarded([&] {
        plat::printReport(render(fromC(reportFile), engine::parseParameterText(fromC(paramValues))),
                          static_cast<QWidget *>(parent), state().selectPrinter);
        callBack(proc);
    });
}

ENGINE_EXPORT void GetParametersAndShow(void *parent, TQvCallback proc, const char *name)
{
    guarded([&] {
        const QString file = fromC(name);
        const auto values = askParameters(static_cast<QWidget *>(parent), file);
        if (!values) return;
        show(parent, render(file, *values));
        callBack(proc);
    });
}

ENGINE_EXPORT void ShowReport(const char *name, TQvReportCallback proc)
{
    const TQvReportCallback registered = state().callback;
    if (proc.code) state().callback = proc;
    guarded([&] {
        const QString file = fromC(name);
        show(nullptr, render(file, state().editedValues.value(file)));
    });
    state().callback = registered;
}

// Templates are read afresh for every call: nothing is kept but the values
// EditParameters took, which are forgotten here.
ENGINE_EXPORT void DeleteReport(const char *name)
{
    state().editedValues.remove(fromC(name));
}

ENGINE_EXPORT int32_t EditParameters(const char *name)
{
    bool edited = false;
    guarded([&] {
        const QString file = fromC(name);
        const auto values = askParameters(nullptr, file);
        if (!values) return;
        state().editedValues.insert(file, *values);
        edited = true;
    });
    return edited ? 1 : 0;
}

// The viewer has no summary tree to show or hide.
ENGINE_EXPORT void SetShowSummary(int32_t) {}

ENGINE_EXPORT void SetSelectPrinter(int32_t selectPrinter) { state().selectPrinter = selectPrinter != 0; }

// Templates have no sub-reports of their own to pass parameters to.
ENGINE_EXPORT void SetSubRptParams(int32_t) {}

ENGINE_EXPORT void SetConnectionString(const char *connectionString)
{
    state().connectionString = fromC(connectionString);
    state().allowDatabaseOverride = false;
}

ENGINE_EXPORT void SetConnectionStringAllowDBOverride(const char *connectionString)
{
    state().connectionString = fromC(connectionString);
    state().allowDatabaseOverride = true;
}

// Reports run to their end within the call that starts them.
ENGINE_EXPORT void CancelReport() {}

ENGINE_EXPORT void CancelViewer() { delete state().viewer.data(); }

ENGINE_EXPORT void ResizeViewer()
{
    plat::ReportPreview *viewer = state().viewer;
    if (viewer && viewer->parentWidget()) viewer->setGeometry(viewer->parentWidget()->rect());
}

ENGINE_EXPORT void RegisterReportCallback(TQvReportCallback proc) { state().callback = proc; }

ENGINE_EXPORT void GetReportDescription(const char *reportFile, char *description, int32_t maxLength)
{
    if (!description || maxLength < 0) return;
    description[0] = 0;
    guarded([&] {
        const QByteArray text = engine::ReportTemplate::load(fromC(reportFile)).description.toUtf8();
        const size_t n = std::min(size_t(text.size()), size_t(maxLength));
        std::memcpy(description, text.constData(), n);
        description[n] = 0;
    });
}

ENGINE_EXPORT void GetLastReportError(char *message, int32_t maxLength)
{
    if (!message || maxLength < 0) return;
    const QByteArray text = state().lastError.toUtf8();
    const size_t n = std::min(size_t(text.size()), size_t(maxLength));
    std::memcpy(message, text.constData(), n);
    message[n] = 0;
}

/*
 * Loads a report engine library, binds its C entry points to function pointers and forwards calls
 * to it with Qt values turned into UTF-8 texts and integers. The constructor settles an absolute
 * file name, then Load opens the file and Bind resolves the exports; a failed load leaves an
 * object whose forwarded calls throw. Parameter names and values become one checked text before
 * the engine is entered, so a bad parameter stops the call early. Calls that run a report end in
 * CheckEngine, which turns the message left by the engine into an exception.
 */
#include "reports/utQvCrystalEx.h"

#include "foundation/QvErrorLog.h"
#include "foundation/utLibPath.h"
#include "platform/db/LongStatements.h"
#include "platform/os/FindPath.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include "platform/os/LoadableFile.h"
#include <vector>

namespace {

const QString kDefaultEngine = QStringLiteral("Crystal.dll");
// Both limits count the bytes of text without the ending zero, so the buffers made from them are
// one byte longer.
constexpr int32_t kDescriptionMax = 512;
constexpr int32_t kErrorMax = 1024;

QByteArray utf8(const QString &text) { return text.toUtf8(); }

bool hasLineBreak(const QString &text) { return text.contains(u'\r') || text.contains(u'\n'); }

// The names of a ";" list read with the lenient rules: blanks and control
// characters part names too, a double-quoted name keeps them ("" is a quote),
// and a ";" at the very end adds an empty name.
QStringList SplitParamNames(const QString &text)
{
    // The text A B;"C D"; gives four names: A, B, C D and an empty one. The blank after A parts
    // names as a ";" would, the quotes keep C D whole, and the last ";" adds the empty name.
    QStringList items;
    const qsizetype n = text.size();
    auto blank = [&](qsizetype i) { return i < n && text[i] <= u' ' && text[i] != QChar(0); };
    qsizetype i = 0;
    while (blank(i)) ++i;
    while (i < n) {
        QString item;
        if (text[i] == u'"') {
            ++i;
            // A quoted name without a closing quote runs to the end of the text.
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i] > u' ' && text[i] != u';') item += text[i++];
        }
        items << item;
        while (blank(i)) ++i;
        // The empty name is added only when ";" is the very last character: "A;" gives two names,
        // while "A; " gives one, because a blank still follows. Two in a row, as in "A;;B", leave
        // an empty name in the middle, since the next round stops at once on the second ";".
        if (i < n && text[i] == u';') {
            if (i + 1 == n) items << QString();
            ++i;
            while (blank(i)) ++i;
        }
    }
    return items;
}

// Brings both list types to one, so that the caller can index the elements alike. Callers test
// IsList first, so a single value is not sent through here.
QVariantList ValueList(const QVariant &values)
{
    if (values.typeId() == QMetaType::QStringList) {
        QVariantList out;
        for (const QString &s : values.toStringList()) out << s;
        return out;
    }
    return values.toList();
}

// Only these two types count as lists; a plain string is one value, even when it holds a ";".
bool IsList(const QVariant &values)
{
    return values.typeId() == QMetaType::QStringList || values.typeId() == QMetaType::QVariantList;
}

// Writes one line of the parameter text: the name From with 1 March 2027 gives "From=2027-03-01"
// and CR LF. The "=" is refused in the name only, so a value may hold one. An empty or invalid
// value still gives a line, with nothing after the "=".
QString Line(const QString &name, const QVariant &value)
{
    if (name.contains(u'=') || hasLineBreak(name))
        throw EQvCrystalError(QStringLiteral("The report parameter name \"%1\" is not valid.").arg(name.simplified()));
    // Dates and times cross to the engine in one fixed form, ISO 8601.
    QString text;
    switch (value.typeId()) {
    case QMetaType::QDate: text = value.toDate().toString(Qt::ISODate); break;
    case QMetaType::QTime: text = value.toTime().toString(Qt::ISODate); break;
    // The pattern is spelled out because Qt::ISODate would put a "T" between date and time and
    // could add a zone suffix.
    case QMetaType::QDateTime: text = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
    default: text = value.toString(); break;
    }
    if (hasLineBreak(text))
        throw EQvCrystalError(QStringLiteral("The value of the report parameter %1 holds a line break.").arg(name));
    return name + u'=' + text + QStringLiteral("\r\n");
}

} // namespace

QString QvCrystalParamText(const QString &AParamNames, const QVariant &AParamValues)
{
    const QStringList names = SplitParamNames(AParamNames);
    // Without names the text is empty and the values are not looked at.
    if (names.isEmpty()) return {};
    if (names.size() == 1) {
        QVariant value = AParamValues;
        if (IsList(AParamValues)) {
            const QVariantList list = ValueList(AParamValues);
            // A list for a single name must hold exactly one element, so an empty list is refused
            // too.
            if (list.size() != 1)
                throw EQvCrystalError(QStringLiteral("The report parameter %1 takes one value.").arg(AParamNames));
            value = list.first();
        }
        return Line(AParamNames, value);
    }
    if (!IsList(AParamValues))
        throw EQvCrystalError(QStringLiteral("The report parameters %1 need one value each.").arg(AParamNames));
    const QVariantList values = ValueList(AParamValues);
    QString text;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Each name needs a value at its own position, an empty name included, so "A;" takes two.
        // Values beyond the last name are not used: "A;B" with 1, 2, 3 writes A=1 and B=2. The
        // throw discards the lines gathered so far.
        if (i >= values.size())
            throw EQvCrystalError(QStringLiteral("There is no value for the report parameter %1.").arg(names[i]));
        text += Line(names[i], values[i]);
    }
    return text;
}

// Can end in three ways: loaded, unloaded after a message, or with an exception from Bind. Callers
// that go on after the second must test DLLLoaded first.
TQvCrystalEx::TQvCrystalEx(const QString &ADLLFileName)
{
    const QString name = ADLLFileName.trimmed().isEmpty() ? kDefaultEngine : ADLLFileName.trimmed();
    // Backslashes become slashes first, so that the tests for a folder part below also recognise a
    // path written the Windows way.
    const QString path = QString(name).replace(u'\\', u'/');
    // The folder is joined to the name without a separator, so GetLibPath has to answer a path
    // that ends in one. If it throws, the folder stays empty, a relative name stays relative, and
    // Load then refuses it.
    QString folder;
    try {
        folder = GetLibPath();
    } catch (const std::exception &e) {
        QvErrorLog::append(QString(), QStringLiteral("TQvCrystalEx.Create"), QString::fromStdString(e.what()));
    }
    // Only absolute paths reach the loader, so neither the current folder nor
    // the system's library path is ever searched.
    if (path.contains(u'/'))
        m_fileName = QDir::isAbsolutePath(path) ? QDir::cleanPath(path) : QDir::cleanPath(folder + path);
    else
        m_fileName = folder + LinkDllFileName(path);
    Load();
}

// An exception leaving a destructor would end the program, so a failed unload is only logged.
TQvCrystalEx::~TQvCrystalEx()
{
    try {
        Unload();
    } catch (const std::exception &e) {
        QvErrorLog::append(QString(), QStringLiteral("TQvCrystalEx.Destroy"), QString::fromStdString(e.what()));
    }
}

// Finds the file without regard to case, asks loadRefusal about it, loads it and binds the
// exports. Failures up to the load are logged, shown and end in a plain return; a failure in Bind
// is thrown on.
void TQvCrystalEx::Load()
{
    const QString found = QDir::isAbsolutePath(m_fileName) ? plat::findPathNoCase(m_fileName) : QString();
    if (!found.isEmpty()) m_fileName = found;
    const QString refusal = found.isEmpty() ? QString() : plat::loadRefusal(found);
    if (!refusal.isEmpty()) {
        QvErrorLog::append(QString(), QStringLiteral("TQvCrystalEx.Create"), refusal);
        plat::Prompt::current().error(refusal);
        return;
    }
    auto *library = new QLibrary(m_fileName);
    // The engine makes Qt objects; its code stays mapped after unloading, as
    // Qt may still refer to it.
    library->setLoadHints(QLibrary::PreventUnloadHint);
    // The order of the tests matters: load() runs only for a regular file that was found, so a
    // name that is not absolute never gets to the system's own search.
    if (found.isEmpty() || !QFileInfo(found).isFile() || !library->load()) {
        QvErrorLog::append(QString(), QStringLiteral("TQvCrystalEx.Create"), library->errorString());
        delete library;
        plat::Prompt::current().error(m_fileName + QStringLiteral(" Could not be loaded."));
        return;
    }
    // Set before Bind, which resolves the exports through this member.
    m_library = library;
    try {
        Bind();
    } catch (...) {
        // The exception goes on out of the constructor, so the destructor will not run and the
        // library has to be released here.
        m_library->unload();
        delete m_library;
        m_library = nullptr;
        throw;
    }
}

// Each pointer is cast to the declared type of its own member. A missing required export raises
// and ends the binding there, while a missing optional one leaves a null pointer, which has to be
// tested before use.
void TQvCrystalEx::Bind()
{
    auto required = [this](auto &entry, const char *name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(
            GetLinkDllProc(m_library, QLatin1String(name), m_fileName));
    };
    auto optional = [this](auto &entry, const char *name) {
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(m_library->resolve(name));
    };
    required(xPassParametersAndShow, "PassParametersAndShow");
    required(xPassParametersAndExport, "PassParametersAndExport");
    required(xGetParametersAndShow, "GetParametersAndShow");
    required(xShowReport, "ShowReport");
    required(xDeleteReport, "DeleteReport");
    required(xEditParameters, "EditParameters");
    optional(xSetShowSummary, "SetShowSummary");
    optional(xSetSelectPrinter, "SetSelectPrinter");
    optional(xSetConnectionString, "SetConnectionString");
    optional(xSetConnectionStringAllowDBOverride, "SetConnectionStringAllowDBOverride");
    optional(xPassParametersAndPrint, "PassParametersAndPrint");
    required(xSetSubRptParams, "SetSubRptParams");
    required(xCancelReport, "CancelReport");
    required(xCancelViewer, "CancelViewer");
    required(xResizeViewer, "ResizeViewer");
    required(xRegisterReportCallback, "RegisterReportCallback");
    optional(xGetReportDescription, "GetReportDescription");
    optional(xGetLastReportError, "GetLastReportError");
}

// The member is cleared first, so a second call returns at once and the object counts as unloaded
// even when this one throws. The entry pointers keep their old values; only the test of m_library
// in RequireLoaded keeps them from being called. QLibrary also refuses to unload while another
// instance holds the same file, so a second engine object can cause the exception.
void TQvCrystalEx::Unload()
{
    if (!m_library) return;
    QLibrary *library = m_library;
    m_library = nullptr;
    const bool freed = library->unload();
    delete library;
    if (!freed) throw EQvCrystalError(m_fileName + QStringLiteral(" could not be unloaded."));
}

void TQvCrystalEx::RequireLoaded() const
{
    if (!m_library) throw EQvCrystalError(QStringLiteral("Report engine %1 is not loaded.").arg(m_fileName));
}

// Tests the library before the entry, because an entry pointer is still set after Unload. The
// caller invokes the pointer it gets back.
template <class F> F TQvCrystalEx::Optional(F entry, const char *name) const
{
    RequireLoaded();
    if (!entry) throw EQvCrystalError(QStringLiteral("Procedure %1 not found in %2.").arg(QLatin1String(name), m_fileName));
    return entry;
}

// Has to follow the engine call directly, as the message belongs to the last call. Without the
// GetLastReportError export a failure passes unnoticed.
void TQvCrystalEx::CheckEngine() const
{
    if (!xGetLastReportError) return;
    // Filled with zeros, so an engine that writes nothing reads as no error. The extra byte holds
    // the ending zero: 1025 bytes for a limit of 1024.
    std::vector<char> buffer(size_t(kErrorMax) + 1, 0);
    xGetLastReportError(buffer.data(), kErrorMax);
    const QString message = QString::fromUtf8(buffer.data());
    if (!message.isEmpty()) throw EQvCrystalError(message);
}

void TQvCrystalEx::PassParamsAndOpen(QWidget *Parent, TQvCallback AProc, const QString &sReportName,
                                     const QString &AParamNames, const QVariant &AParamValues)
{
    RequireLoaded();
    // The byte arrays are named so that their pointers stay valid until the engine returns. They
    // are built before the busy cursor, so a refused parameter throws with nothing started.
    const QByteArray params = utf8(QvCrystalParamText(AParamNames, AParamValues)), report = utf8(sReportName);
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    // By the C interface a null Parent makes this call last until the report window is closed, so
    // busy and mayRunLong are held for that long. With a parent it returns while the viewer is
    // still open.
    xPassParametersAndShow(Parent, AProc, report.constData(), params.constData());
    CheckEngine();
}

void TQvCrystalEx::PassParamsAndExport(QWidget *Parent, TQvCallback AProc, const QString &sCrystalFilename,
                                       const QString &sExportFileName, TQvCrExportType ExportType,
                                       const QString &AParamNames, const QVariant &AParamValues)
{
    RequireLoaded();
    const QByteArray params = utf8(QvCrystalParamText(AParamNames, AParamValues)), report = utf8(sCrystalFilename),
                     target = utf8(sExportFileName);
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    // The format crosses as its number, so MSExcel is sent as 4. The file is complete when the
    // call returns.
    xPassParametersAndExport(Parent, AProc, report.constData(), target.constData(), int32_t(ExportType), params.constData());
    CheckEngine();
}

void TQvCrystalEx::PassParamsAndPrint(QWidget *Parent, TQvCallback AProc, const QString &sCrystalFilename,
                                      const QString &AParamNames, const QVariant &AParamValues)
{
    // Taken first, so an engine without this export is refused before the parameters are looked
    // at.
    auto print = Optional(xPassParametersAndPrint, "PassParametersAndPrint");
    const QByteArray params = utf8(QvCrystalParamText(AParamNames, AParamValues)), report = utf8(sCrystalFilename);
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    print(Parent, AProc, report.constData(), params.constData());
    CheckEngine();
}

void TQvCrystalEx::GetParametersAndShow(QWidget *Parent, TQvCallback AProc, const QString &SName)
{
    RequireLoaded();
    const QByteArray name = utf8(SName);
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    xGetParametersAndShow(Parent, AProc, name.constData());
    CheckEngine();
}

void TQvCrystalEx::ShowReport(const QString &sName, TQvReportCallback AProc)
{
    RequireLoaded();
    const QByteArray name = utf8(sName);
    plat::BusyCursor busy;
    const plat::LongStatements mayRunLong;
    xShowReport(name.constData(), AProc);
    CheckEngine();
}

void TQvCrystalEx::DeleteReport(const QString &sName)
{
    RequireLoaded();
    const QByteArray name = utf8(sName);
    plat::BusyCursor busy;
    xDeleteReport(name.constData());
    CheckEngine();
}

bool TQvCrystalEx::EditParameters(const QString &sName)
{
    RequireLoaded();
    const QByteArray name = utf8(sName);
    plat::BusyCursor busy;
    // The answer is kept before CheckEngine makes its own call into the engine; if that throws,
    // the answer is lost.
    const bool result = xEditParameters(name.constData()) != 0;
    CheckEngine();
    return result;
}

void TQvCrystalEx::SetShowSummary(bool bShowSummary)
{
    // A missing library raises even here, whereas a loaded library that lacks the export is passed
    // over quietly.
    RequireLoaded();
    plat::BusyCursor busy;
    if (xSetShowSummary) xSetShowSummary(bShowSummary ? 1 : 0);
}

void TQvCrystalEx::SetSelectPrinter(bool bSelectPrinter)
{
    RequireLoaded();
    plat::BusyCursor busy;
    if (xSetSelectPrinter) xSetSelectPrinter(bSelectPrinter ? 1 : 0);
}

void TQvCrystalEx::SetSubRptParams(bool bSetSubRptParams)
{
    RequireLoaded();
    plat::BusyCursor busy;
    xSetSubRptParams(bSetSubRptParams ? 1 : 0);
}

void TQvCrystalEx::SetConnectionString(const QString &AConnectionString)
{
    // The temporary UTF-8 text in the next statement lives until that statement ends, so its
    // pointer is valid only during the engine call.
    auto set = Optional(xSetConnectionString, "SetConnectionString");
    set(utf8(AConnectionString).constData());
}

void TQvCrystalEx::SetConnectionStringAllowDBOverride(const QString &AConnectionString)
{
    auto set = Optional(xSetConnectionStringAllowDBOverride, "SetConnectionStringAllowDBOverride");
    set(utf8(AConnectionString).constData());
}

void TQvCrystalEx::CancelReport()
{
    RequireLoaded();
    plat::BusyCursor busy;
    xCancelReport();
}

// Ends the viewer that PassParamsAndOpen placed inside a parent window, which the engine otherwise
// keeps after that call has returned.
void TQvCrystalEx::CancelViewer()
{
    RequireLoaded();
    plat::BusyCursor busy;
    xCancelViewer();
}

void TQvCrystalEx::ResizeViewer()
{
    RequireLoaded();
    plat::BusyCursor busy;
    xResizeViewer();
}

void TQvCrystalEx::RegisterReportCallback(TQvReportCallback AProc)
{
    RequireLoaded();
    plat::BusyCursor busy;
    xRegisterReportCallback(AProc);
}

QString TQvCrystalEx::GetReportDescription(const QString &AReportFileName)
{
    auto describe = Optional(xGetReportDescription, "GetReportDescription");
    const QByteArray file = utf8(AReportFileName);
    std::vector<char> buffer(size_t(kDescriptionMax) + 1, 0);
    plat::BusyCursor busy;
    describe(file.constData(), buffer.data(), kDescriptionMax);
    // Bounds the text even if the engine fills all 513 bytes without an ending zero.
    buffer.back() = 0;
    return QString::fromUtf8(buffer.data());
}

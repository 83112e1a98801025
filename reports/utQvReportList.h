#pragma once

#include "reports/utQvCrystalTypes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TQvCrystalEx;

namespace plat {
class Connection;
}

// Which reports of the catalogue a menu lists.
enum class TQvReportKind { rkSingleRecord = 0, rkMultiRecord = 1, rkAll = 2 };

class TQvReportInfo;

using TAfterPrintEvent = std::function<void(TQvReportInfo *Sender, const QString &Description, const QString &ReportNo)>;
using TBeforePrintEvent = std::function<void(TQvReportInfo *Sender)>;
using TCancelPrint = std::function<bool()>;

// One report of the catalogue: its template, the names of the template's
// record parameters, and the menu item that prints it.
class TQvReportInfo : public QObject {
    Q_OBJECT
public:
    // The report takes ownership of AMenuItem (may be null).
    TQvReportInfo(const QString &AFileName, const QString &AParamNames, const QString &ATitle, bool ASingleRecordRpt,
                  QAction *AMenuItem, QObject *parent = nullptr);
    // Frees its own menu item, which leaves its menu.
    ~TQvReportInfo() override;

    QString FileName() const { return FFileName; }
    // The template below the program's folder ("\" read as "/", found without
    // regard to case). A name that is absolute, carries a drive or climbs out
    // with ".." is refused (EQvReportFileError): a catalogue row must not
    // point the engine at any file of the machine.
    QString FullFileName() const;
    QString ParamNames() const { return FParamNames; }
    QVariant ParamValues() const { return FParamValues; }
    // One text, or a list of texts matching the names in order.
    void SetParamValues(const QVariant &Value) { FParamValues = Value; }
    QString Title() const { return FTitle; }
    bool SingleRecordRpt() const { return FSingleRecordRpt; }
    QAction *MenuItem() const { return FMenuItem; }

    TAfterPrintEvent AfterPrint;
    TBeforePrintEvent BeforePrint;
    TCancelPrint CancelPrint;

    // Shows the report through the report engine. A single-record report
    // without a record number raises before anything is loaded.
    void Print();
    // Exports the report through the engine; a print cancelled by the
    // BeforePrint handler exports nothing.
    void SaveToFile(const QString &AFileName, TQvCrExportType AExportType);
    void ControlClick() { Print(); }
    // Copies the fields and events; the menu item is shared, never owned by
    // the copy.
    void Assign(const TQvReportInfo &Source);

    // Run when a print or an export ends, on every path (set by the list to
    // give its menu back).
    std::function<void()> PrintEnded;

private:
    // The first parameter value as text (element 0 of a list).
    QString FirstValue() const;
    void CheckSingleRecord() const;
    // The print's frame, one for printing and exporting: the number checked,
    // the engine loaded, BeforePrint, `work` unless cancelled, AfterPrint, and
    // PrintEnded however it ends.
    void RunPrint(const std::function<void(TQvCrystalEx &engine, const QString &file)> &work);

    QString FFileName, FParamNames, FTitle;
    bool FSingleRecordRpt = false;
    QPointer<QAction> FMenuItem;
    bool FOwnsMenuItem = true;
    QVariant FParamValues;
};

// A catalogue file name that is not below the program's folder.
class EQvReportFileError : public std::runtime_error {
public:
    explicit EQvReportFileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The reports of one program group, types and kind from the catalogue, each
// with a menu item that prints it. Owned by its window.
class TQvReportList : public QObject {
    Q_OBJECT
public:
    explicit TQvReportList(QObject *AOwner = nullptr);
    ~TQvReportList() override;

    // Reads the catalogue on AConnection (the configuration database) in
    // title order and adds one item per report under AMenuItem (none when
    // null). Rows whose report is missing from the catalogue are skipped.
    // Database errors reach the caller.
    void BuildReportsMenu(plat::Connection &AConnection, const QString &AReportGroup, const QStringList &AReportTypes,
                          QMenu *AMenuItem, TQvReportKind AReportKind);
    void Clear();
    void PrintDefaultReport();

    QString ReportNum() const { return FReportNum; }
    void SetReportNum(const QString &Value);
    QString UniqueKey() const { return FUniqueKey; }
    void SetUniqueKey(const QString &Value);
    TQvReportInfo *DefaultReport() const { return FDefaultReport; }
    bool CancelPrint() const { return FCancelPrint; }
    void SetCancelPrint(bool Value) { FCancelPrint = Value; }
    int Count() const { return int(ReportList.size()); }
    TQvReportInfo *Report(int Index) const { return ReportList.at(size_t(Index)).get(); }

    TAfterPrintEvent AfterPrint;
    TBeforePrintEvent BeforePrint;

private:
    void ApplyValue(TQvReportInfo &Info) const;
    void EnableItems(bool Enabled);

    std::vector<std::unique_ptr<TQvReportInfo>> ReportList;
    QString FReportNum, FUniqueKey;
    TQvReportInfo *FDefaultReport = nullptr;
    bool FCancelPrint = false;
};

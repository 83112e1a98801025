#pragma once

#include "devices/utSignedReport.h"
#include "foundation/utThemeSupport.h"

#include <QList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

class QPushButton;
class QScrollArea;
class QSplitter;
class QTimer;
class TfraReportPreviewer;
class TfraSignaturePad;
class TQvCrystalEx;
namespace plat::report {
class Report;
}

enum TqvSignatureDeviceType { sdtTopaz1By5 = 0 };

// One configured signature of a report.
struct TQvSignatureFrame {
    int DeviceType = sdtTopaz1By5;
    QString SignatureCaption, SignatureFieldName, BindingFieldName;
    int SignaturePosition = 0, SignatureType = 0, ComPort = 0;
};

// A report shown above one signature frame per configured signature; once
// every signature is accepted, Save exports the report and stores it as an
// attachment of the record with its signature rows, all or nothing.
class TfrmSignatureReporting : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmSignatureReporting(QWidget *parent = nullptr);
    ~TfrmSignatureReporting() override;

    // A built-in report (not owned), run into the previewer.
    void SetBuiltInReport(plat::report::Report *report);
    // An engine template with its parameters; the engine library is the
    // default one unless named.
    void SetEngineReport(const QString &location, const QString &paramNames, const QVariant &paramValues,
                         const QString &libraryFileName = {});
    void SetExcludedPositions(const std::vector<int> &positions) { FExcludedPositions = positions; }
    // Reads the key's configuration and makes the frames; false (the
    // window still opens) when that fails.
    bool SetupSignatures(const QString &signatureReportKey);

    QString ReportName() const { return FReportName; }
    QChar ReportDesigner() const { return FReportDesigner; }
    TqvExportFileType ExportType() const { return FExportType; }
    QString ReportParamNames() const { return FReportParamNames; }
    QStringList ReportParamValues() const { return FReportParamValues; }
    int OriginalParamCount() const { return FOriginalParamCount; }
    int NewParamCount() const { return FNewParamCount; }
    const QList<TfraSignaturePad *> &Frames() const { return FFrames; }
    TQvCrystalEx *Engine() const { return QvCrystalEx.get(); }
    // Where exports are written; by default a private folder of the window.
    QString ExportFolder;

    void FormShow();
    bool AllAccepted();
    void pbSaveClick();
    void pbCancelClick();
    void pbNextClick() { moveFocus(+1); }
    void pbPreviousClick() { moveFocus(-1); }
    bool SignaturesVisible() const;
    void SetSignaturesVisible(bool on);

    QSplitter *SplitSignatures;
    QWidget *pnlReport;
    QScrollArea *sbSignatures;
    QPushButton *pbSave, *pbCancel, *pbNext, *pbPrevious;
    TfraReportPreviewer *fraReportPreviewer = nullptr;
    QTimer *timerShowCRReport;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void addFrame(const TQvSignatureFrame &f);
    void moveFocus(int step);
    void LeaveSignatureFrame(QObject *entered);
    void RefreshReport();
    bool Export(QString &file);
    void showEngineReport();

    plat::report::Report *FReport = nullptr;
    std::unique_ptr<TQvCrystalEx> QvCrystalEx;
    QList<TfraSignaturePad *> FFrames;
    QWidget *pnlFrames;
    QTemporaryDir FTemp;
    QString FReportName, FReportLocation, FReportParamNames, FSubReportParamNames;
    QStringList FReportParamValues;
    QChar FReportDesigner = u'R';
    TqvExportFileType FExportType = eftPDF;
    bool FShowAddSignatureFrameError = false;
    int FOriginalParamCount = 0, FNewParamCount = 0;
    std::vector<int> FExcludedPositions;
    bool FShown = false;
};

// Callers set dtmSignatures()->AttachedToFKey first.
void CreateRBSignatureReport(const QString &Caption, const QString &SignatureReportKey, plat::report::Report *Report,
                             const std::vector<int> &ExcludedPositions);
void CreateCRSignatureReport(const QString &Caption, const QString &SignatureReportKey, const QString &ReportLocation,
                             const QString &ParamNames, const QVariant &ParamValues,
                             const std::vector<int> &ExcludedPositions);

// Fills the signed road of the booking side's reports (SignedReportRunner)
// with the signatures module and this window: the configuration is read
// through the jail configuration's CFG connection, and signed reports are
// stored with the booking's attachments on the booking module's jail
// connection, added by the booking user, owned by the given key.
void InstallSignedReportRunner();

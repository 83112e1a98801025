/*
 * Shows a report with its signature pads in one modal window and, on Save, stores the signed
 * result. The two Create functions go through runWindow, which sets the window up, runs it and
 * then clears the signatures held by the signatures module. SetupSignatures turns the report's
 * configured rows into pad frames; pbSaveClick checks them, writes the rows, exports the report
 * and attaches the file in one transaction. Built-in reports (designer 'R') and engine reports
 * (designer 'C') are shown and exported by different means. InstallSignedReportRunner connects the
 * booking side to the same entry points.
 */
#include "devices/fmSignatureReporting.h"

#include "devices/dmSignatures.h"
#include "devices/faSignaturePad.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/report/DocumentExport.h"
#include "platform/report/Report.h"
#include "platform/seam/Prompt.h"
#include "reports/faReportPreviewer.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/utQvCrystalEx.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// This caption is also a state: once pbCancel carries it, pbSaveClick knows that there is nothing
// left to save and leaves Save off. Changing the button's text elsewhere would break that test.
const QString kClose = QStringLiteral("&Close");

// Takes the text from message() for the exception classes that carry one and falls back on what(),
// read as UTF-8, for the rest.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    if (const auto *r = dynamic_cast<const plat::report::ReportError *>(&e)) return r->message();
    if (const auto *l = dynamic_cast<const ELinkDllError *>(&e)) return l->message();
    return QString::fromUtf8(e.what());
}

// Has the shape of an engine callback and ignores its arguments, so runWindow can also call it
// with nulls. Override cursors form a stack, hence the loop: one call would remove just the top
// one.
void restoreCursor(void *, const char *, const char *, int32_t)
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

} // namespace

// Builds the window without a report or frames. Those come from SetBuiltInReport or
// SetEngineReport and from SetupSignatures, which have to run before exec.
TfrmSignatureReporting::TfrmSignatureReporting(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmSignatureReporting"));
    setWindowTitle(QStringLiteral("Signature Reports"));
    resize(1024, 740);
    // Only the window's own buttons end it, so that the engine is always told.
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    SplitSignatures = new QSplitter(Qt::Vertical, this);
    SplitSignatures->setObjectName(QStringLiteral("SplitSignatures"));
    pnlReport = new QWidget(SplitSignatures);
    pnlReport->setObjectName(QStringLiteral("pnlReport"));
    new QVBoxLayout(pnlReport);
    pnlReport->layout()->setContentsMargins(0, 0, 0, 0);
    sbSignatures = new QScrollArea(SplitSignatures);
    sbSignatures->setObjectName(QStringLiteral("sbSignatures"));
    sbSignatures->setWidgetResizable(true);
    pnlFrames = new QWidget;
    auto *frameRow = new QHBoxLayout(pnlFrames);
    // The stretch is the first item of the row, so the frames that addFrame appends later are
    // pushed together at its far end.
    frameRow->addStretch(1);
    sbSignatures->setWidget(pnlFrames);
    SplitSignatures->setStretchFactor(0, 1);
    connect(SplitSignatures, &QSplitter::splitterMoved, this, [this] {
        const QList<int> sizes = SplitSignatures->sizes();
        // With 700 pixels in all, a report pane of 693 gives 69300 >= 69300 and hides the
        // signatures, while 692 does not. A total of 0 is left alone, since it would pass the
        // comparison too.
        const int total = sizes.value(0) + sizes.value(1);
        // Dragged (nearly) to the bottom, the signature pane is put away.
        if (total > 0 && sizes.value(0) * 100 >= total * 99) SetSignaturesVisible(false);
    });

    auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    pbPrevious = button(QStringLiteral("pbPrevious"), QStringLiteral("&Previous"));
    pbNext = button(QStringLiteral("pbNext"), QStringLiteral("&Next"));
    pbSave = button(QStringLiteral("pbSave"), QStringLiteral("&Save"));
    pbCancel = button(QStringLiteral("pbCancel"), QStringLiteral("&Cancel"));
    // Both stay hidden unless FormShow finds an active pad and at least two frames to move
    // between.
    pbPrevious->setVisible(false);
    pbNext->setVisible(false);
    connect(pbPrevious, &QPushButton::clicked, this, [this] { pbPreviousClick(); });
    connect(pbNext, &QPushButton::clicked, this, [this] { pbNextClick(); });
    connect(pbSave, &QPushButton::clicked, this, [this] { pbSaveClick(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancelClick(); });

    // Edit, Accept and Clear press the focused frame's buttons.
    const QList<std::tuple<const char *, QList<QKeySequence>, QPushButton *TfraSignatureBase::*>> actions{
        {"actEdit", {QKeySequence(Qt::ALT | Qt::Key_E), QKeySequence(Qt::Key_E)}, &TfraSignatureBase::pbEditing},
        {"actAccept", {QKeySequence(Qt::ALT | Qt::Key_A), QKeySequence(Qt::Key_A)}, &TfraSignatureBase::pbAccept},
        {"actClear", {QKeySequence(Qt::ALT | Qt::Key_R), QKeySequence(Qt::Key_R)}, &TfraSignatureBase::pbClear}};
    // Each entry names a button by pointer to member, so one handler serves all three actions and
    // picks the button from whichever frame has the focus when the key is pressed.
    for (const auto &[name, keys, member] : actions) {
        auto *act = new QAction(this);
        act->setObjectName(QLatin1String(name));
        act->setShortcuts(keys);
        act->setShortcutContext(Qt::WindowShortcut);
        addAction(act);
        // The init-capture copies the structured binding, which a lambda cannot capture directly
        // before C++20. click() does nothing on a disabled button, so a key has no more effect
        // than the mouse would.
        connect(act, &QAction::triggered, this, [this, member = member] {
            for (TfraSignaturePad *f : std::as_const(FFrames))
                if (f->HasFocus()) (f->*member)->click();
        });
    }

    // A single shot, started before exec or after a save. It fires from the event loop, so the
    // engine gets pnlReport once the window is running and not during the setup.
    timerShowCRReport = new QTimer(this);
    timerShowCRReport->setObjectName(QStringLiteral("timerShowCRReport"));
    timerShowCRReport->setSingleShot(true);
    timerShowCRReport->setInterval(10);
    connect(timerShowCRReport, &QTimer::timeout, this, [this] { showEngineReport(); });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(pbPrevious);
    buttons->addWidget(pbNext);
    buttons->addStretch(1);
    buttons->addWidget(pbSave);
    buttons->addWidget(pbCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(SplitSignatures, 1);
    main->addLayout(buttons);
    // FTemp deletes its folder with the window, so an export left here does not outlive it. A
    // caller that sets ExportFolder elsewhere keeps the exported file.
    ExportFolder = FTemp.path();
}

// Defined here because the unique_ptr needs the complete TQvCrystalEx to delete it, and the header
// just declares that class.
TfrmSignatureReporting::~TfrmSignatureReporting() = default;

void TfrmSignatureReporting::SetBuiltInReport(plat::report::Report *report)
{
    // The pointer is kept, not owned. The report has to live until the window is done, because
    // RefreshReport and Export run it again during a save.
    FReport = report;
    // The previewer is made once and reused; a later call just changes the report that it runs.
    if (!fraReportPreviewer) {
        fraReportPreviewer = new TfraReportPreviewer(pnlReport);
        fraReportPreviewer->setObjectName(QStringLiteral("fraReportPreviewer"));
        fraReportPreviewer->SetCloseButtonVisible(false);
        pnlReport->layout()->addWidget(fraReportPreviewer);
    }
    RefreshReport();
}

void TfrmSignatureReporting::SetEngineReport(const QString &location, const QString &paramNames,
                                             const QVariant &paramValues, const QString &libraryFileName)
{
    FReportLocation = location;
    FReportParamNames = paramNames;
    FReportParamValues.clear();
    // Callers may pass a list or a single value, and both end up as strings: a list of 12 and A
    // gives two entries, a plain 12 gives one. An empty variant still gives one entry, an empty
    // string.
    if (paramValues.typeId() == QMetaType::QStringList || paramValues.typeId() == QMetaType::QVariantList)
        for (const QVariant &v : paramValues.toList()) FReportParamValues << v.toString();
    else
        FReportParamValues << paramValues.toString();
    // A second call replaces the engine object, and the options below belong to that object, so
    // they have to be set again each time.
    QvCrystalEx = std::make_unique<TQvCrystalEx>(libraryFileName);
    QvCrystalEx->SetShowSummary(false);
    QvCrystalEx->SetSelectPrinter(false);
    QvCrystalEx->SetSubRptParams(true);
    QvCrystalEx->RegisterReportCallback(TQvReportCallback{&restoreCursor, nullptr});
}

// Reads the report's row, then its signature fields, and makes one frame for each field whose
// position is not excluded. SetExcludedPositions has to come first, and for an engine report
// SetEngineReport too, because the sub-report parameters are merged into the names and values
// stored there. A report without fields to sign is a success with no frames.
bool TfrmSignatureReporting::SetupSignatures(const QString &signatureReportKey)
{
    TdtmSignatures *dm = dtmSignatures();
    try {
        // The key is bound; the report's row and its captured signatures.
        dm->ReportsUsed(signatureReportKey);
        TQvMSQuery *rep = dm->qrySignatureReports;
        // Without a row the members keep their defaults: designer 'R', PDF and no error message.
        if (!rep->isEmpty()) {
            FReportName = rep->fieldByName(QStringLiteral("ReportName")).asString();
            FShowAddSignatureFrameError = rep->fieldByName(QStringLiteral("ShowSignatureFrameError")).asBoolean();
            // Export uses this value as an index into arrays of three formats, so it is held to 0
            // to 2: a stored 7 becomes 2 and a stored -1 becomes 0.
            FExportType = TqvExportFileType(std::clamp<qlonglong>(rep->fieldByName(QStringLiteral("ExportType")).asInteger(), 0, 2));
            const QString designer = rep->fieldByName(QStringLiteral("ReportDesigner")).asString();
            // Just the first letter counts, in upper case, so "c" selects the engine branches. An
            // empty field keeps 'R'.
            if (!designer.isEmpty()) FReportDesigner = designer.at(0).toUpper();
            FSubReportParamNames = rep->fieldByName(QStringLiteral("SubReportParamNames")).asString();
        }
        QList<TQvSignatureFrame> frames;
        TQvMSQuery *fields = dm->qrySignatureFields;
        for (fields->first(); !fields->eof(); fields->next()) {
            TQvSignatureFrame f;
            f.SignaturePosition = int(fields->fieldByName(QStringLiteral("Pos")).asInteger());
            // An excluded position gets no frame, so AllAccepted does not wait for it and
            // pbSaveClick writes no row for it.
            if (std::find(FExcludedPositions.begin(), FExcludedPositions.end(), f.SignaturePosition) != FExcludedPositions.end())
                continue;
            f.DeviceType = int(fields->fieldByName(QStringLiteral("DeviceType")).asInteger());
            f.SignatureCaption = fields->fieldByName(QStringLiteral("Caption")).asString();
            f.SignatureFieldName = fields->fieldByName(QStringLiteral("SignatureField")).asString();
            f.BindingFieldName = fields->fieldByName(QStringLiteral("BindingField")).asString();
            f.SignatureType = int(fields->fieldByName(QStringLiteral("SignatureType")).asInteger());
            f.ComPort = int(fields->fieldByName(QStringLiteral("ComPort")).asInteger());
            frames << f;
        }
        // Leaving before the merge keeps both parameter counts at 0, so Export has no signature
        // parameters to fill.
        if (frames.isEmpty()) return true;
        if (FReportDesigner == u'C') {
            // A single value is handed over plain and several as a list, the same two forms that
            // SetEngineReport accepts. The counts before and after the merge tell Export where the
            // added values begin.
            const TSignedReportParams merged =
                MergeSubReportParams(FReportParamNames, QVariant(FReportParamValues.size() == 1 ? QVariant(FReportParamValues.first())
                                                                                               : QVariant(FReportParamValues)),
                                     FSubReportParamNames);
            FOriginalParamCount = merged.originalCount;
            FNewParamCount = merged.newCount;
            FReportParamNames = merged.names;
            FReportParamValues = merged.values;
        }
        for (const TQvSignatureFrame &f : std::as_const(frames)) addFrame(f);
        return true;
    } catch (const std::exception &e) {
        // The flag comes from the report's own row, so an error raised before that row is read
        // returns false without a message.
        if (FShowAddSignatureFrameError)
            plat::Prompt::current().error(QStringLiteral("There was an error creating the signature portion for the report.  \n\n"
                                                         "Please contact your system administrator.\nError: ") +
                                          messageOf(e));
        return false;
    }
}

void TfrmSignatureReporting::addFrame(const TQvSignatureFrame &f)
{
    // The exception ends up in SetupSignatures, which makes it a false result and, if the report
    // asks for it, a message.
    if (f.DeviceType != sdtTopaz1By5)
        throw plat::DbError(QStringLiteral("Error creating signatures for the report.  The signature capture device is unknown.  "
                                           "Please contact support."));
    auto *frame = new TfraSignaturePad(pnlFrames, f.ComPort);
    // The size is taken before the frame is appended, so the names count from 1:
    // TfraSignaturePad1, TfraSignaturePad2 and so on.
    frame->setObjectName(QStringLiteral("TfraSignaturePad%1").arg(FFrames.size() + 1));
    frame->SetCaptureLabelCaption(f.SignatureCaption);
    frame->SetSignatureField(f.SignatureFieldName);
    frame->SetBindingField(f.BindingFieldName);
    frame->SetSignatureType(f.SignatureType);
    frame->SetSignaturePosition(f.SignaturePosition);
    // The window's Edit, Accept and Clear keys press the focused frame's
    // buttons: a frame's own letters would make every key ambiguous.
    for (QPushButton *b : {frame->pbEditing, frame->pbAccept, frame->pbClear}) b->setShortcut(QKeySequence());
    connect(frame, &TfraSignatureBase::UpdateSelected, this, [this](QObject *entered) { LeaveSignatureFrame(entered); });
    // The cast relies on the constructor giving pnlFrames a QHBoxLayout; another kind of layout
    // there would make it undefined behaviour.
    auto *row = static_cast<QHBoxLayout *>(pnlFrames->layout());
    row->addWidget(frame);
    // pnlFrames owns the frame as its parent, and FFrames just refers to it. The order of the list
    // is the order of Next and Previous, of the acceptance check and of the stored rows.
    FFrames << frame;
}

// Deselects the selected frames other than the one entered. The object may be the frame itself or
// a widget inside it, hence the ancestor test. If it is no widget, the cast gives null, no frame
// counts as its ancestor, and the other selected frames are deselected.
void TfrmSignatureReporting::LeaveSignatureFrame(QObject *entered)
{
    for (TfraSignaturePad *f : std::as_const(FFrames))
        if (f != entered && !f->isAncestorOf(qobject_cast<QWidget *>(entered)) && f->FrameSelected()) f->SetFrameSelected(false);
}

void TfrmSignatureReporting::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // A show event comes each time the window is shown, but FormShow may run just once here: a
    // second run would move the focus back to the first frame.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TfrmSignatureReporting::resizeEvent(QResizeEvent *event)
{
    TQelThemeForm::resizeEvent(event);
    // Resize events also arrive before the engine's library is loaded, the first of them while the
    // window is being shown.
    if (QvCrystalEx && QvCrystalEx->DLLLoaded()) {
        try {
            QvCrystalEx->ResizeViewer();
        } catch (const std::exception &) {
            // The viewer may not be up yet.
        }
    }
}

void TfrmSignatureReporting::FormShow()
{
    // any_of is false for an empty list, so a window without frames takes the read-only path
    // below, as does one whose pads are all inactive.
    const bool anyActive = std::any_of(FFrames.begin(), FFrames.end(), [](auto *f) { return f->SignaturePadActive(); });
    if (anyActive) {
        pbPrevious->setVisible(FFrames.size() >= 2);
        pbNext->setVisible(FFrames.size() >= 2);
        // An active pad proves that the list is not empty, so first() is valid here.
        FFrames.first()->setFocus();
        FFrames.first()->SetFrameSelected(true);
        return;
    }
    // Read-only: the report alone.
    sbSignatures->setVisible(false);
    pbSave->setVisible(false);
    pbCancel->setText(kClose);
}

// isVisible also depends on the parents, so this is false until the window itself is shown.
bool TfrmSignatureReporting::SignaturesVisible() const { return sbSignatures->isVisible(); }

void TfrmSignatureReporting::SetSignaturesVisible(bool on)
{
    sbSignatures->setVisible(on);
    // After a drag to the bottom the pane would come back almost without height. Below 40 pixels
    // it gets a quarter of the splitter: a height of 700 is divided into 525 and 175.
    if (on && SplitSignatures->sizes().value(1) < 40) {
        const int total = SplitSignatures->height();
        SplitSignatures->setSizes({total * 3 / 4, total / 4});
    }
}

// Moves the focus by step frames and wraps at both ends; if no frame has the focus, it goes to the
// first.
void TfrmSignatureReporting::moveFocus(int step)
{
    if (FFrames.isEmpty()) return;
    // The pane has to be visible first, because a hidden widget cannot take the keyboard focus.
    SetSignaturesVisible(true);
    int at = -1;
    for (int i = 0; i < FFrames.size(); ++i)
        if (FFrames[i]->HasFocus()) at = i;
    const int n = int(FFrames.size());
    // The remainder of a negative number is negative in C++, hence the added n. With three frames,
    // Previous from index 0 gives (-1 + 3) % 3 = 2, and Next from index 2 gives 0.
    const int next = at < 0 ? 0 : ((at + step) % n + n) % n;
    FFrames[next]->setFocus();
    FFrames[next]->SetFrameSelected(true);
    LeaveSignatureFrame(FFrames[next]);
}

// Stops at the first frame that is not accepted, brings it into view and focuses it, so the user
// is told about one signature at a time. With no frames the answer is true.
bool TfrmSignatureReporting::AllAccepted()
{
    try {
        for (TfraSignaturePad *f : std::as_const(FFrames)) {
            if (f->SignatureStatus() == mtAccepted) continue;
            SetSignaturesVisible(true);
            plat::Prompt::current().information(QStringLiteral("The %1 signature must be accepted to continue.").arg(f->CaptureLabelCaption()));
            f->setFocus();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / Procedure : TfrmSignatureReporting.AllAccepted"));
        return false;
    }
}

void TfrmSignatureReporting::RefreshReport()
{
    // Engine reports set neither of the two, so pbSaveClick can call this for both kinds of
    // report.
    if (!FReport || !fraReportPreviewer) return;
    try {
        // Page by page: the previewer's Cancel stops a long report.
        fraReportPreviewer->GenerateReport(*FReport);
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / Procedure : TfrmSignatureReporting.RefreshReport"));
    }
}

// Writes the report to a new file and sets the caller's variable before the writing starts, so
// pbSaveClick can delete a partly written file after an exception.
bool TfrmSignatureReporting::Export(QString &file)
{
    if (!QDir().mkpath(ExportFolder)) {
        plat::Prompt::current().information(QStringLiteral("The temporary directory could not be located.  The file was not \nsaved."));
        return false;
    }
    const QDir folder(ExportFolder);
    // The stored name keeps its pattern; a second save within the same
    // second gets a free name in the folder.
    const QString name = SignedExportFileName(FReportName, FExportType, QDateTime::currentDateTime());
    file = folder.filePath(name);
    for (int n = 2; QFile::exists(file); ++n) {
        // The number is put into the original name each time, so the suffixes do not pile up:
        // Report.pdf, then Report (2).pdf, then Report (3).pdf.
        const int dot = int(name.lastIndexOf(u'.'));
        file = folder.filePath(name.left(dot) + QStringLiteral(" (%1)").arg(n) + name.mid(dot));
    }
    if (FReportDesigner == u'R') {
        if (!FReport) return false;
        // The report is run afresh for the export, because the previewer's run may have been
        // cancelled part of the way through.
        plat::report::Document doc = FReport->run();
        doc.title = FReportName;
        // The order has to match the values of FExportType, which SetupSignatures keeps within 0
        // to 2.
        static const plat::report::ExportFormat formats[] = {plat::report::ExportFormat::Pdf, plat::report::ExportFormat::Rtf,
                                                              plat::report::ExportFormat::Xlsx};
        plat::report::exportDocument(doc, file, formats[FExportType]);
        return true;
    }
    if (FReportDesigner == u'C' && QvCrystalEx) {
        const QString attachment = dtmSignatures()->AttachmentUniqueKey();
        // The merged values end with one entry per signature position. With 2 original and 4
        // merged parameters, k = 1 and 2 fill indexes 2 and 3. An excluded position gets an empty
        // value, the others the key of the new attachment, so pbSaveClick has to create that
        // record before it exports.
        for (int k = 1; k <= FNewParamCount - FOriginalParamCount; ++k) {
            const bool excluded = std::find(FExcludedPositions.begin(), FExcludedPositions.end(), k) != FExcludedPositions.end();
            FReportParamValues[FOriginalParamCount + k - 1] = excluded ? QString() : attachment;
        }
        static const TQvCrExportType types[] = {AdobeAcrobatPDF, RichText, MSExcel};
        QvCrystalEx->CancelViewer();
        QvCrystalEx->PassParamsAndExport(pnlReport, TQvCallback{nullptr, nullptr}, FReportLocation, file, types[FExportType],
                                         FReportParamNames, FReportParamValues);
        return true;
    }
    // A designer that is neither kind, or 'C' without an engine, exports nothing, and the caller
    // gives up the save.
    return false;
}

// Saves in a fixed order: all signatures accepted, attachment record, signature rows, refreshed
// report, exported file, binding values, and last the file loaded into the attachment. Each step
// needs the ones before it, and a false result or an exception skips the rest. The commit comes
// after the last step, so the other ways out leave the transaction uncommitted.
void TfrmSignatureReporting::pbSaveClick()
{
    // Save stays off during the whole run, so a second click cannot start another save inside this
    // one.
    pbSave->setEnabled(false);
    pbSave->setToolTip(QStringLiteral("The signed report is being saved."));
    TdtmSignatures *dm = dtmSignatures();
    bool saved = false;
    QString file;
    const bool accepted = AllAccepted();
    if (accepted && !dm->Connection()) {
        // Without storage nothing can be made; the module says so.
        dm->CreateAttachmentRecord();
    } else if (accepted) {
        try {
            // The attachment, its signature rows and the file go in together or not at all.
            plat::Transaction tx(*dm->Connection());
            bool ok = dm->CreateAttachmentRecord();
            for (TfraSignaturePad *f : std::as_const(FFrames)) {
                if (!ok) break;
                ok = dm->CreateSignatureRecord(f->SignaturePosition(), f->SignatureType());
                if (ok) dm->SetSignatureValue(f->SignatureField(), f->SignatureBMPStream());
            }
            if (ok) {
                // The new rows have to be read back before the report runs, or the preview and the
                // export would lack the signatures.
                dm->RefreshSignatureDataSets();
                RefreshReport();
                ok = Export(file);
            }
            if (ok) {
                // A second pass over the frames, because the binding is taken after each frame has
                // been given the exported file, which did not exist when the rows were created.
                for (TfraSignaturePad *f : std::as_const(FFrames)) {
                    if (!dm->FilterSignatureRecordByPos(f->SignaturePosition(), f->SignatureType())) continue;
                    f->SetExportedFile(file);
                    dm->SetSignatureValue(f->BindingField(), f->BindingInformation());
                }
                if (dm->LoadAttachmentFromFile(file, true)) {
                    tx.commit();
                    saved = true;
                }
            }
        } catch (const std::exception &e) {
            plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / Procedure : TfrmSignatureReporting.pbSaveClick"));
        }
        // The transaction object has already gone out of scope here. The file is removed if Export
        // got as far as naming it, and the preview is run again without the signatures that were
        // not stored.
        if (!saved) {
            if (!file.isEmpty()) QFile::remove(file);
            dm->ClearSignatures();
            RefreshReport();
        }
    }
    if (saved) {
        pbCancel->setText(kClose);
        pbSave->setVisible(false);
        if (plat::Prompt::current().confirm(
                QStringLiteral("The file has been successfully created and saved as an attachment.  Do you want to close this form?"))) {
            pbCancelClick();
            return;
        }
        // Export took the viewer down, so the report is opened again. FReportParamValues now holds
        // the attachment's key, and the engine gets the signed version's parameters.
        if (FReportDesigner == u'C') timerShowCRReport->start();
    }
    // After a successful save the caption is Close and Save stays off. After a refused or failed
    // one Save comes back for another try.
    if (pbCancel->text() != kClose) {
        pbSave->setEnabled(true);
        pbSave->setToolTip(QString());
    }
}

// Stops the engine's report and viewer before the window goes away. An error while doing so is
// shown but does not keep the window open.
void TfrmSignatureReporting::pbCancelClick()
{
    if (QvCrystalEx && QvCrystalEx->DLLLoaded()) {
        try {
            QvCrystalEx->CancelReport();
            QvCrystalEx->CancelViewer();
        } catch (const std::exception &e) {
            plat::Prompt::current().error(messageOf(e));
        }
    }
    // The result is Rejected even after a successful save, so exec's answer says nothing about
    // whether the report was stored.
    reject();
}

void TfrmSignatureReporting::showEngineReport()
{
    if (!QvCrystalEx) return;
    try {
        QvCrystalEx->PassParamsAndOpen(pnlReport, TQvCallback{nullptr, nullptr}, FReportLocation, FReportParamNames,
                                       FReportParamValues);
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e));
    }
}

namespace {

// Common frame for both kinds of report: setUp fills the window before exec shows it. An exception
// from either destroys the window first, then the cursors are restored and the message names the
// calling procedure.
void runWindow(const QString &procedure, const std::function<void(TfrmSignatureReporting &)> &setUp)
{
    try {
        TfrmSignatureReporting window(QApplication::activeWindow());
        setUp(window);
        window.exec();
    } catch (const std::exception &e) {
        restoreCursor(nullptr, nullptr, nullptr, 0);
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" / Procedure : ") + procedure);
    }
    try {
        // The module lives on after the window, so its signatures are cleared after a normal end
        // and after an error alike. A failure here is dropped, as the window is already gone.
        dtmSignatures()->ClearSignatures();
    } catch (const std::exception &) {
    }
}

} // namespace

// SetupSignatures filters by the excluded positions, so they are set before it. SetBuiltInReport
// comes last because it runs the report at once. The result of SetupSignatures is not used: the
// report is shown even if its signature part failed.
void CreateRBSignatureReport(const QString &Caption, const QString &SignatureReportKey, plat::report::Report *Report,
                             const std::vector<int> &ExcludedPositions)
{
    runWindow(QStringLiteral("CreateRBSignatureReport"), [&](TfrmSignatureReporting &w) {
        w.setWindowTitle(Caption);
        w.SetExcludedPositions(ExcludedPositions);
        w.SetupSignatures(SignatureReportKey);
        w.SetBuiltInReport(Report);
    });
}

// Here the report is set before SetupSignatures, the reverse of the built-in case, because the
// signature parameters are merged into the engine's parameter lists. The timer then opens the
// report from within exec.
void CreateCRSignatureReport(const QString &Caption, const QString &SignatureReportKey, const QString &ReportLocation,
                             const QString &ParamNames, const QVariant &ParamValues,
                             const std::vector<int> &ExcludedPositions)
{
    runWindow(QStringLiteral("CreateCRSignatureReport"), [&](TfrmSignatureReporting &w) {
        w.setWindowTitle(Caption);
        w.SetExcludedPositions(ExcludedPositions);
        w.SetEngineReport(ReportLocation, ParamNames, ParamValues);
        w.SetupSignatures(SignatureReportKey);
        w.timerShowCRReport->start();
    });
}

namespace {

// The signatures module as the booking's reports use it.
TdtmSignatures &bookingSignatures()
{
    // The runner's functions call this outside runWindow, so the exception reaches whoever started
    // the report and is not shown here.
    if (!dtmJAILCFG || !dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    TdtmSignatures *dm = dtmSignatures();
    // A connection is set just when it differs, so repeated calls leave the module's connections
    // untouched.
    if (dm->CfgConnection() != dtmJAILCFG->dbCFG) dm->SetCfgConnection(dtmJAILCFG->dbCFG);
    if (dm->Connection() != dtmHoldmark->dbJAIL) dm->SetConnection(dtmHoldmark->dbJAIL);
    return *dm;
}

} // namespace

// Assigns the runner's functions, so a second call simply replaces them with the same ones.
void InstallSignedReportRunner()
{
    TSignedReportRunner &runner = SignedReportRunner();
    runner.ReportsUsed = [](const QString &ReportKey) { return bookingSignatures().ReportsUsed(ReportKey); };
    runner.AddSignatureDataSets = [](const QList<plat::Dataset *> &DataSets) { dtmSignatures()->AddSignatureDataSets(DataSets); };
    // Sets who signs and which record owns the attachment. It runs before the window opens, as a
    // save creates the attachment record from within it. The later lambdas hold copies of it, so
    // they stay valid after this function returns.
    auto own = [](const QString &OwnerKey) {
        TdtmSignatures &dm = bookingSignatures();
        // The user name is looked up at each run, not at installation, so a change of user in
        // between is followed.
        dm.SetUserFKey(GetLoginPERNO(dtmHoldmark->xsHMUserName));
        dm.SetAttachedToFKey(OwnerKey);
    };
    runner.RunBuiltInReport = [own](const QString &Caption, const QString &ReportKey, plat::report::Report *Report, const QString &OwnerKey,
                                    const std::vector<int> &ExcludedPositions) {
        own(OwnerKey);
        CreateRBSignatureReport(Caption, ReportKey, Report, ExcludedPositions);
    };
    runner.RunEngineReport = [own](const QString &Caption, const QString &ReportKey, const QString &ReportLocation,
                                   const QString &ParamNames, const QVariant &ParamValues, const QString &OwnerKey,
                                   const std::vector<int> &ExcludedPositions) {
        own(OwnerKey);
        CreateCRSignatureReport(Caption, ReportKey, ReportLocation, ParamNames, ParamValues, ExcludedPositions);
    };
}

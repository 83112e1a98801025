/*
 * Tests the window that shows a report, takes its signatures and stores the signed PDF in the
 * database. The fixture fills the configuration tables, points the shared signature module at the
 * two test connections and installs a factory for scripted pads. A test then opens the window,
 * signs its frames through sign() and saves, and reads the result back from the tables. The last
 * test runs the same path through a fake report engine and reads the calls it has logged.
 */
#include "devices/dmSignatures.h"
#include "devices/faSignaturePad.h"
#include "devices/fmSignatureReporting.h"
#include "devices/utAttachmentStore.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"
#include "reports/faReportPreviewer.h"
#include "tests/devices/AttachmentSite.h"

#include <QLibrary>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A property receipt: a title, then one row per stored signature with its picture.
struct SignedTestReport {
    // Builds the dataset in memory and binds the report to it through the pipeline. It starts
    // without rows; the picture column is what the detail band prints.
    SignedTestReport()
    {
        signatures.addField(QStringLiteral("Pos"), plat::DataType::Integer);
        signatures.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
        signatures.addField(QStringLiteral("SignatureImage"), plat::DataType::Blob);
        signatures.createDataSet();
        pipeline.setDataset(&signatures);
        report.pipeline = &pipeline;
        report.titleBand.height = 20;
        report.titleBand.items.push_back(plat::report::label(QRectF(0, 0, 150, 10), QStringLiteral("Property Receipt")));
        report.detail.height = 20;
        plat::report::Item picture;
        picture.kind = plat::report::Item::Kind::Picture;
        picture.rect = kPicture;
        report.detail.items.push_back(picture);
        // The stored picture is a bitmap: the band loads it for each row.
        report.detail.printIf = [this] {
            // Item 0 is the picture pushed above. The lambda holds this, so the struct must stay
            // where it was built; it is a plain member of the fixture for that reason to hold.
            report.detail.items[0].picture = QImage::fromData(pipeline.value(QStringLiteral("SignatureImage")).toByteArray());
            // A row is printed even if its picture could not be loaded.
            return true;
        };
    }
    // In millimetres within the detail band. The test of the stored PDF repeats these numbers to
    // find the picture on the page.
    static constexpr QRectF kPicture{20, 0, 100, 18};
    plat::Dataset signatures;
    plat::report::Pipeline pipeline;
    plat::report::Report report;
};

class SignedReportWindow : public ::testing::Test, public AttachmentSite {
protected:
    void SetUp() override
    {
        prompt.setAcknowledgeNotices(true);
        // Report 6 gets the two signature fields below, while report 7 has none and serves as the
        // case without signatures.
        cfg.session().exec(QStringLiteral("INSERT INTO CfgSignatureReports (UniqueKey, ReportName, Used, ExportType, ReportDesigner) "
                                          "VALUES ('6', 'Property', 1, 0, 'R'), ('7', 'Release', 1, 0, 'R')"));
        // Bound in the order of the placeholders: key, position, caption and signature type.
        const QList<QVariantList> fields{{QStringLiteral("F1"), 1, QStringLiteral("Inmate"), 1},
                                         {QStringLiteral("F2"), 2, QStringLiteral("Officer"), 2}};
        for (const QVariantList &f : fields)
            cfg.session().exec(QStringLiteral("INSERT INTO CfgSignatureFields (UniqueKey, ReportTypeFKey, Pos, Caption, DeviceType, "
                                              "SignatureField, BindingField, SignatureType, ComPort, Capture) "
                                              "VALUES (?, '6', ?, ?, 0, 'SignatureImage', 'BindingInformation', ?, 1, 1)"),
                               f);
        // Fields and reports are read from cfg, attachments and signatures are written to jail.
        // B100 comes back as the AttachedToFKey of the stored attachment.
        TdtmSignatures *dm = dtmSignatures();
        dm->SetCfgConnection(&cfg);
        dm->SetConnection(&jail);
        dm->SetUserFKey(QStringLiteral("1042"));
        dm->SetAttachedToFKey(QStringLiteral("B100"));
        // Ties the receipt's dataset to the module, so that the signatures of the window can reach
        // the printed report.
        dm->AddSignatureDataSets({&receipt.signatures});
        // Notes each pad as it is made, so in a test with one window pads[i] belongs to
        // Frames()[i]. The connected flag is read at that moment and has to be set before open().
        SetSignaturePadFactory([this](int) {
            auto pad = std::make_unique<TScriptedSignaturePad>(padsConnected);
            pads << pad.get();
            return pad;
        });
    }
    void TearDown() override
    {
        // The factory holds the fixture's this pointer, so it is taken out before the fixture is
        // destroyed.
        SetSignaturePadFactory({});
        FreeSignatures();
    }
    // The excluded positions are set before SetupSignatures, which builds the frames from the
    // field rows of the given key.
    std::unique_ptr<TfrmSignatureReporting> open(const QString &key, const std::vector<int> &excluded = {})
    {
        auto w = std::make_unique<TfrmSignatureReporting>();
        w->SetExcludedPositions(excluded);
        w->SetupSignatures(key);
        w->SetBuiltInReport(&receipt.report);
        w->show();
        return w;
    }
    static void sign(TfraSignaturePad *frame, TScriptedSignaturePad *pad, bool accept = true)
    {
        frame->pbEditing->click();
        // The long diagonal stroke gives ink that can be found on the printed page, and the 40
        // points bring the count well over the 20 that are still refused. Without accept the frame
        // stays in editing.
        pad->AddStroke(QPolygonF({QPointF(100, 100), QPointF(1900, 500)}));
        pad->AddPoints(40);
        if (accept) frame->pbAccept->click();
    }
    int rows(const QString &table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)); }

    SignedTestReport receipt;
    // Pads owned by their frames. The list grows with each window and is not cleared, so its
    // indexes match the frames just for the first window of a test.
    QList<TScriptedSignaturePad *> pads;
    bool padsConnected = true;
};

} // namespace

TEST_F(SignedReportWindow, WithoutSignaturesToTakeItOnlyShowsTheReport)
{
    struct Case {
        const char *what;
        QString key;
        std::vector<int> excluded;
        bool connected;
        int frames;
    };
    // Three ways to have nothing to sign. With no pad connected the two frames are still built,
    // but the window hides them and offers Close like the others.
    const QList<Case> cases{{"no field rows", QStringLiteral("7"), {}, true, 0},
                            {"every position excluded", QStringLiteral("6"), {1, 2}, true, 0},
                            {"no pad connected", QStringLiteral("6"), {}, false, 2}};
    for (const Case &c : cases) {
        padsConnected = c.connected;
        auto w = open(c.key, c.excluded);
        EXPECT_EQ(w->Frames().size(), c.frames) << c.what;
        EXPECT_FALSE(w->pbSave->isVisible()) << c.what;
        EXPECT_EQ(w->pbCancel->text(), QStringLiteral("&Close")) << c.what;
        EXPECT_FALSE(w->sbSignatures->isVisible()) << c.what;
        EXPECT_TRUE(w->fraReportPreviewer->HasReport()) << c.what;
    }
    // One excluded position leaves the other frame.
    padsConnected = true;
    // With position 1 left out, the frame of position 2 remains. There is nothing to step to, so
    // Next is hidden.
    auto w = open(QStringLiteral("6"), {1});
    ASSERT_EQ(w->Frames().size(), 1);
    EXPECT_EQ(w->Frames().first()->CaptureLabelCaption(), QStringLiteral("Officer"));
    EXPECT_TRUE(w->pbSave->isVisible());
    EXPECT_FALSE(w->pbNext->isVisible());
}

TEST_F(SignedReportWindow, NextAndPreviousWrapAround)
{
    auto w = open(QStringLiteral("6"));
    ASSERT_EQ(w->Frames().size(), 2);
    EXPECT_TRUE(w->pbNext->isVisible());
    // Gives the index of the first selected frame, or -1 if none is selected.
    auto selected = [&] {
        for (int i = 0; i < w->Frames().size(); ++i)
            if (w->Frames()[i]->FrameSelected()) return i;
        return -1;
    };
    EXPECT_EQ(selected(), 0);
    // Starting at 0 with two frames: Next goes to 1 and wraps to 0, Previous wraps to 1 and goes
    // back to 0.
    const QList<QPair<QPushButton *, int>> steps{{w->pbNext, 1}, {w->pbNext, 0}, {w->pbPrevious, 1}, {w->pbPrevious, 0}};
    for (const auto &[button, expected] : steps) {
        button->click();
        EXPECT_EQ(selected(), expected) << button->objectName().toStdString();
    }
}

TEST_F(SignedReportWindow, SavingNeedsEverySignatureAccepted)
{
    auto w = open(QStringLiteral("6"));
    sign(w->Frames()[0], pads[0]);
    // Enough points but not accepted, so Save has to stop at this frame and name it by its
    // caption.
    sign(w->Frames()[1], pads[1], false);
    prompt.clear();
    w->pbSave->click();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("The Officer signature must be accepted to continue.")});
    EXPECT_EQ(rows(QStringLiteral("HMAttachments")), 0);
    EXPECT_EQ(rows(QStringLiteral("HMSignatures")), 0);
    // A refused save changes nothing in the tables and can be tried again.
    EXPECT_TRUE(w->pbSave->isEnabled());
}

TEST_F(SignedReportWindow, SaveStoresTheSignedPdfWithItsSignatureRows)
{
    auto w = open(QStringLiteral("6"));
    sign(w->Frames()[0], pads[0]);
    sign(w->Frames()[1], pads[1]);
    // Queued before the click, as Save does not return until its question is answered.
    prompt.answerButton(plat::Button::No);
    w->pbSave->click();
    EXPECT_TRUE(prompt.failures().isEmpty()) << prompt.failures().join(u'\n').toStdString();
    // After a successful save the window turns into a plain viewer, so the same report cannot be
    // saved twice from it.
    EXPECT_FALSE(w->pbSave->isVisible());
    EXPECT_EQ(w->pbCancel->text(), QStringLiteral("&Close"));

    const auto att = jail.session().fetchAll(QStringLiteral("SELECT UniqueKey, FileName, AttachedToFKey FROM HMAttachments"));
    ASSERT_EQ(att.rows.size(), 1);
    const QString key = att.rows[0][0].toString();
    // The report name is followed by twelve digits, as in "Property Signed 260305140709.pdf".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Property Signed \\d{12}\\.pdf$")).match(att.rows[0][1].toString()).hasMatch())
        << att.rows[0][1].toString().toStdString();
    EXPECT_EQ(att.rows[0][2].toString(), QStringLiteral("B100"));
    // Both signatures must point to the new attachment and carry a picture and a binding text with
    // the PLSIG1 tag.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSignatures WHERE AttachmentFKey = ? AND SignatureImage IS NOT NULL "
                                   "AND BindingInformation LIKE 'PLSIG1;%'"),
                    {key}),
              2);
    // The export was stored and removed from the export folder.
    EXPECT_TRUE(QDir(w->ExportFolder).entryList(QDir::Files).isEmpty());

    // The stored PDF shows the strokes where the first signature's picture is.
    const QByteArray pdf = TAttachmentStore(jail, QStringLiteral("HMAttachments")).readAll(key);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString stored = scratch.filePath(QStringLiteral("stored.pdf"));
    QFile f(stored);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QProcess p;
    // Renders page 1 alone at 72 dots per inch. The last argument is the start of the output name,
    // to which pdftoppm adds the page number and ".png".
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), stored, stored});
    ASSERT_TRUE(p.waitForFinished(30000));
    QImage page;
    // The page number may be padded with a zero, so both spellings are tried.
    for (const QString &suffix : {QStringLiteral("-1.png"), QStringLiteral("-01.png")})
        if (page.load(stored + suffix)) break;
    ASSERT_FALSE(page.isNull());
    // Millimetres to pixels at 72 dots per inch, cut to whole pixels: 30 mm gives 85.
    const auto px = [](double mm) { return int(mm * 72 / 25.4); };
    // Page margin 10 mm, title 20 mm: the first row's picture.
    const QRect first(px(10 + 20), px(10 + 20), px(100), px(18));
    // Starts 140 mm from the page's left edge, past the picture's right edge at 10 + 20 + 100 =
    // 130 mm. It must stay blank, which shows that the ink is inside the picture.
    const QRect beside(px(10 + 130), px(10 + 20), px(50), px(18));
    auto dark = [&](const QRect &r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) n += qGray(page.pixel(x, y)) < 128;
        return n;
    };
    // The limit is low on purpose, as a thin line covers few pixels at this resolution.
    EXPECT_GT(dark(first), 30);
    EXPECT_EQ(dark(beside), 0);
}

TEST_F(SignedReportWindow, AFailedExportStoresNothing)
{
    auto w = open(QStringLiteral("6"));
    sign(w->Frames()[0], pads[0]);
    sign(w->Frames()[1], pads[1]);
    // A folder below a plain file cannot be made.
    w->ExportFolder = makeFile(QStringLiteral("plain"), 10) + QStringLiteral("/exports");
    prompt.clear();
    w->pbSave->click();
    EXPECT_TRUE(prompt.texts().contains(QStringLiteral("The temporary directory could not be located.  The file was not \nsaved.")))
        << prompt.texts().join(u'|').toStdString();
    // Neither the attachment, its chunks nor the signature rows may remain, or the tables would
    // hold a document without a file.
    EXPECT_EQ(rows(QStringLiteral("HMAttachments")), 0);
    EXPECT_EQ(rows(QStringLiteral("HMAttachmentsChunks")), 0);
    EXPECT_EQ(rows(QStringLiteral("HMSignatures")), 0);
    EXPECT_TRUE(w->pbSave->isEnabled());
    EXPECT_TRUE(w->pbSave->isVisible());
    // The report's own dataset is empty too, so another try does not print the signatures twice.
    EXPECT_EQ(receipt.signatures.recordCount(), 0);
}

namespace {

// Fetches the calls logged by the fake engine, one to a line. Reading also empties the log, so a
// second call returns just what came after the first. If the function cannot be resolved, the
// single "<no engine>" entry makes the comparisons fail with a readable text.
QStringList engineCalls()
{
    using Take = const char *(*)();
    const auto take = reinterpret_cast<Take>(QLibrary::resolve(QStringLiteral(PARLANE_FAKE_CRYSTAL_FILE), "Fake_TakeCalls"));
    return take ? QString::fromUtf8(take()).split(u'\n', Qt::SkipEmptyParts) : QStringList{QStringLiteral("<no engine>")};
}

} // namespace

TEST_F(SignedReportWindow, EngineReportsGetTheAttachmentKeyInTheirSubReports)
{
    cfg.session().exec(QStringLiteral("INSERT INTO CfgSignatureReports (UniqueKey, ReportName, Used, ExportType, ReportDesigner, "
                                      "SubReportParamNames) VALUES ('13', 'Assessment', 1, 0, 'C', 'S1;S2')"));
    // Moves both field rows to report 13, so the window gets the same two frames as before.
    cfg.session().exec(QStringLiteral("UPDATE CfgSignatureFields SET ReportTypeFKey = '13'"));
    auto w = std::make_unique<TfrmSignatureReporting>();
    // Has to come before SetupSignatures, which appends the sub-report names to the ones given
    // here: A;B becomes A;B;S1;S2, with empty values for the two new ones.
    w->SetEngineReport(QStringLiteral("forms/Intake.rpt"), QStringLiteral("A;B"),
                       QStringList{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral(PARLANE_FAKE_CRYSTAL_FILE));
    ASSERT_TRUE(w->SetupSignatures(QStringLiteral("13")));
    EXPECT_EQ(w->ReportParamNames(), QStringLiteral("A;B;S1;S2"));
    EXPECT_EQ(w->ReportParamValues(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString(), QString()}));
    EXPECT_EQ(w->OriginalParamCount(), 2);
    EXPECT_EQ(w->NewParamCount(), 4);
    w->show();
    // Throws away what was logged so far, so the wait below reacts to the display started by the
    // timer.
    engineCalls();
    w->timerShowCRReport->start();
    // The log is polled for up to a minute, and each poll takes away what it read.
    QTRY_VERIFY_WITH_TIMEOUT(!engineCalls().filter(QStringLiteral("PassParametersAndShow")).isEmpty(), 60000);

    sign(w->Frames()[0], pads[0]);
    sign(w->Frames()[1], pads[1]);
    prompt.answerButton(plat::Button::No);
    w->pbSave->click();
    const auto att = jail.session().fetchAll(QStringLiteral("SELECT UniqueKey, FileName FROM HMAttachments"));
    ASSERT_EQ(att.rows.size(), 1);
    const QString key = att.rows[0][0].toString();
    EXPECT_TRUE(att.rows[0][1].toString().startsWith(QLatin1String("Assessment Signed ")));
    const QStringList calls = engineCalls();
    // The trailing blank ends the report's name, so a longer name that starts the same does not
    // match.
    const QStringList exports = calls.filter(QStringLiteral("PassParametersAndExport forms/Intake.rpt "));
    ASSERT_EQ(exports.size(), 1) << calls.join(u'|').toStdString();
    // S1 and S2 were empty at setup and now both hold the attachment's key, so the key is fixed
    // before the export runs. The line breaks appear as the characters \r\n, which keeps the entry
    // on one line of the log.
    EXPECT_TRUE(exports[0].endsWith(QStringLiteral(" 0 [A=a\\r\\nB=b\\r\\nS1=%1\\r\\nS2=%1\\r\\n]").arg(key)))
        << exports[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HMSignatures WHERE AttachmentFKey = ?"), {key}), 2);

    w->pbCancel->click();
    // Closing ends the report first and the viewer second. The log was emptied after the save, so
    // these two calls are the whole list.
    EXPECT_EQ(engineCalls(), (QStringList{QStringLiteral("CancelReport"), QStringLiteral("CancelViewer")}));
}

#pragma once

#include "booking/dmHoldmark.h"
#include "devices/dmSignatures.h"
#include "foundation/QvUniqueID.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Session.h"
#include "platform/report/Page.h"
#include "platform/report/Report.h"
#include "reports/ReportScreen.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "tests/booking/HoldmarkSite.h"
#include "tests/support/PdfText.h"

#include <QTemporaryDir>
#include <memory>

namespace inmatedetailstest {

// A booking's reports on a test site: the agency "Harbor County Sheriff", the
// configuration modules a report reads (agency, shared settings, jail
// configuration) and the booking module with the officer POFFICER signed in,
// all as the program's globals. What goes to the report screen is written to
// a PDF; the signed road keeps its real configuration look-up and records
// what it is asked instead of opening the window.
class InmateDetailsSite : public holdmarktest::HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        withAccessModule();
        connectEveryDatabase();
        m_access.addAgency(QStringLiteral("HCS"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("FL"), true);
        m_shared = std::make_unique<TdtmSharedINI>();
        dtmSharedINI = m_shared.get();
        m_mastCfg = std::make_unique<TdtmMastCfg>();
        dtmMastCfg = m_mastCfg.get();
        m_jailCfg = std::make_unique<TdtmJAILCFG>();
        dtmJAILCFG = m_jailCfg.get();
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        m.SignIn(QStringLiteral("POFFICER"));
        m.xsFacilityID = QStringLiteral("MAIN");

        m_savedScreen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_pdfFolder.filePath(QStringLiteral("printed-%1.pdf").arg(m_printed.size() + 1));
            plat::report::writePdf(doc, file);
            m_printed << file;
            m_scratchOpenWhileShown = dtmHoldmark->qryGeneric->isActive();
            m_documents.push_back(doc);
        };
        // What goes straight to the printer is written to a PDF as well.
        m_savedPrinter = ReportPrinter();
        ReportPrinter() = [this](const plat::report::Document &doc) {
            const QString file = m_pdfFolder.filePath(QStringLiteral("printer-%1.pdf").arg(m_toPrinter.size() + 1));
            plat::report::writePdf(doc, file);
            m_toPrinter << file;
            m_documents.push_back(doc);
        };
        m_savedRunner = SignedReportRunner();
        TSignedReportRunner &runner = SignedReportRunner();
        runner.ReportsUsed = [this, used = m_savedRunner.ReportsUsed](const QString &key) {
            m_calls << QStringLiteral("ReportsUsed ") + key;
            return used(key);
        };
        runner.AddSignatureDataSets = [this, add = m_savedRunner.AddSignatureDataSets](const QList<plat::Dataset *> &sets) {
            m_calls << QStringLiteral("AddSignatureDataSets %1").arg(sets.size());
            add(sets);
        };
        runner.RunBuiltInReport = [this](const QString &caption, const QString &key, plat::report::Report *report,
                                         const QString &owner, const std::vector<int> &) {
            m_calls << QStringList{QStringLiteral("RunBuiltInReport"), caption, key, owner}.join(u'|');
            // The report the window would show, laid out as it would lay it out.
            const QString file = m_pdfFolder.filePath(QStringLiteral("signed-%1.pdf").arg(m_signed.size() + 1));
            m_documents.push_back(report->run());
            plat::report::writePdf(m_documents.back(), file);
            m_signed << file;
        };
    }
    void TearDown() override
    {
        SignedReportRunner() = m_savedRunner;
        ReportScreen() = m_savedScreen;
        ReportPrinter() = m_savedPrinter;
        FreeSignatures();
        dtmHoldmark = nullptr;
        dtmJAILCFG = nullptr;
        dtmMastCfg = nullptr;
        dtmSharedINI = nullptr;
        HoldmarkSite::TearDown();
        m_jailCfg.reset();
        m_mastCfg.reset();
        m_shared.reset();
    }

    // The site's custom report text of that key.
    void customText(const QString &key, const QString &text)
    {
        exec(QStringLiteral("INSERT INTO CFGCustomReportText (UniqueKey, OwnerModule, ReportName, Pos, ReportText) "
                            "VALUES (:K, 'Jail', 'Test', 1, :T)"),
             {{QStringLiteral("K"), key}, {QStringLiteral("T"), text}});
    }
    // A signature report's configuration row.
    void signatureReport(const QString &key, bool used)
    {
        exec(QStringLiteral("INSERT INTO CfgSignatureReports (UniqueKey, ReportName, Used, ExportType, ReportDesigner) "
                            "VALUES (:K, 'Test', :U, 0, 'R')"),
             {{QStringLiteral("K"), key}, {QStringLiteral("U"), used ? 1 : 0}});
    }
    void captureSignatures(bool on) { m_shared->WriteBooleanValue(QStringLiteral("JailReports"), QStringLiteral("CaptureSignatures"), on); }
    // The transaction log rows with that note.
    int logRows(const QString &note)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), note}}).toInt();
    }
    // The booking module shows a released booking (its row in HMHISTO).
    void showReleased()
    {
        TdtmHoldmark &m = module();
        m.xsJailDataSourceInUse = m.qryHMHisto;
        m.xsJailTableInUse = m.qryHMHisto;
        m.xbIsRelease = true;
    }
    // The text of a written PDF, its pages joined (ligatures as their letters).
    static QString textOf(const QString &pdf)
    {
        return testsupport::pdfPages(pdf).join(u'\f').normalized(QString::NormalizationForm_KC);
    }
    // The printed line holding `text`.
    static QString lineWith(const QString &pdfText, const QString &text)
    {
        for (const QString &line : pdfText.split(u'\n'))
            if (line.contains(text)) return line;
        return {};
    }

    std::unique_ptr<TdtmSharedINI> m_shared;
    std::unique_ptr<TdtmMastCfg> m_mastCfg;
    std::unique_ptr<TdtmJAILCFG> m_jailCfg;
    QTemporaryDir m_pdfFolder;
    // The PDFs of the plain prints, of the signed prints and of the prints
    // straight to the printer, in order; the laid-out reports of all of them.
    QStringList m_printed, m_signed, m_toPrinter;
    std::vector<plat::report::Document> m_documents;
    // What the signed road was asked, in order.
    QStringList m_calls;
    bool m_scratchOpenWhileShown = false;

private:
    TReportScreen m_savedScreen;
    TReportPrinter m_savedPrinter;
    TSignedReportRunner m_savedRunner;
};

} // namespace inmatedetailstest

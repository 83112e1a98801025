#pragma once

#include "devices/dmSignatures.h"
#include "foundation/QvDataSetLib.h"
#include "platform/report/Page.h"
#include "reports/ReportScreen.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "tests/legal/LegalSite.h"
#include "tests/support/PdfText.h"

#include <QTemporaryDir>

namespace legaltest {

// The event EVN0001 of the legal site open as its detail window opens it:
// the event in hand, its warnings and disciplinary reports listed; the
// booking user POFFICER with the booking, incident and classification
// levels "FA". What goes to the report screen is written to a PDF; the
// signed road keeps its real configuration look-up and records what it is
// asked instead of opening the signing window.
class EventFormsSite : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        TdtmHoldmark &m = module();
        m.xsHMAccessLevel = m.xsHMINSIDAccessLevel = m.xsHMCLASSIAccessLevel = QStringLiteral("FA");
        ReopenAllWithParam({m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        ASSERT_TRUE(m.qryEvent->locate(QStringLiteral("UNIQUEKEY"), QStringLiteral("EV-1")));
        m.xsHMEVNNO = QStringLiteral("EVN0001");
        openLists();

        m_savedScreen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_pdfFolder.filePath(QStringLiteral("printed-%1.pdf").arg(m_printed.size() + 1));
            plat::report::writePdf(doc, file);
            m_printed << file;
            m_documents.push_back(doc);
        };
        m_savedRunner = SignedReportRunner();
        TSignedReportRunner &runner = SignedReportRunner();
        runner.AddSignatureDataSets = [this, add = m_savedRunner.AddSignatureDataSets](const QList<plat::Dataset *> &sets) {
            m_calls << QStringLiteral("AddSignatureDataSets %1").arg(sets.size());
            if (add) add(sets);
        };
        runner.RunBuiltInReport = [this](const QString &caption, const QString &key, plat::report::Report *report, const QString &owner,
                                         const std::vector<int> &) {
            m_calls << QStringList{QStringLiteral("RunBuiltInReport"), caption, key, owner}.join(u'|');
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
        // The forms window of the run reads this test's booking module.
        delete frmJailForms.data();
        FreeSignatures();
        LegalSite::TearDown();
    }

    // The event's warnings and reports as its detail window opens them.
    void openLists()
    {
        TdtmHoldmark &m = module();
        ReopenAllWithParam({m.qryHMTickets}, QStringLiteral("BookNo;EventNo"), QVariantList{QStringLiteral("B24-0001"), QStringLiteral("EVN0001")});
        ReopenAllWithParam({m.qryHMDispln}, QStringLiteral("BookNo;EventNo"), QVariantList{QStringLiteral("B24-0001"), QStringLiteral("EVN0001")});
    }
    // A signature report's configuration row, and the site capturing signatures.
    void signatures(const QString &key)
    {
        exec(QStringLiteral("INSERT INTO CfgSignatureReports (UniqueKey, ReportName, Used, ExportType, ReportDesigner) "
                            "VALUES (:K, 'Test', 1, 0, 'R')"),
             {{QStringLiteral("K"), key}});
        m_shared->WriteBooleanValue(QStringLiteral("JailReports"), QStringLiteral("CaptureSignatures"), true);
    }
    // The booking module shows the booking as a released one.
    void showReleased()
    {
        TdtmHoldmark &m = module();
        m.xsJailDataSourceInUse = m.qryHMHisto;
        m.xbIsRelease = true;
    }
    int logRows(const QString &note, const QString &key3 = {})
    {
        if (key3.isEmpty())
            return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), note}});
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N AND KEY3 = :K"),
                     {{QStringLiteral("N"), note}, {QStringLiteral("K"), key3}});
    }
    static QString textOf(const QString &pdf) { return testsupport::pdfPages(pdf).join(u'\f').normalized(QString::NormalizationForm_KC); }

    QTemporaryDir m_pdfFolder;
    QStringList m_printed, m_signed, m_calls;
    std::vector<plat::report::Document> m_documents;

private:
    TReportScreen m_savedScreen;
    TSignedReportRunner m_savedRunner;
};

} // namespace legaltest

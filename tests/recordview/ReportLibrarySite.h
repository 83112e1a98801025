#pragma once

#include "foundation/dmAccess.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/utJailRptParams.h"
#include "reports/utReportOutput.h"
#include "tests/recordview/RecordSite.h"
#include "tests/support/PdfText.h"

namespace recordtest {

// A record window's site with a report library of ours in the library folder:
// current booking B24-0001 and released booking B23-0007 (released 9 March
// 2023 11:15) of ADAMS, JOHN (P1), and the signature reports in use as a test
// sets them in m_usedKeys.
class ReportLibrarySite : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_current = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        Booking released{QStringLiteral("B23-0007"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        released.bookDate = QDate(2023, 3, 2);
        released.released = QDateTime(QDate(2023, 3, 9), QTime(11, 15));
        m_released = store(released);
        m_savedRunner = SignedReportRunner();
        SignedReportRunner().ReportsUsed = [this](const QString &key) { return m_usedKeys.contains(key); };
    }
    void TearDown() override
    {
        SignedReportRunner() = m_savedRunner;
        m_out.SetEnabled(false);
        RecordSite::TearDown();
    }
    // The built library copied into the library folder under the name the
    // program loads it by.
    void installLibrary(const char *builtFile, const QString &fileName)
    {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(builtFile), m_lib + u'/' + fileName));
    }

    // One row of a parameter table: the booking in view, the site's signature
    // capture, the report key in use and the user's view-sealed right, with
    // the parameters a print must hand on.
    struct ParamCase {
        const char *what;
        bool released, capture, keyUsed, viewSealed;
        TJailReportsType type;
        bool signature;
    };
    // Views the row's booking and signs the user in again with the row's rights.
    void arrange(const ParamCase &c, const QString &reportKey)
    {
        view(c.released ? QStringLiteral("B23-0007") : QStringLiteral("B24-0001"), c.released ? m_released : m_current, c.released);
        m_shared->WriteBooleanValue(QStringLiteral("JailReports"), QStringLiteral("CaptureSignatures"), c.capture);
        m_usedKeys = c.keyUsed ? QStringList{reportKey} : QStringList{};
        exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'VIEW_SEALED'"));
        if (c.viewSealed) grant("HOLDMARK", "VIEW_SEALED");
        // Rights are read once per sign-in.
        m_accessModule = std::make_unique<TdtmAccess>();
        dtmAccess = m_accessModule.get();
        m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
    }

    static TJailReportParams paramsOf(TJailReportsType type, bool viewSealed)
    {
        TJailReportParams p;
        p.SetReportType(type);
        p.SetHasViewSealedAccess(viewSealed);
        return p;
    }
    // The report the library makes of a booking with these parameters, as text.
    QString pdfText(const QString &bookNo, const TJailReportParams &params)
    {
        const QString pdf = m_access.tmp.path() + QStringLiteral("/library.pdf");
        QFile::remove(pdf);
        if (!m_out.Enabled()) m_out.SetEnabled(true);
        m_out.SetParams(const_cast<TJailReportParams *>(&params));
        m_out.SetReportNumber(bookNo);
        m_out.SaveToPDF(pdf);
        m_out.SetParams(nullptr);
        return testsupport::pdfPages(pdf).join(u'\f');
    }

    QString m_current, m_released;
    QStringList m_usedKeys;
    TSignedReportRunner m_savedRunner;
    TqvReportOutput m_out;
};

} // namespace recordtest

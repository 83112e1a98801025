// The printed incident reports, written to PDF and read back: one group per
// selected incident in number order with its own charges, persons and
// narratives, the singular title, the signature block's captions, and what
// prints nothing.
#include "booking/faHMGenericGrid.h"
#include "legal/incidents/dmIncidentReport.h"
#include "platform/db/Dataset.h"
#include "platform/report/Page.h"
#include "platform/ui/DataGrid.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecIncidentsTab.h"
#include "reports/ReportScreen.h"
#include "tests/legal/LegalSite.h"
#include "tests/support/PdfText.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>

using legaltest::LegalSite;

namespace {

// Three incidents of ADAMS, JOHN: JIN0001 (a fight, with a charge without
// comments, the officer ROSS with a statement and an investigative
// narrative), JIN0002 (contraband, a visitor without a statement and a
// probable-cause narrative without text), JIN0003' (a number holding a quote,
// nothing under it).
class IncidentPrint : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        exec(QStringLiteral("INSERT INTO CfgIncidentTypes (Description, UniqueKey) VALUES ('Fight', 'IT-1'), ('Contraband', 'IT-2')"));
        exec(QStringLiteral("INSERT INTO CFGMOVE (MOVEMENT, DESCRIPT, UNIQUEKEY) VALUES ('YARD', 'Recreation Yard', 'MV-1')"));
        report(QStringLiteral("JIN0001"), QStringLiteral("IT-1"), QStringLiteral("MV-1"), QStringLiteral("Fight at dinner"));
        report(QStringLiteral("JIN0002"), QStringLiteral("IT-2"), QString(), QStringLiteral("Pills in a sock"));
        report(QStringLiteral("JIN0003'"), QString(), QString(), QStringLiteral("Quiet night"));
        exec(QStringLiteral("INSERT INTO HMINCCHG (INCIDENTNO, TYPEOFCHARGE, SHORTDESCRIPTION, PENALTY, UNIQUEKEY) "
                            "VALUES ('JIN0001', 'MAJOR', 'Fighting', '30 DAYS', 'CH-1'), "
                            "('JIN0002', 'MINOR', 'Possession', '5 DAYS', 'CH-2')"));
        exec(QStringLiteral("UPDATE HMINCCHG SET COMMENTS = 'Found in cell' WHERE UNIQUEKEY = 'CH-2'"));
        person(QStringLiteral("JIN0001"), QStringLiteral("O"), QStringLiteral("E200"), QStringLiteral("ROSS"), QStringLiteral("RITA"),
               QStringLiteral("He swung first."));
        person(QStringLiteral("JIN0002"), QStringLiteral("V"), QStringLiteral("V7"), QStringLiteral("VANCE"), QStringLiteral("VERA"), QString());
        narrative(QStringLiteral("JIN0001"), QStringLiteral("N"), QStringLiteral("Cameras reviewed."));
        narrative(QStringLiteral("JIN0002"), QStringLiteral("P"), QString());
        m_screen = ReportScreen();
        ReportScreen() = [this](const plat::report::Document &doc) {
            const QString file = m_dir.path() + QStringLiteral("/incident%1.pdf").arg(m_printed.size());
            plat::report::writePdf(doc, file);
            m_printed << file;
        };
    }
    void TearDown() override
    {
        ReportScreen() = m_screen;
        QLocale::setDefault(m_locale);
        LegalSite::TearDown();
    }
    void report(const QString &number, const QString &type, const QString &move, const QString &description)
    {
        exec(QStringLiteral("INSERT INTO HMINCIDE (INCIDENTNO, BOOKNO, VORNID, INMATELNAME, INMATEFNAME, PRIMARYTYPE, FK_IncidentType, "
                            "FK_CfgMove, INCLOCATION, SHORTDESC, INCDATE, REPOFFICERALLNAME, OFFPERNO, SECURITYSGTALLNAME, "
                            "DEPARTMENTDIRECTORALLNAME, APPROVEDBYALLNAME, UNIQUEKEY) VALUES (:N, 'B24-0001', 'P1', 'ADAMS', 'JOHN', 'I', "
                            ":T, :M, 'TYPED PLACE', :D, :ID, 'PAT OFFICER', 'E100', 'SGT STONE', 'DIR DUNN', 'BUREAU BELL', :K)"),
             {{QStringLiteral("N"), number},
              {QStringLiteral("T"), type.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(type)},
              {QStringLiteral("M"), move.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(move)},
              {QStringLiteral("D"), description},
              {QStringLiteral("ID"), QDateTime(QDate(2024, 6, 13), QTime(0, 0))},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    void person(const QString &number, const QString &type, const QString &id, const QString &last, const QString &first,
                const QString &statement)
    {
        exec(QStringLiteral("INSERT INTO HMINCPER (EVNT_UNIQUEKEY, IncidentNo, PERSONTYPE, PERVORNID, LNAME, FNAME, HAIR, STATEMENT, UNIQUEKEY) "
                            "VALUES (NULL, :N, :T, :P, :L, :F, 'BRO', :S, :K)"),
             {{QStringLiteral("N"), number},
              {QStringLiteral("T"), type},
              {QStringLiteral("P"), id},
              {QStringLiteral("L"), last},
              {QStringLiteral("F"), first},
              {QStringLiteral("S"), statement.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(statement)},
              {QStringLiteral("K"), GetUniqueID()}});
    }
    void narrative(const QString &number, const QString &type, const QString &text)
    {
        exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, narrative, adddate, officername) "
                            "VALUES (:K, :N, :T, :X, :D, 'PAT OFFICER')"),
             {{QStringLiteral("K"), GetUniqueID()},
              {QStringLiteral("N"), number},
              {QStringLiteral("T"), type},
              {QStringLiteral("X"), text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text)},
              {QStringLiteral("D"), QDateTime(QDate(2024, 6, 14), QTime(0, 0))}});
    }
    // The incidents list newest number first, as a list may show it.
    std::unique_ptr<plat::Dataset> list()
    {
        auto ds = std::make_unique<plat::Dataset>();
        ds->setConnection(module().dbJAIL);
        ds->setSql(QStringLiteral("SELECT INCIDENTNO FROM HMINCIDE ORDER BY INCIDENTNO DESC"));
        ds->open();
        return ds;
    }
    // Prints the rows at those places; the pages of the PDF, or none.
    QStringList print(const QList<int> &rows, const QStringList &captions = kCaptions)
    {
        const qsizetype before = m_printed.size();
        auto ds = list();
        PrintSelectedIncidentReports(*ds, rows, QStringLiteral("POFFICER"), captions.at(0), captions.at(1), captions.at(2), captions.at(3),
                                     captions.at(4), captions.at(5), captions.at(6), captions.at(7));
        EXPECT_TRUE(dtmIncidentReport.isNull());
        if (m_printed.size() == before) return {};
        // The PDF's fonts set "ff", "fi" and "ffi" as ligatures; read back, they are the letters again.
        QStringList pages;
        for (const QString &page : testsupport::pdfPages(m_printed.last())) pages << page.normalized(QString::NormalizationForm_KC);
        return pages;
    }

    static inline const QStringList kCaptions{QStringLiteral("Reporting Officer or Equivalent"), QStringLiteral("Supervisor or Equivalent"),
                                              QStringLiteral("Security Sergeant or Equivalent"), QStringLiteral("Shift Commander or Equivalent"),
                                              QStringLiteral("Lieutenant or Equivalent"), QStringLiteral("Division Commander or Equivalent"),
                                              QStringLiteral("Department Director/Designee"), QStringLiteral("Bureau Supervisor Review:")};
    QTemporaryDir m_dir;
    QStringList m_printed;
    TReportScreen m_screen;
    // The workstation's own locale, given back after the test's.
    QLocale m_locale;
};

} // namespace

// Three rows selected out of order: a page per incident in number order,
// each with its own charges, persons and narratives and their texts.
TEST_F(IncidentPrint, ThreeSelectedIncidentsPrintInNumberOrderEachWithItsOwnRecords)
{
    // The list reads JIN0003', JIN0002, JIN0001.
    const QStringList pages = print({0, 2, 1});
    ASSERT_GE(pages.size(), 3);
    const QString text = pages.join(u'\f');
    EXPECT_TRUE(text.startsWith(QStringLiteral("Harbor County Sheriff")) || text.contains(QStringLiteral("Harbor County Sheriff")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Jail Incident Reports")) && pages[0].contains(QStringLiteral("Selected")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of %1").arg(pages.size())));
    // One group per incident, in number order, each starting a page.
    const QStringList numbers{QStringLiteral("JIN0001"), QStringLiteral("JIN0002"), QStringLiteral("JIN0003'")};
    QStringList groups = text.split(QStringLiteral("Incident Type:"));
    ASSERT_EQ(groups.size(), 4) << text.toStdString();
    groups.removeFirst();
    qsizetype previous = -1;
    for (int i = 0; i < 3; ++i) {
        const qsizetype at = text.indexOf(QStringLiteral("Incident No: ") + numbers[i] + QStringLiteral(" "));
        EXPECT_GT(at, previous) << numbers[i].toStdString();
        previous = at;
        int starts = 0;
        for (const QString &page : pages) starts += page.contains(QStringLiteral("Incident No: ") + numbers[i] + QStringLiteral(" ")) &&
                                                   page.indexOf(QStringLiteral("Incident Type:")) >= 0;
        EXPECT_GE(starts, 1) << numbers[i].toStdString();
        for (const char *title : {"Charges", "Persons Involved In Incident", "Narratives", "Signatures"})
            EXPECT_EQ(groups[i].count(QLatin1String(title)), 1) << title << " in " << numbers[i].toStdString();
    }
    // The fight: its type, the configured place over the typed one, the
    // charge without comments, the officer's statement, an investigative narrative.
    for (const char *text : {"Fight", "Recreation Yard", "Fighting", "No comments available.", "ROSS, RITA", "He swung first.",
                             "INVESTIGATIVE", "Cameras reviewed.", "6/13/2024"})
        EXPECT_TRUE(groups[0].contains(QLatin1String(text))) << text;
    for (const char *other : {"TYPED PLACE", "Possession", "VANCE", "Quiet night"}) EXPECT_FALSE(groups[0].contains(QLatin1String(other))) << other;
    for (const char *text : {"Contraband", "TYPED PLACE", "Possession", "Found in cell", "VANCE, VERA", "No statement available.",
                             "PROBABLE CAUSE", "No narrative available."})
        EXPECT_TRUE(groups[1].contains(QLatin1String(text))) << text;
    for (const char *other : {"ROSS", "Fighting", "Quiet night"}) EXPECT_FALSE(groups[1].contains(QLatin1String(other))) << other;
    EXPECT_TRUE(groups[2].contains(QStringLiteral("Quiet night")));
    for (const char *other : {"Fighting", "Possession", "ROSS", "VANCE"}) EXPECT_FALSE(groups[2].contains(QLatin1String(other))) << other;
    EXPECT_FALSE(text.contains(QStringLiteral("UNKNOWN")));
    // Every incident's signature block names its own officers.
    for (const QString &group : groups) EXPECT_TRUE(group.contains(QStringLiteral("SGT STONE")) && group.contains(QStringLiteral("BUREAU BELL")));
}

// One incident: the singular title over the inmate's name. A role without a
// caption reads "NOT APPLICABLE" with no place to sign; the names of the
// roles still print but the department director's; the bureau supervisor
// loses the hearing's boxes.
TEST_F(IncidentPrint, OneIncidentHasTheSingularTitleAndEmptyCaptionsAreNotApplicable)
{
    QStringList pages = print({2});
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Jail Incident Report"))) << pages[0].toStdString();
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Jail Incident Reports")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Selected")));
    EXPECT_EQ(pages[0].count(QStringLiteral("ADAMS, JOHN")), 2); // the title's second line and the primary person
    EXPECT_EQ(pages[0].count(QStringLiteral("I.D. #")), 7);
    EXPECT_EQ(pages[0].count(QStringLiteral("Sign:")), 8);
    for (const QString &caption : kCaptions) EXPECT_TRUE(pages[0].contains(caption)) << caption.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Disciplinary Hearing")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("NOT APPLICABLE")));

    QStringList captions = kCaptions;
    captions[2].clear(); // security sergeant
    captions[6].clear(); // department director
    captions[7].clear(); // bureau supervisor
    pages = print({2}, captions);
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0];
    EXPECT_EQ(page.count(QStringLiteral("NOT APPLICABLE")), 3) << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("I.D. #")), 5);
    EXPECT_EQ(page.count(QStringLiteral("Sign:")), 5);
    EXPECT_FALSE(page.contains(QStringLiteral("Security Sergeant or Equivalent")));
    EXPECT_TRUE(page.contains(QStringLiteral("SGT STONE")));
    EXPECT_FALSE(page.contains(QStringLiteral("DIR DUNN")));
    EXPECT_TRUE(page.contains(QStringLiteral("BUREAU BELL")));
    EXPECT_FALSE(page.contains(QStringLiteral("Disciplinary Hearing")) || page.contains(QStringLiteral("Approved / Disapproved")));
}

// Rows without a selection print nothing and say nothing; an empty list is
// told; numbers no incident has are told.
TEST_F(IncidentPrint, WhatPrintsNothing)
{
    EXPECT_TRUE(print({}).isEmpty());
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();

    exec(QStringLiteral("DELETE FROM HMINCIDE"));
    auto empty = list();
    PrintSelectedIncidentReports(*empty, {0}, QStringLiteral("POFFICER"), {}, {}, {}, {}, {}, {}, {}, {});
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("You must select a record or records for this report!")});

    TdtmIncidentReport module;
    module.ResetIncidentNumbers();
    EXPECT_FALSE(module.LoadReportData());
    module.AddIncidentNumber(QStringLiteral(" JIN0001 "));
    module.AddIncidentNumber(QStringLiteral("JIN0002' OR '1'='1"));
    EXPECT_EQ(module.FIncidentCount, 2);
    EXPECT_EQ(module.FIncidentNumbers, (QStringList{QStringLiteral("JIN0001"), QStringLiteral("JIN0002' OR '1'='1")}));
    m_prompt.clear();
    EXPECT_FALSE(module.LoadReportData());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("The selected inmates did not return any information to print!")});
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST(IncidentPrintTexts, NarrativeTypesAndCaptions)
{
    const QList<std::pair<QString, QString>> types{{QStringLiteral("I"), QStringLiteral("INITIAL")},
                                                   {QStringLiteral("s"), QStringLiteral("SUPPLEMENT")},
                                                   {QStringLiteral("N"), QStringLiteral("INVESTIGATIVE")},
                                                   {QStringLiteral("P"), QStringLiteral("PROBABLE CAUSE")},
                                                   {QStringLiteral("X"), QStringLiteral("UNKNOWN")},
                                                   {QString(), QStringLiteral("UNKNOWN")}};
    for (const auto &[type, text] : types) EXPECT_EQ(TdtmIncidentReport::NarrativeTypeText(type), text) << type.toStdString();
    EXPECT_EQ(TdtmIncidentReport::SignatureCaption(QStringLiteral("  ")), QStringLiteral("NOT APPLICABLE"));
    EXPECT_EQ(TdtmIncidentReport::SignatureCaption(QStringLiteral("Lieutenant")), QStringLiteral("Lieutenant"));
}

// The Incidents tab's "Prin&t Selected": the current report when no row is
// selected, every selected report otherwise, under the site's captions read
// at the print; an empty list is told.
TEST_F(IncidentPrint, TheIncidentsTabPrintsTheSelectedRows)
{
    {
        QFile file(m_access.tmp.path() + QStringLiteral("/Quorvane.Cfg/JailConfig.Ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[REPORTS]\nReportingOfficerSignatureLabel=Booking Officer\nSecuritySergeantSignatureLabel=\n");
    }
    const auto printSelected = [this](bool all) {
        inWindow([all](TfrmHMInmRecView &w) {
            w.NavigateTabs(tabIncidents);
            QApplication::processEvents();
            TfaHMRecIncidentsTab &tab = *w.fraHMInmRecView1->tsIncidents;
            plat::DataGrid *grid = tab.fraHMGenericGrid11->wwDBGrid1;
            grid->clearSelection();
            if (all) grid->selectAll();
            tab.bbPrintSelected->click();
            w.fraJailButton->click();
        });
    };
    printSelected(false);
    ASSERT_EQ(m_printed.size(), 1);
    QString text = testsupport::pdfPages(m_printed.last()).join(u'\f').normalized(QString::NormalizationForm_KC);
    EXPECT_EQ(text.count(QStringLiteral("Incident Type:")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Jail Incident Reports")));
    EXPECT_TRUE(text.contains(QStringLiteral("Booking Officer")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOT APPLICABLE")));
    // A key the file lacks reads "Not Applicable", as in the incident window.
    EXPECT_TRUE(text.contains(QStringLiteral("Not Applicable")));

    printSelected(true);
    ASSERT_EQ(m_printed.size(), 2);
    text = testsupport::pdfPages(m_printed.last()).join(u'\f');
    EXPECT_EQ(text.count(QStringLiteral("Incident Type:")), 3);

    exec(QStringLiteral("DELETE FROM HMINCIDE"));
    m_prompt.clear();
    printSelected(false);
    EXPECT_EQ(m_printed.size(), 2);
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("There are no records available to view."))) << m_prompt.texts().join(u'|').toStdString();
}

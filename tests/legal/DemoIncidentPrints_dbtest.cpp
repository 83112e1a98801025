// The incident report and the minor infraction warning of the demo site's
// filled booking: what the records hold is what their prints show, whole.

#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "legal/events/MinorWarningReport.h"
#include "legal/incidents/IncidentReportRules.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/dmIncidentReport.h"
#include "recordview/IncidentList.h"
#include "tests/support/DemoPrintSite.h"

#include <gtest/gtest.h>

namespace {

using DemoIncidentPrints = testsupport::DemoBookingPrintSite;

// The booking's incident report as the Incidents tab prints it, under the
// site's signature captions: the facts, the charge, the person with her
// statement, the narrative and every role's name and number.
TEST_F(DemoIncidentPrints, TheIncidentReportShowsTheIncidentsRecords)
{
    // The test stops here when show gives back nothing, because the steps below read through
    // m_holdmark and the demo booking.
    ASSERT_FALSE(show(false).isEmpty());
    TdtmHoldmark &m = *m_holdmark;
    THMIncidentList list(m.dbJAIL);
    list.Open(m.xsHMMNINO);
    // Exactly one incident is required because the print below selects row 0 alone, while the
    // expected texts are read for all incidents of the booking. A second incident in the demo data
    // would be expected on the pages without having been printed.
    ASSERT_EQ(list.qryMainGridIncidents->recordCount(), 1);
    TdtmHMIncident incidents;
    // This has to run before the captions are gathered, since the label fields read next belong to
    // the same incidents object the rules were given.
    TIncidentReportRules(incidents).SetupSignatureLabels();
    // The order matters: the captions are handed to the print by position, 0 to 7. The same list
    // later supplies the expected captions, so both sides start from the same site settings.
    const QStringList captions{incidents.xsReportingOfficerSignatureLabel, incidents.xsSupervisorSignatureLabel,
                               incidents.xsSecuritySergeantSignatureLabel, incidents.xsShiftCommanderSignatureLabel,
                               incidents.xsLieutenantSignatureLabel,       incidents.xsDivisionCommanderSignatureLabel,
                               incidents.xsDepartmentDirectorSignatureLabel, incidents.xsBureauSupervisorSignatureLabel};
    // The {0} is the list of selected grid rows, here just the first one.
    PrintSelectedIncidentReports(*list.qryMainGridIncidents, {0}, m.xsHMUserName, captions.at(0), captions.at(1), captions.at(2),
                                 captions.at(3), captions.at(4), captions.at(5), captions.at(6), captions.at(7));
    const QStringList pages = printedPages();
    ASSERT_FALSE(pages.isEmpty());

    // Completes a WHERE clause for tables that are tied to the booking through their incident
    // number. Put after INCIDENTNO it reads "INCIDENTNO IN (SELECT INCIDENTNO FROM HMINCIDE WHERE
    // BOOKNO = :B)". The leading space keeps the column name and IN apart.
    const QString ofTheBooking = QStringLiteral(" IN (SELECT INCIDENTNO FROM HMINCIDE WHERE BOOKNO = :B)");
    const QString day = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    // Each entry names a table, the columns whose text must be on the pages, and the condition
    // that finds the booking's rows. The incident type and the move are looked up through the
    // incident's foreign keys, because the report is expected to show their descriptions and not
    // their keys.
    const struct {
        QString table;
        QStringList columns;
        QString where;
    } shown[] = {
        {QStringLiteral("HMINCIDE"),
         {QStringLiteral("INCIDENTNO"), QStringLiteral("PRIMARYTYPE"), QStringLiteral("INMATEALLNAME"), QStringLiteral("SHORTDESC"),
          QStringLiteral("REPOFFICERALLNAME"), QStringLiteral("OFFPERNO"), QStringLiteral("REPTSUPALLNAME"), QStringLiteral("SUPPERNO"),
          QStringLiteral("CASENO"), QStringLiteral("WITNESS1"), QStringLiteral("WITNESS2"), QStringLiteral("SECURITYSGTALLNAME"),
          QStringLiteral("SECURITYSGTPERNO"), QStringLiteral("SHIFTCOMMANDERALLNAME"), QStringLiteral("SHIFTCOMMANDERPERNO"),
          QStringLiteral("LIEUTENANTALLNAME"), QStringLiteral("LIEUTENANTPERNO"), QStringLiteral("DIVISIONCOMMANDERALLNAME"),
          QStringLiteral("DIVISIONCOMMANDERPERNO"), QStringLiteral("DEPARTMENTDIRECTORALLNAME"), QStringLiteral("DEPARTMENTDIRECTORPERNO"),
          QStringLiteral("APPROVEDBYALLNAME")},
         QStringLiteral("BOOKNO = :B")},
        {QStringLiteral("CfgIncidentTypes"), {QStringLiteral("Description")},
         QStringLiteral("UniqueKey IN (SELECT FK_IncidentType FROM HMINCIDE WHERE BOOKNO = :B)")},
        {QStringLiteral("CFGMOVE"), {QStringLiteral("DESCRIPT")}, QStringLiteral("UNIQUEKEY IN (SELECT FK_CfgMove FROM HMINCIDE WHERE BOOKNO = :B)")},
        {QStringLiteral("HMINCCHG"),
         {QStringLiteral("TYPEOFCHARGE"), QStringLiteral("SHORTDESCRIPTION"), QStringLiteral("COMMENTS"), QStringLiteral("PENALTY")},
         QStringLiteral("INCIDENTNO") + ofTheBooking},
        {QStringLiteral("HMINCPER"),
         {QStringLiteral("PERVORNID"), QStringLiteral("PERSONTYPE"), QStringLiteral("HAIR"), QStringLiteral("EYES"), QStringLiteral("SEX"),
          QStringLiteral("RACE"), QStringLiteral("HEIGHT"), QStringLiteral("WEIGHT"), QStringLiteral("STATEMENT")},
         QStringLiteral("IncidentNo") + ofTheBooking},
        {QStringLiteral("HMINC_NAR"), {QStringLiteral("officername"), QStringLiteral("reptaker"), QStringLiteral("narrative")},
         QStringLiteral("incidentno") + ofTheBooking},
    };
    // The expected texts are read from the database instead of being written out here, so the
    // check follows the demo data when its wording changes.
    for (const auto &[table, columns, where] : shown) expectShown(pages, values(table, columns, where), "incident report");
    // Dates and times stand apart from the plain columns because they must be compared in the form
    // they are printed in. A table therefore appears once with the day format for its dates and
    // once with the time format for its times.
    const struct {
        QString table;
        QStringList columns;
        QString format, where;
    } times[] = {
        {QStringLiteral("HMINCIDE"), {QStringLiteral("INCDATE"), QStringLiteral("INCDATE2"), QStringLiteral("REPTONDATE")}, day,
         QStringLiteral("BOOKNO = :B")},
        {QStringLiteral("HMINCIDE"), {QStringLiteral("INCTIME"), QStringLiteral("INCTIMETO"), QStringLiteral("REPORTONTIME")}, time,
         QStringLiteral("BOOKNO = :B")},
        {QStringLiteral("HMINCPER"), {QStringLiteral("ST_DATE")}, day, QStringLiteral("IncidentNo") + ofTheBooking},
        {QStringLiteral("HMINCPER"), {QStringLiteral("ST_TIME")}, time, QStringLiteral("IncidentNo") + ofTheBooking},
        {QStringLiteral("HMINC_NAR"), {QStringLiteral("adddate"), QStringLiteral("editdate")}, day, QStringLiteral("incidentno") + ofTheBooking},
        {QStringLiteral("HMINC_NAR"), {QStringLiteral("addtime"), QStringLiteral("edittime")}, time, QStringLiteral("incidentno") + ofTheBooking},
    };
    for (const auto &[table, columns, format, where] : times) expectShown(pages, moments(table, columns, format, where), "incident report");
    // The site's captions, a role without one not applicable; the narrative's kind.
    QStringList texts{GetAgencyInfo(QStringLiteral("NAME")).trimmed(), QStringLiteral("INITIAL")};
    // The print was given the raw captions, so the expected ones pass through SignatureCaption
    // first. That way a role without a caption is looked for by its replacement text.
    for (const QString &caption : captions) texts << TdtmIncidentReport::SignatureCaption(caption);
    expectShown(pages, texts, "incident report");
}

// The booking's warning printed whole on its slip, and the blank form with
// the site's institutions beside their boxes.
TEST_F(DemoIncidentPrints, TheMinorInfractionWarningShowsTheWarning)
{
    ASSERT_FALSE(show(false).isEmpty());
    TdtmHoldmark &m = *m_holdmark;
    TQvMSQuery &tickets = *m.qryHMTickets;
    // The module's own ticket query is opened before printing, and the test ends if it finds no
    // ticket. PrintCompleted itself is passed just a flag and the booking number.
    openAtTheEvent(tickets, QStringLiteral("HMTICKET"));
    ASSERT_FALSE(tickets.isEmpty());
    TMinorWarningReport report;
    report.PrintCompleted(false, m_bookNo);
    const QStringList pages = printedPages();
    // The whole warning has to fit on a single page; a slip that runs over fails here before its
    // texts are compared.
    ASSERT_EQ(pages.size(), 1);
    expectShown(pages,
                values(QStringLiteral("HMTICKET"), {QStringLiteral("FACILITY"), QStringLiteral("CELLNO"), QStringLiteral("TICKETNO"),
                                                     QStringLiteral("LOCATION"), QStringLiteral("COMMENTS")}),
                "minor infraction warning");
    // The size check protects the at(0) and at(1) below, which must not be used past the end of
    // the list. The two names are joined because the slip shows them as one text: LNAME "ADAMS"
    // and FNAME "JOHN" would be looked for as "ADAMS, JOHN".
    const QStringList name = values(QStringLiteral("HMTICKET"), {QStringLiteral("LNAME"), QStringLiteral("FNAME")});
    ASSERT_EQ(name.size(), 2);
    const QString agency = GetAgencyInfo(QStringLiteral("NAME")).trimmed();
    // value(0) yields an empty string when moments returns no entry, where at(0) would be an
    // invalid access.
    expectShown(pages,
                {agency, name.at(0) + QStringLiteral(", ") + name.at(1), TMinorWarningReport::kStatement,
                 moments(QStringLiteral("HMTICKET"), {QStringLiteral("DATE")}, QvDateTimeFormats::ShortDate()).value(0),
                 moments(QStringLiteral("HMTICKET"), {QStringLiteral("TIME")}, QvDateTimeFormats::ShortTime()).value(0)},
                "minor infraction warning");

    // The blank form comes from the same report object. Expecting one page again relies on
    // printedPages leaving out the slip that was read above.
    report.PrintBlank();
    const QStringList blank = printedPages();
    ASSERT_EQ(blank.size(), 1);
    QStringList institutions;
    // Reads the settings WarningInstitution1 to WarningInstitution3; one that is not set comes
    // back as a null string.
    for (int i = 1; i <= 3; ++i)
        institutions << dtmSharedINI->GetStringValue(QStringLiteral("JailIncident"), QStringLiteral("WarningInstitution%1").arg(i), QString());
    // A null QString equals an empty one, so this catches both an absent and an empty setting. It
    // is checked before the comparison because an empty text can be found in any page. The joined
    // list in the message shows the gap, as in "A||C" when the second is not set.
    EXPECT_FALSE(institutions.contains(QString())) << institutions.join(u'|').toStdString();
    expectShown(blank, institutions + QStringList{agency, TMinorWarningReport::kStatement}, "blank minor infraction warning");
}

} // namespace

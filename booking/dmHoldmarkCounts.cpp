// The inmate counts of the booking main window: its five inmate tabs and the
// number in jail on its status bar, for the facility in use.
#include "booking/dmHoldmark.h"

#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

// Counts the inmates of the facility in use and writes the numbers into the tab captions and the
// status panel of InmateCountView, then selects the tab iGridIndex. The counts run one after
// another through the shared query qryInmateCountRefresh, whose SQL is emptied again after a
// count. A caption goes out as soon as its number is known, so a failure midway leaves the earlier
// tabs renewed and the later ones as they were. The error text is held until the busy cursor's
// block has ended; a std::exception is shown to the user and not passed on to the caller.
void TdtmHoldmark::UpdateTabsInmatesCountCaption(int iGridIndex)
{
    // "Out" counts the current inmates checked out of the facility (court,
    // work release): a released booking has no HOLDMARK row left to count.
    const QString current = QStringLiteral(
        "SELECT COUNT(BOOKNO) AS EXPR FROM HOLDMARK WHERE NAMERELEAS = :NAMERELEAS AND CHECKEDIN = :CHECKEDIN AND FACICODE = :FACICODE");
    // CHECKEDIN is a parameter, so the same text serves the weekenders who are in and those who
    // are out.
    const QString weekenders = QStringLiteral("SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE WEEKENER = :WEEKENER AND NAMERELEAS = :NAMERELEAS "
                                              "AND FACICODE = :FACICODE AND CHECKEDIN = :CHECKEDIN");
    // There is no CHECKEDIN condition here: federal inmates who are out of the building count as
    // well.
    const QString federal = QStringLiteral(
        "SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE FEDERAL = :FEDERAL AND NAMERELEAS = :NAMERELEAS AND FACICODE = :FACICODE");
    // In SQL a NULL compared with <> is not true, so a row without a JURISDICTIONCODE is not
    // counted.
    const QString otherJurisdictions =
        QStringLiteral("SELECT COUNT(BOOKNO) FROM HOLDMARK WHERE OTHERCOUNTY = :OTHERCOUNTY AND NAMERELEAS = :NAMERELEAS "
                       "AND FACICODE = :FACICODE AND JURISDICTIONCODE <> :JURISDICTIONCODE");
    const QString released =
        QStringLiteral("SELECT COUNT(BOOKNO) FROM HMHISTO WHERE NAMERELEAS = :NAMERELEAS AND FACICODE = :FACICODE");
    const std::pair<QString, QVariant> facility{QStringLiteral("FACICODE"), xsFacilityID};
    // The view is tested at the moment of writing. Without one the counts still run and
    // xiInmatesOnJail is still set.
    auto caption = [this](int tab, const QString &text) {
        if (InmateCountView) InmateCountView->SetTabCaption(tab, text);
    };
    // When CountOf throws, the line that empties the SQL is not reached; the catch block below
    // does that work instead.
    auto count = [this](const QString &sql, const plat::ParamList &params) {
        const qlonglong n = CountOf(*qryInmateCountRefresh, sql, params);
        qryInmateCountRefresh->setSql(QString());
        return QString::number(n);
    };

    std::optional<QString> failure;
    {
        plat::BusyCursor busy;
        try {
            const QString in = count(current, {{QStringLiteral("NAMERELEAS"), false}, {QStringLiteral("CHECKEDIN"), true}, facility});
            QString allInmates = QStringLiteral("All Inmates In (") + in + QStringLiteral(") /");
            caption(0, allInmates);
            xiInmatesOnJail = in.toInt();
            if (InmateCountView) InmateCountView->SetStatusPanelText(4, QStringLiteral("Inmates In Jail [ ") + in + QStringLiteral(" ]"));
            // With 3 inmates in and 1 out, tab 0 first reads "All Inmates In (3) /" and then "All
            // Inmates In (3) / Out (1)".
            allInmates += QStringLiteral(" Out (") +
                          count(current, {{QStringLiteral("NAMERELEAS"), false}, {QStringLiteral("CHECKEDIN"), false}, facility}) +
                          QStringLiteral(")");
            caption(0, allInmates);

            QString weekend = QStringLiteral("Weekenders In (") +
                              count(weekenders, {{QStringLiteral("WEEKENER"), true},
                                                 {QStringLiteral("NAMERELEAS"), false},
                                                 facility,
                                                 {QStringLiteral("CHECKEDIN"), true}}) +
                              QStringLiteral(")");
            caption(1, weekend);
            weekend += QStringLiteral(" / Weekenders Out (") +
                       count(weekenders, {{QStringLiteral("WEEKENER"), true},
                                          {QStringLiteral("NAMERELEAS"), false},
                                          facility,
                                          {QStringLiteral("CHECKEDIN"), false}}) +
                       QStringLiteral(")");
            caption(1, weekend);

            caption(2, QStringLiteral("Federal Inmates(") +
                           count(federal, {{QStringLiteral("FEDERAL"), true}, {QStringLiteral("NAMERELEAS"), false}, facility}) +
                           QStringLiteral(")"));
            caption(3, QStringLiteral("Other Jurisdictions Inmates(") +
                           count(otherJurisdictions, {{QStringLiteral("OTHERCOUNTY"), true},
                                                      {QStringLiteral("NAMERELEAS"), false},
                                                      facility,
                                                      {QStringLiteral("JURISDICTIONCODE"), GetAgencyInfo(QStringLiteral("ABBREV"))}}) +
                           QStringLiteral(")"));
            caption(4, QStringLiteral("Released Inmates(") + count(released, {{QStringLiteral("NAMERELEAS"), true}, facility}) +
                           QStringLiteral(")"));
            if (InmateCountView) InmateCountView->SelectTab(iGridIndex);
        } catch (const std::exception &e) {
            // The cleanup may throw too. That second error is dropped so that the first one is the
            // one told.
            try {
                qryInmateCountRefresh->close();
                qryInmateCountRefresh->setSql(QString());
            } catch (...) {
            }
            failure = plat::Uncaught::toldText(e, QStringLiteral(" On: TdtmHoldmark.UpdateTabsInmatesCountCaption"));
        }
    }
    // Told once, after the cursor is back.
    if (failure) plat::Prompt::current().error(*failure);
}

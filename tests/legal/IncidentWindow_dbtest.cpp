#include "devices/faAttachments.h"
#include "legal/incidents/faIncPersons.h"
#include "legal/incidents/fmHMIncident.h"
#include "platform/ui/ActionList.h"
#include "tests/legal/LegalSite.h"
#include "tests/platform/UiDriver.h"
#include "tests/platform/TimeEditorDriver.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>

using legaltest::LegalSite;

namespace {

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }
QDateTime clockTime(int h, int min) { return QDateTime(plat::Values::timeOnlyDay(), QTime(h, min)); }

} // namespace

// The legal site with the incident report window behind the incident
// module's seam and incident JIN1 of booking B24-0001 (no persons, no
// narratives). The officer POFFICER (PAT OFFICER, E100) may approve reports;
// GHOST (E999) may too but has no employee row.
class IncidentWindow : public LegalSite {
protected:
    void SetUp() override
    {
        LegalSite::SetUp();
        InstallIncidentWindows();
        incident(QStringLiteral("JIN1"));
        grant("JAILINSID", "APPROVEREPORT");
        m_access.addLogin({QStringLiteral("GHOST"), QStringLiteral("E999"), QString()});
        m_access.grant(QStringLiteral("E999"), QStringLiteral("JAIL"), QStringLiteral("JAILINSID"), QStringLiteral("APPROVEREPORT"),
                       QStringLiteral("FA"));
    }
    void TearDown() override
    {
        IncidentWindows() = TIncidentWindows();
        LegalSite::TearDown();
    }

    void reportsSection(const QByteArray &lines)
    {
        QFile file(m_access.tmp.path() + QStringLiteral("/Quorvane.Cfg/JailConfig.Ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[REPORTS]\n" + lines);
    }
    // JIN1 shown from outside to that user at that incident level, `act` run in the window.
    void inWindow(const QString &user, const QString &level, const std::function<void(TfrmHMIncident &)> &act)
    {
        uitest::onModal([act](QWidget *dialog) {
            auto *window = qobject_cast<TfrmHMIncident *>(dialog);
            ASSERT_NE(window, nullptr) << "the incident report window is not shown";
            window->Actions()->update();
            act(*window);
        });
        dtmHMIncident()->ViewIncidentFromOutside(user, QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("MAIN"), level,
                                                 QString(), QStringLiteral("JIN1"));
    }
    static void run(TfrmHMIncident &w, QAction *action)
    {
        w.Actions()->update();
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        action->trigger();
    }
    static plat::Field &field(const char *name) { return dtmHMIncident()->tblIncide->fieldByName(QLatin1String(name)); }
    QString stored(const char *column)
    {
        return text(QStringLiteral("SELECT %1 FROM HMINCIDE WHERE INCIDENTNO = 'JIN1'").arg(QLatin1String(column)));
    }
    void narrative(const QString &key, bool finished)
    {
        exec(QStringLiteral("INSERT INTO HMINC_NAR (uniquekey, incidentno, type, finished) VALUES (:K, 'JIN1', 'I', :F)"),
             {{QStringLiteral("K"), key}, {QStringLiteral("F"), finished ? 1 : 0}});
    }
    int logRows(const QString &note, int event)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N AND EVENT = :E AND KEY1 = 'JIN1' AND "
                                    "NOTE1 = 'Jail Incident Module'"),
                     {{QStringLiteral("N"), note}, {QStringLiteral("E"), event}});
    }
};

// A REPORTS key present but empty hides its role's caption, list and
// number; a missing key reads "Not Applicable". The window shows the
// incident of the view and names the inmate.
TEST_F(IncidentWindow, SignatureRolesFollowTheReportsSection)
{
    reportsSection("ReportingOfficerSignatureLabel=Reporting Deputy\nSupervisorSignatureLabel=\n"
                   "LieutenantSignatureLabel=Watch Lieutenant\nDepartmentDirectorSignatureLabel=\n"
                   "BureauSupervisorSignatureLabel=Bureau Chief\n");
    const QString name = module().GetInmateFullName(QStringLiteral("B24-0001"));
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [&name](TfrmHMIncident &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Incident Report For Inmate: [") + name + QStringLiteral("] Book No # [B24-0001 ]"));
        EXPECT_EQ(w.edtIncidentNo->text(), QStringLiteral("JIN1"));
        EXPECT_EQ(w.pgctrlIncidentInfo->currentIndex(), 0);
        const QStringList captions{QStringLiteral("Reporting Deputy"), QString(), QStringLiteral("Not Applicable"),
                                   QStringLiteral("Not Applicable"), QStringLiteral("Watch Lieutenant"), QStringLiteral("Not Applicable"),
                                   QString()};
        ASSERT_EQ(w.lblRoles.size(), 7);
        for (int i = 0; i < 7; ++i) {
            const bool shown = !captions.at(i).isEmpty();
            EXPECT_EQ(w.lblRoles.at(i)->text(), captions.at(i)) << i;
            for (QWidget *part : std::initializer_list<QWidget *>{w.lblRoles.at(i), w.dlstRoles.at(i), w.lblRoleNumbers.at(i),
                                                                   w.edtRoleNumbers.at(i)})
                EXPECT_EQ(part->isHidden(), !shown) << i << ' ' << part->objectName().toStdString();
        }
        EXPECT_EQ(dtmHMIncident()->xsBureauSupervisorSignatureLabel, QStringLiteral("Bureau Chief"));
    });
    EXPECT_EQ(logRows(QStringLiteral("View Incident Record From Holdmark Linked Event"), etView), 1);
}

// A report the officer is told "will be open for edit now" opens editable,
// for an officer who may edit it, and so does one he chose to view for edit;
// a report viewed from the record opens read-only, and an officer of level
// "LA" sees even a new one read-only.
TEST_F(IncidentWindow, AReportOpenedForEditIsEditable)
{
    const auto shown = [this](const std::function<void()> &open) {
        bool editable = false;
        uitest::onModal([&editable](QWidget *dialog) {
            auto *window = qobject_cast<TfrmHMIncident *>(dialog);
            ASSERT_NE(window, nullptr) << "the incident report window is not shown";
            editable = window->pnlGeneralInfo->isEnabled();
        });
        open();
        return editable;
    };
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(shown([] { ASSERT_TRUE(dtmHMIncident()->AddIncidentFromOutside(fromEvent())); })) << "the new report";
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("The export is complete. The new Incident Report will be open for edit now.")));
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_TRUE(shown([] { ASSERT_TRUE(dtmHMIncident()->AddIncidentFromOutside(fromEvent())); })) << "viewed for edit";
    EXPECT_FALSE(shown([] {
        dtmHMIncident()->ViewIncidentFromOutside(QStringLiteral("POFFICER"), QStringLiteral("B24-0001"), QStringLiteral("P1"),
                                                 QStringLiteral("MAIN"), QStringLiteral("FA"), QString(), QStringLiteral("JIN1"));
    })) << "viewed from the record";
    TIncidentFromEvent limited = fromEvent();
    limited.INSIDAccessLevel = QStringLiteral("LA");
    m_prompt.answerButton(plat::Button::Yes);
    EXPECT_FALSE(shown([&limited] { ASSERT_TRUE(dtmHMIncident()->AddIncidentFromOutside(limited)); })) << "level LA";
}

// Whether an occurrence lies in the future (the clock stands at 15 June
// 2024 10:00): the date plus the time of day of each end; an empty date passes.
TEST_F(IncidentWindow, FutureOccurrencesAreTold)
{
    const QVariant none(QMetaType::fromType<QDateTime>());
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0));
    struct Case {
        const char *what;
        QVariant fromDate, fromTime, toDate, toTime;
        bool future;
    };
    const Case cases[] = {
        {"both ends past", day(2024, 6, 14), clockTime(23, 0), day(2024, 6, 15), clockTime(9, 0), false},
        {"start later today", day(2024, 6, 15), clockTime(10, 1), none, none, true},
        {"start today without a time", day(2024, 6, 15), none, none, none, false},
        {"no end date, a time only", day(2024, 6, 14), none, none, clockTime(23, 0), false},
        {"end tomorrow", day(2024, 6, 14), none, day(2024, 6, 16), none, true},
        {"end later today", day(2024, 6, 14), none, day(2024, 6, 15), clockTime(11, 0), true},
        {"nothing entered", none, none, none, none, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TIncidentReportRules::HasFutureOccurrence(c.fromDate, c.fromTime, c.toDate, c.toTime, now), c.future) << c.what;
}

// A future "From" refuses Exit and closing with the message and keeps the
// edits; a past one with an empty "To" is stored as the window closes.
TEST_F(IncidentWindow, AFutureOccurrenceRefusesClosing)
{
    bool stayed = false;
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [this, &stayed](TfrmHMIncident &w) {
        EXPECT_EQ(w.actSaveAndExit->text(), QStringLiteral("E&xit"));
        EXPECT_FALSE(w.pnlGeneralInfo->isEnabled());
        run(w, w.actIncidentReportsEdit);
        EXPECT_TRUE(w.pnlGeneralInfo->isEnabled());
        dtmHMIncident()->tblIncide->edit();
        field("SHORTDESC").setValue(QStringLiteral("Fight in the yard"));
        field("INCDATE").setValue(day(2024, 6, 15));
        field("INCTIME").setValue(clockTime(11, 30));
        w.Actions()->update();
        EXPECT_EQ(w.actSaveAndExit->text(), QStringLiteral("Save && E&xit"));
        m_prompt.clear();
        run(w, w.actSaveAndExit);
        w.reject();
        stayed = w.isVisible();
        EXPECT_EQ(m_prompt.texts(), QStringList(2, TIncidentReportRules::kFutureDate));
        EXPECT_TRUE(dtmHMIncident()->tblIncide->isEditing());
        EXPECT_TRUE(stored("SHORTDESC").isEmpty());
        field("INCTIME").setValue(clockTime(9, 30));
        run(w, w.actSaveAndExit);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(stored("SHORTDESC"), QStringLiteral("Fight in the yard"));
}

// Approval: an unfinished narrative refuses it; with every narrative
// finished it asks, stores COMPLETED with the approver and the completion
// time and its log row, and closes the window. Unapproval clears the
// approver, logs and lets the report be edited again.
TEST_F(IncidentWindow, ApprovalNeedsFinishedNarrativesAndClosesTheWindow)
{
    narrative(QStringLiteral("NA-1"), true);
    narrative(QStringLiteral("NA-2"), false);
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        m_prompt.clear();
        run(w, w.actApprovedUnapproved);
        EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentReportRules::kUnfinishedNarratives});
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(w.Rules()->Approved());
    });
    EXPECT_EQ(stored("COMPLETED"), QStringLiteral("0"));

    exec(QStringLiteral("UPDATE HMINC_NAR SET finished = 1"));
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        m_prompt.clear();
        m_prompt.answerButton(plat::Button::No);
        run(w, w.actApprovedUnapproved);
        EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentReportRules::kApproveQuestion});
        EXPECT_TRUE(w.isVisible());
        m_prompt.answerButton(plat::Button::Yes);
        run(w, w.actApprovedUnapproved);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(stored("COMPLETED"), QStringLiteral("1"));
    EXPECT_EQ(stored("APPROVEDBYPERNO"), QStringLiteral("E100"));
    EXPECT_EQ(stored("APPROVEDBYLNAME") + u',' + stored("APPROVEDBYFNAME"), QStringLiteral("OFFICER,PAT"));
    EXPECT_EQ(stored("APPROVEDBYALLNAME"), QStringLiteral("PAT OFFICER"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RPTCOMPDATE FROM HMINCIDE")).toDateTime().date(), QDate(2024, 6, 15));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RPTCOMPTIME FROM HMINCIDE")).toDateTime().time(), QTime(10, 0));
    EXPECT_EQ(logRows(QStringLiteral("Approve Incident Report"), etApprove), 1);

    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        EXPECT_FALSE(w.actIncidentReportsEdit->isEnabled());
        EXPECT_EQ(w.lblStatus->text(), QStringLiteral("APPROVED"));
        m_prompt.clear();
        run(w, w.actApprovedUnapproved);
        EXPECT_TRUE(m_prompt.texts().isEmpty());
        EXPECT_TRUE(w.isVisible());
        w.Actions()->update();
        EXPECT_TRUE(w.actIncidentReportsEdit->isEnabled());
        EXPECT_EQ(w.lblStatus->text(), QStringLiteral("UNAPPROVED"));
    });
    EXPECT_EQ(stored("COMPLETED"), QStringLiteral("0"));
    EXPECT_TRUE(stored("APPROVEDBYPERNO").isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Unapprove Incident Report"), etUnapprove), 1);
}

// "&Edit" holds the incident against every other workstation until the
// window saves or closes; an incident another workstation holds is refused
// with its holder named and stays read-only; one approved elsewhere since the
// window read it is shown approved and not edited.
TEST_F(IncidentWindow, EditingHoldsTheIncidentAgainstOtherWorkstations)
{
    const QString key = text(QStringLiteral("SELECT UNIQUEKEY FROM HMINCIDE WHERE INCIDENTNO = 'JIN1'"));
    const TQvColumnValues incident{{QStringLiteral("UNIQUEKEY"), key}};
    plat::Connection other;
    other.setConnectionString(m_access.site.connectionString(QStringLiteral("JAIL")));
    other.setPrivateSession(true);
    const auto otherCanLock = [&] {
        try {
            LockRecordsWhere(other, QStringLiteral("HMINCIDE"), incident);
        } catch (const EQvDBLockError &) {
            return false;
        }
        UnlockRecordsWhere(other, QStringLiteral("HMINCIDE"), incident);
        return true;
    };
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [&](TfrmHMIncident &w) {
        EXPECT_TRUE(otherCanLock()) << "only read";
        run(w, w.actIncidentReportsEdit);
        EXPECT_TRUE(w.pnlGeneralInfo->isEnabled());
        EXPECT_FALSE(otherCanLock()) << "held while edited";
        run(w, w.actSaveAndExit);
    });
    EXPECT_TRUE(otherCanLock()) << "free again once saved";

    LockRecordsWhere(other, QStringLiteral("HMINCIDE"), incident);
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [&](TfrmHMIncident &w) {
        m_prompt.clear();
        run(w, w.actIncidentReportsEdit);
        ASSERT_EQ(m_prompt.texts().size(), 1);
        EXPECT_TRUE(m_prompt.texts().first().startsWith(QStringLiteral("The requested lock could not be granted."))) << m_prompt.texts().first().toStdString();
        EXPECT_FALSE(w.pnlGeneralInfo->isEnabled());
        w.reject();
    });
    UnlockRecordsWhere(other, QStringLiteral("HMINCIDE"), incident);

    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [&](TfrmHMIncident &w) {
        other.exec(QStringLiteral("UPDATE HMINCIDE SET COMPLETED = 1"));
        run(w, w.actIncidentReportsEdit);
        EXPECT_FALSE(w.pnlGeneralInfo->isEnabled());
        EXPECT_EQ(w.lblStatus->text(), QStringLiteral("APPROVED"));
        EXPECT_TRUE(otherCanLock());
        w.reject();
    });
    EXPECT_EQ(stored("COMPLETED"), QStringLiteral("1"));
}

// Approving with no narratives at all is allowed; a user without an
// employee row sets COMPLETED and leaves the approver and completion time
// as they were.
TEST_F(IncidentWindow, AnApproverWithoutAnEmployeeRowLeavesTheApproverAsItWas)
{
    exec(QStringLiteral("UPDATE HMINCIDE SET APPROVEDBYPERNO = 'E200', APPROVEDBYLNAME = 'ROSS', RPTCOMPDATE = :D"),
         {{QStringLiteral("D"), day(2024, 1, 2)}});
    inWindow(QStringLiteral("GHOST"), QStringLiteral("FA"), [this](TfrmHMIncident &w) {
        m_prompt.answerButton(plat::Button::Yes);
        run(w, w.actApprovedUnapproved);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(stored("COMPLETED"), QStringLiteral("1"));
    EXPECT_EQ(stored("APPROVEDBYPERNO") + u' ' + stored("APPROVEDBYLNAME"), QStringLiteral("E200 ROSS"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RPTCOMPDATE FROM HMINCIDE")).toDateTime().date(), QDate(2024, 1, 2));
    EXPECT_EQ(logRows(QStringLiteral("Approve Incident Report"), etApprove), 1);
}

// An incident level "LA" sees everything read-only and, even with
// APPROVEREPORT "FA", is told "You do not have rights to approve reports.".
TEST_F(IncidentWindow, ALimitedUserSeesTheReportReadOnly)
{
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("LA"), [this](TfrmHMIncident &w) {
        EXPECT_FALSE(w.actIncidentReportsEdit->isEnabled());
        EXPECT_FALSE(w.pnlGeneralInfo->isEnabled());
        EXPECT_FALSE(w.fraAttachments->EditingEnabled());
        EXPECT_FALSE(w.tsPersonsInvolved->btnAddPerson->isEnabled());
        m_prompt.clear();
        run(w, w.actApprovedUnapproved);
        EXPECT_EQ(m_prompt.texts(), QStringList{TIncidentReportRules::kNoApproveRights});
        EXPECT_TRUE(w.isVisible());
    });
    EXPECT_EQ(stored("COMPLETED"), QStringLiteral("0"));
}

// The type is found by its description with the text bound (the first of
// two alike in the list's order); a location from the list clears the old
// typed one; a role's employee brings his number and name parts, and an
// empty choice clears only the number.
TEST_F(IncidentWindow, TypeLocationAndRolesAreWrittenFromTheirLists)
{
    for (auto [description, key] : {std::pair{"FIGHT", "T-2"}, {"FIGHT", "T-1"}, {"INMATE'S PROPERTY", "T-3"}})
        exec(QStringLiteral("INSERT INTO CfgIncidentTypes (Description, UniqueKey) VALUES (:D, :K)"),
             {{QStringLiteral("D"), QLatin1String(description)}, {QStringLiteral("K"), QLatin1String(key)}});
    exec(QStringLiteral("INSERT INTO CFGMOVE (MOVEMENT, DESCRIPT, IsMovement, UNIQUEKEY) VALUES ('YARD', 'Yard', 0, 'LOC-1')"));
    exec(QStringLiteral("UPDATE HMINCIDE SET INCLOCATION = 'OLD YARD', FK_IncidentType = 'T-3'"));
    const auto choose = [](QComboBox *list, const QString &text) {
        const int at = list->findText(text);
        ASSERT_GE(at, 0) << text.toStdString();
        list->setCurrentIndex(at);
        emit list->activated(at);
    };
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [&choose](TfrmHMIncident &w) {
        EXPECT_EQ(w.cboIncidentTypes->currentText(), QStringLiteral("INMATE'S PROPERTY"));
        run(w, w.actIncidentReportsEdit);
        choose(w.cboIncidentTypes, QStringLiteral("FIGHT"));
        EXPECT_EQ(field("FK_IncidentType").asString(), QStringLiteral("T-1"));
        choose(w.dlstIncidentLocation, QStringLiteral("YARD"));
        EXPECT_EQ(field("FK_CfgMove").asString(), QStringLiteral("LOC-1"));
        EXPECT_TRUE(field("INCLOCATION").isNull());
        choose(w.dlstRoles.at(1), QStringLiteral("RITA ROSS"));
        EXPECT_EQ(field("SUPPERNO").asString(), QStringLiteral("E200"));
        EXPECT_EQ(field("REPSUPLNAME").asString(), QStringLiteral("ROSS"));
        EXPECT_EQ(w.edtRoleNumbers.at(1)->text(), QStringLiteral("E200"));
        choose(w.dlstRoles.at(4), QStringLiteral("SAM SERGEANT"));
        EXPECT_EQ(field("LIEUTENANTPERNO").asString() + u' ' + field("LIEUTENANTALLNAME").asString(), QStringLiteral("E300 SAM SERGEANT"));
        choose(w.dlstRoles.at(1), QString());
        EXPECT_TRUE(field("SUPPERNO").asString().isEmpty());
        EXPECT_EQ(field("REPSUPLNAME").asString(), QStringLiteral("ROSS"));
        run(w, w.actSaveAndExit);
    });
    EXPECT_EQ(stored("FK_IncidentType"), QStringLiteral("T-1"));
    EXPECT_EQ(stored("LIEUTENANTLNAME"), QStringLiteral("SERGEANT"));
    EXPECT_TRUE(stored("INCLOCATION").isEmpty());

    // Without configured types the list stays empty and the officer is told.
    exec(QStringLiteral("DELETE FROM CfgIncidentTypes"));
    m_prompt.clear();
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [](TfrmHMIncident &w) { EXPECT_EQ(w.cboIncidentTypes->count(), 1); });
    EXPECT_TRUE(m_prompt.texts().contains(QStringLiteral("There are no Incident Types  configured.")));
}

// A report an officer of level "LA" sees read-only: every command that is
// off says what would enable it.
TEST_F(IncidentWindow, ItsDisabledCommandsSayWhatWouldEnableThem)
{
    QStringList silent;
    inWindow(QStringLiteral("POFFICER"), QStringLiteral("LA"), [&silent](TfrmHMIncident &w) {
        for (int page = 0; page < w.pgctrlIncidentInfo->count(); ++page) w.pgctrlIncidentInfo->setCurrentIndex(page);
        QCoreApplication::processEvents();
        silent = uitest::silentDisabledCommands(w);
    });
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
}

// Every time editor of the incident report (occurred at and until, reported
// on, completed) stores exactly the time typed, in each typed form.
TEST_F(IncidentWindow, EveryTimeEditorStoresTheTimeTyped)
{
    for (const auto &[typed, time] : uitest::typedTimeForms()) {
        SCOPED_TRACE(typed.toStdString());
        QStringList fields;
        inWindow(QStringLiteral("POFFICER"), QStringLiteral("FA"), [&](TfrmHMIncident &w) {
            run(w, w.actIncidentReportsEdit);
            dtmHMIncident()->tblIncide->edit();
            field("SHORTDESC").setValue(QStringLiteral("Fight in the yard"));
            for (const char *date : {"INCDATE", "INCDATE2", "REPTONDATE", "RPTCOMPDATE"}) field(date).setValue(day(2024, 6, 1));
            for (const uitest::BoundTimeEditor &e : uitest::boundTimeEditors(&w)) {
                if (e.edit->isReadOnly() || e.dataset != dtmHMIncident()->tblIncide) continue;
                uitest::typeTime(e.edit, typed);
                fields << e.field;
            }
            run(w, w.actSaveAndExit);
        });
        EXPECT_EQ(fields.size(), 4) << fields.join(u',').toStdString();
        for (const QString &f : fields)
            EXPECT_EQ(plat::Values::fromDb(scalar(QStringLiteral("SELECT %1 FROM HMINCIDE WHERE INCIDENTNO = 'JIN1'").arg(f)),
                                           plat::DataType::DateTime)
                          .toDateTime(),
                      QDateTime(plat::Values::timeOnlyDay(), time))
                << f.toStdString();
    }
}

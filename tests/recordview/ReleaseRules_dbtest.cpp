/*
 * Checks the rules that decide whether an inmate may be released, against database tables and with
 * scripted answers to the prompts. ReleaseRules stores one booking and a set of tab values that
 * passes; a test then alters values, rows or site settings and compares the captions that fail.
 * For the whole decision, recordDialogs first puts recorders in place of the dialogs, then
 * canBeReleased runs the checks and questions in one go. ReleasePrints adds a loadable sample
 * library, whose answer the test sets and whose calls it counts.
 */
#include "booking/ValidationTools.h"
#include "foundation/dmAccess.h"
#include "recordview/FingerPrints.h"
#include "recordview/InmateRecord.h"
#include "recordview/ReleaseRules.h"
#include "tests/recordview/RecordSite.h"

#include <QObject>
#include <functional>

using recordtest::RecordSite;

namespace {

// The captions of the failed rules, in the order the list visits them.
QStringList failedCaptions(TValidationList &list)
{
    QStringList captions;
    // Validate must come first, as it sets the statuses that the walk goes by. The place in the
    // walk is kept in the list itself, so two walks over one list cannot be nested.
    list.Validate();
    for (list.FirstError(); !list.EndOfErrors(); list.NextError()) captions << list.CurrentError()->ErrorCaption();
    return captions;
}

} // namespace

// A current booking of ADAMS, JOHN booked on 1 June 2024 at 14:30, in view
// for its release; the Release tab's values start as a complete release by
// time served on 15 June 2024 at 09:00.
class ReleaseRules : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        // The order matters: the booking is stored, then put in view, and only then can the record
        // take it over.
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(module());
        m_record->TakeBookingInView();
        // The name ends in a blank, and the expected texts repeat it, as in "[ADAMS, JOHN ]": the
        // rules pass the name on untrimmed.
        module().xsInmateName = QStringLiteral("ADAMS, JOHN ");
        m_good.Jurisdiction = QStringLiteral("HCS");
        m_good.InmateStatus = QStringLiteral("S");
        m_good.ReleaseDate = QDate(2024, 6, 15);
        m_good.ReleaseTime = QTime(9, 0);
        m_good.Supervisor = QStringLiteral("SGT SMITH");
        m_good.Officer = QStringLiteral("PAT OFFICER");
        m_good.TimeServed = true;
    }
    void TearDown() override
    {
        // The record was built on module(), so it goes before the base class takes the site down;
        // left to the fixture's destructor, it would outlive TearDown.
        m_record.reset();
        RecordSite::TearDown();
    }

    // Builds a new list on each call, so changed rows and settings count from the next call on.
    // The TReleaseRules object is a temporary that ends before failedCaptions validates the list,
    // so a rule's check must not refer back to it.
    QStringList errors(const TReleaseTabValues &values)
    {
        TValidationList list;
        TReleaseRules(*m_record, m_dialogs, m_controls).AddReleaseErrorRules(list, values);
        return failedCaptions(list);
    }
    QStringList warnings()
    {
        TValidationList list;
        TReleaseRules(*m_record, m_dialogs).AddReleaseWarningRules(list);
        return failedCaptions(list);
    }
    // The dialogs record what they were given; the warnings answer m_release.
    void recordDialogs()
    {
        // The recorders note captions and object names as text, so a test can compare them after
        // the list is gone. Nothing is emptied here; a test that runs several releases has to
        // clear what it compares.
        m_dialogs.ShowErrors = [this](const QString &name, TValidationList &list) {
            m_shown << QStringLiteral("errors for ") + name;
            list.FirstError();
            while (!list.EndOfErrors()) {
                m_listed << list.CurrentError()->ErrorCaption();
                list.NextError();
            }
        };
        m_dialogs.ShowWarnings = [this](const QString &name, TValidationList &list) {
            m_shown << QStringLiteral("warnings for ") + name;
            for (list.FirstError(); !list.EndOfErrors(); list.NextError()) m_listed << list.CurrentError()->ErrorCaption();
            return m_release;
        };
        m_dialogs.Highlight = [this](QObject *control) { m_highlighted << control->objectName(); };
    }
    bool canBeReleased(const TReleaseTabValues &values, bool prints = false)
    {
        return TReleaseRules(*m_record, m_dialogs, m_controls).InmateCanBeReleased(values, prints);
    }
    void setBooking(const QString &assignments, const plat::ParamList &params = {})
    {
        // The assignments go into the statement as they stand, while values can come as
        // parameters. The update goes past the open tblHoldmark, which therefore has to be read
        // again to show the change.
        exec(QStringLiteral("UPDATE HOLDMARK SET %1 WHERE BOOKNO = 'B24-0001'").arg(assignments), params);
        module().tblHoldmark->refresh();
    }
    // columns and values are pasted in, so they need the same count and order: "ACTIVE, OBTS" goes
    // with "1, 'X3'". The comma before them is added only when they are not empty, so both may be
    // left out together. CASEInt is the last digit of the number: CASE0002 gives 2, but so would
    // CASE0012.
    void addCase(const QString &caseNo, const QString &columns, const QString &values)
    {
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, UNIQUEKEY%1) VALUES ('B24-0001', 'P1', :C, :I, :K%2)")
                 .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns, values.isEmpty() ? QString() : QStringLiteral(", ") + values),
             {{QStringLiteral("C"), caseNo}, {QStringLiteral("I"), caseNo.right(1).toInt()}, {QStringLiteral("K"), GetUniqueID()}});
    }
    int logRows(const QString &note)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = :N"), {{QStringLiteral("N"), note}});
    }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    TReleaseTabValues m_good;
    TReleaseDialogs m_dialogs;
    QObject m_date, m_time, m_supervisor, m_officer, m_amount, m_extradition, m_agency;
    // Plain pointers to the objects above, in the member order of TReleaseControls. The objects
    // start without names, so a test that wants to tell them apart has to set objectName first.
    TReleaseControls m_controls{&m_date, &m_time, &m_supervisor, &m_officer, &m_amount, &m_extradition, &m_agency};
    QStringList m_shown, m_listed, m_highlighted;
    bool m_release = true;
};

// Each error rule fails on what it tests and on nothing else; the failures
// come in the order the rules were added.
TEST_F(ReleaseRules, ErrorRulesAsATable)
{
    // Judge bond 1,000.00 and officer bond 500.00, both set: 1,500.00 to cover.
    exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, BONDJUD, BONDJUDGEAMOUNT, BONDLEO, BONDLEOAMOUNT, "
                        "OBTS, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE0001', 1, 0, 1, :J, 1, :L, 'X1', 'CK1')"),
         {{QStringLiteral("J"), QVariant::fromValue(plat::Money::fromCents(100000))},
          {QStringLiteral("L"), QVariant::fromValue(plat::Money::fromCents(50000))}});
    // change works on a copy of m_good, so a case states just its difference. failed lists the
    // captions in rule order, and an empty list means that the release passes.
    struct Case {
        const char *what;
        std::function<void(TReleaseTabValues &)> change;
        QStringList failed;
    };
    // Booking was on 1 June at 14:30: 14:29 that day fails, 14:30 passes, and 31 May at 23:00
    // fails although its hour is later, so day and time are judged as one moment. A missing date
    // or time brings its own failure, not "Release Before Booking" as well. Extradition is a
    // release reason in itself, hence no reason failure with TimeServed off. No bond amount at all
    // is "Empty", while 1499.99 against 1500.00, or a text that is no number, is "Insufficient"; a
    // dollar sign and comma are accepted.
    const QList<Case> cases{
        {"a complete release", [](TReleaseTabValues &) {}, {}},
        {"no reason and no release date", [](TReleaseTabValues &v) { v.TimeServed = false; v.ReleaseDate = {}; },
         {"Release Reason Not Set", "Release Date Not Set"}},
        {"no release time", [](TReleaseTabValues &v) { v.ReleaseTime = {}; }, {"Release Time Not Set"}},
        {"the booking day, an earlier hour", [](TReleaseTabValues &v) { v.ReleaseDate = QDate(2024, 6, 1); v.ReleaseTime = QTime(14, 29); },
         {"Release Before Booking"}},
        {"the booking day and minute", [](TReleaseTabValues &v) { v.ReleaseDate = QDate(2024, 6, 1); v.ReleaseTime = QTime(14, 30); }, {}},
        {"the day before, a later hour", [](TReleaseTabValues &v) { v.ReleaseDate = QDate(2024, 5, 31); v.ReleaseTime = QTime(23, 0); },
         {"Release Before Booking"}},
        {"no supervisor, no officer", [](TReleaseTabValues &v) { v.Supervisor = QStringLiteral("  "); v.Officer.clear(); },
         {"Supervisor Not Set", "Releasing Officer Name Not Set"}},
        {"hold and do not release", [](TReleaseTabValues &v) { v.Hold = true; v.DoNotRelease = true; },
         {"Do Not Release Set", "Hold on Inmate"}},
        {"bond out without an amount", [](TReleaseTabValues &v) { v.BondOutPayment = true; }, {"Empty Bond Amount"}},
        {"bond out covering the bond exactly", [](TReleaseTabValues &v) { v.BondOutPayment = true; v.BondOutAmount = QStringLiteral("1500.00"); }, {}},
        {"bond out as the field shows it", [](TReleaseTabValues &v) { v.BondOutPayment = true; v.BondOutAmount = QStringLiteral("$1,500.00"); }, {}},
        {"bond out one cent short", [](TReleaseTabValues &v) { v.BondOutPayment = true; v.BondOutAmount = QStringLiteral("1499.99"); },
         {"Insufficient Bond Amount"}},
        {"bond out amount that is no amount", [](TReleaseTabValues &v) { v.BondOutPayment = true; v.BondOutAmount = QStringLiteral("lots"); },
         {"Insufficient Bond Amount"}},
        {"extradited, no place", [](TReleaseTabValues &v) { v.TimeServed = false; v.ExtraditedTo = true; },
         {"No Destination for Extradition"}},
        {"demanding agency, no name", [](TReleaseTabValues &v) { v.DemandingAgency = true; }, {"No Demanding Agency"}},
        {"held for extradition, nowhere", [](TReleaseTabValues &v) { v.HoldForExtradition = true; },
         {"No Destination for Extradition Hold"}},
        {"held for extradition to an agency", [](TReleaseTabValues &v) { v.HoldForExtradition = true; v.DemandingAgencyName = QStringLiteral("GA DOC"); }, {}},
        {"no jurisdiction and no status where not required", [](TReleaseTabValues &v) { v.Jurisdiction.clear(); v.InmateStatus.clear(); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TReleaseTabValues v = m_good;
        c.change(v);
        EXPECT_EQ(errors(v), c.failed);
    }

    // Required by the site.
    m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateJurisdictionMandatory"), true);
    m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("InmateStatusMandatory"), true);
    // The same two fields left empty passed in the table above; the settings turn them into
    // failures. A single blank is as empty as no text.
    TReleaseTabValues v = m_good;
    v.Jurisdiction.clear();
    v.InmateStatus = QStringLiteral(" ");
    EXPECT_EQ(errors(v), (QStringList{QStringLiteral("Jurisdiction Not Set"), QStringLiteral("Inmate Status Not Set")}));

    // A case without bond blocks; once cancelled it does not.
    addCase(QStringLiteral("CASE0002"), QStringLiteral("ACTIVE, BONDNONE, OBTS"), QStringLiteral("0, 1, 'X2'"));
    // Both mandatory settings are still on, but m_good fills those fields, so the new case is the
    // only failure. The bonds of CASE0001 do not matter either while bond out is off.
    EXPECT_EQ(errors(m_good), QStringList{QStringLiteral("No Bond Cases")});
    exec(QStringLiteral("UPDATE HMCASE SET CANCEL = 1 WHERE CASENO = 'CASE0002'"));
    EXPECT_EQ(errors(m_good), QStringList());

    // Cases that cannot be read block the release rather than pass it: the
    // officer is told what could not be read, and no error is listed.
    recordDialogs();
    m_prompt.clear();
    // Renaming the table makes reading the cases fail. The result is kept in a variable so that
    // the table has its name back before anything is checked.
    exec(QStringLiteral("ALTER TABLE HMCASE RENAME TO HMCASE_AWAY"));
    const bool released = canBeReleased(m_good);
    exec(QStringLiteral("ALTER TABLE HMCASE_AWAY RENAME TO HMCASE"));
    EXPECT_FALSE(released);
    EXPECT_TRUE(m_listed.isEmpty());
    EXPECT_EQ(m_prompt.texts(), (QStringList{TReleaseRules::NotReadText(QStringLiteral("The booking's cases")),
                                             TReleaseRules::NotReleasedText(QStringLiteral("ADAMS, JOHN "))}));
}

// The message of the do-not-release rule, and which control each failed
// rule points at.
TEST_F(ReleaseRules, FailedRulesNameTheirControls)
{
    const QList<std::pair<QObject *, const char *>> names{{&m_date, "date"},     {&m_time, "time"},     {&m_supervisor, "supervisor"},
                                                          {&m_officer, "officer"}, {&m_amount, "amount"}, {&m_extradition, "extradition"},
                                                          {&m_agency, "agency"}};
    for (const auto &[control, name] : names) control->setObjectName(QLatin1String(name));
    TReleaseTabValues v;
    // The rest stays at its default, so date, time, supervisor and officer fail as well. No reason
    // failure is expected, because extradition already is a reason.
    v.DoNotRelease = v.BondOutPayment = v.ExtraditedTo = v.DemandingAgency = true;
    TValidationList list;
    TReleaseRules(*m_record, m_dialogs, m_controls).AddReleaseErrorRules(list, v);
    list.Validate();
    QStringList pointed;
    for (list.FirstError(); !list.EndOfErrors(); list.NextError()) {
        const TValidationRule *rule = list.CurrentError();
        if (rule->ErrorCaption() == u"Do Not Release Set") {
            EXPECT_EQ(rule->ErrorMessage(), QStringLiteral("This inmate record is marked \"Do Not Release\"."));
        }
        // A dash marks a failed rule without a control; here that is the do-not-release rule,
        // which also comes first.
        pointed << (rule->NotificationObject() ? rule->NotificationObject()->objectName() : QStringLiteral("-"));
    }
    EXPECT_EQ(pointed, (QStringList{QStringLiteral("-"), QStringLiteral("date"), QStringLiteral("time"), QStringLiteral("supervisor"),
                                    QStringLiteral("officer"), QStringLiteral("amount"), QStringLiteral("extradition"),
                                    QStringLiteral("agency")}));
}

// Each warning has its own cause; the case-number rule follows the site's
// setting and its label.
TEST_F(ReleaseRules, WarningRulesAsATable)
{
    // The stored booking alone raises no warning, so each caption below comes from its own case.
    EXPECT_EQ(warnings(), QStringList());
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString caption;
    };
    // The rows follow the order of the rules, as the captions are compared in order. The two cases
    // are kept apart: CASE0001 has no OBTS value but ACTIVE 0, so it lacks its number without
    // being pending; CASE0003 is active and has a value, so it adds "Cases Pending" alone.
    const QList<Case> cases{
        {"a case without its number", [this] { addCase(QStringLiteral("CASE0001"), QStringLiteral("ACTIVE"), QStringLiteral("0")); },
         QStringLiteral("OBTS")},
        {"a warrant", [this] { exec(QStringLiteral("UPDATE MNI SET WARACT = 1 WHERE VORNID = 'P1'")); }, QStringLiteral("Pending Warrants")},
        {"a victim to notify",
         [this] {
             exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, NOTIFYOFREL, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'V1', 1, 'VK1')"));
         },
         QStringLiteral("Notify Victims")},
        {"a visitor visiting",
         [this] { exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, VVORNID, ACTIVE, UNIQUEKEY) VALUES ('B24-0001', 'V2', 1, 'HK1')")); },
         QStringLiteral("Current Visitors")},
        {"a pending case", [this] { addCase(QStringLiteral("CASE0003"), QStringLiteral("ACTIVE, OBTS"), QStringLiteral("1, 'X3'")); },
         QStringLiteral("Cases Pending")},
        {"property kept",
         [this] {
             exec(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, PROPERTYNO, PROPERTYInt, PROPRELEASE, UNIQUEKEY) VALUES ('B24-0001', 'PROP0001', 1, 0, 'PK1')"));
         },
         QStringLiteral("Inmate Property")},
        {"issued property out",
         [this] { exec(QStringLiteral("INSERT INTO HMIssuedProp (BookNo, Returned, UniqueKey) VALUES ('B24-0001', 0, 'IK1')")); },
         QStringLiteral("Issued Property")},
    };
    // Nothing is undone between cases, so the expected list grows by one each time: after the
    // third it is OBTS, Pending Warrants, Notify Victims. A rule that reacted to another's cause
    // would show up too early.
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        expected << c.caption;
        EXPECT_EQ(warnings(), expected);
    }

    // The site's own word for the number, in the caption and the message.
    m_shared->WriteStringValue(QStringLiteral("UserStrings"), QStringLiteral("FingerPrintLabel"), QStringLiteral("AFIS"));
    TValidationList list;
    TReleaseRules(*m_record, m_dialogs).AddReleaseWarningRules(list);
    list.Validate();
    // The case-number rule is the first to fail, so the walk needs no further step to reach it.
    list.FirstError();
    EXPECT_EQ(list.CurrentError()->ErrorCaption(), QStringLiteral("AFIS"));
    EXPECT_EQ(list.CurrentError()->ErrorMessage(),
              QStringLiteral("There are cases without the AFIS number entered. Do you wish to continue with the Release Process?"));

    // Without the check the rule is not there at all.
    m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("VerifyOBTSPriorToRelease"), false);
    // The first entry is still the earlier caption "OBTS"; without it six captions remain, whose
    // causes are all still in the tables.
    expected.removeFirst();
    EXPECT_EQ(warnings(), expected);
}

// Errors: the dialog lists them, their controls turn yellow, the officer is
// told the inmate was not released, and no warning is looked at.
TEST_F(ReleaseRules, ErrorsStopBeforeTheWarnings)
{
    recordDialogs();
    // A cause for a warning, so that the warnings dialog would open if the errors did not end the
    // check first.
    exec(QStringLiteral("UPDATE MNI SET WARACT = 1 WHERE VORNID = 'P1'"));
    m_date.setObjectName(QStringLiteral("dedDateOfRelease"));
    TReleaseTabValues v = m_good;
    v.TimeServed = false;
    v.ReleaseDate = {};
    EXPECT_FALSE(canBeReleased(v));
    EXPECT_EQ(m_shown, QStringList{QStringLiteral("errors for ADAMS, JOHN ")});
    EXPECT_EQ(m_listed, (QStringList{QStringLiteral("Release Reason Not Set"), QStringLiteral("Release Date Not Set")}));
    // Two rules fail but one control is marked, as the reason rule points at none.
    EXPECT_EQ(m_highlighted, QStringList{QStringLiteral("dedDateOfRelease")});
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Inmate [ADAMS, JOHN ] was not released.")});
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Information);
}

// Warnings: "Cancel Release" stops; "Release Inmate" asks once more; no
// warning asks nothing.
TEST_F(ReleaseRules, WarningsAreOverriddenOnlyWhenAskedTwice)
{
    recordDialogs();
    const QString sure = QStringLiteral("Release this inmate?  Are you sure?");
    const QString notReleased = QStringLiteral("Inmate [ADAMS, JOHN ] was not released.");

    EXPECT_TRUE(canBeReleased(m_good));
    EXPECT_TRUE(m_shown.isEmpty());
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    exec(QStringLiteral("UPDATE MNI SET WARACT = 1 WHERE VORNID = 'P1'"));
    struct Case {
        const char *what;
        bool release;
        int answer; // -1: not asked
        bool released;
    };
    for (const Case &c : QList<Case>{{"cancel release", false, -1, false}, {"release, then No", true, 0, false}, {"release, then Yes", true, 1, true}}) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        m_shown.clear();
        m_release = c.release;
        // An answer is queued only where the second question is expected. For "release, then No"
        // the dialog lets the release go on, the question is asked, No stops it, and the
        // not-released text follows.
        if (c.answer >= 0) m_prompt.answerButton(c.answer ? plat::Button::Yes : plat::Button::No);
        EXPECT_EQ(canBeReleased(m_good), c.released);
        EXPECT_EQ(m_shown, QStringList{QStringLiteral("warnings for ADAMS, JOHN ")});
        EXPECT_EQ(m_prompt.texts().contains(sure), c.answer >= 0);
        EXPECT_EQ(m_prompt.texts().contains(notReleased), !c.released);
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
    }
}

// The registration notice: who gets it, what each answer leaves behind; the
// release goes on whatever the answer.
TEST_F(ReleaseRules, RegistrationNotice)
{
    recordDialogs();
    const QString cancelled = QStringLiteral("User Canceled Sexual Predator or Offender Registration");
    const QString acknowledged = QStringLiteral("User Acknowledge Sexual Predator or Offender Registration");
    struct Case {
        const char *what;
        bool predator, offender, required;
        int answer; // -1: no box; 0 closed, 1 " Cancel ", 2 " Ok "
    };
    // A predator brings up the box whatever the setting says, an offender only where registration
    // is required; so both are tried with the setting on and off.
    const QList<Case> cases{
        {"neither", false, false, true, -1},
        {"offender, registration not required", false, true, false, -1},
        {"offender, required, Cancel", false, true, true, 1},
        {"predator, not required, Ok", true, false, false, 2},
        {"predator, box closed", true, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM JAILTRANSLOG"));
        // The acknowledgement goes back to NULL along with the flags. Otherwise the number stored
        // by the "Ok" case would still be there for the closed-box case after it, which expects
        // none.
        setBooking(QStringLiteral("SexualPredator = :P, SEXOFFENDER = :O, SexualOffenderOrPredatorRegistrationBy = NULL, "
                                  "SexualOffenderOrPredatorRegistrationByPerNo = NULL"),
                   {{QStringLiteral("P"), c.predator ? 1 : 0}, {QStringLiteral("O"), c.offender ? 1 : 0}});
        m_shared->WriteBooleanValue(QStringLiteral("Booking"), QStringLiteral("SexualPredatorOrOffenderRegisterRequire"), c.required);
        m_prompt.clear();
        // Choices count from 1 in the order of the buttons, so 1 is " Cancel " and 2 is " Ok ";
        // closing the box is scripted by a call of its own.
        if (c.answer > 0) m_prompt.answerChoice(c.answer);
        if (c.answer == 0) m_prompt.answerCancel();
        EXPECT_TRUE(canBeReleased(m_good));
        // m_good raises no other question here, so a first call of kind Choose is the notice. The
        // empty check guards first(), which needs an element.
        const bool asked = !m_prompt.calls().isEmpty() && m_prompt.calls().first().kind == plat::ScriptedPrompt::CallKind::Choose;
        EXPECT_EQ(asked, c.answer >= 0);
        if (asked) {
            EXPECT_EQ(m_prompt.calls().first().caption, QStringLiteral("Sexual Predator / Offender Registration"));
            EXPECT_EQ(m_prompt.calls().first().choices, (QStringList{QStringLiteral(" Cancel "), QStringLiteral(" Ok ")}));
        }
        // Closing the box leaves neither log row nor officer number. Cancel leaves a log row only,
        // and Ok leaves both its log row and the number E100.
        EXPECT_EQ(logRows(cancelled), c.answer == 1 ? 1 : 0);
        EXPECT_EQ(logRows(acknowledged), c.answer == 2 ? 1 : 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT SexualOffenderOrPredatorRegistrationByPerNo FROM HOLDMARK")).toString(),
                  c.answer == 2 ? QStringLiteral("E100") : QString());
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
    }
}

// The acknowledgement stores the officer's name as it is, quotes and all,
// and the booking row shows it at once.
TEST_F(ReleaseRules, AcknowledgementBindsTheOfficersName)
{
    exec(QStringLiteral("UPDATE EmpMast SET NAME = :N WHERE PERNO = 'E100'"), {{QStringLiteral("N"), QStringLiteral("PAT O'BRIEN")}});
    TReleaseRules rules(*m_record, m_dialogs);
    EXPECT_EQ(rules.OfficerName(), QStringLiteral("PAT O'BRIEN"));
    // An apostrophe would end the string literal if the name were pasted into the SQL, so this
    // name arrives whole only when it is passed as a value.
    rules.UpdateInmateRecordSexualOffenderOfficerAcknowledgement(rules.OfficerName(), rules.OfficerPerNo(), QStringLiteral("P1"),
                                                                 QStringLiteral("B24-0001"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SexualOffenderOrPredatorRegistrationBy FROM HOLDMARK")).toString(), QStringLiteral("PAT O'BRIEN"));
    // Read through the record without a refresh by the test, so the call itself has to bring the
    // row up to date.
    EXPECT_EQ(m_record->Value(QStringLiteral("SexualOffenderOrPredatorRegistrationBy")).toString(), QStringLiteral("PAT O'BRIEN"));
    EXPECT_EQ(logRows(QStringLiteral("User Acknowledge Sexual Predator or Offender Registration")), 1);

    // A log row that cannot be written takes the update with it.
    refuse(QStringLiteral("JAILTRANSLOG"), QStringLiteral("INSERT"));
    // With inserts into the log refused, the call must throw and leave the booking row as it was:
    // both writes stand or fall together. The name checked at the end is still PAT O'BRIEN, not
    // SGT SMITH.
    try {
        rules.UpdateInmateRecordSexualOffenderOfficerAcknowledgement(QStringLiteral("SGT SMITH"), QStringLiteral("E200"), QStringLiteral("P1"),
                                                                     QStringLiteral("B24-0001"));
        ADD_FAILURE() << "no error";
    } catch (const EHoldmarkError &e) {
        EXPECT_TRUE(e.message().endsWith(QStringLiteral(" / procedure: TfrmHMInmRecView.UpdateInmateRecordSexualOffenderOfficerAcknowledgement")));
    }
    allow(QStringLiteral("JAILTRANSLOG"), QStringLiteral("INSERT"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT SexualOffenderOrPredatorRegistrationBy FROM HOLDMARK")).toString(), QStringLiteral("PAT O'BRIEN"));
}

// ---------------------------------------------------------------- fingerprints

// The prints of the person who walks out, through the sample capture-and-match library.
class ReleasePrints : public ReleaseRules {
protected:
    void SetUp() override
    {
        ReleaseRules::SetUp();
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_CAPTURE_FILE), m_lib + QStringLiteral("/libZuDaZudedUviri.so")));
        // A handle of the test's own keeps the library's answer and record between the program's calls.
        m_keep = dlopen((m_lib + QStringLiteral("/libZuDaZudedUviri.so")).toUtf8().constData(), RTLD_NOW);
        ASSERT_NE(m_keep, nullptr);
        // P1 needs a stored print; without a row the check ends at the no-prints message before
        // the library is asked.
        exec(QStringLiteral("INSERT INTO MNIBiometrics (MNINo, FingerPosition, UNIQUEKEY) VALUES ('P1', 1, 'BIO1')"));
    }
    void TearDown() override
    {
        // After a failed assertion in SetUp the test body is skipped but TearDown still runs, so
        // m_keep may be null here.
        if (m_keep) dlclose(m_keep);
        ReleaseRules::TearDown();
    }
    // Sets what the library answers in the matches that follow. dlsym gives an untyped address, so
    // the cast has to agree with the exported function; the compiler cannot check it.
    void libraryAnswers(int result) { reinterpret_cast<void (*)(int32_t)>(dlsym(m_keep, "SampleSetResult"))(result); }
    int libraryCalls()
    {
        // The function also wants a buffer, whose content is ignored here; just the returned
        // running count of calls is used.
        char buffer[256] = {};
        return reinterpret_cast<int (*)(char *, int)>(dlsym(m_keep, "SampleLastCall"))(buffer, int(sizeof buffer));
    }
    bool verify(bool capture = true) { return TReleaseRules(*m_record, m_dialogs).VerifyReleasePrints(capture); }
    void *m_keep = nullptr;
};

// Yes to the first question calls the library. After a miss, Yes tries again, No lets the release
// go on without a match, and Cancel or closing the box stops it.
TEST_F(ReleasePrints, MatchLoop)
{
    const QString match = QStringLiteral("Do you want to match fingerprint(s) for the inmate?");
    struct Case {
        const char *what;
        int result;
        QList<plat::Button> answers; // the first answers the match question
        bool goesOn;
        int calls;
    };
    // In "three misses, then No" the first Yes and the two after it lead to one library call each
    // and No ends the loop, so 3 calls are counted and the release goes on. The 0x100 case shows
    // that the low byte of the result decides: for 256 it is 0, which is a miss.
    const QList<Case> cases{
        {"matched at once", 1, {plat::Button::Yes}, true, 1},
        {"no match wanted", 0, {plat::Button::No}, true, 0},
        {"three misses, then No", 0, {plat::Button::Yes, plat::Button::Yes, plat::Button::Yes, plat::Button::No}, true, 3},
        {"a miss, then Cancel", 0, {plat::Button::Yes, plat::Button::Cancel}, false, 1},
        {"a miss, the box closed", 0, {plat::Button::Yes, plat::Button::None}, false, 1},
        {"only the high byte set is no match", 0x100, {plat::Button::Yes, plat::Button::No}, true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_prompt.clear();
        libraryAnswers(c.result);
        // The library stays loaded and counts on from case to case, so the difference is compared,
        // not the total.
        const int before = libraryCalls();
        for (plat::Button b : c.answers) {
            if (b == plat::Button::None) m_prompt.answerCancel();
            else m_prompt.answerButton(b);
        }
        EXPECT_EQ(verify(), c.goesOn);
        EXPECT_EQ(libraryCalls() - before, c.calls);
        EXPECT_EQ(m_prompt.texts().first(), match);
        // Each answer after the first replies to a miss: four answers mean three "not matched"
        // questions, one answer means none.
        EXPECT_EQ(m_prompt.texts().count(TFingerPrints::kPrintNotMatched), c.answers.size() - 1);
        EXPECT_TRUE(m_prompt.failures().isEmpty()) << m_prompt.failures().join(u'\n').toStdString();
    }
}

// Nothing on file, the check off, or a library that will not load.
TEST_F(ReleasePrints, SkippedOrStopped)
{
    const int before = libraryCalls();
    EXPECT_TRUE(verify(false));
    EXPECT_TRUE(m_prompt.calls().isEmpty());

    exec(QStringLiteral("DELETE FROM MNIBiometrics"));
    EXPECT_TRUE(verify());
    EXPECT_EQ(m_prompt.texts(), QStringList{TFingerPrints::kNoPrintsOnFile});
    // Neither the switched-off check nor the one without stored prints got as far as the library.
    EXPECT_EQ(libraryCalls(), before);

    // A stored print has to be back, or the check would end at the no-prints message before it
    // tries to load the library.
    exec(QStringLiteral("INSERT INTO MNIBiometrics (MNINo, UNIQUEKEY) VALUES ('P1', 'BIO2')"));
    m_shared->WriteStringValue(QStringLiteral("Holdmark"), QStringLiteral("CaptureFingerPrintsDll"), QStringLiteral("Missing.dll"));
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::Yes);
    // Unlike the two skipped checks above, a match that was asked for but cannot be made stops the
    // release.
    EXPECT_FALSE(verify());
    ASSERT_EQ(m_prompt.calls().size(), 2);
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Warning);
    EXPECT_EQ(m_prompt.last().text, QStringLiteral("Error loading ") + m_lib + QStringLiteral("/Missing.dll / procedure: TfrmHMInmRecView.VerifyReleasePrints"));
}

// The check ends the whole release check: a stopped one keeps the inmate.
TEST_F(ReleasePrints, StopsTheRelease)
{
    recordDialogs();
    libraryAnswers(0);
    // Yes to the match question, then Cancel after the miss. m_good raises no errors or warnings,
    // so the false result can come only from the fingerprint check.
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Cancel);
    EXPECT_FALSE(canBeReleased(m_good, true));
    EXPECT_TRUE(m_shown.isEmpty());
}

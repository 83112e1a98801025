#include "legal/charges/fmHMCharges.h"
#include "platform/ui/ActionList.h"
#include "tests/legal/CaseSite.h"
#include "tests/platform/UiDriver.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using legaltest::CaseSite;
using plat::Money;

namespace {

// Picks the statute of that number, or cancels when it is empty.
class StatutePicker : public plat::LookupDialog {
public:
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        captions << request.caption;
        Result r;
        if (answers.isEmpty()) return r;
        const QString wanted = answers.takeFirst();
        if (wanted.isEmpty() || !rows.locate(request.columns.first().field, wanted)) return r;
        r.accepted = true;
        r.selected << rows.bookmark();
        return r;
    }
    QStringList answers, captions;
};

} // namespace

class ChargeEditor : public CaseSite {
protected:
    std::unique_ptr<TfrmHMCharges> editor()
    {
        auto w = std::make_unique<TfrmHMCharges>(module());
        w->Actions()->update();
        return w;
    }
    QVariant chargeValue(const char *column, const QString &chargeNo)
    {
        return scalar(QStringLiteral("SELECT %1 FROM HMCHARGE WHERE CHARGENO = :N").arg(QLatin1String(column)), {{QStringLiteral("N"), chargeNo}});
    }
    StatutePicker m_picker;
    plat::LookupDialogScope m_pickerScope{m_picker};
};

// Empty counts where they are required: Save And Exit keeps the window and saves nothing.
TEST_F(ChargeEditor, CountsAreRequiredWhereTheSiteSaysSo)
{
    charge(1, QStringLiteral("812.014"), 0, QVariant(QMetaType::fromType<int>()));
    openCases();
    auto w = editor();
    w->show();
    w->actEditChargeRecord->trigger();
    module().qryCharges->edit();
    module().qryCharges->fieldByName(QStringLiteral("FSDESC")).setValue(QStringLiteral("CHANGED"));
    w->actSaveAndExit->trigger();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Charge counts are mandatory."));
    EXPECT_TRUE(w->edtCounts->styleSheet().contains(QStringLiteral("#FFFF00")));
    EXPECT_TRUE(chargeValue("FSDESC", QStringLiteral("CHRG0001")).isNull());
    setting("Booking", "ChargeCountsMandatory", false);
    w->actSaveAndExit->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), 1);
    EXPECT_EQ(chargeValue("FSDESC", QStringLiteral("CHRG0001")).toString().trimmed(), QStringLiteral("CHANGED"));
}

// A statute another charge of the case carries is refused only where the site
// allows no duplicates; the charge's own statute is never a duplicate.
TEST_F(ChargeEditor, ADuplicateStatuteIsRefusedOnlyWhereTheSiteSaysSo)
{
    charge(1, QStringLiteral("812.014"), 0);
    charge(2, QStringLiteral("893.13"), 0);
    openCases();
    module().qryCharges->locate(QStringLiteral("CHARGENO"), QStringLiteral("CHRG0002"));
    auto w = editor();
    w->actEditChargeRecord->trigger();
    struct Row {
        bool allowDuplicates;
        const char *statute;
        bool taken;
    };
    const QList<Row> rows{{true, "812.014", true}, {false, "812.014", false}, {false, "893.13", true}};
    for (const Row &r : rows) {
        module().qryCharges->cancel();
        setting("Booking", "AllowDuplicateChargesOnCase", r.allowDuplicates);
        m_prompt.clear();
        m_picker.answers = {QLatin1String(r.statute)};
        EXPECT_EQ(w->SelectCharge(), r.taken) << r.statute << r.allowDuplicates;
        EXPECT_EQ(m_prompt.texts().contains(TChargeRules::kDuplicateCharge), !r.taken) << r.statute;
    }
    EXPECT_EQ(m_picker.captions.first(), QStringLiteral("Select A Charge"));
    // The statute taken fills the charge, its level and degree in words.
    EXPECT_EQ(module().qryCharges->fieldByName(QStringLiteral("FCICCODEV")).asString().trimmed(), QStringLiteral("3599"));
    EXPECT_EQ(w->edtLevelName->text(), QStringLiteral("FELONY"));
    EXPECT_EQ(w->edtDegreeName->text(), QStringLiteral("SECOND DEGREE"));
}

// The first bond-bearing charge of a case without a bond asks its type; an
// officer's bond takes the authority and the charges' total. Later changes
// follow the total without a question while the amount agreed.
TEST_F(ChargeEditor, TheFirstBondBearingChargeSetsTheCaseBond)
{
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    auto w = editor();
    w->actEditChargeRecord->trigger();
    module().qryCharges->edit();
    module().qryCharges->fieldByName(QStringLiteral("BondChargeAmount")).setMoney(Money::fromCents(150025));
    m_prompt.answerButton(plat::Button::Yes).answerChoice(1).answerText(QStringLiteral("sgt pepper"));
    EXPECT_EQ(w->Rules()->SaveRecord(), TChargeRules::TSaveResult::Saved);
    EXPECT_EQ(m_prompt.texts().value(0), QStringLiteral("Case Bond Amount and type have not been set. Do you wish to set now?"));
    EXPECT_EQ(m_prompt.texts().value(1), QStringLiteral("Select the Bond Type for these charges."));
    EXPECT_EQ(caseValue("BONDLEOAUTH").toString().trimmed(), QStringLiteral("SGT PEPPER"));
    EXPECT_EQ(caseValue("BONDLEO").toInt(), 1);
    openCases();
    EXPECT_EQ(caseMoney("BONDLEOAMOUNT"), Money::fromCents(150025));
    EXPECT_EQ(caseMoney("BONDAMOUNT"), Money::fromCents(150025));

    // Another case's flags are not this case's: they are worked out again.
    module().xbLeoBond = false;
    module().xbJudgeBond = true;
    module().xbCaseBond = false;
    auto again = editor();
    EXPECT_TRUE(module().xbLeoBond);
    EXPECT_TRUE(module().xbCaseBond);
    again->actEditChargeRecord->trigger();
    module().qryCharges->edit();
    module().qryCharges->fieldByName(QStringLiteral("BondChargeAmount")).setMoney(Money::fromCents(200000));
    m_prompt.clear();
    EXPECT_EQ(again->Rules()->SaveRecord(), TChargeRules::TSaveResult::Saved);
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'|').toStdString();
    openCases();
    EXPECT_EQ(caseMoney("BONDLEOAMOUNT"), Money::fromCents(200000));
}

// Add Another Charge numbers the next charge of the case; Cancel leaves no
// row; a number another workstation stored meanwhile is drawn once more.
TEST_F(ChargeEditor, AnotherChargeTakesTheNextNumber)
{
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    auto w = editor();
    w->actEditChargeRecord->trigger();
    m_prompt.answerButton(plat::Button::Yes);
    m_picker.answers = {QString()};
    w->actAddAnotherCharge->trigger();
    EXPECT_EQ(module().qryCharges->fieldByName(QStringLiteral("CHARGENO")).asString(), QStringLiteral("CHRG0002"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("CHARGE # CHRG0002"));
    w->actCancel->trigger();
    EXPECT_EQ(charges(), 1);

    openCases();
    auto next = editor();
    next->actEditChargeRecord->trigger();
    m_prompt.answerButton(plat::Button::Yes);
    m_picker.answers = {QStringLiteral("893.13")};
    next->actAddAnotherCharge->trigger();
    module().qryCharges->fieldByName(QStringLiteral("COUNTS")).setValue(2);
    ASSERT_EQ(module().qryCharges->fieldByName(QStringLiteral("CHARGENO")).asString(), QStringLiteral("CHRG0002"));
    // Another workstation stores CHRG0002 first.
    charge(2, QStringLiteral("812.014"), 0);
    EXPECT_EQ(next->Rules()->SaveRecord(), TChargeRules::TSaveResult::Saved);
    EXPECT_EQ(charges(), 3);
    EXPECT_EQ(chargeValue("FSN", QStringLiteral("CHRG0003")).toString().trimmed(), QStringLiteral("893.13"));
    EXPECT_EQ(module().xsHMCHARGENO, QStringLiteral("CHRG0003"));
}

// A charge just added opens for editing and is never stored without its
// statute: both saves and the public-record mark say so and keep the window,
// on "Select Charge". With the statute chosen it is stored.
TEST_F(ChargeEditor, AChargeWithoutItsStatuteIsRefused)
{
    m_prompt.answerButton(plat::Button::Yes);
    ASSERT_TRUE(module().AddCharges());
    auto w = editor();
    w->show();
    EXPECT_TRUE(w->grpChargeInfo->isEnabled()) << "the new charge opened read-only";
    plat::Dataset &charge = *module().qryCharges;
    charge.fieldByName(QStringLiteral("BondChargeAmount")).setMoney(Money::fromCents(50000));
    charge.fieldByName(QStringLiteral("COUNTS")).setValue(1);
    const QString refused = QStringLiteral("You must enter a Charge for this \r\nCharge # : CHRG0001 before entering another.");
    for (QAction *save : {w->actSaveSoFar, w->actSaveAndExit}) {
        m_prompt.clear();
        save->trigger();
        EXPECT_EQ(m_prompt.texts(), QStringList{refused}) << save->objectName().toStdString();
        EXPECT_TRUE(w->isVisible());
    }
    m_prompt.clear();
    ASSERT_TRUE(w->lblPublicRecord->isEnabled());
    QTest::mouseDClick(w->lblPublicRecord, Qt::LeftButton);
    EXPECT_EQ(m_prompt.texts(), QStringList{refused});
    EXPECT_EQ(charges(), 0);

    m_picker.answers = {QStringLiteral("812.014")};
    ASSERT_TRUE(w->SelectCharge());
    m_prompt.clear();
    m_prompt.answerButton(plat::Button::No);
    w->actSaveAndExit->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(chargeValue("FSN", QStringLiteral("CHRG0001")).toString().trimmed(), QStringLiteral("812.014"));
    EXPECT_EQ(chargeValue("FCICCODEV", QStringLiteral("CHRG0001")).toString().trimmed(), QStringLiteral("2399"));
}

// A charge stored already opens read-only, as before.
TEST_F(ChargeEditor, AStoredChargeOpensReadOnly)
{
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    auto w = editor();
    EXPECT_FALSE(w->grpChargeInfo->isEnabled());
}

// The general offense codes and the charge statuses are offered with their
// descriptions; the box shows the charge's code, its description beside it.
TEST_F(ChargeEditor, TheCodeListsShowTheirDescriptions)
{
    exec(QStringLiteral("INSERT INTO CFGGOC (GOC, DESCRIPTION, UNIQUEKEY) VALUES ('1', 'CRIMINAL OFFENSE', 'G1'), ('2', 'TRAFFIC OFFENSE', 'G2')"));
    exec(QStringLiteral("INSERT INTO CFGCHRST (CHARGE_STATUS_CODE, CHARGE_STATUS_DESC, UNIQUEKEY) VALUES ('PEND', 'PENDING', 'S1')"));
    charge(1, QStringLiteral("812.014"), 0);
    exec(QStringLiteral("UPDATE HMCHARGE SET GOC = '2', GOCDESC = 'TRAFFIC OFFENSE', CHRGDISPO = 'PEND', STATUSDESC = 'PENDING'"));
    openCases();
    auto w = editor();
    const struct {
        QComboBox *combo;
        const char *code, *description;
    } lists[] = {{w->cmbGOC, "2", "TRAFFIC OFFENSE"}, {w->cmbStatus, "PEND", "PENDING"}};
    for (const auto &l : lists) {
        SCOPED_TRACE(l.combo->objectName().toStdString());
        EXPECT_EQ(l.combo->currentText(), QLatin1String(l.code));
        const QAbstractItemModel *model = l.combo->model();
        ASSERT_EQ(model->columnCount(), 2);
        const int row = l.combo->findData(QLatin1String(l.code));
        ASSERT_GE(row, 0);
        EXPECT_EQ(model->index(row, 1).data().toString(), QLatin1String(l.description));
    }
    EXPECT_EQ(w->edtGOCDESC->text(), QStringLiteral("TRAFFIC OFFENSE"));
}

// A charge without a statute is completed first; a failed number creates
// nothing and says so.
TEST_F(ChargeEditor, AnotherChargeIsRefusedWhenItCannotBeNumbered)
{
    charge(1, QString(), 0);
    openCases();
    auto w = editor();
    w->actAddAnotherCharge->trigger();
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You must enter a Charge for this \r\nCharge # : CHRG0001 before entering another."));
    exec(QStringLiteral("UPDATE HMCHARGE SET FSN = '812.014'"));
    openCases();
    auto again = editor();
    exec(QStringLiteral("ALTER TABLE HMCHARGE RENAME COLUMN CHARGEInt TO CHARGEIntGone"));
    m_prompt.answerButton(plat::Button::Yes);
    again->actAddAnotherCharge->trigger();
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Error adding record. Please try again."));
    EXPECT_FALSE(module().qryCharges->isEditing());
    EXPECT_EQ(module().qryCharges->recordCount(), 1);
    exec(QStringLiteral("ALTER TABLE HMCHARGE RENAME COLUMN CHARGEIntGone TO CHARGEInt"));
}

// The public-record label turns the mark over and stores it at once.
TEST_F(ChargeEditor, ThePublicRecordLabelTurnsTheMarkOver)
{
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    auto w = editor();
    EXPECT_EQ(w->lblPublicRecord->text(), QStringLiteral("Not Public Record"));
    w->PublicRecordDoubleClicked();
    EXPECT_EQ(w->lblPublicRecord->text(), QStringLiteral("Public Record"));
    EXPECT_EQ(chargeValue("PublicRecord", QStringLiteral("CHRG0001")).toInt(), 1);
    module().xsMakeRecordPublic = QStringLiteral("LA");
    auto viewer = editor();
    EXPECT_FALSE(viewer->lblPublicRecord->isEnabled());
}

// A charge opened read-only: every command that is off says what would enable it.
TEST_F(ChargeEditor, ItsDisabledCommandsSayWhatWouldEnableThem)
{
    charge(1, QStringLiteral("812.014"), 0);
    openCases();
    auto w = editor();
    QCoreApplication::processEvents();
    const QStringList silent = uitest::silentDisabledCommands(*w);
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
}

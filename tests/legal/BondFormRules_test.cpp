#include "legal/cases/CaseBondForms.h"
#include "legal/cases/fmBondCourtDateTime.h"
#include "platform/ui/DateTimeEdit.h"
#include "tests/platform/UiDriver.h"

#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

// The court time offered is the next full hour, across midnight and a month's end.
TEST(BondFormRules, TheCourtTimeOfferedIsTheNextFullHour)
{
    const struct {
        QDateTime now, proposed;
    } rows[] = {
        {QDateTime(QDate(2026, 12, 16), QTime(23, 30)), QDateTime(QDate(2026, 12, 17), QTime(0, 0))},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 0)), QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
        {QDateTime(QDate(2026, 3, 2), QTime(10, 0)), QDateTime(QDate(2026, 3, 2), QTime(11, 0))},
        {QDateTime(QDate(2026, 3, 2), QTime(10, 59, 59, 999)), QDateTime(QDate(2026, 3, 2), QTime(11, 0))},
    };
    for (const auto &r : rows) EXPECT_EQ(TCaseBondForms::NextFullHour(r.now), r.proposed) << r.now.toString(Qt::ISODateWithMs).toStdString();
}

// The texts the forms receive: the court time or "DEFAULT", the county title
// naming the form, and the keys each followed by the separator.
TEST(BondFormRules, TheFormsTexts)
{
    EXPECT_EQ(TCaseBondForms::CourtText(QDateTime(QDate(2026, 12, 17), QTime(0, 0))), QStringLiteral("2026-12-17 00:00"));
    EXPECT_EQ(TCaseBondForms::CourtText(QDateTime(QDate(2026, 12, 17), QTime(14, 5))), QStringLiteral("2026-12-17 14:05"));
    EXPECT_EQ(TCaseBondForms::CourtText(std::nullopt), QStringLiteral("DEFAULT"));
    EXPECT_EQ(TCaseBondForms::CountyTitle(TBondFormKind::State), QStringLiteral("State Bond Form Court County"));
    EXPECT_EQ(TCaseBondForms::CountyTitle(TBondFormKind::Superior), QStringLiteral("Superior Bond Form Court County"));
    QString keys;
    TCaseBondForms::JoinChargeKeys({QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")}, QStringLiteral(","), keys);
    EXPECT_EQ(keys, QStringLiteral("k1,k2,k3,"));
    QString none;
    TCaseBondForms::JoinChargeKeys({}, QStringLiteral(","), none);
    EXPECT_EQ(none, QString());
}

// "&Bond Forms" needs the command shown, charges and a bond poster.
TEST(BondFormRules, TheCommandNeedsChargesAndABondPoster)
{
    const struct {
        bool shown, charges;
        const char *poster;
        bool enabled;
    } rows[] = {
        {true, true, "PL15MBI000003", true}, {true, false, "PL15MBI000003", false}, {true, true, "", false},
        {true, true, "   ", false},          {false, true, "PL15MBI000003", false},
    };
    for (const auto &r : rows)
        EXPECT_EQ(TCaseBondForms::Enabled(r.shown, r.charges, QLatin1String(r.poster)), r.enabled) << r.shown << r.charges << r.poster;
}

// The court date dialog answers the date and time as entered (changed or
// as proposed) with "Use Entered Date/Time", and nothing for the form's
// default text, whether chosen or by closing the dialog.
TEST(BondFormRules, TheCourtDateDialogAnswersTheDateEnteredOrTheDefault)
{
    const QDateTime proposed(QDate(2026, 3, 2), QTime(11, 0));
    const QDateTime changed(QDate(2026, 3, 4), QTime(9, 30));
    struct Case {
        const char *what;
        std::function<void(TfrmBondCourtDateTime &)> act;
        std::optional<QDateTime> answer;
    };
    const QList<Case> cases{
        {"as proposed", [](TfrmBondCourtDateTime &d) { d.btnUseEntered->click(); }, proposed},
        {"changed",
         [&changed](TfrmBondCourtDateTime &d) {
             d.dtBondFormCourtDateTime->setValue(changed);
             d.btnUseEntered->click();
         },
         changed},
        {"the default text", [](TfrmBondCourtDateTime &d) { d.btnUseDefault->click(); }, std::nullopt},
        {"closed", [](TfrmBondCourtDateTime &d) { d.reject(); }, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString caption;
        uitest::onModal([&](QWidget *dialog) {
            auto *d = qobject_cast<TfrmBondCourtDateTime *>(dialog);
            ASSERT_NE(d, nullptr) << "the court date dialog is not shown";
            caption = d->windowTitle();
            c.act(*d);
        });
        EXPECT_EQ(AskBondCourtDateTime(proposed), c.answer);
        EXPECT_EQ(caption, QStringLiteral("State Bond Form Court Date and Time"));
    }
}

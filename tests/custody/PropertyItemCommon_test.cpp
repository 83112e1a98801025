/*
 * Checks the texts and refusals behind the release and switch lists, the integer id that can be
 * empty, and the test for numeric container names, all without a database connection. The item
 * fixture holds one dataset that row() refills with a single row, and the static checks read that
 * current row. Each answers a line of text and a refusal, which is empty when the item may go. The
 * id and name tests need no fixture.
 */
#include "custody/property/PropertyItemCommon.h"
#include "platform/db/Dataset.h"

#include <QDateTime>
#include <QLocale>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

// An item row with the columns of the booking module's item list.
struct ItemRow {
    // The defaults describe an ordinary stored item, so a case spells out only what differs. Cases
    // fill the fields by position, so a field added in the middle would shift their values.
    bool cash = false;
    // Null for anything that is not cash; the QVariant fields can hold null where a plain bool or
    // number could not.
    QVariant amount;
    bool kept = false;
    QVariant inAccount;
    bool released = false;
    QVariant qty = 1;
    QString description = QStringLiteral("SHIRT"), type = QStringLiteral("CLOTHING"), container = QStringLiteral("14");
};

class ItemChecks : public ::testing::Test {
protected:
    ItemChecks()
    {
        // The order of these columns must match the values in row(), which are appended by
        // position.
        for (auto [name, type] : std::initializer_list<std::pair<const char *, plat::DataType>>{
                 {"CASH", plat::DataType::Boolean},
                 {"CASHAMOUNT", plat::DataType::Money},
                 {"KeptByInmate", plat::DataType::Boolean},
                 {"InInmateAccount", plat::DataType::Boolean},
                 {"RELEASE", plat::DataType::Boolean},
                 {"ReleasedDateTime", plat::DataType::DateTime},
                 {"QTY", plat::DataType::Integer},
                 {"DESCRIPTION", plat::DataType::String},
                 {"type", plat::DataType::String},
                 {"LOCATION", plat::DataType::String}})
            items.addField(QLatin1String(name), type);
        items.createDataSet();
        // The expected texts hold "$12.50" and "6/2/2024 9:15:00 AM", which depend on the locale.
        // The default is set for the whole process, so the destructor puts the old one back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~ItemChecks() override { QLocale::setDefault(m_locale); }

    const plat::Dataset &row(const ItemRow &r)
    {
        // Emptied first so that the dataset never holds more than one row. The returned reference
        // is to the shared dataset, so the next call changes what an earlier caller sees.
        items.emptyDataSet();
        // Only a released row gets a release time, the fixed one that the expected refusal text
        // quotes.
        items.appendRecord({r.cash, r.amount, r.kept, r.inAccount, r.released,
                            r.released ? QVariant(QDateTime(QDate(2024, 6, 2), QTime(9, 15))) : QVariant(), r.qty, r.description,
                            r.type, r.container});
        items.first();
        return items;
    }

    plat::Dataset items;
    // Members are initialised before the constructor body runs, so this holds the default from
    // before the fixture changed it.
    QLocale m_locale;
};

// Takes whole cents, so 1250 is exactly $12.50 with no rounding.
QVariant money(qint64 cents) { return QVariant::fromValue(plat::Money::fromCents(cents)); }

} // namespace

// Cash never leaves through the release dialog; it moves to another container
// unless it is in the inmate's account; released and kept items stay where they are.
TEST_F(ItemChecks, ReleaseAndSwitchChecks)
{
    // The empty braces after the flags leave the quantity null, as it is on each of the cash rows
    // here.
    const ItemRow cash{true, money(1250), false, false, false, {}, QStringLiteral("WALLET"), QStringLiteral("CASH")};
    const ItemRow cashInAccount{true, money(1250), false, true, false, {}, QStringLiteral("WALLET"), QStringLiteral("CASH")};
    // With both flags set, the line speaks of the inmate keeping the cash while the switch refusal
    // speaks of the account, so the two texts test the flags in a different order.
    const ItemRow keptCashInAccount{true, money(1250), true, true, false, {}, QStringLiteral("WALLET"), QStringLiteral("CASH")};
    // Released and cash at once: the release check gives the money refusal, the switch check the
    // release date.
    const ItemRow releasedCash{true, money(500), false, false, true, {}, QStringLiteral("WALLET"), QStringLiteral("CASH")};
    const ItemRow stored{false, {}, false, {}, false, 2};
    const ItemRow kept{false, {}, true, {}, false, 1, QStringLiteral("GLASSES"), QStringLiteral("PERSONAL"), QString()};
    const ItemRow released{false, {}, false, {}, true};
    const QString moneyRefused = QStringLiteral("Money can't be returned or released from here.");
    const QString releasedOn = QStringLiteral("Item released on 6/2/2024 9:15:00 AM.");
    struct Case {
        const char *what;
        ItemRow item;
        QString releaseLine, releaseRefusal, switchLine, switchRefusal;
    };
    // The release line shows the amount for all the cash rows. The switch line does so only for
    // those in the account; the others take the quantity form, where the null quantity reads as 0,
    // hence "0 WALLET CASH".
    const QList<Case> cases{
        {"cash in a container", cash, QStringLiteral("$12.50 Cash in Container 14. WALLET"), moneyRefused,
         QStringLiteral("0 WALLET CASH in Container 14."), QString()},
        {"cash in the account", cashInAccount, QStringLiteral("$12.50 Cash In Inmate Account. WALLET"), moneyRefused,
         QStringLiteral("$12.50 Cash In Inmate Account. WALLET"), QStringLiteral("Cash in inmate account.")},
        {"cash kept by the inmate, account flag set too", keptCashInAccount, QStringLiteral("$12.50 Cash Kept By Inmate. WALLET"),
         moneyRefused, QStringLiteral("$12.50 Cash Kept By Inmate. WALLET"), QStringLiteral("Cash in inmate account.")},
        {"released cash", releasedCash, QStringLiteral("$5.00 Cash in Container 14. WALLET"), moneyRefused,
         QStringLiteral("0 WALLET CASH in Container 14."), releasedOn},
        {"an item in a container", stored, QStringLiteral("2 SHIRT CLOTHING in Container 14."), QString(),
         QStringLiteral("2 SHIRT CLOTHING in Container 14."), QString()},
        {"an item kept by the inmate", kept, QStringLiteral("1 GLASSES PERSONAL Kept By Inmate."), QString(),
         QStringLiteral("1 GLASSES PERSONAL Kept By Inmate."), QStringLiteral("Item kept by inmate.")},
        {"a released item", released, QStringLiteral("1 SHIRT CLOTHING in Container 14."), releasedOn,
         QStringLiteral("1 SHIRT CLOTHING in Container 14."), releasedOn},
    };
    for (const Case &c : cases) {
        // The result is held by value, so refilling the shared dataset for the switch check below
        // does not disturb it.
        const TItemForRelease release = TdmPropertyCommon::GetItemForRelease(row(c.item));
        EXPECT_EQ(release.ItemDescription, c.releaseLine) << c.what;
        EXPECT_EQ(release.ErrorMessage, c.releaseRefusal) << c.what;
        EXPECT_TRUE(release.BookMark.isEmpty()) << c.what;
        const TItemForRelease swap = TdmPropertyCommon::GetItemForContainerSwap(row(c.item));
        EXPECT_EQ(swap.ItemDescription, c.switchLine) << c.what;
        EXPECT_EQ(swap.ErrorMessage, c.switchRefusal) << c.what;
    }
}

// A check on a row without the item columns fails instead of guessing.
TEST_F(ItemChecks, ARowWithoutTheItemColumnsIsRefused)
{
    // Only the first column exists, and its value is valid, so the failure has to come from the
    // columns that are absent.
    plat::Dataset other;
    other.addField(QStringLiteral("CASH"), plat::DataType::Boolean);
    other.createDataSet();
    other.appendRecord({false});
    EXPECT_ANY_THROW(TdmPropertyCommon::GetItemForRelease(other));
}

// The change event fires when the value comes, goes or differs, never for
// the same value again; an empty value cannot be read.
TEST(IntegerId, ChangesAndEmptiness)
{
    TIntegerId id;
    QList<QString> seen;
    // Reads the id through the sender, so each entry shows the value already in place when the
    // event fires.
    id.OnValueChanged = [&seen](TIntegerId *sender) {
        seen << (sender->HasValue() ? QString::number(sender->Value()) : QStringLiteral("empty"));
    };
    EXPECT_FALSE(id.HasValue());
    // Caught by hand because the message is checked too; without the ADD_FAILURE a read that
    // succeeds would pass unnoticed.
    try {
        id.Value();
        ADD_FAILURE() << "an empty value was read";
    } catch (const ENullableValue &e) {
        EXPECT_STREQ(e.what(), "Nullable value not set.");
    }
    // Six calls follow but only four events: clearing an id that is already empty and setting 7 a
    // second time stay silent. The 7 after the second clear fires again, since the value had gone
    // in between.
    id.ClearValue();
    id.SetValue(7);
    id.SetValue(7);
    id.ClearValue();
    id.SetValue(7);
    id.SetValue(8);
    EXPECT_EQ(seen, (QList<QString>{QStringLiteral("7"), QStringLiteral("empty"), QStringLiteral("7"), QStringLiteral("8")}));
    EXPECT_EQ(TIntegerId(3).Value(), 3);
}

// Only digits make a number.
TEST(ContainerNames, NumericMeansDigitsOnly)
{
    // The last name has thirty digits and fits no 64-bit integer, so the answer has to come from
    // the characters and not from a conversion.
    for (const char *name : {"0", "7", "0042", "123456789012345678901234567890"})
        EXPECT_TRUE(TdmPropertyCommon::IsNumericName(QLatin1String(name))) << name;
    // "1e5", "-3" and "2.5" are numbers to a parser but not digits only. The empty name needs its
    // own care, because a loop looking for a non-digit would find none.
    for (const char *name : {"", " 7", "7 ", "1e5", "-3", "2.5", "$4", "A1", "1,000"})
        EXPECT_FALSE(TdmPropertyCommon::IsNumericName(QLatin1String(name))) << name;
}

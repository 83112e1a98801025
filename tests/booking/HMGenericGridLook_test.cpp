#include "booking/HMGenericGridLook.h"

#include <gtest/gtest.h>

using namespace hmgridlook;

// NOPROBABLECAUSE, a column the site's cases lack, is one of their red bond flags.
TEST(HMGenericGridLook, NoProbableCauseIsARedBondFlag)
{
    const auto notCancelled = [](const QString &field) { return field != u"CANCEL"; };
    EXPECT_EQ(CellStyle(THMGridList::Cases, QStringLiteral("NOPROBABLECAUSE"), notCancelled), THMCellStyle{clRed});
    EXPECT_EQ(CellStyle(THMGridList::Cases, QStringLiteral("NOPROBABLECAUSE"), [](const QString &) { return false; }),
              THMCellStyle{});
}

// Only the three roles of a look are answered; a cell without a look leaves them to the grid.
TEST(HMGenericGridLook, CellDataAnswersOnlyTheLooksRoles)
{
    const auto all = [](const QString &) { return true; };
    QFont font(QStringLiteral("Sans"), 9);
    EXPECT_FALSE(CellData(THMGridList::Events, QStringLiteral("USEOFFORCE"), Qt::DisplayRole, all, font));
    EXPECT_FALSE(CellData(THMGridList::Events, QStringLiteral("USEOFFORCE"), Qt::FontRole, all, font));
    EXPECT_FALSE(CellData(THMGridList::None, QStringLiteral("USEOFFORCE"), Qt::BackgroundRole, all, font));
    // The struck-out font is the grid's own.
    const auto struck = CellData(THMGridList::Property, QStringLiteral("PROPRELEASE"), Qt::FontRole, all, font);
    ASSERT_TRUE(struck);
    const QFont f = struck->value<QFont>();
    EXPECT_TRUE(f.strikeOut());
    EXPECT_EQ(f.family(), font.family());
    EXPECT_EQ(f.pointSize(), 9);
}

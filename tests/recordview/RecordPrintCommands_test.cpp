#include "recordview/RecordSecurity.h"
#include "recordview/reports/RecordPrintCommands.h"

#include <gtest/gtest.h>

// The rows of the menus' tables: each names its item's handler, and a row
// whose entry is missing is disabled whatever the right.
TEST(RecordPrintCommands, RowsNameTheirHandlersAndNeedTheirEntry)
{
    TRecordSecurityInput in;
    in.Module = QStringLiteral("LA");
    const TRecordSecurity security(in);
    const TBookingNeighbours none;
    for (const auto &rows : {FormCommands(none), PlacementFormCommands(none), IDCardCommands(none), IdentificationCommands(none)})
        for (const TRecordPrintCommand &row : rows) EXPECT_FALSE(row.Enabled(security)) << row.Name;
    TBookingNeighbours n;
    n.PrintCardCount = [] {};
    const std::vector<TRecordPrintCommand> rows = IdentificationCommands(n);
    EXPECT_TRUE(rows[0].Enabled(security));
    EXPECT_FALSE(rows[1].Enabled(security));
    EXPECT_EQ(rows[0].Procedure(), QStringLiteral("TfrmHMInmRecView.CardCount1Click"));
}

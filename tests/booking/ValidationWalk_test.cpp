#include "booking/ValidationTools.h"

#include <gtest/gtest.h>

// The edges of the walk: an empty list passes with nothing to visit; rules 1
// and 3 of 3 failing are visited in that order and then the end is reached;
// a check that leaves its rule unchecked does not fail it; the cursor
// operations refuse before the first run with their message.
TEST(ValidationWalk, EmptyListsFailuresInOrderAndTheFirstRun)
{
    TValidationList never;
    try {
        never.FirstError();
        ADD_FAILURE() << "no refusal";
    } catch (const EInvalidOperation &e) {
        EXPECT_STREQ(e.what(), "Validation has not been run.");
    }
    EXPECT_EQ(never.CurrentError(), nullptr);

    TValidationList empty;
    empty.Validate();
    EXPECT_TRUE(empty.AllRulesPassed());
    EXPECT_TRUE(empty.EndOfErrors());
    EXPECT_EQ(empty.CurrentError(), nullptr);

    TValidationList list;
    QList<int> checked;
    for (int i = 1; i <= 3; ++i)
        list.Add(new TValidationRule(QStringLiteral("Rule %1").arg(i), QString(), nullptr, [i, &checked](TValidationRule *r) {
            checked << i;
            r->SetStatus(i == 2 ? vsUnchecked : vsFailed);
        }));
    list.Validate();
    EXPECT_EQ(checked, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(list.AllRulesPassed());
    list.FirstError();
    ASSERT_NE(list.CurrentError(), nullptr);
    EXPECT_EQ(list.CurrentError()->ErrorCaption(), QStringLiteral("Rule 1"));
    list.NextError();
    EXPECT_FALSE(list.EndOfErrors());
    ASSERT_NE(list.CurrentError(), nullptr);
    EXPECT_EQ(list.CurrentError()->ErrorCaption(), QStringLiteral("Rule 3"));
    list.NextError();
    EXPECT_TRUE(list.EndOfErrors());
    EXPECT_EQ(list.CurrentError(), nullptr);
    list.NextError();
    EXPECT_TRUE(list.EndOfErrors()) << "the walk stays at its end";
}

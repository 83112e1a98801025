/*
 * Checks that a validation list refuses to move its cursor before Validate has run, and afterwards
 * steps through the failed rules alone while passed and unchecked ones do not count against it.
 */
#include "booking/ValidationTools.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A rule that fails or passes as told; one without a check stays unchecked.
TValidationRule *rule(const char *name, std::optional<bool> fails)
{
    TValidationMethod check;
    // The outcome is copied into the lambda, because the check runs long after this function's
    // parameter is gone. With nullopt the check stays an empty function.
    if (fails) check = [f = *fails](TValidationRule *r) { r->SetStatus(f ? vsFailed : vsPassed); };
    return new TValidationRule(QLatin1String(name), QStringLiteral("%1 is wrong.").arg(QLatin1String(name)), nullptr, check);
}

// Leaves the cursor past the last failure, which the null CurrentError checks after it rely on.
// FirstError starts the walk again.
QStringList walk(TValidationList &list)
{
    QStringList seen;
    for (list.FirstError(); !list.EndOfErrors(); list.NextError()) seen << list.CurrentError()->ErrorCaption();
    return seen;
}

} // namespace

// The walk visits exactly the failed rules, in the order they were added.
TEST(ValidationList, WalksTheFailedRulesInOrder)
{
    TValidationList list;
    EXPECT_THROW(list.FirstError(), EInvalidOperation);
    EXPECT_THROW(list.NextError(), EInvalidOperation);
    // Not yet validated is not the same as passed.
    EXPECT_FALSE(list.AllRulesPassed());
    list.Add(rule("Release Date", true));
    list.Add(rule("Cell", false));
    list.Add(rule("Unchecked", std::nullopt));
    list.Add(rule("Bond", true));
    list.Validate();
    EXPECT_FALSE(list.AllRulesPassed());
    EXPECT_EQ(walk(list), (QStringList{QStringLiteral("Release Date"), QStringLiteral("Bond")}));
    EXPECT_EQ(list.CurrentError(), nullptr) << "past the last failure";
    list.FirstError();
    EXPECT_TRUE(list.BeginningOfErrors());
    EXPECT_EQ(list.CurrentError()->ErrorMessage(), QStringLiteral("Release Date is wrong."));

    TValidationList passing;
    passing.Add(rule("Cell", false));
    passing.Add(rule("Unchecked", std::nullopt));
    passing.Validate();
    EXPECT_TRUE(passing.AllRulesPassed());
    EXPECT_TRUE(walk(passing).isEmpty());
    EXPECT_EQ(passing.CurrentError(), nullptr);
}

/*
 * Runs a list of checks and lets the caller walk through those that failed. Validate stores the
 * positions of failed rules in FErrorList, and FErrorIndex is a cursor into that list, not into
 * the rules. Validate has to run before the cursor is moved.
 */
#include "booking/ValidationTools.h"

TValidationRule::TValidationRule(const QString &aErrorCaption, const QString &aErrorMessage, QObject *aNotificationObject,
                                 TValidationMethod aValidationMethod)
    : FErrorMessage(aErrorMessage), FErrorCaption(aErrorCaption), FNotificationObject(aNotificationObject),
      FValidationMethod(std::move(aValidationMethod))
{
}

void TValidationList::Add(TValidationRule *newRule)
{
    if (newRule) FInternalList.emplace_back(newRule);
}

void TValidationList::Validate()
{
    FValidated = true;
    FErrorIndex = -1;
    FErrorList.clear();
    FBeginningOfErrors = true;
    FEndOfErrors = true;
    // Stays true for an empty list and for rules without a check.
    FAllRulesPassed = true;
    for (size_t i = 0; i < FInternalList.size(); ++i) {
        TValidationRule *rule = FInternalList[i].get();
        if (!rule || !rule->FValidationMethod) continue;
        rule->FValidationMethod(rule);
        if (rule->FStatus == vsFailed) {
            FAllRulesPassed = false;
            // If rules 0 and 2 of three fail, the list holds 0 and 2.
            FErrorList.append(int(i));
        }
    }
    if (!FErrorList.isEmpty()) {
        FErrorIndex = 0;
        FBeginningOfErrors = true;
        FEndOfErrors = false;
    }
}

void TValidationList::RequireValidated() const
{
    if (!FValidated) throw EInvalidOperation("Validation has not been run.");
}

void TValidationList::FirstError()
{
    RequireValidated();
    if (FAllRulesPassed) return;
    FErrorIndex = 0;
    FEndOfErrors = false;
    FBeginningOfErrors = true;
}

void TValidationList::NextError()
{
    RequireValidated();
    if (FAllRulesPassed || FEndOfErrors) return;
    ++FErrorIndex;
    FBeginningOfErrors = false;
    // With two failures the cursor goes 0, 1, 2; at 2 the end is reached and CurrentError gives
    // nullptr.
    FEndOfErrors = FErrorIndex == FErrorList.size();
}

TValidationRule *TValidationList::CurrentError() const
{
    if (FErrorIndex < 0 || FErrorIndex >= FErrorList.size()) return nullptr;
    return FInternalList[size_t(FErrorList.at(FErrorIndex))].get();
}

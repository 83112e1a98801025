#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

// A screen's business checks as a list of named rules: run them all at once,
// then walk the failed ones in the order they were added. The release of an
// inmate builds two lists (errors, then warnings); the property item window
// one with a single rule.

enum TValidationStatus : std::uint8_t { vsPassed = 0, vsFailed = 1, vsUnchecked = 2 };

class TValidationRule;

// The check of a rule: it receives the rule and sets its Status.
using TValidationMethod = std::function<void(TValidationRule *aSender)>;

// A cursor operation of a list that was never validated.
class EInvalidOperation : public std::logic_error {
public:
    explicit EInvalidOperation(const char *message) : std::logic_error(message) {}
};

class TValidationRule {
public:
    // Unchecked until its list runs the check. The notification object (the
    // input to point the user at) is the caller's; the rule never touches it.
    TValidationRule(const QString &aErrorCaption, const QString &aErrorMessage, QObject *aNotificationObject,
                    TValidationMethod aValidationMethod);

    TValidationStatus Status() const { return FStatus; }
    void SetStatus(TValidationStatus value) { FStatus = value; }
    QString ErrorMessage() const { return FErrorMessage; }
    QString ErrorCaption() const { return FErrorCaption; }
    QObject *NotificationObject() const { return FNotificationObject; }

private:
    friend class TValidationList;
    QString FErrorMessage;
    QString FErrorCaption;
    TValidationStatus FStatus = vsUnchecked;
    QPointer<QObject> FNotificationObject;
    TValidationMethod FValidationMethod;
};

// Owns its rules. Validate runs every rule that has a check; a rule counts
// as failed only when its check leaves vsFailed (statuses are not reset
// first). FirstError, then CurrentError and NextError while EndOfErrors is
// false, visits exactly the failed rules.
class TValidationList {
public:
    TValidationList() = default;
    TValidationList(const TValidationList &) = delete;
    TValidationList &operator=(const TValidationList &) = delete;

    // The list takes the rule; a rule belongs to one list.
    void Add(TValidationRule *newRule);
    void Add(std::unique_ptr<TValidationRule> newRule) { Add(newRule.release()); }
    // A check that throws ends the run; the failures found so far are kept.
    void Validate();
    // Both throw EInvalidOperation "Validation has not been run." before Validate.
    void FirstError();
    void NextError();

    // False before the first Validate.
    bool AllRulesPassed() const { return FAllRulesPassed; }
    // The failed rule under the cursor; nullptr when there is none (no failure,
    // or the cursor has moved past the last one).
    TValidationRule *CurrentError() const;
    bool EndOfErrors() const { return FEndOfErrors; }
    bool BeginningOfErrors() const { return FBeginningOfErrors; }

private:
    void RequireValidated() const;

    std::vector<std::unique_ptr<TValidationRule>> FInternalList;
    QList<int> FErrorList;
    int FErrorIndex = -1;
    bool FAllRulesPassed = false;
    bool FBeginningOfErrors = true;
    bool FEndOfErrors = true;
    bool FValidated = false;
};

#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class TInmateRecord;
class TdtmHoldmark;
namespace plat {
class Transaction;
}

// What the Special Requirements tab's commands depend on.
struct TSpecialRequirementRulesInput {
    QString Module; // xsHMAccessLevel
    QString Add;    // ADD_SPEC_REQ: adding and editing
    QString Delete; // DEL_SPEC_REQ
    bool Released = false;
    bool ViewMode = false;
    bool HasRow = false;
};

// The enabling of the tab's commands. A window in view mode changes nothing.
struct TSpecialRequirementRules {
    TSpecialRequirementRulesInput In;

    bool AddRecord() const;
    bool EditRecord() const;
    bool DeleteRecord() const;
    // What would enable each; empty while it is enabled.
    QString AddRecordWhy() const;
    QString EditRecordWhy() const;
    QString DeleteRecordWhy() const;
};

// One requirement of the booking as the dialog edits it; an empty date
// leaves it open on that side.
struct TSpecialRequirementValues {
    QString Requirement; // CfgSpecialRequirements.UniqueKey
    QDate StartDate, EndDate;
    QString Comments;
};

// The special requirements of the booking in view (qrySpecialRequirements of
// the booking module): the active ones (in force today, the clock's day) or
// the inactive ones; adding, editing and deleting them. A requirement may not
// be added or changed while another row of the same requirement is active
// today for the booking, whatever the new row's own dates; the rule is asked
// again inside the write, and so are the officer's rights. Each change is one
// transaction with its log row.
class TSpecialRequirements {
public:
    // The dialog: the values shown, whether the requirement may be chosen and
    // whether the row is edited as an active one (dates editable, the rule
    // checked); the values saved, or nullopt when cancelled.
    std::function<std::optional<TSpecialRequirementValues>(const TSpecialRequirementValues &Current, const QString &RowKey,
                                                           bool AllowChangeRequirement, bool ActiveRequirement)>
        EditSpecialRequirement;

    explicit TSpecialRequirements(const TInmateRecord &Record);

    TSpecialRequirementRules Rules() const;
    // The list read again: 0 the active requirements, 1 the inactive ones.
    void RefreshSpecialRequirements(int ActiveIndex);

    // Each answers whether it changed anything. Edit in the inactive list
    // changes only the comment.
    bool Add();
    bool Edit(bool ActiveList);
    bool Delete();

    // Why saving an active requirement is refused ("A requirement must be
    // selected ...", "A start date must be selected ...", "Duplicate active
    // requirements are not allowed ..."), empty when it may be saved.
    QString CloseQueryRefusal(const TSpecialRequirementValues &Values, const QString &RowKey) const;
    // The end date after leaving a date: never before the start.
    static QDate EndNotBeforeStart(const QDate &Start, const QDate &End);

private:
    bool DuplicateActive(const QString &Requirement, const QString &RowKey) const;
    QString BookingKey() const;
    // The rules with the officer's rights asked again (not as loaded with the tab).
    TSpecialRequirementRules RulesAsGranted() const;
    // Inside a write's transaction: the rule no longer holds with the rights
    // as granted now, so the transaction is rolled back and the officer told.
    bool RightGone(plat::Transaction &Transaction, bool (TSpecialRequirementRules::*Rule)() const) const;

    const TInmateRecord &m_record;
    TdtmHoldmark &m_module;
    int m_activeIndex = 0;
};

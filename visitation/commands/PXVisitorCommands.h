#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <functional>
#include <optional>

class TdtmVisit;
struct TBanTerms;
namespace plat {
class Dataset;
}

// When a disallowed visitor may visit again, and why he may not.
struct TDisallowProperties {
    QDate ExpirationDate;
    QTime ExpirationTime;
    QString Comments;
};

// The windows the visitor commands show, as they reach them without widgets.
struct TVisitorCommandDialogs {
    // The disallowed-visitation expiration, prefilled; nullopt when cancelled.
    std::function<std::optional<TDisallowProperties>(const TDisallowProperties &props)> ShowDisallowedExpiration;
    // A comment edited under a caption; nullopt when cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &text)> EditMemo;
    // The person index picker: the chosen person's number, empty when none
    // (LinkMasterNameIndex when not set).
    std::function<QString(const QString &UserName, const QString &Description)> PickPerson;
    // The warnings of a new visitor, one panel per flag set; true to go on adding.
    std::function<bool(const QString &InmateName, const QString &VisitorName, bool KeepFrom, bool Victim, bool Banned,
                       bool WasIncarcerated)>
        ShowAddVisitorWarnings;
    // The inmates whose lists the person to be banned is on (INM_BOOKNO,
    // CELLASSIGN, FullName); true to go on banning.
    std::function<bool(const QString &VisitorName, plat::Dataset &Inmates)> ConfirmVisitorBan;
    // How long the ban runs; nullopt when cancelled (or closed).
    std::function<std::optional<TBanTerms>()> BanDuration;
};

// The visitor commands of the desk on the current row of the page's visitor
// list (tblVisit): delete a visitor or lift a ban, allow or disallow a
// visitor, and edit a visit's comment. Every question goes through the prompt;
// a write of several rows is one transaction with its log row, so that a
// failure is shown and leaves no row changed and no event written.
class TPXVisitorCommands {
public:
    TPXVisitorCommands(TdtmVisit &visit, TVisitorCommandDialogs dialogs);

    // Add Visitor: on the banned page a person is banned (AddBanVisitorRec),
    // elsewhere the person becomes a visitor of the inmate in front
    // (AddVisitorRec). The "Add Visitor" event is written with what was added,
    // in the same transaction, and only when something was. True then.
    bool AddVisitor(bool banPage);
    // On the banned page the person's ban is lifted on every row; elsewhere the
    // visitor-list row is deleted. True when something was written.
    bool DeleteVisitor(bool banPage);
    // True when the row was written.
    bool AllowVisitor();
    bool DisallowVisitor();
    // The comment of the visit log's current row; true when it was written.
    bool EditLogComment();

private:
    bool RemoveBan();
    bool DeleteListRow();
    // Posts the edit of the visitor row, or cancels it when post fails (and shows why).
    bool PostVisitorRow();
    // False, with the reason shown, when the site was found unwritable at start-up.
    bool SiteTakesWrites() const;
    // The visitor's names for the questions: first, middle and last, trimmed.
    QString VisitorNames() const;
    // Reads the visitor lists again, keeping their rows.
    void RereadVisitorLists();

    TdtmVisit &m_visit;
    TVisitorCommandDialogs m_dialogs;
};

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TCaseRules;
class TdtmHoldmark;

// The two bond forms of a case, reports of the catalogue (program group
// "JAIL") under their report types.
enum class TBondFormKind { State, Superior };

// What a bond form asks the officer before it prints; the case frame fills
// these with its dialogs.
struct TBondFormDialogs {
    // The court date and time, offered at Proposed: the value entered, or
    // nullopt for the form's default text (also when the dialog is closed).
    std::function<std::optional<QDateTime>(const QDateTime &Proposed)> CourtDateTime;
    // The court county under Title, preset with Preset: the text the officer
    // leaves (the preset when the dialog is closed).
    std::function<QString(const QString &Title, const QString &Preset)> CourtCounty;
    // The charges of the booking's case the form lists: the keys chosen, in
    // the order chosen; none when the officer cancelled or chose nothing.
    std::function<QStringList(const QString &BookNo, const QString &CaseNo)> SelectCharges;
};

// The bond forms of the booking module's case in hand: which command is
// offered, the case saved before a form prints, and the form's parameters
// from the officer's answers. No widgets: tested without a screen.
class TCaseBondForms {
public:
    TCaseBondForms(TdtmHoldmark &Holdmark, TCaseRules &Rules);

    static QString ReportType(TBondFormKind Kind);
    // JailReports / EnableCaseBondFormsButton (off when missing): the command
    // is shown and the report lists exist.
    static bool ButtonShown();
    // "&Bond Forms": shown, the case has charges and a bond poster.
    static bool Enabled(bool Shown, bool HasCharges, const QString &BondPaidByNo);
    bool Enabled() const;
    // While it is disabled: the charges or the bond poster the case lacks.
    static QString EnabledWhy(bool HasCharges, const QString &BondPaidByNo);
    QString EnabledWhy() const;

    // The court time offered: the next full hour after Now.
    static QDateTime NextFullHour(const QDateTime &Now);
    // The court date and time text: "yyyy-mm-dd hh:nn", or "DEFAULT".
    static QString CourtText(const std::optional<QDateTime> &Entered);
    // "[Type] Bond Form Court County" naming the form being printed.
    static QString CountyTitle(TBondFormKind Kind);
    // Each key followed by the separator, so the text ends with one.
    static void JoinChargeKeys(const QStringList &List, const QString &Separator, QString &Text);

    // Before a form prints: the case saved where the user may edit it and it
    // has pending changes, then the court date and time (state form), the
    // county and the charges asked. Answers the form's parameter values in
    // order (the case key, the court text for the state form, the county, the
    // charge keys); nullopt cancels the print: the save failed (told) or no
    // charge was chosen.
    std::optional<QStringList> BeforePrint(TBondFormKind Kind);

    TBondFormDialogs Dialogs;

private:
    bool SaveIfPending();
    // The case's BondPaidByNo, empty without a case.
    QString BondPoster() const;

    TdtmHoldmark &FHoldmark;
    TCaseRules &FRules;
};

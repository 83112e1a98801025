#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TInmateRecord;

// What the Classification and Info tabs do with the booking row that needs no
// screen: the exclusive check-box groups, the inmate worker with its
// clearance, and the embassy contact text.
class TClassificationRules {
public:
    explicit TClassificationRules(TInmateRecord &Record);

    // The groups whose boxes exclude each other: "Custody" and "Custody Level".
    static const QList<QStringList> &ExclusiveGroups();
    // A box of an exclusive group took the state bChecked: when checked, the
    // group's other columns are cleared (the row put into edit); a box
    // cleared changes nothing else, so a group may have no box set.
    void CheckBoxSetGroupState(const QString &Field, bool bChecked);

    // "Inmate Worker" took the state Checked: cleared, the worker status goes;
    // either way a stored booking row is posted at once (an inserted one is
    // left alone). A post that fails throws.
    void InmateWorkerChanged(bool Checked);
    // The text the clearance's revoke memo starts with.
    QString RevokeMemoPreset() const;
    // "Inmate Worker Cleared" took the state Checked. Checked: the clearance
    // is stamped now. Cleared: the reason is asked (AskReason gets the
    // preset); given, a current inmate is taken off the work program with it
    // and the stamp goes; cancelled, the box is set again and the stamp kept.
    void InmateWorkerClearedChanged(bool Checked, const std::function<std::optional<QString>(const QString &Preset)> &AskReason);

    // The embassy contact of the booking in view (its birth country's
    // embassy), as the message shows it.
    QString EmbassyContactText() const;

private:
    TInmateRecord &m_record;
};

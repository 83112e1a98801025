#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TdtmHoldmark;

// The victims of the booking module's qryVictims as the case frame's
// "Victims List" page and the victims window show them: who may add, delete,
// view and edit, what a user without the juvenile right sees of a juvenile
// victim, and the victim's own columns. No widgets.
class TCaseVictims {
public:
    explicit TCaseVictims(TdtmHoldmark &Holdmark);

    static const QString kJuvenile;

    // The booking user's levels and the modes, and the edit mode of the page.
    struct TState {
        bool ViewMode = false, IsRelease = false, PanelEnabled = false, HasRow = false;
        QString HMAccessLevel, EditReleasedInmate, ViewVictim, AddVictim, DeleteVictim, ViewJuvenile;
        bool CurrentIsJuvenile = false;
    };
    TState State(bool PanelEnabled) const;
    // "&Add Victim From MNI" and the victim's own fields: the page in edit
    // mode, ADD_VICTIM and the booking level "FA", EDIT_RELEASED for a
    // released booking; never for viewing.
    static bool AddEnabled(const TState &s);
    static bool FieldsEditable(const TState &s) { return AddEnabled(s) && s.HasRow; }
    // "&Delete Victim": as adding with DELETE_VICTIM, and the juvenile right
    // "FA" whoever the victim is.
    static bool DeleteEnabled(const TState &s);
    // "&View From MNI": any VIEW_VICTIM level but "XX"; never a juvenile
    // victim for a user without the juvenile right.
    static bool ViewEnabled(const TState &s);
    // The victims window's Edit: not for viewing, ADD_VICTIM and the booking
    // level "FA", EDIT_RELEASED for a released booking; never a victim the
    // user sees masked.
    static bool WindowEditEnabled(const TState &s);
    // What would enable the page's commands; empty while enabled. Locked
    // says what opens the record panel while it is read-only.
    static QString AddWhy(const TState &s, const QString &Locked);
    static QString DeleteWhy(const TState &s, const QString &Locked);
    static QString ViewWhy(const TState &s);
    // The victims window's Edit.
    static QString WindowEditWhy(const TState &s);
    // The notification PIN is shown in the clear only to who may edit victims.
    static bool PinRevealAllowed(const TState &s) { return s.AddVictim == u"FA"; }

    // A juvenile victim's texts for a user without the juvenile right: the
    // grid's cells read "[JUVENILE]" but Age, State and Sex (empty); the
    // record panel's fields as listed. Nullopt-like: an invalid QVariant
    // leaves the text as it is.
    static bool Masks(bool IsJuvenile, const QString &ViewJuvenile) { return IsJuvenile && ViewJuvenile.trimmed() == u"XX"; }
    static QVariant GridText(const QString &Field);
    static QVariant PanelText(const QString &Field);

    // "Phone Type": " Phone" stored as 0, " Pager" as 1.
    static QStringList PhoneTypes() { return {QStringLiteral(" Phone"), QStringLiteral(" Pager")}; }

    // The commands; false when nothing was done.
    bool AddVictimFromMNI();
    bool DeleteVictim();
    bool ViewFromMNI();
    // The victims window: the row into its edit state (and its log row), and
    // the log row of a view from the person index.
    bool EditInWindow();

private:
    void Log(const QString &Note, const QString &Table, int Event);

    TdtmHoldmark &FHoldmark;
};

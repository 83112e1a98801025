#pragma once

#include <QString>
#include <QVariant>
#include <optional>

class TdtmHMIncident;

// The rules of the "Persons Involved" page over the incident in work
// (tblIncide) and its persons (qryIncPer): which commands are open, how a
// row looks, the juvenile mask, and deleting a person. The primary person is
// the row whose PERVORNID is the incident's VORNID. No widgets, so they are
// tested without a screen.
class TPersonsInvolvedRules {
public:
    explicit TPersonsInvolvedRules(TdtmHMIncident &Module);

    // ALL_APPS / VIEWJUV of the module's user.
    void LoadRights();
    QString xsViewJuvenileAccessLevel = QStringLiteral("XX");

    // --- enabling (the page's buttons are further off until the window's Edit)
    bool AddEnabled() const;
    bool DeleteEnabled() const;
    bool StatementEnabled() const;
    bool EditViewEnabled() const;
    // What would enable each of them; empty while it is enabled.
    QString AddWhy() const;
    QString DeleteWhy() const;
    QString StatementWhy() const;
    QString EditViewWhy() const;

    // --- the grid's look
    enum class TTypeColour { None, Red, Green, Navy };
    // Inmates red, officers green, visitors navy; other types keep the grid's colour.
    static TTypeColour ColourOfType(const QString &PersonType);
    // A row with a statement (not NULL, not empty) is drawn in italics.
    static bool HasStatement(const QVariant &Statement);
    // A juvenile incident is masked for a user who may not see juveniles:
    // every cell but the type reads "[JUVENILE]", the type is blank.
    bool MaskJuvenile() const;
    static const QString kJuvenile;

    // --- commands
    // After the persons selection: the list shows the person added (its row
    // key; empty when none was added, the list stays) and the add is logged
    // whatever the selection did.
    void PersonsAdded(const QString &Key);
    enum class TDeleteResult { Nothing, Refused, Declined, Deleted, Silent };
    // Deletes the current person after the checks and the question. Another
    // person: the row goes and its event person is offered again
    // (INCDNT_GENERATED off). The primary person (DEL_PRIMARY_INM, never one
    // linked to an event): the row goes, the incident loses its inmate and
    // every person of it its links. Each deletion and its log row are one
    // transaction; a database error is shown and nothing is deleted.
    TDeleteResult DeletePersonInvolved();
    // "Last, First Middle", trimmed.
    static QString PersonName(const QString &LName, const QString &FName, const QString &MName);

    static const QString kNoRecords, kNoRights, kNoPrimaryRights, kLinkedToEvent, kFailure;

private:
    bool Approved() const;
    bool HasRows() const;
    // The person row as stored, read inside the deletion's transaction; none: told.
    struct TStoredPerson {
        QString Id, BookNo, EventKey, LinkToEvent;
    };
    std::optional<TStoredPerson> ReadPerson(const QString &RowKey) const;
    bool DeleteOther(const QString &IncidentNo, const QString &RowKey);
    bool DeletePrimary(const QString &IncidentNo, const QString &RowKey);

    TdtmHMIncident &FModule;
};

/*
 * Decides what an officer may do with a case's victims and carries out those commands on the
 * booking module's victims query. State copies the module's modes, levels and current row into a
 * plain value, and the Enabled rules and their Why texts work from that value alone, without
 * touching a dataset. Each Why first asks its Enabled rule, so a change to a rule must be matched
 * in the order of its reasons. GridText and PanelText give what stands in place of a masked
 * juvenile's fields. The commands at the end act on the current row of the shared query, so that
 * row must not move while they run.
 */
#include "legal/cases/CaseVictims.h"

#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utTransLog.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"

#include <QSet>

namespace {

const QString kVictimFull = QStringLiteral("FA");

// The part shared by adding, deleting and editing: the command's own right and the booking level
// must both be "FA", and a released booking needs a third. With both at "FA", IsRelease true and
// EditReleasedInmate empty, the answer is false.
bool mayChange(const TCaseVictims::TState &s, const QString &right)
{
    if (s.ViewMode || right != kVictimFull || s.HMAccessLevel != kVictimFull) return false;
    return !s.IsRelease || s.EditReleasedInmate == kVictimFull;
}

} // namespace

const QString TCaseVictims::kJuvenile = QStringLiteral("[JUVENILE]");

TCaseVictims::TCaseVictims(TdtmHoldmark &Holdmark) : FHoldmark(Holdmark) {}

// Levels are trimmed because the rules compare them exactly: "FA " would otherwise count as no
// right. PanelEnabled comes from the caller, as the module does not hold it.
TCaseVictims::TState TCaseVictims::State(bool PanelEnabled) const
{
    const TdtmHoldmark &m = FHoldmark;
    TState s;
    s.ViewMode = m.xbViewMode;
    s.IsRelease = m.xbIsRelease;
    s.PanelEnabled = PanelEnabled;
    const plat::Dataset &victims = *m.qryVictims;
    s.HasRow = victims.isActive() && !victims.isEmpty();
    s.HMAccessLevel = m.xsHMAccessLevel.trimmed();
    s.EditReleasedInmate = m.xsEditReleasedInmate.trimmed();
    s.ViewVictim = m.xsViewVictimAccessLevel.trimmed();
    s.AddVictim = m.xsAddVictimAccessLevel.trimmed();
    s.DeleteVictim = m.xsDeleteVictimAccessLevel.trimmed();
    s.ViewJuvenile = m.xsHMViewJuvenileInfoAccessLevel.trimmed();
    const plat::Field *juvenile = victims.findField(QStringLiteral("IsJuvenile"));
    // Without a row or without the column the flag is false, so nothing is masked.
    s.CurrentIsJuvenile = s.HasRow && juvenile && juvenile->asBoolean();
    return s;
}

bool TCaseVictims::AddEnabled(const TState &s) { return s.PanelEnabled && mayChange(s, s.AddVictim); }

// The juvenile right is required whoever the current victim is, not just for a juvenile.
bool TCaseVictims::DeleteEnabled(const TState &s)
{
    return s.PanelEnabled && s.HasRow && s.ViewJuvenile == kVictimFull && mayChange(s, s.DeleteVictim);
}

// Neither view mode, release nor the record panel counts here, so victims can still be viewed when
// changes are off. Any level other than empty or "XX" is enough.
bool TCaseVictims::ViewEnabled(const TState &s)
{
    if (s.ViewVictim.isEmpty() || s.ViewVictim == u"XX") return false;
    return !Masks(s.CurrentIsJuvenile, s.ViewJuvenile);
}

// Editing in the window goes by the right to add victims, and does not depend on the record panel.
bool TCaseVictims::WindowEditEnabled(const TState &s)
{
    return s.HasRow && !Masks(s.CurrentIsJuvenile, s.ViewJuvenile) && mayChange(s, s.AddVictim);
}

namespace {

// Why a change of the victims is off before its own right is asked: the
// booking's mode, the record panel, the booking's right.
QString changeWhy(const TCaseVictims::TState &s, const QString &Locked)
{
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease && s.EditReleasedInmate != kVictimFull) return QStringLiteral("The booking is released.");
    if (!s.PanelEnabled) return Locked.isEmpty() ? QStringLiteral("Choose Edit Case Record first.") : Locked;
    if (s.HMAccessLevel != kVictimFull) return QStringLiteral("You do not have the right to change this booking.");
    return {};
}

} // namespace

QString TCaseVictims::AddWhy(const TState &s, const QString &Locked)
{
    if (AddEnabled(s)) return {};
    const QString why = changeWhy(s, Locked);
    return why.isEmpty() ? QStringLiteral("You do not have the right to add victims.") : why;
}

// Once the shared causes, the missing row and the delete right are ruled out, the juvenile right
// is the one condition left for the last text.
QString TCaseVictims::DeleteWhy(const TState &s, const QString &Locked)
{
    if (DeleteEnabled(s)) return {};
    if (const QString why = changeWhy(s, Locked); !why.isEmpty()) return why;
    if (!s.HasRow) return QStringLiteral("The case has no victims.");
    if (s.DeleteVictim != kVictimFull) return QStringLiteral("You do not have the right to delete victims.");
    return QStringLiteral("Deleting a victim needs the right to juvenile information.");
}

QString TCaseVictims::ViewWhy(const TState &s)
{
    if (ViewEnabled(s)) return {};
    if (s.ViewVictim.isEmpty() || s.ViewVictim == u"XX") return QStringLiteral("You do not have the right to view victims.");
    return QStringLiteral("The victim is a juvenile: you do not have the right to juvenile information.");
}

// The last text covers two causes: the add right or the booking level is not "FA".
QString TCaseVictims::WindowEditWhy(const TState &s)
{
    if (WindowEditEnabled(s)) return {};
    if (!s.HasRow) return QStringLiteral("The case has no victims.");
    if (Masks(s.CurrentIsJuvenile, s.ViewJuvenile)) return QStringLiteral("The victim is a juvenile: you do not have the right to juvenile information.");
    if (s.ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (s.IsRelease && s.EditReleasedInmate != kVictimFull) return QStringLiteral("The booking is released.");
    return QStringLiteral("You do not have the right to change victims.");
}

// Unlisted columns get the mark, so a column added to the grid is masked by default.
QVariant TCaseVictims::GridText(const QString &Field)
{
    const QString f = Field.toUpper();
    return f == u"AGE" || f == u"STATE" || f == u"SEX" ? QString() : kJuvenile;
}

// There are three answers: the mark, an empty string, or an invalid QVariant for a field in
// neither list. "ssn" gives the mark, "Sex" an empty string, "AGE" the invalid value, though the
// grid blanks it.
QVariant TCaseVictims::PanelText(const QString &Field)
{
    static const QSet<QString> masked{QStringLiteral("VICLNAME"),       QStringLiteral("VICFNAME"),    QStringLiteral("VICMNAME"),
                                      QStringLiteral("SSN"),            QStringLiteral("ADDRESS"),     QStringLiteral("EYES"),
                                      QStringLiteral("PHONE"),          QStringLiteral("ZIP"),         QStringLiteral("DOB"),
                                      QStringLiteral("PLACEOFBIRTH"),   QStringLiteral("CITIZENSHIP"), QStringLiteral("DRIVERLICENSENO"),
                                      QStringLiteral("HENRY"),          QStringLiteral("OCA_ID"),      QStringLiteral("PRINTS"),
                                      QStringLiteral("SID"),            QStringLiteral("STATE_ID"),    QStringLiteral("EMAIL_ADDRESS"),
                                      QStringLiteral("RELATIONSHIP"),   QStringLiteral("VICTIMLANGUAGE"), QStringLiteral("VICTIMPINCODE"),
                                      QStringLiteral("MESSAGE")};
    static const QSet<QString> emptied{QStringLiteral("SEX"),    QStringLiteral("FBI_ID"), QStringLiteral("HAIR"), QStringLiteral("HEIGHT"),
                                       QStringLiteral("RACE"),   QStringLiteral("WEIGHT"), QStringLiteral("CITY"), QStringLiteral("STATE")};
    const QString f = Field.toUpper();
    if (masked.contains(f)) return kJuvenile;
    if (emptied.contains(f)) return QString();
    return QVariant();
}

bool TCaseVictims::AddVictimFromMNI()
{
    plat::BusyCursor busy;
    TdtmHoldmark &m = FHoldmark;
    // Pending case edits are stored before the module starts adding the victim.
    if (m.qryCases->isActive() && m.qryCases->isEditing()) m.qryCases->post();
    return m.AddVictimFromMNI();
}

// Both questions default to No, and false means nothing was deleted.
bool TCaseVictims::DeleteVictim()
{
    plat::Dataset &victims = *FHoldmark.qryVictims;
    if (!victims.isActive() || victims.isEmpty()) return false;
    const QString text = QStringLiteral("Delete victim: ") + textOf(victims, "VICLNAME") + QStringLiteral(", ") + textOf(victims, "VICFNAME") +
                         QStringLiteral(" ") + textOf(victims, "VICMNAME") + QStringLiteral(" from the list?");
    plat::Prompt &prompt = plat::Prompt::current();
    const QList<plat::Button> yesNo{plat::Button::Yes, plat::Button::No};
    if (prompt.message(plat::MessageKind::Warning, text, yesNo, plat::Button::No) != plat::Button::Yes) return false;
    if (prompt.message(plat::MessageKind::Warning, QStringLiteral("Are you sure?"), yesNo, plat::Button::No) != plat::Button::Yes) return false;
    plat::BusyCursor busy;
    // Pending edits of the row are dropped first, so removal starts from a dataset that is not in
    // edit mode.
    if (victims.isEditing()) victims.cancel();
    victims.remove();
    return true;
}

bool TCaseVictims::ViewFromMNI()
{
    plat::BusyCursor busy;
    FHoldmark.ViewVictimMNIRecord();
    return true;
}

// The booking, victim and case keys are read from the current row, so call it while the victim
// concerned is current.
void TCaseVictims::Log(const QString &Note, const QString &Table, int Event)
{
    const plat::Dataset &victims = *FHoldmark.qryVictims;
    FHoldmark.WriteHoldmarkTransLog(textOf(victims, "BOOKNO"), textOf(victims, "VICVORNID"), textOf(victims, "CASENO"), Note, Table,
                                    TqvTransEventType(Event));
}

// The rule is asked again here, with true for the panel because the window's rule ignores it. The
// log entry is written when editing starts, so it stands even if the edit is later cancelled.
bool TCaseVictims::EditInWindow()
{
    plat::Dataset &victims = *FHoldmark.qryVictims;
    if (!WindowEditEnabled(State(true))) return false;
    if (!victims.isEditing()) victims.edit();
    Log(QStringLiteral("Edit Victim Record"), QStringLiteral("Victims"), etUpdate);
    return true;
}

/*
 * Takes one charge row of qryIncChrg through adding, viewing and deleting while a dialog outside
 * this class does the typing. A Begin call prepares or checks the row and logs it, and the
 * matching End call then posts, cancels or removes the row by the dialog's answer. Both End calls
 * finish stored work in ShowType, which rereads the list and places it by charge type. The class
 * holds only a reference to the module, so its whole state is the datasets' current row and edit
 * mode, and the row must not move between a Begin and its End.
 */
#include "legal/incidents/InstChargeRules.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "foundation/utTransLog.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"

namespace {

// The edit state is asked first so that a first charge still being appended counts, even if the
// dataset calls itself empty.
bool hasChargeRow(const plat::Dataset &d) { return d.isActive() && (d.isEditing() || !d.isEmpty()); }

} // namespace

const QString TInstChargeRules::kNoneToView = QStringLiteral("There are no records available to view.");
const QString TInstChargeRules::kNoneToDelete = QStringLiteral("There are no records available to delete.");

TInstChargeRules::TInstChargeRules(TdtmHMIncident &Module) : FModule(Module) {}

QString TInstChargeRules::IncidentNo() const
{
    const plat::Dataset &row = *FModule.tblIncide;
    // The row of tblIncide wins; xsIncidentNo serves only while no incident row is loaded or in
    // edit.
    return hasChargeRow(row) ? row.fieldByName(QStringLiteral("INCIDENTNO")).asString().trimmed() : FModule.xsIncidentNo;
}

void TInstChargeRules::BeginAdd()
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    if (!charges.isActive()) charges.open();
    // An edit left open on another charge is stored before the new row starts.
    if (charges.isEditing()) charges.post();
    charges.append();
    // Key and incident number go in before the dialog opens, so the row carries both whoever posts
    // it.
    charges.fieldByName(QStringLiteral("UNIQUEKEY")).setValue(GetUniqueID());
    charges.fieldByName(QStringLiteral("INCIDENTNO")).setValue(IncidentNo());
    FModule.WriteJailIncidentTransLog(IncidentNo(), QString(), QString(), QStringLiteral("Add Inst. Charge"), QStringLiteral("IncChrg"), etAdd);
}

void TInstChargeRules::EndAdd(bool Accepted)
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    if (!hasChargeRow(charges)) return;
    // Read now, because ShowType refreshes the list and needs the type to find the charge again.
    const QString type = charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).asString().trimmed();
    // A row still in edit is cancelled. One the dialog has already posted is removed only after
    // OK: after Cancel with nothing in edit, the current row may be an older charge.
    if (!Accepted || type.isEmpty()) {
        // A charge without a type is not kept, whether the dialog stored it or not.
        if (charges.isEditing()) charges.cancel();
        else if (Accepted) charges.remove();
        return;
    }
    if (charges.isEditing()) charges.post();
    ShowType(type);
}

bool TInstChargeRules::BeginEdit()
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    if (!charges.isActive() || charges.isEmpty()) {
        plat::Prompt::current().warning(kNoneToView);
        return false;
    }
    FModule.WriteJailIncidentTransLog(IncidentNo(), QString(), QString(), QStringLiteral("View Inst. Charge"), QStringLiteral("IncChrg"),
                                      etView);
    return true;
}

void TInstChargeRules::EndEdit(bool Accepted)
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    // The dialog may have posted or cancelled by itself; then only the list is left to place.
    if (!charges.isEditing()) {
        if (Accepted && hasChargeRow(charges)) ShowType(charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).asString().trimmed());
        return;
    }
    if (!Accepted) {
        charges.cancel();
        return;
    }
    const QString type = charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).asString().trimmed();
    charges.post();
    ShowType(type);
}

// With types A, B, B in the list, B stops on the second row; a type no longer listed falls back to
// the first row. An empty type leaves the row where the refresh put it.
void TInstChargeRules::ShowType(const QString &Type)
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    RefreshDataSet(charges);
    if (!Type.isEmpty()) {
        // The first charge of that type in the list's order.
        for (charges.first(); !charges.eof(); charges.next())
            if (charges.fieldByName(QStringLiteral("TYPEOFCHARGE")).asString().trimmed() == Type) return;
        charges.first();
    }
}

bool TInstChargeRules::DeleteCharge()
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    plat::Prompt &prompt = plat::Prompt::current();
    if (!charges.isActive() || charges.isEmpty()) {
        prompt.warning(kNoneToDelete);
        return false;
    }
    FModule.WriteJailIncidentTransLog(IncidentNo(), QString(), QString(), QStringLiteral("Delete Inst. Charge"), QStringLiteral("IncChrg"),
                                      etDelete);
    if (!prompt.confirm(QStringLiteral("You are about to DELETE the charge: ") +
                        charges.fieldByName(QStringLiteral("SHORTDESCRIPTION")).asString() + QStringLiteral(".  Are you sure?")))
        return false;
    // Pending changes are dropped first so that the removal acts on the stored row.
    if (charges.isEditing()) charges.cancel();
    charges.remove();
    return true;
}

void TInstChargeRules::ChargeTypeChosen(const QString &ChargeCode)
{
    plat::Dataset &charges = *FModule.qryIncChrg;
    if (!charges.isEditing() || ChargeCode.trimmed().isEmpty()) return;
    plat::Dataset &types = *FModule.tblCFGINCHRG;
    if (!types.isActive()) types.open();
    // An unknown code leaves the charge's text and penalty as they were.
    if (!types.locate(QStringLiteral("CHARGECODE"), QVariant(ChargeCode.trimmed()))) return;
    // The charge keeps as much of the type's wording as its columns hold.
    const auto take = [&charges, &types](const QString &to, const QString &from) {
        const plat::Field &source = types.fieldByName(from);
        // A length of 0 or less means no limit is applied. With room for 10, a text of 14
        // characters keeps its first 10.
        const int room = charges.columnLength(to);
        if (source.isNull()) charges.fieldByName(to).clear();
        else charges.fieldByName(to).setValue(room > 0 ? source.asString().left(room) : source.asString());
    };
    take(QStringLiteral("SHORTDESCRIPTION"), QStringLiteral("CHARGEDESC"));
    take(QStringLiteral("PENALTY"), QStringLiteral("PENALTY"));
}

/*
 * Decides what a user may do with a booking's assessment and custody assessment lists, and carries
 * out the adding, viewing, deleting and copying behind those commands. The rights are a snapshot
 * of the booking module's levels and window state, and the rules and the explanation texts are
 * worked out from that snapshot alone. The record work runs on the module's shared datasets, so
 * each operation acts on whichever row is current there. Changes to assessments, and deletes from
 * either list, are made in a transaction, and the dataset is read again when one fails. Custody
 * assessments are appended here but saved or cancelled by the window that the caller passes in as
 * a function.
 */
#include "custody/classification/AssessmentSelection.h"

#include "booking/dmHoldmark.h"
#include "custody/classification/CustodyClassification.h"
#include "custody/forms/dmUserDefForms.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/utTransLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/Prompt.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QScopeGuard>

namespace {

// Spaces around the level are ignored but case is not: " FA " grants, while "fa", an empty level
// or any other code does not.
bool full(const QString &Level) { return Level.trimmed() == u"FA"; }

plat::Dataset &assessments(TdtmHoldmark &m)
{
    // A missing dataset is an error for the caller, unlike an empty list, which the commands
    // answer with a message.
    if (!m.qryAsses) throw plat::DbError(QStringLiteral("The assessments are not open."));
    return *m.qryAsses;
}

plat::Dataset &custodyAssessments(TdtmHoldmark &m)
{
    if (!m.qryHMCUSTODYASSESS) throw plat::DbError(QStringLiteral("The custody assessments are not open."));
    return *m.qryHMCUSTODYASSESS;
}

// The active test comes first, so a closed dataset counts as having no row and is not asked
// whether it is empty.
bool hasRow(const plat::Dataset &d) { return d.isActive() && !d.isEmpty(); }

// A text cut to the column's length, so that a longer booking value still fits.
QVariant fitted(plat::Dataset &Row, const QString &Column, const QVariant &Value)
{
    // Dates, numbers and unset values pass through unchanged; only text can be too long for its
    // column.
    if (Value.typeId() != QMetaType::QString) return Value;
    const int length = Row.columnLength(Column);
    // A length of 0 or less means no limit is known and the text stays whole. With a length of 5,
    // "ABCDEFG" is stored as "ABCDE".
    return length > 0 ? QVariant(Value.toString().left(length)) : Value;
}

// After a failed transaction the list shows again what the database holds:
// a row posted or deleted before the rollback is put back as it was.
void resync(plat::Dataset &d)
{
    // A dataset still in edit is left alone, so that a refresh does not drop what was entered.
    // Callers cancel a half-made insert first, or this would do nothing.
    try {
        if (!d.isEditing() && d.isActive()) RefreshDataSet(d);
    } catch (...) {
        // The first failure is the one reported.
    }
}

} // namespace

// ---------------------------------------------------------------- rights

TAssessmentSelectionRights TAssessmentSelectionRights::Of(const TdtmHoldmark &h)
{
    // The levels are copied as they stand and trimmed only when tested. The copy does not follow
    // later changes in the module, so it has to be taken again after the view mode or the release
    // state changes.
    TAssessmentSelectionRights r;
    r.Module = h.xsHMAccessLevel;
    r.Classification = h.xsHMCLASSIAccessLevel;
    r.ViewAssessment = h.xsViewAssessmentAccess;
    r.AddEditAssessment = h.xsAddEditAssessmentAccess;
    r.DeleteAssessment = h.xsDeleteAssessmentAccess;
    r.PrintAssessment = h.xsPrintAssessmentAccess;
    r.ViewCustody = h.xsViewCustodyAssess;
    r.AddEditCustody = h.xsAddEditCustodyAssess;
    r.DeleteCustody = h.xsDeleteCustodyAssess;
    r.EditReleased = h.xsEditReleasedInmate;
    r.ViewMode = h.xbViewMode;
    r.Released = h.xbIsRelease;
    return r;
}

// A released booking takes no new assessment, even from a user who may edit released inmates; the
// custody list is more lenient.
bool TAssessmentSelectionRights::AddRecord() const { return !ViewMode && !Released && full(AddEditAssessment) && full(Module); }

bool TAssessmentSelectionRights::ViewRecord() const { return full(ViewAssessment); }

bool TAssessmentSelectionRights::DeleteRecord() const { return !ViewMode && !Released && full(DeleteAssessment) && full(Module); }

bool TAssessmentSelectionRights::MayAddAssessment() const { return full(Classification); }

bool TAssessmentSelectionRights::AddCustodyRecord() const
{
    if (ViewMode) return false;
    // On a released booking the right to edit released inmates takes the place of the module
    // right, which is not asked for then.
    return Released ? full(AddEditCustody) && full(EditReleased) : full(AddEditCustody) && full(Module);
}

bool TAssessmentSelectionRights::ViewCustodyRecord(bool HasRow) const { return HasRow && full(ViewCustody); }

bool TAssessmentSelectionRights::DeleteCustodyRecord(bool HasRow) const
{
    if (!HasRow || ViewMode) return false;
    // Deleting is stricter than adding: a released booking needs the module right and the released
    // right together with the delete right.
    return full(DeleteCustody) && full(Module) && (!Released || full(EditReleased));
}

bool TAssessmentSelectionRights::FormMayEdit() const
{
    // The module level plays no part here, so a stored form can be editable while the Add command
    // of the list is disabled.
    return full(AddEditAssessment) && !ViewMode && (!Released || full(EditReleased));
}

bool TAssessmentSelectionRights::FormMayPrint() const { return full(PrintAssessment); }

namespace {
QString selectionTakes(const char *rights)
{
    return QStringLiteral("This takes the %1 at full access (FA).").arg(QLatin1String(rights));
}
} // namespace

QString TAssessmentSelectionRights::AddRecordWhy() const
{
    // The rule itself is asked first, so the explanation is empty exactly when the command is
    // enabled. View mode and release come before the rights because no right in this rule would
    // lift them.
    if (AddRecord()) return {};
    if (ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (Released) return QStringLiteral("The booking is released.");
    return selectionTakes("ADDEDIT_ASSESS and HOLDMARK RUN rights");
}

QString TAssessmentSelectionRights::ViewRecordWhy() const { return ViewRecord() ? QString() : selectionTakes("VIEW_ASSESSMENT right"); }

QString TAssessmentSelectionRights::DeleteRecordWhy() const
{
    if (DeleteRecord()) return {};
    if (ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    if (Released) return QStringLiteral("The booking is released.");
    return selectionTakes("DEL_ASSESSMENT and HOLDMARK RUN rights");
}

QString TAssessmentSelectionRights::AddCustodyRecordWhy() const
{
    if (AddCustodyRecord()) return {};
    if (ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    // The rights named follow the branch AddCustodyRecord takes for a released or a current
    // booking; change the two together.
    return Released ? selectionTakes("AddEditCustRecs and EDIT_RELEASED rights") : selectionTakes("AddEditCustRecs and HOLDMARK RUN rights");
}

QString TAssessmentSelectionRights::ViewCustodyRecordWhy(bool HasRow) const
{
    if (ViewCustodyRecord(HasRow)) return {};
    return HasRow ? selectionTakes("ViewCustRecs right") : QStringLiteral("There is no custody assessment to view.");
}

QString TAssessmentSelectionRights::DeleteCustodyRecordWhy(bool HasRow) const
{
    if (DeleteCustodyRecord(HasRow)) return {};
    // The missing row is named first, since neither rights nor leaving view mode would help
    // without one.
    if (!HasRow) return QStringLiteral("There is no custody assessment to delete.");
    if (ViewMode) return QStringLiteral("The booking is shown for viewing only.");
    return Released ? selectionTakes("DeleteCustRecs, HOLDMARK RUN and EDIT_RELEASED rights") : selectionTakes("DeleteCustRecs and HOLDMARK RUN rights");
}

// ---------------------------------------------------------------- assessments

QString TAssessmentSelection::LookupSPN(TdtmHoldmark &Holdmark, const QString &MNINo)
{
    // A blank number is answered without a query, as it identifies nobody.
    if (MNINo.trimmed().isEmpty() || !Holdmark.dbJAIL) return {};
    // The person index shares the site's session: mni_id is read there.
    const QVariant id = Holdmark.dbJAIL->scalar(QStringLiteral("SELECT id FROM mni_id WHERE mnino = :MNINO AND typefkey = :TYPEFKEY "
                                                               "ORDER BY UNIQUEKEY LIMIT 1"),
                                                {{QStringLiteral("MNINO"), MNINo}, {QStringLiteral("TYPEFKEY"), QLatin1String(kSpnIdentifierType)}});
    // Should a person have several identifiers of this type, the one with the lowest UNIQUEKEY is
    // taken, so repeated lookups agree.
    return id.isNull() ? QString() : id.toString().trimmed();
}

QString TAssessmentSelection::PrimaryAgency(TdtmHoldmark &Holdmark)
{
    if (!Holdmark.dbJAIL) return QLatin1String(kNoPrimaryAgency);
    // PRIMARY is a reserved word in SQL and has to stay in quotes as a column name. The order
    // settles which agency wins if several are marked primary.
    const QVariant org =
        Holdmark.dbJAIL->scalar(QStringLiteral("SELECT ORG FROM CFGAGNCY WHERE \"PRIMARY\" = 1 ORDER BY ORG_ABBREV, UNIQUEKEY LIMIT 1"));
    const QString name = org.isNull() ? QString() : org.toString().trimmed();
    // A primary agency with a blank ORG counts as none, so AGENCY is not stored empty.
    return name.isEmpty() ? QLatin1String(kNoPrimaryAgency) : name;
}

bool TAssessmentSelection::AddRecord(plat::Field *UserForm)
{
    // A missing right is told to the user and answered with false, while a missing booking below
    // is thrown as an error.
    if (!TAssessmentSelectionRights::Of(m).MayAddAssessment()) {
        plat::Prompt::current().information(QStringLiteral("No Rights"));
        return false;
    }
    plat::Dataset *booking = m.xsJailTableInUse.data();
    if (!booking || !hasRow(*booking)) throw plat::DbError(QStringLiteral("No booking is in hand."));
    plat::Dataset &a = assessments(m);
    // The list has to be open before the form check, which is given this dataset, and before the
    // append.
    if (!a.isActive()) {
        a.params().set(QStringLiteral("BookNo"), m.xsHMNO);
        a.open();
    }
    // A form that cannot open would leave an empty assessment behind.
    if (UserForm) {
        QString form;
        if (!dtmUserDefForms()->OpenFormToShow(form, *UserForm, a)) return false;
    }
    // The clock is read once, so that the day and the time of the row belong to the same moment
    // even around midnight.
    const QDateTime now = plat::Clock::current().now();
    // A time without a day is held on 1899-12-30, day zero of OLE dates, and cut to whole seconds:
    // 14:05:09.730 becomes 1899-12-30 14:05:09.
    const QDateTime assessTime(QDate(1899, 12, 30), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    // A form's date-time picker shows the time too: its row starts at the moment it is made, not at midnight.
    const QDateTime day(now.date(), UserForm ? assessTime.time() : QTime(0, 0));
    // Both lookups run before the transaction, so a failure in either leaves no row behind.
    const QString spn = LookupSPN(m, m.xsHMMNINO);
    const QString agency = PrimaryAgency(m);
    try {
        plat::Transaction transaction(*m.dbJAIL);
        a.append();
        auto set = [&a](const QString &column, const QVariant &value) { a.fieldByName(column).setValue(fitted(a, column, value)); };
        auto copy = [&](const char *from, const char *to) {
            // A column the booking lacks, or holds as null, is skipped, so nothing is written to
            // the new row for it.
            const plat::Field *f = booking->findField(QLatin1String(from));
            if (f && !f->isNull()) set(QLatin1String(to), f->value());
        };
        // BOOKNO is copied here too, but the module's own booking number is set over it further
        // down.
        for (const char *c : {"LNAME", "FNAME", "MNAME", "BOOKNO", "DOB", "SEX", "RACE", "HEIGHT", "WEIGHT", "EYES", "HAIR", "PLACEOFBIRTH"})
            copy(c, c);
        // Source and target differ in name from here on; RELEGION is the column's actual spelling
        // in this table.
        copy("RELIGION", "RELEGION");
        copy("PHYSICALADDRESS", "INMATE_ADDRESS");
        copy("PHONENO", "INMATE_PHONENO");
        copy("AGE", "AGE");
        copy("SID", "SID");
        set(QStringLiteral("SPN"), spn);
        set(QStringLiteral("BOOKNO"), m.xsHMNO);
        set(QStringLiteral("VORNID"), m.xsHMMNINO);
        set(QStringLiteral("ASSESSDATE"), day);
        set(QStringLiteral("ASSESSTIME"), assessTime);
        set(QStringLiteral("DATE_INMATESIGN"), day);
        set(QStringLiteral("DATE_OFFICERINTERVIEW"), day);
        set(QStringLiteral("AGENCY"), agency);
        // The post comes before the log row, which reads its keys from the new record. Both share
        // the transaction, so neither is kept without the other.
        a.post();
        m.WriteHoldmarkTransLogInTransaction(a.value(QStringLiteral("BOOKNO")).toString(), a.value(QStringLiteral("VORNID")).toString(), QString(),
                                             QStringLiteral("Add Assessment Record"), QStringLiteral("HOLDMARK"), etAdd);
        transaction.commit();
    } catch (...) {
        // A row the database refused is not left half-made in the list.
        if (a.state() == plat::Dataset::State::Insert) a.cancel();
        // By now the transaction object is gone, so the refresh reads the state after it ended.
        resync(a);
        throw;
    }
    return true;
}

bool TAssessmentSelection::ViewRecord()
{
    plat::Dataset &a = assessments(m);
    if (!hasRow(a)) {
        plat::Prompt::current().information(QStringLiteral("No records to view"));
        return false;
    }
    // The view is logged before the caller opens anything; if logging throws, the record is not
    // shown.
    m.WriteHoldmarkTransLog(a.value(QStringLiteral("BOOKNO")).toString(), a.value(QStringLiteral("VORNID")).toString(), QString(),
                            QStringLiteral("View Assessment Record"), QStringLiteral("HOLDMARK"), etView);
    return true;
}

bool TAssessmentSelection::DeleteCurrent(const QString &Table, const QString &Key2Column, const QString &Note)
{
    // Table chooses the dataset and is also the table name written to the log. Any name but
    // HMCUSTODYASSESS means the assessment list.
    plat::Dataset &d = Table == u"HMCUSTODYASSESS" ? custodyAssessments(m) : assessments(m);
    // A row still being inserted is not in the database yet, so there is nothing to delete.
    if (!hasRow(d) || d.state() == plat::Dataset::State::Insert) {
        plat::Prompt::current().warning(QStringLiteral("There are no records available to view."));
        return false;
    }
    if (!plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to delete the selected record?"), plat::Button::No)) return false;
    // Pending changes are dropped first, so that the keys logged are the stored ones and not
    // half-typed values.
    if (d.isEditing()) d.cancel();
    // The keys are read before the delete, because afterwards the dataset no longer stands on this
    // row.
    const QString key1 = d.value(QStringLiteral("BOOKNO")).toString(), key2 = d.value(Key2Column).toString();
    try {
        plat::Transaction transaction(*m.dbJAIL);
        d.remove();
        // The row records a delete that happened.
        m.WriteHoldmarkTransLogInTransaction(key1, key2, QString(), Note, Table, etDelete);
        transaction.commit();
    } catch (...) {
        resync(d);
        throw;
    }
    return true;
}

bool TAssessmentSelection::DeleteRecord()
{
    return DeleteCurrent(QStringLiteral("HOLDMARK"), QStringLiteral("VORNID"), QStringLiteral("Delete Assessment Record"));
}

bool TAssessmentSelection::CopyRecord()
{
    plat::Dataset &a = assessments(m);
    if (!hasRow(a)) {
        plat::Prompt::current().information(QStringLiteral("No records to copy"));
        return false;
    }
    // Pending changes are saved first, outside the transaction below: they stay saved even if the
    // copy fails.
    if (a.isEditing()) a.post();
    // The values are collected before the append, which moves the dataset to the new, empty row.
    QList<std::pair<QString, QVariant>> values;
    for (int i = 0; i < a.fieldCount(); ++i) {
        const plat::Field &f = a.field(i);
        // Only stored columns are copied, not calculated or lookup fields. The key is left out, as
        // the copy must not carry the same key as its source.
        if (f.kind() != plat::FieldKind::Data || f.name().toUpper() == u"UNIQUEKEY") continue;
        values.append({f.name(), f.value()});
    }
    try {
        plat::Transaction transaction(*m.dbJAIL);
        a.append();
        for (const auto &[name, value] : values) a.fieldByName(name).setValue(value);
        a.post();
        transaction.commit();
    } catch (...) {
        if (a.state() == plat::Dataset::State::Insert) a.cancel();
        resync(a);
        throw;
    }
    return true;
}

void TAssessmentSelection::WriteAssessmentPrintLog()
{
    plat::Dataset &a = assessments(m);
    // Prints are logged under HMASSES, while adding, viewing and deleting are logged under
    // HOLDMARK; whoever searches the log by table needs both names.
    m.WriteHoldmarkTransLog(a.value(QStringLiteral("BOOKNO")).toString(), a.value(QStringLiteral("VORNID")).toString(), QString(),
                            QStringLiteral("Print Inmate Assessment Report"), QStringLiteral("HMASSES"), etPrint);
}

void TAssessmentSelection::SortBy(bool ByTime)
{
    // Rows made by AddRecord hold their time on one fixed day, so sorting by time orders them by
    // time of day, whatever their date.
    SetDataSetOrderBy(assessments(m), ByTime ? QStringLiteral("ASSESSTIME") : QStringLiteral("ASSESSDATE"));
}

std::unique_ptr<TQvUserFormPrint> TAssessmentSelection::UserFormPrint(const QString &FormName) const
{
    const bool signatures = TdtmHMInmateDetailsBase::SignedPrint(true, QStringLiteral("9"));
    // The key is read now, so the print belongs to the row current at this call. A form named
    // INTAKE prints with REPORTS/INTAKE.rpt.
    return std::make_unique<TQvUserFormPrint>(QStringLiteral("REPORTS/") + FormName + QStringLiteral(".rpt"), QStringLiteral("UKEY"), true,
                                              assessments(m).value(QStringLiteral("UNIQUEKEY")), signatures,
                                              QStringLiteral("Jail Signature Reports"), QStringLiteral("9"));
}

// ---------------------------------------------------------------- custody assessments

bool TAssessmentSelection::AddCustodyRecord(const std::function<void()> &ShowWindow)
{
    // The kind flags live only while the classification window is open.
    const auto clear = qScopeGuard([this] { TCustodyAssessments::SetKindFlags(m, QString()); });
    const QString type = TCustodyAssessments::ChooseAssessmentType(m);
    if (type.isEmpty()) return false;
    plat::Dataset &c = custodyAssessments(m);
    try {
        // The append stands inside the try because it can fail after the new row exists, for
        // instance while a column is being filled; that row is then cancelled.
        TCustodyAssessments::AppendCustodyAssessRec(m, type);
        ShowWindow();
    } catch (...) {
        if (c.state() == plat::Dataset::State::Insert) c.cancel();
        throw;
    }
    // Reached when the window closed without an error; a posted row is no longer in insert state
    // and is kept.
    if (c.state() == plat::Dataset::State::Insert) c.cancel();
    // True says that the window was shown, not that an assessment was saved.
    return true;
}

bool TAssessmentSelection::ViewCustodyRecord(const std::function<void()> &ShowWindow)
{
    plat::Dataset &c = custodyAssessments(m);
    if (!hasRow(c)) {
        plat::Prompt::current().information(QStringLiteral("No records to view"));
        return false;
    }
    // The guard is set up before the flags, so they are cleared even if logging or the window
    // throws.
    const auto clear = qScopeGuard([this] { TCustodyAssessments::SetKindFlags(m, QString()); });
    m.WriteHoldmarkTransLog(c.value(QStringLiteral("BOOKNO")).toString(), c.value(QStringLiteral("MNINO")).toString(), QString(),
                            QStringLiteral("View Initial Custody Assessment Record"), QStringLiteral("HMCUSTODYASSESS"), etView);
    // The window puts the row into edit for a user who may change it.
    TCustodyAssessments::SetKindFlags(m, c.value(QStringLiteral("CLASSIFICATIONTYPE")).toString());
    ShowWindow();
    return true;
}

bool TAssessmentSelection::DeleteCustodyRecord()
{
    return DeleteCurrent(QStringLiteral("HMCUSTODYASSESS"), QStringLiteral("MNINO"), QStringLiteral("Delete Custody Assessment Record"));
}

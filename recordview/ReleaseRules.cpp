/*
 * Decides whether the inmate of a booking may be released. InmateCanBeReleased takes the Release
 * tab's values and runs two rule lists in order: errors, which stop the release, then warnings,
 * which the user may override and confirm. After that come the registration notice, which records
 * an answer but doesn't stop the release, and the fingerprint step, whose answer becomes the
 * result. Rules that read the database do so through checked(), so a failed read refuses the
 * release instead of counting as a pass. The rules hold references to the module and to this
 * object, so a list must be validated while both exist.
 */
#include "recordview/ReleaseRules.h"

#include "booking/BookingIniProvider.h"
#include "booking/HMBondTotals.h"
#include "booking/HoldmarkSupport.h"
#include "booking/ValidationTools.h"
#include "booking/dmCell.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Value.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/FingerPrints.h"
#include "recordview/InmateRecord.h"

#include <QDateTime>

const QString TReleaseRules::kRegistrationCaption = QStringLiteral("Sexual Predator / Offender Registration");
const QString TReleaseRules::kRegistrationText =
    QStringLiteral("This Inmate has been flagged as a Sexual Predator or Offender, as per Statute you are required to register this "
                   "Inmate prior to release.");

namespace {

// The event table of the booking's own log rows.
const QString kBookingTable = QStringLiteral("HOLDMARK");

// A rule whose check sets it passed first and failed when the test holds.
TValidationRule *rule(const QString &caption, const QString &message, QObject *control, std::function<bool()> fails)
{
    // Starting from passed lets the same rule be validated again after the user has corrected
    // something. If the test throws, the status is still passed, so it is the exception, not the
    // status, that must hold the release back.
    return new TValidationRule(caption, message, control, [fails = std::move(fails)](TValidationRule *self) {
        self->SetStatus(vsPassed);
        if (fails()) self->SetStatus(vsFailed);
    });
}

QString messageOf(const std::exception &e) { return hmsupport::messageOf(e); }

// A check of the release that could not read: it names what it could not read.
class EReleaseCheckNotRead : public std::runtime_error {
public:
    // The base class gets a fixed text; the part meant for the user travels in What() with a
    // capital W, which is separate from the standard what().
    explicit EReleaseCheckNotRead(QString What) : std::runtime_error("release check not read"), FWhat(std::move(What)) {}
    const QString &What() const { return FWhat; }

private:
    QString FWhat;
};

// The answer of a check, or, when its read fails, the release stopped with
// what it could not read (a read that told its own failure and gave up
// stops it just the same).
template <typename Read>
auto checked(const QString &What, Read read) -> decltype(read())
{
    try {
        return read();
    } catch (const std::exception &) {
        // The text of the original exception is dropped here, and the user is told just which item
        // was not read. Throwing a type of its own lets InmateCanBeReleased tell an unread check
        // from other errors.
        throw EReleaseCheckNotRead(What);
    }
}

} // namespace

// The dialogs may be left unset, but not with the same effect: without ShowErrors or Highlight
// that step is skipped, while without ShowWarnings a failed warning refuses the release.
TReleaseRules::TReleaseRules(TInmateRecord &Record, TReleaseDialogs Dialogs, TReleaseControls Controls)
    : FRecord(Record), FDialogs(std::move(Dialogs)), FControls(Controls)
{
}

QVariant TReleaseRules::Booking(const char *Field) const { return FRecord.Value(QLatin1String(Field)); }

QString TReleaseRules::NotReleasedText(const QString &InmateName)
{
    return QStringLiteral("Inmate [") + InmateName + QStringLiteral("] was not released.");
}

// Takes a snapshot of the stored row in the form the error rules judge. The rules look at the
// values handed to them, not at the row, so values from another source can be checked the same
// way; just the booking's date, time and numbers are still read from the record.
TReleaseTabValues TReleaseRules::ValuesOf(const TInmateRecord &Record)
{
    // Trimming here makes a field of blanks equal to an empty one.
    const auto text = [&Record](const char *field) { return Record.Value(QLatin1String(field)).toString().trimmed(); };
    const auto tick = [&Record](const char *field) { return Record.Flag(QLatin1String(field)); };
    TReleaseTabValues v;
    v.Jurisdiction = text("JURISDICTION");
    v.InmateStatus = text("INMATESTATUS");
    const QVariant date = Record.Value(QStringLiteral("RELDATE")), time = Record.Value(QStringLiteral("RELTIME"));
    // A null date or time leaves the member as it was constructed, and the rules for a missing
    // release date and time test it with isValid().
    if (!date.isNull()) v.ReleaseDate = date.toDateTime().date();
    if (!time.isNull()) v.ReleaseTime = time.toDateTime().time();
    v.Supervisor = text("RELSUPNAME");
    v.Officer = text("RELOFFNAME");
    v.DoNotRelease = tick("DONOTREL");
    v.Hold = tick("HOLD");
    v.HoldForExtradition = tick("HOLDEXT");
    v.Escape = tick("RELESCAPE");
    v.TimeServed = tick("RELTIMESERVED");
    v.Other = tick("RELOTH");
    v.RorPtrOther = tick("RELROR");
    v.CourtOrder = tick("RELCOURTORDER");
    v.Transferred = tick("RELTXR");
    v.DemandingAgency = tick("RELDEMANDAGENCY");
    v.ExtraditedTo = tick("RELEXT");
    v.CareCenter = tick("RELCARECENTER");
    v.BondOutPayment = tick("BONDOUT");
    v.Furlough = tick("RELFUR");
    // A stored amount of nothing reads as a text of its own: the field shows "$0.00".
    const QVariant amount = Record.Value(QStringLiteral("BONDOUTAMOUNT"));
    if (!amount.isNull())
        v.BondOutAmount = amount.metaType() == QMetaType::fromType<plat::Money>() ? amount.value<plat::Money>().toString() : amount.toString();
    v.ExtraditionPlace = text("RELEXTTO");
    v.DemandingAgencyName = text("RELDEMANDAGNCYDESC");
    return v;
}

// Tells the user that the release did not happen. InmateCanBeReleased calls it for each refusal it
// makes itself; a refusal by the fingerprint step is returned without it.
void TReleaseRules::NotReleased()
{
    plat::Prompt::current().message(plat::MessageKind::Information, NotReleasedText(FRecord.Module().xsInmateName), {plat::Button::Ok});
}

// ---------------------------------------------------------------- the rules

void TReleaseRules::AddReleaseErrorRules(TValidationList &List, const TReleaseTabValues &v)
{
    // Each rule keeps its own copy of the values, so a change made on the tab after this call is
    // not seen until a new list is built.
    TdtmHoldmark &m = FRecord.Module();
    const auto empty = [](const QString &text) { return text.trimmed().isEmpty(); };
    // The setting is read inside the test, so it counts as it stands when the list is validated,
    // not when it is built. The status rule below works the same way.
    List.Add(rule(QStringLiteral("Jurisdiction Not Set"), QStringLiteral("Inmate Jurisdiction is required."), nullptr,
                  [v, empty] { return BookingIniProvider::GetJurisdictionIsRequired() && empty(v.Jurisdiction); }));
    List.Add(rule(QStringLiteral("Inmate Status Not Set"), QStringLiteral("Inmate Status is required."), nullptr,
                  [v, empty] { return BookingIniProvider::GetInmateStatusIsRequired() && empty(v.InmateStatus); }));
    List.Add(rule(QStringLiteral("Release Reason Not Set"), QStringLiteral("You must select a reason for release!"), nullptr, [v] {
        // One ticked reason is enough, and several together also pass. Hold, HoldForExtradition
        // and DoNotRelease are not reasons and have rules of their own.
        return !(v.Escape || v.TimeServed || v.Other || v.RorPtrOther || v.CourtOrder || v.Transferred || v.DemandingAgency ||
                 v.ExtraditedTo || v.CareCenter || v.BondOutPayment || v.Furlough);
    }));
    List.Add(rule(QStringLiteral("Do Not Release Set"), QStringLiteral("This inmate record is marked \"Do Not Release\"."), nullptr,
                  [v] { return v.DoNotRelease; }));
    List.Add(rule(QStringLiteral("Release Date Not Set"), QStringLiteral("A release date is needed."), FControls.dedDateOfRelease,
                  [v] { return !v.ReleaseDate.isValid(); }));
    List.Add(rule(QStringLiteral("Release Time Not Set"), QStringLiteral("A release time is needed."), FControls.edTimeOfRelease,
                  [v] { return !v.ReleaseTime.isValid(); }));
    List.Add(rule(QStringLiteral("Release Before Booking"), QStringLiteral("The release date/time cannot be before the booking date/time."),
                  FControls.dedDateOfRelease, [this, v] {
                      // A missing date or time is already reported by the two rules above, so this
                      // one passes rather than add a second error for the same gap.
                      if (!v.ReleaseDate.isValid() || !v.ReleaseTime.isValid()) return false;
                      const QVariant bookDate = Booking("BOOKDATE"), bookTime = Booking("BOOKTIME");
                      if (bookDate.isNull()) return false;
                      // A booking without a time counts from midnight, so a release at any time on
                      // the booking day passes. The comparison below is strict: for a booking on
                      // 10 May at 14:30, a release at 14:30 that day passes and one at 14:29
                      // fails.
                      const QDateTime booked(bookDate.toDateTime().date(), bookTime.isNull() ? QTime(0, 0) : bookTime.toDateTime().time());
                      return QDateTime(v.ReleaseDate, v.ReleaseTime) < booked;
                  }));
    List.Add(rule(QStringLiteral("Supervisor Not Set"), QStringLiteral("The supervisors name has not been entered."),
                  FControls.dlstSupervisorName, [v, empty] { return empty(v.Supervisor); }));
    List.Add(rule(QStringLiteral("Releasing Officer Name Not Set"), QStringLiteral("The officers name has not been entered."),
                  FControls.dlstOfficerName, [v, empty] { return empty(v.Officer); }));
    List.Add(rule(QStringLiteral("Hold on Inmate"), QStringLiteral("This inmate is checked to be kept on hold. Uncheck to release."), nullptr,
                  [v] { return v.Hold; }));
    List.Add(rule(QStringLiteral("No Bond Cases"), QStringLiteral("This inmate has no bond cases and can't be released."), nullptr, [&m] {
        // Without checked() a failed read would end in the general handler of InmateCanBeReleased
        // as a procedure error, instead of a warning that names the cases.
        return checked(QStringLiteral("The booking's cases"), [&m] { return m.AnyCaseNoBond(TCheckFailure::Raise); });
    }));
    List.Add(rule(QStringLiteral("Empty Bond Amount"), QStringLiteral("Inmate Check For Bond Out but amount or Power No. had not been entered"),
                  FControls.dedBondOutAmount, [v, empty] { return v.BondOutPayment && empty(v.BondOutAmount); }));
    List.Add(rule(QStringLiteral("Insufficient Bond Amount"),
                  QStringLiteral("Bond Out Amount entered will not cover bond.  Inmate cannot be released."), FControls.dedBondOutAmount,
                  [this, &m, v, empty] {
                      // Without a bond payment there is nothing to cover, and an empty amount
                      // belongs to the rule above. Leaving here also means the bond total is not
                      // read for other kinds of release.
                      if (!v.BondOutPayment || empty(v.BondOutAmount)) return false;
                      // Exact cents; an amount that does not read as money covers nothing.
                      bool ok = false;
                      // The dollar sign and the commas are removed before parsing, so "$1,250.00"
                      // is read as 1250.00.
                      const plat::Money entered = plat::Money::parse(v.BondOutAmount.trimmed().remove(u'$').remove(u','), &ok);
                      const plat::Money total = checked(QStringLiteral("The booking's bond total"), [this, &m] {
                          return CalculateBondTotal(m, Booking("BOOKNO").toString(), Booking("VORNID").toString(), TCheckFailure::Raise);
                      });
                      // An amount equal to the total is enough: 1250.00 entered covers a total of
                      // 1250.00, but not one of 1250.01. Text that does not parse fails whatever
                      // the total is.
                      return !ok || total > entered;
                  }));
    List.Add(rule(QStringLiteral("No Destination for Extradition"),
                  QStringLiteral("This inmate is checked to be extradited, but information regarding the place of extradition has not "
                                 "been entered."),
                  FControls.dedExtraditionTo, [v, empty] { return v.ExtraditedTo && empty(v.ExtraditionPlace); }));
    List.Add(rule(QStringLiteral("No Demanding Agency"), QStringLiteral("A demanding agency is indicated, but no demanding agency is defined."),
                  FControls.dedDemandingAgency, [v, empty] { return v.DemandingAgency && empty(v.DemandingAgencyName); }));
    // Either the place or the agency's name satisfies this rule, unlike the two rules above, which
    // each ask for one particular field. A hold for extradition with just an agency named
    // therefore passes.
    List.Add(rule(QStringLiteral("No Destination for Extradition Hold"),
                  QStringLiteral("This inmate is checked to be held for extradition, but information regarding the place of extradition "
                                 "has not been entered."),
                  FControls.dedExtraditionTo,
                  [v, empty] { return v.HoldForExtradition && empty(v.ExtraditionPlace) && empty(v.DemandingAgencyName); }));
}

void TReleaseRules::AddReleaseWarningRules(TValidationList &List)
{
    // The booking number and person are copied into the tests here, so the warnings stay with the
    // booking that was current when the list was built.
    TdtmHoldmark &m = FRecord.Module();
    const QString bookNo = Booking("BOOKNO").toString();
    // With this setting off the rule is not added at all, and its query does not run.
    if (BookingIniProvider::GetVerifyObts()) {
        // The configured label changes just the wording of the caption, the question and the read
        // failure. The query below uses the OBTS column whatever the label says.
        const QString label = dtmMastCfg ? dtmMastCfg->SharedIniReadString(QStringLiteral("UserStrings"), QStringLiteral("FingerPrintLabel"),
                                                                           QStringLiteral("OBTS"))
                                         : QStringLiteral("OBTS");
        List.Add(rule(label,
                      QStringLiteral("There are cases without the ") + label +
                          QStringLiteral(" number entered. Do you wish to continue with the ") + QStringLiteral("Release Process?"),
                      nullptr, [&m, bookNo, label] {
                          return checked(QStringLiteral("The cases' ") + label + QStringLiteral(" numbers"), [&m, bookNo] {
                              // COALESCE makes a null number count like an empty one. With three
                              // cases of which one has no number the count is 1, and the warning
                              // is raised.
                              return m.dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) AS Counted FROM HMCASE WHERE BOOKNO = :BOOKNO "
                                                                     "AND COALESCE(OBTS, '') = ''"),
                                                      {{QStringLiteral("BOOKNO"), bookNo}})
                                         .toInt() > 0;
                          });
                      }));
    }
    const QString person = m.xsHMMNINO;
    List.Add(rule(QStringLiteral("Pending Warrants"), QStringLiteral("This inmate has pending warrants. Do you still want to release?"), nullptr,
                  [&m, person] {
                      return checked(QStringLiteral("The inmate's warrants"), [&m, person] { return m.InmateHasWarrants(person, TCheckFailure::Raise); });
                  }));
    List.Add(rule(QStringLiteral("Notify Victims"),
                  QStringLiteral("This inmate has victims that need to be notified.  Do you still want to release?"), nullptr, [&m, bookNo] {
                      return !checked(QStringLiteral("The booking's victims"),
                                      [&m, bookNo] { return m.InmateVictimsNeedToBeNotify(bookNo, TCheckFailure::Raise); });
                  }));
    List.Add(rule(QStringLiteral("Current Visitors"),
                  QStringLiteral("This inmate has visitors currently visiting.  The visitors will be updated to checked out if the "
                                 "release is continued.  Do you still want to release?"),
                  nullptr, [&m, bookNo] {
                      return checked(QStringLiteral("The inmate's visitors"), [&m, bookNo] { return m.InmateVisitorsAreCurrentlyVisiting(bookNo); });
                  }));
    List.Add(rule(QStringLiteral("Cases Pending"), QStringLiteral("This inmate has cases pending. Do you still want to release?"), nullptr, [&m] {
        return checked(QStringLiteral("The booking's pending cases"), [&m] { return m.CheckIfCasesPending(TCheckFailure::Raise); });
    }));
    List.Add(rule(QStringLiteral("Inmate Property"),
                  QStringLiteral("Inmate property has not been released. Do you still want to release? If you release this inmate, "
                                 "property will automatically be released to the inmate."),
                  nullptr, [bookNo] {
                      // The module answers true when the property has been released, so the answer
                      // is negated to make the rule fail while property is still held. The issued
                      // property rule below is negated for the same reason.
                      return !checked(QStringLiteral("The booking's property"),
                                      [bookNo] { return CellModule().InmatePropertyReleased(bookNo, TCheckFailure::Raise); });
                  }));
    List.Add(rule(QStringLiteral("Issued Property"),
                  QStringLiteral("Issued property has not been returned. Do you still want to release? If you release this inmate, "
                                 "property will automatically be set as returned."),
                  nullptr, [&m, bookNo] {
                      return !checked(QStringLiteral("The property issued to the inmate"),
                                      [&m, bookNo] { return m.IssuedPropertyReturned(bookNo, TCheckFailure::Raise); });
                  }));
}

void TReleaseRules::HighlightFailedControls(TValidationList &List)
{
    if (!FDialogs.Highlight) return;
    // This walks the list by its own error cursor, so the position a caller had in the list is
    // lost. Rules made without a control, such as the missing release reason, have nothing to mark
    // and are passed over.
    for (List.FirstError(); !List.EndOfErrors(); List.NextError())
        if (QObject *control = List.CurrentError()->NotificationObject()) FDialogs.Highlight(control);
}

// ---------------------------------------------------------------- the whole check

bool TReleaseRules::InmateCanBeReleased(const TReleaseTabValues &Values, bool CaptureFingerPrints)
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        {
            // The errors are settled before the warning list is even built, so the user is not
            // asked to override warnings for a release that cannot go ahead.
            TValidationList errors;
            AddReleaseErrorRules(errors, Values);
            errors.Validate();
            if (!errors.AllRulesPassed()) {
                // The list is shown first and the controls are marked afterwards. The refusal
                // stands even when no dialog is set.
                if (FDialogs.ShowErrors) FDialogs.ShowErrors(m.xsInmateName, errors);
                HighlightFailedControls(errors);
                NotReleased();
                return false;
            }
        }
        {
            TValidationList warnings;
            AddReleaseWarningRules(warnings);
            warnings.Validate();
            if (!warnings.AllRulesPassed()) {
                // Without a dialog to override them the warnings hold the release.
                if (!FDialogs.ShowWarnings || !FDialogs.ShowWarnings(m.xsInmateName, warnings)) {
                    NotReleased();
                    return false;
                }
                // This second question comes up just after failed warnings were overridden. When
                // all warnings pass, the release goes on without asking.
                if (!plat::Prompt::current().confirm(QStringLiteral("Release this inmate?  Are you sure?"))) {
                    NotReleased();
                    return false;
                }
            }
        }
        // The notice comes after both lists, so an acknowledgement is not stored for a release
        // that they have already refused. The fingerprint step can still refuse afterwards, and
        // the stored acknowledgement then remains.
        RegistrationNotice();
        return VerifyReleasePrints(CaptureFingerPrints);
    } catch (const EReleaseCheckNotRead &e) {
        // This handler must stay ahead of the one for std::exception, which would also match this
        // type and turn the refusal into an error. The user sees what was not read, then that the
        // inmate was not released.
        plat::Prompt::current().warning(NotReadText(e.What()));
        NotReleased();
        return false;
    } catch (const plat::AbortError &) {
        // Passed on unchanged, because the next handler could otherwise wrap it and callers would
        // no longer recognise an abort.
        throw;
    } catch (const std::exception &e) {
        // Errors that isPlainError recognises keep their type and text; the others are rethrown as
        // EHoldmarkError with the procedure's name added to the message.
        if (plat::Uncaught::isPlainError(e)) throw;
        throw EHoldmarkError(messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.InmateCanBeReleased"));
    }
}

QString TReleaseRules::NotReadText(const QString &What)
{
    // What opens the sentence, so the names given to checked() are written as its subject: "The
    // booking's victims" gives "The booking's victims could not be read, so the release could not
    // be checked."
    return What + QStringLiteral(" could not be read, so the release could not be checked.");
}

void TReleaseRules::RegistrationNotice()
{
    TdtmHoldmark &m = FRecord.Module();
    const bool predator = FRecord.Flag(QStringLiteral("SexualPredator"));
    const bool offender = FRecord.Flag(QStringLiteral("SEXOFFENDER"));
    // The predator flag is enough by itself, while the offender flag counts just when the
    // registration setting is on.
    if (!predator && !(offender && BookingIniProvider::GetSexOffenderRegistration())) return;
    const QString bookNo = Booking("BOOKNO").toString(), person = Booking("VORNID").toString();
    const int answer = plat::Prompt::current().choose(plat::MessageKind::Information, kRegistrationCaption, kRegistrationText,
                                                      {QStringLiteral(" Cancel "), QStringLiteral(" Ok ")});
    // Answers are numbered from 1 in the order of the buttons: 1 is Cancel, 2 is Ok. Cancel writes
    // a log entry, Ok stores the acknowledgement, and any other answer leaves no trace. The
    // release continues in each case.
    if (answer == 1) {
        m.WriteHoldmarkTransLog(bookNo, person, QString(), QStringLiteral("User Canceled Sexual Predator or Offender Registration"),
                                kBookingTable, etView);
    } else if (answer == 2) {
        UpdateInmateRecordSexualOffenderOfficerAcknowledgement(OfficerName(), OfficerPerNo(), m.xsHMMNINO, m.xsHMNO);
    }
}

QString TReleaseRules::OfficerName() const
{
    const QString login = FRecord.Module().xsHMUserName;
    const QString name = dtmAccess ? dtmAccess->GetLoginOFFNAME(login).trimmed() : QString();
    // Falls back to the login, so the acknowledgement still names someone when no access module is
    // there or it has no name for the user.
    return name.isEmpty() ? login : name;
}

QString TReleaseRules::OfficerPerNo() const
{
    // Unlike the name, this has no fallback: without an access module an empty number is stored.
    return dtmAccess ? dtmAccess->GetLoginPERNO(FRecord.Module().xsHMUserName).trimmed() : QString();
}

void TReleaseRules::UpdateInmateRecordSexualOffenderOfficerAcknowledgement(const QString &OfficerName, const QString &OfficerPerNo,
                                                                           const QString &MNINo, const QString &BookNo)
{
    TdtmHoldmark &m = FRecord.Module();
    try {
        {
            // The update and its log entry share this transaction, so neither is committed without
            // the other. That is why the log call below is the variant meant for use inside a
            // transaction.
            plat::Transaction transaction(*m.dbJAIL);
            // The name is cut to 72 characters here and again for the row below; both cuts must
            // stay equal, or the row in hand would differ from what was stored.
            m.dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET SexualOffenderOrPredatorRegistrationBy = :NAME, "
                                          "SexualOffenderOrPredatorRegistrationByPerNo = :PERNO WHERE BOOKNO = :BOOKNO"),
                           {{QStringLiteral("NAME"), OfficerName.left(72)},
                            {QStringLiteral("PERNO"), OfficerPerNo},
                            {QStringLiteral("BOOKNO"), BookNo}});
            m.WriteHoldmarkTransLogInTransaction(BookNo, MNINo, QString(), QStringLiteral("User Acknowledge Sexual Predator or Offender Registration"),
                                                 kBookingTable, etView);
            transaction.commit();
        }
        // The row shows what was stored; an edit in hand keeps its changes and takes the two values too.
        plat::Dataset &row = *m.tblHoldmark;
        // This runs after the commit, so an error while updating the row is still reported to the
        // caller but does not undo the stored acknowledgement.
        if (row.isActive() && row.isEditing()) {
            row.fieldByName(QStringLiteral("SexualOffenderOrPredatorRegistrationBy")).setValue(OfficerName.left(72));
            row.fieldByName(QStringLiteral("SexualOffenderOrPredatorRegistrationByPerNo")).setValue(OfficerPerNo);
        } else if (row.isActive()) {
            row.refresh();
        }
    } catch (const std::exception &e) {
        if (plat::Uncaught::isPlainError(e)) throw;
        throw EHoldmarkError(messageOf(e) + QStringLiteral(" / procedure: TfrmHMInmRecView.UpdateInmateRecordSexualOffenderOfficerAcknowledgement"));
    }
}

// ---------------------------------------------------------------- fingerprints

bool TReleaseRules::VerifyReleasePrints(bool CaptureFingerPrints) { return TFingerPrints(FRecord).VerifyReleasePrints(CaptureFingerPrints); }

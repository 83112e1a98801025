/*
 * Gives a new booking its person from the person index, and shows that index record again for the
 * booking in view. AddInmate deals with refusals and questions first and then has the module
 * append the booking; the callback it passes fills the module's booking number, person and key, on
 * which BringSkillsForward relies. Work that needs the stored booking, such as the reread and the
 * commissary update, follows the append. ViewInmate goes the other way round an existing booking,
 * copying index data into it and logging the view.
 */
#include "recordview/InmateFromIndex.h"

#include "booking/BookingIniProvider.h"
#include "booking/HoldmarkProgress.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "booking/utHMLibraryLinks.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utLibPath.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "recordview/InmateRecord.h"

#include <optional>

const QString TInmateFromIndex::kIndexDescription = QStringLiteral("Inmate Booking Record");

namespace {

const QString kPleaseWait = QStringLiteral("Please wait while processing information for new Inmate Record.");

int indexSetting(const char *id, int fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetIntegerValue(QStringLiteral("Holdmark"), QLatin1String(id), fallback) : fallback;
}

QString holdmarkString(const char *id, const QString &fallback)
{
    return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Holdmark"), QLatin1String(id), fallback) : fallback;
}

} // namespace

// The code's CFGSTATE row is joined to its country row: a country coded MX gives a count of 1 and
// true, US gives 0 and false. A blank code, an unknown one or one without a country row also gives
// false, so a missing birthplace does not set the flag.
bool TInmateFromIndex::IsImmigrationCase(const QString &Code) const
{
    if (Code.trimmed().isEmpty()) return false;
    return FRecord.Module().dbJAIL->scalar(QStringLiteral("SELECT COUNT(*) FROM CFGSTATE C1 JOIN CFGSTATE C2 ON C1.CountryFKey = C2.UNIQUEKEY "
                                                          "WHERE C1.CODE = :Code AND C2.CODE <> 'US'"),
                                           {{QStringLiteral("Code"), Code.trimmed()}})
               .toInt() > 0;
}

// Works for the booking named by xsHMMNINO and xsInmateRecordUniqueKey, so both must be set before
// the call. DISTINCT sits inside and the new key outside, as a key drawn inside would make the
// rows differ. If earlier bookings hold A, B and B, C, and C is linked to this booking already, A
// and B are added; a second run adds nothing.
void TInmateFromIndex::BringSkillsForward()
{
    TdtmHoldmark &m = FRecord.Module();
    if (!BookingIniProvider::GetBringSkillsForward()) return;
    // Each skill once, whichever earlier bookings share it; each link a key of its own.
    m.dbJAIL->exec(QStringLiteral("INSERT INTO InmateSkillsXRef (UniqueKey, SkillFKey, InmateFKey) "
                                  "SELECT fnqv_GetUniqueID(), allSkills.SkillFKey, :inmateKey FROM ("
                                  "SELECT DISTINCT SkillFKey FROM InmateSkillsXRef WHERE InmateFKey IN ("
                                  "SELECT UniqueKey FROM HMHISTO h WHERE h.VORNID = :vornId)) allSkills "
                                  "WHERE NOT EXISTS (SELECT 1 FROM InmateSkillsXRef x WHERE x.SkillFKey = allSkills.SkillFKey "
                                  "AND x.InmateFKey = :inmateKey)"),
                   {{QStringLiteral("vornId"), m.xsHMMNINO}, {QStringLiteral("inmateKey"), m.xsInmateRecordUniqueKey}});
}

// True lets the booking go on, with or without a print; false stops it. Declining the first
// question counts as going on.
bool TInmateFromIndex::CaptureFingerPrint(const QString &Person)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Prompt &prompt = plat::Prompt::current();
    if (!prompt.confirm(QStringLiteral("Do you want to capture the inmate's fingerprint?"))) return true;
    const QString library = GetLibPath() + holdmarkString("CaptureFingerPrintsDll", QStringLiteral("ZuDaZudedUviri.dll"));
    const QString perNo = dtmAccess ? dtmAccess->GetLoginPERNO(m.xsHMUserName) : QString();
    for (;;) {
        // The two limits are read again on each try.
        const int minToCapture = indexSetting("CaptureFingerPrintsMinToCapture", 10);
        const int minPercentage = indexSetting("CaptureFingerPrintsMinPercentage", 70);
        if (CaptureAndMatchAllPrintsInDll(library, Person, m.xsHMNO, perNo, quint16(minToCapture), minPercentage, true) != 0) return true;
        const plat::Button answer = prompt.message(
            plat::MessageKind::Confirmation,
            QStringLiteral("A fingerprint was not captured.  Do you want to try again?  \r\n\r\nClick Yes to try to capture a fingerprint "
                           "again.\r\nClick No to skip fingerprint capture and continue booking.\r\nClick Cancel to stop booking the inmate."),
            {plat::Button::Yes, plat::Button::No, plat::Button::Cancel}, plat::Button::Yes, QStringLiteral("Confirm"));
        if (answer == plat::Button::Yes) continue;
        // No skips the capture; Cancel, or closing the box another way, stops the booking.
        return answer == plat::Button::No;
    }
}

// An empty person marks that there is nothing to add: a refusal clears it, the later steps are
// passed over, and control falls through to the log row at the end. Stopped leaves by an early
// return and so skips that row.
TInmateFromIndex::TAddResult TInmateFromIndex::AddInmate(bool CaptureFingerPrints)
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &row = *m.tblHoldmark;
    plat::Prompt &prompt = plat::Prompt::current();
    // Held in an optional so that the busy cursor can be taken away while the officer answers a
    // question and set again afterwards; leaving the method ends it in either state.
    std::optional<plat::BusyCursor> busy(std::in_place);
    HoldmarkProgressWindow progress(m.HoldmarkProgress);
    TAddResult result = TAddResult::NotAdded;
    // Inside the booking's transaction (a failure undoes the booking), or alone.
    const auto logAdd = [&m, &row](bool InTransaction) {
        if (dtmMastCfg && !dtmMastCfg->tblEmpMast->isActive()) dtmMastCfg->tblEmpMast->open();
        const QString bookNo = row.isActive() && !row.isEmpty() ? row.fieldByName(QStringLiteral("BOOKNO")).asString() : m.xsHMNO;
        const QString person = row.isActive() && !row.isEmpty() ? row.fieldByName(QStringLiteral("VORNID")).asString() : QString();
        if (InTransaction)
            m.WriteHoldmarkTransLogInTransaction(bookNo, person, QString(), QStringLiteral("Add Inmate From MNI"), QStringLiteral("MNI"), etAdd);
        else
            m.WriteHoldmarkTransLog(bookNo, person, QString(), QStringLiteral("Add Inmate From MNI"), QStringLiteral("MNI"), etAdd);
    };

    // A first name without a person number is enough to count as assigned, so such a booking does
    // not get a second person's data.
    const bool hasPerson = row.isActive() && !row.isEmpty() &&
                           (!row.fieldByName(QStringLiteral("VORNID")).isNull() || !row.fieldByName(QStringLiteral("FNAME")).isNull());
    QString person;
    if (hasPerson) {
        prompt.warning(QStringLiteral("An inmate is already assigned to this Booking Record."));
    } else {
        person = LinkMasterNameIndex(QString(), m.xsHMUserName, kIndexDescription, false).trimmed();
        progress.Show(kPleaseWait, 100, 20);
    }
    if (!person.isEmpty()) {
        progress.StepIt();
        if (m.ExistOnInmatesList(person)) {
            progress.Close();
            prompt.warning(QStringLiteral("This person is already in jail."));
            person.clear();
        }
    }
    if (!person.isEmpty()) {
        if (CaptureFingerPrints) {
            busy.reset();
            if (!CaptureFingerPrint(person)) return TAddResult::Stopped;
            busy.emplace();
        }
        if (m.InmateHasWarrants(person)) {
            busy.reset();
            if (!prompt.confirm(QStringLiteral("This inmate has pending warrants. Do you want to continue?"))) return TAddResult::Stopped;
            busy.emplace();
        }
        progress.StepIt();
        // The booking, its ICE flag, the skills brought forward and the log
        // row are stored together.
        const bool appended = m.AppendInmateFromMNI(person, [this, &m, &row, &logAdd, &person] {
            // These three come first: the UPDATE below finds the booking by its key, and
            // BringSkillsForward reads the person and the key from the module.
            m.xsHMNO = row.fieldByName(QStringLiteral("BOOKNO")).asString().trimmed();
            m.xsHMMNINO = row.fieldByName(QStringLiteral("VORNID")).asString().trimmed();
            m.xsInmateRecordUniqueKey = row.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
            // The country of the place of birth: the booking's code, else the index's birth state.
            QString code = row.fieldByName(QStringLiteral("INSCOUNTRYCODE")).asString().trimmed();
            // A blank INSCOUNTRYCODE falls back to B_STATE; if that is blank too,
            // IsImmigrationCase answers false and INS becomes 0.
            if (code.isEmpty())
                code = m.dbJAIL->scalar(QStringLiteral("SELECT B_STATE FROM MNI WHERE VORNID = :V"), {{QStringLiteral("V"), person}})
                           .toString()
                           .trimmed();
            // Written straight to the table and not through row; the reopening after the append
            // brings INS into the dataset.
            m.dbJAIL->exec(QStringLiteral("UPDATE HOLDMARK SET INS = :ICE WHERE UNIQUEKEY = :K"),
                           {{QStringLiteral("ICE"), IsImmigrationCase(code) ? 1 : 0}, {QStringLiteral("K"), m.xsInmateRecordUniqueKey}});
            BringSkillsForward();
            logAdd(true);
        });
        if (appended) {
            progress.StepIt();
            // The stored row, as the booking list reads one booking.
            ReopenWithParam(row, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{m.xsHMNO, m.xsInmateRecordUniqueKey});
            m.SynchInmateInfoForCommissaryVendor(m.xsHMNO, m.xsHMMNINO, false);
            progress.Close();
            progress.Show(kPleaseWait, 100, 20);
            if (m.HasMugShotButNotFrontal(m.xsHMMNINO)) m.SetLatestMugShotImageType(m.xsHMMNINO);
            if (m.InmateCountView) m.UpdateTabsInmatesCountCaption(m.InmateCountView->CurrentTab());
            // From here the booking counts as an existing one, so TInmateRecord::MayLeaveInfo no
            // longer asks for a person.
            m.xbInsertMode = false;
            progress.StepIt();
            result = TAddResult::Added;
        }
        progress.Close();
        // The stored booking has its log row from the transaction already; going on would log it a
        // second time.
        if (appended) return result;
    }
    progress.Close();
    // Refused or nothing chosen: the attempt is logged on its own.
    logAdd(false);
    return result;
}

void TInmateFromIndex::ViewInmate()
{
    TdtmHoldmark &m = FRecord.Module();
    plat::Dataset &row = FRecord.Booking();
    const bool noPerson = !row.isActive() || row.isEmpty() || row.fieldByName(QStringLiteral("VORNID")).asString().trimmed().isEmpty();
    if (m.xbInsertMode && noPerson) {
        plat::Prompt::current().information(QStringLiteral("No inmate has been assigned yet.  There is nothing to show."));
    } else {
        plat::BusyCursor busy;
        const QString answer = LinkMasterNameIndex(m.xsHMMNINO, m.xsHMUserName, kIndexDescription, false);
        // The booking is left as it is when the link answers ERROR or the person is not found in
        // the index afterwards.
        if (answer != u"ERROR" && dtmJailMNI && dtmJailMNI->InmateIsInMNITable(m.xsHMMNINO)) {
            m.UpdateInmateRecordWithMNIData(m.xsHMMNINO, m.xbIsRelease, m.xbViewMode);
            // A row left in edit is posted here, along with changes that were already under way
            // when the index was opened.
            if (row.isEditing()) row.post();
        }
    }
    if (dtmMastCfg && !dtmMastCfg->tblEmpMast->isActive()) dtmMastCfg->tblEmpMast->open();
    m.WriteHoldmarkTransLog(row.isActive() && !row.isEmpty() ? row.fieldByName(QStringLiteral("BOOKNO")).asString() : m.xsHMNO,
                            row.isActive() && !row.isEmpty() ? row.fieldByName(QStringLiteral("VORNID")).asString() : QString(), QString(),
                            QStringLiteral("View Inmate MNI Record"), QStringLiteral("Inmate Booking Record"), etView);
    // A row in edit is passed over, so values not yet posted are not read over.
    if (m.tblHoldmark->isActive() && !m.tblHoldmark->isEditing()) m.tblHoldmark->refresh();
}

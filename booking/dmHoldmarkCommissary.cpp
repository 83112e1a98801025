// The commissary vendors' inmate files: each active vendor set to "Synch"
// gets the booking's identity, housing, dates and flags through its own
// vendor library (booking/qvCommissaryVendorAbi.h).
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"

#include "booking/qvCommissaryVendorAbi.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSharedINI.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"

#include <QLibrary>
#include <QScopeGuard>
#include <optional>
#include <vector>

using namespace hmsupport;

namespace {

// The library name comes from a configuration row: only a bare file name of
// the library folder is taken, never a path that could lead elsewhere.
bool isBareLibraryName(const QString &name)
{
    // A false result becomes an ELinkDllError in the caller, so a refused name is reported like a
    // failed load. The test for ".." matches anywhere: "vendor.dll" passes, while "..\vendor.dll"
    // and even "a..b.dll" do not.
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QStringLiteral("..")) &&
           !name.contains(QChar(0));
}

// Copied out of the vendor query so that it can be closed before any library is loaded.
struct TVendor {
    QString Library, FilePath;
};

// What crosses to a vendor library: UTF-8 texts and date-times as
// "YYYY-MM-DDTHH:MM:SS", empty for none.
struct TVendorBookingValues {
    // Indexed by TBookingText, so it must hold btCount entries in that order; text() throws
    // std::out_of_range on a missing one.
    std::vector<QByteArray> Texts;
    int CellKey = 0;
    bool Federal = false, Trusty = false;

    // The pointer stays valid only while this object lives and Texts is unchanged. An empty entry
    // gives "", not a null pointer.
    const char *text(std::size_t i) const { return Texts.at(i).constData(); }
};

// The order matters twice: it must match kBookingTextColumns, and readBooking formats everything
// from btDOB on as a date-time. A new plain text therefore goes before btDOB, a new date after it.
enum TBookingText {
    btLName, btFName, btMName, btFaciCode, btBed, btSex, btRace, btEyes, btHair, btHeight, btWeight, btAddress, btCity,
    btState, btZip, btPhone, btSSN, btDOB, btBookDate, btBookTime, btRelDate, btRelTime, btCount
};

// One name per TBookingText value, in the same order, each also selected by kBookingSql. A missing
// name would still compile and leave a null pointer at the end.
const char *const kBookingTextColumns[btCount] = {
    "LNAME", "FNAME",   "MNAME", "FACICODE", "BED",  "SEX",     "RACE",     "EYES",     "HAIR",     "HEIGHT",  "WEIGHT",
    "PHYSICALADDRESS", "CITY", "STATE", "ZIP", "PHONENO", "SSN", "DOB", "BOOKDATE", "BOOKTIME", "RELDATE", "RELTIME"};

const QString kVendorsSql = QStringLiteral(
    "SELECT VENDORNO, VENDORNAME, STREET, CITY, STATE, ZIP, PHONENO, EMAIL, COMMISSION, VENDORTAX, PRIMARYVENDOR, "
    "INTERFACETYPE, INTERFACE_DLL, ACTIVE, FILEPATH, UNIQUEKEY FROM CFGVENDOR "
    "WHERE ACTIVE = :ACTIVE AND INTERFACETYPE = :INTERFACETYPE ORDER BY VENDORNO");

// FLOOR and POD are read with the rest and not sent.
const QString kBookingSql = QStringLiteral(
    "SELECT LNAME, FNAME, MNAME, FACICODE, FLOOR, POD, BED, CELLKEY, SEX, RACE, EYES, HAIR, HEIGHT, WEIGHT, "
    "PHYSICALADDRESS, CITY, STATE, ZIP, PHONENO, SSN, DOB, BOOKDATE, BOOKTIME, RELDATE, RELTIME, FEDERAL, TRUSTY "
    "FROM HOLDMARK WHERE BOOKNO = :BOOKNO");

// Null and invalid dates both give an empty text. 5 March 2024, 2:07:09 pm gives
// "2024-03-05T14:07:09".
QByteArray dateTimeText(const plat::Field &field)
{
    const QDateTime value = field.isNull() ? QDateTime() : field.asDateTime();
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8() : QByteArray();
}

// The booking row on the scratch query; none when the booking is not current.
std::optional<TVendorBookingValues> readBooking(plat::Dataset &query, const QString &bookNo)
{
    query.close();
    query.setSql(kBookingSql);
    query.params().set(QStringLiteral("BOOKNO"), bookNo);
    query.open();
    // Closes the query on every way out from here, including a missing row or a field that throws.
    const auto close = qScopeGuard([&] { query.close(); });
    if (query.isEmpty()) return std::nullopt;
    TVendorBookingValues values;
    for (int i = 0; i < btCount; ++i) {
        const plat::Field &field = query.fieldByName(QLatin1String(kBookingTextColumns[i]));
        // btDOB is 17, so indexes 0 to 16 are read as strings and 17 to 21 as date-times.
        const bool dateTime = i >= btDOB;
        values.Texts.push_back(dateTime ? dateTimeText(field) : field.asString().toUtf8());
    }
    values.CellKey = query.fieldByName(QStringLiteral("CELLKEY")).asInt();
    values.Federal = query.fieldByName(QStringLiteral("FEDERAL")).asBoolean();
    values.Trusty = query.fieldByName(QStringLiteral("TRUSTY")).asBoolean();
    return values;
}

} // namespace

void TdtmHoldmark::SynchInmateInfoForCommissaryVendor(const QString &sBookno, const QString &sMNINo,
                                                      bool bTriggerByInmateCheckout)
{
    // Used by both catch blocks below. It closes both queries, since the error may have left
    // either one open, and shows the message without rethrowing, so the caller is not interrupted.
    const auto failed = [this](const std::exception &e) {
        closeQuietly(qryGeneric);
        closeQuietly(qryGeneric2);
        plat::Prompt::current().warning(messageOf(e) + QStringLiteral(" On TfrmHMInmRecView.acAddInmateExecute -> ") +
                                        QStringLiteral("\r\nCreateVendorBookingTextFiles. Please let your supervisor ") +
                                        QStringLiteral("\r\nknow about this error"));
    };

    std::vector<TVendor> vendors;
    QString keySetting;
    try {
        qryGeneric->close();
        qryGeneric->setSql(kVendorsSql);
        qryGeneric->params().set(QStringLiteral("ACTIVE"), 1);
        qryGeneric->params().set(QStringLiteral("INTERFACETYPE"), QStringLiteral("Synch"));
        qryGeneric->open();
        for (qryGeneric->first(); !qryGeneric->eof(); qryGeneric->next())
            vendors.push_back({qryGeneric->fieldByName(QStringLiteral("INTERFACE_DLL")).asString().trimmed(),
                               qryGeneric->fieldByName(QStringLiteral("FILEPATH")).asString()});
        qryGeneric->close();
        if (vendors.empty()) return;
        // Without the shared settings the key falls back to the same default, MNINO.
        keySetting = dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("Commissary"),
                                                                 QStringLiteral("SendXKeyToVendorFile"), QStringLiteral("MNINO"))
                                  : QStringLiteral("MNINO");
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    // Case and outer blanks are ignored, so " mnino " picks sMNINo; any other value, even a blank
    // one, picks sBookno. The person number is sent separately either way.
    const QByteArray key = (keySetting.trimmed().compare(QStringLiteral("MNINO"), Qt::CaseInsensitive) == 0 ? sMNINo : sBookno).toUtf8();
    const QByteArray personNumber = sMNINo.toUtf8();

    // Every vendor is served on its own: one vendor's failure never keeps the
    // file from the others.
    std::optional<TVendorBookingValues> booking;
    // Set only once readBooking has returned. A missing booking is thus remembered and not queried
    // again, while a read that threw is tried again for the next vendor.
    bool bookingRead = false;
    for (const TVendor &vendor : vendors) {
        try {
            QLibrary *library = nullptr;
            // Holds the pointer by reference, so it sees what LoadLinkDll stores, and runs at the
            // end of each pass, also after continue or an exception. With a refused name it runs
            // on a null pointer.
            const auto unload = qScopeGuard([&] { FreeLinkDll(library); });
            try {
                if (!isBareLibraryName(vendor.Library)) throw ELinkDllError(vendor.Library);
                LoadLinkDll(library, vendor.Library);
            } catch (const ELinkDllError &) {
                plat::Prompt::current().error(QStringLiteral("Error loading ") + vendor.Library +
                                              QStringLiteral(" - GenerateVendorTextFile. A vendor text file will not be generated."));
                continue;
            }
            // A library without the export serves no file.
            auto generate = reinterpret_cast<TQvGenerateVendorTextFileProc>(library->resolve("GenerateVendorTextFile"));
            if (!generate) continue;
            // Read at the first library that has the export, then shared by the remaining vendors.
            if (!bookingRead) {
                booking = readBooking(*qryGeneric2, sBookno);
                bookingRead = true;
            }
            if (!booking) continue;
            const QByteArray filePath = vendor.FilePath.toUtf8();
            const TVendorBookingValues &b = *booking;
            // The arguments are positional: CellKey sits between the SSN and the date of birth,
            // and the flags go as 1 or 0. The text pointers borrow from local buffers that last
            // until the call returns.
            generate(filePath.constData(), key.constData(), personNumber.constData(), b.text(btLName), b.text(btFName),
                     b.text(btMName), b.text(btFaciCode), b.text(btBed), b.text(btSex), b.text(btRace), b.text(btEyes),
                     b.text(btHair), b.text(btHeight), b.text(btWeight), b.text(btAddress), b.text(btCity), b.text(btState),
                     b.text(btZip), b.text(btPhone), b.text(btSSN), b.CellKey, b.text(btDOB), b.text(btBookDate),
                     b.text(btBookTime), b.text(btRelDate), b.text(btRelTime), b.Federal ? 1 : 0, b.Trusty ? 1 : 0,
                     bTriggerByInmateCheckout ? 1 : 0);
        } catch (const std::exception &e) {
            // The loop then goes on with the next vendor.
            failed(e);
        }
    }
}

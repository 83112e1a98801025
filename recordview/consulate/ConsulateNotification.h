#pragma once

#include "recordview/OfficerLogWriter.h"

#include <QString>
#include <functional>

class TInmateRecord;
namespace plat {
class Dataset;
}

// Telling a foreign national's consulate of the booking. A country chosen on
// the Info tab marks the booking ICE; where the country's consulate requires
// notification and the site has a consulate notification log code, the
// officer is asked whether to contact it now and is shown its contact data
// (the country list, dtmJAILCFG's tblINSCountryCodes, stands on the country).
// The attempt, "Successful" or "Unsuccessful", is one officer-log entry and
// its link to the booking (JL_HM_XREF), stored together or not at all.
class TConsulateNotification {
public:
    explicit TConsulateNotification(TInmateRecord &Record);

    // The log code flagged as the consulate notification code (the first,
    // should there be several); empty when none. A failure is shown and
    // answers empty.
    QString GetValidConsulateNotificationLogCode() const;

    // The country picked (empty: the choice cleared). A cleared choice takes
    // the ICE mark off a booking that has it. A country becomes the booking's
    // country (INSCOUNTRYCODE, CodeOfCountry) and marks it ICE, after the
    // consulate question where its consulate requires notification: without
    // a configured log code a warning instead; Yes runs ShowDialog. Both are
    // changes of the booking row, stored with the record's other changes.
    void CountryChosen(const QString &Country, const std::function<void()> &ShowDialog);

    // The booking's country code of a consulate's country code: the FBI code
    // the site maps to it (CfgSCAAPCountryCodes, through which the embassy
    // contact finds the consulate), else the consulate's own code; the code
    // in hand (Current) when it stands for that country already.
    QString CodeOfCountry(const QString &CountryCode, const QString &Current = QString()) const;
    // The consulate's country (its UNIQUEKEY in the country list) that a
    // booking's country code stands for; empty when none does.
    QString CountryOfCode(const QString &Code) const;

    // The country list, standing on the chosen country.
    plat::Dataset &Countries() const;

    // The log code and its description into the entry (empty when none is flagged).
    void SetLogInfo(TOfficerLogEntry &Entry) const;
    // The dorm of the inmate's cell into the entry; empty without a cell.
    void SetDormInfo(TOfficerLogEntry &Entry) const;
    // The entry's text for the country in front, its lines ended by CR LF.
    QString MakeLogEntry(bool bSuccess) const;

    // The attempt's officer-log entry and its link to the booking, in one
    // transaction; Opened is when the officer was shown the consulate. False
    // (after the warning) when the log code is no longer configured; a log
    // number that cannot be drawn stops it (plat::AbortError) after its
    // message. Either way nothing is stored.
    bool RecordNotification(bool bSuccess, const QDateTime &Opened);

    static const QString NoLogCodeWarning;

private:
    TInmateRecord &FRecord;
};

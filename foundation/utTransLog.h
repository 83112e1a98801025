#pragma once

#include <QString>

namespace plat {
class Dataset;
}

// The transaction log: one JAILTRANSLOG row for every traceable action.

// The event kinds. The numbers are stored in JAILTRANSLOG.EVENT: never reorder.
enum TqvTransEventType : int {
    etAdd = 0,
    etUpdate = 1,
    etDelete = 2,
    etImport = 3,
    etReimport = 4,
    etSent = 5,
    etKeyChange = 6,
    etCheckOut = 7,
    etCheckIn = 8,
    etApprove = 9,
    etUnapprove = 10,
    etUcrOverride = 11,
    etUcrReview = 12,
    etFinish = 13,
    etUnfinish = 14,
    etAssign = 15,
    etStatusChange = 16,
    etPrint = 17,
    etPrintPreview = 18,
    etView = 19,
    etSeal = 20,
    etExpunge = 21,
    etMerge = 22,
    etExport = 23,
    etLogIn = 24,
    etLogOut = 25,
    etReActivateCall = 26,
    etEditCallTimes = 27,
    etEditCallNote = 28,
    etDeleteCallNote = 29,
    etEditTsdr = 30,
    etDeleteTsdr = 31,
    etDispositionChange = 32,
    etUndoCheckOut = 33,
    etCancel = 34,
    etReassign = 35,
    etArchive = 36,
    etUnarchive = 37,
};

// One row to write: the keys of the record acted on (by the caller's
// convention), the kind, the table acted on, who did it and three notes
// (the data modules put their module name in the first).
struct TqvTransEvent {
    QString sKEY1;
    QString sKEY2;
    QString sKEY3;
    TqvTransEventType qvEVENT = etAdd;
    QString sEVENT_TABLE;
    QString sUSER_ID;
    QString sUSER_KEY;
    QString sNOTE1;
    QString sNOTE2;
    QString sNOTE3;
};

// Appends the row through DataSet, a dataset over JAILTRANSLOG: when it is open
// the row is appended to it; when closed, to a private dataset of the same
// connection and table that fetches no rows, so DataSet stays closed. The three
// time columns get one reading of the clock; the row gets a new unique key.
// Never throws: a failure shows "Error updating transaction log, please contact
// your system administrator." and goes to the local error log; the action that
// was logged stays done.
void WriteTransLog(plat::Dataset &DataSet, const TqvTransEvent &Event);

// The same row as part of the caller's transaction, through a private dataset
// of DataSet's connection and table: a failure is thrown, so that the work it
// records is rolled back with it.
void WriteTransLogInTransaction(const plat::Dataset &DataSet, const TqvTransEvent &Event);

// The same row through DataSet itself, opened when closed. Never throws and
// shows nothing; a failure goes to the local error log only.
void WriteTransLogDirect(plat::Dataset &DataSet, const TqvTransEvent &Event);

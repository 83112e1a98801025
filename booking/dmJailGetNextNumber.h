#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class TQvCustomConfigInfo;
class TQvSQLDatabase;
namespace plat {
class Connection;
class DbError;
}

// The sub-record numbers of a booking's child records: a fixed prefix and the
// integer one above the highest stored for the same booking and scope
// ("MOV0006" after 1 and 5), zero-padded to three or four digits.
//
// A number is drawn inside the transaction of the writer that stores the row:
// on PostgreSQL the scope is locked until that transaction ends, on SQLite the
// transaction holds the site's write lock from its start, and every number
// column has a unique index on the booking, the scope and the integer. Two
// workstations thus never store the same number. Drawn outside a transaction
// the number is only a proposal, and the unique index refuses a duplicate.
//
// A failure is logged and shown as a warning and then ends the calling
// command (plat::AbortError): no row is stored without its number.
class TdtmJailGetNextNumber : public QObject {
    Q_OBJECT
public:
    // With no configuration object the module makes its own from the
    // workstation's settings file.
    explicit TdtmJailGetNextNumber(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);
    ~TdtmJailGetNextNumber() override;

    TQvCustomConfigInfo *QvConfigInfo = nullptr;
    TQvSQLDatabase *dbJAIL = nullptr;

    QString HMGetNextCaseNo(const QString &BookNo, int &NextCaseInt);
    QString HMGetNextChargeNo(const QString &BookNo, const QString &CaseNo, int &NextChargeInt);
    QString HMGetNextEventNo(const QString &BookNo, int &NextEventInt);
    QString HMGetNextTicketNo(const QString &BookNo, const QString &EventNo, int &NextTicketInt);
    QString HMGetNextMoveNo(const QString &BookNo, int &NextMoveInt);
    QString HMGetNextPropertyNo(const QString &BookNo, int &NextPropertyInt);
    // On aConnection when given (the writer's own, in its transaction), else on the module's.
    QString HMGetNextPropItemNo(const QString &BookNo, const QString &PropertyNo, int &NextPropItemInt,
                                plat::Connection *aConnection = nullptr);
    QString HMGetNextMedicalNo(const QString &BookNo, int &NextMedicalInt);
    QString HMGetNextFollowUpNo(const QString &BookNo, const QString &MedVisitNo, int &NextFollowUpInt);
    QString HMGetNextLabTestNo(const QString &BookNo, const QString &MedVisitNo, int &NextLabTestInt);
    QString HMGetNextMedSvcNo(const QString &BookNo, const QString &MedVisitNo, int &NextMedSvcInt);
    QString HMGetNextPresItemNo(const QString &BookNo, const QString &MedVisitNo, const QString &PrescrptNo, int &NextPresItemInt);
    QString HMGetNextDispenseNo(const QString &BookNo, const QString &MedVisitNo, const QString &PrescrptNo,
                                const QString &PresItemNo, int &NextDispenseInt);

    // One kind of number: its table, integer column, scope columns (besides
    // BOOKNO, as written in SQL), prefix and least number of digits.
    struct Kind {
        const char *method;
        QString table, intColumn;
        QStringList scope;
        QString prefix;
        int digits;
    };
    // The next number of the kind; the integer goes to NextInt. Read on
    // aConnection when given, else on the module's jail connection.
    QString NextNumber(const Kind &kind, const QString &BookNo, const QStringList &ScopeValues, int &NextInt,
                       plat::Connection *aConnection = nullptr);
    // "MOV" and 6 with 4 digits: "MOV0006"; 1000 with 3 digits: "...1000".
    static QString FormatNumber(const QString &prefix, int value, int digits);
};

// The application's instance, made by its first user and kept for the run.
extern TdtmJailGetNextNumber *dtmJailGetNextNumber;

// A write refused because its number is taken: another workstation stored a
// row with the same number (or key) first, and the unique index refused the
// second.
bool IsNumberTaken(const plat::DbError &e);

// How many times a write draws its number in all, the first draw included,
// when another workstation keeps storing the number drawn first: every write
// that draws again draws this often.
inline constexpr int kNumberAttempts = 3;

// Stores a row under a sub-record number drawn inside the caller's
// transaction on `jail`: `drawAndStore` draws the number (setting it where the
// row needs it) and writes the row. Each attempt runs in a savepoint of its
// own; a number another workstation stored meanwhile is drawn again, up to
// kNumberAttempts times. Any other failure, and the last refusal, reach the
// caller, whose transaction then stores nothing.
void StoreUnderNextNumber(plat::Connection &jail, const std::function<void()> &drawAndStore);

// The re-draw itself (given kNumberAttempts), for the writes that may run
// outside a transaction or that must undo something after each refusal:
// `store` draws the number and writes the row in a transaction of its own on
// `jail` (a savepoint inside the caller's, if any); while the number was taken
// (`IsNumberTaken`) it runs again, up to `attempts` times in all. `refused`,
// when given, runs after every refused attempt (e.g. to drop the row added),
// before the next one or before the refusal reaches the caller.
void StoreDrawingAgainWhenTaken(plat::Connection &jail, int attempts, const std::function<void()> &store,
                                const std::function<void()> &refused = {});

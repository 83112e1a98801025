#pragma once

#include <functional>

namespace plat {

class Session;

// Where the outermost transaction of a session stands when work given to
// atTransactionEnd runs.
enum class TransactionEnd {
    Committing, // just before its COMMIT, inside it: what the work writes commits with the rest
    Committed,  // after the COMMIT
    RolledBack, // after its rollback (also one that follows a failed Committing or COMMIT)
};
using TransactionEndWork = std::function<void(TransactionEnd)>;

// Gives `work` to the end of the session's open outermost transaction: it runs
// at Committing and then at Committed, or at RolledBack; once the transaction
// is over it is forgotten. A throw at Committing rolls the transaction back
// (the commit throws it); a throw at the other two is ignored. False, and
// nothing kept, when no transaction is open.
bool atTransactionEnd(Session &session, TransactionEndWork work);

} // namespace plat

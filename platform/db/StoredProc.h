#pragma once

#include "platform/db/Dataset.h"
#include "platform/db/Routine.h"

namespace plat {

// A dataset over a server routine (Routines): execProc() runs it for its output
// parameters and return value, open() also shows the rows it gives. Read-only
// unless the caller names an update table and clears the flag.
class StoredProc : public Dataset {
    Q_OBJECT
public:
    explicit StoredProc(QObject *parent = nullptr);

    // Closes the dataset; a registered routine's declared parameters are set up,
    // keeping the values of those already given.
    void setProcName(const QString &name);
    QString procName() const { return m_procName; }
    // Sets up the declared parameters now; throws DbError for an unknown routine.
    void prepare();
    // Runs the routine; output, input-output parameters and RETURN_VALUE come back
    // into params(). Rows it gives are not kept.
    void execProc();
    QVariant returnValue() const { return params().value(QString::fromLatin1(RoutineCall::kReturnValue)); }

protected:
    void fetch() override;

private:
    RoutineCall run();
    void takeOutputs(const RoutineCall &call);
    QString m_procName;
};

} // namespace plat

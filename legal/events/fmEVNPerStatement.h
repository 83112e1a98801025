#pragma once

#include "legal/incidents/fmPersonStatement.h"

// The statement of the event person in hand (the booking module's
// qryEvnPer): "&Edit" opens the editor, the row goes into edit with the
// first change. A failure is also written to
// the error log.
class TfrmEVNPerStatement : public TfrmPersonStatement {
    Q_OBJECT
public:
    explicit TfrmEVNPerStatement(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    QString SpellCheckUser() const override;
    void Failed(const std::exception_ptr &Error, const QString &Routine) override;
    int CloseResult() const override { return 1; }

private:
    TdtmHoldmark &FHoldmark;
};

// Shows the statement of the event person in hand; answers the modal result,
// 3 after a failure it showed.
int ViewPersonStatement();

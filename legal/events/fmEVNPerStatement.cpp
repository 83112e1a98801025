/*
 * Shows the statement of the current event person in a modal window built on the shared person
 * statement form. ViewPersonStatement builds the window on the open booking module and turns any
 * failure into a warning and the result 3.
 */
#include "legal/events/fmEVNPerStatement.h"

#include "booking/dmHoldmark.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QApplication>

TfrmEVNPerStatement::TfrmEVNPerStatement(TdtmHoldmark &Holdmark, QWidget *parent)
    : TfrmPersonStatement(TPersonStatement(Holdmark), "TfrmEVNPerStatement", parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmEVNPerStatement"));
    resize(1024, 740);
}

void TfrmEVNPerStatement::FormShow()
{
    TfrmPersonStatement::FormShow();
    // Set after the base's FormShow, so it has the last word over whatever that did to the panel.
    pnlStatement->setEnabled(false);
}

QString TfrmEVNPerStatement::SpellCheckUser() const { return FHoldmark.xsHMUserName; }

void TfrmEVNPerStatement::Failed(const std::exception_ptr &Error, const QString &Routine)
{
    // Logged first, then handed to the base, which gets the same error and routine.
    WriteErrorLog(QStringLiteral("N/A"),
                  plat::Uncaught::messageOf(Error) + QStringLiteral(" / procedure : ") + FFormName + QStringLiteral(".") + Routine);
    TfrmPersonStatement::Failed(Error, Routine);
}

int ViewPersonStatement()
{
    try {
        // Thrown inside the try, so a closed booking module also ends as a warning and 3.
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        TfrmEVNPerStatement window(*dtmHoldmark, DialogOwner());
        return window.exec();
    } catch (...) {
        // Takes back a busy cursor a caller may have set, so the warning appears under the normal
        // one.
        QApplication::restoreOverrideCursor();
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmEVNPerStatement.ViewPersonStatement")));
        return 3;
    }
}

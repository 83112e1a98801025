/*
 * Lets the user add one person to an event. The chosen type decides which list FPersons opens and
 * which columns the lookup shows. The picked row is checked against the persons already listed,
 * then turned into a person and added. FPersons holds the search from OpenSearch to CloseSearch,
 * so the row must be read before the search is closed. Errors pass through fail(), which warns
 * and, for some routines, also writes to the error log.
 */
#include "legal/events/fmEvnPersonsSelec.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kProcedure = QStringLiteral(" / procedure: TfrmEvnPersonsSelection.");

// Builds the lookup's caption and columns for one type of person. The field names must exist in
// the list OpenSearch gives for that same type: visitors, for example, have their MNI number in
// VVORNID, inmates in VORNID.
plat::LookupRequest searchFor(TEventPersons::TPersonType type)
{
    using T = TEventPersons::TPersonType;
    plat::LookupRequest r;
    r.focusSearch = true;
    switch (type) {
    case T::Inmate:
        r.caption = QStringLiteral("Search for Inmates");
        r.columns = {{QStringLiteral("BOOKNO"), QStringLiteral("Book No."), 20},
                     {QStringLiteral("VORNID"), QStringLiteral("MNI No."), 20},
                     {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                     {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                     {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15}};
        break;
    case T::Officer:
        r.caption = QStringLiteral("Search for Officers");
        r.columns = {{QStringLiteral("PERNO"), QStringLiteral("Personnel No."), 20},
                     {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                     {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                     {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15}};
        break;
    case T::Visitor:
        r.caption = QStringLiteral("Search for Visitors");
        r.columns = {{QStringLiteral("VVORNID"), QStringLiteral("MNI No."), 20},
                     {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                     {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                     {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15}};
        break;
    }
    return r;
}

// Must be called from within a catch block's reach, with the exception in hand. The routine's name
// ends both the log entry and the warning; the log entry is written only when logged is true.
void fail(const std::exception_ptr &error, const char *routine, bool logged)
{
    const QString message = plat::Uncaught::messageOf(error);
    if (logged) WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmEvnPersonsSelection.") + QLatin1String(routine));
    plat::Prompt::current().warning(plat::Uncaught::toldText(error, kProcedure + QLatin1String(routine)));
}

} // namespace

TfrmEvnPersonsSelection::TfrmEvnPersonsSelection(TdtmHoldmark &Holdmark, const QString &EventUniqueKey, QWidget *parent)
    : TQelThemeForm(parent), FxsEvent_UniqueKey(EventUniqueKey), FPersons(Holdmark, EventUniqueKey)
{
    setObjectName(QStringLiteral("frmEvnPersonsSelection"));
    setWindowTitle(QStringLiteral("Persons"));
    rgTypeOfPerson = new TfraPersonType(this);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    // Ends with 2, the same result as a finished addition, so the caller cannot tell the two apart
    // by the result.
    connect(Button2, &QPushButton::clicked, this, [this] { done(2); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgTypeOfPerson);
    layout->addLayout(buttons);
}

TEventPersons::TPersonType TfrmEvnPersonsSelection::ChosenType() const
{
    if (rgTypeOfPerson->OfficerChosen()) return TEventPersons::TPersonType::Officer;
    if (rgTypeOfPerson->VisitorChosen()) return TEventPersons::TPersonType::Visitor;
    // Inmate is also the answer when neither of the other types is chosen.
    return TEventPersons::TPersonType::Inmate;
}

void TfrmEvnPersonsSelection::Button1Click()
{
    try {
        const TEventPersons::TPersonType type = ChosenType();
        plat::Dataset *list = nullptr;
        try {
            // The busy cursor lasts for the opening alone; the block ends before the lookup waits
            // for the user.
            plat::BusyCursor busy;
            list = &FPersons.OpenSearch(type);
        } catch (...) {
            fail(std::current_exception(), "SetDatasetOnDlg", true);
            return;
        }
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(*list, searchFor(type));
        // An empty list has no row to read, so it counts as no choice even if the lookup was
        // accepted. The dialog stays open.
        if (!chosen.accepted || list->isEmpty()) {
            FPersons.CloseSearch();
            return;
        }
        bool listed = false;
        try {
            listed = FPersons.PersonAlreadyOnList(FPersons.ChosenId(type));
        } catch (...) {
            // A failed check leaves listed false, so the addition is still tried.
            // AddSelectedPerson gives its own answer on duplicates below.
            fail(std::current_exception(), "PersonAlreadyOnList", false);
        }
        if (listed) {
            plat::Prompt::current().warning(TEventPersons::kAlreadyOnList);
            FPersons.CloseSearch();
            return;
        }
        try {
            if (!FPersons.AddSelectedPerson(FPersons.PersonFromSearch(type))) plat::Prompt::current().warning(TEventPersons::kAlreadyOnList);
        } catch (...) {
            fail(std::current_exception(), "AddSelectedPerson", false);
        }
        FPersons.CloseSearch();
        // Reached after a refused or failed addition too, once the warning has been shown. Only
        // the earlier returns, and an error caught below, keep the dialog open.
        done(2);
    } catch (...) {
        fail(std::current_exception(), "Button1Click", true);
    }
}

int ViewEventPersonsSelection(const QString &EventUniqueKey)
{
    // Thrown to the caller: unlike the dialog's own commands, this function catches nothing.
    if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
    TfrmEvnPersonsSelection dialog(*dtmHoldmark, EventUniqueKey, DialogOwner());
    return dialog.exec();
}

/*
 * Lets the user pick an officer, visitor or inmate and adds that person to the incident. OK
 * prepares the dataset for the chosen type, runs the shared lookup dialog over it, reads the
 * picked row into a TInvolvedPerson and hands it to TIncidentPersons unless the person is listed
 * already. The inmate lookup carries two extra buttons that come back to ShowInmates and reload
 * the list while it is open. The new row's key waits in FKeyOfAddedPerson until
 * ViewPersonsSelection copies it out.
 */
#include "legal/incidents/fmPersonsSelec.h"

#include "foundation/QvMSAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

const QString TfrmPersonsSelection::kShowActive = QStringLiteral("Show Active Inmates");
const QString TfrmPersonsSelection::kShowActiveAndReleased = QStringLiteral("Show Active/Released  Inmates");
const QString TfrmPersonsSelection::kRemoveReleasedQuestion = QStringLiteral("Released Inmates will now be excluded. Remove Released Inmates? ");
const QString TfrmPersonsSelection::kAddReleasedQuestion = QStringLiteral("Released Inmates will now be included. Add Released Inmates? ");

TfrmPersonsSelection::TfrmPersonsSelection(TdtmHMIncident &Incident, QWidget *parent)
    : TQelThemeForm(parent), FIncident(Incident), FPersons(Incident)
{
    setObjectName(QStringLiteral("frmPersonsSelection"));
    setWindowTitle(QStringLiteral("Persons"));
    rgTypeOfPerson = new TfraPersonType(this);
    btnOk = new QPushButton(QStringLiteral("&Ok"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rgTypeOfPerson);
    layout->addLayout(buttons);
    // At least 213 by 106, but never smaller than the layout asks for: a size hint of 250 by 90
    // gives 250 by 106.
    resize(qMax(213, sizeHint().width()), qMax(106, sizeHint().height()));
}

void TfrmPersonsSelection::btnOkClick()
{
    // Cleared first, so a search that is cancelled or fails cannot hand back the key of an earlier
    // one.
    FKeyOfAddedPerson.clear();
    try {
        plat::Dataset *list = nullptr;
        plat::LookupRequest search;
        search.focusSearch = true;
        if (rgTypeOfPerson->OfficerChosen()) {
            // The busy cursor lasts only for this block, here and in the other branches, so it is
            // gone before the lookup dialog waits for the user.
            plat::BusyCursor busy;
            FIncident.SetTablesActive();
            FIncident.tblEmpMast->refresh();
            list = FIncident.tblEmpMast;
            search.caption = QStringLiteral("Search for Officers");
            search.columns = {{QStringLiteral("PERNO"), QStringLiteral("Personnel No"), 17},
                              {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                              {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                              {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15}};
        } else if (rgTypeOfPerson->VisitorChosen()) {
            plat::BusyCursor busy;
            // An open query is read again, so visitors stored since the last search show up.
            if (FIncident.qrySelectVisitorNames->isActive()) FIncident.qrySelectVisitorNames->refresh();
            else FIncident.qrySelectVisitorNames->open();
            list = FIncident.qrySelectVisitorNames;
            search.caption = QStringLiteral("Search for Visitors");
            search.columns = {{QStringLiteral("VVORNID"), QStringLiteral("MNI No"), 17},
                              {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                              {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                              {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15}};
        } else {
            plat::BusyCursor busy;
            // Each inmate search starts without released inmates, whatever the extra buttons
            // loaded in an earlier one.
            FIncident.LoadInmateLookup(false);
            list = FIncident.tblHoldmark;
            search.caption = QStringLiteral("Search For Inmates");
            search.upperCase = true;
            // Released inmates are added to the list, or taken off it again, on request.
            search.buttons = {{kShowActive, 200, [this] { ShowInmates(false); }},
                              {kShowActiveAndReleased, 200, [this] { ShowInmates(true); }}};
            search.columns = {{QStringLiteral("BOOKNO"), QStringLiteral("Book No."), 17},
                              {QStringLiteral("VORNID"), QStringLiteral("MNI No."), 17},
                              {QStringLiteral("LNAME"), QStringLiteral("Last Name"), 15},
                              {QStringLiteral("FNAME"), QStringLiteral("First Name"), 15},
                              {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), 15},
                              {QStringLiteral("STATUS"), QStringLiteral("Status"), 15}};
        }
        // The pick comes back as the current row of list, which is why the code below reads the
        // person from the dataset and not from the result.
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(*list, search);
        // A lookup accepted over an empty list has no row to read, so it counts as nothing chosen.
        if (chosen.accepted && !list->isEmpty()) {
            TInvolvedPerson person;
            if (rgTypeOfPerson->OfficerChosen()) person = TIncidentPersons::OfficerFromList(*list);
            else if (rgTypeOfPerson->VisitorChosen()) person = TIncidentPersons::VisitorFromIndex(list->fieldByName(QStringLiteral("VVORNID")).asString());
            else person = TIncidentPersons::InmateFromList(*list);
            // Checked before adding, so the same person is not entered twice; the key then stays
            // empty.
            if (FPersons.PersonAlreadyListed(person.Id)) {
                plat::Prompt::current().warning(TIncidentPersons::kAlreadyListed);
            } else {
                plat::BusyCursor busy;
                FKeyOfAddedPerson = FPersons.AddSelectedPerson(person);
            }
        }
        // Closed whichever type was chosen; the next inmate search loads it again.
        FIncident.tblHoldmark->close();
        // Reached after a cancelled search or a duplicate as well as after an addition, so result
        // 1 alone does not mean a person was added. Callers must look at the key too.
        done(1);
    } catch (...) {
        // A failure skips done, so the dialog stays open and the user can try again.
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()) +
                                        QStringLiteral(" On TfrmPersonsSelection.AddSelectedPerson"));
    }
}

void TfrmPersonsSelection::ShowInmates(bool IncludeReleased)
{
    const QString question = IncludeReleased ? kAddReleasedQuestion : kRemoveReleasedQuestion;
    // Any answer but Yes leaves the list as it is.
    if (plat::Prompt::current().message(plat::MessageKind::Information, question, {plat::Button::Yes, plat::Button::No}) !=
        plat::Button::Yes)
        return;
    {
        plat::BusyCursor busy;
        FIncident.LoadInmateLookup(IncludeReleased);
    }
    // Runs after the busy cursor is gone and while the lookup is still open, so waiting events
    // such as repaints are handled before control returns to it.
    QCoreApplication::processEvents();
}

void TfrmPersonsSelection::btnCancelClick()
{
    // Cancel and Escape both arrive here, so both are logged before the dialog closes with 2.
    FPersons.LogCancel();
    done(2);
}

int ViewPersonsSelection(QString &Key)
{
    Key.clear();
    // The incident module is dereferenced at once, so it must exist before this call.
    TfrmPersonsSelection dialog(*dtmHMIncident(), DialogOwner());
    const int result = dialog.exec();
    // Copied while the dialog still lives; the key is its member and goes with it.
    if (result == 1) Key = dialog.FKeyOfAddedPerson;
    return result;
}

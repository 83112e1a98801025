/*
 * Shows the booking row in hand of dtmHoldmark and, for a new booking, lets the officer complete
 * it from the person index. FBooked separates the two states: it starts as the opposite of the
 * module's insert mode and turns true once AppendInmateFromMNI succeeds. ShowRecord turns that
 * state into field texts and enabled controls, so it has to run after each change of it. The cases
 * are opened only when the booking is stored.
 */
#include "booking/fmHMInmRecView.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMCases.h"
#include "foundation/QvMSAccess.h"
#include "foundation/utDateTimeFormat.h"
#include "foundation/utQVLinkDll.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QFormLayout>
#include <QVBoxLayout>

namespace {

// Read-only and not disabled, so the text can still be selected and copied.
QLineEdit *readOnlyEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TfrmHMInmRecView::TfrmHMInmRecView(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmHMInmRecView"));
    setWindowTitle(QStringLiteral("Inmate Record"));
    SetPosition(TFormPosition::MainFormCenter);
    // Checked before the first use of the module. ViewInmateRecord catches the error and shows it
    // as a warning.
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));

    edtBookNo = readOnlyEdit("edtBookNo", this);
    edtFacility = readOnlyEdit("edtFacility", this);
    edtBookTime = readOnlyEdit("edtBookTime", this);
    edtMNINo = readOnlyEdit("edtMNINo", this);
    edtName = readOnlyEdit("edtName", this);
    edtDOB = readOnlyEdit("edtDOB", this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Booking No:"), edtBookNo);
    form->addRow(QStringLiteral("Facility:"), edtFacility);
    form->addRow(QStringLiteral("Booked:"), edtBookTime);
    form->addRow(QStringLiteral("MNI No:"), edtMNINo);
    form->addRow(QStringLiteral("Name:"), edtName);
    form->addRow(QStringLiteral("DOB:"), edtDOB);

    FActions = new plat::ActionList(this);
    acAddInmate = FActions->add("acAddInmate", QStringLiteral("Add Inmate From MNI"), QKeySequence(QStringLiteral("Ctrl+Alt+A")));
    bbHMAddFromMNI = plat::ActionList::button("bbHMAddFromMNI", QStringLiteral("Add From MNI"), acAddInmate, this);
    // The condition is asked again when FActions->update() runs at the end of ShowRecord. Once the
    // person is taken, FBooked switches the command off, so a booking gets its person one time.
    FActions->bind(acAddInmate, [this] { acAddInmateExecute(); },
                   [this] { return !FBooked && dtmHoldmark && dtmHoldmark->xbInsertMode; },
                   QStringLiteral("TfrmHMInmRecView.acAddInmateExecute"));

    fraCases = new TfaHMCases(this);
    // bbOK and bbCancel get their buttons from this call, so it has to come before ShowRecord,
    // which enables and disables them.
    auto *buttons = OkCancelRow(bbOK, bbCancel);
    buttons->insertWidget(0, bbHMAddFromMNI);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(fraCases, 1);
    layout->addLayout(buttons);
    resize(720, 520);

    // An existing booking is shown as it is; a new one waits for its person.
    FBooked = !dtmHoldmark->xbInsertMode;
    // A new booking has no stored row yet; its cases are opened by acAddInmateExecute instead.
    if (FBooked) fraCases->OpenCases();
    ShowRecord();
}

// Each way out before FBooked is set leaves the window waiting for a person: none picked, already
// in jail, or the module did not append the booking. The user can then try again or cancel.
void TfrmHMInmRecView::acAddInmateExecute()
{
    TdtmHoldmark &m = *dtmHoldmark;
    const QString person = LinkMasterNameIndex(QString(), m.xsHMUserName, QStringLiteral("Inmate Record"), false);
    if (person.trimmed().isEmpty()) return;
    // Already in jail: a second current booking is refused.
    if (m.ExistOnInmatesList(person.trimmed())) {
        plat::Prompt::current().warning(QStringLiteral("This person is already in jail."));
        return;
    }
    if (!m.AppendInmateFromMNI(person.trimmed())) return;
    // Set before ShowRecord below, which decides by it whether OK, Cancel and the cases are
    // enabled.
    FBooked = true;
    // The booking is a current booking now, no longer one being made.
    m.xbInsertMode = false;
    setWindowTitle(QStringLiteral("Inmate Record [Booking No # ") + m.xsHMNO + QStringLiteral(" ]"));
    fraCases->OpenCases();
    ShowRecord();
}

void TfrmHMInmRecView::ShowRecord()
{
    TdtmHoldmark &m = *dtmHoldmark;
    // The jail table in use goes first, and tblHoldmark stands in when there is none.
    plat::Dataset *row = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.tblHoldmark;
    // All later field reads hang on this test. Without a row the fields stay blank, except the
    // booking number, which then comes from xsHMNO.
    const bool hasRow = row && row->isActive() && !row->isEmpty();
    auto text = [&](const char *field) { return hasRow ? row->fieldByName(QLatin1String(field)).asString().trimmed() : QString(); };
    edtBookNo->setText(hasRow ? text("BOOKNO") : m.xsHMNO);
    edtFacility->setText(text("FACILITY"));
    edtBookTime->setText(hasRow && !row->fieldByName(QStringLiteral("BOOKTIMESTAMP")).isNull()
                             ? FormatDateTime(QStringLiteral("c"), row->fieldByName(QStringLiteral("BOOKTIMESTAMP")).asDateTime())
                             : QString());
    edtMNINo->setText(text("VORNID"));
    // Blank parts are left out so that no stray separators show. LNAME "DOE", FNAME "JOHN" and
    // MNAME "A" give "DOE, JOHN A"; "DOE" alone stays without a comma.
    QStringList name;
    for (const char *part : {"LNAME", "FNAME", "MNAME"})
        if (!text(part).isEmpty()) name << text(part);
    // "LAST, FIRST MIDDLE"
    QString shown = name.isEmpty() ? QString() : name.takeFirst();
    if (!name.isEmpty()) shown += QStringLiteral(", ") + name.join(u' ');
    edtName->setText(shown);
    edtDOB->setText(hasRow && !row->fieldByName(QStringLiteral("DOB")).isNull()
                        ? FormatDateTime(QStringLiteral("ddddd"), row->fieldByName(QStringLiteral("DOB")).asDateTime())
                        : QString());
    // Exactly one of OK and Cancel is enabled: a stored booking can only be confirmed, an
    // unfinished one only given up.
    bbOK->setEnabled(FBooked);
    bbCancel->setEnabled(!FBooked);
    fraCases->setEnabled(FBooked);
    FActions->update();
}

// Escape and the close box come here too, even while the Cancel button is disabled. For a stored
// booking they answer Accepted, so the caller learns that it exists.
void TfrmHMInmRecView::reject()
{
    if (FBooked)
        accept();
    else
        TQelThemeForm::reject();
}

int ViewInmateRecord()
{
    try {
        TfrmHMInmRecView form(nullptr);
        return form.exec();
    } catch (...) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / function: ViewInmateRecord"));
        // Differs from QDialog's own results, Rejected (0) and Accepted (1), so a caller can tell
        // an error from a cancelled window.
        return 3;
    }
}

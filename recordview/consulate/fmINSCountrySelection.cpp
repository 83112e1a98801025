/*
 * Builds the consulate window in code and passes the officer's answer to TConsulateNotification.
 * The panel is bound to the live country list, and the log text is read from that list's current
 * row when a button is pressed, so the list must not move while the window is open. The window
 * closes itself only after the attempt has been stored.
 */
#include "recordview/consulate/fmINSCountrySelection.h"

#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/RecordViewPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// FOpened is read from the clock during construction, and ShowINSCountrySelection runs the window
// straight after.
TfrmINSCountrySelection::TfrmINSCountrySelection(TConsulateNotification &Notification, QWidget *parent)
    : TQelThemeForm(parent), FNotification(Notification), FOpened(plat::Clock::current().now())
{
    setObjectName(QStringLiteral("frmINSCountrySelection"));
    setWindowTitle(QStringLiteral("Consulate Notification Information"));
    // Throws when the jail configuration is not open, and then no window appears.
    plat::Dataset &countries = Notification.Countries();

    // One field a row; the notification flag reads "Yes" or "No".
    chkNotification = new QCheckBox(this);
    chkNotification->setObjectName(QStringLiteral("chkNotification"));
    // The box only displays the flag; disabling it keeps the officer from changing it.
    chkNotification->setEnabled(false);
    const bool notify = countries.fieldByName(QStringLiteral("Notification")).asBoolean();
    chkNotification->setChecked(notify);
    chkNotification->setText(notify ? QStringLiteral("Yes") : QStringLiteral("No"));
    wwRecordViewPanel1 = new plat::RecordViewPanel(this);
    wwRecordViewPanel1->setObjectName(QStringLiteral("wwRecordViewPanel1"));
    wwRecordViewPanel1->setDataSet(&countries);
    wwRecordViewPanel1->setControl(QStringLiteral("Notification"), chkNotification);
    const struct {
        const char *field;
        int width;
        const char *caption;
    } rows[] = {{"COUNTRY", 60, "Country"},        {"COUNTRYCODE", 10, "Country Code"}, {"FirstName", 15, "First Name"},
                {"MiddleName", 15, "Middle Name"}, {"LastName", 20, "Last Name"},       {"Street", 30, "Street"},
                {"City", 18, "City"},              {"State", 2, "State"},               {"Zipcode", 5, "Zip Code"},
                {"Email", 40, "Email"},            {"FaxNumber", 13, "Fax Number"},     {"PhoneNumber", 13, "Phone Number"},
                {"Notification", 3, "Notification"}};
    QStringList entries;
    for (const auto &r : rows) {
        // The separator goes between fields and not before the first, so the 13 rows give 25
        // entries. A field's entry is name, width, caption and a closing T parted by tabs, for
        // State: State, 2, State, T.
        if (!entries.isEmpty()) entries << QStringLiteral("<New Line>");
        entries << QStringLiteral("%1\t%2\t%3\tT").arg(QLatin1String(r.field)).arg(r.width).arg(QLatin1String(r.caption));
    }
    wwRecordViewPanel1->setFields(entries);

    btnSuccessful = new QPushButton(QStringLiteral("Successful"), this);
    btnSuccessful->setObjectName(QStringLiteral("btnSuccessful"));
    btnUnsuccessful = new QPushButton(QStringLiteral("Unsuccessful"), this);
    btnUnsuccessful->setObjectName(QStringLiteral("btnUnsuccessful"));
    // With auto-default on, Enter could press one of the buttons and store an attempt the officer
    // did not mean.
    for (QPushButton *b : {btnSuccessful, btnUnsuccessful}) b->setAutoDefault(false);
    connect(btnSuccessful, &QPushButton::clicked, this, [this] { Notified(true); });
    connect(btnUnsuccessful, &QPushButton::clicked, this, [this] { Notified(false); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSuccessful);
    buttons->addWidget(btnUnsuccessful);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(wwRecordViewPanel1);
    layout->addLayout(buttons);
}

void TfrmINSCountrySelection::Notified(bool bSuccess)
{
    // Stays false when the log code is refused or when the guard ends a failure, so the window is
    // accepted only after a stored attempt.
    bool stored = false;
    plat::ActionList::guard([this, bSuccess, &stored] { stored = FNotification.RecordNotification(bSuccess, FOpened); },
                            bSuccess ? QStringLiteral("TfrmINSCountrySelection.btnSuccessfulClick")
                                     : QStringLiteral("TfrmINSCountrySelection.btnUnsuccessfulClick"));
    if (stored) accept();
}

void ShowINSCountrySelection(TConsulateNotification &Notification)
{
    // The dialog's result is not needed: whatever there was to store has been stored by the time
    // exec returns.
    TfrmINSCountrySelection dialog(Notification, DialogOwner());
    dialog.exec();
}

// Consulate notification: the country chosen on the Info tab, the question
// and its dialog, and the attempt stored as an officer-log entry linked to
// the booking, both rows or neither.
#include "platform/db/DbError.h"
#include "recordview/InmateRecord.h"
#include "recordview/consulate/ConsulateNotification.h"
#include "recordview/consulate/fmINSCountrySelection.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecInfoTab.h"
#include "tests/recordview/RecordSite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>

using plat::Button;
using recordtest::RecordSite;

namespace {

// Booking B24-0001 of ADAMS, JOHN (P1) in cell key 7 (dorm D1 "East Dorm" of
// the main jail). MEXICO's consulate requires notification, CANADA's does
// not; log code CONS is flagged for consulate notifications, GEN is not.
class ConsulateNotification : public RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        m_key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = 7, CELLNO = 'A-1*2', INS = 0 WHERE BOOKNO = 'B24-0001'"));
        exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, DORMCODE, CELLNO, UNIQUEKEY) VALUES (7, 'MAIN', 'D1', 'A-1', 'CELL7')"));
        exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES ('MAIN', 'D1', 'East Dorm', 'DRM1')"));
        exec(QStringLiteral("INSERT INTO CFGINSCOUNTRYCODE (COUNTRY, COUNTRYCODE, Notification, FirstName, MiddleName, LastName, Street, City, "
                            "State, Zipcode, Email, PhoneNumber, FaxNumber, UNIQUEKEY) VALUES "
                            "('MEXICO', 'MX', 1, 'Ana ', 'Luz', 'Ortega', '12 Bay St ', 'Miami', 'FL', '33101', 'consul@mx.example', "
                            "'305-555-0101', '305-555-0102', 'C-MX'), "
                            "('CANADA', 'CA', 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 'C-CA')"));
        exec(QStringLiteral("INSERT INTO CfgLog (LOGCODE, CODEDESC, ConsulateNotificationLogCode, UNIQUEKEY) VALUES "
                            "('GEN', 'General', 0, 'L-GEN')"));
        view(QStringLiteral("B24-0001"), m_key);
        m_record = std::make_unique<TInmateRecord>(module());
        m_record->TakeBookingInView();
        m_notification = std::make_unique<TConsulateNotification>(*m_record);
        m_prompt.clear();
    }
    void TearDown() override
    {
        m_notification.reset();
        m_record.reset();
        RecordSite::TearDown();
    }
    void flagCode(const char *code = "CONS", const char *desc = "Consulate notified")
    {
        exec(QStringLiteral("INSERT INTO CfgLog (LOGCODE, CODEDESC, ConsulateNotificationLogCode, UNIQUEKEY) VALUES (:C, :D, 1, :K)"),
             {{QStringLiteral("C"), QLatin1String(code)}, {QStringLiteral("D"), QLatin1String(desc)},
              {QStringLiteral("K"), QStringLiteral("L-") + QLatin1String(code)}});
    }
    // Puts the country list on the country and chooses it (an empty key clears the choice).
    void choose(const QString &countryKey)
    {
        QString country;
        if (!countryKey.isEmpty()) {
            ASSERT_TRUE(m_notification->Countries().locate(QStringLiteral("UNIQUEKEY"), countryKey));
            country = m_notification->Countries().fieldByName(QStringLiteral("COUNTRY")).asString();
        }
        m_notification->CountryChosen(country, [this] { ++m_dialogs; });
    }
    // Puts the country list on the country.
    void on(const QString &countryKey) { ASSERT_TRUE(m_notification->Countries().locate(QStringLiteral("UNIQUEKEY"), countryKey)); }
    bool ins() const { return m_record->Flag(QStringLiteral("INS")); }
    int rows(const char *table) { return count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    QSqlQuery entry()
    {
        QSqlQuery q = m_access.admin.exec(
            QStringLiteral("SELECT L.JailLogNo, L.LogCode, L.CodeDesc, L.LogEntry, L.Officer, L.PerNo, L.UserName, L.FACICODE, "
                           "L.DOORMSCODE, L.DoormsDesc, X.MNINO, X.BOOKNO, L.Date, L.Time FROM HMLOG L JOIN JL_HM_XREF X ON X.JAILOGNO = L.JailLogNo"));
        EXPECT_TRUE(q.next()) << "no linked officer-log entry";
        return q;
    }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
    std::unique_ptr<TConsulateNotification> m_notification;
    int m_dialogs = 0;
};

const QString kQuestion = QStringLiteral("MEXICO Consulate require notification, Do you want to contact them now?");

} // namespace

// What a country chosen asks and shows; the ICE mark follows the choice in
// every case, the consulate dialog only after Yes where a code is configured.
TEST_F(ConsulateNotification, ChoosingACountryAsksWhereTheConsulateMustBeTold)
{
    struct Case {
        const char *what;
        bool flagged;
        QString country;
        bool insBefore;
        std::optional<Button> answer;
        QStringList shown;
        int dialogs;
        bool insAfter;
    };
    const QList<Case> cases{
        {"no consulate log code", false, QStringLiteral("C-MX"), false, {}, {TConsulateNotification::NoLogCodeWarning}, 0, true},
        {"the officer declines", true, QStringLiteral("C-MX"), false, Button::No, {kQuestion}, 0, true},
        {"the officer contacts them", true, QStringLiteral("C-MX"), false, Button::Yes, {kQuestion}, 1, true},
        {"no notification required", true, QStringLiteral("C-CA"), false, {}, {}, 0, true},
        {"cleared while ICE", true, QString(), true, {}, {}, 0, false},
        {"cleared without ICE", true, QString(), false, {}, {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM CfgLog WHERE LOGCODE = 'CONS'"));
        if (c.flagged) flagCode();
        plat::Dataset &booking = m_record->Booking();
        if (booking.isEditing()) booking.cancel();
        exec(QStringLiteral("UPDATE HOLDMARK SET INS = :I WHERE BOOKNO = 'B24-0001'"), {{QStringLiteral("I"), c.insBefore ? 1 : 0}});
        booking.refresh();
        m_prompt.clear();
        m_dialogs = 0;
        if (c.answer) m_prompt.answerButton(*c.answer);
        else m_prompt.setAcknowledgeNotices(true);
        choose(c.country);
        m_prompt.setAcknowledgeNotices(false);
        EXPECT_EQ(m_prompt.texts(), c.shown);
        EXPECT_EQ(m_dialogs, c.dialogs);
        EXPECT_EQ(ins(), c.insAfter);
        // Taking the choice back changes nothing in an unmarked booking.
        if (c.country.isEmpty() && !c.insBefore) {
            EXPECT_FALSE(booking.isEditing());
        }
        // Nothing is logged by the choice itself.
        EXPECT_EQ(rows("HMLOG"), 0);
        EXPECT_EQ(rows("JL_HM_XREF"), 0);
    }
}

// "Successful" stores the officer-log entry (the flagged code, the officer
// signed in, the dorm of the cell, the consulate's data) and its link to the
// booking under the same log number.
TEST_F(ConsulateNotification, TheAttemptIsAnEntryLinkedToTheBooking)
{
    flagCode();
    on(QStringLiteral("C-MX"));
    const QDateTime opened(QDate(2024, 6, 15), QTime(9, 45));
    ASSERT_TRUE(m_notification->RecordNotification(true, opened));
    EXPECT_EQ(rows("HMLOG"), 1);
    EXPECT_EQ(rows("JL_HM_XREF"), 1);
    QSqlQuery q = entry();
    EXPECT_FALSE(q.value(0).toString().trimmed().isEmpty());
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("CONS"));
    EXPECT_EQ(q.value(2).toString().trimmed(), QStringLiteral("Consulate notified"));
    const QString text = QStringLiteral("Consulate Notification \r\n\r\n"
                                        "Country: MEXICO         Country Code: MX\r\n\r\n"
                                        "Ana Luz Ortega\r\n"
                                        "12 Bay St\r\n"
                                        "Miami, FL 33101\r\n"
                                        "305-555-0101\r\n305-555-0102\r\nconsul@mx.example\r\n\r\n"
                                        "Notification was Successful\r\n");
    EXPECT_EQ(q.value(3).toString(), text);
    EXPECT_EQ(q.value(4).toString().trimmed(), QStringLiteral("POFFICER"));
    EXPECT_EQ(q.value(5).toString().trimmed(), QStringLiteral("E100"));
    EXPECT_EQ(q.value(6).toString().trimmed(), QStringLiteral("POFFICER"));
    EXPECT_EQ(q.value(7).toString().trimmed(), QStringLiteral("MAIN"));
    EXPECT_EQ(q.value(8).toString().trimmed(), QStringLiteral("D1"));
    EXPECT_EQ(q.value(9).toString().trimmed(), QStringLiteral("East Dorm"));
    EXPECT_EQ(q.value(10).toString().trimmed(), QStringLiteral("P1"));
    EXPECT_EQ(q.value(11).toString().trimmed(), QStringLiteral("B24-0001"));
    EXPECT_EQ(q.value(12).toDateTime().date(), opened.date());
    EXPECT_EQ(q.value(13).toDateTime().time(), opened.time());
    EXPECT_TRUE(m_notification->MakeLogEntry(false).endsWith(QStringLiteral("Notification was Unsuccessful \r\n")));
}

// An inmate without a cell gives an entry without a dorm; with two flagged
// codes (which the configuration prevents) the first is used.
TEST_F(ConsulateNotification, NoCellGivesNoDormAndTheFirstFlaggedCodeCounts)
{
    flagCode("ZED", "Last code");
    flagCode("CONS", "Consulate notified");
    EXPECT_EQ(m_notification->GetValidConsulateNotificationLogCode(), QStringLiteral("CONS"));
    exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL, CELLNO = NULL WHERE BOOKNO = 'B24-0001'"));
    m_record->Booking().refresh();
    on(QStringLiteral("C-CA"));
    ASSERT_TRUE(m_notification->RecordNotification(false, QDateTime(QDate(2024, 6, 15), QTime(10, 0))));
    QSqlQuery q = entry();
    EXPECT_EQ(q.value(1).toString().trimmed(), QStringLiteral("CONS"));
    EXPECT_TRUE(q.value(8).isNull());
    EXPECT_TRUE(q.value(9).isNull());
}

// Whatever stops the write, neither the entry nor its link is stored.
TEST_F(ConsulateNotification, AFailedAttemptStoresNeitherRow)
{
    flagCode();
    on(QStringLiteral("C-MX"));
    const QDateTime opened(QDate(2024, 6, 15), QTime(9, 45));
    struct Case {
        const char *what;
        std::function<void()> arrange, undo;
        QString message;
    };
    const QList<Case> cases{
        {"the link is refused", [this] { refuse(QStringLiteral("JL_HM_XREF"), QStringLiteral("INSERT")); },
         [this] { allow(QStringLiteral("JL_HM_XREF"), QStringLiteral("INSERT")); }, QString()},
        {"the code was taken away", [this] { exec(QStringLiteral("UPDATE CfgLog SET ConsulateNotificationLogCode = 0")); },
         [this] { exec(QStringLiteral("UPDATE CfgLog SET ConsulateNotificationLogCode = 1 WHERE LOGCODE = 'CONS'")); },
         TConsulateNotification::NoLogCodeWarning},
        {"no log number", [this] { exec(QStringLiteral("DROP TABLE CFG.CfgNextNumber")); }, [] {},
         QStringLiteral("Could not obtain next number")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        m_prompt.clear();
        m_prompt.setAcknowledgeNotices(true);
        bool stored = true;
        try {
            stored = m_notification->RecordNotification(true, opened);
        } catch (const plat::AbortError &) {
            stored = false;
        } catch (const std::exception &) {
            stored = false;
        }
        m_prompt.setAcknowledgeNotices(false);
        EXPECT_FALSE(stored);
        if (!c.message.isEmpty()) {
            ASSERT_EQ(m_prompt.texts().size(), 1) << m_prompt.texts().join(u'|').toStdString();
            EXPECT_TRUE(m_prompt.texts().first().startsWith(c.message)) << m_prompt.texts().first().toStdString();
        }
        EXPECT_EQ(rows("HMLOG"), 0);
        EXPECT_EQ(rows("JL_HM_XREF"), 0);
        c.undo();
    }
}

// The dialog shows the consulate; closing it without a button stores
// nothing, "Unsuccessful" stores the entry with its link and closes.
TEST_F(ConsulateNotification, TheDialogStoresOnlyOnItsButtons)
{
    flagCode();
    on(QStringLiteral("C-MX"));
    QString caption;
    uitest::onModal([&caption](QWidget *dialog) {
        caption = dialog->windowTitle();
        qobject_cast<QDialog *>(dialog)->reject();
    });
    ShowINSCountrySelection(*m_notification);
    EXPECT_EQ(caption, QStringLiteral("Consulate Notification Information"));
    EXPECT_EQ(rows("HMLOG"), 0);
    EXPECT_EQ(rows("JL_HM_XREF"), 0);

    bool closed = false;
    uitest::onModal([&closed](QWidget *dialog) {
        uitest::clickButton(dialog, QStringLiteral("Unsuccessful"));
        closed = !dialog->isVisible();
    });
    ShowINSCountrySelection(*m_notification);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rows("HMLOG"), 1);
    EXPECT_EQ(rows("JL_HM_XREF"), 1);
    EXPECT_TRUE(entry().value(3).toString().endsWith(QStringLiteral("Notification was Unsuccessful \r\n")));
}

// On the record window the Info tab's country list runs the notification:
// picked, it names the country and ticks "ICE" (here after the warning that
// no code is configured); it may be changed only under the Info tab's rights.
TEST_F(ConsulateNotification, TheInfoTabPicksTheCountry)
{
    module().xsHMAccessLevel = QStringLiteral("FA");
    for (const bool viewMode : {false, true}) {
        SCOPED_TRACE(viewMode ? "view mode" : "editable");
        module().xbViewMode = viewMode;
        bool enabled = !viewMode;
        QString label;
        bool iceTicked = false;
        m_prompt.clear();
        inWindow([&](TfrmHMInmRecView &w) {
            TfaHMRecInfoTab &info = *w.fraHMInmRecView1->tbsInfo;
            enabled = info.cmbICECountry->isEnabled();
            if (!enabled) {
                w.fraJailButton->click();
                return;
            }
            const int mexico = info.cmbICECountry->findText(QStringLiteral("MEXICO"));
            ASSERT_GT(mexico, 0);
            info.cmbICECountry->setCurrentIndex(mexico);
            emit info.cmbICECountry->activated(mexico);
            label = info.lblICECountryDesc->text();
            iceTicked = info.chkINS->isChecked();
            w.fraJailButton->click();
        });
        EXPECT_EQ(enabled, !viewMode);
        if (viewMode) continue;
        EXPECT_EQ(label, QStringLiteral("MEXICO"));
        EXPECT_TRUE(iceTicked);
        EXPECT_EQ(m_prompt.texts(), QStringList{TConsulateNotification::NoLogCodeWarning});
    }
}

// The country chosen is the booking's: stored as its country code, the FBI
// code the site maps to the consulate's code where it has one (the code in
// hand when it already stands for that country), else the consulate's code;
// the Info tab shows the stored country when the window opens.
TEST_F(ConsulateNotification, TheCountryChosenIsStoredWithTheBooking)
{
    struct Case {
        const char *what;
        const char *mapping; // "FBI>SCAAP,..." of the site
        const char *before;
        const char *country;
        const char *stored;
    };
    const QList<Case> cases{
        {"no map: the consulate's code", "", "", "C-MX", "MX"},
        {"a mapped code", "MM>MX", "", "C-MX", "MM"},
        {"the code in hand stands for it", "MM>MX,MQ>MX", "MQ", "C-MX", "MQ"},
        {"another country replaces the code", "MM>MX", "MM", "C-CA", "CA"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM CfgSCAAPCountryCodes"));
        for (const QString &pair : QString::fromLatin1(c.mapping).split(u',', Qt::SkipEmptyParts))
            exec(QStringLiteral("INSERT INTO CfgSCAAPCountryCodes (FBICode, SCAAPCode) VALUES (:F, :S)"),
                 {{QStringLiteral("F"), pair.section(u'>', 0, 0)}, {QStringLiteral("S"), pair.section(u'>', 1, 1)}});
        plat::Dataset &booking = m_record->Booking();
        if (booking.isEditing()) booking.cancel();
        exec(QStringLiteral("UPDATE HOLDMARK SET INSCOUNTRYCODE = :C WHERE BOOKNO = 'B24-0001'"),
             {{QStringLiteral("C"), *c.before ? QVariant(QLatin1String(c.before)) : QVariant(QMetaType::fromType<QString>())}});
        booking.refresh();
        // MEXICO's consulate wants notice, but no log code is flagged: a warning only.
        m_prompt.setAcknowledgeNotices(true);
        choose(QLatin1String(c.country));
        m_prompt.setAcknowledgeNotices(false);
        m_prompt.clear();
        EXPECT_EQ(m_record->Value(QStringLiteral("INSCOUNTRYCODE")).toString().trimmed(), QLatin1String(c.stored));
        EXPECT_TRUE(ins());
        booking.post();
        EXPECT_EQ(scalar(QStringLiteral("SELECT INSCOUNTRYCODE FROM HOLDMARK WHERE BOOKNO = 'B24-0001'")).toString().trimmed(), QLatin1String(c.stored));
        EXPECT_EQ(m_notification->CountryOfCode(QLatin1String(c.stored)), QLatin1String(c.country));
    }

    // The window shows the booking's country as it opens.
    QString shown, label;
    inWindow([&](TfrmHMInmRecView &w) {
        TfaHMRecInfoTab &info = *w.fraHMInmRecView1->tbsInfo;
        shown = info.cmbICECountry->currentText();
        label = info.lblICECountryDesc->text();
        w.fraJailButton->click();
    });
    EXPECT_EQ(shown, QStringLiteral("CANADA"));
    EXPECT_EQ(label, QStringLiteral("CANADA"));
}

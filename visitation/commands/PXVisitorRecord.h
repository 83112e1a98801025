#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

class TdtmJailMNI;
class TdtmVisit;
class TQvMSQuery;

// The rules of the visitor record window over the current row of the desk's
// visitor list (tblVisit): who may change the row, the picture refreshed from
// the person index, the saves with their log rows, the pictures chosen or
// loaded, the person's data copied again from the index, and on the banned
// page the ban changes carried to every row of the person.
//
// A user who may not change the row (a level other than "FA", or released
// inmates in front) changes nothing: the window writes no row for him, the
// picture refresh included.
class TPXVisitorRecord : public QObject {
    Q_OBJECT
public:
    // BannedPage: the main window shows the banned visitors. Caller: the
    // calling module's word ("HOLDMARK" selects the booking module's rules).
    TPXVisitorRecord(TdtmVisit &visit, TdtmJailMNI &mni, bool BannedPage, const QString &Caller = {}, QObject *owner = nullptr);

    // The row may be changed: level "FA" and, for the desk, current inmates in
    // front; for the booking module, not a released booking.
    bool FullAccess() const;
    struct TButtons {
        bool viewOtherMugshots = false, loadDLPicture = false, editVisitor = false, saveSoFar = true, saveAndExit = true;
        bool visitorHistoryVisible = true;
        // What the buttons that need full access say while they are off.
        QString fullAccessWhy;
    };
    TButtons Buttons() const;
    bool BannedPage() const { return FBannedPage; }

    // Sets xsPXVISMNI and reads the person's newest frontal mug shot; a user
    // with full access gets it stored in VPICTURE (written only when it
    // differs). Answers the picture, empty when the person has none.
    QByteArray RefreshPicture();

    // Save So far: the pending edit is posted, then the "Save So Far" row is
    // written. True when something was posted.
    bool SaveSoFar();
    // Close: the pending edit is posted; without full access it is dropped.
    void PostPending();

    // The mug shot chosen among the person's (empty: none) becomes MNIIMAGE,
    // then "View Other Mugshots" is logged.
    void TakeMugShot(const QByteArray &Picture);
    // The driver licence picture from a file: checked (it must be a picture,
    // not too big), stored as JPEG in DLIMAGE and posted. Throws with the
    // reason when the file is refused.
    void LoadDLPicture(const QString &FileName);

    // Whether the person has a row in the index ("The related Master Name
    // Index visitor record not found." is shown when not).
    bool PersonInIndex();
    // Copies the person's data, address and newest frontal mug shot from the
    // index into the row, as the index has them now, and posts.
    void CopyFromMNI();

    // --- the ban on the banned page
    // As the row was when the window opened.
    QDateTime FBanExpireDate;
    bool FBanned = false;
    bool FBanCommentsChanged = false;
    QString FBanComment;
    void RememberBan();
    // Close on the banned page: a row left without expiry and not permanent
    // lifts the person's ban on every row (the open history closed, a log
    // row written); other changes of the expiry, the permanent flag or the
    // comment go to every row of the person. One transaction; nothing
    // without full access. True when the rows were written.
    bool CloseBanPage();

    // The visitor's visits to the inmate of the row, the latest first.
    TQvMSQuery *qryVisitHistory = nullptr;
    void OpenVisitHistory();

private:
    void PostRow();
    // Posts the row and writes its log row in one transaction: both are kept or neither.
    void PostRowLogged(const QString &note, const QString &table, int event);
    QString Text(const char *field) const;

    TdtmVisit &m_visit;
    TdtmJailMNI &m_mni;
    bool FBannedPage;
    QString xsPXCaller;
};

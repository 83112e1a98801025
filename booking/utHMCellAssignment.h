#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TQvMSQuery;
class TQvSQLDatabase;
namespace plat {
class Dataset;
}

// The state of a cell or bed as the cell assignment window colours it.
enum class TCellLook { Available, InUse, MaintenanceHold, Reserved, AllowMany, Plain };

// The rules of the cell assignment window, without the window: the dorms of
// the facility in use, the cells of the chosen dorm and the beds of the
// chosen cell, their captions, states and filters, and the checks and writes
// of the assign and reserve flows. Works on the booking data module's booking
// in hand (dtmHoldmark) and its jail connection.
class THMCellAssignment : public QObject {
    Q_OBJECT
public:
    enum CellViewMode { cvmAssigningCell, cvmReservingCell };

    explicit THMCellAssignment(CellViewMode Mode, QObject *parent = nullptr);
    ~THMCellAssignment() override;

    CellViewMode FCellViewMode;
    TQvMSQuery *qryCfgDorms = nullptr;
    TQvMSQuery *QryCfgCell = nullptr;
    TQvMSQuery *qryCfgBed = nullptr;

    // Opens the dorms of the facility in use, the cells of the first dorm and
    // the beds of the first cell.
    void Open();
    void Close();
    // The cells of the current dorm, the beds of the current cell; the
    // window calls them when the dorm or cell row changes.
    void OpenCellsOfDorm();
    void OpenBedsOfCell();

    QString DormCaption() const;
    QString CellCaption() const;
    QString BedCaption() const;
    // The window's caption for the booking in hand.
    QString WindowCaption() const;

    // The cell grid's filters by their menu item ("Show Allow Many", "Show
    // Available Cells", "Show Full Cells", "Show All Cells").
    void CellFilter(const QString &sFilter);
    static QString FilterOf(const QString &sFilter);

    // The sort menu's items, in menu order.
    static const QStringList &CellsSortItems();
    // The order an item of the sort menu gives the jail configuration's cell
    // table: always one of the program's own, empty for a text that is no item.
    static QString CellsSortOrder(const QString &sSortBy);
    // Orders the jail configuration's cell table by the item; a text that is
    // no item changes nothing and answers False.
    bool CellsSort(const QString &sSortBy);

    // How a cell's Status and ALLOWMANY and a bed's AVAILABLE and
    // RESERVEDSTATUS are coloured, for the cell or bed row in hand.
    // (RowValue: a field's value on that row.)
    using TRowValue = std::function<QVariant(const QString &Field)>;
    static TCellLook CellLook(const TRowValue &Cell, const QString &Field);
    static TCellLook BedLook(const TRowValue &Bed, const QString &Field);

    // The current cell row takes one more inmate: its capacity is 0 (no
    // limit here), it allows many, or it holds fewer than it allows.
    bool CellAvailable() const;
    // Whether the bed is free for the booking in hand's facility; the message
    // of a refusal in sBedMessage.
    bool BedAvailable(const QString &sBedNo, int iCellKey, QString &sBedMessage);
    // The booking's custody level against the current cell's; a mismatch is
    // told, and passes only after a Yes of a user with the override right.
    bool CustodyLevelAllowed();

    // What a command of the window ends in: the window stays open (mrNone),
    // closes cancelled or closes done.
    enum TModalResult { mrNone = -1, mrCancel = 0, mrOK = 1 };
    // The Assign (Reserve) command on the chosen cell and bed.
    TModalResult AssignButton();
    // "OK", "RESUME" (the window stays), "CANCEL" or "ERROR". The moves, the
    // housing, the completed own reservation and any reservation the officer
    // chose to cancel are written in one transaction, or nothing is.
    QString AssignCell();
    TModalResult ReserveCell();

    // A reservation the officer chose to cancel; cancelled only together
    // with the assignment or reservation it makes way for.
    struct TReservationToCancel {
        QString BookingKey, BookNo, MNINo, Location;
    };
    // True stops the command: the chosen bed is reserved for another booking
    // or the booking holds a reservation elsewhere, and the officer kept it
    // or may not cancel it. Reservations to cancel go to Cancels.
    bool HasReservedCell(QList<TReservationToCancel> &Cancels);

private:
    // The booking's housing as the transaction reads it.
    struct THousing {
        int CellKey = 0;
        QString CellNo;
    };
    // Inside the write's transaction, with the booking's and the cell's rows
    // held: the refusal of what another desk committed since the window read
    // the cell, the bed and the booking (a full cell, a taken or reserved bed,
    // a reservation the booking got elsewhere), in the window's own words;
    // empty when the write may go on. `before` gets the booking's housing.
    QString HousingRefusal(int cellKey, int bedNo, const QList<TReservationToCancel> &Cancels, THousing &before);
    // Reads the booking and the grids again after such a refusal.
    void RefreshAfterRefusal();
    // Cancels the reservations (in the caller's transaction).
    void CancelReservations(const QList<TReservationToCancel> &Cancels);
    // Their log rows, in the same transaction.
    void LogCancelledReservations(const QList<TReservationToCancel> &Cancels);
    QString BookingName() const;

    TQvSQLDatabase *m_db = nullptr;
};

// The cell commands of the inmate record window: unassigning in one
// transaction, the facility commands, the cell history and the window's
// cell menu, with every write checked in the tables.
#include "tests/recordview/RecordSite.h"

#include "booking/fmHMCellAssigment.h"
#include "platform/seam/LookupDialog.h"
#include "recordview/CellCommands.h"
#include "recordview/faHMInmRecView.h"
#include "recordview/tabs/faHMRecClassificationTab.h"
#include "recordview/tabs/faHMRecTransportationTab.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <gtest/gtest.h>

using plat::Button;

namespace {

// Chooses the facility of that code from the list, or cancels (empty code);
// keeps the captions it was shown with.
class FacilityPick : public plat::LookupDialog {
public:
    QString code;
    QStringList captions;
    Result execute(plat::Dataset &rows, const plat::LookupRequest &request) override
    {
        captions << request.caption;
        if (code.isEmpty() || !rows.locate(QStringLiteral("FACILITYID"), code)) return {};
        return {true, {rows.bookmark()}};
    }
};

// Booking BK1 of P1 in cell 12 (key 12, dorm D1 of the main jail: phase 1,
// floor 2, tower A, pod P) bed 2, with the cell's count at 1; P2 keeps P1
// away and his keep-from row names P1's facility and cell. The officer has
// every right of the cell commands.
class CellCommands : public recordtest::RecordSite {
protected:
    void SetUp() override
    {
        RecordSite::SetUp();
        exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, FACILITYDESC, UNIQUEKEY) VALUES ('MAIN', 'Main Jail', :K)"),
             {{QStringLiteral("K"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO CfgCell (CELLKEY, FACILITYID, DORMCODE, CELLNO, PHASE, FLOOR, TOWER, POD, ALLOW, ONCELL, "
                            "UNIQUEKEY) VALUES (12, 'MAIN', 'D1', '12', '1', '2', 'A', 'P', 2, 0, :U)"),
             {{QStringLiteral("U"), GetUniqueID()}});
        exec(QStringLiteral("INSERT INTO CFGBED (BEDNO, CELLKEY, BEDDESC, AVAILABLE, UNIQUEKEY) VALUES (2, 12, NULL, 1, :U)"),
             {{QStringLiteral("U"), GetUniqueID()}});
        m_key = store({QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN")});
        ASSERT_TRUE(CellModule().AssignInmateToCell(QStringLiteral("BK1"), 12, 2));
        exec(QStringLiteral("INSERT INTO HMKPFROM (BOOKNO, VORNID, KPF_MNINO, FACILITY, CELLNO, UNIQUEKEY) "
                            "VALUES ('BK2', 'P2', 'P1', 'Main Jail', '12', :K)"),
             {{QStringLiteral("K"), GetUniqueID()}});
        for (const char *section : {"ASSIGN_CELL", "RESERVE", "UNRESERVE", "TRANSFER_INMATE"}) grant("HOLDMARK", section);
        view(QStringLiteral("BK1"), m_key);
        module().xsHMNO = QStringLiteral("BK1");
        module().xsHMMNINO = QStringLiteral("P1");
        TInmateRecord(module()).LoadTabRights(tabClassification);
        dtmJAILCFG->tblCFGFACI->open();
        m_prompt.clear();
    }

    TInmateRecord &record()
    {
        if (!m_record) m_record = std::make_unique<TInmateRecord>(module());
        return *m_record;
    }
    TCellCommands commands(TCellWindows windows = {}) { return TCellCommands(record(), std::move(windows)); }

    // The booking's housing as stored: the eight location columns, "|"-joined.
    QString location()
    {
        return scalar(QStringLiteral("SELECT COALESCE(CAST(CELLKEY AS VARCHAR(10)), '') || '|' || COALESCE(CELLLOCATION, '') || '|' || "
                                     "COALESCE(PHASE, '') || '|' || COALESCE(FLOOR, '') || '|' || COALESCE(BED, '') || '|' || "
                                     "COALESCE(TOWER, '') || '|' || COALESCE(POD, '') || '|' || COALESCE(CELLNO, '') "
                                     "FROM HOLDMARK WHERE BOOKNO = 'BK1'"))
            .toString();
    }
    QStringList moves()
    {
        QStringList out;
        plat::Session::Rows rows = m_access.admin.session().fetchAll(
            QStringLiteral("SELECT DEST, COMPLETE, MOVETYPE FROM HMMOVE WHERE BOOKNO = 'BK1' ORDER BY MOVEINT"), {});
        for (const QVariantList &r : rows.rows)
            out << r.value(0).toString() + u'/' + QString::number(r.value(1).toInt()) + u'/' + r.value(2).toString();
        return out;
    }
    int onCell() { return count(QStringLiteral("SELECT ONCELL FROM CfgCell WHERE CELLKEY = 12")); }
    int bedFree() { return count(QStringLiteral("SELECT AVAILABLE FROM CFGBED WHERE BEDNO = 2")); }
    QString keepFrom() { return scalar(QStringLiteral("SELECT COALESCE(FACILITY, '') || '/' || COALESCE(CELLNO, '') FROM HMKPFROM")).toString(); }
    // Everything an unassignment writes, in one line.
    QString housing() { return location() + u' ' + moves().join(u',') + u' ' + QString::number(onCell()) + u'/' + QString::number(bedFree()) + u' ' + keepFrom(); }

    QString m_key;
    std::unique_ptr<TInmateRecord> m_record;
};

} // namespace

// Out of cell 12 bed 2: one completed cell move "Remove From Cell - 12", the
// count down, the bed free, the eight columns empty and the keep-from row
// naming the inmate emptied. A write refused half-way (the booking row)
// leaves every one of them as it was and says why; without a cell the
// message is all.
TEST_F(CellCommands, UnassignIsOneTransaction)
{
    const QString assigned = housing();
    ASSERT_TRUE(assigned.startsWith(QStringLiteral("12|")) && assigned.endsWith(QStringLiteral(" 1/0 Main Jail/12"))) << assigned.toStdString();

    refuse(QStringLiteral("HOLDMARK"));
    try {
        commands().UnassignCell();
        ADD_FAILURE() << "the refused write is not reported";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral(" / procedure: TfrmHMInmRecView.actUnAssignCellExecute")))
            << e.what();
    }
    EXPECT_EQ(housing(), assigned);
    allow(QStringLiteral("HOLDMARK"));

    EXPECT_TRUE(commands().UnassignCell());
    EXPECT_EQ(location(), QStringLiteral("|||||||"));
    EXPECT_EQ(moves(), QStringList{QStringLiteral("Remove From Cell - 12/1/C")});
    EXPECT_EQ(onCell(), 0);
    EXPECT_EQ(bedFree(), 1);
    EXPECT_EQ(keepFrom(), QStringLiteral("/"));
    EXPECT_TRUE(module().tblHoldmark->fieldByName(QStringLiteral("CELLKEY")).isNull()) << "the window shows the stored housing";

    m_prompt.clear();
    const QString unassigned = housing();
    EXPECT_FALSE(commands().UnassignCell());
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Unable to unassign.  No cell has been assigned to this inmate.")});
    EXPECT_EQ(housing(), unassigned);

    // The history lists the move; the list's query is closed again.
    FacilityPick list;
    plat::LookupDialogScope scope(list);
    commands().CellHistory();
    EXPECT_EQ(list.captions, QStringList{QStringLiteral("Cell Movements History")});
    EXPECT_FALSE(module().qryCellHistory->isActive());
}

// Assign Cell runs the cell window with the facility in use and the
// keep-from rows naming the inmate follow the booking's new cell; a facility
// missing from the configuration is told and no window opens.
TEST_F(CellCommands, AssignCellRunsTheCellWindowAndTheKeepFromListFollows)
{
    ASSERT_TRUE(commands().UnassignCell());
    int shown = 0;
    TCellWindows windows;
    windows.ShowCellAssignment = [&] {
        ++shown;
        return CellModule().AssignInmateToCell(QStringLiteral("BK1"), 12, 2);
    };
    EXPECT_TRUE(commands(windows).AssignCell());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(keepFrom(), QStringLiteral("Main Jail/12"));
    EXPECT_EQ(module().tblHoldmark->fieldByName(QStringLiteral("CELLNO")).asString(), QStringLiteral("12"));

    module().xsFacilityID = QStringLiteral("NOWHERE");
    m_prompt.clear();
    EXPECT_FALSE(commands(windows).AssignCell());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(m_prompt.texts(), QStringList{TCellCommands::kNoFacility});
}

// One facility: the facility commands are disabled and the transfer run all
// the same says why. With two, a cancelled picker leaves the facility in use
// and the record as they were; a chosen one runs the window there and puts
// the facility in use back.
TEST_F(CellCommands, FacilityCommandsNeedASecondFacility)
{
    TdtmHoldmark &m = module();
    int shown = 0;
    QString shownAt;
    TCellWindows windows{[&] {
                             ++shown;
                             shownAt = m.xsFacilityID;
                             return false;
                         },
                         [&] {
                             ++shown;
                             shownAt = m.xsFacilityID;
                             return true;
                         }};
    EXPECT_FALSE(record().Security().TransferToFacility());
    EXPECT_FALSE(record().Security().ReserveCellAtFacility());
    EXPECT_FALSE(commands(windows).TransferToFacility());
    EXPECT_EQ(m_prompt.texts(),
              QStringList{QStringLiteral("This is the only Facility in the System. \r\n\r\nA transfer to another Facility can't be done.")});

    exec(QStringLiteral("INSERT INTO CFGFACI (FACILITYID, FACILITYDESC, UNIQUEKEY) VALUES ('ANNEX', 'North Annex', :K)"),
         {{QStringLiteral("K"), GetUniqueID()}});
    dtmJAILCFG->tblCFGFACI->refresh();
    EXPECT_TRUE(record().Security().TransferToFacility());
    FacilityPick pick;
    plat::LookupDialogScope scope(pick);
    m_prompt.clear();
    EXPECT_FALSE(commands(windows).TransferToFacility());
    EXPECT_FALSE(commands(windows).ReserveCellAtFacility());
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(m.xsFacilityID, QStringLiteral("MAIN"));
    EXPECT_EQ(m_prompt.texts().size(), 1) << "the transfer's notice";

    pick.code = QStringLiteral("ANNEX");
    EXPECT_TRUE(commands(windows).ReserveCellAtFacility());
    EXPECT_EQ(shownAt, QStringLiteral("ANNEX"));
    EXPECT_EQ(m.xsFacilityID, QStringLiteral("MAIN"));
    EXPECT_EQ(m.xsFacilityDesc, QStringLiteral("Main Jail"));
    EXPECT_EQ(pick.captions.last(), QStringLiteral("Select Your Facility"));
}

// Unreserve: an empty reserved location is told without a question; No
// writes nothing; Yes cancels the reservation with its log row.
TEST_F(CellCommands, UnreserveAsksAndLogsWithTheWrite)
{
    const auto logRows = [this] {
        return count(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Cancel Reservation (Cell Assignment)'"));
    };
    EXPECT_FALSE(commands().UnreserveCell(QString()));
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("Unable to unreserve.  No cell has been reserved to this inmate.")});

    const QString move = CellModule().AddReserveCellMovementRecord(QStringLiteral("BK1"), QStringLiteral("12"), 12);
    exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B, ReserveMoveFKey = :M WHERE BEDNO = 2"),
         {{QStringLiteral("B"), m_key}, {QStringLiteral("M"), move}});
    const QString reserved = CellModule().GetReservedCellAndBedShortDescription(m_key);
    ASSERT_FALSE(reserved.isEmpty());

    m_prompt.clear();
    m_prompt.answerButton(Button::No);
    EXPECT_FALSE(commands().UnreserveCell(reserved));
    EXPECT_EQ(CellModule().GetReservedCellAndBedShortDescription(m_key), reserved);
    EXPECT_EQ(logRows(), 0);

    m_prompt.answerButton(Button::Yes);
    EXPECT_TRUE(commands().UnreserveCell(reserved));
    EXPECT_TRUE(CellModule().GetReservedCellAndBedShortDescription(m_key).isEmpty());
    EXPECT_EQ(logRows(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Cancel Reservation (Cell Assignment)'")).toString(), reserved);
}

// Unreserve from the window before its Classification tab was ever shown:
// the reservation cancelled and logged is the one the Housing page shows,
// and the page, made for it, shows it gone.
TEST_F(CellCommands, UnreserveFromTheWindowBeforeTheHousingPageWasShown)
{
    const QString move = CellModule().AddReserveCellMovementRecord(QStringLiteral("BK1"), QStringLiteral("12"), 12);
    exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B, ReserveMoveFKey = :M WHERE BEDNO = 2"),
         {{QStringLiteral("B"), m_key}, {QStringLiteral("M"), move}});
    const QString reserved = CellModule().GetReservedCellAndBedShortDescription(m_key);
    ASSERT_FALSE(reserved.isEmpty());
    m_prompt.answerButton(Button::Yes);
    bool madeBefore = true, enabled = false;
    QString shownAfter = QStringLiteral("<not read>");
    inWindow([&](TfrmHMInmRecView &window) {
        madeBefore = window.fraHMInmRecView1->tbsClassification.IfBuilt() != nullptr;
        enabled = window.actUnreserveCell->isEnabled();
        window.actUnreserveCell->trigger();
        shownAfter = window.fraHMInmRecView1->tbsClassification->lblReservedLocation->text();
        window.fraJailButton->click();
    });
    EXPECT_FALSE(madeBefore);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(CellModule().GetReservedCellAndBedShortDescription(m_key).isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEY3 FROM JAILTRANSLOG WHERE NOTE2 = 'Cancel Reservation (Cell Assignment)'")).toString(), reserved);
    EXPECT_TRUE(shownAfter.isEmpty()) << shownAfter.toStdString();
}

// In the window: Assign Cell (Ctrl+C, and the Housing page's menu) opens the
// cell assignment window; without ASSIGN_CELL the command is disabled and
// running it opens nothing. The movements' "Show All" shows the moves not
// marked released, "Show Cell Movements" the cell moves.
TEST_F(CellCommands, WindowRunsTheCellWindowOnlyUnderTheRight)
{
    TdtmHoldmark &m = module();
    ASSERT_TRUE(commands().UnassignCell());
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEINT, DEST, MOVETYPE, COMPLETE, CANCELED, RELEASED, UNIQUEKEY) "
                        "VALUES ('BK1', 'P1', 'MOV0009', 9, 'Court', 'T', 0, 0, 1, :K)"),
         {{QStringLiteral("K"), GetUniqueID()}});
    bool cellWindowShown = false, enabled = false;
    QStringList menu;
    QString shortcut;
    int allMoves = -1, cellMoves = -1;
    inWindow([&](TfrmHMInmRecView &window) {
        shortcut = window.actAssignCell->shortcut().toString();
        QMenu *options = window.fraHMInmRecView1->tbsClassification->ppmCellOptions;
        emit options->aboutToShow();
        for (QAction *item : options->actions()) menu << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)"));
        enabled = window.actAssignCell->isEnabled();
        uitest::onModal([&](QWidget *dialog) { cellWindowShown = qobject_cast<TfrmHMCellAssigment *>(dialog) != nullptr; });
        window.actAssignCell->trigger();

        window.NavigateTabs(tabTransportation);
        TfaHMRecTransportationTab &moves = *window.fraHMInmRecView1->tbsTrasportation;
        moves.ShowCellMovements1->trigger();
        cellMoves = m.qryHMMove->recordCount();
        moves.ShowAll1->trigger();
        allMoves = m.qryHMMove->recordCount();
        window.fraJailButton->click();
    });
    EXPECT_EQ(shortcut, QStringLiteral("Ctrl+C"));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(cellWindowShown);
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Assign Cell (Ctrl+C)"), QStringLiteral("Unassign Cell"), QStringLiteral("Reserve Cell"),
                                 QStringLiteral("Unreserve Cell"), QStringLiteral("Cell History"),
                                 QStringLiteral("Transfer To Facility (off)"), QStringLiteral("Reserve Cell at Facility (off)")}));
    EXPECT_EQ(cellMoves, 1);
    EXPECT_EQ(allMoves, 1) << "the move marked released is left out";
    EXPECT_FALSE(m.qryHMMove->isFiltered()) << "the module's list leaves without the filter";

    // Rights are kept once asked: a new access module asks again.
    m_access.admin.exec(QStringLiteral("DELETE FROM AccessV4 WHERE SECTION = 'ASSIGN_CELL'"));
    m_accessModule = std::make_unique<TdtmAccess>();
    dtmAccess = m_accessModule.get();
    m_accessModule->SetUserName(QStringLiteral("POFFICER"), true);
    cellWindowShown = false;
    inWindow([&](TfrmHMInmRecView &window) {
        enabled = window.actAssignCell->isEnabled();
        window.actAssignCell->trigger();
        cellWindowShown = QApplication::activeModalWidget() != &window;
        window.fraJailButton->click();
    });
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(cellWindowShown);
}

// "Show Cell Movements" is ticked only when it finds cell moves; without any
// the officer is told, the empty list stays filtered and nothing is ticked.
// "Show All" then ticks and shows the moves not marked released.
TEST_F(CellCommands, MovementFiltersTickOnlyWhatTheyShow)
{
    TdtmHoldmark &m = module();
    exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEINT, DEST, MOVETYPE, COMPLETE, CANCELED, RELEASED, UNIQUEKEY) "
                        "VALUES ('BK1', 'P1', 'MOV0008', 8, 'Court', 'T', 0, 0, 0, 'MV8'), ('BK1', 'P1', 'MOV0009', 9, 'Court', 'T', 0, 0, 1, 'MV9')"));
    bool cellTicked = true, allTicked = false;
    int cellMoves = -1, allMoves = -1;
    QString key;
    inWindow([&](TfrmHMInmRecView &window) {
        window.NavigateTabs(tabTransportation);
        TfaHMRecTransportationTab &moves = *window.fraHMInmRecView1->tbsTrasportation;
        moves.ShowCellMovements1->trigger();
        cellTicked = moves.ShowCellMovements1->isChecked() || moves.ShowAll1->isChecked();
        cellMoves = m.qryHMMove->recordCount();
        moves.ShowAll1->trigger();
        allTicked = moves.ShowAll1->isChecked() && !moves.ShowCellMovements1->isChecked();
        allMoves = m.qryHMMove->recordCount();
        key = m.qryHMMove->fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        window.fraJailButton->click();
    });
    EXPECT_EQ(m_prompt.texts(), QStringList{QStringLiteral("There are no records to filter on.")});
    EXPECT_FALSE(cellTicked);
    EXPECT_EQ(cellMoves, 0);
    EXPECT_TRUE(allTicked);
    EXPECT_EQ(allMoves, 1);
    EXPECT_EQ(key, QStringLiteral("MV8"));
}

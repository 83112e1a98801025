// The cell assignment window on the cells of CellSite: what it shows and
// the assign and reserve commands, with every write checked in the tables.
#include "tests/booking/CellSite.h"

#include "booking/fmHMCellAssigment.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataGrid.h"
#include "tests/platform/UiDriver.h"

#include <QAction>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using holdmarktest::CellSite;
using holdmarktest::NotingProgress;

namespace {

const QColor kLime(0x00, 0xFF, 0x00), kSilver(0xC0, 0xC0, 0xC0), kRed(0xFF, 0x00, 0x00), kYellow(0xFF, 0xFF, 0x00);

// Dorm D1 of the main jail: A101 (key 1, custody "Maximum", free), B201 (2,
// on maintenance hold), D401 (4, full) and E501 (5, allows many, over its
// count); dorm D2: C301 (3), where BK1 (P1, low observation) lies in bed 31.
// Bed 12 of A101 is reserved for BK2 by officer E100. The North Annex has a
// dorm of its own. One commissary vendor writes through the sample library.
class CellWindow : public CellSite {
protected:
    void SetUp() override
    {
        CellSite::SetUp();
        const QString lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(lib);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SAMPLE_VENDOR_FILE), lib + QStringLiteral("/libSampleVendor.so")));
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(lib));
        m_vendorFolder = m_access.tmp.path() + QStringLiteral("/vendor");
        QDir().mkpath(m_vendorFolder);
        exec(QStringLiteral("INSERT INTO CFGVENDOR (VENDORNO, INTERFACETYPE, INTERFACE_DLL, ACTIVE, FILEPATH, UNIQUEKEY) "
                            "VALUES ('V1', 'Synch', 'libSampleVendor.so', 1, :F, :K)"),
             {{QStringLiteral("F"), m_vendorFolder}, {QStringLiteral("K"), GetUniqueID()}});

        for (const char *d : {"MAIN|D1|Dorm One", "MAIN|D2|Dorm Two", "ANNEX|N1|North Dorm"}) {
            const QStringList p = QString::fromLatin1(d).split(u'|');
            exec(QStringLiteral("INSERT INTO CFGDORMS (FACILITYID, DORMCODE, DORMDESC, UNIQUEKEY) VALUES (:F, :D, :N, :K)"),
                 {{QStringLiteral("F"), p[0]}, {QStringLiteral("D"), p[1]}, {QStringLiteral("N"), p[2]}, {QStringLiteral("K"), GetUniqueID()}});
        }
        cell(4, "D1", "D401", "", "", "", "");
        cell(5, "D1", "E501", "", "", "", "");
        bed(41, 4, "D1");
        bed(51, 5, "E1");
        exec(QStringLiteral("UPDATE CfgCell SET CfgCustodyLevelsFKey = '1' WHERE CELLKEY = 1"));
        exec(QStringLiteral("UPDATE CfgCell SET MaintenanceHold = 1 WHERE CELLKEY = 2"));
        exec(QStringLiteral("UPDATE CfgCell SET ALLOW = 1, ONCELL = 1 WHERE CELLKEY = 4"));
        exec(QStringLiteral("UPDATE CfgCell SET ALLOWMANY = 1, ALLOW = 1, ONCELL = 3 WHERE CELLKEY = 5"));

        Booking one{QStringLiteral("BK1"), QStringLiteral("P1"), QStringLiteral("ONE"), QStringLiteral("AL"), QStringLiteral("M")};
        one.observation = 3;
        m_keys.insert(QStringLiteral("BK1"), store(one));
        m_keys.insert(QStringLiteral("BK2"), store({QStringLiteral("BK2"), QStringLiteral("P2"), QStringLiteral("TWO"), QStringLiteral("BO")}));
        ASSERT_TRUE(m_cell->AssignInmateToCell(QStringLiteral("BK1"), 3, 31));
        const QString move = m_cell->AddReserveCellMovementRecord(QStringLiteral("BK2"), QStringLiteral("A101*A2"), 1);
        exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B, ReserveMoveFKey = :M, ReservedByFKey = :E, ReserveDateTime = :T "
                            "WHERE BEDNO = 12"),
             {{QStringLiteral("B"), m_keys.value(QStringLiteral("BK2"))},
              {QStringLiteral("M"), move},
              {QStringLiteral("E"), scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = 'E100'"))},
              {QStringLiteral("T"), QDateTime(QDate(2024, 6, 14), QTime(8, 0))}});

        TdtmHoldmark &m = module();
        m.tblHoldmark->close();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), QStringLiteral("BK1"));
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), m_keys.value(QStringLiteral("BK1")));
        m.tblHoldmark->open();
        m.xsHMNO = QStringLiteral("BK1");
        m.xsHMMNINO = QStringLiteral("P1");
        m.xsInmateFullName = QStringLiteral("ONE, AL M");
        m.xsJailTableInUse = m.tblHoldmark;
        m_prompt.clear();
        m_before = counts();
    }
    void TearDown() override
    {
        m_window.reset();
        CellSite::TearDown();
    }

    TfrmHMCellAssigment &open(bool reserve = false)
    {
        m_window = std::make_unique<TfrmHMCellAssigment>(reserve ? THMCellAssignment::cvmReservingCell
                                                                 : THMCellAssignment::cvmAssigningCell);
        return *m_window;
    }
    // Moves the grids to the dorm, cell and bed.
    void choose(const char *dorm, const char *cellNo, int bedNo = 0)
    {
        THMCellAssignment &r = m_window->Rules();
        ASSERT_TRUE(r.qryCfgDorms->locate(QStringLiteral("DormCode"), QLatin1String(dorm)));
        ASSERT_TRUE(r.QryCfgCell->locate(QStringLiteral("CELLNO"), QLatin1String(cellNo)));
        if (bedNo) {
            ASSERT_TRUE(r.qryCfgBed->locate(QStringLiteral("BedNo"), bedNo));
        }
    }
    static QStringList column(plat::Dataset &ds, const char *field)
    {
        QStringList values;
        for (ds.first(); !ds.eof(); ds.next()) values << ds.fieldByName(QLatin1String(field)).asString();
        ds.first();
        return values;
    }
    // The grid's look of a cell: its background colour and whether it is bold.
    static std::pair<QColor, bool> look(plat::DataGrid *grid, int row, const char *field)
    {
        const int col = grid->visibleFields().indexOf(QLatin1String(field));
        const QModelIndex index = grid->model()->index(row, col);
        const QVariant brush = index.data(Qt::BackgroundRole);
        const QVariant font = index.data(Qt::FontRole);
        return {brush.isValid() ? brush.value<QBrush>().color() : QColor(), font.isValid() && font.value<QFont>().bold()};
    }
    struct Counts {
        int moves = 0, logs = 0, vendorLines = 0;
        QString cellKey, bed;
        bool operator==(const Counts &) const = default;
    };
    Counts counts()
    {
        Counts c;
        c.moves = scalar(QStringLiteral("SELECT COUNT(*) FROM HMMOVE")).toInt();
        c.logs = scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG")).toInt();
        c.vendorLines = vendorLines();
        c.cellKey = housing(QStringLiteral("BK1"), "CELLKEY");
        c.bed = housing(QStringLiteral("BK1"), "BED");
        return c;
    }
    int vendorLines()
    {
        QFile f(m_vendorFolder + QStringLiteral("/inmates.csv"));
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    }
    QStringList logNotes()
    {
        QStringList notes;
        QSqlQuery q = m_access.admin.exec(QStringLiteral("SELECT KEY1, NOTE2, EVENT FROM JAILTRANSLOG ORDER BY NOTE2"));
        while (q.next()) notes << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
        return notes;
    }
    QStringList movesOf(const char *bookNo)
    {
        QStringList moves;
        QSqlQuery q = m_access.admin.exec(
            QStringLiteral("SELECT DEST, COMPLETE, CANCELED FROM HMMOVE WHERE BOOKNO = :B ORDER BY MOVEInt"), {{QStringLiteral("B"), QLatin1String(bookNo)}});
        while (q.next()) moves << QStringLiteral("%1 %2%3").arg(q.value(0).toString()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        return moves;
    }
    QString reservedFor(int bedNo)
    {
        return scalar(QStringLiteral("SELECT ReserveBookFKey FROM CFGBED WHERE BEDNO = :B"), {{QStringLiteral("B"), bedNo}}).toString();
    }

    QHash<QString, QString> m_keys;
    QString m_vendorFolder;
    Counts m_before;
    std::unique_ptr<TfrmHMCellAssigment> m_window;
};

} // namespace

TEST_F(CellWindow, ShowsTheFacilitysDormsCellsAndBedsWithTheirStates)
{
    TfrmHMCellAssigment &w = open();
    THMCellAssignment &r = w.Rules();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cell Assignment / Inmate: [ONE, AL M] Book No # [BK1 ]"));
    EXPECT_EQ(w.bbAssignCell->text(), QStringLiteral("&Assign"));
    EXPECT_EQ(column(*r.qryCfgDorms, "DormCode"), (QStringList{QStringLiteral("D1"), QStringLiteral("D2")}));
    EXPECT_EQ(w.gbDorms->title(), QStringLiteral("Dorms On Facility [ Main Jail ]"));
    EXPECT_EQ(w.gbCells->title(), QStringLiteral("Cells On Dorm [ D1 - Dorm One ]"));
    EXPECT_EQ(w.gbBeds->title(), QStringLiteral("Beds On Cell [ A101 ]"));

    EXPECT_EQ(column(*r.QryCfgCell, "CELLNO"),
              (QStringList{QStringLiteral("A101"), QStringLiteral("B201"), QStringLiteral("D401"), QStringLiteral("E501")}));
    EXPECT_EQ(column(*r.QryCfgCell, "Status"), (QStringList{QStringLiteral("Available"), QStringLiteral("Maintenance Hold"),
                                                            QStringLiteral("Full"), QStringLiteral("Available")}));
    const std::pair<QColor, bool> status[] = {{kLime, true}, {kRed, true}, {kSilver, true}, {kLime, true}};
    for (int row = 0; row < 4; ++row) EXPECT_EQ(look(w.dgrCfgCell, row, "Status"), status[row]) << row;
    EXPECT_EQ(look(w.dgrCfgCell, 3, "ALLOWMANY").first, kYellow);
    EXPECT_FALSE(look(w.dgrCfgCell, 0, "ALLOWMANY").first.isValid());

    // Bed A2 is reserved for BK2 by the officer; both beds are free.
    EXPECT_EQ(column(*r.qryCfgBed, "BedDesc"), (QStringList{QStringLiteral("A1"), QStringLiteral("A2")}));
    EXPECT_EQ(column(*r.qryCfgBed, "ReservedStatus"), (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
    EXPECT_EQ(column(*r.qryCfgBed, "BookNo"), (QStringList{QString(), QStringLiteral("BK2")}));
    EXPECT_EQ(column(*r.qryCfgBed, "Reserved By"), (QStringList{QString(), QStringLiteral("OFFICER PAT")}));
    EXPECT_EQ(look(w.dgrCfgBed, 1, "ReservedStatus"), std::make_pair(kRed, true));
    EXPECT_FALSE(look(w.dgrCfgBed, 0, "ReservedStatus").first.isValid());
    EXPECT_EQ(look(w.dgrCfgBed, 0, "Available"), std::make_pair(kLime, true));
    const int available = w.dgrCfgBed->visibleFields().indexOf(QStringLiteral("Available"));
    EXPECT_EQ(w.dgrCfgBed->model()->index(0, available).data().toString(), QStringLiteral("Available"));

    // Another dorm, another cell: the captions follow.
    choose("D2", "C301");
    EXPECT_EQ(w.gbCells->title(), QStringLiteral("Cells On Dorm [ D2 - Dorm Two ]"));
    EXPECT_EQ(w.gbBeds->title(), QStringLiteral("Beds On Cell [ C301 ]"));
    EXPECT_EQ(look(w.dgrCfgBed, 0, "Available"), std::make_pair(kSilver, true));
    EXPECT_EQ(w.dgrCfgBed->model()->index(0, available).data().toString(), QStringLiteral("In Use"));
}

// The bed grid keeps the widths the first cell's beds gave it: a reservation
// shown later, with a whole booking number and names, is not cut.
TEST_F(CellWindow, BedsShownLaterFitTheirColumns)
{
    const QVariant bookKey = scalar(QStringLiteral("SELECT ReserveBookFKey FROM CFGBED WHERE BEDNO = 12"));
    exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = NULL WHERE BEDNO = 12"));
    TfrmHMCellAssigment &w = open();
    w.show();
    QCoreApplication::processEvents();
    plat::DataGrid *beds = w.dgrCfgBed;
    ASSERT_GT(beds->model()->rowCount(), 0);

    exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = :B WHERE BEDNO = 12"), {{QStringLiteral("B"), bookKey}});
    exec(QStringLiteral("UPDATE HOLDMARK SET BOOKNO = 'LCSO26HMN000335', LNAME = 'WASHINGTON', FNAME = 'CHRISTOPHER' "
                        "WHERE BOOKNO = 'BK2'"));
    exec(QStringLiteral("UPDATE EmpMast SET LNAME = 'PRICE', FNAME = 'JORDAN', MNAME = 'A' WHERE PERNO = 'E100'"));
    choose("D2", "C301");
    choose("D1", "A101");
    ASSERT_EQ(column(*w.Rules().qryCfgBed, "BookNo"), (QStringList{QString(), QStringLiteral("LCSO26HMN000335")}));
    QCoreApplication::processEvents();
    for (const char *field : {"Available", "BookNo", "LName", "FName", "Reserved By"}) {
        const int col = beds->visibleFields().indexOf(QLatin1String(field));
        ASSERT_GE(col, 0) << field;
        int widest = 0;
        for (int row = 0; row < beds->model()->rowCount(); ++row) {
            const QModelIndex index = beds->model()->index(row, col);
            const QVariant font = index.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : beds->font());
            widest = std::max(widest, metrics.horizontalAdvance(index.data().toString()) + 6);
        }
        EXPECT_GE(beds->columnWidth(col), widest) << field;
    }
}

TEST_F(CellWindow, FiltersShowTheirCells)
{
    TfrmHMCellAssigment &w = open();
    const struct {
        const char *item;
        QStringList cells;
    } cases[] = {
        {"Show Allow Many", {QStringLiteral("E501")}},
        {"Show Available Cells", {QStringLiteral("A101"), QStringLiteral("B201"), QStringLiteral("E501")}},
        // Full by the count alone: a cell that allows many counts too.
        {"Show Full Cells", {QStringLiteral("D401"), QStringLiteral("E501")}},
        {"Show All Cells", {QStringLiteral("A101"), QStringLiteral("B201"), QStringLiteral("D401"), QStringLiteral("E501")}},
    };
    for (const auto &c : cases) {
        w.CellFilter(QLatin1String(c.item));
        EXPECT_EQ(column(*w.Rules().QryCfgCell, "CELLNO"), c.cells) << c.item;
        EXPECT_EQ(w.gbBeds->title(), QStringLiteral("Beds On Cell [ %1 ]").arg(c.cells.first())) << c.item;
    }
}

const QString kUpdating = QStringLiteral("show Loading Inmate Record...|Please Wait While Inmate Record Is Update ...|100/20/20");

// The progress window comes after the questions and is closed with the assignment.
TEST_F(CellWindow, AssignWritesTheMovesHousingLogAndVendorFileTogether)
{
    NotingProgress &progress = watchProgress();
    TfrmHMCellAssigment &w = open();
    choose("D1", "A101", 11);
    module().xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    m_prompt.answerButton(plat::Button::Yes).answerChoice(3); // the custody level question, then "Assign Cell to Inmate"
    w.bbAssignCellClick();

    EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(movesOf("BK1"), (QStringList{QStringLiteral("Remove From Cell - C301*C1 10"), QStringLiteral("Move To Cell - A101*A1 10")}));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLKEY"), QStringLiteral("1"));
    EXPECT_EQ(housing(QStringLiteral("BK1"), "BED"), QStringLiteral("11"));
    EXPECT_EQ(logNotes(), QStringList{QStringLiteral("BK1 Assign (Cell Assignment) %1").arg(int(etView))});
    EXPECT_EQ(vendorLines(), 1);
    EXPECT_EQ(module().xiGetCellKey, 1);
    // Shown at 20, stepped twice, once by the assignment and once done.
    EXPECT_EQ(progress.summary(), (QStringList{kUpdating, QStringLiteral("step x4"), QStringLiteral("close")}));
    EXPECT_EQ(progress.messagesWhileShown, 0);
}

TEST_F(CellWindow, RefusalsKeepTheWindowOpenAndWriteNothing)
{
    const struct {
        const char *dorm, *cell;
        int bed;
        QString message;
    } cases[] = {
        {"D2", "C301", 31, QStringLiteral("Inmate is already assigned to this cell. Please pick another one.")},
        {"D1", "D401", 41, QStringLiteral("Cell already full. Please pick another one.")},
        {"D1", "B201", 21, QStringLiteral("This Cell is currently on Maintenance Hold and can't be assign.")},
        {"D1", "A101", 11,
         QStringLiteral("This Inmate is classified as [Minimum]. This cell is classified as [Maximum].  You do not have permission "
                        "to override and complete this assignment.")},
    };
    for (const auto &c : cases) {
        TfrmHMCellAssigment &w = open();
        choose(c.dorm, c.cell, c.bed);
        m_prompt.clear();
        w.bbAssignCellClick();
        EXPECT_EQ(w.result(), 0) << c.cell;
        EXPECT_EQ(m_prompt.texts(), QStringList{c.message}) << c.cell;
        EXPECT_EQ(counts(), m_before) << c.cell;
    }
}

TEST_F(CellWindow, AnotherBookingsReservationNeedsTheOverwriteRight)
{
    module().xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    const QString bk2 = m_keys.value(QStringLiteral("BK2"));
    {
        TfrmHMCellAssigment &w = open();
        choose("D1", "A101", 12);
        m_prompt.answerButton(plat::Button::Yes);
        w.bbAssignCellClick();
        EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("You do not have access rights to overwrite reserved cells."));
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(reservedFor(12), bk2);
        EXPECT_EQ(counts(), m_before);
    }
    // With the right the reservation goes with the assignment, and is logged.
    module().xsOverwriteReservedCellAccess = QStringLiteral("FA");
    TfrmHMCellAssigment &w = open();
    choose("D1", "A101", 12);
    m_prompt.answerButton(plat::Button::Yes).answerButton(plat::Button::Yes).answerChoice(3);
    w.bbAssignCellClick();
    EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(reservedFor(12), QString());
    EXPECT_EQ(movesOf("BK2"), QStringList{QStringLiteral("Reserve Cell - A101*A2 01")});
    EXPECT_EQ(logNotes(), (QStringList{QStringLiteral("BK1 Assign (Cell Assignment) %1").arg(int(etView)),
                                       QStringLiteral("BK2 Cancel Reservation (Cell Assignment) %1").arg(int(etCancel))}));
}

// The window's prompt, which lets another desk write while the officer reads
// the confirmation.
class AnotherDeskMeanwhile : public plat::Prompt {
public:
    AnotherDeskMeanwhile(plat::Prompt &answers, std::function<void()> meanwhile) : m_answers(answers), m_meanwhile(std::move(meanwhile)) {}
    plat::Button message(plat::MessageKind kind, const QString &text, const QList<plat::Button> &buttons, plat::Button defaultButton,
                         const QString &caption) override
    {
        return m_answers.message(kind, text, buttons, defaultButton, caption);
    }
    int choose(plat::MessageKind kind, const QString &caption, const QString &text, const QStringList &buttons, int defaultButton,
               bool vertical) override
    {
        if (m_meanwhile) std::exchange(m_meanwhile, {})();
        return m_answers.choose(kind, caption, text, buttons, defaultButton, vertical);
    }
    void timedMessage(plat::MessageKind kind, const QString &caption, const QString &text, int seconds) override
    {
        m_answers.timedMessage(kind, caption, text, seconds);
    }
    std::optional<QString> inputText(const QString &caption, const QString &label, const QString &initial, bool password,
                                     int maxLength) override
    {
        return m_answers.inputText(caption, label, initial, password, maxLength);
    }
    std::optional<QDateTime> inputDateTime(const QString &caption, const QString &label, plat::DateTimeInput kind,
                                           const QDateTime &initial, bool allowEmpty) override
    {
        return m_answers.inputDateTime(caption, label, kind, initial, allowEmpty);
    }

private:
    plat::Prompt &m_answers;
    std::function<void()> m_meanwhile;
};

// What another desk commits while the officer reads the confirmation is
// checked again inside the write's transaction: the cell filled meanwhile,
// its bed taken or reserved meanwhile, each refused in the window's words,
// with nothing written and the window open on what the grids show now.
TEST_F(CellWindow, WhatAnotherDeskDidMeanwhileRefusesTheAssignment)
{
    module().xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    store({QStringLiteral("BK3"), QStringLiteral("P3"), QStringLiteral("THREE"), QStringLiteral("CY")});
    auto other = m_access.site.newWorkstation();
    const struct {
        const char *what, *sql;
        QString message;
    } cases[] = {
        {"filled", "UPDATE CfgCell SET ONCELL = 2 WHERE CELLKEY = 1", QStringLiteral("Cell already full. Please pick another one.")},
        {"bed taken", "UPDATE HOLDMARK SET CELLKEY = 1, BED = '11' WHERE BOOKNO = 'BK3'",
         QStringLiteral("This cell bed is already taken. Please pick another one.")},
        {"bed reserved", "UPDATE CFGBED SET ReserveBookFKey = (SELECT UNIQUEKEY FROM HOLDMARK WHERE BOOKNO = 'BK3') WHERE BEDNO = 11",
         QStringLiteral("The cell is already reserved for another inmate.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmHMCellAssigment &w = open();
        choose("D1", "A101", 11);
        m_prompt.clear();
        m_prompt.answerButton(plat::Button::Yes).answerChoice(3); // the custody level, then "Assign Cell to Inmate"
        AnotherDeskMeanwhile prompt(m_prompt, [&] { other->exec(QLatin1String(c.sql)); });
        plat::PromptScope scope(prompt);
        w.bbAssignCellClick();
        EXPECT_EQ(w.result(), 0);
        EXPECT_EQ(m_prompt.texts().last(), c.message);
        EXPECT_EQ(counts(), m_before);
        EXPECT_EQ(onCell(1), c.what == std::string("filled") ? 2 : 0) << "nothing of the assignment was written";
        other->exec(QStringLiteral("UPDATE CfgCell SET ONCELL = 0 WHERE CELLKEY = 1"));
        other->exec(QStringLiteral("UPDATE HOLDMARK SET CELLKEY = NULL, BED = NULL WHERE BOOKNO = 'BK3'"));
        other->exec(QStringLiteral("UPDATE CFGBED SET ReserveBookFKey = NULL WHERE BEDNO = 11"));
    }
}

TEST_F(CellWindow, AFailedAssignmentWritesNoMoveNoAssignLogAndNoVendorFile)
{
    NotingProgress &progress = watchProgress();
    module().xsOverrideCellCustodyAssignmentsAccess = QStringLiteral("FA");
    TfrmHMCellAssigment &w = open();
    choose("D1", "E501", 51);
    refuse(QStringLiteral("HOLDMARK"));
    m_prompt.answerChoice(3);
    w.bbAssignCellClick();
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_EQ(movesOf("BK1"), QStringList{});
    EXPECT_EQ(housing(QStringLiteral("BK1"), "CELLKEY"), QStringLiteral("3"));
    EXPECT_EQ(onCell(5), 3);
    EXPECT_EQ(vendorLines(), 0);
    // Only the cancelled assignment is logged.
    EXPECT_EQ(logNotes(), QStringList{QStringLiteral("BK1 Cancel Assign (Cell Assignment) %1").arg(int(etCancel))});
    EXPECT_EQ(progress.summary(), (QStringList{kUpdating, QStringLiteral("step x2"), QStringLiteral("close")}));
    EXPECT_FALSE(progress.Showing());
}

// The (hidden) sort button's menu orders the jail configuration's cell table:
// each item by its column, ties by the cell's key; the checked item is the
// order in use. A text that is no item changes nothing.
TEST_F(CellWindow, SortMenuOrdersTheConfigurationsCells)
{
    TdtmJAILCFG cfg;
    dtmJAILCFG = &cfg;
    const auto noConfig = qScopeGuard([] { dtmJAILCFG = nullptr; });
    // Cells 1 to 5 are A101, B201, C301, D401 and E501.
    const auto set = [this](const char *column, const QVariantList &values) {
        for (int key = 1; key <= 5; ++key)
            exec(QStringLiteral("UPDATE CfgCell SET %1 = :V WHERE CELLKEY = :K").arg(QLatin1String(column)),
                 {{QStringLiteral("V"), values.at(key - 1)}, {QStringLiteral("K"), key}});
    };
    set("FACILITY", {QStringLiteral("Main C"), QStringLiteral("Main A"), QStringLiteral("Main E"), QStringLiteral("Main B"), QStringLiteral("Main D")});
    set("FLOOR", {QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("4")});
    set("CELLTYPE", {QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("E")});
    set("ALLOW", {5, 4, 3, 1, 2});
    set("ONCELL", {4, 3, 0, 2, 1});
    const char *days[] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};
    for (int d = 0; d < 7; ++d) {
        QVariantList from;
        for (int key = 1; key <= 5; ++key) from << QDateTime(plat::Values::timeOnlyDay(), QTime(8 + (key + d) % 5, 0));
        set(QStringLiteral("%1_FROM").arg(QLatin1String(days[d])).toLatin1().constData(), from);
    }
    // The first bed labels: Y2, B1, C1, D1, E1; a cell without beds comes first.
    exec(QStringLiteral("UPDATE CFGBED SET BEDDESC = 'Z1' WHERE BEDNO = 11"));
    exec(QStringLiteral("UPDATE CFGBED SET BEDDESC = 'Y2' WHERE BEDNO = 12"));
    exec(QStringLiteral("UPDATE CFGBED SET BEDDESC = 'B1' WHERE BEDNO = 21"));

    const QStringList cellNos = QStringLiteral("A101 B201 C301 D401 E501").split(u' ');
    // A day's visiting hours begin earliest in the cell whose key plus the day is 0 (mod 5).
    const auto byDay = [&cellNos](int d) {
        QStringList cells;
        for (int rank = 0; rank < 5; ++rank)
            for (int key = 1; key <= 5; ++key)
                if ((key + d) % 5 == rank) cells << cellNos.at(key - 1);
        return cells;
    };
    const struct {
        const char *item;
        QStringList cells;
    } cases[] = {
        {"By Facility", QStringLiteral("B201 D401 A101 E501 C301").split(u' ')},
        {"By Phase", QStringLiteral("D401 E501 A101 B201 C301").split(u' ')},
        {"By Tower", QStringLiteral("C301 D401 E501 A101 B201").split(u' ')},
        {"By Floor", QStringLiteral("B201 C301 A101 E501 D401").split(u' ')},
        {"By Pod", QStringLiteral("B201 C301 D401 E501 A101").split(u' ')},
        {"By Cell No", cellNos},
        {"By Bed", QStringLiteral("B201 C301 D401 E501 A101").split(u' ')},
        {"By Cell Type", QStringLiteral("D401 C301 B201 A101 E501").split(u' ')},
        {"By Maximum Inmates Allowed in Cell", QStringLiteral("D401 E501 C301 B201 A101").split(u' ')},
        {"By Inmates in Cell", QStringLiteral("C301 E501 D401 B201 A101").split(u' ')},
        {"By Sunday Visit Range", byDay(0)},
        {"By Monday Visit Range", byDay(1)},
        {"By Tuesday Visit Range", byDay(2)},
        {"By Wednesday Visit Range", byDay(3)},
        {"By Thursday Visit Range", byDay(4)},
        {"By Friday Visit Range", byDay(5)},
        {"By Saturday Visit Range", byDay(6)},
    };
    TfrmHMCellAssigment &w = open();
    EXPECT_TRUE(w.bbSort->isHidden());
    QStringList items;
    for (const auto &c : cases) items << QLatin1String(c.item);
    QStringList menu;
    for (QAction *action : w.pmSort->actions()) menu << action->text();
    EXPECT_EQ(menu, items);

    cfg.tblCFGCELL->open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        QAction *action = w.pmSort->actions().value(int(items.indexOf(QLatin1String(c.item))));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_TRUE(action->isChecked());
        EXPECT_EQ(column(*cfg.tblCFGCELL, "CELLNO"), c.cells);
        int checked = 0;
        for (QAction *other : w.pmSort->actions()) checked += other->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
    }
    // Only the menu's own orders are ever applied.
    const QString order = cfg.tblCFGCELL->orderBy();
    EXPECT_FALSE(w.Rules().CellsSort(QStringLiteral("CELLNO; DELETE FROM CfgCell")));
    EXPECT_EQ(cfg.tblCFGCELL->orderBy(), order);
    EXPECT_EQ(column(*cfg.tblCFGCELL, "CELLNO"), byDay(6));
    EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
}

TEST_F(CellWindow, ReservingWritesAnOpenMoveAndTheBedsReservation)
{
    TfrmHMCellAssigment &w = open(true);
    EXPECT_EQ(w.bbAssignCell->text(), QStringLiteral("&Reserve"));
    choose("D1", "E501", 51);
    m_prompt.answerChoice(3);
    w.bbAssignCellClick();
    EXPECT_EQ(w.result(), QDialog::Accepted) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(movesOf("BK1"), QStringList{QStringLiteral("Reserve Cell - E501*E1 00")});
    EXPECT_EQ(reservedFor(51), m_keys.value(QStringLiteral("BK1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ReservedByFKey FROM CFGBED WHERE BEDNO = 51")),
              scalar(QStringLiteral("SELECT UNIQUEKEY FROM EmpMast WHERE PERNO = 'E100'")));
    EXPECT_EQ(logNotes(), QStringList{QStringLiteral("BK1 Reserve (Cell Assignment) %1").arg(int(etView))});
}

// The cell window's commands that are off say what would enable them.
TEST_F(CellWindow, ItsDisabledCommandsSayWhatWouldEnableThem)
{
    TfrmHMCellAssigment &w = open();
    QCoreApplication::processEvents();
    const QStringList silent = uitest::silentDisabledCommands(w);
    EXPECT_TRUE(silent.isEmpty()) << "disabled without a reason: " << silent.join(QStringLiteral(" | ")).toStdString();
}

/*
 * Drives the visitation desk's main window over the demo site and checks what its grids show and
 * hand out: masked juvenile rows, colours by visitor status, sort orders and exported files. A
 * test first changes the database rows it needs and queues a facility answer, then calls start(),
 * and the checks run in the callback while the window is up. Data changes therefore have to come
 * before start(). After it returns, the run counter must be 1, because a desk that never reached
 * the callback would otherwise pass with nothing checked.
 */
#include "foundation/QvMSAccess.h"
#include "tests/app/DeskSite.h"
#include "tests/support/ZipText.h"
#include "visitation/desk/PXGridExport.h"
#include "visitation/dmVisit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QTemporaryDir>

// The desk's grids as the officer sees them: the colours, the mask of
// juvenile inmates on every road out of a grid, the sort and the export.
namespace {

using desktest::DeskSite;

using testsupport::p;

int columnOf(plat::DataGrid *grid, const QString &field)
{
    // The position among the visible fields serves as the model's column and the header's section
    // number, so a field that is hidden or absent gives -1.
    const QStringList fields = grid->visibleFields();
    for (int c = 0; c < fields.size(); ++c)
        if (fields.at(c).compare(field, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

// The grid row of the dataset row whose field has the value (-1: none).
int rowWhere(plat::DataGrid *grid, const QString &field, const QString &value)
{
    // Reads the stored value from the dataset, not the cell text, so a masked row can still be
    // found by its booking number. This relies on model row r being dataset row r.
    plat::Dataset *ds = grid->dataSet();
    const plat::Field *f = ds ? ds->findField(field) : nullptr;
    if (!f) return -1;
    // Only the stored side is trimmed: a stored "2 " matches "2", but a value passed in with
    // padding never matches.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (ds->valueAt(r, f->index()).toString().trimmed() == value) return r;
    return -1;
}

QString readAll(const QString &path)
{
    // Opened without the Text flag, so the line ends stay as written and the export test can count
    // "\r\n". A file that can't be opened reads as empty, so a check that something is absent
    // needs a check beside it that something is present.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Adds two preparations to the desk fixture: one makes an inmate juvenile, the other changes which
// user the desk logs in. Both only write to the databases, so call them before start().
class GridLooks : public DeskSite {
protected:
    // The current MAIN inmate with the most visitor rows, made a juvenile.
    QString makeJuvenileWithVisitors()
    {
        // The inner joins leave only inmates who have a visitor with at least one log row, so both
        // the visitor grid and the log grid have something to mask. COUNT(*) counts joined pairs:
        // two visitors with three log rows each count as 6. The booking number breaks ties, which
        // keeps the choice the same from run to run.
        const QString bookNo = text(QStringLiteral("SELECT H.BOOKNO FROM HOLDMARK H JOIN HMVISIT V ON V.INM_BOOKNO = H.BOOKNO "
                                                   "JOIN HMVSTLOG L ON L.BOOKNO = H.BOOKNO AND L.VVORNID = V.VVORNID "
                                                   "WHERE H.FACICODE = 'MAIN' GROUP BY H.BOOKNO ORDER BY COUNT(*) DESC, H.BOOKNO"));
        m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET JUVENILE = 1 WHERE BOOKNO = :B"), p(QStringLiteral("B"), bookNo));
        return bookNo;
    }
    // The desk starts for CMORGAN, whose VIEWJUV level is "XX".
    void logInWithoutJuvenileRight()
    {
        // The Users table is reached through the EMPMAST connection, separate from the jail
        // connection the fixture holds.
        plat::Connection access;
        access.setConnectionString(TQvConfigInfo().GetConnectString(QStringLiteral("EMPMAST")));
        access.setPrivateSession(true);
        // Clears every mapping first, since the fixture has tied this operating-system user to
        // JPRICE. The name set next must equal m_system.user from SetUp.
        access.exec(QStringLiteral("UPDATE Users SET WindowsUserName = NULL, UseWindowsAuthentication = 0"));
        access.exec(QStringLiteral("UPDATE Users SET WindowsUserName = 'deskofficer', UseWindowsAuthentication = 1 "
                                   "WHERE UserName = 'CMORGAN'"));
    }
};

TEST_F(GridLooks, JuvenileRowsStayMaskedOnEveryRoadOut)
{
    const QString bookNo = makeJuvenileWithVisitors();
    ASSERT_FALSE(bookNo.isEmpty());
    const QString lastName = text(QStringLiteral("SELECT LNAME FROM HOLDMARK WHERE BOOKNO = :B"), p(QStringLiteral("B"), bookNo)).trimmed();
    logInWithoutJuvenileRight();
    // One answer for one facility list; a second list would find no answer left and fail the test.
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        // Proves that the desk really runs as the restricted user before the mask is judged.
        EXPECT_EQ(dtmVisit->xsHMViewJuvenileInfoAccessLevel, QStringLiteral("XX"));
        plat::DataGrid *grid = w.dbgActiveInmates;
        const int row = rowWhere(grid, QStringLiteral("BOOKNO"), bookNo);
        // ASSERT_ macros return without a value, which a callback returning int can't do, so the
        // failure is added by hand.
        if (row < 0) {
            ADD_FAILURE() << "no row for " << bookNo.toStdString();
            return 0;
        }
        // These columns must come out empty, the others as the mask text: SUICIDEW gives "", LNAME
        // gives "[JUVENILE]".
        const QStringList blanks{QStringLiteral("ALLOWVISIT"), QStringLiteral("SUICIDEW"), QStringLiteral("ESCAPERISK"),
                                 QStringLiteral("WEEKENER"), QStringLiteral("NAMERELEAS")};
        const QStringList fields = grid->visibleFields();
        for (int c = 0; c < fields.size(); ++c) {
            const QModelIndex cell = grid->model()->index(row, c);
            const QString shown = blanks.contains(fields.at(c).toUpper()) ? QString() : QStringLiteral("[JUVENILE]");
            EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), shown) << fields.at(c).toStdString();
            EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), shown) << fields.at(c).toStdString();
            // A check box would give the flag away even with the cell's text blank, so the role
            // must hold nothing at all.
            EXPECT_FALSE(cell.data(Qt::CheckStateRole).isValid()) << fields.at(c).toStdString();
        }
        // Copy and export hand out what the grid shows.
        grid->selectRow(row);
        grid->copySelection();
        const QString copied = QApplication::clipboard()->text();
        // An empty clipboard would satisfy the next check, so the mask text has to be there too.
        EXPECT_TRUE(copied.contains(QStringLiteral("[JUVENILE]")));
        EXPECT_FALSE(copied.contains(bookNo));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("inmates.txt"));
        ExportGridToFile(TPXExportType::Txt, *grid, file);
        const QString exported = readAll(file);
        EXPECT_FALSE(exported.contains(bookNo));
        EXPECT_TRUE(exported.contains(QStringLiteral("\"[JUVENILE]\",\"[JUVENILE]\"")));

        // The selected inmate's visitors and their visit log go by the inmate.
        [&] {
            // The ASSERT_ macros work here because this inner lambda returns void. A failure
            // leaves only this block, and the adult check below still runs. Locating the inmate
            // makes him current, and the visitor grid follows.
            ASSERT_TRUE(dtmVisit->tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo));
            ASSERT_GT(w.dbgrdVisitors1->model()->rowCount(), 0);
            const int active = columnOf(w.dbgrdVisitors1, QStringLiteral("ACTIVE"));
            const int name = columnOf(w.dbgrdVisitors1, QStringLiteral("LNAME"));
            EXPECT_EQ(w.dbgrdVisitors1->model()->index(0, name).data().toString(), QStringLiteral("[JUVENILE]"));
            EXPECT_EQ(w.dbgrdVisitors1->model()->index(0, active).data().toString(), QString());
            w.pgctrlVisitorsAndLog->setCurrentIndex(TfrmPXMainMenu::dtVisitorLog);
            // Without this the loop below could pass over an empty log.
            ASSERT_GT(w.DBgrdHistoricalVisits->model()->rowCount(), 0);
            for (const QStringList &r : w.DBgrdHistoricalVisits->shownTable(QString()).rows)
                for (const QString &cell : r) EXPECT_TRUE(cell == u"[JUVENILE]" || cell.isEmpty()) << cell.toStdString();
        }();
        // An adult's row is shown in full.
        const int adult = row == 0 ? 1 : 0;
        // The compared row is the first one that isn't the juvenile's: row 1 if he is on row 0,
        // otherwise row 0.
        EXPECT_NE(grid->model()->index(adult, columnOf(grid, QStringLiteral("BOOKNO"))).data().toString(), QStringLiteral("[JUVENILE]"));
        EXPECT_FALSE(lastName.isEmpty());
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

TEST_F(GridLooks, ColoursByVisitorState)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        plat::DataGrid *grid = w.dbgrdVisitors2;
        const int status = columnOf(grid, QStringLiteral("STATUS"));
        // Status 0 is paired with an invalid colour, which stands for no background.
        const struct {
            const char *status;
            QColor brush;
        } cases[] = {{"2", QColor(255, 0, 0)}, {"1", QColor(0, 255, 0)}, {"0", QColor()}};
        for (const auto &c : cases) {
            const int row = rowWhere(grid, QStringLiteral("STATUS"), QLatin1String(c.status));
            // A status missing from the demo data counts as a failure, and the remaining cases
            // still run.
            if (row < 0) {
                ADD_FAILURE() << "no visitor of status " << c.status;
                continue;
            }
            const QModelIndex cell = grid->model()->index(row, status);
            // A cell without a background converts to an invalid QColor, which equals the default
            // one in the table. Bold type is expected exactly where there is a colour.
            EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QColor>(), c.brush) << c.status;
            EXPECT_EQ(cell.data(Qt::FontRole).value<QFont>().bold(), c.brush.isValid()) << c.status;
        }
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

TEST_F(GridLooks, SortCommandsAndTitles)
{
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        TdtmVisit &v = *dtmVisit;
        // The desk starts By Last Name.
        EXPECT_EQ(w.GridSortOrder(), QStringLiteral("LNAME"));
        EXPECT_TRUE(w.actSortByLastName->isChecked());
        // Spaces are stripped so that only the order of the columns counts. The cell key and
        // booking order break ties between equal last names.
        EXPECT_EQ(v.tblHoldmark->orderBy().remove(u' '), QStringLiteral("HM.LNAME,HM.CELLKEY,BOOKNO_ORDER"));
        // By Entry Date on the visitors page: newest first.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        w.actSortByEntryDate->trigger();
        EXPECT_TRUE(w.actSortByEntryDate->isChecked());
        EXPECT_EQ(w.GridSortOrder(), QStringLiteral("V.DATE DESC"));
        QDateTime previous;
        int rows = 0;
        for (v.qryAllVisitors->first(); !v.qryAllVisitors->eof(); v.qryAllVisitors->next(), ++rows) {
            const QDateTime d = v.qryAllVisitors->fieldByName(QStringLiteral("DATE")).asDateTime();
            // The first row has nothing to compare with. Equal dates may follow each other: 16,
            // 16, 14 May passes, 14 then 16 fails.
            if (previous.isValid()) {
                EXPECT_LE(d, previous);
            }
            previous = d;
        }
        // At least two rows are needed for a single comparison to have happened.
        EXPECT_GT(rows, 1);
        // Back on the inmates the sort falls back to the last name.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgInmates);
        EXPECT_EQ(w.GridSortOrder(), QStringLiteral("LNAME"));
        EXPECT_TRUE(w.actSortByLastName->isChecked());
        EXPECT_EQ(v.tblHoldmark->orderBy().remove(u' '), QStringLiteral("HM.LNAME,HM.CELLKEY,BOOKNO_ORDER"));
        // A title click sorts by its column; a flag title does nothing.
        w.dbgActiveInmates->horizontalHeader()->sectionClicked(columnOf(w.dbgActiveInmates, QStringLiteral("CELLNO")));
        EXPECT_EQ(w.GridSortOrder(), QStringLiteral("CELLNO"));
        EXPECT_TRUE(w.actSortByCellNo->isChecked());
        EXPECT_EQ(v.tblHoldmark->orderBy().remove(u' '), QStringLiteral("HM.CELLNO,HM.CELLKEY,BOOKNO_ORDER"));
        // Emitting the header's signal stands in for a mouse click. The sort must stay on the cell
        // number set by the click before.
        w.dbgActiveInmates->horizontalHeader()->sectionClicked(columnOf(w.dbgActiveInmates, QStringLiteral("SUICIDEW")));
        EXPECT_EQ(w.GridSortOrder(), QStringLiteral("CELLNO"));
        // The inmate-name sorts of the visitor lists go by the select list's names.
        w.pgeInmatesAndAllVisitors->setCurrentIndex(TfrmPXMainMenu::pgAllVisitors);
        w.actByInmateLastName->trigger();
        EXPECT_EQ(v.qryAllVisitors->orderBy().remove(u' '), QStringLiteral("INMATE_LASTNAME,V.LNAME,V.FNAME,V.MNAME,V.VISITNO"));
        EXPECT_TRUE(v.qryAllVisitors->isActive());
        // By Book No changes no visitor list, only the stored sort.
        w.actSortByBookNo->trigger();
        // The list's order and the stored sort part ways here: the query keeps the inmate's last
        // name while GridSortOrder moves to the booking number.
        EXPECT_EQ(v.qryAllVisitors->orderBy().remove(u' '), QStringLiteral("INMATE_LASTNAME,V.LNAME,V.FNAME,V.MNAME,V.VISITNO"));
        EXPECT_EQ(w.GridSortOrder(), QStringLiteral("V.BOOKNO"));
        // The Sort menu offers the page's commands.
        w.pmSort->aboutToShow();
        // Emitting aboutToShow runs the menu's preparation without opening it. With the visitors
        // page in front, the entry date is offered and the cell number is hidden.
        EXPECT_TRUE(w.actSortByEntryDate->isVisible());
        EXPECT_FALSE(w.actSortByCellNo->isVisible());
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

TEST_F(GridLooks, ExportsHoldTheVisibleRows)
{
    const QString bookNo = text(QStringLiteral("SELECT MIN(BOOKNO) FROM HOLDMARK WHERE FACICODE = 'MAIN'"));
    // The name holds characters that HTML and XML must escape, and it is set before the desk loads
    // its rows.
    m_jail.exec(QStringLiteral("UPDATE HOLDMARK SET LNAME = 'O<B&Z' WHERE BOOKNO = :B"), p(QStringLiteral("B"), bookNo));
    m_facilities.answers = {QStringLiteral("MAIN")};
    start({}, [&](TfrmPXMainMenu &w) {
        EXPECT_TRUE(w.mnuExportInmatesGridData->menuAction()->isEnabled());
        plat::DataGrid *grid = w.dbgActiveInmates;
        const int rows = grid->model()->rowCount();
        EXPECT_GT(rows, 0);
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("inmates.txt")), html = dir.filePath(QStringLiteral("inmates.html")),
                      xlsx = dir.filePath(QStringLiteral("inmates.xlsx"));
        ExportGridToFile(TPXExportType::Txt, *grid, text);
        ExportGridToFile(TPXExportType::HTML, *grid, html);
        ExportGridToFile(TPXExportType::Xlsx, *grid, xlsx);
        const QString t = readAll(text);
        // One line end for each row and one for the titles: 12 inmates give 13.
        EXPECT_EQ(t.count(QStringLiteral("\r\n")), rows + 1);
        EXPECT_TRUE(t.startsWith(QStringLiteral("\"Last Name\",\"First Name\",\"Middle Name\",\"Type\"")));
        EXPECT_TRUE(t.contains(bookNo));
        const QString h = readAll(html);
        EXPECT_TRUE(h.contains(QStringLiteral("<td>O&lt;B&amp;Z</td>")));
        EXPECT_FALSE(h.contains(QStringLiteral("O<B")));
        // An xlsx file is a zip archive whose cell texts sit in the shared strings and whose rows
        // sit in the sheet part, so the two are read separately.
        const QString strings = testsupport::zipText(xlsx, QStringLiteral("xl/sharedStrings.xml"));
        const QString sheet = testsupport::zipText(xlsx, QStringLiteral("xl/worksheets/sheet1.xml"));
        // The space after "row" keeps longer tag names that begin the same way out of the count.
        EXPECT_EQ(sheet.count(QStringLiteral("<row ")), rows + 1);
        // Finding the booking number here shows that it is stored as text, not as a number.
        for (const QString &s : {QStringLiteral("Last Name"), QStringLiteral("Booking No"), QStringLiteral("O&lt;B&amp;Z"), bookNo})
            EXPECT_TRUE(strings.contains(s)) << s.toStdString();
        // The extension is added only where the name lacks it.
        EXPECT_EQ(ExportFileName(QStringLiteral("list.txt"), TPXExportType::Txt), QStringLiteral("list.txt"));
        EXPECT_EQ(ExportFileName(QStringLiteral("list"), TPXExportType::Xlsx), QStringLiteral("list.xlsx"));
        return 0;
    });
    EXPECT_EQ(m_runs, 1);
}

} // namespace

/*
 * Checks the colours and fonts of the child-list grids, from rows in the database to what the
 * grid's model answers for a cell. SetUp stores records with known flags and then opens the six
 * list queries. A test binds a grid to one of the module's data sources, and lookOf() gathers the
 * brush, font colour and font of one cell into a Look to be compared. The look depends on the data
 * source as well as on the column, so the same field name can come out in different colours.
 */
#include "booking/HMGenericGridLook.h"
#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUniqueID.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DataGrid.h"
#include "tests/booking/HoldmarkSite.h"

#include <QBrush>
#include <QFont>

using holdmarktest::HoldmarkSite;
using namespace hmgridlook;

namespace {

// What a cell shows besides its text: brush, font colour (invalid: the
// grid's own), bold and struck-out text.
struct Look {
    // The expected values below fill these members by position, so the order matters: {none,
    // silver, true} is no brush, a silver font and bold text, and {aqua} is a brush alone.
    QColor background, foreground;
    bool bold = false, strikeOut = false;
};

Look lookOf(plat::DataGrid &grid, int row, const QString &field)
{
    // The model is addressed by position, so the field is looked up among the shown columns. A
    // field that is not shown is reported here but does not end the function.
    const int column = grid.visibleFields().indexOf(field);
    EXPECT_GE(column, 0) << field.toStdString() << " is not shown";
    const QModelIndex index = grid.gridModel()->index(row, column);
    Look look;
    const QVariant brush = index.data(Qt::BackgroundRole), pen = index.data(Qt::ForegroundRole), font = index.data(Qt::FontRole);
    // A role the grid leaves unanswered gives an invalid value and keeps the default, so a cell
    // without any look equals Look{}.
    if (brush.isValid()) look.background = brush.value<QBrush>().color();
    if (pen.isValid()) look.foreground = pen.value<QBrush>().color();
    if (font.isValid()) {
        look.bold = font.value<QFont>().bold();
        look.strikeOut = font.value<QFont>().strikeOut();
    }
    return look;
}

QList<plat::GridColumn> columns(std::initializer_list<const char *> fields)
{
    QList<plat::GridColumn> out;
    // Both members of the grid column get the field name, as the tests look columns up by field
    // and not by title.
    for (const char *f : fields) out.append({QLatin1String(f), QLatin1String(f)});
    return out;
}

// A default-made QColor is invalid and equals the untouched members of a Look, so it stands for
// "no colour" in the expected values.
const QColor none;

} // namespace

// The booking B24-0001 of P1 in hand, with two or three records of each
// child list: the first with its flags set, the others as the cases say.
class HMGenericGrid : public HoldmarkSite {
protected:
    void SetUp() override
    {
        HoldmarkSite::SetUp();
        const QString key = store({QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}});
        TdtmHoldmark &m = module();
        dtmHoldmark = &m;
        // The booking is opened by its number together with the key that store() returned for it.
        ReopenWithParam(*m.tblHoldmark, QStringLiteral("BOOKNO;UNIQUEKEY"), QVariantList{QStringLiteral("B24-0001"), key});
        m.xsHMNO = QStringLiteral("B24-0001");
        m.xsJailTableInUse = m.tblHoldmark;

        // :A is used for all three flags, so the first record has them all set and the second has
        // none.
        row(QStringLiteral("INSERT INTO HMMEDI (BOOKNO, VORNID, MEDICALNO, MEDICALInt, USEMEDICINE, ALCOHOLABUSE, DRUGUSAGE, UNIQUEKEY) "
                           "VALUES ('B24-0001', 'P1', :N, :I, :A, :A, :A, :K)"),
            {{1, 1}, {2, 0}});
        // Movements: cancelled after completion; completed; neither.
        exec(QStringLiteral("INSERT INTO HMMOVE (BOOKNO, VORNID, MOVENO, MOVEInt, FIRSTAPPEAR, COMPLETE, CANCELED, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'MOV1', 1, 1, 1, 1, 'MOVE1'), ('B24-0001', 'P1', 'MOV2', 2, 0, 1, 0, 'MOVE2')"));
        // Cases: dismissed (though active, with a cash bond satisfied); active with no bond; closed.
        exec(QStringLiteral("INSERT INTO HMCASE (BOOKNO, VORNID, CASENO, CASEInt, ACTIVE, CANCEL, BONDCASH, BONDSATISFIED, BONDNONE, "
                            "UNIQUEKEY) VALUES ('B24-0001', 'P1', 'CASE1', 1, 1, 1, 1, 1, 0, 'CASE1'), "
                            "('B24-0001', 'P1', 'CASE2', 2, 1, 0, 0, 0, 1, 'CASE2'), "
                            "('B24-0001', 'P1', 'CASE3', 3, 0, 0, 0, 0, 0, 'CASE3')"));
        row(QStringLiteral("INSERT INTO HMIPROP (BOOKNO, VORNID, PROPERTYNO, PROPERTYInt, PROPRELEASE, UNIQUEKEY) "
                           "VALUES ('B24-0001', 'P1', :N, :I, :A, :K)"),
            {{1, 1}, {2, 0}});
        row(QStringLiteral("INSERT INTO HMEVENT (BOOKNO, VORNID, EVENTNO, EVENTInt, USEOFFORCE, INCIDENT, DISCIPLINE, UNIQUEKEY) "
                           "VALUES ('B24-0001', 'P1', :N, :I, :A, :A, :A, :K)"),
            {{1, 1}, {2, 0}});
        // Visitors: V1 visiting, allowed, a victim of the booking and wanted; V2 none of these.
        person(QStringLiteral("V1"), QStringLiteral("CARTER"), QStringLiteral("ANN"), true);
        // Without the last argument given for V1, this person is not wanted.
        person(QStringLiteral("V2"), QStringLiteral("DAVIS"), QStringLiteral("BOB"));
        exec(QStringLiteral("INSERT INTO HMVISIT (INM_BOOKNO, INM_VORNID, VVORNID, LNAME, STATUS, ACTIVE, UNIQUEKEY) VALUES "
                            "('B24-0001', 'P1', 'V1', 'CARTER', 1, 1, 'VIS1'), ('B24-0001', 'P1', 'V2', 'DAVIS', 2, 0, 'VIS2')"));
        // Only V1 is a victim, which sets ISVICTIM in the first visitor row and not in the second.
        exec(QStringLiteral("INSERT INTO HMVICTIM (BOOKNO, VORNID, VICVORNID, UNIQUEKEY) VALUES ('B24-0001', 'P1', 'V1', 'VIC1')"));

        // The lists are opened last, when their records and those they look up are in the tables.
        ReopenAllWithParam({m.qryMedical, m.qryEvent}, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        ReopenAllWithParam({m.qryHMMove, m.qryProperty, m.qryVisit}, QStringLiteral("BOOKNO"), QStringLiteral("B24-0001"));
        ReopenWithParam(*m.qryCases, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    void TearDown() override
    {
        // The global only borrows the module, so it is cleared before the base class tears its
        // site down.
        dtmHoldmark = nullptr;
        HoldmarkSite::TearDown();
    }
    // Rows numbered 1, 2 ... with the flag value of each.
    void row(const QString &sql, std::initializer_list<std::pair<int, int>> rows)
    {
        // The pair {2, 0} becomes number "NO2", sort value 2 and flag 0, with a fresh key for each
        // row. The SQL passed in has to use all four names.
        for (const auto &[number, flag] : rows)
            exec(sql, {{QStringLiteral("N"), QStringLiteral("NO%1").arg(number)},
                       {QStringLiteral("I"), number},
                       {QStringLiteral("A"), flag},
                       {QStringLiteral("K"), GetUniqueID()}});
    }
};

TEST_F(HMGenericGrid, CellsShowTheFlagsOfTheListTheGridIsBoundTo)
{
    TdtmHoldmark &m = module();
    const QColor aqua(0, 255, 255), yellow(255, 255, 0), red(255, 0, 0), lime(0, 255, 0), silver(192, 192, 192), grey(128, 128, 128);
    struct Case {
        plat::DataSource *source;
        int row;
        const char *field;
        Look look;
    };
    // A field named in the table below has to be in the list of its data source, or lookOf() finds
    // no column for it.
    const QList<plat::GridColumn> medical = columns({"MEDICALNO", "USEMEDICINE", "ALCOHOLABUSE", "DRUGUSAGE"}),
                                  moves = columns({"MOVENO", "CANCELED", "COMPLETE", "FIRSTAPPEAR"}),
                                  cases = columns({"CASENO", "ACTIVE", "BONDCASH", "BONDNONE", "BONDSATISFIED"}),
                                  property = columns({"PROPERTYNO", "PROPRELEASE"}),
                                  events = columns({"EVENTNO", "USEOFFORCE", "INCIDENT", "DISCIPLINE"}),
                                  visitors = columns({"LNAME", "ACTIVE", "CanVisit", "ISVICTIM", "WARRANT"});
    const std::pair<plat::DataSource *, const QList<plat::GridColumn> *> shown[] = {
        {m.dtsMedical, &medical}, {m.dtsHMMove, &moves},   {m.dtsCases, &cases},
        {m.dtsProperty, &property}, {m.dtsEvent, &events}, {m.dtsVisit, &visitors}};
    // Row 0 is the first record stored by SetUp, the one with its flags set. An empty Look is an
    // expectation too: it says that the flag is off, or that the column has no look of its own.
    const Case table[] = {
        {m.dtsMedical, 0, "USEMEDICINE", {aqua}},
        {m.dtsMedical, 0, "ALCOHOLABUSE", {yellow}},
        {m.dtsMedical, 0, "DRUGUSAGE", {red}},
        {m.dtsMedical, 0, "MEDICALNO", {}},
        {m.dtsMedical, 1, "USEMEDICINE", {}},
        {m.dtsMedical, 1, "DRUGUSAGE", {}},
        // A cancelled movement is struck out and not shown complete.
        {m.dtsHMMove, 0, "CANCELED", {silver, none, false, true}},
        {m.dtsHMMove, 0, "COMPLETE", {}},
        {m.dtsHMMove, 0, "FIRSTAPPEAR", {yellow}},
        {m.dtsHMMove, 0, "MOVENO", {}},
        {m.dtsHMMove, 1, "COMPLETE", {aqua}},
        {m.dtsHMMove, 1, "CANCELED", {}},
        {m.dtsHMMove, 1, "FIRSTAPPEAR", {}},
        // A dismissed case is silver and bold in every column; its bond flags keep their brush.
        {m.dtsCases, 0, "CASENO", {none, silver, true}},
        {m.dtsCases, 0, "ACTIVE", {none, silver, true}},
        {m.dtsCases, 0, "BONDCASH", {red, silver, true}},
        {m.dtsCases, 0, "BONDSATISFIED", {lime, silver, true}},
        {m.dtsCases, 0, "BONDNONE", {none, silver, true}},
        {m.dtsCases, 1, "ACTIVE", {lime}},
        {m.dtsCases, 1, "BONDNONE", {red}},
        {m.dtsCases, 1, "CASENO", {}},
        {m.dtsCases, 2, "ACTIVE", {none, grey}},
        {m.dtsCases, 2, "BONDSATISFIED", {}},
        {m.dtsProperty, 0, "PROPRELEASE", {silver, none, false, true}},
        {m.dtsProperty, 0, "PROPERTYNO", {}},
        {m.dtsProperty, 1, "PROPRELEASE", {}},
        {m.dtsEvent, 0, "USEOFFORCE", {red}},
        {m.dtsEvent, 0, "INCIDENT", {silver}},
        {m.dtsEvent, 0, "DISCIPLINE", {aqua}},
        {m.dtsEvent, 1, "USEOFFORCE", {}},
        {m.dtsEvent, 1, "DISCIPLINE", {}},
        // The visitor list's ACTIVE is yellow where the cases' is lime; CanVisit
        // is known in any case of its name.
        {m.dtsVisit, 0, "ACTIVE", {yellow}},
        {m.dtsVisit, 0, "CanVisit", {lime}},
        {m.dtsVisit, 0, "ISVICTIM", {red}},
        {m.dtsVisit, 0, "WARRANT", {red}},
        {m.dtsVisit, 0, "LNAME", {}},
        {m.dtsVisit, 1, "ACTIVE", {}},
        {m.dtsVisit, 1, "CanVisit", {}},
        {m.dtsVisit, 1, "ISVICTIM", {}},
        {m.dtsVisit, 1, "WARRANT", {}},
    };
    for (const auto &[source, cols] : shown) {
        // Each list gets a fresh frame with its own columns, so nothing is left over from the list
        // before.
        TfraHMGenericGrid frame(*cols);
        frame.wwDBGrid1->setDataSource(source);
        ASSERT_NE(frame.wwDBGrid1->gridModel(), nullptr);
        // The table asks for rows 0 and 1 of each list; with fewer rows the comparisons would mean
        // nothing, so the test ends here.
        ASSERT_GE(frame.wwDBGrid1->gridModel()->rowCount(), 2) << source->objectName().toStdString();
        for (const Case &c : table) {
            // The table holds the cases of all six lists, and each round takes those of its own
            // data source.
            if (c.source != source) continue;
            // A failed comparison then names the list, the row and the field, which the line
            // number inside this loop could not tell.
            SCOPED_TRACE(source->objectName().toStdString() + " row " + std::to_string(c.row) + " " + c.field);
            const Look look = lookOf(*frame.wwDBGrid1, c.row, QLatin1String(c.field));
            EXPECT_EQ(look.background, c.look.background);
            EXPECT_EQ(look.foreground, c.look.foreground);
            EXPECT_EQ(look.bold, c.look.bold);
            EXPECT_EQ(look.strikeOut, c.look.strikeOut);
        }
    }
}

TEST_F(HMGenericGrid, TheColoursFollowTheDataSourceTheGridIsBoundTo)
{
    TdtmHoldmark &m = module();
    TfraHMGenericGrid frame(columns({"CASENO", "ACTIVE"}));
    plat::DataGrid &grid = *frame.wwDBGrid1;
    grid.setDataSource(m.dtsCases);
    // Row 1 is CASE2, active and not dismissed. Row 0 would not do: CASE1 is active too but
    // dismissed, so its cell has no lime brush.
    EXPECT_EQ(lookOf(grid, 1, QStringLiteral("ACTIVE")).background, QColor(0, 255, 0));
    // The same column of the visitor list is yellow.
    grid.setDataSource(m.dtsVisit);
    EXPECT_EQ(lookOf(grid, 0, QStringLiteral("ACTIVE")).background, QColor(255, 255, 0));
    // The same cases read by a query no data source of the module shows keep the grid's own look.
    TQvMSQuery *plain = newQuery(&frame, "qryPlainCases", m.dbJAIL,
                                 QStringLiteral("SELECT * FROM HMCASE WHERE BOOKNO = :BookNo ORDER BY CASEInt"));
    ReopenWithParam(*plain, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    // The grid is bound straight to the query here, without any of the module's data sources, so
    // there is nothing to tell which list it shows.
    grid.setDataSet(plain);
    ASSERT_EQ(grid.gridModel()->rowCount(), 3);
    for (int row : {0, 1, 2}) {
        // Row 0 is the telling one: bound to dtsCases, the dismissed CASE1 would be silver and
        // bold in this column, CASE2 would be lime and CASE3 grey.
        const Look look = lookOf(grid, row, QStringLiteral("ACTIVE"));
        EXPECT_FALSE(look.background.isValid() || look.foreground.isValid() || look.bold) << row;
    }
    // A grid without a data source belongs to no list, which is the answer the plain query above
    // relies on.
    EXPECT_EQ(ListOf(m, nullptr), THMGridList::None);
}

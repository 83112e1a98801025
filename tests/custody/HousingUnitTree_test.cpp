/*
 * Checks how flat housing rows become a tree of dorms, pods, floors, cells and beds, and which
 * housing record each node carries. Rows given as string lists go into an in-memory dataset, the
 * tree is built from it, and its nodes are flattened depth first into indented lines. The tests
 * compare those lines whole, so captions, records, nesting and order are all checked at once. A
 * last test covers the length limit of a record.
 */
#include "custody/classification/HousingUnitTree.h"
#include "platform/db/Dataset.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The rows of the housing query: facility, dorm, tower, pod, floor, cell, bed.
std::unique_ptr<plat::Dataset> housing(const QList<QStringList> &rows)
{
    auto ds = std::make_unique<plat::Dataset>();
    // Values are appended by position, so this order must match the order of the strings in every
    // test row.
    for (const char *f : {"FACILITYID", "dormcode", "tower", "POD", "FLOOR", "cellno", "beddesc"})
        ds->addField(QLatin1String(f), plat::DataType::String);
    ds->createDataSet();
    for (const QStringList &r : rows) {
        QVariantList values;
        // "-" stands for a database NULL and "" for an empty string, so a case can use either kind
        // of missing part.
        for (const QString &v : r) values << (v == u"-" ? QVariant(QMetaType::fromType<QString>()) : QVariant(v));
        ds->appendRecord(values);
    }
    return ds;
}

// Each node as "caption = record", indented by its depth.
void describe(const THousingNode &node, int depth, QStringList &out)
{
    // Two spaces per level: a bed, at depth 4, is indented by eight.
    out << QString(depth * 2, u' ') + node.Caption + QStringLiteral(" = ") + node.Info.HousingRecord;
    for (const auto &child : node.Children) describe(*child, depth + 1, out);
}

QStringList treeOf(const QList<QStringList> &rows)
{
    auto ds = housing(rows);
    THousingUnitTree tree;
    tree.Build(*ds);
    QStringList out;
    for (const auto &dorm : tree.TakeRoots()) describe(*dorm, 0, out);
    return out;
}

} // namespace

// The housing records of every level, with the tower in the record though it
// is no level of the tree, and empty parts left out with their "*".
TEST(HousingUnitTree, RecordsOfEveryLevel)
{
    struct Case {
        const char *what;
        QStringList row;
        QStringList tree;
    };
    // A missing part adds no text, but its node's record ends in "*". The next part present then
    // follows that one "*" without doubling it: with pod and floor missing, both nodes carry F1*A*
    // and cell 12 below them F1*A*12. A missing tower leaves no trace, as it has no node.
    const QList<Case> cases{
        {"every part",
         {"F1", "A", "2", "P", "1", "12", "Lower"},
         {"Dorm: A = F1*A", "  Pod: P = F1*A*2*P", "    Floor: 1 = F1*A*2*P*1", "      Cell: 12 = F1*A*2*P*1*12",
          "        Lower = F1*A*2*P*1*12*Lower"}},
        {"no tower",
         {"F1", "A", "", "P", "1", "12", "Lower"},
         {"Dorm: A = F1*A", "  Pod: P = F1*A*P", "    Floor: 1 = F1*A*P*1", "      Cell: 12 = F1*A*P*1*12",
          "        Lower = F1*A*P*1*12*Lower"}},
        {"an empty dorm code",
         {"F1", "", "", "P", "1", "12", "Lower"},
         {"Dorm: Unassigned = F1*", "  Pod: P = F1*P", "    Floor: 1 = F1*P*1", "      Cell: 12 = F1*P*1*12", "        Lower = F1*P*1*12*Lower"}},
        {"a cell without beds",
         {"F1", "A", "", "P", "1", "12", "-"},
         {"Dorm: A = F1*A", "  Pod: P = F1*A*P", "    Floor: 1 = F1*A*P*1", "      Cell: 12 = F1*A*P*1*12", "         = F1*A*P*1*12*"}},
        {"no pod and no floor",
         {"F1", "A", "-", "-", "", "12", "B1"},
         {"Dorm: A = F1*A", "  Pod: Unassigned = F1*A*", "    Floor: Unassigned = F1*A*", "      Cell: 12 = F1*A*12",
          "        B1 = F1*A*12*B1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(treeOf({c.row}), c.tree);
    }
}

// A new dorm, pod or floor starts new nodes below it even where the value
// below repeats; beds of one cell share its node.
TEST(HousingUnitTree, RepeatedNamesUnderNewParents)
{
    // Rows 1 and 2 share everything down to cell 12 and differ only in the bed. Row 3 changes the
    // floor, row 4 the pod and row 5 the dorm, each repeating the values below. The five rows give
    // 2 dorms, 3 pods, 4 floors, 4 cells and 5 beds, 18 lines in all; matching a node by its own
    // value alone would merge some of them.
    const QStringList tree = treeOf({{"F1", "A", "", "P", "1", "12", "B1"},
                                     {"F1", "A", "", "P", "1", "12", "B2"},
                                     {"F1", "A", "", "P", "2", "12", "B1"},
                                     {"F1", "A", "", "Q", "2", "12", "B1"},
                                     {"F1", "B", "", "Q", "2", "12", "B1"}});
    EXPECT_EQ(tree, QStringList({"Dorm: A = F1*A",
                                 "  Pod: P = F1*A*P",
                                 "    Floor: 1 = F1*A*P*1",
                                 "      Cell: 12 = F1*A*P*1*12",
                                 "        B1 = F1*A*P*1*12*B1",
                                 "        B2 = F1*A*P*1*12*B2",
                                 "    Floor: 2 = F1*A*P*2",
                                 "      Cell: 12 = F1*A*P*2*12",
                                 "        B1 = F1*A*P*2*12*B1",
                                 "  Pod: Q = F1*A*Q",
                                 "    Floor: 2 = F1*A*Q*2",
                                 "      Cell: 12 = F1*A*Q*2*12",
                                 "        B1 = F1*A*Q*2*12*B1",
                                 "Dorm: B = F1*B",
                                 "  Pod: Q = F1*B*Q",
                                 "    Floor: 2 = F1*B*Q*2",
                                 "      Cell: 12 = F1*B*Q*2*12",
                                 "        B1 = F1*B*Q*2*12*B1"}));
    // Without rows there are no roots, not an "Unassigned" dorm.
    EXPECT_TRUE(treeOf({}).isEmpty());
}

// The assessment holds 50 characters of the record.
TEST(HousingUnitTree, LongRecordsAreRefused)
{
    // An empty answer means the record is accepted. 50 and 51 characters test both sides of the
    // limit.
    EXPECT_TRUE(THousingUnitTree::HousingRecordRefusal(QString(50, u'A')).isEmpty());
    EXPECT_TRUE(THousingUnitTree::HousingRecordRefusal(QString(51, u'A')).contains(QStringLiteral("at most 50")));
}

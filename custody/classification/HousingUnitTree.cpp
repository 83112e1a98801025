/*
 * Turns a flat list of bed rows into a tree of dorm, pod, floor, cell and bed nodes, each carrying
 * a caption and the housing record that names its place. Build walks the rows once, reading each
 * into FRow, and opens a new node wherever a value differs from the row before. The Create methods
 * take their text from FRow and hang the node under the last one of the level above, so they must
 * run from dorm down to cell.
 */
#include "custody/classification/HousingUnitTree.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"

#include <QStringList>

QString THousingUnitTree::LevelCaption(const QString &Level, const QString &Value)
{
    return Level + QStringLiteral(": ") + (Value.isEmpty() ? QStringLiteral("Unassigned") : Value);
}

void THousingUnitTree::ReadRow(plat::Dataset &Rows)
{
    // A null column reads as an empty string, so null and blank values count as the same unit.
    auto v = [&Rows](const char *f) { return Rows.value(QLatin1String(f)).toString().trimmed(); };
    FRow = {v("FACILITYID"), v("dormcode"), v("tower"), v("POD"), v("FLOOR"), v("cellno"), v("beddesc")};
}

QString THousingUnitTree::CreateHousingUnit(const QString &Level) const
{
    static const QStringList levels{QStringLiteral("Dorm"), QStringLiteral("Pod"), QStringLiteral("Floor"), QStringLiteral("Cell"),
                                    QStringLiteral("Bed")};
    const qsizetype depth = levels.indexOf(Level);
    if (depth < 0) throw plat::DbError(QStringLiteral("No housing level %1.").arg(Level));
    // The dorm's path is the dorm alone; from the pod on the tower is part of the path.
    QStringList parts{FRow.facility, FRow.dorm};
    if (depth >= 1) parts << FRow.tower << FRow.pod;
    if (depth >= 2) parts << FRow.floor;
    if (depth >= 3) parts << FRow.cell;
    if (depth >= 4) parts << FRow.bed;
    QString record;
    // Empty parts in the middle are dropped with their separator, but the last part is always
    // appended. Facility F1, dorm D, no tower and pod P give "F1*D*P"; with the pod empty too, the
    // result is "F1*D*", ending in the separator.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        if (!parts.at(i).isEmpty()) record += parts.at(i) + u'*';
    return record + parts.last();
}

THousingNode *THousingUnitTree::AddNode(THousingNode *Parent, THousingNode::TLevel Level, const QString &Caption, const QString &Record)
{
    auto node = std::make_unique<THousingNode>();
    node->Level = Level;
    node->Caption = Caption;
    node->Info.HousingRecord = Record;
    // Taken before the move, which leaves node null; the heap object itself stays put when the
    // list grows.
    THousingNode *added = node.get();
    (Parent ? Parent->Children : FRoots).push_back(std::move(node));
    return added;
}

void THousingUnitTree::CreateDormNode()
{
    FDorm = AddNode(nullptr, THousingNode::TLevel::Dorm, LevelCaption(QStringLiteral("Dorm"), FRow.dorm),
                    CreateHousingUnit(QStringLiteral("Dorm")));
}

void THousingUnitTree::CreatePodNode()
{
    FPod = AddNode(FDorm, THousingNode::TLevel::Pod, LevelCaption(QStringLiteral("Pod"), FRow.pod), CreateHousingUnit(QStringLiteral("Pod")));
}

void THousingUnitTree::CreateFloorNode()
{
    FFloor = AddNode(FPod, THousingNode::TLevel::Floor, LevelCaption(QStringLiteral("Floor"), FRow.floor),
                     CreateHousingUnit(QStringLiteral("Floor")));
}

void THousingUnitTree::CreateCellNode()
{
    FCell = AddNode(FFloor, THousingNode::TLevel::Cell, LevelCaption(QStringLiteral("Cell"), FRow.cell),
                    CreateHousingUnit(QStringLiteral("Cell")));
}

void THousingUnitTree::Build(plat::Dataset &Rows)
{
    FRoots.clear();
    FDorm = FPod = FFloor = FCell = nullptr;
    Rows.first();
    if (Rows.eof()) return;
    ReadRow(Rows);
    TRow current = FRow;
    CreateDormNode();
    CreatePodNode();
    CreateFloorNode();
    CreateCellNode();
    bool podChanged = false, floorChanged = false;
    // Only neighbouring rows are compared, so rows of one unit must arrive together; otherwise the
    // unit gets a second node.
    while (!Rows.eof()) {
        ReadRow(Rows);
        if (FRow.dorm != current.dorm) {
            // A new dorm starts its whole path; the row is then handled again under it.
            current = FRow;
            CreateDormNode();
            CreatePodNode();
            CreateFloorNode();
            CreateCellNode();
            podChanged = floorChanged = false;
            // No next() here: the same row is read again, now matches current.dorm, and adds its
            // bed.
            continue;
        }
        if (FRow.pod != current.pod) {
            current.pod = FRow.pod;
            CreatePodNode();
            podChanged = true;
        }
        // A new pod forces a new floor even when the name repeats: going from pod A floor 1 to pod
        // B floor 1 must not leave the beds under pod A. floorChanged does the same for cells.
        if (FRow.floor != current.floor || podChanged) {
            current.floor = FRow.floor;
            CreateFloorNode();
            floorChanged = true;
            podChanged = false;
        }
        if (FRow.cell != current.cell || floorChanged) {
            current.cell = FRow.cell;
            CreateCellNode();
            floorChanged = false;
        }
        AddNode(FCell, THousingNode::TLevel::Bed, FRow.bed, CreateHousingUnit(QStringLiteral("Bed")));
        Rows.next();
    }
    FDorm = FPod = FFloor = FCell = nullptr;
}

QString THousingUnitTree::HousingRecordRefusal(const QString &HousingRecord)
{
    // An empty answer means the record fits; exactly the maximum length is still accepted.
    if (HousingRecord.size() <= MaxHousingRecordLength) return {};
    return QStringLiteral("The housing unit \"%1\" has %2 characters; an assessment holds at most %3. "
                          "Choose a unit higher up in the tree.")
        .arg(HousingRecord)
        .arg(HousingRecord.size())
        .arg(MaxHousingRecordLength);
}

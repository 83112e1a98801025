#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace plat {
class Dataset;
}

// The housing record a node of the housing tree carries: the facility, then
// the node's path (dorm, tower, pod, floor, cell, bed) joined by "*".
struct THousingInfo {
    QString HousingRecord;
};

// One node of the housing tree: a dorm, pod, floor, cell or bed.
struct THousingNode {
    enum class TLevel { Dorm, Pod, Floor, Cell, Bed };
    TLevel Level = TLevel::Dorm;
    QString Caption;
    THousingInfo Info;
    std::vector<std::unique_ptr<THousingNode>> Children;
};

// Builds a facility's housing tree in one pass over its cells and beds (the
// rows of TdtmCustodyAssessReport::qryHousingUnit, ordered by dorm, pod,
// floor, cell and bed). A dorm node holds its pods, a pod its floors, a floor
// its cells and a cell its beds; a new dorm, pod or floor starts new nodes
// below it even where the value below repeats. Widget-free: the housing unit
// selection shows what it builds.
class THousingUnitTree {
public:
    // Builds the tree of the rows, from the first row to the end; the
    // dataset is left at its end. No rows give no nodes. An error stops the
    // build: the nodes built so far stay.
    void Build(plat::Dataset &Rows);
    // The top nodes (the dorms) built, handed over.
    std::vector<std::unique_ptr<THousingNode>> TakeRoots() { return std::move(FRoots); }

    // HMCUSTODYASSESS.HOUSINGUNIT holds 50 characters.
    static constexpr int MaxHousingRecordLength = 50;
    // Why a node's housing record cannot be the assessment's housing unit;
    // empty when it can.
    static QString HousingRecordRefusal(const QString &HousingRecord);

    // The housing record of a level ("Dorm", "Pod", "Floor", "Cell" or "Bed")
    // for the current row: the facility and the parts down to that level, each
    // followed by "*" but the last; an empty part is left out with its "*",
    // except that the dorm node's record always holds its dorm code.
    QString CreateHousingUnit(const QString &Level) const;

    // New nodes for the current row, each the latest of its level: the dorm
    // at the top, the pod under the latest dorm, the floor under the latest
    // pod, the cell under the latest floor.
    void CreateDormNode();
    void CreatePodNode();
    void CreateFloorNode();
    void CreateCellNode();

    // The caption of a level node: "Dorm: A", or "Dorm: Unassigned" for an empty value.
    static QString LevelCaption(const QString &Level, const QString &Value);

private:
    struct TRow {
        QString facility, dorm, tower, pod, floor, cell, bed;
    };
    void ReadRow(plat::Dataset &Rows);
    THousingNode *AddNode(THousingNode *Parent, THousingNode::TLevel Level, const QString &Caption, const QString &Record);

    TRow FRow;
    std::vector<std::unique_ptr<THousingNode>> FRoots;
    THousingNode *FDorm = nullptr, *FPod = nullptr, *FFloor = nullptr, *FCell = nullptr;
};

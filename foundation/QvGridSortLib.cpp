/*
 * Turns a click on a grid's column title into a new ORDER BY on the grid's dataset. The
 * constructor hooks the header, the click goes through TitleClick to SetSortOrder, and that picks
 * an expression, merges and reverses it, hands it to the dataset and marks the title. The
 * remembered field name and direction decide what the next click does.
 */
#include "foundation/QvGridSortLib.h"

#include "foundation/QvDataSetLib.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/DataGrid.h"

#include <QHeaderView>

TQvGridSorter::TQvGridSorter(QObject *AOwner, plat::DataGrid *AGrid)
    : QObject(AOwner), FGrid(AGrid), FDataSet(AGrid ? AGrid->dataSet() : nullptr)
{
    // Without a grid nothing is connected, so no click ever arrives.
    if (!FGrid) return;
    QHeaderView *header = FGrid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        const plat::GridColumn *spec = FGrid->gridModel() ? FGrid->gridModel()->columnSpec(section) : nullptr;
        if (spec) TitleClick(spec->field);
    });
}

void TQvGridSorter::TitleClick(const QString &AFieldName)
{
    // BeforeSort runs even when the column is then refused; AfterSort runs only after a completed
    // sort.
    if (BeforeSort) BeforeSort(*this);
    try {
        if (AFieldName.compare(FSortFieldName, Qt::CaseInsensitive) == 0) SetSortOrder(AFieldName, !FSortDescending);
        else SetSortOrder(AFieldName, false);
    } catch (const EGridSorterError &) {
        plat::Prompt::current().information(QStringLiteral("This column cannot be sorted."));
    }
}

void TQvGridSorter::SetSortOrder(const QString &ASortFieldName, bool ASortDescending)
{
    const plat::Field *field = FDataSet ? FDataSet->findField(ASortFieldName) : nullptr;
    QString alternative;
    bool hasAlternative = false;
    // The first matching definition wins, and one with nothing before its "=" is skipped. A match
    // also lifts the field checks below, so a calculated column can be sorted through real ones.
    for (const QString &line : AltSortDefs) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0 && line.left(eq).trimmed().compare(ASortFieldName, Qt::CaseInsensitive) == 0) {
            alternative = line.mid(eq + 1).trimmed();
            hasAlternative = true;
            break;
        }
    }
    if (!hasAlternative) {
        const plat::GridColumn *spec = nullptr;
        for (const plat::GridColumn &c : FGrid->columns())
            if (c.field.compare(ASortFieldName, Qt::CaseInsensitive) == 0) spec = &c;
        if (field && (field->type() == plat::DataType::Blob || (spec && spec->kind == plat::GridColumn::RichText)))
            throw EGridSorterError(QStringLiteral("Field cannot be sorted."));
        if (!field || field->kind() != plat::FieldKind::Data) throw EGridSorterError(QStringLiteral("Field not found."));
    }
    // State changes only after the checks that throw, so a refused column leaves the previous sort
    // remembered.
    FSortFieldName = ASortFieldName;
    FSortDescending = ASortDescending;
    if (!hasAlternative) {
        FSortFieldDisplayLabel = field->displayLabel();
        FSortExpression = ASortFieldName;
    } else {
        // "LNAME, FNAME [Name]" has its brackets at 13 and 18: the label becomes "Name" and the
        // expression "LNAME, FNAME".
        const qsizetype open = alternative.indexOf(u'['), close = alternative.indexOf(u']', open + 1);
        if (open >= 0 && close > open) {
            FSortFieldDisplayLabel = alternative.mid(open + 1, close - open - 1);
            FSortExpression = (alternative.left(open) + alternative.mid(close + 1)).trimmed();
        } else {
            FSortFieldDisplayLabel = field ? field->displayLabel() : ASortFieldName;
            FSortExpression = alternative;
        }
    }
    // Merging comes before the reversal, so the secondary columns pass through the toggle too.
    if (!SecondarySortFields.trimmed().isEmpty()) FSortExpression = MergeOrderBy(FSortExpression, SecondarySortFields);
    if (FSortDescending) FSortExpression = ToggleOrderByDirections(FSortExpression);
    if (FDataSet) SetDataSetOrderBy(*FDataSet, FSortExpression);
    // The sorted title shows the direction.
    if (FGrid && FGrid->gridModel()) {
        // A sorted column that is not visible leaves section at -1, which hides the indicator.
        const QStringList fields = FGrid->visibleFields();
        int section = -1;
        for (int c = 0; c < fields.size(); ++c)
            if (fields.at(c).compare(ASortFieldName, Qt::CaseInsensitive) == 0) section = c;
        FGrid->horizontalHeader()->setSortIndicatorShown(section >= 0);
        if (section >= 0) FGrid->horizontalHeader()->setSortIndicator(section, FSortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    if (AfterSort) AfterSort(*this);
}

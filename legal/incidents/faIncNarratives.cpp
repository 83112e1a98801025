/*
 * Lists the narratives of the current incident and marks the unfinished ones by colour, with a
 * legend that appears only when there is something to explain. The buttons and row activation call
 * the narrative rules, which belong to the caller, and then a callback that shows the editor. The
 * list is read straight from the module's dataset, whose signals keep the legend in step, so the
 * commands here do no refreshing of their own.
 */
#include "legal/incidents/faIncNarratives.h"

#include "foundation/QvDateTimeFormats.h"
#include "legal/incidents/IncidentNarratives.h"
#include "foundation/QvMSAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "legal/incidents/IncidentReportRules.h"

#include <QBrush>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Must stay the same colour as the swatch in the legend, which names it "fuchsia" in its style
// sheet.
const QColor kFuchsia(255, 0, 255);

// Builds a column's display function. The format is captured by copy because the function outlives
// this call. Other roles, nulls and values that are not a QDateTime give no text from here; a
// plain QDate or QTime would therefore not be formatted.
plat::GridColumn::Display shownAs(const QString &format)
{
    return [format](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole || value.isNull() || value.metaType().id() != QMetaType::QDateTime) return std::nullopt;
        return value.toDateTime().toString(format);
    };
}

} // namespace

TfraIncNarratives::TfraIncNarratives(TdtmHMIncident &Module, TIncidentNarratives &Rules, std::function<void(bool)> ShowEditor,
                                     QWidget *parent)
    : QWidget(parent), FModule(Module), FRules(Rules), FShowEditor(std::move(ShowEditor))
{
    setObjectName(QStringLiteral("tsNarrative"));
    // Unlike the date columns, this one has no null check: a null type reaches TypeName as an
    // empty string.
    const auto typeName = [](const QVariant &value, int role) -> std::optional<QVariant> {
        if (role != Qt::DisplayRole) return std::nullopt;
        return TIncidentNarratives::TypeName(value.toString());
    };
    // The formats are read once, when the page is built, so a later change of them does not reach
    // these columns.
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    dgrNarrative = new plat::DataGrid(QStringLiteral("dgrNarrative"),
                                      {{QStringLiteral("adddate"), QStringLiteral("Date Added"), {}, plat::GridColumn::Text, 10, shownAs(date)},
                                       {QStringLiteral("addtime"), QStringLiteral("Time Added"), {}, plat::GridColumn::Text, 9, shownAs(time)},
                                       {QStringLiteral("type"), QStringLiteral("Type"), {}, plat::GridColumn::Text, 16, typeName},
                                       {QStringLiteral("officername"), QStringLiteral("Officer Reporting"), {}, plat::GridColumn::Text, 24},
                                       {QStringLiteral("editdate"), QStringLiteral("Date Edited"), {}, plat::GridColumn::Text, 10, shownAs(date)},
                                       {QStringLiteral("edittime"), QStringLiteral("Time Edited"), {}, plat::GridColumn::Text, 9, shownAs(time)},
                                       {QStringLiteral("reptaker"), QStringLiteral("Report Taker"), {}, plat::GridColumn::Text, 15}},
                                      this);
    dgrNarrative->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgrNarrative->setDataSet(Module.qryIncNar);
    // Colours the text of every cell in an unfinished row, since the column name is ignored. The
    // field is looked up on each call, and a missing field or a row outside the dataset gives no
    // colour instead of a bad read.
    dgrNarrative->setCellLook([this](int row, const QString &, int role) -> std::optional<QVariant> {
        if (role != Qt::ForegroundRole) return std::nullopt;
        const plat::Dataset &narratives = *FModule.qryIncNar;
        const plat::Field *finished = narratives.findField(QStringLiteral("finished"));
        if (!finished || row < 0 || row >= narratives.rowCountForView()) return std::nullopt;
        const QVariant v = narratives.valueAt(row, finished->index());
        // A null counts as not finished, just like false; UpdateLegend has to judge it the same
        // way, or coloured rows could appear without their legend.
        if (v.isNull() || !v.toBool()) return QVariant(QBrush(kFuchsia));
        return std::nullopt;
    });

    pnlLegend = new QWidget(this);
    pnlLegend->setObjectName(QStringLiteral("pnlLegend"));
    auto *legend = new QHBoxLayout(pnlLegend);
    legend->setContentsMargins(0, 0, 0, 0);
    legend->addWidget(new QLabel(QStringLiteral("Narrative Status:"), pnlLegend));
    auto *swatch = new QLabel(pnlLegend);
    swatch->setFixedSize(14, 14);
    swatch->setStyleSheet(QStringLiteral("background-color: fuchsia; border: 1px solid gray;"));
    legend->addWidget(swatch);
    legend->addWidget(new QLabel(QStringLiteral("Not Finished"), pnlLegend));
    legend->addStretch(1);

    btnAddNar = new QPushButton(QStringLiteral("&Add"), this);
    btnAddNar->setObjectName(QStringLiteral("btnAddNar"));
    btnViewNar = new QPushButton(QStringLiteral("&View"), this);
    btnViewNar->setObjectName(QStringLiteral("btnViewNar"));
    btnDelNar = new QPushButton(QStringLiteral("&Delete"), this);
    btnDelNar->setObjectName(QStringLiteral("btnDelNar"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {btnAddNar, btnViewNar, btnDelNar}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dgrNarrative, 1);
    layout->addWidget(pnlLegend);
    layout->addLayout(buttons);
    // The key follows the list: a narrative marked finished takes it away with its colour.
    for (const auto signal : {&plat::Dataset::reset, &plat::Dataset::stateChanged})
        connect(Module.qryIncNar, signal, this, [this] { UpdateLegend(); });
    for (const auto signal : {&plat::Dataset::rowChanged, &plat::Dataset::rowInserted, &plat::Dataset::rowRemoved})
        connect(Module.qryIncNar, signal, this, [this] { UpdateLegend(); });
    // The dataset may already be open, in which case no signal would come to set the legend's
    // first state.
    UpdateLegend();

    connect(btnAddNar, &QPushButton::clicked, this, [this] { Guard([this] { btnAddNarClick(); }, "btnAddNarClick"); });
    connect(btnViewNar, &QPushButton::clicked, this, [this] { Guard([this] { btnViewNarClick(); }, "btnViewNarClick"); });
    connect(btnDelNar, &QPushButton::clicked, this, [this] { Guard([this] { btnDelNarClick(); }, "btnDelNarClick"); });
    connect(dgrNarrative, &plat::DataGrid::rowActivated, this, [this] { Guard([this] { btnViewNarClick(); }, "btnViewNarClick"); });
    // The page starts locked, with the reason as tooltip, until EnableNarrativeButtons(true) is
    // called.
    EnableNarrativeButtons(false);
}

// Shows the legend when at least one row is unfinished and stops at the first one found. With
// finished values true, null, true it leaves the loop after the second row, as a null converts to
// false, and the legend shows. A closed or empty dataset, or one without the field, hides it.
void TfraIncNarratives::UpdateLegend()
{
    const plat::Dataset &narratives = *FModule.qryIncNar;
    const plat::Field *finished = narratives.isActive() ? narratives.findField(QStringLiteral("finished")) : nullptr;
    bool unfinished = false;
    for (int row = 0; finished && row < narratives.rowCountForView() && !unfinished; ++row)
        unfinished = !narratives.valueAt(row, finished->index()).toBool();
    pnlLegend->setVisible(unfinished);
}

void TfraIncNarratives::Guard(const std::function<void()> &Command, const char *Routine)
{
    plat::ActionList::guard(Command, QStringLiteral("TfrmHMIncident.") + QLatin1String(Routine));
}

// View is left out on purpose of the list: it stays usable while the page is locked, as does
// opening a narrative by activating its row.
void TfraIncNarratives::EnableNarrativeButtons(bool Enabled)
{
    for (QPushButton *b : {btnAddNar, btnDelNar}) {
        b->setEnabled(Enabled);
        b->setToolTip(Enabled ? QString() : TIncidentReportRules::LockedWhy());
    }
}

// The record is added first, so if that throws the editor is not opened. The callback gets true
// for a new narrative and false for one being viewed.
void TfraIncNarratives::btnAddNarClick()
{
    FRules.AddNarrative();
    FShowEditor(true);
}

void TfraIncNarratives::btnViewNarClick()
{
    // When the rules answer false, the editor stays closed and nothing else happens.
    if (FRules.ViewNarrative()) FShowEditor(false);
}

// A removed row reaches the legend through the dataset's signals, so deleting the last unfinished
// narrative hides it without a call here.
void TfraIncNarratives::btnDelNarClick() { FRules.DeleteNarrative(); }

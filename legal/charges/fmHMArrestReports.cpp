/*
 * Shows arrest reports with their charges and victims in three grids and passes the chosen charges
 * on for import. The grids read datasets of TdtmJailArrest, while FRules opens and closes the
 * work, filters imported reports, masks victims and does the import. The constructor ends with
 * FRules.Open, and FClosed makes sure the matching Close is tried once, from done() or else from
 * the destructor. Button handlers run inside ActionList::guard under their own name.
 * ViewArrestReportsList runs the window modally and returns its result to the caller.
 */
#include "legal/charges/fmHMArrestReports.h"

#include "booking/EditableFrameInterface.h"
#include "booking/dmHoldmark.h"
#include "booking/dmJailArrest.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Prefix of the name each guarded step is run under; the import button, for example, gives
// "TfrmHMArrestReports.BitBtnImportArrestChargesClick".
const QString kArrestForm = QStringLiteral("TfrmHMArrestReports.");

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // QWidget::font() cannot be changed in place, so a copy is made bold and set back on the
    // label.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

TfrmHMArrestReports::TfrmHMArrestReports(TdtmHoldmark &Holdmark, TdtmJailArrest &Arrest, QWidget *parent)
    : TQelThemeForm(parent), FHoldmark(Holdmark), FArrest(Arrest), FRules(Holdmark, Arrest)
{
    setObjectName(QStringLiteral("frmHMArrestReports"));
    setWindowTitle(QStringLiteral("Arrest Reports"));
    resize(1024, 768);

    using plat::GridColumn;
    dgrdArrestReports = new plat::DataGrid(QStringLiteral("dgrdArrestReports"),
                                           {{QStringLiteral("ARRESTNO"), QStringLiteral("Arrest No"), {}, GridColumn::Text, 16},
                                            {QStringLiteral("OFFENSENO"), QStringLiteral("Offense No"), {}, GridColumn::Text, 16},
                                            {QStringLiteral("ARR_DATE"), QStringLiteral("Arrest Date"), {}, GridColumn::Text, 11},
                                            {QStringLiteral("ARR_TIME"), QStringLiteral("ArrestTime"), {}, GridColumn::Text, 9},
                                            {QStringLiteral("ArrTypeLongLookup"), QStringLiteral("Arrest Type"), {}, GridColumn::Text, 22},
                                            {QStringLiteral("WarStatusLookup"), QStringLiteral("Warrant Status"), {}, GridColumn::Text, 16},
                                            {QStringLiteral("COURTCASE"), QStringLiteral("Court Case #"), {}, GridColumn::Text, 14}},
                                           this);
    dgrdArrestReports->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgrdArrestReports->setSelectionMode(QAbstractItemView::SingleSelection);
    dgrdArrestReports->setDataSet(Arrest.qryArrest);
    // The cell looks are asked for each cell by row, field and role. An empty answer means this
    // window has nothing of its own to say about that cell.
    dgrdArrestReports->setCellLook([this](int row, const QString &field, int role) { return ReportCell(row, field, role); });
    FReportsSorter = new TQvGridSorter(this, dgrdArrestReports);

    chkShowImported = new QCheckBox(QStringLiteral("Show Imported Records"), this);
    chkShowImported->setObjectName(QStringLiteral("chkShowImported"));

    dgrdArrestCharges = new plat::DataGrid(QStringLiteral("dgrdArrestCharges"),
                                           {{QStringLiteral("FSN"), QStringLiteral("Charge #"), {}, GridColumn::Text, 14},
                                            {QStringLiteral("FCICCODEV"), QStringLiteral("Charge Code"), {}, GridColumn::Text, 12},
                                            {QStringLiteral("FSDESC"), QStringLiteral("Charge Description"), {}, GridColumn::Text, 60}},
                                           this);
    dgrdArrestCharges->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgrdArrestCharges->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dgrdArrestCharges->setDataSet(Arrest.qryArr_Afss);

    dgrVictimsToImport = new plat::DataGrid(QStringLiteral("dgrVictimsToImport"),
                                            {{QStringLiteral("VORNID"), QStringLiteral("MNI No"), {}, GridColumn::Text, 16},
                                             {QStringLiteral("LNAME"), QStringLiteral("Last Name"), {}, GridColumn::Text, 20},
                                             {QStringLiteral("FNAME"), QStringLiteral("First Name"), {}, GridColumn::Text, 20},
                                             {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), {}, GridColumn::Text, 20}},
                                            this);
    dgrVictimsToImport->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgrVictimsToImport->setDataSet(Arrest.qryArr_Per_Victims);
    dgrVictimsToImport->setCellLook([this](int row, const QString &field, int role) { return VictimCell(row, field, role); });

    BitBtnImportArrestCharges = new QPushButton(QStringLiteral("&Import Arrest Charges"), this);
    BitBtnImportArrestCharges->setObjectName(QStringLiteral("BitBtnImportArrestCharges"));
    bbSelectAllCharges = new QPushButton(QStringLiteral("&Select ALL Charges"), this);
    bbSelectAllCharges->setObjectName(QStringLiteral("bbSelectAllCharges"));
    bbSelectAllCharges->setToolTip(QStringLiteral("Click to select all charges or use [ SHIFT + CLICK ] to select charges"));
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));

    auto *top = new QHBoxLayout;
    top->addWidget(caption(QStringLiteral("Arrest And Warrants:"), this));
    top->addStretch(1);
    top->addWidget(chkShowImported);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtnImportArrestCharges);
    buttons->addWidget(bbSelectAllCharges);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dgrdArrestReports, 3);
    layout->addWidget(caption(QStringLiteral("Selected Arrest Charges:"), this));
    layout->addWidget(dgrdArrestCharges, 3);
    layout->addWidget(caption(QStringLiteral("Selected Arrest Victims:"), this));
    layout->addWidget(dgrVictimsToImport, 2);
    layout->addLayout(buttons);

    connect(BitBtnImportArrestCharges, &QPushButton::clicked, this, [this] { BitBtnImportArrestChargesClick(); });
    // Activating a report row does the same as the import button: it imports the charges selected
    // in the grid below, not the report row as such.
    connect(dgrdArrestReports, &plat::DataGrid::rowActivated, this, [this] { BitBtnImportArrestChargesClick(); });
    connect(bbSelectAllCharges, &QPushButton::clicked, this, [this] { bbSelectAllChargesClick(); });
    // Qt emits clicked for the user's own action and not for setChecked(), so ticking the box from
    // code would not run the filter.
    connect(chkShowImported, &QCheckBox::clicked, this, [this](bool checked) { chkShowImportedClick(checked); });
    // Goes through done() like the other ways out, so the rules are closed here too; mrAbort is
    // also what an import that neither succeeded nor was refused returns.
    connect(bbClose, &QPushButton::clicked, this, [this] { done(IDetailFrameControl::mrAbort); });

    // Comes last, when the grids are bound and the handlers connected. An exception from here
    // leaves the constructor and is told by ViewArrestReportsList.
    FRules.Open();
}

TfrmHMArrestReports::~TfrmHMArrestReports()
{
    // Covers a window destroyed without passing through done(). Whatever Close throws is
    // swallowed, because an exception leaving a destructor would end the program.
    if (!FClosed) {
        try {
            FRules.Close();
        } catch (...) {
        }
    }
}

void TfrmHMArrestReports::done(int r)
{
    // However the window closes, the list lists every report again.
    if (!FClosed) {
        // Set before Close runs, so neither a second done() nor the destructor tries it again,
        // even when it fails.
        FClosed = true;
        plat::ActionList::guard([this] { FRules.Close(); }, kArrestForm + QStringLiteral("FormClose"));
    }
    TQelThemeForm::done(r);
}

std::optional<QVariant> TfrmHMArrestReports::ReportCell(int row, const QString &, int role) const
{
    if (role != Qt::ForegroundRole) return std::nullopt;
    const plat::Dataset &reports = *FArrest.qryArrest;
    const plat::Field *finished = reports.findField(QStringLiteral("FINISHED"));
    if (!finished) return std::nullopt;
    const QVariant value = reports.valueAt(row, finished->index());
    // Unfinished reports are written in light grey. A null FINISHED is passed on as empty text,
    // and IsUnfinished alone decides what counts as unfinished.
    if (!TArrestReportRules::IsUnfinished(value.isNull() ? QString() : value.toString())) return std::nullopt;
    return QVariant(QColor(0xC0, 0xC0, 0xC0));
}

std::optional<QVariant> TfrmHMArrestReports::VictimCell(int row, const QString &, int role) const
{
    if (role != Qt::DisplayRole) return std::nullopt;
    const plat::Dataset &victims = *FArrest.qryArr_Per_Victims;
    const plat::Field *juvenile = victims.findField(QStringLiteral("IsJuvenile"));
    // The field name is ignored on purpose of the mask: once FRules masks a victim, the number and
    // the three name columns alike show kJuvenile. Just the displayed text changes, the dataset
    // keeps its values.
    if (!juvenile || !FRules.MasksVictim(victims.valueAt(row, juvenile->index()).toBool())) return std::nullopt;
    return QVariant(TArrestReportRules::kJuvenile);
}

QList<qint64> TfrmHMArrestReports::ChosenCharges() const
{
    // The row numbers are copied out first, because the loop below moves the dataset's current
    // record and should not depend on a live selection while it does.
    QList<int> rows;
    if (QItemSelectionModel *selection = dgrdArrestCharges->selectionModel())
        for (const QModelIndex &index : selection->selectedRows()) rows << index.row();
    plat::Dataset &charges = *FArrest.qryArr_Afss;
    QList<qint64> marks;
    if (!charges.isActive()) return marks;
    for (int row : std::as_const(rows)) {
        // Rows the dataset does not have are skipped, so setRecNo is not given a number out of
        // range.
        if (row < 0 || row >= charges.recordCount()) continue;
        // Grid rows count from 0 and records from 1, so row 0 is record 1. The dataset is left on
        // the last charge visited; the bookmarks, not the position, carry the choice to Import.
        charges.setRecNo(row + 1);
        marks << charges.bookmark();
    }
    return marks;
}

void TfrmHMArrestReports::BitBtnImportArrestChargesClick()
{
    plat::ActionList::guard(
        [this] {
            using R = TArrestReportRules::TImportResult;
            const R result = FRules.Import(ChosenCharges());
            // A refusal leaves the window open with the selection as it was, so the user can
            // change it and try again. Any other result closes the window: Imported with mrOk, the
            // rest with mrAbort.
            if (result == R::Refused) return;
            dgrdArrestCharges->clearSelection();
            done(result == R::Imported ? IDetailFrameControl::mrOk : IDetailFrameControl::mrAbort);
        },
        kArrestForm + QStringLiteral("BitBtnImportArrestChargesClick"));
}

void TfrmHMArrestReports::bbSelectAllChargesClick()
{
    plat::ActionList::guard(
        [this] {
            const plat::Dataset &charges = *FArrest.qryArr_Afss;
            // A closed or empty charge list is told to the user; otherwise the button would appear
            // to do nothing. Selecting does not import, that remains a separate step.
            if (!charges.isActive() || charges.isEmpty()) {
                plat::Prompt::current().information(QStringLiteral("No charges to select from."));
                return;
            }
            dgrdArrestCharges->selectAll();
        },
        kArrestForm + QStringLiteral("bbSelectAllChargesClick"));
}

void TfrmHMArrestReports::chkShowImportedClick(bool checked)
{
    plat::ActionList::guard([this, checked] { FRules.ShowImported(checked); }, kArrestForm + QStringLiteral("chkShowImportedClick"));
}

int ViewArrestReportsList(TdtmHoldmark &Holdmark)
{
    try {
        // Checked inside the try, so a missing arrest module reaches the user by the same warning
        // as any other failure.
        if (!dtmJailArrest) throw EHoldmarkError(QStringLiteral("The arrest records are not open."));
        TfrmHMArrestReports window(Holdmark, *dtmJailArrest, DialogOwner());
        return window.exec();
    } catch (...) {
        // By now the window has been unwound and its destructor has run. One override cursor is
        // taken off before the warning, so a wait cursor set by the interrupted step does not stay
        // over it; Qt ignores the call when none is set.
        QApplication::restoreOverrideCursor();
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmHMArrestReports.ViewArrestReportsList")));
        // The exception stops here: the caller gets 3 in place of a dialog result.
        return 3;
    }
}

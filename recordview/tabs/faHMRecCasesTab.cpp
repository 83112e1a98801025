/*
 * Shows the booking's cases in a grid, masks the sealed ones and runs state commands on the case
 * in front. Build makes the widgets and wires them to qryCases; Activate then reads the rights,
 * reopens the query and brings columns, totals and commands up to date. The cell masking, the menu
 * and the case commands all depend on FViewSealed. Signals of the dataset lead to TotalsOutdated,
 * which gathers a burst of changes into one ShowTotals.
 */
#include "recordview/tabs/faHMRecCasesTab.h"

#include "booking/HMBondTotals.h"
#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/JailPermissions.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSharedINI.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "recordview/CaseCommands.h"
#include "recordview/InmateRecord.h"
#include "recordview/detail/fmDetails.h"

#include <QAction>
#include <QActionGroup>
#include <QBrush>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString userString(const QString &key)
{
    return dtmSharedINI ? dtmSharedINI->GetStringValue(QStringLiteral("UserStrings"), key, QString()).trimmed() : QString();
}

} // namespace

TfaHMRecCasesTab::TfaHMRecCasesTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsCases", parent) {}

void TfaHMRecCasesTab::Build()
{
    const QList<plat::GridColumn> columns = Columns();
    // The shape is noted from the same list the grid is made with, so the first ShowColumns leaves
    // the grid alone unless a name or the sealed column has changed since.
    FColumnsShown = ShapeOf(columns);
    fraCasesGenericGrid = GenericGrid("fraCasesGenericGrid", columns);
    fraCasesGenericGrid->wwDBGrid1->setDataSource(Module().dtsCases);

    lblLEOBondTotal = new QLabel(this);
    lblLEOBondTotal->setObjectName(QStringLiteral("lblLEOBondTotal"));
    lblJudgeBondTotal = new QLabel(this);
    lblJudgeBondTotal->setObjectName(QStringLiteral("lblJudgeBondTotal"));
    lblBondTotal = new QLabel(this);
    lblBondTotal->setObjectName(QStringLiteral("lblBondTotal"));
    auto *totals = new QHBoxLayout;
    totals->addStretch(1);
    for (QLabel *l : {lblLEOBondTotal, lblJudgeBondTotal, lblBondTotal}) totals->addWidget(l);

    FActions = new plat::ActionList(this);
    actCloseCase = FActions->add("actCloseCase", QStringLiteral("Close"));
    actOpenCase = FActions->add("actOpenCase", QStringLiteral("Active"));
    actCancelCase = FActions->add("actCancelCase", QStringLiteral("Dismissed"));
    actBondSatisfied = FActions->add("actBondSatisfied", QStringLiteral("Bond Satisfied"));
    actFineSatisfied = FActions->add("actFineSatisfied", QStringLiteral("Fine Satisfied"));
    actFirstAppearance = FActions->add("actFirstAppearance", QStringLiteral("First Appearance Done"));
    auto *states = new QActionGroup(this);
    for (QAction *radio : {actCloseCase, actOpenCase}) {
        radio->setCheckable(true);
        states->addAction(radio);
    }
    const QList<std::pair<QAction *, TCaseCommand>> commands{
        {actCloseCase, TCaseCommand::Close},         {actOpenCase, TCaseCommand::Active},
        {actCancelCase, TCaseCommand::Dismissed},    {actBondSatisfied, TCaseCommand::BondSatisfied},
        {actFineSatisfied, TCaseCommand::FineSatisfied}, {actFirstAppearance, TCaseCommand::FirstAppearanceDone}};
    ppmCaseState = new QMenu(this);
    ppmCaseState->setObjectName(QStringLiteral("ppmCaseState"));
    for (const auto &[action, command] : commands) {
        // A structured binding cannot be captured by a lambda before C++20, so the command is
        // copied into a plain constant first.
        const TCaseCommand c = command;
        FActions->bind(action, [this, c] { RunCaseCommand(c); },
                       [this, c] { return FRecord.Security().CaseCommand(c, CurrentCase()); },
                       QStringLiteral("TfaHMRecCasesTab.CaseState"));
        FActions->explain(action, [this, c] { return FRecord.Security().CaseCommandWhy(c, CurrentCase()); });
        ppmCaseState->addAction(action);
    }
    connect(ppmCaseState, &QMenu::aboutToShow, this, [this] {
        FActions->update();
        // The marks are taken from the row at each opening, because a click ticks a checkable
        // entry even when the command then changes nothing. Upper case lets Active and ACTIVE mark
        // the same entry.
        const QString state = CurrentCase().State.toUpper();
        actCloseCase->setChecked(state == u"CLOSE");
        actOpenCase->setChecked(state == u"ACTIVE");
    });
    actAddCases = FActions->add("actAddCases", QStringLiteral("&Add Record"));
    FActions->bind(actAddCases, [this] {
        TCaseCommands(FRecord).AddCase([] { return ViewDetails(tabCases, true); });
        ShowTotals();
    }, [this] { return FRecord.Security().AddCase(); }, QStringLiteral("TfrmHMInmRecView.actAddCasesExecute"));
    FActions->explain(actAddCases, [this] { return FRecord.Security().AddCaseWhy(); });
    bbAddCases = plat::ActionList::button("bbAddCases", QStringLiteral("&Add Record"), actAddCases, this);
    // The commands follow the case in front.
    for (auto signal : {&plat::Dataset::currentChanged, &plat::Dataset::rowChanged})
        connect(Module().qryCases, signal, FActions, &plat::ActionList::scheduleUpdate);
    connect(Module().qryCases, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
    for (auto signal : {&plat::Dataset::stateChanged, &plat::Dataset::reset})
        connect(Module().qryCases, signal, this, &TfaHMRecCasesTab::TotalsOutdated);
    // The menu does not open over a case the user may not see.
    fraCasesGenericGrid->wwDBGrid1->setPopupMenu(ppmCaseState, [this] { return CaseIsViewable(); });
    // A sealed case hides its cells; the flags of the others are coloured.
    const plat::CellLook flags = RecordListLook(recordlooks::TRecordList::Cases, fraCasesGenericGrid->wwDBGrid1);
    fraCasesGenericGrid->SetRowLook([this, flags](int row, const QString &field, int role) -> std::optional<QVariant> {
        if (std::optional<QVariant> sealed = SealedLook(row, field, role)) return sealed;
        // The sealed mask is asked first, so a flag colour cannot show through a blacked-out row.
        // While the grid holds another dataset its row numbers do not refer to the cases, and no
        // flag colour is given.
        if (fraCasesGenericGrid->wwDBGrid1->dataSet() != Module().qryCases) return std::nullopt;
        return flags(row, field, role);
    });
    // The exclusion box turns over only for the case already in front: the
    // click that picks a case changes nothing.
    plat::DataGrid *grid = fraCasesGenericGrid->wwDBGrid1;
    // Mouse presses arrive at the viewport and key presses at the grid itself, so both are
    // watched.
    grid->viewport()->installEventFilter(this);
    grid->installEventFilter(this);
    // With row 2 in front, a click on the box in row 5 finds FRowAtPress at 2 and just moves the
    // row; the next click there finds 5 and turns the box over. The press has already moved the
    // current row by the time clicked arrives, which is why the earlier row must be remembered.
    connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.row() == FRowAtPress) ExclusionBoxClicked(index);
    });

    // "&Add Record" sits in the list's bar beside the table's View and Delete.
    SetChildRecordHost(DetailHost());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ChildRecordPage(TChildList::Cases, fraCasesGenericGrid, fraCasesGenericGrid->wwDBGrid1, bbAddCases), 1);
    layout->addLayout(totals);
    ShowTotals();
}

// Each column becomes one tab-separated string, such as CASENO, Case No, ID, kind and width, so
// two layouts compare as plain lists. The order counts too: moving a column gives a different
// shape. A property that ShowColumns is to notice has to be part of this string.
QStringList TfaHMRecCasesTab::ShapeOf(const QList<plat::GridColumn> &Columns)
{
    QStringList shape;
    for (const plat::GridColumn &c : Columns)
        shape << c.field + u'\t' + c.title + u'\t' + c.group + u'\t' + QString::number(c.kind) + u'\t' + QString::number(c.width);
    return shape;
}

void TfaHMRecCasesTab::ShowColumns()
{
    // The list keeps its model, and the officer's widths, while the columns stay the same.
    const QList<plat::GridColumn> columns = Columns();
    QStringList shape = ShapeOf(columns);
    // A changed BondByLabel alters the titles of BONDLEO and BONDLEOAMOUNT, so the lists differ
    // and the grid is set up again; with the same names and sealed column the work ends here.
    if (shape == FColumnsShown) return;
    FColumnsShown = std::move(shape);
    fraCasesGenericGrid->wwDBGrid1->setColumns(columns);
}

QList<plat::GridColumn> TfaHMRecCasesTab::Columns() const
{
    const QString byLabel = userString(QStringLiteral("BondByLabel"));
    QList<plat::GridColumn> columns{FlagColumn("ExcludeFromLiveScan", QStringLiteral("Exclude From LiveScan"))};
    if (FShowSealed) columns << FlagColumn("IsSealed", QStringLiteral("Sealed?"));
    columns << TextColumn("CASENO", QStringLiteral("Case No"), QStringLiteral("ID")) << TextColumn("CASE_STATE", QStringLiteral("Case State"))
            << TextColumn("SENTENCE_STATUS", QStringLiteral("Sentence State")) << TextColumn("STATUS", QStringLiteral("Case Level"))
            << FlagColumn("BONDSATISFIED", QStringLiteral("Bond Satisfied")) << FlagColumn("FINESATISFIED", QStringLiteral("Fine Satisfied"))
            << FlagColumn("BONDNONE", QStringLiteral("Bond None ?")) << FlagColumn("FIRSTAPPEARANCEDONE", QStringLiteral("FAD"))
            << TextColumn("COURTCASENUM", QStringLiteral("Court Case No")) << TextColumn("ARRESTNO", QStringLiteral("Arrest No"))
            << TextColumn("ARR_DATE", QStringLiteral("Arrest Date")) << TimeColumn("ARR_TIME", QStringLiteral("Arrest Time"))
            << TextColumn("FingerPrintDeviceRecordNumber", QStringLiteral("Fingerprint #"))
            << TextColumn("OFFENSENO", QStringLiteral("Offense No")) << TextColumn("AGENCYNAME", QStringLiteral("Agency"))
            << TextColumn("Probable_Cause", QStringLiteral("Probable Cause"))
            << FlagColumn("BONDLEO", QStringLiteral("Bond ") + byLabel + QStringLiteral("?")) << FlagColumn("BONDJUD", QStringLiteral("Bond Judge?"))
            << FlagColumn("BONDPURGE", QStringLiteral("Purge")) << FlagColumn("BONDSURETY", QStringLiteral("Surety"));
    // The bond options the site names, in their order; the others have no column.
    for (const TBondOptionColumn &option : TInmateRecord::BondOptionColumns(userString))
        if (!option.Title.isEmpty()) columns << plat::GridColumn{option.Field, option.Title, {}, plat::GridColumn::Check, 0, {}};
    columns << TextColumn("BONDLEOAMOUNT", byLabel + QStringLiteral(" Amount")) << TextColumn("BONDJUDGEAMOUNT", QStringLiteral("Judge Amount"))
            << TextColumn("TOTALBONDS", QStringLiteral("Total Bonds"));
    return columns;
}

void TfaHMRecCasesTab::SetShowSealed(bool Show)
{
    FShowSealed = Show;
    if (IsBuilt()) ShowColumns();
}

void TfaHMRecCasesTab::Activate()
{
    TdtmHoldmark &m = Module();
    // The right is read before the query is reopened, since the masking and the menu consult
    // FViewSealed as soon as rows arrive.
    FViewSealed = JailPermissionsReader::HasViewSealedFullAccess();
    FRecord.InstallCasesGuard();
    ReopenAllWithParam({m.qryCases}, QStringLiteral("BookNo"), m.xsHMNO);
    FRecord.LoadTabRights(tabCases);
    // The site's names for the officer's bond and the bond options.
    ShowColumns();
    ShowTotals();
    UpdateChildCommands();
}

void TfaHMRecCasesTab::TotalsOutdated()
{
    // FTotalsDue says the figures are stale, FTotalsQueued that a timer is already waiting: three
    // signals in a row start one timer. If a case is in edit when it fires, FTotalsDue stays set
    // and the state change that ends the edit calls here again.
    FTotalsDue = true;
    if (FTotalsQueued) return;
    FTotalsQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the totals are worked out, so a change arriving during that work queues a
        // new round.
        FTotalsQueued = false;
        const plat::Dataset &cases = *Module().qryCases;
        // A case in edit shows its totals once stored.
        if (FTotalsDue && !cases.isEditing()) plat::ActionList::guard([this] { ShowTotals(); }, QStringLiteral("TfaHMRecCasesTab.ShowTotals"));
    });
}

void TfaHMRecCasesTab::ShowTotals()
{
    // A direct call settles a waiting timer too: it finds FTotalsDue cleared and does nothing.
    FTotalsDue = false;
    TdtmHoldmark &m = Module();
    // The sums held by the module stand in while the list is closed or no booking number is set.
    plat::Money leo = m.xcBONLEOAMOUNTTOTAL, judge = m.xcBONJUDAMOUNTTOTAL, total = m.xcBONDAMOUNTSTOTAL;
    // Once the list is read, the booking side's sums over the booking's cases in
    // force (neither cancelled nor sealed): the total counts the bonds set.
    if (m.qryCases->isActive() && !m.xsHMNO.isEmpty()) {
        leo = CalculateLEOBondTotal(m, m.xsHMNO, m.xsHMMNINO);
        judge = CalculateJUDGEBondTotal(m, m.xsHMNO, m.xsHMMNINO);
        total = CalculateBondTotal(m, m.xsHMNO, m.xsHMMNINO);
    }
    lblLEOBondTotal->setText(QStringLiteral("Officer Bonds: $") + leo.toString());
    lblJudgeBondTotal->setText(QStringLiteral("Judge Bonds: $") + judge.toString());
    lblBondTotal->setText(QStringLiteral("Total Bonds: $") + total.toString());
    FActions->scheduleUpdate();
}

// A closed or empty list counts as viewable: there is nothing to hide, and RunCaseCommand handles
// that case with its own message.
bool TfaHMRecCasesTab::CaseIsViewable() const
{
    const plat::Dataset &cases = *Module().qryCases;
    if (!cases.isActive() || cases.isEmpty()) return true;
    return FViewSealed || !cases.fieldByName(QStringLiteral("SEAL")).asBoolean();
}

// Reads the SEAL value of a given row without moving the dataset's current row, as painting asks
// for rows other than the one in front. A query without that field is treated as having no sealed
// cases.
bool TfaHMRecCasesTab::RowViewable(int Row) const
{
    const plat::Dataset &cases = *Module().qryCases;
    if (FViewSealed || !cases.isActive()) return true;
    const plat::Field *seal = cases.findField(QStringLiteral("SEAL"));
    return !seal || !cases.valueAt(Row, seal->index()).toBool();
}

// Two kinds of empty answer are used. An empty optional leaves the cell to the next look, while an
// optional holding an invalid QVariant is an answer and blanks the text, check box or tooltip.
// Black on black is thus a second cover, and the IsSealed cell keeps its own content in white.
std::optional<QVariant> TfaHMRecCasesTab::SealedLook(int Row, const QString &Field, int Role) const
{
    // Only the list of the booking's cases is masked.
    if (fraCasesGenericGrid->wwDBGrid1->dataSet() != Module().qryCases || RowViewable(Row)) return std::nullopt;
    const bool sealedColumn = Field.compare(QLatin1String("IsSealed"), Qt::CaseInsensitive) == 0;
    switch (Role) {
    case Qt::BackgroundRole: return QVariant(QBrush(Qt::black));
    case Qt::ForegroundRole: return QVariant(QBrush(sealedColumn ? Qt::white : Qt::black));
    case Qt::DisplayRole:
    case Qt::CheckStateRole:
    case Qt::EditRole:
    case Qt::ToolTipRole: return sealedColumn ? std::nullopt : std::optional<QVariant>(QVariant());
    default: return std::nullopt;
    }
}

TCaseRow TfaHMRecCasesTab::CurrentCase() const { return TCaseCommands::CurrentCase(*Module().qryCases, FViewSealed); }

bool TfaHMRecCasesTab::IsExclusionColumn(int Column) const
{
    // QList::value gives an empty string for a column out of range, such as the -1 of an invalid
    // index, and that compares as no match.
    return fraCasesGenericGrid->wwDBGrid1->visibleFields().value(Column).compare(u"ExcludeFromLiveScan", Qt::CaseInsensitive) == 0;
}

bool TfaHMRecCasesTab::ExclusionEditable() const { return FRecord.Security().ExcludeFromLiveScan(CurrentCase()); }

// The index serves to tell the column; the case changed is the current row of qryCases. Callers
// therefore have to make sure that the clicked row is already in front, as the clicked handler
// does with FRowAtPress.
void TfaHMRecCasesTab::ExclusionBoxClicked(const QModelIndex &Index)
{
    // Only on the list of the booking's cases.
    if (fraCasesGenericGrid->wwDBGrid1->dataSet() != Module().qryCases) return;
    if (!Index.isValid() || !IsExclusionColumn(Index.column()) || !ExclusionEditable()) return;
    plat::ActionList::guard(
        [this] {
            const bool excluded = Module().qryCases->fieldByName(QStringLiteral("ExcludeFromLiveScan")).asBoolean();
            TCaseCommands(FRecord).SetExcludeFromLiveScan(!excluded);
        },
        QStringLiteral("TfrmHMInmRecView.fraCasesGenericGridwwDBGrid1MouseUp"));
}

bool TfaHMRecCasesTab::eventFilter(QObject *Watched, QEvent *Event)
{
    plat::DataGrid *grid = fraCasesGenericGrid->wwDBGrid1;
    if (Watched == grid->viewport() && Event->type() == QEvent::MouseButtonPress) {
        // The row in front before the press moves it.
        const QModelIndex current = grid->currentIndex();
        // With no row in front -1 is kept, which matches no clicked row, so the first click in a
        // fresh list just selects.
        FRowAtPress = current.isValid() ? current.row() : -1;
    } else if (Watched == grid && Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Space &&
               IsExclusionColumn(grid->currentIndex().column())) {
        // The space key is consumed here, even when the rule refuses, so that the grid does not
        // act on it as well.
        ExclusionBoxClicked(grid->currentIndex());
        return true;
    }
    return TfaHMRecTab::eventFilter(Watched, Event);
}

void TfaHMRecCasesTab::RunCaseCommand(TCaseCommand Command)
{
    const plat::Dataset &cases = *Module().qryCases;
    if (!cases.isActive() || cases.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no records available to view."));
        return;
    }
    // The rule is asked again: a command run by code is held to it too.
    if (!FRecord.Security().CaseCommand(Command, CurrentCase())) return;
    // The command travels as its number, so the values of TCaseCommand must agree with what
    // OpenCloseOrCancelCase expects; reordering the enum would change what a menu entry does.
    Module().OpenCloseOrCancelCase(static_cast<int>(Command));
    ShowTotals();
}

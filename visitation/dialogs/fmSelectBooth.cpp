/*
 * Lets the user pick a booth that still has a free seat. The model works out the occupancy from
 * the booth dataset and disables full rows; the dialog moves the dataset's current record along
 * with the selection and enables OK to match. ShowSelectBooth relies on that record to read the
 * name once the dialog is accepted. InstallCheckInDialogs hands this dialog and two others to the
 * check-in as functions.
 */
#include "visitation/dialogs/fmSelectBooth.h"

#include "foundation/QvMSAccess.h"
#include "foundation/QvDateTimeEntry.h"
#include "visitation/dmVisit.h"
#include "visitation/dialogs/fmSelectScheduledVisit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The booth list: name, seats taken of the total, passes and several inmates
// as check boxes. A booth without a free seat cannot be chosen.
class BoothListModel : public plat::DatasetModel {
public:
    explicit BoothListModel(plat::Dataset *booths, QObject *parent) : plat::DatasetModel(booths, parent)
    {
        // The order fixes the column numbers used elsewhere: column 0 is read as the booth's name
        // and column 1 is drawn as the seats.
        setColumns(QStringLiteral("BoothName;MaxVisitors;PassesUsed;MultipleInmates"));
    }

    // The one test for a free seat, shared by the row flags, the tooltip, the first selection and
    // ChosenRow. With 3 taken of 4 there is room, with 4 of 4 there is not. A missing VisitorsIn
    // field counts as 0 taken; a missing MaxVisitors field or a row out of range counts as no
    // room.
    bool HasRoom(int row) const
    {
        const plat::Dataset *booths = dataset();
        const plat::Field *in = booths ? booths->findField(QStringLiteral("VisitorsIn")) : nullptr;
        const plat::Field *max = booths ? booths->findField(QStringLiteral("MaxVisitors")) : nullptr;
        if (!booths || !max || row < 0 || row >= booths->recordCount()) return false;
        const int taken = in ? booths->valueAt(row, in->index()).toInt() : 0;
        return taken < booths->valueAt(row, max->index()).toInt();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid()) return {};
        const plat::Field *f = fieldOfColumn(index.column());
        // The value shows only as a check box; the empty display text keeps a word from appearing
        // beside it. The flags leave out user checking, so a click does not change it.
        if (f && f->type() == plat::DataType::Boolean) {
            if (role == Qt::CheckStateRole)
                return dataset()->valueAt(index.row(), f->index()).toBool() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole) return QString();
        }
        // Joins two fields in one cell: 2 visitors in a booth for 4 read "2/4", with "2 of 4 seats
        // taken" as the tooltip.
        if (index.column() == 1 && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
            const plat::Field *in = dataset()->findField(QStringLiteral("VisitorsIn"));
            const int taken = in ? dataset()->valueAt(index.row(), in->index()).toInt() : 0;
            const int total = dataset()->valueAt(index.row(), f->index()).toInt();
            if (role == Qt::ToolTipRole)
                return taken < total ? QStringLiteral("%1 of %2 seats taken").arg(taken).arg(total) : QStringLiteral("This booth is full.");
            return QStringLiteral("%1/%2").arg(taken).arg(total);
        }
        if (index.column() == 1 && role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        // Column 1 has answered its tooltip above; this explains a full booth from the other
        // columns too.
        if (role == Qt::ToolTipRole && !HasRoom(index.row())) return QStringLiteral("This booth is full.");
        return plat::DatasetModel::data(index, role);
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        // A full booth is shown greyed and cannot be chosen.
        return HasRoom(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // These follow the field order given to setColumns; change both together.
        static const QStringList captions = {QStringLiteral("Booth Name"), QStringLiteral("Seats"), QStringLiteral("Passes Used"),
                                             QStringLiteral("Allow Multiple Inmates")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions.size())
            return captions.at(section);
        if (orientation == Qt::Horizontal && role == Qt::ToolTipRole && section == 1)
            return QStringLiteral("Seats taken / seats in the booth");
        return plat::DatasetModel::headerData(section, orientation, role);
    }
};

// Rows the list shows without scrolling; more scroll.
constexpr int kRowsShown = 12;

} // namespace

// Without a dataset passed in, the available booths of dtmVisit are used. If that is missing too,
// no model is made and the dialog opens with an empty list and OK disabled.
TfrmSelectBooth::TfrmSelectBooth(QWidget *parent, plat::Dataset *booths)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_booths(booths ? booths : (dtmVisit ? static_cast<plat::Dataset *>(dtmVisit->qryAvailableBooths) : nullptr))
{
    setObjectName(QStringLiteral("frmSelectBooth"));
    SetPosition(TFormPosition::MainFormCenter);
    setWindowTitle(tr("Select Booth"));

    Label1 = new QLabel(tr("Select a Booth:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    dblcBooth = new QTableView(this);
    dblcBooth->setObjectName(QStringLiteral("dblcBooth"));
    Label1->setBuddy(dblcBooth);
    dblcBooth->setSelectionBehavior(QAbstractItemView::SelectRows);
    dblcBooth->setSelectionMode(QAbstractItemView::SingleSelection);
    dblcBooth->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the buttons instead of walking through its cells.
    dblcBooth->setTabKeyNavigation(false);
    dblcBooth->verticalHeader()->hide();
    dblcBooth->setShowGrid(false);
    dblcBooth->setWordWrap(false);
    if (m_booths) {
        m_model = new BoothListModel(m_booths, this);
        dblcBooth->setModel(m_model);
        // Connected after setModel, which gives the view a new selection model.
        connect(dblcBooth->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TfrmSelectBooth::dblcBoothChanged);
    }
    // Going through OK means a double click accepts only while a booth with room is chosen.
    connect(dblcBooth, &QTableView::doubleClicked, this, [this] {
        if (btnOK->isEnabled()) btnOK->click();
    });

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnOK->setToolTip(tr("Choose a booth first."));
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(dblcBooth);
    layout->addLayout(buttons);
    // The dialog takes its size from its contents and cannot be resized, so the list's fixed size
    // below decides it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The list is as wide as its columns and as tall as its rows (up to a
    // dozen), so that the dialog holds it whole.
    dblcBooth->resizeColumnsToContents();
    QHeaderView *header = dblcBooth->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) header->resizeSection(c, header->sectionSize(c) + 12);
    const int rows = m_model ? m_model->rowCount() : 0;
    // An empty list still gets the height of one row; 5 rows show 5, and 30 show 12 with a scroll
    // bar, whose width is added below.
    const int shown = qBound(1, rows, kRowsShown);
    const int frame = 2 * dblcBooth->frameWidth();
    const int scroll = rows > kRowsShown ? dblcBooth->verticalScrollBar()->sizeHint().width() : 0;
    dblcBooth->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dblcBooth->setFixedSize(header->length() + frame + scroll,
                            header->sizeHint().height() + shown * dblcBooth->verticalHeader()->defaultSectionSize() + frame);

    // The first booth with a seat is chosen to start with.
    for (int r = 0; r < rows; ++r) {
        // If every booth is full, nothing is selected and OK stays disabled.
        if (!static_cast<BoothListModel *>(m_model)->HasRoom(r)) continue;
        dblcBooth->setCurrentIndex(m_model->index(r, 0));
        dblcBooth->selectRow(r);
        break;
    }
    // Called directly because no selection signal comes when nothing was selected; OK and its
    // tooltip are set either way.
    dblcBoothChanged();
}

// Gives the model's row number, or -1 without a model, a selection or a free seat. The seat is
// tested again on each call, so a selected booth whose row has since become full no longer counts
// as chosen.
int TfrmSelectBooth::ChosenRow() const
{
    if (!m_model) return -1;
    const QModelIndexList rows = dblcBooth->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    const int row = rows.first().row();
    return static_cast<BoothListModel *>(m_model)->HasRoom(row) ? row : -1;
}

QString TfrmSelectBooth::BoothName() const
{
    const int row = ChosenRow();
    return row < 0 ? QString() : m_model->index(row, 0).data().toString();
}

void TfrmSelectBooth::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dblcBooth->setFocus();
}

void TfrmSelectBooth::dblcBoothChanged()
{
    // The booth list is kept on the booth chosen.
    const int row = ChosenRow();
    // Record numbers start at 1 and rows at 0, so row 0 is record 1. With no booth chosen the
    // dataset stays on the record it had.
    if (m_booths && row >= 0) m_booths->setRecNo(row + 1);
    btnOK->setEnabled(row >= 0);
    btnOK->setToolTip(row >= 0 ? QString() : tr("Choose a booth first."));
}

// The name is cleared first, so a false result leaves it empty and not with an earlier booth.
bool ShowSelectBooth(plat::Dataset &booths, QString &BoothName)
{
    BoothName.clear();
    // Over the desk, which gets the focus back when it closes.
    TfrmSelectBooth form(DialogOwner(), &booths);
    // form.BoothName() repeats the seat test after OK. It must pass before the current record is
    // read, since that record follows only a valid choice.
    if (form.exec() != QDialog::Accepted || form.BoothName().isEmpty()) return false;
    // The list is on the booth chosen.
    BoothName = booths.value(QStringLiteral("BoothName")).toString();
    return !BoothName.isEmpty();
}

// The same dialog over the desk's own list of available booths; without dtmVisit it gives false
// and an empty name.
bool SelectBooth(QString &BoothName)
{
    BoothName.clear();
    if (!dtmVisit) return false;
    return ShowSelectBooth(*dtmVisit->qryAvailableBooths, BoothName);
}

// Fills the dialog functions in the object that ProgramCheckInDialogs returns by reference, so the
// check-in can call them without depending on the window classes.
void InstallCheckInDialogs()
{
    TCheckInDialogs &dialogs = ProgramCheckInDialogs();
    dialogs.SelectBooth = ShowSelectBooth;
    dialogs.SelectScheduledVisit = ShowSelectScheduledVisit;
    dialogs.GetTimeEntry = GetTimeEntry;
}

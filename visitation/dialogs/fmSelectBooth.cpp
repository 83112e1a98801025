#include "visitation/dialogs/fmSelectBooth.h"

#include "foundation/QvMSAccess.h"
#include "foundation/QvDateTimeEntry.h"
#include "visitation/dmVisit.h"
#include "visitation/dialogs/fmSelectScheduledVisit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The drop-down's columns: the booth's name first (what the closed combo
// shows), its flags as check boxes.
class BoothListModel : public plat::DatasetModel {
public:
    explicit BoothListModel(plat::Dataset *booths, QObject *parent) : plat::DatasetModel(booths, parent)
    {
        setColumns(QStringLiteral("BoothName;MaxVisitors;PassesUsed;MultipleInmates"));
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        const plat::Field *f = fieldOfColumn(index.column());
        if (f && f->type() == plat::DataType::Boolean && index.isValid()) {
            if (role == Qt::CheckStateRole)
                return dataset()->valueAt(index.row(), f->index()).toBool() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole) return QString();
        }
        return plat::DatasetModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        static const QStringList captions = {QStringLiteral("Booth Name"), QStringLiteral("Max Visitors"),
                                             QStringLiteral("Passes Used"), QStringLiteral("Allow Multiple Inmates")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < captions.size())
            return captions.at(section);
        return plat::DatasetModel::headerData(section, orientation, role);
    }
};

} // namespace

void TBoothLookupCombo::hidePopup()
{
    QComboBox::hidePopup();
    emit closeUp();
}

TfrmSelectBooth::TfrmSelectBooth(QWidget *parent, plat::Dataset *booths)
    : TQelThemeForm(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_booths(booths ? booths : (dtmVisit ? static_cast<plat::Dataset *>(dtmVisit->qryAvailableBooths) : nullptr))
{
    setObjectName(QStringLiteral("frmSelectBooth"));
    SetPosition(TFormPosition::MainFormCenter);
    setWindowTitle(tr("Select Booth"));

    Label1 = new QLabel(tr("Select a Booth:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    dblcBooth = new TBoothLookupCombo(this);
    dblcBooth->setObjectName(QStringLiteral("dblcBooth"));
    Label1->setBuddy(dblcBooth);
    if (m_booths) {
        m_model = new BoothListModel(m_booths, this);
        dblcBooth->setModel(m_model);
        dblcBooth->setModelColumn(0);
        auto *list = new QTableView(dblcBooth);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->verticalHeader()->hide();
        list->horizontalHeader()->setStretchLastSection(true);
        list->setShowGrid(false);
        dblcBooth->setView(list);
        list->resizeColumnsToContents();
        list->setMinimumWidth(list->horizontalHeader()->length() + 4);
    }
    dblcBooth->setCurrentIndex(-1);
    dblcBooth->setMinimumWidth(200);

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(dblcBooth, &TBoothLookupCombo::closeUp, this, &TfrmSelectBooth::dblcBoothCloseUp);
    connect(dblcBooth, &QComboBox::currentIndexChanged, this, &TfrmSelectBooth::dblcBoothChanged);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(dblcBooth);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfrmSelectBooth::BoothName() const { return dblcBooth->currentIndex() < 0 ? QString() : dblcBooth->currentText(); }

void TfrmSelectBooth::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dblcBooth->setFocus();
    // The list opens by itself once the window is up.
    QTimer::singleShot(0, dblcBooth, [combo = QPointer<TBoothLookupCombo>(dblcBooth)] {
        if (combo && combo->isVisible() && combo->count() > 0) combo->showPopup();
    });
}

void TfrmSelectBooth::dblcBoothChanged(int index)
{
    // The booth list is kept on the booth shown.
    if (m_booths && index >= 0 && index < m_booths->recordCount()) m_booths->setRecNo(index + 1);
    btnOK->setEnabled(index >= 0);
}

void TfrmSelectBooth::dblcBoothCloseUp() { btnOK->setEnabled(dblcBooth->currentIndex() >= 0); }

bool ShowSelectBooth(plat::Dataset &booths, QString &BoothName)
{
    BoothName.clear();
    TfrmSelectBooth form(nullptr, &booths);
    if (form.exec() != QDialog::Accepted || form.BoothName().isEmpty()) return false;
    // The combo has put the list on the booth chosen.
    BoothName = booths.value(QStringLiteral("BoothName")).toString();
    return !BoothName.isEmpty();
}

bool SelectBooth(QString &BoothName)
{
    BoothName.clear();
    if (!dtmVisit) return false;
    return ShowSelectBooth(*dtmVisit->qryAvailableBooths, BoothName);
}

void InstallCheckInDialogs()
{
    TCheckInDialogs &dialogs = ProgramCheckInDialogs();
    dialogs.SelectBooth = ShowSelectBooth;
    dialogs.SelectScheduledVisit = ShowSelectScheduledVisit;
    dialogs.GetTimeEntry = GetTimeEntry;
}

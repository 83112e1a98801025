/*
 * Runs a modal window that lets the user settle on one row of a dataset of scheduled visits. The
 * constructor ties the grid to that dataset through a DatasetModel, so no result is handed back:
 * ShowSelectScheduledVisit ignores what exec returns, and its caller goes on with the dataset's
 * current row. The dataset belongs to the caller and has to outlive the call, while the window is
 * made and deleted inside it.
 */
#include "visitation/dialogs/fmSelectScheduledVisit.h"

#include "foundation/QvMSAccess.h"
#include "visitation/dmVisit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QVBoxLayout>

QPointer<TfrmSelectScheduledVisit> frmSelectScheduledVisit;

TfrmSelectScheduledVisit::TfrmSelectScheduledVisit(QWidget *parent, plat::Dataset *scheduled)
    : TQelThemeForm(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmSelectScheduledVisit"));
    SetPosition(TFormPosition::MainFormCenter);
    setWindowTitle(tr("Select Correct Scheduled Visit"));
    // The fallback needs the data module to exist; with neither a dataset nor dtmVisit the grid
    // simply stays without a model.
    if (!scheduled && dtmVisit) scheduled = dtmVisit->dtsqryGeneric->dataSet();

    Label1 = new QLabel(tr("Multiple scheduled visits were found for today.  Please select the correct scheduled visit:"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    dgrScheduleDateTime = new QTableView(this);
    dgrScheduleDateTime->setObjectName(QStringLiteral("dgrScheduleDateTime"));
    dgrScheduleDateTime->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgrScheduleDateTime->setSelectionMode(QAbstractItemView::SingleSelection);
    dgrScheduleDateTime->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgrScheduleDateTime->verticalHeader()->hide();
    dgrScheduleDateTime->horizontalHeader()->setStretchLastSection(true);
    if (scheduled) {
        m_model = new plat::DatasetModel(scheduled, this);
        m_model->setColumns(QStringLiteral("ScheduledDateTime"));
        m_model->attachView(dgrScheduleDateTime);
        // recNo counts from 1 and model rows from 0, so record 1 is row 0. An empty list has no
        // row to point at and is left alone.
        if (scheduled->isActive() && !scheduled->isEmpty())
            dgrScheduleDateTime->setCurrentIndex(m_model->index(scheduled->recNo() - 1, 0));
    }
    Label1->setBuddy(dgrScheduleDateTime);

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(dgrScheduleDateTime, &QTableView::doubleClicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(dgrScheduleDateTime);
    layout->addLayout(buttons);
    setFixedSize(360, 240);
}

void TfrmSelectScheduledVisit::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    dgrScheduleDateTime->setFocus();
}

void ShowSelectScheduledVisit(plat::Dataset &scheduled)
{
    frmSelectScheduledVisit = new TfrmSelectScheduledVisit(DialogOwner(), &scheduled);
    // The guard deletes the window and clears the global on every way out, an exception from exec
    // included. Going through the QPointer makes the delete harmless if the owner has destroyed
    // the window first.
    auto free = qScopeGuard([] {
        delete frmSelectScheduledVisit.data();
        frmSelectScheduledVisit = nullptr;
    });
    frmSelectScheduledVisit->exec();
}

/*
 * Shows the scanners in a list and returns the index of the chosen one; the row number serves as
 * that index because items are added in the order of the scanners and not sorted.
 */
#include "devices/fmSelectScanner.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmSelectScanner::TfrmSelectScanner(const QList<plat::ScannerInfo> &scanners, int current, QWidget *parent)
    : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmSelectScanner"));
    setWindowTitle(tr("Select Source"));
    SetPosition(TFormPosition::MainFormCenter);
    auto *label = new QLabel(tr("Sources:"), this);
    lstSources = new QListWidget(this);
    lstSources->setObjectName(QStringLiteral("lstSources"));
    for (const plat::ScannerInfo &s : scanners)
        lstSources->addItem(QStringLiteral("%1 %2 (%3)").arg(s.vendor, s.model, s.name));
    // A current index that does not fit, such as -1 after a cancelled choice, marks the first row
    // instead.
    lstSources->setCurrentRow(current >= 0 && current < scanners.size() ? current : 0);
    label->setBuddy(lstSources);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(lstSources);
    layout->addLayout(OkCancelRow(bbOK, bbCancel));
    // Has to follow OkCancelRow, which supplies bbOK; with no rows there would be no index to
    // return.
    bbOK->setEnabled(!scanners.isEmpty());
    if (scanners.isEmpty()) bbOK->setToolTip(tr("No scanner was found."));
    connect(lstSources, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(380, 240);
}

int SelectScanner(const QList<plat::ScannerInfo> &scanners, int current, QWidget *parent)
{
    TfrmSelectScanner form(scanners, current, parent);
    if (form.exec() != QDialog::Accepted) return -1;
    return form.lstSources->currentRow();
}

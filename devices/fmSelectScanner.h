#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/devices/ScannerSource.h"

#include <QListWidget>

// The choice of scanner: the workstation's scanners by maker, model and
// device name, the current one marked.
class TfrmSelectScanner : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmSelectScanner(const QList<plat::ScannerInfo> &scanners, int current, QWidget *parent = nullptr);

    QListWidget *lstSources;
    QPushButton *bbOK;
    QPushButton *bbCancel;
};

// Shows the choice; the index chosen, or -1 when it was cancelled.
int SelectScanner(const QList<plat::ScannerInfo> &scanners, int current, QWidget *parent = nullptr);

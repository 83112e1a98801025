#pragma once

#include "foundation/utThemeSupport.h"

#include <QHash>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextEdit;
class TdtmHoldmark;

// "Officer Log Info": one officer-log entry related to the booking, read
// only, from the booking module's officer-log query (qryOfficerLog) as it
// stands when the window opens. Escape in the entry closes it; "&Print
// Officer Log" prints the entry.
class TfrmOfficerLogView : public TQelThemeForm {
    Q_OBJECT
public:
    TfrmOfficerLogView(TdtmHoldmark &Holdmark, QWidget *parent = nullptr);

    // The entry printed alone for the booking in use.
    void bbPrintOfficerLogClick();

    // The entry's fields by column name (JAILLOGNO, DATE, ...).
    QHash<QString, QLineEdit *> Fields;
    QCheckBox *cbPriority;
    QTextEdit *memLogEntry;
    QPushButton *bbPrintOfficerLog, *bbClose;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TdtmHoldmark &FHoldmark;
    QString FJailLogNo;
};

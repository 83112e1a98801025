#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/ui/ProgressBar.h"

#include <QLabel>
#include <QPointer>

// The small window shown while a long load runs. The caller sets the text of
// lblProcess and the caption as the work goes on and steps the bar.
class TfrmJail_Progress : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmJail_Progress(QWidget *parent = nullptr);

    plat::ProgressBar *prgJAIL;
    QLabel *lblProcess;

protected:
    // Steps the bar and shows the busy cursor over the window.
    void showEvent(QShowEvent *event) override;
    // Captions "Finishing", steps the bar and restores the cursor.
    void closeEvent(QCloseEvent *event) override;
};

// The progress window in use, set by whoever creates it; empty once it is freed.
inline QPointer<TfrmJail_Progress> frmJail_Progress;

#pragma once

#include <QProgressBar>

namespace plat {

// A progress bar that advances by a set step, never past its maximum.
class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    void setStep(int step) { m_step = step; }
    int step() const { return m_step; }
    void stepIt() { setValue(qMin(maximum(), value() + m_step)); }

private:
    int m_step = 10;
};

} // namespace plat

/*
 * Fills and colours widgets: the status bar panels, control backgrounds by enabled state, and a
 * grid's colours and type. The panels are remembered nowhere but in the bar itself, as child
 * labels found again by object name, so repeated calls of SetStatusBarInfo write into the labels
 * made the first time. A null status bar, control or grid is skipped.
 */
#include "booking/HMLibWidgets.h"

#include "booking/utHM_Lib.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTableView>

namespace {
// Lookup and creation both build the name here, for example "StatusPanel2" for index 2; if they
// differed, each call would add new panels.
QString panelName(int index) { return QStringLiteral("StatusPanel%1").arg(index); }
} // namespace

QWidget *StatusBarPanel(QStatusBar *StatusBar, int Index)
{
    return StatusBar ? StatusBar->findChild<QLabel *>(panelName(Index), Qt::FindDirectChildrenOnly) : nullptr;
}

void SetStatusBarInfo(QStatusBar *StatusBar, const QString &UserName, const QString &Version, const QString &Agency,
                      const QString &AccessLevel)
{
    if (!StatusBar) return;
    const QStringList texts = StatusBarInfoTexts(UserName, Version, Agency, AccessLevel);
    for (int i = 0; i < texts.size(); ++i) {
        // The downcast holds because StatusBarPanel looks for QLabel children only.
        auto *panel = static_cast<QLabel *>(StatusBarPanel(StatusBar, i));
        if (!panel) {
            panel = new QLabel(StatusBar);
            panel->setObjectName(panelName(i));
            panel->setFrameShape(QFrame::StyledPanel);
            StatusBar->addPermanentWidget(panel);
        }
        panel->setText(texts.at(i));
    }
}

void SetControlsColorByState(const QList<QWidget *> &Controls, const QString &Mode, const QColor &EnabledColor,
                             const QColor &DisabledColor)
{
    const bool normal = Mode == u"NORMAL";
    for (QWidget *control : Controls) {
        if (!control) continue;
        const bool enabled = control->isEnabled();
        // Equal flags give EnabledColor: an enabled control in NORMAL mode, or a disabled one in
        // any other mode.
        const QColor color = (enabled == normal) ? EnabledColor : DisabledColor;
        QPalette p = control->palette();
        // Qt picks the colour group from the widget's state, so all three are set; with fewer, a
        // disabled or unfocused window's control would show its old colour.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            p.setColor(group, QPalette::Base, color);
            p.setColor(group, QPalette::Window, color);
        }
        control->setPalette(p);
        control->setAutoFillBackground(true);
    }
}

void SetGridDefaultColors(QAbstractItemView *Grid)
{
    if (!Grid) return;
    const QPalette system = QApplication::palette();
    QPalette p = Grid->palette();
    p.setColor(QPalette::Base, system.color(QPalette::Base));
    p.setColor(QPalette::Text, system.color(QPalette::Text));
    Grid->setPalette(p);
    QFont font = Grid->font();
    font.setPixelSize(11);
    Grid->setFont(font);
    // Lists and trees have no horizontalHeader() of this kind and end here.
    if (auto *table = qobject_cast<QTableView *>(Grid)) {
        QHeaderView *header = table->horizontalHeader();
        QPalette hp = header->palette();
        hp.setColor(QPalette::Button, system.color(QPalette::Button));
        hp.setColor(QPalette::Window, system.color(QPalette::Button));
        hp.setColor(QPalette::ButtonText, system.color(QPalette::WindowText));
        header->setPalette(hp);
        QFont titleFont = header->font();
        titleFont.setPixelSize(11);
        header->setFont(titleFont);
    }
}

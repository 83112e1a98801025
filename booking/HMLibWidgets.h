#pragma once

// The widget routines of the booking helper library (the plain ones are in
// utHM_Lib.h).

#include <QColor>
#include <QList>
#include <QString>

class QAbstractItemView;
class QStatusBar;
class QWidget;

// The four panels of the status bar (made on first use): user name, access
// level, agency and version (StatusBarInfoTexts).
void SetStatusBarInfo(QStatusBar *StatusBar, const QString &UserName, const QString &Version, const QString &Agency,
                      const QString &AccessLevel);
// The panel of that number, or nullptr before SetStatusBarInfo made them.
QWidget *StatusBarPanel(QStatusBar *StatusBar, int Index);
// Mode "NORMAL": enabled controls get EnabledColor and disabled ones
// DisabledColor as their background; any other mode swaps the two.
void SetControlsColorByState(const QList<QWidget *> &Controls, const QString &Mode, const QColor &EnabledColor,
                             const QColor &DisabledColor);
// The system's grid colours: window background, button-face titles, window
// text in 11-pixel type.
void SetGridDefaultColors(QAbstractItemView *Grid);

#pragma once

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

// The warnings of a new visitor: one panel per condition that only warns,
// stacked from the top in a fixed order, the form as high as the panels shown.
class TfrmAddVisitor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddVisitor(QWidget *parent = nullptr);

    QLabel *lblVisitorName, *lblInmateName;
    QFrame *pnlKeepFrom, *pnlVictim, *pnlBanned, *pnlWasIncarcerated, *pnlButtons;
    QPushButton *btnOk, *btnCancel;

    // Shows the panels of the flags set, stacked, and sets the form's height.
    void Arrange(bool KeepFrom, bool Victim, bool Banned, bool WasIncarcerated);
};

// True when the officer chose to go on adding.
bool ShowAddVisitorWarnings(const QString &InmateName, const QString &VisitorName, bool KeepFrom, bool Victim, bool Banned,
                            bool WasIncarcerated);

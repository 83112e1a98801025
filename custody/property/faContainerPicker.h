#pragma once

#include "custody/property/PropertyItemCommon.h"

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class QLineEdit;
namespace plat {
class DataGrid;
}

// The containers of a property location to choose from: those the inmate
// already uses and the free ones (TdmPropertyCommon's two lists), with a
// search box. A click or a row change in a grid chooses its row; the search
// chooses the first container whose name starts with the text, in the
// in-use list first. The search box is yellow while its text is not a
// whole container name. Serves the property item window and the
// switch-container dialog.
class TfraContainerPicker : public QFrame {
    Q_OBJECT
public:
    TfraContainerPicker(const QString &SearchCaption, const QString &InUseCaption, const QString &FreeCaption, QWidget *parent = nullptr);

    QLabel *lblSearch;
    QLineEdit *edtFindContainer;
    plat::DataGrid *dbgInUse, *dbgAvailable;

    // The two lists to choose from (open or opened later; Reload after).
    void SetContainers(TdmPropertyCommon *Containers);
    // Opens the lists again through `reopen`: the choice stays where a list
    // still has it, else the default is chosen.
    void Reload(const std::function<void()> &reopen);

    // The chosen container.
    const TIntegerId &Choice() const { return FSelectedContainerId; }
    // Its name: from the in-use list's current row when that is the chosen
    // container, else from the free list's, else empty.
    QString ChosenName() const;
    // The first row of the in-use list, else of the free list, else no change.
    void SelectDefaultContainer();
    void ClearChoice() { FSelectedContainerId.ClearValue(); }
    // The container of that id, when a list has it: that list's current row
    // moves to it and it is chosen.
    bool ChooseContainer(int ContainerId);
    // The search box's text changed.
    void Search(const QString &Text);
    // Viewing only: nothing can be chosen.
    void SetReadOnly(bool ReadOnly);

signals:
    // The choice changed (also to none).
    void ChoiceChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void GridChoice(plat::DataGrid *Grid);
    void ShowChoice();
    void Paint(bool Yellow);
    bool CurrentIsChosen(const plat::DataGrid *Grid) const;
    static int CurrentId(const plat::DataGrid *Grid);

    QPointer<TdmPropertyCommon> FContainers;
    TIntegerId FSelectedContainerId;
    // Rows moved by the picker itself choose nothing on their own.
    bool FMoving = false;
    bool FReadOnly = false;
};

#pragma once

#include "foundation/utThemeSupport.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class QAction;
class QButtonGroup;
class QMenu;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class TQvUserFormLookup;
class TUserFormCanvas;

// The form designer's tool window: the palette of control kinds (Standard,
// Additional, and Database with only the kinds whose column type the form
// type lists), the inspector of the selected control, and the commands of the
// toolbar and of the popup menu on the designed window. It works on a form's
// window through the host's design canvas and saves the form into its row.
class TfrmUserDefForms : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmUserDefForms(QWidget *parent = nullptr);
    ~TfrmUserDefForms() override;

    // The host's canvas: the designer takes over its selection, placing and
    // popup menu and switches it on.
    TUserFormCanvas *DesignerControl() const { return cmpFormDesigner; }
    void SetDesignerControl(TUserFormCanvas *value);
    QWidget *WinControlRoot() const;
    void SetWinControlRoot(QWidget *value);
    plat::DataSource *DataSource() const { return FDataSource; }
    void SetDataSource(plat::DataSource *value) { FDataSource = value; }
    TQvUserFormLookup *EmpMastLookUp() const { return FEmpMastLookUp; }
    void SetEmpMastLookUp(TQvUserFormLookup *value) { FEmpMastLookUp = value; }
    int FormType() const { return FFormType; }
    void SetFormType(int value) { FFormType = value; }
    bool EnableDBComponents = false;
    QStringList HiddenProperties() const { return FHiddenProps; }
    // The bindable columns of field types 1 to 8.
    QStringList FieldList(int fieldType) const { return FFieldLists.value(fieldType); }

    QToolBar *tbDesigner;
    QAction *sbtSave, *sbtCut, *sbtCopy, *sbtPaste, *sbtDelete, *sbtLock, *sbtSelectAll, *sbtAlignToGrid, *sbtAlign, *sbtSize,
        *sbtTabOrder;
    QTabWidget *pcPalette;
    QTableWidget *ComponentInspector;
    QMenu *pmDesigner;
    QAction *AligntoGrid1, *BringtoFront1, *SendtoBack1, *Cut1, *Copy1, *Paste1, *Delete1, *SelectAll1, *Lock1, *Save1;

    // Fills the field lists and the palette from the form type's columns.
    void FormShow();
    // The kinds on a palette page, after its arrow.
    QStringList PaletteKinds(const QString &page) const;
    // Chooses a palette button: a kind places that kind, empty is the arrow.
    void ChoosePalette(const QString &kind);
    QString ChosenPalette() const;
    void ReturnPaletteToArrow();
    // The properties the inspector lists for the selected control, and the
    // columns its DataField drop-down offers (an employee drop-down's
    // NumberField, the column of the personnel number, offers the same).
    QStringList InspectedProperties() const;
    QStringList DataFieldChoices() const;
    // Sets a property of the selected control as the inspector does.
    void SetInspectedProperty(const QString &name, const QVariant &value);

    void SaveExecute();
    void LockExecute(bool fromMenu);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildPalette(const QStringList &database);
    void SelectionChanged();
    void ComponentPlaced(QWidget *control);
    void RefreshInspector();
    // Data-aware controls take the form's data source; employee drop-downs
    // (Tag 1) the employee lookup.
    void WireControl(QWidget *control);
    void AlignExecute();
    void SizeExecute();
    void TabOrderExecute();

    QPointer<TUserFormCanvas> cmpFormDesigner;
    QPointer<plat::DataSource> FDataSource;
    TQvUserFormLookup *FEmpMastLookUp = nullptr;
    int FFormType = 1;
    QStringList FHiddenProps;
    QMap<int, QStringList> FFieldLists;
    QMap<QString, QButtonGroup *> m_pages;
    QMap<QString, QToolButton *> m_paletteButtons;
    bool m_shown = false;
    bool m_refreshing = false;
};

// Opens the designer beside a form's window; does nothing while one is open
// or without a canvas. A failure is shown and leaves no window.
void OpenFormDesigner(TUserFormCanvas *Designer, QWidget *Root, int FormType, TQvUserFormLookup *Lookup, plat::DataSource *DataSource);
// Frees the designer window, when one is open.
void CloseFormDesigner();
// The open designer window, or nullptr.
TfrmUserDefForms *FormDesignerWindow();

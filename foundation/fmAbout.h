#pragma once

#include "foundation/utThemeSupport.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QWidget;

// The About window: which program and version runs, which settings file it
// uses and how it reaches its data; on a second page every module loaded
// into the process with its version and path, sortable by any column.
class TfrmAbout : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QString Filename() const { return FFilename; }
    // The module file described, in the letter case it has on disk.
    void SetFilename(const QString &AFilename);

    // The File Versions page: fills the list and shows it.
    void btnFileVersionsClick();
    // A header click: the sorted column reverses, another sorts ascending.
    void lvFileVersionsColumnClick(int AColumn);
    int SortColumn() const { return FSortColumn; }
    bool SortDescending() const { return FSortDescending; }

    QStackedWidget *pgcAbout;
    QWidget *tsAbout, *tsFileVersions;
    QLabel *lblProgramGroup, *lblModule, *lblVersion, *lblParentApplication, *lblConfigurationFile,
        *lblDatabaseAccessType, *lblLegalNotice, *lblWarning;
    QWidget *pnlParentApplication;
    QPushButton *btnOK, *btnFileVersions, *btnFileVersionsOK;
    QTreeWidget *lvFileVersions;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ReadVersionInfo();
    void SortList();

    QString FFilename;
    int FSortColumn = 0;
    bool FSortDescending = false;
    bool FShown = false;
};

// Shows the About window modally and frees it.
void ShowAbout();

// How the program reaches its data, for the About window: the engine that
// the settings file's connection names.
QString DataAccessMethodText(const QString &ASettingsFile);

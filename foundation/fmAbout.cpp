/*
 * Shows a dialog with two stacked pages, one describing a program file and one listing the modules
 * loaded in the process. The constructor builds the widgets and picks the running program as the
 * file described; the texts are read on the first show event, so a call to SetFilename counts only
 * before that. The module list is read again at each press of its button and goes through
 * SortList, as do clicks on the column headers. Both use the same sort column and direction, so
 * the chosen order lasts from one visit of the page to the next.
 */
#include "foundation/fmAbout.h"

#include "foundation/QvApplicationInfo.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvVersionInfo.h"
#include "platform/db/Session.h"
#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"
#include "platform/os/LoadedModules.h"
#include "platform/os/System.h"

#include <QApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kLegalNotice = QStringLiteral(
    "  This program is licensed to the agency named at its installation and may be used only on that agency's "
    "workstations.  ");
const QString kWarning = QStringLiteral(
    "Warning: this program holds records about persons in custody.\n"
    "Use it only as your agency's policy allows; every change is logged.\n");

// The text can be selected with the mouse, so a user can copy a version or a path out of the
// dialog.
QLabel *valueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

QString DataAccessMethodText(const QString &ASettingsFile)
{
    const plat::IniFile ini = plat::IniFile::load(ASettingsFile);
    const QString conn = ini.readString(QStringLiteral("DataProvider"), QStringLiteral("ConnStr"));
    // Without a connection string the answer is empty and the dialog shows no access type. With
    // one, PostgreSQL is named as such and any other engine reads as SQLite.
    if (conn.isEmpty()) return {};
    return plat::SiteAddress::parse(conn).engine == plat::Engine::PostgreSQL ? QStringLiteral("PostgreSQL")
                                                                               : QStringLiteral("SQLite");
}

TfrmAbout::TfrmAbout(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    resize(660, 420);
    auto *outer = new QVBoxLayout(this);
    pgcAbout = new QStackedWidget(this);
    outer->addWidget(pgcAbout);

    // About page.
    tsAbout = new QWidget(pgcAbout);
    auto *about = new QVBoxLayout(tsAbout);
    auto *top = new QHBoxLayout;
    auto *picture = new QLabel(tsAbout);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    picture->setFixedSize(72, 72);
    top->addWidget(picture, 0, Qt::AlignTop);
    auto *form = new QFormLayout;
    lblProgramGroup = valueLabel(QStringLiteral("lblProgramGroup"), tsAbout);
    lblModule = valueLabel(QStringLiteral("lblModule"), tsAbout);
    lblVersion = valueLabel(QStringLiteral("lblVersion"), tsAbout);
    lblConfigurationFile = valueLabel(QStringLiteral("lblConfigurationFile"), tsAbout);
    lblConfigurationFile->setWordWrap(true);
    lblDatabaseAccessType = valueLabel(QStringLiteral("lblDatabaseAccessType"), tsAbout);
    form->addRow(QStringLiteral("Program Group"), lblProgramGroup);
    form->addRow(QStringLiteral("Module"), lblModule);
    form->addRow(QStringLiteral("Version"), lblVersion);
    // The caption and the value sit in one widget of their own, so that ReadVersionInfo can hide
    // the whole row with a single call.
    pnlParentApplication = new QWidget(tsAbout);
    auto *parentRow = new QHBoxLayout(pnlParentApplication);
    parentRow->setContentsMargins(0, 0, 0, 0);
    parentRow->addWidget(new QLabel(QStringLiteral("Parent Application"), pnlParentApplication));
    lblParentApplication = valueLabel(QStringLiteral("lblParentApplication"), pnlParentApplication);
    parentRow->addWidget(lblParentApplication, 1);
    form->addRow(pnlParentApplication);
    form->addRow(QStringLiteral("Configuration File"), lblConfigurationFile);
    form->addRow(QStringLiteral("Database Access Type"), lblDatabaseAccessType);
    top->addLayout(form, 1);
    about->addLayout(top);
    lblLegalNotice = new QLabel(kLegalNotice.trimmed(), tsAbout);
    lblLegalNotice->setWordWrap(true);
    about->addWidget(lblLegalNotice);
    about->addStretch();
    // Line breaks become spaces, so word wrap alone decides where lines end: "custody.\nUse it"
    // turns into "custody. Use it". The space left by the final break is trimmed.
    lblWarning = new QLabel(QString(kWarning).remove(u'\r').replace(u'\n', u' ').trimmed(), tsAbout);
    lblWarning->setWordWrap(true);
    about->addWidget(lblWarning);
    auto *buttons = new QHBoxLayout;
    btnFileVersions = new QPushButton(QStringLiteral("File &Versions"), tsAbout);
    btnOK = new QPushButton(QStringLiteral("OK"), tsAbout);
    btnOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnFileVersions);
    buttons->addWidget(btnOK);
    about->addLayout(buttons);
    pgcAbout->addWidget(tsAbout);

    // File Versions page.
    tsFileVersions = new QWidget(pgcAbout);
    auto *versions = new QVBoxLayout(tsFileVersions);
    lvFileVersions = new QTreeWidget(tsFileVersions);
    lvFileVersions->setObjectName(QStringLiteral("lvFileVersions"));
    lvFileVersions->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Version"), QStringLiteral("Full Path")});
    lvFileVersions->setColumnWidth(0, 150);
    lvFileVersions->setColumnWidth(1, 100);
    lvFileVersions->setColumnWidth(2, 385);
    lvFileVersions->setRootIsDecorated(false);
    lvFileVersions->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvFileVersions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The tree's built-in sorting stays off, so header clicks and the sort arrow are turned on by
    // hand. A click reaches lvFileVersionsColumnClick, and SortList sets the arrow.
    lvFileVersions->header()->setSectionsClickable(true);
    lvFileVersions->header()->setSortIndicatorShown(true);
    versions->addWidget(lvFileVersions);
    auto *versionButtons = new QHBoxLayout;
    btnFileVersionsOK = new QPushButton(QStringLiteral("OK"), tsFileVersions);
    versionButtons->addStretch();
    versionButtons->addWidget(btnFileVersionsOK);
    versions->addLayout(versionButtons);
    pgcAbout->addWidget(tsFileVersions);

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnFileVersions, &QPushButton::clicked, this, &TfrmAbout::btnFileVersionsClick);
    // OK on this page leads back to the first page; only the other OK closes the dialog.
    connect(btnFileVersionsOK, &QPushButton::clicked, this, [this] { pgcAbout->setCurrentWidget(tsAbout); });
    connect(lvFileVersions->header(), &QHeaderView::sectionClicked, this, &TfrmAbout::lvFileVersionsColumnClick);

    SetFilename(QCoreApplication::applicationFilePath());
    pgcAbout->setCurrentWidget(tsAbout);
}

void TfrmAbout::SetFilename(const QString &AFilename)
{
    // Takes the path as the lookup returns it, and falls back to the name as given when the lookup
    // finds nothing, so FFilename is not emptied by a failed search.
    const QString onDisk = plat::findPathNoCase(AFilename);
    FFilename = onDisk.isEmpty() ? AFilename : onDisk;
}

void TfrmAbout::showEvent(QShowEvent *event)
{
    // Show events can come more than once, for instance after the dialog was hidden, and the flag
    // limits the reading to the first. The texts are in place before the base class handles the
    // event.
    if (!FShown) {
        FShown = true;
        ReadVersionInfo();
    }
    TQelThemeForm::showEvent(event);
}

void TfrmAbout::ReadVersionInfo()
{
    const TQvVersionInfo version(FFilename);
    const TQvApplicationInfo &app = QvApplicationInfo();
    // Names set by the application come first, and the file's version block fills in for an empty
    // one.
    const QString group = !app.LongGroupName().isEmpty() ? app.LongGroupName() : version.ProductName();
    const QString module = !app.LongName().isEmpty() ? app.LongName() : version.FileDescription();
    setWindowTitle(QStringLiteral("About ") + module);
    lblProgramGroup->setText(group);
    lblModule->setText(module);
    lblVersion->setText(QFileInfo(FFilename).fileName() + u' ' + version.FileVersion());

    const QString folder = plat::System::current().programFolder();
    QString settingsFile;
    // When the settings file cannot be found, the exception's message takes the place of the path.
    // settingsFile then stays empty, which also leaves the access type blank below.
    try {
        settingsFile = TQuorvaneIni::FindQuorvaneIni(folder, TQuorvaneIni::MobileIniExists(folder));
        lblConfigurationFile->setText(settingsFile);
    } catch (const EIniFileException &e) {
        lblConfigurationFile->setText(e.message());
    }
    lblDatabaseAccessType->setText(settingsFile.isEmpty() ? QString() : DataAccessMethodText(settingsFile));

    // The running program is shown as the parent when another module is described.
    const QString running = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper();
    // Only the file names are compared, without folder or letter case. With "Jail.so" described
    // and "rms" running, "RMS" differs from "JAIL.SO", so the parent row appears, provided the
    // running program has version information.
    const bool other = running != QFileInfo(FFilename).fileName().toUpper();
    const TQvVersionInfo parent;
    pnlParentApplication->setVisible(other && parent.HasVersionInfo());
    if (other && parent.HasVersionInfo())
        lblParentApplication->setText(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + u' ' + parent.FileVersion());
}

void TfrmAbout::btnFileVersionsClick()
{
    const QList<plat::LoadedModule> modules = plat::loadedModules();
    if (modules.isEmpty()) {
        pgcAbout->setCurrentWidget(tsAbout);
        return;
    }
    // Each press fills the list anew, so earlier rows must go or the modules would show twice.
    lvFileVersions->clear();
    const QString program = QCoreApplication::applicationFilePath();
    for (const plat::LoadedModule &m : modules) {
        // The program's own version comes from its version block.
        const QString version = m.path == program ? TQvVersionInfo().FileVersion() : m.version;
        lvFileVersions->addTopLevelItem(new QTreeWidgetItem(QStringList{m.name, version, m.path}));
    }
    SortList();
    pgcAbout->setCurrentWidget(tsFileVersions);
}

void TfrmAbout::lvFileVersionsColumnClick(int AColumn)
{
    // A second click on the same column turns the order round; a new column starts ascending.
    // Clicking Version twice and then Name gives ascending, descending and ascending by name.
    if (AColumn == FSortColumn) {
        FSortDescending = !FSortDescending;
    } else {
        FSortColumn = AColumn;
        FSortDescending = false;
    }
    SortList();
}

void TfrmAbout::SortList()
{
    // Taking an item out of the tree hands it over to the caller, so the items live only in this
    // list until addTopLevelItems gives them back. A return in between would leak them.
    QList<QTreeWidgetItem *> items;
    while (lvFileVersions->topLevelItemCount() > 0) items.append(lvFileVersions->takeTopLevelItem(0));
    const int column = FSortColumn;
    const bool descending = FSortDescending;
    // The sort is stable, so rows with equal cells keep their earlier order: sorting by Name and
    // then by Version leaves modules of the same version in name order. Equal cells answer false
    // in both directions, as the sort requires.
    std::stable_sort(items.begin(), items.end(), [column, descending](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        // Versions are compared as text, character by character, so "10.1" comes before "9.4".
        const int c = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
        return descending ? c > 0 : c < 0;
    });
    lvFileVersions->addTopLevelItems(items);
    lvFileVersions->header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ShowAbout()
{
    TfrmAbout about(DialogOwner());
    // exec returns when the dialog is closed, so the local object outlives its use. The first show
    // event comes during this call and fills in the texts.
    about.exec();
}

/*
 * Keeps a list widget, a query on the saved searches and a vector of search objects in step. The
 * vector owns the objects, while each list item carries a plain pointer to its own, so items have
 * to go before the objects they point to. A load runs the query and turns its rows into items;
 * saving, renaming and deleting then work on the open query and on the item together. Any change
 * to an item can raise itemChanged, which is handled as a rename by the user, so the code blocks
 * the list's signals when it alters items itself. A load needs a connection, and its program name
 * and person number pick the rows.
 */
#include "foundation/faSavedSearches.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One role holds the address of the item's search object, the other the last accepted name. An
// edit overwrites the item's text, so the second role is the sole place in the item where the
// previous name survives.
constexpr int kSearchRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// The summary's lines are aligned: the tool tip shows them in a fixed font.
QString summaryTip(const QString &summary)
{
    // The text is escaped because the tags make the tool tip rich text, where a summary holding
    // "<" would otherwise be read as markup. An empty summary gives an empty string, so no empty
    // box pops up.
    return summary.isEmpty() ? QString() : QStringLiteral("<pre>") + summary.toHtmlEscaped() + QStringLiteral("</pre>");
}

} // namespace

TfraSavedSearches::TfraSavedSearches(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("fraSavedSearches"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    gbSavedSearches = new QGroupBox(QStringLiteral("Saved Searches"), this);
    gbSavedSearches->setObjectName(QStringLiteral("gbSavedSearches"));
    auto *inner = new QVBoxLayout(gbSavedSearches);
    lvSavedSearches = new QListWidget(gbSavedSearches);
    lvSavedSearches->setObjectName(QStringLiteral("lvSavedSearches"));
    // With sorting on, a rename can move an item to another row, so code that must follow an item
    // holds its pointer and not its row number.
    lvSavedSearches->setSortingEnabled(true);
    lvSavedSearches->setEditTriggers(QAbstractItemView::EditKeyPressed);
    lvSavedSearches->setContextMenuPolicy(Qt::CustomContextMenu);
    lvSavedSearches->installEventFilter(this);
    inner->addWidget(lvSavedSearches);
    layout->addWidget(gbSavedSearches);

    pmSavedSearches = new QMenu(this);
    QAction *open = pmSavedSearches->addAction(QStringLiteral("Open"));
    pmSavedSearches->setDefaultAction(open);
    QAction *remove = pmSavedSearches->addAction(QStringLiteral("Delete"));
    QAction *rename = pmSavedSearches->addAction(QStringLiteral("Rename..."));
    QAction *refresh = pmSavedSearches->addAction(QStringLiteral("Refresh"));
    // Wraps a handler so that it runs inside guard under its own name. The lambda keeps just the
    // pointer to that name, so pass a string literal. It takes no arguments, which lets the same
    // wrapper serve both triggered and itemDoubleClicked; the handlers look up the current item
    // themselves.
    auto guarded = [this](void (TfraSavedSearches::*handler)(), const char *name) {
        return [this, handler, name] {
            plat::ActionList::guard([this, handler] { (this->*handler)(); }, QStringLiteral("TfraSavedSearches.") + QLatin1String(name));
        };
    };
    connect(open, &QAction::triggered, this, guarded(&TfraSavedSearches::miSavedSearchOpenClick, "miSavedSearchOpenClick"));
    connect(remove, &QAction::triggered, this, guarded(&TfraSavedSearches::miSavedSearchDeleteClick, "miSavedSearchDeleteClick"));
    connect(rename, &QAction::triggered, this, guarded(&TfraSavedSearches::miSavedSearchRenameClick, "miSavedSearchRenameClick"));
    connect(refresh, &QAction::triggered, this, guarded(&TfraSavedSearches::miRefreshSearchesClick, "miRefreshSearchesClick"));
    connect(lvSavedSearches, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmSavedSearches->popup(lvSavedSearches->viewport()->mapToGlobal(at)); });
    connect(lvSavedSearches, &QListWidget::itemDoubleClicked, this, guarded(&TfraSavedSearches::miSavedSearchOpenClick, "miSavedSearchOpenClick"));
    connect(lvSavedSearches, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        plat::ActionList::guard([this, item] { lvSavedSearchesEdited(item); }, QStringLiteral("TfraSavedSearches.lvSavedSearchesEdited"));
    });

    FTimer = new QTimer(this);
    FTimer->setInterval(100);
    FTimer->setSingleShot(true);
    // The current item is looked up when the timer fires and not when it starts, so an item
    // deleted during the 100 ms does no harm.
    connect(FTimer, &QTimer::timeout, this, [this] {
        if (QListWidgetItem *item = lvSavedSearches->currentItem()) lvSavedSearches->scrollToItem(item);
    });

    qrySavedSearches = newQuery(this, "qrySavedSearches", nullptr,
                                QStringLiteral("SELECT\n  UniqueKey,\n  ProgramName,\n  PerNo,\n  SearchName,\n  SearchState,\n"
                                               "  SearchSummary\nFROM\n  SavedSearches\nWHERE\n  ProgramName = :ProgramName AND\n"
                                               "  PerNo = :PerNo\nORDER BY\n  SearchName"));
    SetUseWindowsFontsAndColors(false);
    // Drops the folder and the last suffix: "/opt/app/Rms.Main.exe" gives "RMS.MAIN". It has to be
    // set before SetPerNo runs below, since that loads the list with it.
    FProgramName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toUpper();

    // Without the access module, or with a mobile configuration, the frame gets no connection here
    // and its list stays empty until SetConnection is called and a load follows.
    if (dtmAccess && !(dtmAccess->QvConfigInfo && dtmAccess->QvConfigInfo->IsMobile())) {
        SetConnection(dtmAccess->dbEmpMast);
        // Nothing here takes the callback back when the frame goes, so it holds a guarded pointer
        // and does nothing once the frame is destroyed.
        QPointer<TfraSavedSearches> self(this);
        auto takeUser = [self](QObject *) {
            if (self && dtmAccess) self->SetPerNo(dtmAccess->GetLoginPERNO(dtmAccess->UserName()));
        };
        dtmAccess->AddAfterLoginEvent(takeUser);
        // A frame created after the login would wait for an event that has already passed, so it
        // takes the current user at once.
        if (!dtmAccess->UserName().isEmpty()) takeUser(nullptr);
    }
}

TfraSavedSearches::~TfraSavedSearches()
{
    // The vector of searches is destroyed before the base class deletes the child widgets.
    // Emptying the list first leaves no item pointing to a freed search.
    const QSignalBlocker quiet(lvSavedSearches);
    lvSavedSearches->clear();
}

plat::Connection *TfraSavedSearches::Connection() const { return qrySavedSearches->connection(); }

void TfraSavedSearches::SetConnection(plat::Connection *value)
{
    // Switching does not reload: the old items stay in the list until LoadSearchList,
    // SetProgramName or SetPerNo runs.
    qrySavedSearches->close();
    qrySavedSearches->setConnection(value);
}

void TfraSavedSearches::SetProgramName(const QString &value)
{
    FProgramName = value;
    LoadSearchList();
}

void TfraSavedSearches::SetPerNo(const QString &value)
{
    FPerNo = value;
    LoadSearchList();
}

void TfraSavedSearches::SetUseWindowsFontsAndColors(bool value)
{
    FUseWindowsFontsAndColors = value;
    lvSavedSearches->setStyleSheet(value ? QString() : QStringLiteral("QListWidget { background: black; color: white; }"));
}

void TfraSavedSearches::SetShowHideSavedSearchesMenuItem(QAction *item)
{
    // Drops the link to the former action. Without this, setting the same action twice would
    // toggle twice on a click and leave the list as it was.
    if (FShowHideSavedSearchesMenuItem) disconnect(FShowHideSavedSearchesMenuItem, nullptr, this, nullptr);
    FShowHideSavedSearchesMenuItem = item;
    if (!item) return;
    // Asks isHidden and not isVisible, because a frame in a window not yet shown is invisible
    // without having been hidden.
    connect(item, &QAction::triggered, this, [this] { setVisible(isHidden()); });
    item->setText(isHidden() ? QStringLiteral("Show Saved Sea&rches") : QStringLiteral("Hide Saved Sea&rches"));
}

void TfraSavedSearches::setVisible(bool visible)
{
    // show and hide end up here as well, so the group box, the splitter and the caption follow
    // whichever call is used.
    QFrame::setVisible(visible);
    gbSavedSearches->setVisible(visible);
    if (SavedSearchesSplitter) SavedSearchesSplitter->setVisible(visible);
    if (FShowHideSavedSearchesMenuItem)
        FShowHideSavedSearchesMenuItem->setText(visible ? QStringLiteral("Hide Saved Sea&rches") : QStringLiteral("Show Saved Sea&rches"));
}

TQvSavedSearch *TfraSavedSearches::SearchOf(QListWidgetItem *item) const
{
    // An item without the role yields zero and therefore a null pointer, so callers have one check
    // for both no item and no search.
    return item ? reinterpret_cast<TQvSavedSearch *>(item->data(kSearchRole).value<quintptr>()) : nullptr;
}

QListWidgetItem *TfraSavedSearches::AddItem(std::unique_ptr<TQvSavedSearch> search, const QString &name)
{
    const QSignalBlocker quiet(lvSavedSearches);
    auto *item = new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), name);
    // List items are not editable by default, and editItem would open no editor without this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(kSearchRole, QVariant::fromValue(quintptr(search.get())));
    item->setData(kNameRole, name);
    item->setToolTip(summaryTip(search->Summary));
    // Moving the unique_ptr, or the vector growing later, does not move the search itself, so the
    // address stored in the item stays valid.
    FSearches.push_back(std::move(search));
    lvSavedSearches->addItem(item);
    return item;
}

void TfraSavedSearches::RemoveItem(QListWidgetItem *item)
{
    // The pointer is read before the item is deleted, and the search is freed last, so no item
    // ever refers to a dead search.
    TQvSavedSearch *search = SearchOf(item);
    {
        const QSignalBlocker quiet(lvSavedSearches);
        delete item;
    }
    std::erase_if(FSearches, [search](const auto &s) { return s.get() == search; });
}

void TfraSavedSearches::ClearItems()
{
    const QSignalBlocker quiet(lvSavedSearches);
    lvSavedSearches->clear();
    FSearches.clear();
}

void TfraSavedSearches::LoadSearchList()
{
    // Clearing comes before the connection check, so a frame without a connection shows nothing
    // rather than another user's searches.
    ClearItems();
    if (!qrySavedSearches->connection()) return;
    // Closing first makes open run the query again with the new parameter values. The query then
    // stays open, because saving, renaming and deleting work on its rows.
    qrySavedSearches->close();
    qrySavedSearches->paramByName(QStringLiteral("ProgramName")).value = FProgramName;
    qrySavedSearches->paramByName(QStringLiteral("PerNo")).value = FPerNo;
    qrySavedSearches->open();
    for (qrySavedSearches->first(); !qrySavedSearches->eof(); qrySavedSearches->next()) {
        AddItem(std::make_unique<TQvSavedSearch>(DecodeSearchState(qrySavedSearches->value(QStringLiteral("SearchState")).toString()),
                                                 qrySavedSearches->value(QStringLiteral("UniqueKey")).toString(),
                                                 qrySavedSearches->value(QStringLiteral("SearchSummary")).toString()),
                qrySavedSearches->value(QStringLiteral("SearchName")).toString());
    }
}

void TfraSavedSearches::RefreshSavedList()
{
    const int selected = lvSavedSearches->currentRow();
    LoadSearchList();
    const int count = lvSavedSearches->count();
    if (count == 0) return;
    // The selection is kept by row number. With row 4 selected and 3 items left after the load, 4
    // < 3 fails and row 2, the last, is chosen; the same happens when nothing was selected.
    lvSavedSearches->setCurrentRow(selected >= 0 && selected < count ? selected : count - 1);
    lvSavedSearches->scrollToItem(lvSavedSearches->currentItem());
}

bool TfraSavedSearches::LocateRow(const QString &uniqueKey)
{
    // A successful locate leaves the query on the row found, and that is the row the caller's edit
    // or remove then acts on. A closed query counts as not found.
    return qrySavedSearches->isActive() && qrySavedSearches->locate(QStringLiteral("UniqueKey"), uniqueKey);
}

void TfraSavedSearches::miSavedSearchOpenClick()
{
    TQvSavedSearch *search = SearchOf(lvSavedSearches->currentItem());
    if (search && OnOpenSearch) OnOpenSearch(search->StateStr);
}

void TfraSavedSearches::SaveSearch(const QString &ASearchState, const QString &ASearchSummary)
{
    // Reloading first lets the new name take account of searches stored since the last load.
    RefreshSavedList();
    QStringList names;
    for (int i = 0; i < lvSavedSearches->count(); ++i) names << lvSavedSearches->item(i)->text();
    const QString name = NextSavedSearchName(names);
    auto search = std::make_unique<TQvSavedSearch>(ASearchState, ASearchSummary);
    // Row and list object share this key, which is how LocateRow later finds the row for an item.
    const QString key = search->UniqueKey;
    if (!qrySavedSearches->isActive()) LoadSearchList();
    qrySavedSearches->append();
    qrySavedSearches->fieldByName(QStringLiteral("UniqueKey")).setValue(key);
    qrySavedSearches->fieldByName(QStringLiteral("ProgramName")).setValue(FProgramName);
    qrySavedSearches->fieldByName(QStringLiteral("PerNo")).setValue(FPerNo);
    qrySavedSearches->fieldByName(QStringLiteral("SearchName")).setValue(name);
    qrySavedSearches->fieldByName(QStringLiteral("SearchState")).setValue(EncodeSearchState(ASearchState));
    qrySavedSearches->fieldByName(QStringLiteral("SearchSummary")).setValue(ASearchSummary);
    try {
        qrySavedSearches->post();
    } catch (...) {
        // Discards the half-made row and passes the failure on. The item is added only after a
        // successful post, so a failed save leaves no entry in the list.
        qrySavedSearches->cancel();
        throw;
    }
    QListWidgetItem *item = AddItem(std::move(search), name);
    show();
    // Lets a list that was just shown be laid out before the editor opens in it. User input is
    // held back, so no click or key can act on the list meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    lvSavedSearches->setCurrentItem(item);
    lvSavedSearches->scrollToItem(item);
    // The user names the new search at once.
    lvSavedSearches->editItem(item);
}

void TfraSavedSearches::miSavedSearchRenameClick()
{
    if (QListWidgetItem *item = lvSavedSearches->currentItem()) lvSavedSearches->editItem(item);
}

void TfraSavedSearches::lvSavedSearchesEdited(QListWidgetItem *item)
{
    TQvSavedSearch *search = SearchOf(item);
    if (!search) return;
    const QString old = item->data(kNameRole).toString();
    const QString name = item->text();
    // itemChanged reports changes of other item data too, and an edit may end with the same text;
    // neither is a rename.
    if (name == old) return;
    auto keepOld = [&] {
        const QSignalBlocker quiet(lvSavedSearches);
        item->setText(old);
    };
    for (int i = 0; i < lvSavedSearches->count(); ++i) {
        QListWidgetItem *other = lvSavedSearches->item(i);
        // The item itself is skipped, so changing only the letter case of its own name is allowed.
        // If "Theft" exists, renaming "Search 2" to "theft" matches it and the text goes back to
        // "Search 2".
        if (other != item && other->text().compare(name, Qt::CaseInsensitive) == 0) {
            keepOld();
            plat::Prompt::current().error(
                QStringLiteral("A search with the name you specified already exists.\r\nSpecify a different search name."));
            return;
        }
    }
    if (LocateRow(search->UniqueKey)) {
        try {
            qrySavedSearches->edit();
            qrySavedSearches->fieldByName(QStringLiteral("SearchName")).setValue(name);
            qrySavedSearches->post();
        } catch (...) {
            // edit may itself have thrown, in which case there is nothing to cancel. The old text
            // returns before the exception goes on, so the list still shows the stored name.
            if (qrySavedSearches->isEditing()) qrySavedSearches->cancel();
            keepOld();
            throw;
        }
    }
    {
        const QSignalBlocker quiet(lvSavedSearches);
        item->setData(kNameRole, name);
    }
    // The list sorts itself by the new name, so scrolling is put off until the item has its new
    // place.
    FTimer->start();
}

void TfraSavedSearches::miSavedSearchDeleteClick()
{
    RefreshSavedList();
    QListWidgetItem *item = lvSavedSearches->currentItem();
    TQvSavedSearch *search = SearchOf(item);
    if (!search) return;
    // The row goes first: if remove throws, the item stays in the list. When the row is no longer
    // found, only the item is dropped.
    if (LocateRow(search->UniqueKey)) qrySavedSearches->remove();
    RemoveItem(item);
}

void TfraSavedSearches::miRefreshSearchesClick() { RefreshSavedList(); }

bool TfraSavedSearches::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvSavedSearches && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter are different keys in Qt. Answering true consumes the key,
        // so the list does not handle it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) { // an open editor takes its own keys
            plat::ActionList::guard([this] { miSavedSearchOpenClick(); }, QStringLiteral("TfraSavedSearches.lvSavedSearchesKeyPress"));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

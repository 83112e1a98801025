/*
 * Builds the booking list window over the shared booking module and keeps the module's main query
 * in step with the tab in front. A change of tab reaches ShowList, which closes that query, picks
 * table and filter for the tab and opens it again; the grid and the row actions only look at the
 * result. The module calls back through the count view and the released-booking hook, both set
 * near the end of the constructor and cleared in the destructor. Work that depends on a facility
 * runs inside a THoldmarkFacilityScope, so the module takes this window's facility only for that
 * block.
 */
#include "recordview/fmHMMainMenu.h"

#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "recordview/RecordViewWindows.h"
#include "recordview/faHMInmateSearch.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

plat::GridColumn column(const char *field, const QString &title, int width = 0, plat::GridColumn::Kind kind = plat::GridColumn::Text)
{
    return {QLatin1String(field), title, {}, kind, width, {}};
}

// A search text of the frame's ID page holding only the booking number: the
// saved-search form of five text filters (control characters 2, 31 and 3).
QString releasedBookingSearch(const QString &BookNo)
{
    const QChar start(2), separator(31), end(3);
    QString state = QStringLiteral("10");
    const QList<std::pair<const char *, QString>> filters{
        {"BookNo", BookNo}, {"/*HOLDMARK*/VORNID", {}}, {"SSN", {}}, {"OCA_ID", {}}, {"INSNUMBER", {}}};
    // For booking number 123 the text begins "10", then character 2, "BookNo", 31, "Enabled=1",
    // 31, "FieldString=123", 31, "UseSoundex=0" and character 3. The four other filters follow in
    // the same form with an empty FieldString, so only the booking number narrows the search.
    for (const auto &[name, value] : filters)
        state += start + QLatin1String(name) + separator + QStringLiteral("Enabled=1") + separator + QStringLiteral("FieldString=") + value +
                 separator + QStringLiteral("UseSoundex=0") + end;
    return state;
}

} // namespace

// The order of the steps matters: the module is checked first, the tabs, grid and status panels
// are made before the module is told of the window, and the first list is read last, when
// everything ShowList touches exists.
TfrmHMMainMenu::TfrmHMMainMenu(const QString &FacilityCode, const QString &FacilityName, QWidget *parent)
    : TQelThemeForm(parent, Qt::Window), FModule(dtmHoldmark), FFacility{FacilityCode.trimmed(), FacilityName}
{
    setObjectName(QStringLiteral("frmHMMainMenu"));
    setWindowTitle(QStringLiteral("Bookings - ") + FacilityName);
    SetPosition(TFormPosition::ScreenCenter);
    // Thrown before the window registers with the module: the destructor, which takes the
    // registration back, does not run for a constructor that throws.
    if (!FModule) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    TdtmHoldmark &m = *FModule;

    FActions = new plat::ActionList(this);
    actNewBooking = FActions->add("actNewBooking", QStringLiteral("New Booking"), QKeySequence(QStringLiteral("Ctrl+N")));
    actInmateRecord = FActions->add("actInmateRecord", QStringLiteral("Inmate Record"), QKeySequence(QStringLiteral("Ctrl+I")));
    actRefresh = FActions->add("actRefresh", QStringLiteral("Refresh"), QKeySequence(Qt::Key_F5));
    actClose = FActions->add("actClose", QStringLiteral("Close"), QKeySequence(QStringLiteral("Alt+C")));
    // The grid is not made yet at this point. The lambda reads the member only when it is called,
    // so the row condition must not be asked for until the grid exists.
    const auto onRow = [this] {
        const plat::Dataset *list = grdInmates->dataSet();
        return list && list->isActive() && !list->isEmpty();
    };
    // A booking is made by a user who may book inmates, at the facility of the window.
    FActions->bind(actNewBooking, [this] { actNewBookingExecute(); },
                   [this] { return FModule && FModule->xsBookInmateAccess == u"FA" && !FFacility.Code.isEmpty(); },
                   QStringLiteral("TfrmHMMainMenu.actNewBookingExecute"));
    FActions->bind(actInmateRecord, [this] { actInmateRecordExecute(); }, onRow, QStringLiteral("TfrmHMMainMenu.actInmateRecordExecute"));
    // The reasons follow the two parts of the condition above: the access level is told first, and
    // the missing facility only when the access level is not the cause.
    FActions->explain(actNewBooking, [this] {
        if (FModule && FModule->xsBookInmateAccess != u"FA") return QStringLiteral("Your access level does not allow booking an inmate.");
        return QStringLiteral("Bookings are made at a facility; this window has none.");
    });
    FActions->explain(actInmateRecord, [] { return QStringLiteral("The list shows no inmate: search again or choose another list."); });
    FActions->bind(actRefresh, [this] { RefreshList(); }, [] { return true; }, QStringLiteral("TfrmHMMainMenu.RefreshList"));
    FActions->bind(actClose, [this] { close(); }, [] { return true; });

    auto *search = new QGroupBox(QStringLiteral("Search"), this);
    search->setObjectName(QStringLiteral("gbSearch"));
    fraHMInmateSearch = new TfraHMInmateSearch(search);
    (new QVBoxLayout(search))->addWidget(fraHMInmateSearch);
    // A search can leave the list empty or fill it again, so the actions that need a row are
    // judged anew after each one.
    fraHMInmateSearch->OnSearchComplete = [this](TfraRMSSearch *) { FActions->scheduleUpdate(); };

    tcInmates = new QTabBar(this);
    tcInmates->setObjectName(QStringLiteral("tcInmates"));
    // The captions must stand in the order of the tab enum, because ShowList and the module
    // address tabs by number: "Released Inmates" is fifth and so gets index 4, tabReleased.
    for (const char *caption : {"All Inmates", "Weekenders", "Federal Inmates", "Other Jurisdictions Inmates", "Released Inmates"})
        tcInmates->addTab(QLatin1String(caption));
    tcInmates->setExpanding(false);
    // Connected after the tabs are added: QTabBar makes the first tab current as it is inserted
    // and signals it, which would otherwise run ShowList in a half-made window.
    connect(tcInmates, &QTabBar::currentChanged, this,
            [this](int index) { plat::ActionList::guard([this, index] { TabChanged(index); }, QStringLiteral("TfrmHMMainMenu.tcInmatesChange")); });

    grdInmates = new plat::DataGrid(QStringLiteral("grdInmates"),
                                    {column("BOOKNO", QStringLiteral("Book No"), 15), column("FullName", QStringLiteral("Name"), 28),
                                     column("VORNID", QStringLiteral("MNI No"), 10), column("DOB", QStringLiteral("DOB")),
                                     column("SEX", QStringLiteral("Sex")), column("RACE", QStringLiteral("Race")),
                                     column("typeofinmate", QStringLiteral("Juv")), column("FACILITY", QStringLiteral("Facility"), 16),
                                     column("CELLNO", QStringLiteral("Cell No"), 8), column("custodylevel", QStringLiteral("Custody Level")),
                                     column("BOOKDATE", QStringLiteral("Book Date")), column("BOOKTIME", QStringLiteral("Book Time")),
                                     column("ConfinmentDays", QStringLiteral("Days")),
                                     column("CHECKEDIN", QStringLiteral("In"), 0, plat::GridColumn::Check),
                                     column("WEEKENER", QStringLiteral("Weekender"), 0, plat::GridColumn::Check),
                                     column("FEDERAL", QStringLiteral("Federal"), 0, plat::GridColumn::Check),
                                     column("JURISDICTION", QStringLiteral("Jurisdiction"), 16), column("RELDATE", QStringLiteral("Release Date")),
                                     column("RELTIME", QStringLiteral("Release Time"))},
                                    this);
    grdInmates->setDataSource(m.dtsqryHoldmark_MainGrid);
    grdInmates->installEventFilter(this);
    // Double click goes through the action, as Enter and the button do, so opening a record has
    // one path.
    connect(grdInmates, &QAbstractItemView::doubleClicked, this, [this] { actInmateRecord->trigger(); });

    auto *buttons = new QHBoxLayout;
    btnNewBooking = plat::ActionList::button("btnNewBooking", QStringLiteral("New Booking"), actNewBooking, this);
    btnInmateRecord = plat::ActionList::button("btnInmateRecord", QStringLiteral("Inmate Record"), actInmateRecord, this);
    btnRefresh = plat::ActionList::button("btnRefresh", QStringLiteral("Refresh"), actRefresh, this);
    btnClose = plat::ActionList::button("btnClose", QStringLiteral("&Close"), actClose, this);
    for (QPushButton *b : {btnNewBooking, btnInmateRecord, btnRefresh}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    barHMMainMenu = new QStatusBar(this);
    barHMMainMenu->setObjectName(QStringLiteral("barHMMainMenu"));
    barHMMainMenu->setSizeGripEnabled(false);
    // Each panel may shrink to half its width here and grow up to the full figure: panel 0 lies
    // between 75 and 150. Panel 3 alone has a stretch factor, so it takes spare room first, up to
    // 260.
    const int widths[] = {150, 60, 200, 260, 160};
    for (int i = 0; i < 5; ++i) {
        auto *panel = new QLabel(barHMMainMenu);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setMinimumWidth(widths[i] / 2);
        panel->setMaximumWidth(widths[i]);
        barHMMainMenu->addPermanentWidget(panel, i == 3 ? 1 : 0);
    }
    // Panels 0 to 3 are filled here; panel 4 stays blank until something calls SetStatusPanelText
    // for it.
    SetStatusPanelText(0, m.xsHMUserName);
    SetStatusPanelText(1, m.xsHMAccessLevel);
    SetStatusPanelText(2, FacilityName);
    SetStatusPanelText(3, GetAgencyInfo(QStringLiteral("NAME")).trimmed());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(search);
    layout->addWidget(tcInmates);
    layout->addWidget(grdInmates, 1);
    layout->addLayout(buttons);
    layout->addWidget(barHMMainMenu);

    // The counts name the tabs; the module writes them here and follows a release here.
    m.InmateCountView = this;
    // The function holds a pointer to this window, so it must not stay in the module after the
    // window is gone; the destructor removes it.
    m.ShowReleasedBooking = [this](const QString &BookNo) { ShowReleasedBooking(BookNo); };
    // Never beyond the screen's available area.
    QSize size(1100, 700);
    if (const QScreen *shown = screen()) size = size.boundedTo(shown->availableGeometry().size());
    resize(size);
    {
        // The first list is read below, once.
        const QSignalBlocker quiet(tcInmates);
        // The counts are made for the window's facility, which holds only to the closing brace.
        // With the tab bar's signals blocked, a tab selected meanwhile through SelectTab would not
        // read a list.
        const THoldmarkFacilityScope own(m, FFacility);
        m.UpdateTabsInmatesCountCaption(tabAllInmates);
    }
    ShowList(tcInmates->currentIndex());
}

// FModule is a guarded pointer and is null when the module was destroyed first; then there is
// nothing to undo. Otherwise the module must lose its ways back to this window, or it would call a
// destroyed object.
TfrmHMMainMenu::~TfrmHMMainMenu()
{
    if (!FModule) return;
    if (FModule->InmateCountView == this) FModule->InmateCountView = nullptr;
    FModule->ShowReleasedBooking = nullptr;
}

void TfrmHMMainMenu::SetTabCaption(int Index, const QString &Caption) { tcInmates->setTabText(Index, Caption); }

// Finds the panel by the object name the constructor gave it, so both places must build the name
// alike. An index without a panel, such as 5, is ignored.
void TfrmHMMainMenu::SetStatusPanelText(int Index, const QString &Text)
{
    if (QLabel *panel = barHMMainMenu->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(Index))) panel->setText(Text);
}

// The list is read through the tab bar's signal, so selecting the tab already in front reads
// nothing.
void TfrmHMMainMenu::SelectTab(int Index) { tcInmates->setCurrentIndex(Index); }

int TfrmHMMainMenu::CurrentTab() const { return tcInmates->currentIndex(); }

// QTabBar signals only a real change, so the tab already in front is read directly. If tab 4 is
// showing and another booking is released, ShowList(4) runs here; from tab 0 the signal runs it.
// Either way the list is read before the pending search is applied.
void TfrmHMMainMenu::SelectInmateTab(int Index)
{
    if (tcInmates->currentIndex() == Index) ShowList(Index);
    else tcInmates->setCurrentIndex(Index);
    ApplyPendingSearch();
}

void TfrmHMMainMenu::ApplyPendingSearch()
{
    if (!FSearchPending) return;
    // Cleared before the search runs, so a call that comes back here meanwhile finds nothing
    // waiting, and a search that fails is not repeated at the next change of tab.
    FSearchPending = false;
    fraHMInmateSearch->SetSearchString(FPendingSearch);
}

void TfrmHMMainMenu::ShowReleasedBooking(const QString &BookNo)
{
    // The search waits for the released tab, whose list it searches.
    FPendingSearch = releasedBookingSearch(BookNo);
    // Text and flag must both be set before the tab is selected, because SelectInmateTab ends by
    // running whatever is pending.
    FSearchPending = true;
    SelectInmateTab(tabReleased);
}

void TfrmHMMainMenu::TabChanged(int Index) { ShowList(Index); }

// Table, filter and row limit are all set while the query is closed, and they stay in it:
// RefreshList later reads the same selection again without choosing it anew.
void TfrmHMMainMenu::ShowList(int Index)
{
    TdtmHoldmark &m = *FModule;
    plat::Dataset &list = *m.qryHoldmark_MainGrid;
    list.close();
    const bool released = Index == tabReleased;
    // Released bookings are read from HMHISTO, and those of the other tabs from HOLDMARK.
    m.SetMainGridTableName(released ? QStringLiteral("HMHISTO") : QStringLiteral("HOLDMARK"));
    const std::pair<QString, QVariant> facility{QStringLiteral("FACICODE"), FFacility.Code};
    switch (Index) {
    case tabWeekenders:
        m.SetMainGridUserFilter(QStringLiteral("AND FACICODE = :FACICODE AND WEEKENER = :WEEKENER AND NAMERELEAS = :NAMERELEAS"),
                                {facility, {QStringLiteral("WEEKENER"), true}, {QStringLiteral("NAMERELEAS"), false}});
        break;
    case tabFederal:
        m.SetMainGridUserFilter(QStringLiteral("AND FACICODE = :FACICODE AND FEDERAL = :FEDERAL AND NAMERELEAS = :NAMERELEAS"),
                                {facility, {QStringLiteral("FEDERAL"), true}, {QStringLiteral("NAMERELEAS"), false}});
        break;
    // Two conditions together: the booking is flagged OTHERCOUNTY and its jurisdiction code
    // differs from the agency's own. With the agency abbreviation "AB", a flagged booking coded
    // "AB" is left out and one coded "CD" is listed.
    case tabOtherJurisdictions:
        m.SetMainGridUserFilter(
            QStringLiteral("AND FACICODE = :FACICODE AND OTHERCOUNTY = :OTHERCOUNTY AND NAMERELEAS = :NAMERELEAS "
                           "AND JURISDICTIONCODE <> :JURISDICTIONCODE"),
            {facility, {QStringLiteral("OTHERCOUNTY"), true}, {QStringLiteral("NAMERELEAS"), false},
             {QStringLiteral("JURISDICTIONCODE"), GetAgencyInfo(QStringLiteral("ABBREV"))}});
        break;
    case tabReleased:
        m.SetMainGridUserFilter(QStringLiteral("AND FACICODE = :FACICODE AND NAMERELEAS = :NAMERELEAS"),
                                {facility, {QStringLiteral("NAMERELEAS"), true}});
        break;
    // Serves the All Inmates tab and would also serve an index without a case of its own, such as
    // the -1 of a tab bar with no current tab.
    default:
        m.SetMainGridUserFilter(QStringLiteral("AND FACICODE = :FACICODE AND NAMERELEAS = :NAMERELEAS"),
                                {facility, {QStringLiteral("NAMERELEAS"), false}});
        break;
    }
    // The released bookings of years: the latest searched for, at most 1000 shown.
    list.setRowLimit(released ? fraHMInmateSearch->FilterList()->ResultsLimit : 0);
    // Opened last, so that it takes the settings above. The 0 given for the other tabs replaces
    // the limit the released tab may have left in this shared query.
    list.open();
    FActions->scheduleUpdate();
}

void TfrmHMMainMenu::RefreshList()
{
    // The list first: a failure to read it (a server out of reach) stops
    // here and is told once, and the counts are not tried after it.
    RefreshDataSet(*FModule->qryHoldmark_MainGrid);
    {
        // The scope covers the counts only. The list needs none, as its facility is already a
        // parameter of the filter.
        const THoldmarkFacilityScope own(*FModule, FFacility);
        FModule->UpdateTabsInmatesCountCaption(tcInmates->currentIndex());
    }
    FActions->scheduleUpdate();
}

void TfrmHMMainMenu::actInmateRecordExecute()
{
    const plat::Dataset &list = *FModule->qryHoldmark_MainGrid;
    // The same condition enables the action, but this method is public and can be called without
    // it; reading the fields needs a current row.
    if (!list.isActive() || list.isEmpty()) return;
    // Number and key are taken as strings before the record opens, so they do not depend on where
    // the list stands afterwards.
    const QString bookNo = list.fieldByName(QStringLiteral("BOOKNO")).asString();
    const QString key = list.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
    // The last argument is true when the row came from the released tab, whose list is read from
    // the other table.
    ViewBookingRecord(bookNo, key, tcInmates->currentIndex() == tabReleased);
    RefreshList();
}

void TfrmHMMainMenu::actNewBookingExecute()
{
    {
        // The booking is made at the window's facility.
        const THoldmarkFacilityScope own(*FModule, FFacility);
        FModule->AddInmateRecord();
    }
    // Runs whether or not a booking was added, and after the facility scope has ended; RefreshList
    // opens its own for the counts.
    RefreshList();
}

bool TfrmHMMainMenu::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on the list opens the booking chosen.
    if (watched == grdInmates && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter pressed with Ctrl, Shift or Alt does not count and goes on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            actInmateRecord->trigger();
            // True ends the handling of the key, so the grid does not act on it as well.
            return true;
        }
    }
    return TQelThemeForm::eventFilter(watched, event);
}

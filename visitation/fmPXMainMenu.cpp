/*
 * Runs the main window of a jail visitation desk, from login and choice of facility to checking
 * visitors in and out. Construction builds the actions, menus and grids, then logs in, opens the
 * facility's lists and connects the grids to them. The data module dtmVisit holds the shared
 * state, above all xtTableInUse for the inmate list shown and tblVisit for the visitor list that
 * the commands act on. Page and tab changes re-read the lists and schedule an update of the
 * check-in and check-out actions. A check-out can lead on to the waiting list, whose rows are
 * locked while an officer handles them.
 */
#include "visitation/fmPXMainMenu.h"

#include "booking/HMLibWidgets.h"
#include "booking/dmHoldmark.h"
#include "foundation/dmSharedINI.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/fmSplash.h"
#include "platform/db/DbError.h"
#include "platform/ui/Application.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "visitation/dmVisit.h"

#include <QAbstractItemDelegate>
#include <QActionGroup>
#include <QIcon>
#include <QPixmap>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QStyleOptionHeader>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace {

// These two names are the suite and module under which access rights are looked up, so changing
// either one changes which rights a login is found to have.
const QString kSuite = QStringLiteral("JAIL");
const QString kModule = QStringLiteral("PARLANE");
// The program's title as one word: the login dialog's caption and the start of the window's.
const QString kProgramTitle = QStringLiteral("Parlane");

// Gets the text to show for an exception. A database error supplies its own message, and what() is
// read as UTF-8 for the others. The handlers of FormCreate and FormShow append the method's name
// to it.
QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const plat::DbError *>(&e)) return db->message();
    return QString::fromUtf8(e.what());
}

// Levels other than limited and full grant nothing.
QString knownLevel(const QString &level)
{
    // Case and surrounding blanks do not matter: " fa " becomes FA, while an empty level or one
    // such as RO becomes XX, which LogIn refuses. Only the level for running the program passes
    // through here; the rights for single commands are normalised where UpdateActions reads them.
    const QString l = level.trimmed().toUpper();
    return l == u"LA" || l == u"FA" ? l : QStringLiteral("XX");
}

// False for a null or closed dataset as well as for an empty one, so a caller can go on to read
// fields without testing these cases separately.
bool hasRows(const plat::Dataset *ds) { return ds && ds->isActive() && !ds->isEmpty(); }

// Reads a field of the current row without failing: no dataset, no rows or no such field gives an
// invalid QVariant. Callers build on how that converts, since toBool gives false, toString gives
// an empty string and isNull gives true. A misspelt field name therefore shows up as a missing
// value and not as an error.
QVariant valueOf(const plat::Dataset *ds, const QString &field)
{
    if (!hasRows(ds)) return {};
    const plat::Field *f = ds->findField(field);
    return f ? f->value() : QVariant();
}

// A small round mark for the restriction log: red while the restriction
// holds, green once it was cancelled.
QIcon restrictionIcon(bool active)
{
    // The disc is 12 pixels wide inside a 14 pixel pixmap, which leaves one pixel on each side for
    // the smoothed edge. It is painted first, because the white bar or tick has to lie on top of
    // it.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(active ? QColor(0xc6, 0x28, 0x28) : QColor(0x2e, 0x7d, 0x32));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1, 1, 12, 12));
    p.setPen(QPen(Qt::white, 2));
    if (active) {
        p.drawLine(QPointF(4, 7), QPointF(10, 7));
    } else {
        QPainterPath tick;
        tick.moveTo(4, 7);
        tick.lineTo(6.5, 9.5);
        tick.lineTo(10.5, 4.5);
        // drawPath fills even an open path with the current brush, so the disc's brush is dropped
        // to leave just the white stroke.
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return QIcon(pixmap);
}

// The visitor status (STATUS 1, 0 and 2) as its words.
std::optional<QVariant> visitorStatus(const QVariant &status, int role)
{
    // The grid asks once per role. Alignment and text are answered here, and nullopt is returned
    // for the other roles.
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return std::nullopt;
    // Without this test a null status would convert to 0 and be shown as disallowed.
    if (status.isNull() || !status.isValid()) return QString();
    switch (status.toInt()) {
    case 1: return QStringLiteral("   Allowed");
    case 0: return QStringLiteral("  Disallowed");
    case 2: return QStringLiteral("   Banned");
    default: return QString();
    }
}

// A restriction of the log as its mark and a tip (Status 0: it holds).
std::optional<QVariant> restrictionStatus(const QVariant &status, int role)
{
    // Status 0 gives the red mark with the tip about restricted visits, and any other number gives
    // the green one with the tip about cancellation. Null is tested first because it would convert
    // to 0 and look like a restriction in force. The display role returns an empty value and not
    // nullopt, so the answer is that there is no text, and the raw number stays out of the cell.
    switch (role) {
    case Qt::DecorationRole: return status.isNull() ? QVariant() : QVariant(restrictionIcon(status.toInt() == 0));
    case Qt::ToolTipRole:
        return status.isNull() ? QVariant()
                               : QVariant(status.toInt() == 0 ? QStringLiteral("Visits restricted") : QStringLiteral("Restriction canceled"));
    case Qt::DisplayRole: return QVariant();
    default: return std::nullopt;
    }
}

using C = plat::GridColumn;

// The field names must match those of both the current and the released inmates' list, because
// ShowInmateList puts either one behind this grid.
const QList<C> kActiveInmatesColumns{
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), C::Text, 16},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), C::Text, 14},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), C::Text, 12},
    {QStringLiteral("typeofinmate"), QStringLiteral("Type"), QStringLiteral("Flags"), C::Text, 5},
    {QStringLiteral("ALLOWVISIT"), QStringLiteral("Allow Visits?"), QStringLiteral("Flags"), C::Check, 10},
    {QStringLiteral("SUICIDEW"), QStringLiteral("Suicidal"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("ESCAPERISK"), QStringLiteral("Escape Risk"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("WEEKENER"), QStringLiteral("Weekender"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("NAMERELEAS"), QStringLiteral("Release"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("CalculatedRemainingToday"), QStringLiteral("Currently"), QStringLiteral("Visit Time Remaining"), C::Text, 9},
    {QStringLiteral("CalculatedRemainingWeek"), QStringLiteral("For Week"), QStringLiteral("Visit Time Remaining"), C::Text, 9},
    {QStringLiteral("CELLNO"), QStringLiteral("Cell No"), {}, C::Text, 9},
    {QStringLiteral("BOOKNO"), QStringLiteral("Booking No"), {}, C::Text, 12},
    {QStringLiteral("VORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
};

// The status column is drawn through visitorStatus, so its 0, 1 or 2 appears as words. The
// visitor's and the inmate's names use the same captions and are told apart by their group
// headings.
const QList<C> kAllVisitorsColumns{
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Visitor Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Visitor Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Visitor Name"), C::Text, 10},
    {QStringLiteral("WARRANT"), QStringLiteral("Warrant(s)"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("ACTIVE"), QStringLiteral("Visiting"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("STATUS"), QStringLiteral("Can Visit"), QStringLiteral("Flags"), C::Text, 10, visitorStatus},
    {QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), QStringLiteral("Flags"), C::Check, 11},
    {QStringLiteral("Inmate_LastName"), QStringLiteral("Last Name"), QStringLiteral("Inmate Name"), C::Text, 14},
    {QStringLiteral("Inmate_FirstName"), QStringLiteral("First Name"), QStringLiteral("Inmate Name"), C::Text, 12},
    {QStringLiteral("Inmate_MiddleName"), QStringLiteral("Middle Name"), QStringLiteral("Inmate Name"), C::Text, 10},
    {QStringLiteral("VVORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
    {QStringLiteral("DATE"), QStringLiteral("Entry Date"), {}, C::Text, 10},
    {QStringLiteral("INM_BOOKNO"), QStringLiteral("Linked To Inmate"), {}, C::Text, 13},
    {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, C::Text, 12},
    {QStringLiteral("EXPIRED"), QStringLiteral("Ban Expiration Date"), {}, C::Text, 16},
};

const QList<C> kBanVisitorsColumns{
    {QStringLiteral("VVORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), C::Text, 10},
    {QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), QStringLiteral("Flags"), C::Check, 11},
    {QStringLiteral("DATE"), QStringLiteral("Entry Date"), {}, C::Text, 10},
    {QStringLiteral("EXPIRED"), QStringLiteral("Ban Expiration Date"), {}, C::Text, 16},
    {QStringLiteral("BANCOMMENT"), QStringLiteral("Banned Comments"), {}, C::RichText, 40},
};

const QList<C> kCurrentlyVisitingColumns{
    {QStringLiteral("TimeRemainToday"), QStringLiteral("Currently"), QStringLiteral("Visiting Time Remaining"), C::Text, 10},
    {QStringLiteral("TimeRemainWeek"), QStringLiteral("For Week"), QStringLiteral("Visiting Time Remaining"), C::Text, 10},
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), C::Text, 10},
    {QStringLiteral("Booth"), QStringLiteral("Booth"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("PassId"), QStringLiteral("Pass ID"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("ALLOWVISIT"), QStringLiteral("Allow Visits?"), QStringLiteral("Flags"), C::Check, 10},
    {QStringLiteral("SUICIDEW"), QStringLiteral("Suicidal"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("ESCAPERISK"), QStringLiteral("Escape Risk"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("WEEKENER"), QStringLiteral("Weekender"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("NAMERELEAS"), QStringLiteral("Release"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("CELLNO"), QStringLiteral("Cell No"), {}, C::Text, 9},
    {QStringLiteral("BOOKNO"), QStringLiteral("Booking No"), {}, C::Text, 12},
    {QStringLiteral("VORNID"), QStringLiteral("MNI No"), {}, C::Text, 11},
};

// The first column is the tick box. Its ticks are read back as UniqueKey values by CheckInVisitor,
// once BuildLists has named that field as the mark key.
const QList<C> kWaitingListColumns{
    {QStringLiteral("Selected"), QString(), {}, C::Mark, 3},
    {QStringLiteral("ArrivalDateTime"), QStringLiteral("Arrival"), {}, C::Text, 18},
    {QStringLiteral("VName"), QStringLiteral("Visitor Name"), {}, C::Text, 30},
    {QStringLiteral("HMName"), QStringLiteral("Inmate Name"), {}, C::Text, 30},
    {QStringLiteral("CELLNO"), QStringLiteral("Cell No"), {}, C::Text, 9},
};

// These are the visitors of one inmate, so unlike the list of all visitors it has no inmate
// columns. The booking number is still read from its query by the visitor log and the check-out.
const QList<C> kInmateVisitorsColumns{
    {QStringLiteral("LNAME"), QStringLiteral("Last Name"), QStringLiteral("Name"), C::Text, 14},
    {QStringLiteral("FNAME"), QStringLiteral("First Name"), QStringLiteral("Name"), C::Text, 12},
    {QStringLiteral("MNAME"), QStringLiteral("Middle Name"), QStringLiteral("Name"), C::Text, 10},
    {QStringLiteral("ISVICTIM"), QStringLiteral("Victim"), QStringLiteral("Flags"), C::Check, 6},
    {QStringLiteral("WARRANT"), QStringLiteral("Warrant(s)"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("ACTIVE"), QStringLiteral("Visiting"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("STATUS"), QStringLiteral("Can Visit"), QStringLiteral("Flags"), C::Text, 10, visitorStatus},
    {QStringLiteral("PERMANENTBAN"), QStringLiteral("Permanent Ban"), QStringLiteral("Flags"), C::Check, 11},
    {QStringLiteral("ScheduledDateTime"), QStringLiteral("Scheduled Date / Time"), {}, C::Text, 18},
    {QStringLiteral("RELATIONSHIP"), QStringLiteral("Relationship"), {}, C::Text, 12},
    {QStringLiteral("EXPIRED"), QStringLiteral("Ban Expiration Date"), {}, C::Text, 16},
};

const QList<C> kVisitLogColumns{
    {QStringLiteral("LOGENTRYDATETIME"), QStringLiteral("Date In / Time In"), QStringLiteral("TimeFrame"), C::Text, 18},
    {QStringLiteral("TIMEOUT"), QStringLiteral("Time Out"), QStringLiteral("TimeFrame"), C::Text, 9},
    {QStringLiteral("TOTALTIME"), QStringLiteral("Total Visit Time"), QStringLiteral("TimeFrame"), C::Text, 13},
    {QStringLiteral("ScheduledDateTime"), QStringLiteral("Scheduled Date / Time"), QStringLiteral("TimeFrame"), C::Text, 18},
    {QStringLiteral("BOOTH"), QStringLiteral("Booth"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("PASSID"), QStringLiteral("Pass ID"), QStringLiteral("Location"), C::Text, 8},
    {QStringLiteral("ACTIVE"), QStringLiteral("Visiting"), QStringLiteral("Flags"), C::Check, 7},
    {QStringLiteral("COMPLETED"), QStringLiteral("Completed"), QStringLiteral("Flags"), C::Check, 9},
    {QStringLiteral("COMMENT"), QStringLiteral("Comments"), {}, C::Text, 40},
};

// Status holds a number that restrictionStatus turns into an icon and a tip, so the column needs
// little width.
const QList<C> kRestrictionLogColumns{
    {QStringLiteral("Status"), QStringLiteral("Status"), {}, C::Text, 6, restrictionStatus},
    {QStringLiteral("EnteredOn"), QStringLiteral("Entered On"), {}, C::Text, 16},
    {QStringLiteral("EnteredByName"), QStringLiteral("Entered By"), {}, C::Text, 18},
    {QStringLiteral("ExpireDateDisp"), QStringLiteral("Expires On"), {}, C::Text, 11},
    {QStringLiteral("Comment"), QStringLiteral("Comment"), {}, C::Text, 36},
    {QStringLiteral("CancelOn"), QStringLiteral("Canceled On"), {}, C::Text, 16},
    {QStringLiteral("CancelByName"), QStringLiteral("Canceled By"), {}, C::Text, 18},
};

} // namespace

// ---------------------------------------------------------------- TfrmPXMainMenu: layout

TfrmPXMainMenu::TfrmPXMainMenu(QWidget *parent, const QStringList &AParameters)
    : TQelMainThemeForm(parent), FParameters(AParameters)
{
    // The widgets must exist before FormCreate, which selects a page, opens the lists and attaches
    // the grids. The global pointer is set first, so it is already valid while the rest is being
    // built.
    setObjectName(QStringLiteral("frmPXMainMenu"));
    frmPXMainMenu = this;
    SetPosition(TFormPosition::ScreenCenter);
    BuildComponents();
    FormCreate();
}

TfrmPXMainMenu::~TfrmPXMainMenu()
{
    // The progress window normally goes in FormShow. This covers a window destroyed before it was
    // ever shown, and deleting a null pointer does nothing.
    delete frmJail_Progress.data();
}

// Adding the action to the window does two things: its shortcut works even when no menu contains
// it, and actions() can later list it, which BuildActions uses to disable all commands at once.
QAction *TfrmPXMainMenu::NewAction(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    addAction(action);
    return action;
}

// A button that runs an action and follows its enabled state, under a caption of its own.
QPushButton *TfrmPXMainMenu::ActionButton(const char *name, const QString &caption, QAction *action)
{
    // The enabled state is copied once at the start, since changed reports only later changes. The
    // button is the context object of that connection, so the connection ends with the button. A
    // click triggers the action, which means a command has one handler however it is reached.
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    return button;
}

// The button itself stays enabled and just opens its menu; what may be done is decided by the
// actions inside. The menu has to exist already, which is why BuildMenus runs before the button
// bar is built.
QPushButton *TfrmPXMainMenu::MenuButton(const char *name, const QString &caption, QMenu *menu)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(QLatin1String(name));
    button->setMenu(menu);
    return button;
}

void TfrmPXMainMenu::BuildActions()
{
    // The actions come first in the window's construction, because the menus and buttons are made
    // from them and copy their enabled state. An action created without a key here can still be
    // reached through its menu or button.
    const auto alt = [](Qt::Key key) { return QKeySequence(Qt::ALT | key); };
    PXViewVisitor = NewAction("PXViewVisitor", QStringLiteral("View"), alt(Qt::Key_V));
    PXAddVisitor = NewAction("PXAddVisitor", QStringLiteral("Add Visitor"), alt(Qt::Key_A));
    PXDeleteVisitor = NewAction("PXDeleteVisitor", QStringLiteral("Delete Visitor"), alt(Qt::Key_D));
    PXCheckIn = NewAction("PXCheckIn", QStringLiteral("Check In"), alt(Qt::Key_I));
    PXCheckOut = NewAction("PXCheckOut", QStringLiteral("Check Out"), alt(Qt::Key_O));
    actCheckOutAll = NewAction("actCheckOutAll", QStringLiteral("Check Out A&ll"));
    actAllowVisitorToVisit = NewAction("actAllowVisitorToVisit", QStringLiteral("Allow Visitor"));
    actDisallowVisitor = NewAction("actDisallowVisitor", QStringLiteral("Disallow Visitor"));
    actAllowInmateVisit = NewAction("actAllowInmateVisit", QStringLiteral("Allow Visits"));
    actDisallowInamteVisits = NewAction("actDisallowInamteVisits", QStringLiteral("Disallow Visits"));
    actEditLogCommentOrInmateRestriction = NewAction("actEditLogCommentOrInmateRestriction", QStringLiteral("Edit Log Comment"));
    actAddToWaitList = NewAction("actAddToWaitList", QStringLiteral("&Add to Waiting List"));
    actRemoveFromWaitList = NewAction("actRemoveFromWaitList", QStringLiteral("&Remove from Waiting List"));
    actReports = NewAction("actReports", QStringLiteral("Reports"));
    actOptions = NewAction("actOptions", QStringLiteral("Record Options"));
    PXHelp = NewAction("PXHelp", QStringLiteral("Visitation Help"));
    // The menu item's F1 first (shown in the menu), then the action's own Alt+H.
    PXHelp->setShortcuts({QKeySequence(Qt::Key_F1), alt(Qt::Key_H)});
    PXAbout = NewAction("PXAbout", QStringLiteral("About.."));
    PXChangeFacility = NewAction("PXChangeFacility", QStringLiteral("Change Facility"));
    PXCloseMainForm = NewAction("PXCloseMainForm", QStringLiteral("Close"), alt(Qt::Key_C));
    actFind = NewAction("actFind", QStringLiteral("&Find"));
    // Space is the menu item's shortcut, Alt+F the action's.
    actFind->setShortcuts({QKeySequence(Qt::Key_Space), alt(Qt::Key_F)});

    actSortByBookNo = NewAction("actSortByBookNo", QStringLiteral("By Book No"));
    actSortByMNINo = NewAction("actSortByMNINo", QStringLiteral("By MNI No"));
    actSortByFullName = NewAction("actSortByFullName", QStringLiteral("By Full Name"));
    actSortByLastName = NewAction("actSortByLastName", QStringLiteral("By Last Name"));
    actSortByFirstName = NewAction("actSortByFirstName", QStringLiteral("By First Name"));
    actSortByMiddleName = NewAction("actSortByMiddleName", QStringLiteral("By Middle Name"));
    actSortByCellNo = NewAction("actSortByCellNo", QStringLiteral("By Cell No"));
    actSortByEntryDate = NewAction("actSortByEntryDate", QStringLiteral("By Entry Date"));
    actSortByBanExpiration = NewAction("actSortByBanExpiration", QStringLiteral("By Ban Expiration Date"));
    actByInmateLastName = NewAction("actByInmateLastName", QStringLiteral("By Inmate Last Name"));
    actByInmateFirstName = NewAction("actByInmateFirstName", QStringLiteral("By Inmate First Name"));
    actByInmateMiddleName = NewAction("actByInmateMiddleName", QStringLiteral("By Inmate Middle Name"));
    // A QActionGroup is exclusive by default, so ticking one sort order unticks the one before.
    // Last name starts as the ticked one, in step with the LNAME order that FormCreate stores.
    auto *sorts = new QActionGroup(this);
    for (QAction *a : {actSortByBookNo, actSortByMNINo, actSortByFullName, actSortByLastName, actSortByFirstName,
                       actSortByMiddleName, actSortByCellNo, actSortByEntryDate, actSortByBanExpiration,
                       actByInmateLastName, actByInmateFirstName, actByInmateMiddleName}) {
        a->setCheckable(true);
        sorts->addAction(a);
    }
    actSortByLastName->setChecked(true);

    // These four are created before the loop below and so are among the actions it disables.
    actVisitorLog = NewAction("actVisitorLog", QStringLiteral("Visitor [XX] Log"));
    actInmateVisitorLog = NewAction("actInmateVisitorLog", QStringLiteral("Inmate [XX] Visitor Log"));
    actInmateVisitationForm = NewAction("actInmateVisitationForm", QStringLiteral("Inmate [XX] Visitation Form"));
    actInmateVisitorList = NewAction("actInmateVisitorList", QStringLiteral("Inmate [XX] Visitor List"));

    // The commands of the desk's later work are here with their captions and
    // keys, and stay disabled until that work gives them their handlers.
    for (QAction *a : actions())
        a->setEnabled(false);
    // These two are usable from the start. Change Facility is enabled later by
    // UpdateChangeFacilityAction, and the check-in and check-out commands by UpdateActions, so
    // their state here is just the starting one.
    actOptions->setEnabled(true);
    PXCloseMainForm->setEnabled(true);
    connect(PXChangeFacility, &QAction::triggered, this, [this] { PXChangeFacilityExecute(); });
    // The false says that no check-out came before, so on pages other than the waiting list the
    // visitor selected on screen is the one checked in. The true below makes a single check-out
    // offer the next waiting visitor.
    connect(PXCheckIn, &QAction::triggered, this, [this] { CheckInVisitor(false); });
    connect(PXCheckOut, &QAction::triggered, this, [this] { CheckOutVisitor(true); });
    connect(actCheckOutAll, &QAction::triggered, this, [this] { actCheckOutAllExecute(); });
    connect(PXCloseMainForm, &QAction::triggered, this, [this] { PXCloseMainFormExecute(); });
}

void TfrmPXMainMenu::BuildMenus()
{
    // Where a menu uses a command's own caption, the action itself is added and its state follows
    // by itself. Where the wording differs, a separate item is made that copies the enabled state
    // and triggers the command. The actions must therefore exist before this method runs.
    QMenuBar *mmVisit = menuBar();
    mmVisit->setObjectName(QStringLiteral("mmVisit"));

    mnuFile = mmVisit->addMenu(QStringLiteral("File"));
    miExit = mnuFile->addAction(QStringLiteral("E&xit"));
    miExit->setObjectName(QStringLiteral("miExit"));
    miExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    connect(miExit, &QAction::triggered, this, [this] { miExitClick(); });

    mnuView = mmVisit->addMenu(QStringLiteral("View"));
    miShowHideSearchBar = mnuView->addAction(QStringLiteral("Hide &Search Bar"));
    miShowHideSavedSearches = mnuView->addAction(QStringLiteral("Hide Saved Sea&rches"));
    miShowHideInmateVisitors = mnuView->addAction(QStringLiteral("Hide &Inmate Visitors"));
    // Nothing is connected to these items here, so they are shown disabled.
    for (QAction *a : mnuView->actions()) a->setEnabled(false);

    mnuOptions = mmVisit->addMenu(QStringLiteral("Options"));
    mnuOptions->menuAction()->setObjectName(QStringLiteral("Options1"));
    // Only changes are followed, with no copy at the start, because actOptions is already enabled
    // when the menu is made. The Reports menu further down starts from a disabled action and so
    // copies the state first.
    connect(actOptions, &QAction::changed, this, [this] { mnuOptions->menuAction()->setEnabled(actOptions->isEnabled()); });
    mnuOptions->addAction(PXChangeFacility);
    mnuVisitors = mnuOptions->addMenu(QStringLiteral("Visitors"));
    mnuVisitors->addActions({PXCheckOut, PXCheckIn, PXViewVisitor, PXAddVisitor, PXDeleteVisitor});
    mnuExportInmatesGridData = mnuOptions->addMenu(QStringLiteral("Export Inmates Grid Data"));
    Clipboard1 = mnuExportInmatesGridData->addAction(QStringLiteral("Clipboard"));
    Text1 = mnuExportInmatesGridData->addAction(QStringLiteral("Text"));
    ToHTMLFile1 = mnuExportInmatesGridData->addAction(QStringLiteral("HTML File"));
    Excel1 = mnuExportInmatesGridData->addAction(QStringLiteral("Excel"));
    // The single items are disabled here. The submenu as a whole is switched separately in
    // FormShow, by the right to see juvenile information.
    for (QAction *a : mnuExportInmatesGridData->actions()) a->setEnabled(false);
    mnuOptions->addAction(actFind);

    mnuReports = mmVisit->addMenu(QStringLiteral("Reports"));
    mnuReports->menuAction()->setEnabled(actReports->isEnabled());
    connect(actReports, &QAction::changed, this, [this] { mnuReports->menuAction()->setEnabled(actReports->isEnabled()); });

    mnuHelp = mmVisit->addMenu(QStringLiteral(" Help "));
    mnuHelp->menuAction()->setObjectName(QStringLiteral("mhHelp"));
    // A separate item is needed because its caption differs from that of PXHelp. It copies the
    // state once, follows later changes and passes its click on, and About below works in the same
    // way.
    QAction *help = mnuHelp->addAction(QStringLiteral("Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setEnabled(PXHelp->isEnabled());
    connect(PXHelp, &QAction::changed, help, [help, this] { help->setEnabled(PXHelp->isEnabled()); });
    connect(help, &QAction::triggered, PXHelp, &QAction::trigger);
    QAction *about = mnuHelp->addAction(QStringLiteral("About"));
    about->setEnabled(PXAbout->isEnabled());
    connect(PXAbout, &QAction::changed, about, [about, this] { about->setEnabled(PXAbout->isEnabled()); });
    connect(about, &QAction::triggered, PXAbout, &QAction::trigger);

    // This pop-up serves two grids, the one with all visitors and the one with the selected
    // inmate's visitors.
    PpmVisitorStatus = new QMenu(this);
    PpmVisitorStatus->setObjectName(QStringLiteral("PpmVisitorStatus"));
    PpmVisitorStatus->addActions({PXCheckOut, PXCheckIn, actAllowVisitorToVisit, actDisallowVisitor, actAddToWaitList,
                                  actRemoveFromWaitList});
    ppmAllowOrDisallowInmate = new QMenu(this);
    ppmAllowOrDisallowInmate->setObjectName(QStringLiteral("ppmAllowOrDisallowInmate"));
    // The pop-up names the two restriction commands at length.
    for (const auto &[action, caption] : {std::pair{actAllowInmateVisit, QStringLiteral("Cancel Visitation Restriction (Allow Visits)")},
                                          std::pair{actDisallowInamteVisits, QStringLiteral("Add Visitation Restriction (Disallow Visits)")}}) {
        QAction *item = ppmAllowOrDisallowInmate->addAction(caption);
        // A plain pointer is taken because C++17 lambdas cannot capture a structured binding. It
        // is captured by value, so it remains valid after the loop variable is gone.
        QAction *command = action;
        item->setEnabled(command->isEnabled());
        connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
        connect(item, &QAction::triggered, command, &QAction::trigger);
    }
    // ppmWaitingList is the pop-up of the waiting-list grid, while pmWaitingList further down
    // belongs to the button in the bar. Only the button's menu offers adding to the list.
    ppmWaitingList = new QMenu(this);
    ppmWaitingList->setObjectName(QStringLiteral("ppmWaitingList"));
    ppmWaitingList->addActions({PXCheckIn, actRemoveFromWaitList});
    pmSort = new QMenu(this);
    pmSort->setObjectName(QStringLiteral("pmSort"));
    pmSort->addActions({actSortByBookNo, actSortByMNINo, actSortByFullName, actSortByLastName, actSortByFirstName,
                        actSortByMiddleName, actSortByCellNo, actSortByEntryDate, actSortByBanExpiration,
                        actByInmateLastName, actByInmateFirstName, actByInmateMiddleName});
    pmCheckInOut = new QMenu(this);
    pmCheckInOut->setObjectName(QStringLiteral("pmCheckInOut"));
    pmCheckInOut->addActions({PXCheckIn, PXCheckOut});
    pmWaitingList = new QMenu(this);
    pmWaitingList->setObjectName(QStringLiteral("pmWaitingList"));
    pmWaitingList->addActions({actAddToWaitList, actRemoveFromWaitList});
}

QWidget *TfrmPXMainMenu::BuildButtonBar()
{
    // Most buttons run an action directly, and two open menus built by BuildMenus. The stretch
    // before the last button pushes Exit to the right edge, away from the others.
    pnlButtons = new QWidget(this);
    pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto *row = new QHBoxLayout(pnlButtons);
    row->setContentsMargins(6, 4, 6, 4);
    btnView = ActionButton("btnView", QStringLiteral("View"), PXViewVisitor);
    btnAdd = ActionButton("btnAdd", QStringLiteral("Add Visitor"), PXAddVisitor);
    btnCheckInOut = MenuButton("btnCheckInOut", QStringLiteral("Check In/Out"), pmCheckInOut);
    btnWaitingList = MenuButton("btnWaitingList", QStringLiteral("Waiting List"), pmWaitingList);
    btnEditLogComment = ActionButton("btnEditLogComment", QStringLiteral("Edit Comment"), actEditLogCommentOrInmateRestriction);
    btnDelete = ActionButton("btnDelete", QStringLiteral("Delete Visitor"), PXDeleteVisitor);
    btnFind = ActionButton("btnFind", QStringLiteral("&Find"), actFind);
    btnClose = ActionButton("btnClose", QStringLiteral("E&xit"), PXCloseMainForm);
    for (QPushButton *b : {btnView, btnAdd, btnCheckInOut, btnWaitingList, btnEditLogComment, btnDelete, btnFind})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(btnClose);
    return pnlButtons;
}

QWidget *TfrmPXMainMenu::BuildLists()
{
    pgeInmatesAndAllVisitors = new QTabWidget(this);
    pgeInmatesAndAllVisitors->setObjectName(QStringLiteral("pgeInmatesAndAllVisitors"));

    // Wraps a grid in a named page. The grid is created without a parent, and adding it to the
    // layout makes it a child of the page, which then owns it.
    auto page = [this](const char *name, QWidget *grid) {
        auto *sheet = new QWidget(pgeInmatesAndAllVisitors);
        sheet->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(grid, 1);
        return sheet;
    };

    dbgActiveInmates = new plat::DataGrid(QStringLiteral("dbgActiveInmates"), kActiveInmatesColumns);
    dbgActiveInmates->setPopupMenu(ppmAllowOrDisallowInmate);
    tsInmates = page("tsInmates", dbgActiveInmates);
    rdFilterGroup = new QGroupBox(tsInmates);
    rdFilterGroup->setObjectName(QStringLiteral("rdFilterGroup"));
    auto *filterRow = new QHBoxLayout(rdFilterGroup);
    filterRow->setContentsMargins(6, 2, 6, 2);
    rbAllActiveInmates = new QRadioButton(QStringLiteral("All Active Inmates"), rdFilterGroup);
    rbReleasedInmates = new QRadioButton(QStringLiteral("Released Inmates"), rdFilterGroup);
    FFilterButtons = new QButtonGroup(this);
    // The ids matter: rdFilterGroupClick takes id 0 to mean the current inmates and anything else
    // the released ones. The first button is checked here to agree with the list that FormCreate
    // puts in use.
    FFilterButtons->addButton(rbAllActiveInmates, 0);
    FFilterButtons->addButton(rbReleasedInmates, 1);
    rbAllActiveInmates->setChecked(true);
    filterRow->addWidget(rbAllActiveInmates);
    filterRow->addWidget(rbReleasedInmates);
    lblYouAreLookingTO = new QLabel(QStringLiteral("Currently Viewing Active Inmates"), rdFilterGroup);
    lblYouAreLookingTO->setObjectName(QStringLiteral("lblYouAreLookingTO"));
    lblYouAreLookingTO->setAlignment(Qt::AlignCenter);
    QFont labelFont = lblYouAreLookingTO->font();
    labelFont.setBold(true);
    lblYouAreLookingTO->setFont(labelFont);
    filterRow->addWidget(lblYouAreLookingTO, 1);
    // The page helper gave this page a QVBoxLayout, so the cast holds, and the filter row lands
    // below the grid.
    static_cast<QVBoxLayout *>(tsInmates->layout())->addWidget(rdFilterGroup);

    dbgrdVisitors2 = new plat::DataGrid(QStringLiteral("dbgrdVisitors2"), kAllVisitorsColumns);
    dbgrdVisitors2->setPopupMenu(PpmVisitorStatus);
    tsAllVisitors = page("tsAllVisitors", dbgrdVisitors2);
    dbgrdBanVisitors = new plat::DataGrid(QStringLiteral("dbgrdBanVisitors"), kBanVisitorsColumns);
    tsBanVisitors = page("tsBanVisitors", dbgrdBanVisitors);
    dbgCurrentlyVisiting = new plat::DataGrid(QStringLiteral("dbgCurrentlyVisiting"), kCurrentlyVisitingColumns);
    tsCurrentlyVisiting = page("tsCurrentlyVisiting", dbgCurrentlyVisiting);
    dbgWaitingList = new plat::DataGrid(QStringLiteral("dbgWaitingList"), kWaitingListColumns);
    dbgWaitingList->setPopupMenu(ppmWaitingList);
    // Ticks are kept by this field's value. CheckInVisitor reads those values back and locates
    // each row by the same field, so both places must name the same key.
    dbgWaitingList->setMarkKeyField(QStringLiteral("UniqueKey"));
    tsWaitingList = page("tsWaitingList", dbgWaitingList);

    // The order of these calls sets the tab indexes, and the page code compares currentIndex with
    // pgInmates, pgAllVisitors and the other constants. Moving a tab without its constant would
    // make the wrong list load. The last caption is replaced by one with a count as soon as the
    // waiting list is read.
    pgeInmatesAndAllVisitors->addTab(tsInmates, QStringLiteral("Inmate Selection"));
    pgeInmatesAndAllVisitors->addTab(tsAllVisitors, QStringLiteral("All Visitors"));
    pgeInmatesAndAllVisitors->addTab(tsBanVisitors, QStringLiteral("Banned Visitors"));
    pgeInmatesAndAllVisitors->addTab(tsCurrentlyVisiting, QStringLiteral("Currently Visiting"));
    pgeInmatesAndAllVisitors->addTab(tsWaitingList, QStringLiteral("Waiting List"));
    return pgeInmatesAndAllVisitors;
}

QWidget *TfrmPXMainMenu::BuildDetails()
{
    pgctrlVisitorsAndLog = new QTabWidget(this);
    pgctrlVisitorsAndLog->setObjectName(QStringLiteral("pgctrlVisitorsAndLog"));
    // Builds a page around one grid and adds it as a tab straight away. The order of the three
    // calls below therefore fixes the indexes that dtInmateVisitors, dtVisitorLog and
    // dtRestrictionLog are compared with.
    auto tab = [this](const char *name, plat::DataGrid *grid, const QString &caption) {
        auto *sheet = new QWidget(pgctrlVisitorsAndLog);
        sheet->setObjectName(QLatin1String(name));
        auto *layout = new QVBoxLayout(sheet);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(grid);
        pgctrlVisitorsAndLog->addTab(sheet, caption);
        return sheet;
    };
    dbgrdVisitors1 = new plat::DataGrid(QStringLiteral("dbgrdVisitors1"), kInmateVisitorsColumns);
    dbgrdVisitors1->setPopupMenu(PpmVisitorStatus);
    tsInmateVisitors = tab("tsInmateVisitors", dbgrdVisitors1, QStringLiteral("Selected Inmate Visitors"));
    DBgrdHistoricalVisits = new plat::DataGrid(QStringLiteral("DBgrdHistoricalVisits"), kVisitLogColumns);
    DBgrdHistoricalVisits->setToolTip(QStringLiteral("To Edit Comments Double-Click On Comments Cell"));
    tsVisitorLog = tab("tsVisitorLog", DBgrdHistoricalVisits, QStringLiteral("Selected Visitor Log"));
    dgrInmateVisitationRestrictionLog = new plat::DataGrid(QStringLiteral("dgrInmateVisitationRestrictionLog"), kRestrictionLogColumns);
    dgrInmateVisitationRestrictionLog->setToolTip(QStringLiteral("Double-Click to view full comment"));
    tsInmateVisitationRestrictionLog =
        tab("tsInmateVisitationRestrictionLog", dgrInmateVisitationRestrictionLog, QStringLiteral("Inmate Visitation Restriction Log"));
    // Rows twice as high, for the comments.
    for (plat::DataGrid *grid : {DBgrdHistoricalVisits, dgrInmateVisitationRestrictionLog}) {
        // The height is taken from the grid's own default and doubled, so a default of 24 pixels
        // becomes 48. Word wrap makes use of the second line.
        grid->verticalHeader()->setDefaultSectionSize(2 * grid->verticalHeader()->defaultSectionSize());
        grid->setWordWrap(true);
    }
    return pgctrlVisitorsAndLog;
}

void TfrmPXMainMenu::BuildComponents()
{
    // Actions, then menus, then the widgets: each step uses what the one before created, such as
    // the pop-up menus given to the grids in BuildLists.
    BuildActions();
    BuildMenus();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlMain"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    SplitInmateVisitors = new QSplitter(Qt::Vertical, central);
    SplitInmateVisitors->setObjectName(QStringLiteral("SplitInmateVisitors"));
    SplitInmateVisitors->setHandleWidth(10);
    SplitInmateVisitors->setChildrenCollapsible(true);

    // A widget created with a QSplitter as its parent is inserted into it at once, so creation
    // order decides the panes. The same holds for the search box and the saved-searches panel
    // below.
    pnlFormTop = new QWidget(SplitInmateVisitors);
    pnlFormTop->setObjectName(QStringLiteral("pnlFormTop"));
    auto *top = new QVBoxLayout(pnlFormTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);

    SplitSearchBar = new QSplitter(Qt::Vertical, pnlFormTop);
    SplitSearchBar->setObjectName(QStringLiteral("SplitSearchBar"));
    gbSearch = new QGroupBox(QStringLiteral("Search"), SplitSearchBar);
    gbSearch->setObjectName(QStringLiteral("gbSearch"));
    // The four search frames go here, one visible at a time.
    gbSearch->setFixedHeight(131);
    SplitSavedSearches = new QSplitter(Qt::Horizontal, SplitSearchBar);
    SplitSavedSearches->setObjectName(QStringLiteral("SplitSavedSearches"));
    // BuildLists is added before the saved-searches panel is created, which makes the lists pane 0
    // and the panel pane 1, as the stretch factors below expect.
    SplitSavedSearches->addWidget(BuildLists());
    pnlSavedSearches = new QWidget(SplitSavedSearches);
    pnlSavedSearches->setObjectName(QStringLiteral("pnlSavedSearches"));
    // The four saved-search frames go here, one visible at a time.
    pnlSavedSearches->setMinimumWidth(180);
    // All extra width goes to the lists and none to the saved searches, which keep roughly their
    // starting 190 pixels when the window grows.
    SplitSavedSearches->setStretchFactor(0, 1);
    SplitSavedSearches->setStretchFactor(1, 0);
    SplitSavedSearches->setSizes({800, 190});
    // The search box has a fixed height, so extra height belongs to the pane with the lists.
    SplitSearchBar->setStretchFactor(0, 0);
    SplitSearchBar->setStretchFactor(1, 1);
    // The search bar's splitter is locked.
    SplitSearchBar->handle(1)->setEnabled(false);
    top->addWidget(SplitSearchBar, 1);

    pnlLeyendAndSearch = new QWidget(pnlFormTop);
    pnlLeyendAndSearch->setObjectName(QStringLiteral("pnlLeyendAndSearch"));
    auto *strip = new QHBoxLayout(pnlLeyendAndSearch);
    strip->setContentsMargins(2, 0, 2, 0);
    pbCheckOutAllVisitors = ActionButton("pbCheckOutAllVisitors", QStringLiteral("Check Out A&ll"), actCheckOutAll);
    // Hidden from the start. Only the page of current visits shows this button, and each page
    // change hides it again first.
    pbCheckOutAllVisitors->hide();
    pbSort = MenuButton("pbSort", QStringLiteral("Sort"), pmSort);
    pbSort->setToolTip(QStringLiteral("Sort Options (Tip: Click Column Headings For Quicker Sorting)"));
    pbSelectAllWaitingList = new QPushButton(QStringLiteral("&Select All"), pnlLeyendAndSearch);
    pbSelectAllWaitingList->setObjectName(QStringLiteral("pbSelectAllWaitingList"));
    pbClearAllWaitingList = new QPushButton(QStringLiteral("C&lear Selected"), pnlLeyendAndSearch);
    pbClearAllWaitingList->setObjectName(QStringLiteral("pbClearAllWaitingList"));
    // Their handlers belong to the waiting list's own work.
    pbSelectAllWaitingList->setEnabled(false);
    pbClearAllWaitingList->setEnabled(false);
    // Both buttons appear only on the waiting-list page, through pgeInmatesAndAllVisitorsChange.
    pbSelectAllWaitingList->hide();
    pbClearAllWaitingList->hide();
    strip->addWidget(pbCheckOutAllVisitors);
    strip->addStretch(1);
    strip->addWidget(pbSelectAllWaitingList);
    strip->addWidget(pbClearAllWaitingList);
    strip->addWidget(pbSort);
    top->addWidget(pnlLeyendAndSearch);

    // The top panel is already in the splitter through its parent. Adding it again moves it to the
    // end, after which the details go in as pane 1.
    SplitInmateVisitors->addWidget(pnlFormTop);
    SplitInmateVisitors->addWidget(BuildDetails());
    // Extra height is shared three to two between the lists and the details. The officer can fold
    // the details away with the handle, but not the lists.
    SplitInmateVisitors->setStretchFactor(0, 3);
    SplitInmateVisitors->setStretchFactor(1, 2);
    SplitInmateVisitors->setCollapsible(0, false);
    layout->addWidget(SplitInmateVisitors, 1);
    layout->addWidget(BuildButtonBar());
    setCentralWidget(central);

    barPXMainMenu = new QStatusBar(this);
    barPXMainMenu->setObjectName(QStringLiteral("barPXMainMenu"));
    barPXMainMenu->setSizeGripEnabled(false);
    // One width for each of the four panels, and the loop's limit has to match. The panels are
    // found again by index, for instance by StatusPanelText, so new ones belong at the end. As
    // permanent widgets they are not covered by temporary status messages.
    const int widths[] = {150, 150, 340, 120};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(barPXMainMenu);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFixedWidth(widths[i]);
        barPXMainMenu->addPermanentWidget(panel);
    }
    setStatusBar(barPXMainMenu);

    tmrVisitorsAndInmates = new QTimer(this);
    tmrVisitorsAndInmates->setObjectName(QStringLiteral("tmrVisitorsAndInmates"));
    // One minute, in milliseconds. The timer is only set up here and is started by FormShow, once
    // the window is on screen.
    tmrVisitorsAndInmates->setInterval(60000);
    tmrBlinkVisitTimeToday = new QTimer(this);
    tmrBlinkVisitTimeToday->setObjectName(QStringLiteral("tmrBlinkVisitTimeToday"));

    // Settings for the facility lookup used at login. Change Facility goes through the data
    // module's own dialog, so a change made here does not reach that one.
    wwLkpSelectFaci.caption = QStringLiteral("Select Facility");
    wwLkpSelectFaci.columns = {{QStringLiteral("FACILITYID"), QStringLiteral("Facility Code"), 12},
                               {QStringLiteral("FACILITYDESC"), QStringLiteral("Facility Desc"), 40}};
    wwLkpSelectFaci.upperCase = true;
    wwLkpSelectFaci.focusSearch = true;
}

QString TfrmPXMainMenu::StatusPanelText(int Index) const
{
    // The cast gives null when the panel is not a label or there is none, and the caller then gets
    // an empty string.
    const auto *panel = qobject_cast<QLabel *>(StatusBarPanel(barPXMainMenu, Index));
    return panel ? panel->text() : QString();
}

QString TfrmPXMainMenu::VisitorsTitle(bool singular) const
{
    // For code A1 and description North the title reads "Parlane Visitors [ A1 - North ]", or
    // "Parlane Visitor [ A1 - North ]" in the singular form. Without the data module both parts
    // are empty, and the brackets hold just the dash.
    const QString code = dtmVisit ? dtmVisit->xsFACICODE : QString();
    const QString desc = dtmVisit ? dtmVisit->xsFACIDESC : QString();
    return kProgramTitle + (singular ? QStringLiteral(" Visitor [ ") : QStringLiteral(" Visitors [ ")) + code +
           QStringLiteral(" - ") + desc + QStringLiteral(" ]");
}


// ---------------------------------------------------------------- creation

void TfrmPXMainMenu::FormCreate()
{
    // Starts the desk in a fixed order: settings, login, facility, lists, and only then the
    // connections. The widgets have been built by now, but nothing is attached to them yet, so
    // choosing the first page here triggers no loading.
    resize(1024, 740);
    FSearchBarVisible = FSavedSearchesVisible = FInmateVisitorsVisible = true;
    pgeInmatesAndAllVisitors->setCurrentIndex(pgInmates);
    FGridSortOrder = QStringLiteral("LNAME");
    try {
        // Everything below dereferences these three modules, so a missing one becomes a clear
        // message and the end of the program. The booking module is tested separately, since its
        // features are treated as optional here.
        if (!dtmVisit || !dtmAccess || !dtmJAILCFG)
            throw std::logic_error("The desk's data modules were not created before its window.");
        // The list of current inmates is the one in use at the start. This agrees with the checked
        // filter button and with FActiveInmatesSelected, which is set once the lists are open.
        dtmVisit->xtTableInUse = dtmVisit->tblHoldmark;
        dtmVisit->xbUserAbort = false;
        // The released list never reads more than its first thousand rows.
        dtmVisit->qryJailHistory->setRowLimit(1000);

        dtmJAILCFG->TurnHMCFGTalesOn();
        // The splash window is finished and removed before the login dialog can open.
        if (frmSplash) {
            frmSplash->PrimaryStepIt(8, QStringLiteral("Completed"));
            delete frmSplash.data();
        }

        // Each of these returns false when the officer gives up or is refused, with xbUserAbort
        // already set. The return leaves the whole method, so no grid is attached and no signal
        // connected.
        if (!LogIn(FParameters)) return;
        if (!ChooseFacility()) return;
        OpenFacilityLists();

        FActiveInmatesSelected = true;
        if (dtmHoldmark)
            dtmHoldmark->xsAddVisitorAsVictim =
                dtmAccess->GetAccessLevel(dtmVisit->xsPXLoginName, kSuite, QStringLiteral("HOLDMARK"), QStringLiteral("AddVisitorAsVic"));
    } catch (const plat::AbortError &) {
        // An abort ends the program without a message, while the other exceptions are shown first.
        plat::Application::terminate();
    } catch (const std::exception &e) {
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" On TfrmPXMainMenu.FormCreate"));
        plat::Application::terminate();
    }

    // The window follows the data module's lists from now on.
    if (!dtmVisit) return;
    // The grids are attached after the lists are open, and the signals after that, so the loading
    // above runs neither the page code nor the action updates.
    dbgActiveInmates->setDataSource(dtmVisit->dtsHoldmark);
    dbgrdVisitors2->setDataSource(dtmVisit->dtsVisit);
    dbgrdBanVisitors->setDataSource(dtmVisit->dtsBanVisitors);
    dbgCurrentlyVisiting->setDataSource(dtmVisit->dtsCurrentlyVisiting);
    dbgWaitingList->setDataSource(dtmVisit->dtsWaitingList);
    dbgrdVisitors1->setDataSource(dtmVisit->dtsFilteredVisit);
    DBgrdHistoricalVisits->setDataSource(dtmVisit->dtsVSTLog);
    // This grid takes its dataset directly, and only when the booking module is there. Without
    // that module the restriction log stays unattached.
    if (dtmHoldmark) dgrInmateVisitationRestrictionLog->setDataSet(dtmHoldmark->qryHMVisitRestrictionLog);
    connect(dtmVisit, &TdtmVisit::InmateRowChanged, this, &TfrmPXMainMenu::InmateRowChanged);
    connect(pgeInmatesAndAllVisitors, &QTabWidget::currentChanged, this, [this] { pgeInmatesAndAllVisitorsChange(); });
    connect(pgctrlVisitorsAndLog, &QTabWidget::currentChanged, this, [this] { pgctrlVisitorsAndLogChange(); });
    connect(FFilterButtons, &QButtonGroup::idClicked, this, [this] { rdFilterGroupClick(); });
    // The check-in and check-out commands follow the rows, the pages and the tabs.
    for (plat::Dataset *ds : {static_cast<plat::Dataset *>(dtmVisit->tblHoldmark), static_cast<plat::Dataset *>(dtmVisit->qryJailHistory),
                              static_cast<plat::Dataset *>(dtmVisit->qryFilteredVisit), static_cast<plat::Dataset *>(dtmVisit->qryAllVisitors),
                              static_cast<plat::Dataset *>(dtmVisit->qryBanVisitors),
                              static_cast<plat::Dataset *>(dtmVisit->qryCurrentlyVisiting),
                              static_cast<plat::Dataset *>(dtmVisit->qryWaitingList)}) {
        // Rows can move in several lists during one operation, so these signals merely ask for an
        // update and ScheduleActionUpdate merges the requests.
        connect(ds, &plat::Dataset::scrolled, this, [this] { ScheduleActionUpdate(); });
        connect(ds, &plat::Dataset::reset, this, [this] { ScheduleActionUpdate(); });
        connect(ds, &plat::Dataset::rowChanged, this, [this] { ScheduleActionUpdate(); });
    }
    // Connected after the handlers that load the page or tab. Qt calls slots in the order of their
    // connection, so the lists are already reloaded when the update is requested.
    connect(pgeInmatesAndAllVisitors, &QTabWidget::currentChanged, this, [this] { ScheduleActionUpdate(); });
    connect(pgctrlVisitorsAndLog, &QTabWidget::currentChanged, this, [this] { ScheduleActionUpdate(); });
    // The first state is set by hand, because the signals connected above report only later
    // changes.
    UpdateActions();
    if (dtmJAILCFG) {
        // The number of facilities decides whether changing is possible, so the action is checked
        // again each time that table is reset, and once now.
        connect(dtmJAILCFG->tblCFGFACI, &plat::Dataset::reset, this, [this] { UpdateChangeFacilityAction(); });
        UpdateChangeFacilityAction();
    }
}

bool TfrmPXMainMenu::LogIn(const QStringList &parameters)
{
    // Gets a login and its level, from the dialog when the program has no parameters and otherwise
    // from the first two parameters, name and level. On false the abort flag has been set; on true
    // the data module holds the name and a level of LA or FA.
    QString name;
    QString level;
    if (parameters.isEmpty()) {
        name = dtmAccess->Login(kProgramTitle, true);
        // A blank name means that the login did not take place. It ends the start without a
        // further message.
        if (name.trimmed().isEmpty()) {
            dtmVisit->xbUserAbort = true;
            return false;
        }
        level = dtmAccess->GetAccessLevel(name, kSuite, kModule, QStringLiteral("RUN"));
    } else {
        // Honoured only for a login mapped to the operating-system user, at the
        // lower of the given level and the login's own (else the dialog).
        level = parameters.value(1).trimmed();
        // value() gives an empty string for a parameter that is missing, so a command line with
        // just a name does not fail here.
        name = dtmAccess->LoginFromCommandLine(kProgramTitle, parameters.value(0).trimmed(), level, kSuite, kModule,
                                               QStringLiteral("RUN"));
        if (name.trimmed().isEmpty()) {
            dtmVisit->xbUserAbort = true;
            return false;
        }
    }
    dtmVisit->xsPXLoginName = name;
    // The level is reduced to LA, FA or XX before it is stored. The test below then needs just one
    // comparison to refuse an empty or unknown level.
    dtmVisit->xsPXAccessLevel = knownLevel(level);
    if (dtmVisit->xsPXAccessLevel == u"XX") {
        plat::Prompt::current().error(
            QStringLiteral("You have insufficient rights to access this module. Contact your System Administrator."));
        dtmVisit->xbUserAbort = true;
        return false;
    }
    return true;
}

bool TfrmPXMainMenu::ChooseFacility()
{
    // Settles which facility the desk works for. With none configured the program is told to end,
    // with one it is taken without asking, and with two or more the officer chooses. False is
    // returned only when the officer cancels.
    plat::Dataset &facilities = *dtmJAILCFG->tblCFGFACI;
    if (!facilities.isActive()) {
        facilities.open();
        facilities.first();
    }
    // Copies the current row's code, description and key together, so the three always belong to
    // the same facility. The table must stand on the wanted row when this is called.
    auto take = [this, &facilities] {
        dtmVisit->xsFACICODE = facilities.fieldByName(QStringLiteral("FACILITYID")).asString();
        dtmVisit->xsFACIDESC = facilities.fieldByName(QStringLiteral("FACILITYDESC")).asString();
        dtmVisit->xsFACIUKey = facilities.fieldByName(QStringLiteral("UniqueKey")).asString();
    };
    if (facilities.isEmpty()) {
        plat::Prompt::current().warning(QStringLiteral("No Facilities had been configure. Please contact you administrator"));
        plat::Application::terminate();
        // The facility is left blank and not at an earlier value. The result is still true,
        // because the officer did not cancel.
        dtmVisit->xsFACICODE.clear();
        dtmVisit->xsFACIDESC.clear();
        dtmVisit->xsFACIUKey.clear();
        return true;
    }
    if (facilities.recordCount() < 2) {
        take();
        return true;
    }
    // The dialog comes back until a row with a code is chosen or the officer cancels.
    for (;;) {
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(facilities, wwLkpSelectFaci);
        if (!chosen.accepted) {
            dtmVisit->xbUserAbort = true;
            return false;
        }
        // Moves the table to the chosen row before it is read. When nothing is marked, the row the
        // table already stands on counts as the choice.
        if (!chosen.selected.isEmpty()) facilities.gotoBookmark(chosen.selected.last());
        if (facilities.fieldByName(QStringLiteral("FACILITYID")).asString().trimmed().isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("A Facility needs to be selected."));
            continue;
        }
        take();
        return true;
    }
}

void TfrmPXMainMenu::OpenFacilityLists()
{
    // Opens the lists for the chosen facility behind a progress window, which stays open when this
    // method ends and is removed by FormShow. The five steps here bring the bar from 0 to 50 and
    // the three in FormShow to 80, before it is deleted.
    TdtmVisit &v = *dtmVisit;
    const QString code = v.xsFACICODE.trimmed();
    auto *progress = new TfrmJail_Progress(this);
    frmJail_Progress = progress;
    progress->lblProcess->setText(QStringLiteral("Please wait while Parlane settings are loading."));
    progress->show();
    progress->prgJAIL->setRange(0, 100);
    progress->prgJAIL->setValue(0);
    progress->prgJAIL->setStep(10);
    auto step = [progress] {
        progress->prgJAIL->stepIt();
        // Lets the progress window repaint between the openings. User input is held back, so no
        // click can start a command while the lists are half open.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    if (!v.tblVisit->isActive()) v.tblVisit->open();
    step();
    // Closed first, so that the open after the parameter change runs the query for this facility.
    v.qryCurrentlyVisiting->close();
    v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), code);
    v.qryCurrentlyVisiting->open();
    step();
    v.SetInmateFacility(*v.tblHoldmark, code);
    v.tblHoldmark->open();
    step();
    v.qryWaitingList->close();
    v.qryWaitingList->params().set(QStringLiteral("FaciCode"), code);
    // The list has just been closed, so this call opens it with the new parameter and also writes
    // its count on the tab.
    RefreshWaitingListTab();
    step();
    // One second. The timer is not started here, since it runs only for the page of current
    // visits.
    tmrBlinkVisitTimeToday->setInterval(1000);
    RefreshAccessLevels();
    step();
    setWindowTitle(VisitorsTitle(false));
    // Written last: an exception in one of the openings leaves this method before a log-in row is
    // stored.
    v.WriteParlaneTransLog(QString(), QString(), QString(), QStringLiteral("Log In Parlane"), QString(), etLogIn);
}

void TfrmPXMainMenu::RefreshAccessLevels()
{
    // Reads the login's right for each command once and keeps it, so UpdateActions can decide
    // without asking the database at each row change. The values are stored as they come, which is
    // why they are trimmed and put in upper case there. A right changed while the program runs is
    // not seen until this is called again.
    TdtmVisit &v = *dtmVisit;
    const QString login = v.xsPXLoginName;
    auto level = [&](const QString &module, const char *section) {
        return dtmAccess->GetAccessLevel(login, kSuite, module, QLatin1String(section));
    };
    v.xsAddVisitorsAccess = level(kModule, "ADD_VISITORS");
    v.xsDeleteVisitorsAccess = level(kModule, "DELETE_VISITORS");
    v.xsAllowOrDisallowAccess = level(kModule, "ALLOW_DISALLOW");
    v.xsCheckInVisitorsAccess = level(kModule, "CHECKIN_VISITOR");
    v.xsCheckOutVisitorsAccess = level(kModule, "CHECKOUTVISITOR");
    FEditInmateVisitRestrictionAccess = level(kModule, "EDITRESTRICTION");
    // This right is looked up under another module name than the rest, since it is not specific to
    // this program.
    v.xsHMViewJuvenileInfoAccessLevel = level(QStringLiteral("ALL_APPS"), "VIEWJUV");
}

void TfrmPXMainMenu::RefreshWaitingListTab()
{
    if (!dtmVisit) return;
    plat::Dataset &list = *dtmVisit->qryWaitingList;
    // An open list is read again and a closed one opened, so callers may close it first to change
    // its parameter. With four people waiting the tab then reads "Waiting List [ 4 ]".
    if (list.isActive()) RefreshDataSet(list);
    else list.open();
    pgeInmatesAndAllVisitors->setTabText(pgWaitingList, QStringLiteral("Waiting List [ %1 ]").arg(list.recordCount()));
}

void TfrmPXMainMenu::UpdateChangeFacilityAction()
{
    // Changing needs somewhere to go: with one facility, or with the table closed, the command is
    // off.
    plat::Dataset *facilities = dtmJAILCFG ? dtmJAILCFG->tblCFGFACI : nullptr;
    PXChangeFacility->setEnabled(facilities && facilities->isActive() && facilities->recordCount() >= 2);
}

// ---------------------------------------------------------------- showing

void TfrmPXMainMenu::showEvent(QShowEvent *event)
{
    TQelMainThemeForm::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored. The flag makes FormShow run once, on the first showing that the program itself
    // asked for.
    if (FShown || event->spontaneous()) return;
    FShown = true;
    FormShow();
}

void TfrmPXMainMenu::FormShow()
{
    TdtmVisit *v = dtmVisit;
    try {
        if (!v) throw std::logic_error("The desk's data module is gone.");
        auto step = [] {
            // The pointer is tested at each step, because the progress window may not exist.
            if (frmJail_Progress) frmJail_Progress->prgJAIL->stepIt();
        };
        step();
        const QString login = v->xsPXLoginName.trimmed();
        const QString level = v->xsPXAccessLevel.trimmed();
        if (auto *panel = qobject_cast<QLabel *>(StatusBarPanel(barPXMainMenu, 0)))
            panel->setText(QStringLiteral(" User Name: [") + login + QStringLiteral("]"));
        if (auto *panel = qobject_cast<QLabel *>(StatusBarPanel(barPXMainMenu, 1)))
            panel->setText(QStringLiteral(" User Access Level: [") + level + QStringLiteral("]"));
        dbgActiveInmates->setFocus();
        step();
        SetStatusBarInfo(barPXMainMenu, v->xsPXLoginName, St_PX_VersionInfo.Items().value(2),
                         GetAgencyInfo(QStringLiteral("NAME")).trimmed(), v->xsPXAccessLevel);
        setWindowTitle(VisitorsTitle(false));
        // Exporting takes the full right to juvenile information. A limited right does not enable
        // the menu.
        mnuExportInmatesGridData->menuAction()->setEnabled(v->xsHMViewJuvenileInfoAccessLevel == u"FA");
        step();
        // The minute timer starts only now, after the first loading, so it cannot fire while the
        // window is still being set up.
        tmrVisitorsAndInmates->start();
        delete frmJail_Progress.data();
    } catch (const std::exception &e) {
        // The progress window goes first, so that it does not stand in front of the error message.
        delete frmJail_Progress.data();
        plat::Prompt::current().error(messageOf(e) + QStringLiteral(" On TfrmPXMainMenu.FormShow"));
        plat::Application::terminate();
    }
}

// ---------------------------------------------------------------- pages and tabs

void TfrmPXMainMenu::ShowDetails(bool visible) { pgctrlVisitorsAndLog->setVisible(visible); }

// Loads the visitors of the inmate on the current row of the given list. The filter text is put
// into the query as a macro: an empty one gives all of the inmate's visitors, and the page of
// current visits passes its own condition. The query is closed before the macro changes, so it is
// run again with the new text. With no inmate row the booking number is an invalid value. The
// restriction log moves along only when the list given is the inmate list in use.
void TfrmPXMainMenu::ReopenInmateVisitors(plat::Dataset *inmates, const QString &visitingFilter)
{
    TdtmVisit &v = *dtmVisit;
    const QVariant bookNo = valueOf(inmates, QStringLiteral("BOOKNO"));
    v.qryFilteredVisit->close();
    v.qryFilteredVisit->setMacro(QStringLiteral("IsVisitingFilter"), visitingFilter);
    ReopenAllWithParam({v.qryFilteredVisit}, QStringLiteral("INM_BOOKNO"), bookNo);
    v.qryFilteredVisit->first();
    // The restrictions shown are those of the same inmate, whichever list was re-read last.
    if (inmates == v.xtTableInUse && dtmHoldmark && dtmHoldmark->qryHMVisitRestrictionLog)
        ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), bookNo);
}

void TfrmPXMainMenu::pgeInmatesAndAllVisitorsChange()
{
    if (!dtmVisit) return;
    TdtmVisit &v = *dtmVisit;
    try {
        plat::BusyCursor busy;
        // Prepares the page that came in front. Whatever belongs to single pages, such as the
        // timer, the ticks and the extra buttons, is first put back, and then the page's own
        // branch turns on what it needs. Change Facility calls this directly to reload the current
        // page, so it must also work when the page did not change.
        const int page = pgeInmatesAndAllVisitors->currentIndex();
        const QString code = v.xsFACICODE.trimmed();
        tmrBlinkVisitTimeToday->stop();
        // Ticks do not outlive a change of page, so a later check-in cannot pick up rows ticked
        // earlier and no longer in view.
        dbgWaitingList->clearMarks();
        pbCheckOutAllVisitors->hide();
        pbSelectAllWaitingList->setVisible(page == pgWaitingList);
        pbClearAllWaitingList->setVisible(page == pgWaitingList);
        // The restriction log follows the inmate list, so its tab is offered only on that page.
        pgctrlVisitorsAndLog->setTabVisible(dtRestrictionLog, page == pgInmates);
        pbSort->setEnabled(page == pgInmates || page == pgAllVisitors || page == pgBanVisitors);
        // The commands read the visitor from tblVisit. On these three pages that must be the
        // selected inmate's visitors, while the two visitor pages put their own query there
        // further down.
        if (page == pgInmates || page == pgCurrentlyVisiting || page == pgWaitingList) v.SetTblVisit(v.qryFilteredVisit);
        else ShowDetails(false);

        switch (page) {
        case pgInmates: {
            // The list the grid shows, current or released, and the visitors of its inmate.
            plat::Dataset *inmates = v.xtTableInUse ? v.xtTableInUse.data() : v.tblHoldmark;
            // The inmate list is read again before its visitors are, because they are looked up
            // from the row it then stands on. A released list that was never opened is left
            // closed.
            if (inmates->isActive()) RefreshDataSet(*inmates);
            ShowDetails(true);
            ReopenInmateVisitors(inmates, QString());
            break;
        }
        case pgAllVisitors:
        case pgBanVisitors: {
            // The query is closed, given the facility and made the current visitor list before it
            // is opened, so its first rows already count as the visitors that the commands act on.
            TQvMSQuery *list = page == pgAllVisitors ? v.qryAllVisitors : v.qryBanVisitors;
            list->close();
            list->params().set(QStringLiteral("FACICODE"), code);
            v.SetTblVisit(list);
            list->open();
            break;
        }
        case pgCurrentlyVisiting:
            ShowDetails(true);
            ReopenInmateVisitors(v.qryCurrentlyVisiting, TdtmVisit::kVisitingFilter);
            pbCheckOutAllVisitors->show();
            if (v.qryCurrentlyVisiting->isActive()) RefreshDataSet(*v.qryCurrentlyVisiting);
            else v.qryCurrentlyVisiting->open();
            // The other pages leave the timer stopped.
            tmrBlinkVisitTimeToday->start();
            break;
        case pgWaitingList:
            ShowDetails(false);
            RefreshWaitingListTab();
            break;
        default: break;
        }
    } catch (...) {
        // An exception must not travel out through a Qt signal, so whatever goes wrong here is
        // handed to the common handler.
        plat::Uncaught::handle(std::current_exception());
    }
}

void TfrmPXMainMenu::pgctrlVisitorsAndLogChange()
{
    if (!dtmVisit) return;
    TdtmVisit &v = *dtmVisit;
    try {
        // Loads the log behind the tab that came in front. The logs are read when their tab is
        // opened; the first tab's visitors need nothing here because the page code loads them.
        const int tab = pgctrlVisitorsAndLog->currentIndex();
        mnuVisitors->menuAction()->setEnabled(tab == dtInmateVisitors);
        if (tab == dtVisitorLog) {
            const bool rows = hasRows(v.qryFilteredVisit);
            // The values are matched to the names by position, booking number first. With no
            // visitor selected both become XXXX, so the query still runs and an earlier visitor's
            // log does not stay on screen.
            ReopenAllWithParam({v.qryVSTLog}, QStringLiteral("BOOKNO;VVORNID"),
                               QVariantList{rows ? valueOf(v.qryFilteredVisit, QStringLiteral("INM_BOOKNO")) : QVariant(QStringLiteral("XXXX")),
                                            rows ? valueOf(v.qryFilteredVisit, QStringLiteral("VVORNID")) : QVariant(QStringLiteral("XXXX"))});
        } else if (tab == dtRestrictionLog && dtmHoldmark) {
            // The restrictions of the inmate shown, whether or not he has visitors.
            plat::Dataset *inmates = dbgActiveInmates->dataSet();
            // The inmate comes from whatever list the grid shows, so this works for released
            // inmates as well.
            ReopenAllWithParam({dtmHoldmark->qryHMVisitRestrictionLog}, QStringLiteral("BookNo"),
                               hasRows(inmates) ? valueOf(inmates, QStringLiteral("BookNo")) : QVariant(QStringLiteral("XXXX")));
        }
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
}

// ---------------------------------------------------------------- current or released inmates

void TfrmPXMainMenu::rdFilterGroupClick() { SetActiveInmatesSelected(FFilterButtons->checkedId() == 0); }

// The grid's source and xtTableInUse must change together. ReopenInmateVisitors compares its list
// with xtTableInUse to decide whether the restriction log moves too, and the page code re-reads
// the list named there.
void TfrmPXMainMenu::ShowInmateList(plat::Dataset *inmates)
{
    dtmVisit->dtsHoldmark->setDataSet(inmates);
    dtmVisit->xtTableInUse = inmates;
}

void TfrmPXMainMenu::SetActiveInmatesSelected(bool Value)
{
    // Nothing happens when the choice is unchanged, so clicking the checked button again does not
    // reload the lists.
    if (Value == FActiveInmatesSelected || !dtmVisit) return;
    FActiveInmatesSelected = Value;
    TdtmVisit &v = *dtmVisit;
    try {
        plat::BusyCursor busy;
        tmrVisitorsAndInmates->stop();
        if (Value) {
            // The method is also called from the check-in, when a waiting visitor needs the list
            // of current inmates. The button is then set here to match, and setting it from code
            // does not send idClicked.
            if (!rbAllActiveInmates->isChecked()) rbAllActiveInmates->setChecked(true);
            ShowInmateList(v.tblHoldmark);
            if (v.tblHoldmark->isActive()) RefreshDataSet(*v.tblHoldmark);
            else v.tblHoldmark->open();
            ReopenInmateVisitors(v.tblHoldmark, QString());
            lblYouAreLookingTO->setText(QStringLiteral("Currently Viewing Active Inmates"));
        } else {
            if (!rbReleasedInmates->isChecked()) rbReleasedInmates->setChecked(true);
            ShowInmateList(v.qryJailHistory);
            // The facility is given to the released list only while it is closed. Once open it
            // keeps its rows, because Change Facility moves it to the new facility itself.
            if (!v.qryJailHistory->isActive()) v.SetInmateFacility(*v.qryJailHistory, v.xsFACICODE);
            // The 1000 in this text is the row limit set in FormCreate, so the two have to be
            // changed together.
            lblYouAreLookingTO->setText(QStringLiteral("Currently Viewing Released Inmates (Results Limited To 1000)"));
            // Opening it moves the visitors and the restriction log to its first row.
            if (!v.qryJailHistory->isActive()) v.qryJailHistory->open();
            ReopenInmateVisitors(v.qryJailHistory, QString());
        }
        // Painted at once, without waiting for the event loop.
        lblYouAreLookingTO->repaint();
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
}

// ---------------------------------------------------------------- change of facility

void TfrmPXMainMenu::PXChangeFacilityExecute()
{
    // Moves the whole desk to another facility. The new code, description and key are stored
    // first, then the lists are given the new code, and at the end the current page is reloaded as
    // if it had just been opened.
    if (!dtmVisit || !dtmJAILCFG) return;
    TdtmVisit &v = *dtmVisit;
    // Declared outside the try block so that the handler can remove the window too. It is a
    // guarded pointer, so deleting is harmless when the window was never made or is already gone.
    QPointer<TfrmJail_Progress> progress;
    try {
        // A cancelled dialog leaves here before a field or list is touched, so the old facility
        // stays in force.
        if (!v.ExecuteLookupDialog(v.dlstSelectFaci, *dtmJAILCFG->tblCFGFACI)) return;
        progress = new TfrmJail_Progress(this);
        frmJail_Progress = progress;
        progress->lblProcess->setText(QStringLiteral("Please wait while facility settings load."));
        progress->show();
        progress->prgJAIL->setRange(0, 100);
        progress->prgJAIL->setValue(0);
        progress->prgJAIL->setStep(45);

        plat::Dataset &faci = *dtmJAILCFG->tblCFGFACI;
        // The dialog leaves its choice as the current row of the facility table, and that row is
        // read here.
        v.xsFACICODE = faci.fieldByName(QStringLiteral("FACILITYID")).asString();
        v.xsFACIDESC = faci.fieldByName(QStringLiteral("FACILITYDESC")).asString();
        v.xsFACIUKey = faci.fieldByName(QStringLiteral("UniqueKey")).asString();
        for (int i = 0; i < 3; ++i) progress->prgJAIL->stepIt();
        const QString code = v.xsFACICODE.trimmed();

        // Every list of the desk moves to the new facility, the visitor list of the page among them.
        for (TQvMSQuery *list : {v.qryAllVisitors, v.qryBanVisitors}) list->params().set(QStringLiteral("FACICODE"), code);
        // The two visitor queries above only get their new parameter and run when their page is
        // shown. The lists from here on are reopened at once.
        v.tblVisit->close();
        v.tblVisit->open();
        v.qryCurrentlyVisiting->close();
        v.qryCurrentlyVisiting->params().set(QStringLiteral("FACICODE"), code);
        v.qryCurrentlyVisiting->open();
        v.SetInmateFacility(*v.qryJailHistory, code);
        // The released inmates are opened even when the current ones are on screen.
        // SetActiveInmatesSelected can then switch to them without setting the facility again.
        v.qryJailHistory->open();
        v.SetInmateFacility(*v.tblHoldmark, code);
        v.tblHoldmark->open();
        // Closed so that the refresh below opens it with the new facility, which also brings the
        // count on the tab up to date.
        v.qryWaitingList->close();
        v.qryWaitingList->params().set(QStringLiteral("FaciCode"), code);
        RefreshWaitingListTab();
        // The page's own lists follow its rules again (the visitors of the inmate shown, of the visiting inmate).
        pgeInmatesAndAllVisitorsChange();
        setWindowTitle(VisitorsTitle(true));
        delete progress.data();
    } catch (...) {
        delete progress.data();
        plat::Uncaught::handle(std::current_exception());
    }
}

// ---------------------------------------------------------------- closing

void TfrmPXMainMenu::PXCloseMainFormExecute() { close(); }

void TfrmPXMainMenu::miExitClick()
{
    // The note is only stored here, and closeEvent writes it. The log can therefore tell this menu
    // item from the other ways of closing, which use "Parlane Log Out".
    FLogOutNote = QStringLiteral("Log Out Parlane");
    close();
}

void TfrmPXMainMenu::WriteLogOut(const QString &note)
{
    // A failure to write the row is reported but not passed on, so it cannot keep the window from
    // closing.
    try {
        if (dtmVisit) dtmVisit->WriteParlaneTransLog(QString(), QString(), QString(), note, QString(), etLogOut);
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
}

void TfrmPXMainMenu::closeEvent(QCloseEvent *event)
{
    // The note is taken and cleared before the question. If the officer answers no, a later close
    // by another way does not inherit it.
    const QString note = FLogOutNote.isEmpty() ? QStringLiteral("Parlane Log Out") : FLogOutNote;
    FLogOutNote.clear();
    // Stays false when the question itself fails, so the window remains open.
    bool close = false;
    try {
        close = plat::Prompt::current().confirm(QStringLiteral("Are you sure you want to exit?"));
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
    if (!close) {
        event->ignore();
        return;
    }
    // One log-out row, once the officer has confirmed.
    WriteLogOut(note);
    // With the timers stopped, neither can fire between accepting the close and the deletion of
    // the window, which the attribute below brings about.
    tmrVisitorsAndInmates->stop();
    tmrBlinkVisitTimeToday->stop();
    setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

// ---------------------------------------------------------------- enabling of check-in and check-out

void TfrmPXMainMenu::ScheduleActionUpdate()
{
    // Many row signals within one operation lead to a single update: the first one starts a zero
    // timer, and the rest return while it is pending. The update thus runs after the operation,
    // when the lists have settled. The flag is cleared before the update, so a signal raised
    // during it can ask for another.
    if (FActionUpdatePending) return;
    FActionUpdatePending = true;
    QTimer::singleShot(0, this, [this] {
        FActionUpdatePending = false;
        UpdateActions();
    });
}

void TfrmPXMainMenu::UpdateActions()
{
    // Works out from the page, the rows and the rights which of the three commands may run. The
    // results start as false and all three are set at the end, so a page that does not mention a
    // command turns it off.
    if (!dtmVisit) return;
    const TdtmVisit &v = *dtmVisit;
    const int page = pgeInmatesAndAllVisitors->currentIndex();
    const QString m = v.xsPXAccessLevel.trimmed().toUpper();
    const QString in = v.xsCheckInVisitorsAccess.trimmed().toUpper();
    const QString out = v.xsCheckOutVisitorsAccess.trimmed().toUpper();
    // A level of XX hides juveniles. The grid's columns do not include that field, but it is read
    // from the list's current row.
    const bool juvenileHidden = v.xsHMViewJuvenileInfoAccessLevel.trimmed().toUpper() == u"XX";
    const plat::Dataset *inmates = dbgActiveInmates->dataSet();
    const plat::Dataset *visitor = v.tblVisit;
    // isVisibleTo asks whether the details would be visible if the window were. This gives the
    // right answer even on the first call, which comes before the window is shown.
    const bool detailOpen = FInmateVisitorsVisible && pgctrlVisitorsAndLog->isVisibleTo(this);
    const bool firstTab = pgctrlVisitorsAndLog->currentIndex() == dtInmateVisitors;
    const bool inmateRow = hasRows(inmates);
    const bool inmateAllowed = inmateRow && valueOf(inmates, QStringLiteral("ALLOWVISIT")).toBool();
    // False only when juveniles are hidden and the inmate on the row is one. With no row it is
    // true, but the other conditions then keep the commands off.
    const bool inmateShown = !juvenileHidden || !(inmateRow && valueOf(inmates, QStringLiteral("JUVENILE")).toBool());
    const bool visitorRow = hasRows(visitor);
    const bool visiting = visitorRow && valueOf(visitor, QStringLiteral("ACTIVE")).toBool();
    const QVariant status = valueOf(visitor, QStringLiteral("STATUS"));
    const bool allowedVisitor = !status.isNull() && status.toInt() == 1;

    bool checkIn = false, checkOut = false, checkOutAll = false;
    switch (page) {
    case pgInmates: {
        // On this page the commands need a current inmate who may have visits, and a visitor row
        // in the first tab of an open details panel. Released inmates fail at the first condition.
        const bool base = FActiveInmatesSelected && inmateAllowed && inmateShown && detailOpen && firstTab && visitorRow;
        // This page asks for FA in both the command's right and the program's level, which is
        // stricter than the waiting-list page. With a check-in right of LA and a level of FA,
        // check-in is off here but on there as soon as somebody waits.
        checkIn = in == u"FA" && m == u"FA" && base && allowedVisitor && !visiting;
        // The visitor's status is not asked, so somebody who is no longer allowed can still be
        // checked out while visiting.
        checkOut = out == u"FA" && m == u"FA" && base && visiting;
        break;
    }
    case pgAllVisitors:
        // visiting already implies a visitor row. The juvenile test looks at the visitor's record
        // here, because no inmate list is behind this page.
        checkOut = out == u"FA" && m == u"FA" && FActiveInmatesSelected && visiting &&
                   !(juvenileHidden && valueOf(visitor, QStringLiteral("JUVENILE")).toBool());
        break;
    case pgCurrentlyVisiting:
        // A right that is neither XX nor empty is enough here, provided the program's level is not
        // LA. Empty has to be tested as well, since these rights were stored as they came.
        checkOut = out != u"XX" && !out.isEmpty() && m != u"LA" && visitorRow && firstTab;
        // Checking everybody out needs the same right as checking one out here.
        checkOutAll = out != u"XX" && !out.isEmpty() && m != u"LA" && hasRows(v.qryCurrentlyVisiting);
        break;
    case pgWaitingList:
        checkIn = in != u"XX" && !in.isEmpty() && m != u"LA" && hasRows(v.qryWaitingList);
        break;
    default: break;
    }
    PXCheckIn->setEnabled(checkIn);
    PXCheckOut->setEnabled(checkOut);
    actCheckOutAll->setEnabled(checkOutAll);
}

// ---------------------------------------------------------------- waiting-row locks

bool TfrmPXMainMenu::LockWaitingListRow()
{
    // Locks the current waiting row, so that two officers do not check in the same visitor. The
    // key is remembered only after the lock is obtained, and only one key is held, so an earlier
    // lock must be released before the next is taken. False means that there is no row or somebody
    // else has it.
    TdtmVisit &v = *dtmVisit;
    const QString key = valueOf(v.qryWaitingList, QStringLiteral("UniqueKey")).toString();
    if (key.isEmpty()) return false;
    try {
        if (!LockRecordByUniqueKey(*v.dbJail, QStringLiteral("HMVisitWaiting"), key)) return false;
    } catch (const EQvDBLockError &) {
        // A lock error counts as the row being taken. Other exceptions go on to the caller.
        return false;
    }
    FLockedWaitingListKey = key;
    return true;
}

bool TfrmPXMainMenu::UnlockWaitingListRow()
{
    // Calling this without a lock does no harm and returns false. The key is cleared before the
    // unlocking, so a failure there does not make a later call try the same key again.
    if (FLockedWaitingListKey.isEmpty() || !dtmVisit) return false;
    const QString key = FLockedWaitingListKey;
    FLockedWaitingListKey.clear();
    return UnlockRecordByUniqueKey(*dtmVisit->dbJail, QStringLiteral("HMVisitWaiting"), key);
}

bool TfrmPXMainMenu::LockNextWaitingVisitor()
{
    // Reads the list afresh and takes the first row that can be locked, leaving the list standing
    // on it. If the first of three is held by another officer, the second is offered. False means
    // that the list is empty or every row is held.
    RefreshWaitingListTab();
    plat::Dataset &list = *dtmVisit->qryWaitingList;
    if (list.isEmpty()) return false;
    for (list.first(); !list.eof(); list.next())
        if (LockWaitingListRow()) return true;
    return false;
}

bool TfrmPXMainMenu::ConfirmNextWaitingVisitor()
{
    // Asks about the waiting row that was just locked. The booth is looked up first, so the
    // officer learns whether that inmate already has a visitor somewhere; when the query finds
    // nothing, that part of the sentence is left out.
    TdtmVisit &v = *dtmVisit;
    plat::Dataset &waiting = *v.qryWaitingList;
    TQvMSQuery &inBooth = *v.qryInmateInBooth;
    inBooth.close();
    inBooth.params().set(QStringLiteral("BookNo"), valueOf(&waiting, QStringLiteral("Inm_BookNo")));
    inBooth.params().set(QStringLiteral("FaciCode"), v.xsFACICODE.trimmed());
    inBooth.open();
    const QString booth = inBooth.isEmpty() ? QString()
                                            : QStringLiteral(" currently in Booth ") + inBooth.fieldByName(QStringLiteral("Booth")).asString();
    // Closed before the question, so the query does not stay open while the officer decides.
    inBooth.close();
    return plat::Prompt::current().confirm(
        QStringLiteral("[ ") + valueOf(&waiting, QStringLiteral("VName")).toString() + QStringLiteral(" ] is the next visitor on the waiting ") +
        QStringLiteral("list and is here to visit [ ") + valueOf(&waiting, QStringLiteral("HMName")).toString() + QStringLiteral(" ]") + booth +
        QStringLiteral(".  ") + QStringLiteral("\r\n") + QStringLiteral("Do you want to check in the visitor?"));
}

// ---------------------------------------------------------------- check-in

// Finds the inmate and the visitor of the current waiting row: the inmate among
// the current inmates, then the visitor in the inmate's whole visitor list.
bool TfrmPXMainMenu::LocateWaitingVisitor()
{
    TdtmVisit &v = *dtmVisit;
    // Both keys are read before the inmate and visitor lists are moved.
    const QVariant bookNo = valueOf(v.qryWaitingList, QStringLiteral("Inm_BookNo"));
    const QVariant visitKey = valueOf(v.qryWaitingList, QStringLiteral("HMVisitFKey"));
    // The waiting row's inmate is looked for among the current inmates, so the window leaves the
    // released list if that is the one shown.
    if (!FActiveInmatesSelected) SetActiveInmatesSelected(true);
    if (!v.tblHoldmark->isActive()) v.tblHoldmark->open();
    bool found = v.tblHoldmark->locate(QStringLiteral("BOOKNO"), bookNo);
    if (found) {
        // The inmate's visitors without the visiting filter, whether or not the row moved.
        ReopenInmateVisitors(v.tblHoldmark, QString());
        // The search needs the right inmate's visitors loaded, so it comes after the reopening and
        // only when the inmate was found.
        found = v.tblVisit->locate(QStringLiteral("UNIQUEKEY"), visitKey);
    }
    if (!found)
        plat::Prompt::current().information(
            QStringLiteral("The visitor record could not be found.  Please ensure it has not been deleted."));
    return found;
}

bool TfrmPXMainMenu::PassesCheckInChecks(bool several)
{
    // Asks the questions that can stop a check-in, in a fixed order: allowed, not already
    // visiting, keep-from list, victim, visiting hours. The first refusal ends it, so later
    // questions are not shown. It changes no visit itself, and the caller does that after a true.
    TdtmVisit &v = *dtmVisit;
    plat::Prompt &prompt = plat::Prompt::current();
    const plat::Dataset *visitor = v.tblVisit;
    const QString visitorName = valueOf(visitor, QStringLiteral("fullname")).toString();
    const QString inmateName = valueOf(v.tblHoldmark, QStringLiteral("FullName")).toString();
    const QString crlf = QStringLiteral("\r\n");

    const QVariant status = valueOf(visitor, QStringLiteral("STATUS"));
    // A missing status counts as not allowed, as does any value other than 1.
    if (status.isNull() || status.toInt() != 1) {
        prompt.warning(QStringLiteral("Visitor [") + visitorName + QStringLiteral("] is not allowed to visit."));
        return false;
    }
    if (valueOf(visitor, QStringLiteral("ACTIVE")).toBool()) {
        prompt.warning(QStringLiteral("Visitor [") + visitorName + QStringLiteral("] is already visiting."));
        return false;
    }

    // The keep-from test refuses when it cannot answer (it has shown why).
    if (!dtmHoldmark || !dtmSharedINI) throw std::logic_error("The keep-from test needs the booking and settings modules.");
    const QString inmateNo = valueOf(visitor, QStringLiteral("INM_VORNID")).toString();
    // The booking module keeps the inmate's number as shared state, and it is set before the test
    // is called.
    dtmHoldmark->xsHMMNINO = inmateNo;
    // Starts as true, so that only a completed test can clear it.
    bool enemy = true;
    try {
        enemy = dtmHoldmark->EnemyExistOnInmateKeepFromList(inmateNo, valueOf(visitor, QStringLiteral("VVORNID")).toString());
    } catch (const plat::AbortError &) {
        return false;
    }
    if (enemy) {
        const QString onList = QStringLiteral("The visitor [") + visitorName + QStringLiteral("]") +
                               QStringLiteral(" is on the Keep From list for Inmate [") + inmateName + QStringLiteral("].");
        // A setting decides whether an officer may override the list. It defaults to false, which
        // means a plain refusal when the setting is absent.
        if (dtmSharedINI->GetBooleanValue(QStringLiteral("Booking"), QStringLiteral("AllowKeepFromPeopleOnVisitorList"), false)) {
            if (!prompt.confirm(onList + crlf + crlf + QStringLiteral("Do you still wish to allow visit?"))) return false;
        } else {
            prompt.warning(onList + QStringLiteral("  The visitation is not allowed."));
            return false;
        }
    }

    // Being a victim does not refuse by itself; the officer has to confirm the visit.
    if (valueOf(visitor, QStringLiteral("ISVICTIM")).toBool()) {
        if (!prompt.confirm(QStringLiteral("The visitor [") + visitorName + QStringLiteral("]") +
                            QStringLiteral(" is listed as a victim on a current case for Inmate [") + inmateName +
                            QStringLiteral("].") + crlf + crlf + QStringLiteral(" Do you still wish to allow visit?")))
            return false;
    }

    // Visiting hours are checked only for a single visitor. When several ticked rows are checked
    // in together this question is left out.
    if (!several) {
        QString message;
        if (!v.VisitOnTimeFrame(message)) {
            const QString text = message + QStringLiteral("Some special visitations are allowed in some facilities ") + crlf +
                                 QStringLiteral("and some restrictions may apply. ") + crlf + crlf +
                                 QStringLiteral("If you are not sure that special visitations are allowed in this ") + crlf +
                                 QStringLiteral("facility, do you still want to approve this visit?");
            // No is the default button, and anything but Yes refuses.
            if (prompt.message(plat::MessageKind::Information, text, {plat::Button::Yes, plat::Button::No}, plat::Button::No) !=
                plat::Button::Yes)
                return false;
        }
    }
    return true;
}

bool TfrmPXMainMenu::CheckInVisitor(bool AfterCheckOut)
{
    if (!dtmVisit) return false;
    TdtmVisit &v = *dtmVisit;
    // Checks in one visitor, or on the waiting-list page a run of ticked rows. For each row it
    // takes the lock, finds the inmate and visitor, asks the questions and then records the visit.
    // A problem with one row ends the whole run, except for a row that is no longer in the list.
    // The result is true once at least one visitor was checked in, even if a later one failed.
    const bool waitingPage = pgeInmatesAndAllVisitors->currentIndex() == pgWaitingList;
    plat::Dataset &waiting = *v.qryWaitingList;
    bool result = false;
    v.tblVisit->disableControls();
    // tblVisit may point to another list by the end. Keeping the original one makes sure that the
    // controls are enabled again on the dataset where they were disabled, or not at all if it is
    // gone.
    QPointer<plat::Dataset> visitList = v.tblVisit;
    try {
        // The waiting rows to check in: the ticked ones when there are several, else the current one.
        QStringList queue;
        if (waitingPage && hasRows(&waiting)) {
            queue = dbgWaitingList->markedKeys();
            // Fewer than two ticks are ignored in favour of the current row: with one row ticked
            // and another selected, the selected one is checked in.
            if (queue.size() < 2) queue = {valueOf(&waiting, QStringLiteral("UniqueKey")).toString()};
        }
        const bool several = queue.size() >= 2;
        // The first visitor checked in chooses the booth; the others of the walk go there too.
        QString booth;
        // Outside the waiting page the queue is empty and the one visitor is the current one.
        const qsizetype rows = qMax<qsizetype>(1, queue.size());
        for (qsizetype i = 0; i < rows; ++i) {
            if (waitingPage) {
                // The list is read again after each success, so the rows are found by key. One
                // that has disappeared in the meantime is passed over.
                if (!waiting.locate(QStringLiteral("UniqueKey"), queue.at(i))) continue;
                // Each row is done once, whatever its outcome.
                dbgWaitingList->setMarked(queue.at(i), false);
                // Releases the lock of the preceding row, or one taken by the caller, before this
                // row's lock is taken, since only one key is remembered.
                UnlockWaitingListRow();
                if (!LockWaitingListRow()) {
                    plat::Prompt::current().information(QStringLiteral("Another officer is in the process of checking in this visitor."));
                    // The remaining ticks are dropped along with the run, so they do not stay
                    // behind as an unfinished selection.
                    dbgWaitingList->clearMarks();
                    break;
                }
            }
            // On the waiting list, or after a check-out, the visitor is the one named by the
            // waiting row. Otherwise tblVisit already stands on the visitor that was chosen.
            if ((waitingPage || AfterCheckOut) && !LocateWaitingVisitor()) {
                dbgWaitingList->clearMarks();
                break;
            }
            if (!PassesCheckInChecks(several)) break;

            // The same booth string is passed for every row, so what the first check-in puts in it
            // is there for the next.
            const TSetVisitingResult outcome = v.UpdateVisitorLog(QStringLiteral("VISITING"), booth);
            if (outcome == svrFail) break;
            if (outcome == svrSuccess) {
                // The visitor's waiting rows went with the check-in.
                if (waiting.isActive()) RefreshWaitingListTab();
                v.WriteParlaneTransLog(valueOf(v.tblVisit, QStringLiteral("VVORNID")).toString(),
                                       valueOf(v.tblVisit, QStringLiteral("INM_BOOKNO")).toString(),
                                       valueOf(v.tblVisit, QStringLiteral("INM_VORNID")).toString(),
                                       QStringLiteral("Check In Visitor"), QStringLiteral("HMVISIT"), etCheckIn);
                result = true;
            } else {
                // Reached for an outcome that is neither success nor failure. The run stops here
                // and this visitor does not count as checked in.
                plat::Prompt::current().information(
                    QStringLiteral("The visitor could not be added to the waiting list: adding to the waiting list is not available here."));
                break;
            }
        }
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
    // Whatever way the walk ended.
    try {
        // Has its own try block, so that a failed unlock cannot skip enabling the controls below.
        // On other pages the lock belongs to the caller, OfferWaitingVisitors, which releases it.
        if (waitingPage) UnlockWaitingListRow();
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
    if (visitList) visitList->enableControls();
    ScheduleActionUpdate();
    return result;
}

// ---------------------------------------------------------------- check-out

bool TfrmPXMainMenu::CheckOutCurrentVisitor()
{
    // Ends the visit of the visitor on which tblVisit stands, so callers must position it first.
    // True means that the visit was recorded as complete. False covers no row, a visitor who was
    // not visiting and a failed update.
    TdtmVisit &v = *dtmVisit;
    plat::Prompt &prompt = plat::Prompt::current();
    if (!hasRows(v.tblVisit)) {
        prompt.warning(QStringLiteral("No Visitors Available"));
        return false;
    }
    if (!valueOf(v.tblVisit, QStringLiteral("ACTIVE")).toBool()) {
        prompt.warning(QStringLiteral("This person was not visiting, therefore the visit cannot be completed."));
        return false;
    }
    // The keys before the lists move.
    const QString visitorNo = valueOf(v.tblVisit, QStringLiteral("VVORNID")).toString();
    const QString bookNo = valueOf(v.tblVisit, QStringLiteral("INM_BOOKNO")).toString();
    const QString inmateNo = valueOf(v.tblVisit, QStringLiteral("INM_VORNID")).toString();
    QString booth;
    // The log row follows only on success. It uses the keys read above, since tblVisit may stand
    // on another row after the update.
    if (v.UpdateVisitorLog(QStringLiteral("COMPLETE"), booth) != svrSuccess) return false;
    v.WriteParlaneTransLog(visitorNo, bookNo, inmateNo, QStringLiteral("Check Out Visitor"), QStringLiteral("HMVISIT"), etCheckOut);
    return true;
}

// Offers the next waiting visitor after a check-out. With repeat it goes on until nobody can be
// locked, the officer declines or a check-in fails; without it there is one offer at most.
void TfrmPXMainMenu::OfferWaitingVisitors(bool repeat)
{
    for (;;) {
        // Reset for each round, so an exception leaves it false and ends the loop.
        bool again = false;
        try {
            // Leaves without unlocking, because nothing was locked.
            if (!LockNextWaitingVisitor()) break;
            again = ConfirmNextWaitingVisitor() && CheckInVisitor(true);
        } catch (...) {
            plat::Uncaught::handle(std::current_exception());
        }
        // Releases the row whether the visitor was checked in, declined or met an error. If the
        // check-in has already released it, this does nothing.
        UnlockWaitingListRow();
        if (!again || !repeat) break;
    }
}

// The lists that show who is visiting follow at once.
void TfrmPXMainMenu::AfterCheckOut()
{
    // Needed only when the page of current visits is in front, because the other pages read their
    // lists when they are opened.
    TdtmVisit &v = *dtmVisit;
    if (pgeInmatesAndAllVisitors->currentIndex() != pgCurrentlyVisiting) return;
    FRefreshVisitTabCounter = 59;
    if (v.qryCurrentlyVisiting->isActive()) RefreshDataSet(*v.qryCurrentlyVisiting);
    else v.qryCurrentlyVisiting->open();
    // WithRefreshStopped stopped this timer and starts only the other one again, so the page that
    // uses it starts it here.
    tmrBlinkVisitTimeToday->start();
}

// Runs a check-out with both timers stopped. The questions asked on the way run their own event
// loop, in which a timer could otherwise fire and disturb the lists being worked on. Exceptions
// are reported here, so the minute timer is started and the actions are updated however the work
// ended.
void TfrmPXMainMenu::WithRefreshStopped(const std::function<void()> &checkOuts)
{
    tmrBlinkVisitTimeToday->stop();
    tmrVisitorsAndInmates->stop();
    try {
        checkOuts();
    } catch (...) {
        plat::Uncaught::handle(std::current_exception());
    }
    tmrVisitorsAndInmates->start();
    ScheduleActionUpdate();
}

void TfrmPXMainMenu::CheckOutVisitor(bool OfferNextWaiting)
{
    if (!dtmVisit) return;
    WithRefreshStopped([&] {
        // When the check-out did not happen no place has become free, so nobody is offered.
        if (!CheckOutCurrentVisitor()) return;
        if (OfferNextWaiting) OfferWaitingVisitors(false);
        AfterCheckOut();
    });
}

void TfrmPXMainMenu::actCheckOutAllExecute()
{
    if (!dtmVisit) return;
    TdtmVisit &v = *dtmVisit;
    // No is the default button, and any answer but Yes leaves before the timers or lists are
    // touched.
    if (plat::Prompt::current().message(plat::MessageKind::Warning,
                                        QStringLiteral("You are about to check out all visitors.  Are you sure you want to do this?"),
                                        {plat::Button::Yes, plat::Button::No}, plat::Button::No) != plat::Button::Yes)
        return;
    WithRefreshStopped([&] {
        // The visits listed now, each once: a visit that cannot be checked out ends the walk.
        plat::Dataset &visiting = *v.qryCurrentlyVisiting;
        if (visiting.isActive()) RefreshDataSet(visiting);
        else visiting.open();
        // The keys are collected before the first check-out, because the list is read again after
        // each one and a walk along its rows could then miss or repeat some.
        QStringList snapshot;
        for (visiting.first(); !visiting.eof(); visiting.next())
            snapshot << visiting.fieldByName(QStringLiteral("UNIQUEKEY")).asString();
        bool walked = true;
        for (const QString &visit : snapshot) {
            // A visit another workstation closed meanwhile is passed over.
            if (!visiting.locate(QStringLiteral("UNIQUEKEY"), visit)) continue;
            // The visitor of that visit, whether or not the row moved.
            v.qryCurrentlyVisitingAfterScroll(visiting);
            // The first visit that cannot be ended stops the rest, and no waiting visitor is
            // offered afterwards.
            if (!CheckOutCurrentVisitor()) {
                walked = false;
                break;
            }
            // Read again so that the next search sees which visits are still open, including those
            // ended at other desks.
            RefreshDataSet(visiting);
        }
        // Offering starts only after the whole walk, and it repeats, since several places may be
        // free by now.
        if (walked) OfferWaitingVisitors(true);
        AfterCheckOut();
    });
}

#pragma once

#include <QString>

class TdtmVisit;
namespace plat {
class Dataset;
}

// What is in front of the officer and what the rows say, for the enabling of
// the desk's commands. Levels are "XX", "LA" or "FA"; anything else counts as "XX".
struct TDeskFacts {
    enum TPage { Inmates, AllVisitors, BanVisitors, CurrentlyVisiting, WaitingList, Other };
    enum TDetailTab { InmateVisitors, VisitorLog, RestrictionLog };
    TPage page = Other;
    TDetailTab detailTab = InmateVisitors;
    // The detail tabs are shown.
    bool detailOpen = false;
    // Current inmates are listed (not released ones).
    bool currentInmates = true;

    // The module level (RUN) and the rights.
    QString module, addVisitors, deleteVisitors, allowDisallow, checkIn, checkOut, editRestriction, viewJuvenile;

    // The inmate row of the inmate page.
    bool inmateRow = false, inmateAllowVisit = false, inmateJuvenile = false;
    // The visitor row of the page's visitor list (tblVisit).
    bool visitorRow = false, visitorActive = false, visitorJuvenile = false;
    int visitorStatus = -1; // STATUS; -1 when empty
    // Rows of the other lists.
    bool inmateVisitorRows = false, visitLogRows = false, waitingRows = false, visitingRows = false;
    bool restrictionLogRows = false;
    int restrictionStatus = -1; // Status of the restriction log's current row; -1 when empty
    int facilities = 0;
};

// Which of the desk's commands the officer may use now.
struct TDeskEnabling {
    bool view = false, add = false, del = false, checkIn = false, checkOut = false, checkOutAll = false;
    bool allowVisitor = false, disallowVisitor = false, allowInmate = false, disallowInmate = false;
    // The edit command on the visit log's tab (a comment) and on the restriction log's (a restriction).
    bool editComment = false, editRestriction = false;
    bool addToWaitList = false, removeFromWaitList = false;
    bool reports = false, options = false, changeFacility = false;
    // Options > Export Inmates Grid Data: the list may hold juveniles.
    bool exportInmates = false;
    // The edit command's caption for the detail tab in front.
    QString editCaption;
};

// The enabling rules of the desk's commands, page by page.
TDeskEnabling DeskEnabling(const TDeskFacts &facts);

// The desk's commands that say why they cannot be used.
enum class TDeskCommand {
    View, Add, Delete, CheckIn, CheckOut, CheckOutAll, AllowVisitor, DisallowVisitor, AllowInmate, DisallowInmate,
    AddToWaitList, RemoveFromWaitList, Reports, ExportInmates,
    // The detail tabs' edit command: a visit's comment or a restriction.
    EditLog
};

// Why the command cannot be used now, in the officer's words ("The visitor is
// banned."); empty when it can, or when nothing more is to be said than that.
QString DeskDisabledReason(const TDeskFacts &facts, TDeskCommand command);

// The commands of the inmate or the visitor in front that the enabling table
// leaves to their menus: the Reports menu's reports and the inmate's record.
enum class TDeskRowCommand { InmateVisitorLog, InmateVisitationForm, InmateVisitorList, VisitorLog, InmateRecord };

// Why the command cannot be used now: its page is not in front, or (the
// visitor list, the record) no inmate is selected; empty when it can.
QString DeskRowCommandWhy(TDeskFacts::TPage page, bool inmateRow, TDeskRowCommand command);

// The facts as the data module's lists have them; `inmates` is the inmate
// list of the inmate page, `editRestriction` the window's level of that right.
TDeskFacts ReadDeskFacts(const TdtmVisit &visit, const plat::Dataset *inmates, const QString &editRestriction);

// Reads the desk's rights of the logged-in user (xsPXLoginName) into the data
// module; answers the level of EDITRESTRICTION, which the window holds.
QString ReadDeskRights(TdtmVisit &visit);

// "LA" or "FA" as given (trimmed, any case), else "XX".
QString KnownAccessLevel(const QString &level);

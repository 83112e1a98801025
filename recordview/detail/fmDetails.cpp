/*
 * Shows one record of the inmate's tabs in a modal window. ViewDetails builds the window, and
 * showKind readies the datasets for the kind, has an installed factory make the frame, runs the
 * window and then puts the datasets back in order. While it runs, TfrmDetails passes showing and
 * closing on to the frame through FCreatedFrame, which must therefore be set before exec. The
 * kinds share the lists of dtmHoldmark and dtmJAILCFG, so each sets up what it needs before its
 * window opens.
 */
#include "recordview/detail/fmDetails.h"

#include "booking/BookingNeighbours.h"
#include "booking/EditableFrameInterface.h"
#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "recordview/InmateRecord.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

// ViewDetails points this at its window while that window is in use and clears it afterwards.
QPointer<TfrmDetails> frmDetails;

// Built on the first call, so it can be filled or read at any time during start-up. The factories
// are kept in this one object, and callers change it through the reference.
TDetailLegalFrames &DetailLegalFrames()
{
    static TDetailLegalFrames frames;
    return frames;
}

TfrmDetails::TfrmDetails(int Kind, bool InAddMode, QWidget *parent) : TQelThemeForm(parent), FInAddMode(InAddMode), LoadedFrame(Kind)
{
    setObjectName(QStringLiteral("frmDetails"));
    SetPosition(TFormPosition::MainFormCenter);
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    // A starting size only; ViewDetails replaces it with one fitted to the screen.
    resize(1008, 704);
}

TfrmDetails::~TfrmDetails()
{
    // The frames the window owns go with it; the case frame goes after them.
    FCreatedFrame = nullptr;
}

void TfrmDetails::Place(QWidget *Frame)
{
    // With no widget nothing is added, and a caller that goes on to exec shows an empty window.
    if (!Frame) return;
    if (Frame->parentWidget() != this) Frame->setParent(this);
    FLayout->addWidget(Frame);
}

void TfrmDetails::NotifyFrameAfterHide()
{
    if (FCreatedFrame) FCreatedFrame->OnContainerAfterHide();
}

void TfrmDetails::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Qt sends a show event each time the window is shown again, but the frame must be told only
    // once.
    if (FShown) return;
    FShown = true;
    if (FCreatedFrame) FCreatedFrame->OnContainerShow(FInAddMode);
}

// QDialog sends accept, reject and the close button through done, so the frame is asked on each of
// these ways out. Returning without the base call keeps the window open.
void TfrmDetails::done(int r)
{
    // The frame may keep the window open; it tells the officer why.
    if (FCreatedFrame && !FCreatedFrame->OnContainerCloseQuery(r)) return;
    TQelThemeForm::done(r);
}

namespace {

const QString kNoRecords = QStringLiteral("There are no records available to view.");

// The list has a row to show; otherwise the officer is told.
bool hasRow(plat::Dataset *list)
{
    if (list && list->isActive() && !list->isEmpty()) return true;
    plat::Prompt::current().information(kNoRecords);
    return false;
}

// For property 12 of booking 345 this gives: Property Record # [12] / Inmate: [full name] Book No
// # [345 ].
QString caption(const QString &kindWord, const QString &number, const TdtmHoldmark &m)
{
    return kindWord + QStringLiteral(" Record # [") + number + QStringLiteral("] / ") + QStringLiteral("Inmate: [") + m.xsInmateFullName +
           QStringLiteral("] Book No # [") + m.xsHMNO + QStringLiteral(" ]");
}

QString text(plat::Dataset *row, const char *field) { return row->fieldByName(QLatin1String(field)).asString().trimmed(); }

void openOrRefresh(plat::Dataset &list)
{
    if (list.isActive()) list.refresh();
    else list.open();
}

// The window's size, held to the screen's available area.
QSize fitted(const QWidget *window, QSize wanted)
{
    // A wanted 1024 by 740 on a screen with 1366 by 728 available becomes 1024 by 728. Without any
    // screen the wanted size stands.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? wanted.boundedTo(screen->availableGeometry().size()) : wanted;
}

// Each kind: 0 when no window was shown, else the window's modal result.
int showKind(TfrmDetails &window, int Kind, bool InAddMode)
{
    // ViewDetails catches this, shows it as a warning and answers 2.
    if (!dtmHoldmark) throw EHoldmarkError(QStringLiteral("The booking module is not open."));
    TdtmHoldmark &m = *dtmHoldmark;
    TBookingNeighbours &neighbours = BookingNeighbours();
    TDetailLegalFrames &legal = DetailLegalFrames();
    switch (Kind) {
    case tabProperty: {
        // The row test comes first, so an empty list is reported even where no factory is
        // installed; a missing factory answers 0 without a message.
        if (!hasRow(m.qryProperty) || !neighbours.CreatePropertyFrame) return 0;
        m.xsPROPERTYNO = text(m.qryProperty, "PROPERTYNO");
        window.setWindowTitle(caption(QStringLiteral("Property"), m.xsPROPERTYNO, m));
        const QList<plat::Dataset *> lists =
            dtmJAILCFG ? QList<plat::Dataset *>{dtmJAILCFG->tblCFGPROPL, dtmJAILCFG->tblCFGPROPC, dtmJAILCFG->qryPropertyLocations}
                       : QList<plat::Dataset *>{};
        // The lookup lists are read anew before the frame is made, and closed again once the
        // window is done.
        for (plat::Dataset *list : lists) openOrRefresh(*list);
        const TDetailFrame frame = neighbours.CreatePropertyFrame(&window);
        window.FCreatedFrame = frame.Control;
        window.Place(frame.Widget);
        const int result = window.exec();
        // An edit still pending on the property row is cancelled, so it does not outlive the
        // window.
        hmsupport::cancelQuietly(m.qryProperty);
        for (plat::Dataset *list : lists) list->close();
        return result;
    }
    case tabMedicalScreening: {
        if (!hasRow(m.qryMedical) || !neighbours.CreateMedicalScreeningFrame) return 0;
        m.xsHMMEDNO = text(m.qryMedical, "MEDICALNO");
        window.setWindowTitle(caption(QStringLiteral("Medical Screening"), m.xsHMMEDNO, m));
        const TDetailFrame frame = neighbours.CreateMedicalScreeningFrame(&window);
        window.FCreatedFrame = frame.Control;
        window.Place(frame.Widget);
        // Should exec throw, the close below is skipped; ViewDetails closes this table on its
        // failure path too.
        if (dtmJAILCFG && !dtmJAILCFG->tblCfgRelationship->isActive()) dtmJAILCFG->tblCfgRelationship->open();
        const int result = window.exec();
        if (dtmJAILCFG) dtmJAILCFG->tblCfgRelationship->close();
        return result;
    }
    // This kind shows no window here: it logs the view and passes the visitor on, so the answer is
    // 0.
    case tabVisitors: {
        if (!hasRow(m.qryVisit)) return 0;
        const QString visitor = text(m.qryVisit, "VVORNID");
        {
            plat::BusyCursor busy;
            // The log row names the booking of the table in use, or that of tblHoldmark when none
            // is set.
            plat::Dataset &booking = m.xsJailTableInUse ? *m.xsJailTableInUse : *m.tblHoldmark;
            m.WriteHoldmarkTransLog(text(&booking, "BOOKNO"), text(&booking, "VORNID"), visitor, QStringLiteral("View Visitor Record"),
                                    QStringLiteral("HMVISIT"), etView);
        }
        m.UpdateVisitorRecordWithMNIData(visitor, m.xsHMUserName);
        return 0;
    }
    case tabCases: {
        if (!hasRow(m.qryCases) || !legal.CreateCaseFrame) return 0;
        // The window owns the case frame, and FCreatedFrame only points at it. The frame gets the
        // window through OnContainerSetup instead of Place, and it is the one kind told after the
        // window has gone.
        window.FOwnedFrame = legal.CreateCaseFrame();
        window.FCreatedFrame = window.FOwnedFrame.get();
        if (window.FCreatedFrame) window.FCreatedFrame->OnContainerSetup(&window);
        const int result = window.exec();
        window.NotifyFrameAfterHide();
        return result;
    }
    case tabEvents: {
        if (!hasRow(m.qryEvent) || !legal.CreateEventFrame) return 0;
        if (dtmJAILCFG) {
            dtmJAILCFG->tblCFGMOVE->close();
            // The transportation kind leaves its own filter in this shared table, so the macro is
            // emptied here, with the table closed, before it is opened again.
            dtmJAILCFG->tblCFGMOVE->setMacro(QStringLiteral("Where"), QString());
            dtmJAILCFG->tblCFGMOVE->open();
        }
        // Set before the queries below, which take the event number from it.
        m.xsHMEVNNO = text(m.qryEvent, "EVENTNO");
        ReopenAllWithParam({m.qryHMDispln}, QStringLiteral("BookNo;EventNo"), QVariantList{m.xsHMNO, m.xsHMEVNNO});
        // An event copied from another shows the persons of the one it links to.
        const QString link = text(m.qryEvent, "LINK_TO_HMEVNPER");
        m.xsEVNT_UNIQUEKEY = link.isEmpty() ? m.qryEvent->fieldByName(QStringLiteral("UNIQUEKEY")).asString() : link;
        ReopenAllWithParam({m.qryEvnPer}, QStringLiteral("EVNT_UNIQUEKEY"), m.xsEVNT_UNIQUEKEY);
        ReopenAllWithParam({m.qryHMTickets}, QStringLiteral("BookNo;EventNo"), QVariantList{m.xsHMNO, m.xsHMEVNNO});
        window.setWindowTitle(caption(QStringLiteral("Event"), m.xsHMEVNNO, m));
        const QString tickets =
            QStringLiteral("[") + QString::number(m.GetAmountOfTickets(m.xsHMNO, m.xsHMEVNNO)) + QStringLiteral("] Infraction Warnings");
        window.Place(legal.CreateEventFrame(&window, tickets));
        const int result = window.exec();
        // Pending edits are cancelled before the event list is refreshed and the person list
        // closed.
        hmsupport::cancelQuietly(m.qryEvent);
        hmsupport::cancelQuietly(m.qryEvnPer);
        // The list's location is looked up when it is read: read it again, so
        // that a location chosen in the window shows in the list.
        if (m.qryEvent->isActive()) RefreshDataSet(*m.qryEvent);
        for (plat::Dataset *list : {static_cast<plat::Dataset *>(m.qryEvnPer), static_cast<plat::Dataset *>(m.qryHMDispln),
                                    static_cast<plat::Dataset *>(m.qryHMTickets)})
            list->close();
        return result;
    }
    case tabTransportation: {
        if (!legal.CreateTransportationFrame) return 0;
        QString moveNo, key;
        // A new transportation needs no current row. Its number and key stay empty, and the title
        // shows empty brackets for the number.
        if (!InAddMode) {
            if (!hasRow(m.qryHMMove)) return 0;
            moveNo = text(m.qryHMMove, "MOVENO");
            key = m.qryHMMove->fieldByName(QStringLiteral("UniqueKey")).asString();
        }
        if (dtmJAILCFG) {
            dtmJAILCFG->tblCFGMOVE->close();
            // Narrows the shared table to movement codes; the events kind clears this again for
            // itself.
            dtmJAILCFG->tblCFGMOVE->setMacro(QStringLiteral("Where"), QStringLiteral(" AND IsMovement = 1"));
            dtmJAILCFG->tblCFGMOVE->open();
        }
        QWidget *frame = legal.CreateTransportationFrame(&window, InAddMode, moveNo, key);
        // No frame means no window, answered with the same 2 that ViewDetails gives after a
        // failure.
        if (!frame) return 2;
        window.Place(frame);
        window.setWindowTitle(caption(QStringLiteral("Transportation"), moveNo, m));
        const int result = window.exec();
        // Read again whatever the result, so the list shows what was stored from the window.
        if (m.qryHMMove->isActive()) RefreshDataSet(*m.qryHMMove);
        return result;
    }
    // The callback does the showing; the window made by ViewDetails is not run for this kind.
    case tabAllVictims:
        if (!hasRow(m.qryVictims) || !legal.ViewVictimQuickRecord) return 0;
        legal.ViewVictimQuickRecord();
        return 0;
    default:
        return 0;
    }
}

} // namespace

// Tests the same factories as showKind, so a new kind must be added in both places. Visitors need
// no factory and are therefore always there.
bool DetailFrameInstalled(int Kind)
{
    const TBookingNeighbours &neighbours = BookingNeighbours();
    const TDetailLegalFrames &legal = DetailLegalFrames();
    switch (Kind) {
    case tabProperty: return static_cast<bool>(neighbours.CreatePropertyFrame);
    case tabMedicalScreening: return static_cast<bool>(neighbours.CreateMedicalScreeningFrame);
    case tabVisitors: return true;
    case tabCases: return static_cast<bool>(legal.CreateCaseFrame);
    case tabEvents: return static_cast<bool>(legal.CreateEventFrame);
    case tabTransportation: return static_cast<bool>(legal.CreateTransportationFrame);
    case tabAllVictims: return static_cast<bool>(legal.ViewVictimQuickRecord);
    default: return false;
    }
}

int ViewDetails(int Kind, bool InAddMode)
{
    int result = 2;
    // Used after success and after failure; the test for an active table makes a second call
    // harmless.
    const auto closeRelationship = [] {
        if (dtmJAILCFG && dtmJAILCFG->tblCfgRelationship->isActive()) dtmJAILCFG->tblCfgRelationship->close();
    };
    try {
        TfrmDetails window(Kind, InAddMode, DialogOwner());
        frmDetails = &window;
        window.resize(fitted(&window, QSize(1024, 740)));
        try {
            result = showKind(window, Kind, InAddMode);
        } catch (...) {
            // Cleared before the window is unwound, so code that runs during its destruction no
            // longer finds it here.
            frmDetails = nullptr;
            throw;
        }
        frmDetails = nullptr;
        closeRelationship();
    } catch (...) {
        // A failure while closing the table is dropped, so that the officer is told of the first
        // error and not of this one.
        try {
            closeRelationship();
        } catch (...) {
        }
        // Takes off an override cursor the failed code may have left, before the warning is shown.
        // Qt does nothing when none is set.
        QGuiApplication::restoreOverrideCursor();
        // The failure ends here: the caller gets 2 and no exception.
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: frmDetails.ViewDetails")));
        return 2;
    }
    return result;
}

/*
 * Drives the real dialogs with scripted handlers queued before the call that opens them, each
 * handler checking its window and then clicking a button. The first half opens the booth query
 * itself and calls SelectBooth directly, once accepted and once cancelled. The second half hooks
 * the same kind of windows into the visit module and runs a whole check-in, where booth, time and
 * scheduled visit are asked in that order. The result is then read back from the database rather
 * than from the windows.
 */
#include "foundation/QvDateTimeEntry.h"
#include "foundation/fmTimeStampEntry.h"
#include "tests/foundation/DialogScript.h"
#include "tests/visitation/CheckInSite.h"
#include "visitation/dialogs/fmSelectBooth.h"
#include "visitation/dialogs/fmSelectScheduledVisit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QScopeGuard>

// The booth and scheduled-visit windows of a check-in, on the demo site of
// both engines: what they show and choose, and a check-in through them.
namespace {

using namespace visittest;

TEST_F(CheckIn, TheBoothAndScheduledVisitWindows)
{
    TdtmVisit &v = visit();
    dtmVisit = &v;
    // The global pointer is cleared on every way out, including the early return of a failed
    // ASSERT, so it does not stay set after this test.
    auto unset = qScopeGuard([] { dtmVisit = nullptr; });
    // Another inmate's visitor sits in Booth 2, so that booth is absent from the list opened below
    // for the first inmate. The family room, by contrast, stays listed when full, only disabled.
    visiting(visitorRow(1, 0), QStringLiteral("Booth 2"));
    // The family room, for several inmates, is full.
    for (int n = 0; n < 3; ++n) visiting(visitorRow(2, n), QStringLiteral("Family Room"));
    plat::Dataset &booths = *v.qryAvailableBooths;
    booths.params().set(QStringLiteral("BookNo"), inmates.at(0));
    booths.params().set(QStringLiteral("FaciCode"), v.xsFACICODE);
    booths.params().set(QStringLiteral("FaciUniqueKey"), v.xsFACIUKey);
    booths.open();

    {
        // This script lives only in the inner block, so it is gone before the check-in below sets
        // up its own.
        DialogScript user;
        user.then<TfrmSelectBooth>([](TfrmSelectBooth &form) {
            // Pending layout and resize events are delivered first, since the geometry checks
            // below measure the final sizes.
            QCoreApplication::processEvents();
            EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Booth"));
            EXPECT_EQ(form.Label1->text(), QStringLiteral("Select a Booth:"));
            QAbstractItemModel &list = *form.dblcBooth->model();
            QStringList captions, names, seats;
            for (int c = 0; c < list.columnCount(); ++c) captions << list.headerData(c, Qt::Horizontal).toString();
            EXPECT_EQ(captions, (QStringList{"Booth Name", "Seats", "Passes Used", "Allow Multiple Inmates"}));
            for (int r = 0; r < list.rowCount(); ++r) {
                names << list.index(r, 0).data().toString();
                seats << list.index(r, 1).data().toString();
            }
            EXPECT_EQ(names, (QStringList{"Booth 1", "Family Room", "Pass Booth"}));
            EXPECT_EQ(seats, (QStringList{"0/2", "3/3", "0/1"})) << "seats taken of the booth's seats";
            // The rows are found by name, so the checks and selections below follow the booth and
            // not a fixed position.
            const int pass = int(names.indexOf(QStringLiteral("Pass Booth"))), family = int(names.indexOf(QStringLiteral("Family Room")));
            // The two yes/no columns are check boxes, so their state comes from the check role and
            // not from the text.
            EXPECT_EQ(list.index(pass, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            EXPECT_EQ(list.index(pass, 3).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
            EXPECT_FALSE(list.flags(list.index(family, 0)) & Qt::ItemIsEnabled) << "a full booth cannot be chosen";
            // The whole list, OK and Cancel lie inside the dialog.
            const QRect inside = form.rect();
            for (QWidget *w : {static_cast<QWidget *>(form.dblcBooth), static_cast<QWidget *>(form.btnOK),
                               static_cast<QWidget *>(form.btnCancel)}) {
                EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
                // The widget's corner is mapped into the form's coordinates, because its own
                // geometry is relative to its direct parent.
                EXPECT_TRUE(inside.contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
            }
            EXPECT_LE(form.dblcBooth->horizontalHeader()->length(), form.dblcBooth->viewport()->width()) << "no column cut";
            // The first booth with a seat is chosen to start with.
            EXPECT_EQ(form.BoothName(), QStringLiteral("Booth 1"));
            EXPECT_TRUE(form.btnOK->isEnabled());
            form.dblcBooth->clearSelection();
            EXPECT_FALSE(form.btnOK->isEnabled());
            // Selecting a disabled row leaves nothing selected, so OK stays off just as after
            // clearSelection.
            form.dblcBooth->selectRow(family);
            EXPECT_FALSE(form.btnOK->isEnabled()) << "the full booth is not chosen";
            form.dblcBooth->selectRow(pass);
            EXPECT_TRUE(form.btnOK->isEnabled());
            form.btnOK->click();
        });
        user.then<TfrmSelectBooth>([](TfrmSelectBooth &form) { form.btnCancel->click(); });
        // A value that neither call should leave behind: the accepted window replaces it with the
        // booth's name, the cancelled one empties it.
        QString name = QStringLiteral("before");
        EXPECT_TRUE(SelectBooth(name));
        EXPECT_EQ(name, QStringLiteral("Pass Booth"));
        // Accepting also leaves the dataset on the chosen booth's record, not just the name in the
        // argument.
        EXPECT_EQ(booths.value(QStringLiteral("BoothName")).toString(), QStringLiteral("Pass Booth"));
        EXPECT_FALSE(SelectBooth(name));
        EXPECT_TRUE(name.isEmpty());
    }

    // A check-in through the windows the module starts out with.
    v.CheckInDialogs.SelectBooth = ShowSelectBooth;
    v.CheckInDialogs.SelectScheduledVisit = ShowSelectScheduledVisit;
    v.CheckInDialogs.GetTimeEntry = GetTimeEntry;
    const QString row = visitorRow(0, 0);
    // Two open scheduled visits on one day for the same visitor are what brings up the selection
    // window.
    for (const auto &[when, k] : {qMakePair(QTime(9, 0), QStringLiteral("SCHED-9")), qMakePair(QTime(13, 0), QStringLiteral("SCHED-13"))})
        m_jail.exec(QStringLiteral("INSERT INTO HMVisitScheduled (HMVisitFKey, ScheduledDateTime, ConfirmedNoShow, UniqueKey) "
                                   "VALUES (:F, :A, 0, :K)"),
                    {{QStringLiteral("F"), row}, {QStringLiteral("A"), at(when)}, {QStringLiteral("K"), k}});
    show(row);
    DialogScript user;
    user.then<TfrmSelectBooth>([](TfrmSelectBooth &form) {
        EXPECT_EQ(form.BoothName(), QStringLiteral("Booth 1"));
        form.btnOK->click();
    });
    user.then<TfrmTimeStampEntry>([](TfrmTimeStampEntry &form) {
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Check In Visitor"));
        EXPECT_EQ(form.lbInstructions->text(), QStringLiteral("Set time for beginning of visit"));
        form.DateTimeControl->setTime(QTime(9, 45));
        form.bbOK->click();
    });
    user.then<TfrmSelectScheduledVisit>([](TfrmSelectScheduledVisit &form) {
        // The global guarded pointer refers to the window while it is open and is null again once
        // the check-in returns.
        EXPECT_EQ(frmSelectScheduledVisit.data(), &form);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Select Correct Scheduled Visit"));
        EXPECT_EQ(form.Label1->text(),
                  QStringLiteral("Multiple scheduled visits were found for today.  Please select the correct scheduled visit:"));
        QAbstractItemModel &grid = *form.dgrScheduleDateTime->model();
        EXPECT_EQ(grid.columnCount(), 1);
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Scheduled Date / Time"));
        // The second row is the 13:00 visit, as the SCHED-13 check at the end confirms.
        form.dgrScheduleDateTime->setCurrentIndex(grid.index(1, 0));
        form.btnOK->click();
    });
    QString boothUsed;
    // An ASSERT, because taking the first log row below needs a check-in that wrote one; any
    // prompts shown are printed on failure.
    ASSERT_EQ(checkIn(v, boothUsed), svrSuccess) << m_prompt.texts().join(u'\n').toStdString();
    EXPECT_EQ(boothUsed, QStringLiteral("Booth 1"));
    EXPECT_TRUE(frmSelectScheduledVisit.isNull());
    const QString logKey = logRows(row).first();
    // The log keeps only the time of day, so the entered 9:45 is compared without a date.
    EXPECT_EQ(dateTimeOf(logRow(logKey)["TIMEIN"]), timeOnly(QTime(9, 45)));
    // The chosen visit is linked to the new log row, while the one passed over is marked as a
    // no-show.
    EXPECT_EQ(text(QStringLiteral("SELECT HMVSTLogFKey FROM HMVisitScheduled WHERE UniqueKey = 'SCHED-13'")), logKey);
    EXPECT_EQ(count(QStringLiteral("SELECT ConfirmedNoShow FROM HMVisitScheduled WHERE UniqueKey = 'SCHED-9'")), 1);
}

} // namespace

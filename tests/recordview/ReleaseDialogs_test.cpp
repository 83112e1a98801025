/*
 * Opens the release error and warning dialogs and the busy display as real widgets and checks what
 * they show and how they answer. FailingList supplies rules that have already failed, and panelsOf
 * reads the panels back as plain values. In the dialog tests a handler goes to uitest::onModal
 * before the call that opens the dialog; it copies texts and positions into locals, which are
 * checked once that call has returned. The busy display needs no handler, as its Show returns
 * while the box is still up.
 */
#include "booking/ValidationTools.h"
#include "recordview/validation/BusyDisplay.h"
#include "recordview/validation/ReleaseErrorsForm.h"
#include "recordview/validation/ReleaseWarningsForm.h"
#include "recordview/validation/WorkingMessageForm.h"
#include "tests/platform/UiDriver.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// A validated list whose rules all fail, captioned "Rule 1" ... with the messages given.
struct FailingList {
    // Validated in the constructor, since the tests pass the list straight to a dialog. The
    // callback sets vsFailed without looking at anything, and the number is raised before use, so
    // the first message belongs to "Rule 1".
    TValidationList list;
    explicit FailingList(const QStringList &messages)
    {
        int n = 0;
        for (const QString &message : messages)
            list.Add(new TValidationRule(QStringLiteral("Rule %1").arg(++n), message, nullptr,
                                         [](TValidationRule *r) { r->SetStatus(vsFailed); }));
        list.Validate();
    }
};

// Holds copies, not widget pointers, so a panel can be compared after the dialog call has
// returned. top counts from the upper edge of pnlScrollable, not of the window.
struct Panel {
    QString name;
    int top = 0, height = 0;
    QString caption, message;
};

// The failure panels of a shown dialog, top to bottom.
QList<Panel> panelsOf(TfrmBaseValidation &d)
{
    QList<Panel> panels;
    // A QLabel is itself a QFrame, so a deeper search would return the labels inside each panel as
    // panels too.
    for (QFrame *frame : d.pnlScrollable->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The rest of the name ties a panel to its labels: pnlFailureDisplay_2 gives _2 and so
        // lblFailureCaption_2, while the first panel gives an empty suffix. A label that is not
        // found reads as an empty text, which then fails the comparison.
        const QString suffix = frame->objectName().mid(QStringLiteral("pnlFailureDisplay").size());
        auto *caption = frame->findChild<QLabel *>(QStringLiteral("lblFailureCaption") + suffix);
        auto *message = frame->findChild<QLabel *>(QStringLiteral("lblFailureMessage") + suffix);
        panels.append({frame->objectName(), frame->y(), frame->height(), caption ? caption->text() : QString(),
                       message ? message->text() : QString()});
    }
    std::sort(panels.begin(), panels.end(), [](const Panel &a, const Panel &b) { return a.top < b.top; });
    return panels;
}

} // namespace

// One failure fills the designed panel and reads in the singular.
TEST(ReleaseDialogs, OneFailureUsesTheDesignedPanel)
{
    FailingList one({QStringLiteral("A release date is needed.")});
    QList<Panel> panels;
    QString count, title, name;
    uitest::onModal([&](QWidget *w) {
        auto &d = *qobject_cast<TfrmBaseValidation *>(w);
        panels = panelsOf(d);
        count = d.lblFailureCount->text();
        title = d.windowTitle();
        name = d.lblInmateName->text();
    });
    ShowReleaseValidationErrors(QStringLiteral("ADAMS, JOHN"), one.list);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0].name, QStringLiteral("pnlFailureDisplay"));
    EXPECT_EQ(panels[0].top, 5);
    EXPECT_EQ(panels[0].caption, QStringLiteral("Rule 1"));
    EXPECT_EQ(panels[0].message, QStringLiteral("A release date is needed."));
    EXPECT_EQ(count, QStringLiteral("1 Error Releasing Inmate"));
    EXPECT_EQ(title, QStringLiteral("Inmate Release Validation Errors"));
    EXPECT_EQ(name, QStringLiteral("ADAMS, JOHN"));
}

// Twelve failures stack twelve panels 15 pixels apart, each as high as its
// message; the list scrolls over all of them, also by the wheel; a long
// message wraps inside the panel and makes it taller.
TEST(ReleaseDialogs, TwelveFailuresStackAndScroll)
{
    QStringList messages;
    for (int i = 1; i <= 12; ++i) messages << QStringLiteral("Message %1.").arg(i);
    // Index 5 is "Rule 6", in the middle of the stack, so the panels below it also show that its
    // extra height pushes them down.
    messages[5] = QString(QStringLiteral("A long explanation that goes on. ")).repeated(12);
    FailingList twelve(messages);
    QList<Panel> panels;
    QString count;
    int scrollHeight = 0, scrollMax = 0, afterWheel = 0;
    uitest::onModal([&](QWidget *w) {
        auto &d = *qobject_cast<TfrmBaseValidation *>(w);
        panels = panelsOf(d);
        count = d.lblFailureCount->text();
        scrollHeight = d.pnlScrollable->height();
        QScrollBar *bar = d.sbViewPanel->verticalScrollBar();
        scrollMax = bar->maximum();
        // The wheel over the header scrolls the list a line down.
        QWheelEvent wheel(QPointF(5, 5), d.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // The event goes to the dialog itself, not to the scroll area, so the bar moves only if
        // the dialog passes the wheel on. An angle of -120 is one notch down.
        QApplication::sendEvent(&d, &wheel);
        afterWheel = bar->value();
    });
    ShowReleaseValidationErrors(QStringLiteral("ADAMS, JOHN"), twelve.list);
    ASSERT_EQ(panels.size(), 12);
    EXPECT_EQ(count, QStringLiteral("12 Errors Releasing Inmate"));
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(panels[i].name, i == 0 ? QStringLiteral("pnlFailureDisplay") : QStringLiteral("pnlFailureDisplay_%1").arg(i + 1));
        EXPECT_EQ(panels[i].caption, QStringLiteral("Rule %1").arg(i + 1));
        EXPECT_EQ(panels[i].message, messages[i]);
        if (i > 0) {
            // With a first panel at 5 that is, say, 40 high, the second must start at 5 + 40 + 15
            // = 60. Heights are measured, as they depend on the font.
            EXPECT_EQ(panels[i].top, panels[i - 1].top + panels[i - 1].height + 15);
        }
    }
    EXPECT_GT(panels[5].height, panels[4].height + 20);
    EXPECT_EQ(panels[1].height, panels[2].height);
    // The content ends 15 pixels below the last panel, the same gap as between panels; if it ended
    // higher, the last message could not be scrolled fully into view.
    EXPECT_EQ(scrollHeight, panels.last().top + panels.last().height + 15);
    EXPECT_GT(scrollMax, 0);
    EXPECT_GT(afterWheel, 0);
}

// The warnings dialog goes on only with "Release Inmate".
TEST(ReleaseDialogs, WarningsAnswer)
{
    // One list serves all the cases, so showing it must leave its failures in place for the next
    // dialog.
    FailingList one({QStringLiteral("This inmate has pending warrants. Do you still want to release?")});
    struct Case {
        const char *what;
        std::function<void(TfrmReleaseValidationWarnings &)> close;
        bool release;
    };
    const QList<Case> cases{
        {"Release Inmate", [](TfrmReleaseValidationWarnings &d) { d.btnOk->click(); }, true},
        {"Cancel Release", [](TfrmReleaseValidationWarnings &d) { d.btnCancel->click(); }, false},
        {"close box", [](TfrmReleaseValidationWarnings &d) { d.close(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString count, title, ok, cancel;
        uitest::onModal([&](QWidget *w) {
            auto &d = *qobject_cast<TfrmReleaseValidationWarnings *>(w);
            count = d.lblFailureCount->text();
            title = d.windowTitle();
            ok = d.btnOk->text();
            cancel = d.btnCancel->text();
            c.close(d);
        });
        EXPECT_EQ(ShowReleaseValidationWarnings(QStringLiteral("ADAMS, JOHN"), one.list), c.release);
        EXPECT_EQ(count, QStringLiteral("1 Warning Releasing Inmate"));
        EXPECT_EQ(title, QStringLiteral("Release Validation Warnings"));
        EXPECT_EQ(ok, QStringLiteral("Release Inmate"));
        EXPECT_EQ(cancel, QStringLiteral("Cancel Release"));
    }
}

// The busy display shows its box over the window, which takes no input
// meanwhile, and gives the window back as it was.
TEST(ReleaseDialogs, BusyDisplay)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    {
        TBusyDisplay busy(&owner);
        busy.Show();
        EXPECT_TRUE(busy.Showing());
        EXPECT_FALSE(owner.isEnabled());
        EXPECT_EQ(busy.WorkingMessageForm()->lbl1->text(), QStringLiteral("Working..."));
        EXPECT_EQ(busy.WorkingMessageForm()->pnlMessage->width(), busy.WorkingMessageForm()->pnlShadow->width() - 2);
        // overrideCursor() is null when none is set; falling back to the arrow makes the check
        // fail instead of crash.
        EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor, Qt::WaitCursor);
        busy.Hide();
        EXPECT_FALSE(busy.Showing());
        EXPECT_TRUE(owner.isEnabled());
        // Shown again and left that way, so the destructor has to undo it at the end of the scope.
        busy.Show();
    }
    // Gone with the display, the box and the cursor too.
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A window that was off stays off.
    owner.setEnabled(false);
    {
        // The window is to get back the state it had before Show, here disabled, so hiding must
        // not simply enable it.
        TBusyDisplay busy(&owner);
        busy.Show();
    }
    EXPECT_FALSE(owner.isEnabled());
}

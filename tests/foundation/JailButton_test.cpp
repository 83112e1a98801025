/*
 * Checks how a button's type decides its caption, glyphs and modal result, and whether a click on
 * its inner tool button ends the dialog around it. The first two tests read that state from a
 * button without a parent; the other two put one into a QDialog and click it. Clicks that need a
 * running modal loop go through one helper, which folds "closed with this result" and "stayed
 * open" into a single number to compare.
 */
#include "foundation/faJailButton.h"

#include <QDialog>
#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Compares pixels and not pixmap handles, so a copy that went through a QIcon still matches. A
// null first pixmap fails, so two missing glyphs do not pass as equal.
bool sameImage(const QPixmap &a, const QPixmap &b) { return !a.isNull() && a.toImage() == b.toImage(); }

// A modal dialog holding the button, clicked from inside its event loop:
// what exec() answered, or -1 when the click left the dialog open.
int clickInDialog(const std::function<void(TfraJailButton &)> &setUp)
{
    QDialog dialog;
    auto *button = new TfraJailButton(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(button);
    setUp(*button);
    bool leftOpen = false;
    // Queued before exec() but run by its event loop, so the click meets a dialog that is already
    // modal.
    QTimer::singleShot(0, &dialog, [&] {
        button->bbButton->click();
        // Looks one pass of the loop later, after the click has had its effect. If the dialog has
        // already gone by then, it takes this callback with it as its context object.
        QTimer::singleShot(0, &dialog, [&] {
            if (dialog.isVisible()) {
                leftOpen = true;
                // Only a way out of exec(): leftOpen turns the 99 into -1 before anyone sees it.
                dialog.done(99);
            }
        });
    });
    const int result = dialog.exec();
    return leftOpen ? -1 : result;
}

} // namespace

TEST(JailButton, EachTypeShowsItsCaptionGlyphsAndModalResult)
{
    TfraJailButton button;
    const QList<QPixmap> &images = button.Images();
    ASSERT_EQ(images.size(), 4);
    for (const QPixmap &p : images) EXPECT_FALSE(p.isNull());
    EXPECT_FALSE(sameImage(images[0], images[1])) << "the disabled close glyph is greyed";
    EXPECT_FALSE(sameImage(images[0], images[2])) << "close and cancel have glyphs of their own";

    // A new button is a Close button.
    EXPECT_EQ(button.ButtonType(), btClose);

    struct Case {
        TButtonType type;
        const char *caption;
        int normal, disabled; // indexes into the images; -1: no glyph
        int modalResult;
    };
    // btClose comes last, so its look is reached by a real change and not just left over from the
    // new button. btNone follows btCancel, so a glyph that was not cleared would show.
    const Case cases[] = {{btCancel, "&Cancel", 2, 3, TfraJailButton::mrCancel},
                          {btNone, "Not Set", -1, -1, TfraJailButton::mrNone},
                          {btClose, "&Close", 0, 1, TfraJailButton::mrClose}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        button.SetButtonType(c.type);
        EXPECT_EQ(button.ButtonType(), c.type);
        EXPECT_EQ(button.bbButton->text(), QLatin1String(c.caption));
        EXPECT_EQ(button.ModalResult(), c.modalResult);
        const QIcon icon = button.bbButton->icon();
        if (c.normal < 0) {
            EXPECT_TRUE(icon.isNull());
            // Leaves before the -1 could be used as an index into the images.
            continue;
        }
        // Asking for the glyph's own width spares the icon any scaling, which would change the
        // pixels.
        const int size = images[0].width();
        EXPECT_TRUE(sameImage(icon.pixmap(size, size, QIcon::Normal), images[c.normal]));
        EXPECT_TRUE(sameImage(icon.pixmap(size, size, QIcon::Disabled), images[c.disabled]));
    }
    EXPECT_EQ(TfraJailButton::mrCancel, 2);
    EXPECT_EQ(TfraJailButton::mrClose, 3);

    // The glyph sits above the caption, under a hand cursor.
    EXPECT_EQ(button.bbButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(button.bbButton->cursor().shape(), Qt::PointingHandCursor);
}

TEST(JailButton, TheOwnerSettingTheResultsTakesTheTypesResultAway)
{
    TfraJailButton button;
    button.SetAppSetsModalResults(true);
    EXPECT_EQ(button.ModalResult(), TfraJailButton::mrNone) << "a Close button handed to its owner closes nothing";
    button.SetButtonType(btCancel);
    EXPECT_EQ(button.ModalResult(), TfraJailButton::mrNone);
    EXPECT_EQ(button.bbButton->text(), QStringLiteral("&Cancel"));
    // A result the owner gave stays; handing the results back gives the type's again.
    button.SetModalResult(1);
    // Setting the flag when it is already on must not wipe the owner's 1.
    button.SetAppSetsModalResults(true);
    EXPECT_EQ(button.ModalResult(), 1);
    button.SetAppSetsModalResults(false);
    EXPECT_EQ(button.ModalResult(), TfraJailButton::mrCancel);
}

TEST(JailButton, AClickEndsTheModalDialogWithTheButtonsResult)
{
    EXPECT_EQ(clickInDialog([](TfraJailButton &) {}), TfraJailButton::mrClose);
    // The button's own result is mrCancel, 2, yet the dialog answers Rejected, which is 0.
    EXPECT_EQ(clickInDialog([](TfraJailButton &b) { b.SetButtonType(btCancel); }), QDialog::Rejected);
    EXPECT_EQ(clickInDialog([](TfraJailButton &b) { b.SetButtonType(btNone); }), -1);
    EXPECT_EQ(clickInDialog([](TfraJailButton &b) { b.SetAppSetsModalResults(true); }), -1);
    // The owner's own result ends the dialog with it.
    EXPECT_EQ(clickInDialog([](TfraJailButton &b) {
                  // Switching the flag on takes the type's result away, so the owner's result is
                  // set after it.
                  b.SetAppSetsModalResults(true);
                  b.SetModalResult(QDialog::Accepted);
              }),
              QDialog::Accepted);
    // A disabled button does nothing.
    EXPECT_EQ(clickInDialog([](TfraJailButton &b) { b.setEnabled(false); }), -1);
}

TEST(JailButton, AClickOutsideAModalDialogClosesNothing)
{
    QDialog dialog;
    auto *button = new TfraJailButton(&dialog);
    // Shown with show() and not exec(), so the Close button keeps its result but has no modal loop
    // to end.
    dialog.show();
    button->bbButton->click();
    EXPECT_TRUE(dialog.isVisible());
}

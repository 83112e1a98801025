#include "foundation/QvThemeFont.h"
#include "foundation/utThemeSupport.h"
#include "tests/support/QtPrinters.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTextEdit>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// A control with a second font of its own, like a caption or a calendar font.
class CaptionedBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QFont captionFont READ captionFont WRITE setCaptionFont)
public:
    using QWidget::QWidget;
    QFont captionFont() const { return m_captionFont; }
    void setCaptionFont(const QFont &font) { m_captionFont = font; }

private:
    QFont m_captionFont;
};

QFont font(const char *family, qreal points)
{
    QFont f{QString::fromLatin1(family)};
    f.setPointSizeF(points);
    return f;
}

// A form built as the program builds its windows: a design font and controls
// with fonts of their own.
template <class Form>
struct DesignedForm {
    Form form;
    QLineEdit *plain = new QLineEdit(&form);
    QLabel *title = new QLabel(&form);
    QLabel *fixed = new QLabel(&form);
    QLabel *lower = new QLabel(&form);
    QLabel *pixels = new QLabel(&form);
    QTextEdit *rich = new QTextEdit(&form);
    QGroupBox *group = new QGroupBox(&form);
    QLabel *inGroup = new QLabel(group);
    CaptionedBox *captioned = new CaptionedBox(&form);

    DesignedForm()
    {
        form.setFont(font("Tahoma", 8));
        title->setFont(font("Tahoma", 14));
        fixed->setFont(font("Courier New", 10));
        lower->setFont(font("tahoma", 10));  // the name in another case is the same font
        QFont px("Tahoma");
        px.setPixelSize(24);
        pixels->setFont(px);
        rich->setFont(font("Tahoma", 11));
        QFont bold = group->font();
        bold.setBold(true);
        group->setFont(bold);
        captioned->setCaptionFont(font("Tahoma", 12));
    }
};

qreal dpi() { return QGuiApplication::primaryScreen()->logicalDotsPerInchY(); }

} // namespace

TEST(ThemeFont, FormSizeIsHeldToEightToNinePoints)
{
    struct Case { qreal system; qreal form; } cases[] = {
        {12, 9}, {7, 8}, {9, 9}, {8, 8}, {8.5, 8.5}, {9.5, 9}, {7.5, 8}, {20, 9}, {1, 8},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(QvThemeFont::ClampFormPointSize(c.system), c.form) << c.system;
        const QFont form = QvThemeFont::FormFont(font("Cantarell", c.system));
        EXPECT_EQ(form.pointSizeF(), c.form) << c.system;
        EXPECT_EQ(form.family(), "Cantarell");
    }
    // A system font sized in pixels is measured in points first: 32 px is 24 pt at 96 dpi.
    QFont px("Cantarell");
    px.setPixelSize(qRound(24 * dpi() / 72));
    EXPECT_EQ(QvThemeFont::FormFont(px).pointSizeF(), 9);
    px.setPixelSize(qRound(6 * dpi() / 72));
    EXPECT_EQ(QvThemeFont::FormFont(px).pointSizeF(), 8);
}

TEST(ThemeForm, TakesTheSystemFontAndPassesItToItsControls)
{
    QFont system = font("Cantarell", 12);
    QvThemeFont::SourceScope scope([&] { return system; });
    DesignedForm<TQelThemeForm> d;
    d.form.ensurePolished();  // the font is applied once the form is complete, before it shows

    EXPECT_EQ(d.form.font().family(), "Cantarell");
    EXPECT_EQ(d.form.font().pointSizeF(), 9);
    EXPECT_EQ(d.plain->font().family(), "Cantarell") << "controls without a font of their own follow the form";
    EXPECT_EQ(d.plain->font().pointSizeF(), 9);
    // Fonts that were the form's keep their distance from it (8 -> 9: one point up).
    EXPECT_EQ(d.title->font().family(), "Cantarell");
    EXPECT_EQ(d.title->font().pointSizeF(), 15);
    EXPECT_EQ(d.lower->font().family(), "Cantarell");
    EXPECT_EQ(d.lower->font().pointSizeF(), 11);
    EXPECT_EQ(d.pixels->font().family(), "Cantarell");
    EXPECT_EQ(d.pixels->font().pixelSize(), qRound(24 + dpi() / 72));
    EXPECT_EQ(d.captioned->captionFont().family(), "Cantarell");
    EXPECT_EQ(d.captioned->captionFont().pointSizeF(), 13);
    // A bold group box moves with the form, and its children with it.
    EXPECT_EQ(d.group->font().family(), "Cantarell");
    EXPECT_EQ(d.group->font().pointSizeF(), 9);
    EXPECT_TRUE(d.group->font().bold());
    EXPECT_EQ(d.inGroup->font().family(), "Cantarell");
    // Another font and a rich-text editor keep theirs.
    EXPECT_EQ(d.fixed->font().family(), "Courier New");
    EXPECT_EQ(d.fixed->font().pointSizeF(), 10);
    EXPECT_EQ(d.rich->font().family(), "Tahoma");
    EXPECT_EQ(d.rich->font().pointSizeF(), 11);

    // The system font changes while the form is open: 7 pt gives 8 pt forms.
    system = font("Noto Sans", 7);
    QEvent change(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(&d.form, &change);
    EXPECT_EQ(d.form.font().family(), "Noto Sans");
    EXPECT_EQ(d.form.font().pointSizeF(), 8);
    EXPECT_EQ(d.plain->font().pointSizeF(), 8);
    EXPECT_EQ(d.title->font().family(), "Noto Sans");
    EXPECT_EQ(d.title->font().pointSizeF(), 14);
    EXPECT_EQ(d.fixed->font().family(), "Courier New");
    EXPECT_EQ(d.fixed->font().pointSizeF(), 10);
    EXPECT_EQ(d.rich->font().family(), "Tahoma");
    EXPECT_EQ(d.captioned->captionFont().pointSizeF(), 12);
}

TEST(ThemeForm, MainWindowFollowsTheSameRule)
{
    QvThemeFont::SourceScope scope([] { return font("Cantarell", 7); });
    DesignedForm<TQelMainThemeForm> d;
    d.form.ensurePolished();
    EXPECT_EQ(d.form.font().pointSizeF(), 8);
    EXPECT_EQ(d.title->font().pointSizeF(), 14);
    EXPECT_EQ(d.title->font().family(), "Cantarell");
    EXPECT_EQ(d.fixed->font().family(), "Courier New");
    EXPECT_EQ(TQelMainThemeForm::MainForm(), &d.form);
}

TEST(ThemeForm, StartupFormIsAWindowOfItsOwnBeforeTheMainWindow)
{
    TQelStartupForm splash(nullptr, Qt::FramelessWindowHint);
    EXPECT_EQ(splash.windowType(), Qt::Window);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint) << "the form's own hints stay";
    TQelThemeForm dialog;
    EXPECT_EQ(dialog.windowType(), Qt::Dialog);

    // Once the main window is up and active, a startup form is a dialog over it.
    TQelMainThemeForm main;
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(main.isActiveWindow());
    TQelStartupForm login(&main);
    EXPECT_EQ(login.windowType(), Qt::Dialog);
}

#include "ThemeForms_test.moc"

// A window made for a larger screen is shrunk and moved into the screen's free
// area when it first shows; one that fits keeps its size.
TEST(ThemeForm, AWindowNeverRunsOffItsScreen)
{
    for (const QSize wanted : {QSize(4000, 3000), QSize(300, 200)}) {
        TQelThemeForm form;
        form.SetPosition(TFormPosition::ScreenCenter);
        form.resize(wanted);
        form.show();
        QCoreApplication::processEvents();
        const QRect screen = form.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(form.frameGeometry())) << wanted.width();
        if (wanted.width() < screen.width()) {
            EXPECT_EQ(form.size(), wanted);
        }
    }
}

// Before the window manager has framed a window, the frame it will draw is
// that of the main window: a window placed then is placed frame and all. A
// frameless window has none.
TEST(ThemeForm, AWindowNotYetFramedExpectsTheMainWindowsFrame)
{
    TQelMainThemeForm main;
    main.show();
    QCoreApplication::processEvents();
    ASSERT_NE(main.windowHandle(), nullptr);
    const QMargins mainFrame = main.windowHandle()->frameMargins();
    ASSERT_FALSE(mainFrame.isNull()) << "the test screen frames its windows";

    TQelThemeForm dialog(&main);
    TQelThemeForm splash(nullptr, Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.windowHandle(), nullptr) << "not shown yet";
    EXPECT_EQ(ExpectedFrameMargins(&dialog), mainFrame);
    EXPECT_EQ(ExpectedFrameMargins(&splash), QMargins());
    EXPECT_EQ(ExpectedFrameMargins(&main), mainFrame);

    // A window as tall as the screen's free area, centred on the main window,
    // keeps its whole frame on the screen.
    const QRect screen = main.screen()->availableGeometry();
    dialog.SetPosition(TFormPosition::MainFormCenter);
    dialog.resize(400, screen.height() - mainFrame.top() - mainFrame.bottom());
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen.contains(dialog.geometry().marginsAdded(ExpectedFrameMargins(&dialog))));
}

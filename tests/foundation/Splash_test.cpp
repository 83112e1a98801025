/*
 * Checks the start-up splash: where its labels get their text, how steps move the bar and reveal
 * the names, and how a list of items is created with or without the splash in front. The names
 * come from global state, the application descriptor and the version block, which has to be set
 * before a splash is built. Created objects report their making and freeing through static lists,
 * so that order and ownership can be compared.
 */
#include "foundation/QvApplicationInfo.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvVersionInfo.h"
#include "foundation/fmSplash.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The program's version block as the build gives it, for one test.
class VersionBlockScope {
public:
    // The old block is saved in the initializer, before the body replaces it; the destructor puts
    // it back even when an assertion leaves the test early.
    explicit VersionBlockScope(const TQvVersionBlock &block) : m_saved(ProgramVersionBlock())
    {
        SetProgramVersionBlock(block);
    }
    ~VersionBlockScope() { SetProgramVersionBlock(m_saved); }

private:
    TQvVersionBlock m_saved;
};

TQvVersionBlock demoBlock()
{
    TQvVersionBlock b;
    b.FileDescription = QStringLiteral("Parlane");
    b.ProductName = QStringLiteral("Jail Visitation");
    b.FileVersion = QStringLiteral("3.4.5");
    return b;
}

TEST(Splash, StartsWithTheNamesHiddenAndTheBarEmpty)
{
    VersionBlockScope version(demoBlock());
    TfrmSplash splash;
    EXPECT_EQ(splash.windowTitle(), QStringLiteral("Initializing..."));
    EXPECT_EQ(splash.size(), QSize(531, 310));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(splash.pbarPrimary->value(), 0);
    EXPECT_EQ(splash.MaxSteps(), 10);
    EXPECT_EQ(splash.xiPrimaryStepCnt, 0);
    // The splash is not shown here, so isVisible() would be false for any child; isHidden() asks
    // for the widget's own state.
    for (QWidget *w : {static_cast<QWidget *>(splash.lblPROGRAM_GROUP), static_cast<QWidget *>(splash.lblMODULE_NAME),
                       static_cast<QWidget *>(splash.lblVERSION_NO), static_cast<QWidget *>(splash.lblPrimaryCaption),
                       static_cast<QWidget *>(splash.pbarPrimary)})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
}

// Without names of the program's own, the labels come from its version block;
// names set in the descriptor win.
TEST(Splash, NamesComeFromTheDescriptorElseTheVersionBlock)
{
    VersionBlockScope version(demoBlock());
    {
        TfrmSplash splash;
        EXPECT_EQ(splash.lblPROGRAM_GROUP->text(), QStringLiteral("Parlane"));
        EXPECT_EQ(splash.lblMODULE_NAME->text(), QStringLiteral("Jail Visitation"));
        EXPECT_EQ(splash.lblVERSION_NO->text(), QStringLiteral("Version 3.4.5"));
        // Another file carries no block of ours.
        splash.SetFileName(QStringLiteral("/usr/bin/env"));
        EXPECT_EQ(splash.lblPROGRAM_GROUP->text(), QString());
        EXPECT_EQ(splash.lblVERSION_NO->text(), QStringLiteral("Version "));
    }
    // The long name goes to lblPROGRAM_GROUP and the long group name to lblMODULE_NAME, in step
    // with FileDescription and ProductName above.
    QvApplicationInfo().SetLongName(QStringLiteral("Visitation Desk"));
    QvApplicationInfo().SetLongGroupName(QStringLiteral("Corrections Suite"));
    TfrmSplash splash;
    // The labels took their text when the splash was built, so the descriptor can be emptied at
    // once and leaves no names for later tests.
    QvApplicationInfo().SetLongName({});
    QvApplicationInfo().SetLongGroupName({});
    EXPECT_EQ(splash.lblPROGRAM_GROUP->text(), QStringLiteral("Visitation Desk"));
    EXPECT_EQ(splash.lblMODULE_NAME->text(), QStringLiteral("Corrections Suite"));
    EXPECT_EQ(splash.lblVERSION_NO->text(), QStringLiteral("Version 3.4.5"));
}

// The program's eight steps against nine, then "Completed" against eight:
// the bar reads 11 ... 88 and is full at the end, never past it.
TEST(Splash, StepsMoveTheBarByTheirShareAndTheLastFillsIt)
{
    TfrmSplash splash;
    QList<int> positions;
    QObject::connect(&splash, &TfrmSplash::Stepped, [&](int position, const QString &) { positions << position; });
    // One step of nine is worth 100/9, a little over 11, so eight of them read 88 in whole
    // numbers. The last, counted against eight, is worth 12.5 and fills the bar.
    for (int i = 0; i < 8; ++i) splash.PrimaryStepIt(9, QStringLiteral(" Step "));
    EXPECT_EQ(splash.lblPrimaryCaption->text(), QStringLiteral("Initializing [Step]..."));
    splash.PrimaryStepIt(8, QStringLiteral("Completed"));
    EXPECT_EQ(positions, (QList<int>{11, 22, 33, 44, 55, 66, 77, 88, 100}));
    EXPECT_EQ(splash.pbarPrimary->value(), 100);
    EXPECT_EQ(splash.lblPrimaryCaption->text(), QStringLiteral("Initializing [Completed]..."));

    splash.SetMaxSteps(4);
    splash.PrimaryStepIt(QStringLiteral("More"));
    EXPECT_EQ(splash.pbarPrimary->value(), 100);
    splash.PrimaryStepIt(0, QStringLiteral("None"));
    EXPECT_EQ(splash.pbarPrimary->value(), 100);
}

TEST(Splash, OnlyTheFirstStepShowsTheNames)
{
    TfrmSplash splash;
    splash.PrimaryStepIt(9, QStringLiteral("One"));
    EXPECT_FALSE(splash.lblPROGRAM_GROUP->isHidden());
    EXPECT_FALSE(splash.lblMODULE_NAME->isHidden());
    EXPECT_FALSE(splash.lblVERSION_NO->isHidden());
    // Hiding two labels by hand shows whether the second step brings them back; it must not,
    // though it is still counted.
    splash.lblPROGRAM_GROUP->hide();
    splash.lblVERSION_NO->hide();
    splash.PrimaryStepIt(9, QStringLiteral("Two"));
    EXPECT_TRUE(splash.lblPROGRAM_GROUP->isHidden());
    EXPECT_TRUE(splash.lblVERSION_NO->isHidden());
    EXPECT_EQ(splash.xiPrimaryStepCnt, 2);
}

class Made : public QObject {
public:
    explicit Made(QObject *owner) : QObject(owner) { order().append(this); }
    // Runs before the QObject part is destroyed, so the object name can still be read here.
    ~Made() override { freed().append(objectName()); }
    static QList<Made *> &order()
    {
        static QList<Made *> list;
        return list;
    }
    static QStringList &freed()
    {
        static QStringList list;
        return list;
    }
};

class Refused : public QObject {
public:
    // Throwing in the constructor means no object comes to exist, so the pointer meant for it
    // stays null.
    explicit Refused(QObject *) { throw std::runtime_error("refused"); }
};

// Items are made in order into their globals; the application owns them and
// frees the last made first.
TEST(Splash, InitializeObjectsMakesEveryItemInOrder)
{
    // The static lists outlive a test, and order() may still hold pointers to objects that have
    // been freed.
    Made::order().clear();
    Made::freed().clear();
    TfrmSplash::InitializeObjects({}, true);
    EXPECT_TRUE(Made::order().isEmpty());

    Made *first = nullptr;
    QPointer<Made> second;
    Made *third = nullptr;
    // The last argument of Of chooses the owner: true puts the item in ApplicationObjects() and
    // leaves it without a parent, false makes it a child of the application object.
    TfrmSplash::InitializeObjects({TQvCreationItem::Of<Made>(first, QStringLiteral("First"), true),
                                   TQvCreationItem::Of<Made>(second, QStringLiteral("Second"), false),
                                   TQvCreationItem::Of<Made>(third, QStringLiteral("Third"), true)},
                                  false);
    ASSERT_EQ(Made::order().size(), 3);
    EXPECT_EQ(first, Made::order().at(0));
    EXPECT_EQ(second.data(), Made::order().at(1));
    EXPECT_EQ(third, Made::order().at(2));
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(second->parent(), QCoreApplication::instance());
    first->setObjectName(QStringLiteral("first"));
    third->setObjectName(QStringLiteral("third"));
    EXPECT_EQ(ApplicationObjects(), (QList<QObject *>{first, third}));
    FreeApplicationObjects();
    EXPECT_EQ(Made::freed(), (QStringList{QStringLiteral("third"), QStringLiteral("first")}));
    EXPECT_TRUE(ApplicationObjects().isEmpty());
    // FreeApplicationObjects leaves the second item alone, so it is deleted here instead of living
    // on as a child of the application.
    delete second.data();
}

TEST(Splash, InitializeObjectsBehindTheSplashCleansUpAfterAFailure)
{
    Made::order().clear();
    Made *made = nullptr;
    Refused *refused = nullptr;
    const QList<TQvCreationItem> items{TQvCreationItem::Of<Made>(made, QStringLiteral("Made"), true),
                                       TQvCreationItem::Of<Refused>(refused, QStringLiteral("Refused"), true)};
    // The exception must reach the caller with the splash and the override cursor already gone.
    // The item made before the failure stays until FreeApplicationObjects.
    EXPECT_THROW(TfrmSplash::InitializeObjects(items, true), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TfrmSplash *>(w), nullptr);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(refused, nullptr);
    FreeApplicationObjects();

    // The pointer still holds the freed object's address, so it is nulled to let the check below
    // prove a new creation.
    made = nullptr;
    TfrmSplash::InitializeObjects({TQvCreationItem::Of<Made>(made, QStringLiteral("Made"), true)}, true);
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TfrmSplash *>(w), nullptr);
    FreeApplicationObjects();
}

} // namespace

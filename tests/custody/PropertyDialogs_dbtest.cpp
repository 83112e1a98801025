/*
 * Drives the property release and container switch dialogs as a user would, by typing and
 * clicking, and reads back their labels, lists, button states and results. The fixture adds a
 * person and a scripted picker library to the property site, and publishes the person module
 * through a global pointer. A test sets the picker's next answer with pick() before it clicks the
 * pick button. The switch test also creates the shared property module itself before each dialog.
 */
#include "booking/dmJailMNI.h"
#include "custody/property/PropertyReleaseDialog.h"
#include "custody/property/PropertySwitchContainerDialog.h"
#include "custody/property/faContainerPicker.h"
#include "foundation/utQVLinkDll.h"
#include "tests/custody/PropertySite.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using propertytest::PropertySite;

namespace {

// An empty second string marks an item that may go. The dialogs count only such items and list the
// others with their reason.
TItemForRelease going(const QString &line) { return {line, QString(), QString()}; }
TItemForRelease refused(const QString &line, const QString &why) { return {line, why, QString()}; }

} // namespace

// The person index knows EVANS, EVE (P5); its picker is a library that
// answers as the test says.
class PropertyDialogs : public PropertySite {
protected:
    // The library and the path setting are put in place before the person module is built and
    // before pick() loads anything. A failed copy ends SetUp here and skips the test body, but
    // TearDown still runs, with m_mni null.
    void SetUp() override
    {
        PropertySite::SetUp();
        const QString lib = m_access.tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        QDir().mkpath(lib);
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(PARLANE_SCRIPTED_MNILIB_FILE), lib + QStringLiteral("/libMNILib.so")));
        m_access.writeSettings(QStringLiteral("\n[Paths]\nLibPath=%1/\n").arg(lib));
        person(QStringLiteral("P5"), QStringLiteral("EVANS"), QStringLiteral("EVE"));
        // m_mni owns the module; the global is only a second pointer to it and has to be cleared
        // before the module goes.
        m_mni = std::make_unique<TdtmJailMNI>();
        dtmJailMNI = m_mni.get();
    }
    // Undoes SetUp in reverse: the global is cleared before its module is destroyed, and the
    // library is released before the base class takes down the site whose temporary folder holds
    // the file.
    void TearDown() override
    {
        dtmJailMNI = nullptr;
        FreeLinkDll(hMNILinkDll);
        m_mni.reset();
        PropertySite::TearDown();
    }
    void pick(const QString &number)
    {
        // Asked for by its Windows name, although the file copied in SetUp is libMNILib.so.
        LoadLinkDll(hMNILinkDll, QStringLiteral("MNILib.dll"));
        auto set = reinterpret_cast<void (*)(const char *)>(hMNILinkDll->resolve("ScriptedPick_SetAnswer"));
        // A failure here returns from pick() only; the calling test carries on.
        ASSERT_NE(set, nullptr);
        set(number.toUtf8().constData());
    }
    std::unique_ptr<TdtmJailMNI> m_mni;
};

// The count and the refusals: everything refused leaves "Release Property"
// disabled, nothing refused hides the refusal area.
TEST_F(PropertyDialogs, TheReleaseDialogListsWhatGoesAndWhatCannot)
{
    // One refused item and none that may go, so the count must read 0.
    const QList<TItemForRelease> allRefused{refused(QStringLiteral("$12.50 Cash in Container 1. WALLET"),
                                                    QStringLiteral("Money can't be returned or released from here."))};
    TfrmPropertyRelease none(QStringLiteral("ADAMS, JOHN"), allRefused, &module());
    none.show();
    EXPECT_EQ(none.lblCount->text(), QStringLiteral("0 items will be released."));
    // A recipient is typed so that the button can only be disabled for want of an item. The field
    // turns the text into capitals as it is typed.
    QTest::keyClicks(none.edtReleaseTo, QStringLiteral("jane doe"));
    EXPECT_EQ(none.edtReleaseTo->text(), QStringLiteral("JANE DOE"));
    EXPECT_FALSE(none.btnReleaseProperty->isEnabled());
    // A refused item takes two rows, its line and then the indented reason, so one item gives a
    // count of 2 and item(1) is the reason.
    ASSERT_EQ(none.lbxCantRelease->count(), 2);
    EXPECT_EQ(none.lbxCantRelease->item(1)->text(), QStringLiteral("      Money can't be returned or released from here."));
    EXPECT_EQ(none.lbxCantRelease->item(1)->foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(none.lbxCantRelease->isVisible());

    TfrmPropertyRelease one(QStringLiteral("ADAMS, JOHN"), {going(QStringLiteral("2 BLUE JEANS CLOTHING in Container 1."))}, &module());
    one.show();
    EXPECT_EQ(one.lblCount->text(), QStringLiteral("1 item will be released."));
    // The dialog is already shown, so a false answer means the list itself was hidden, not that
    // its window is still closed.
    EXPECT_FALSE(one.lbxCantRelease->isVisible());
    EXPECT_FALSE(one.lblCantRelease->isVisible());
    EXPECT_FALSE(one.btnReleaseProperty->isEnabled()) << "no recipient yet";
    QTest::keyClicks(one.edtReleaseTo, QStringLiteral("jane doe"));
    ASSERT_TRUE(one.btnReleaseProperty->isEnabled());
    one.btnReleaseProperty->click();
    // The dialog was opened with show(), not exec(), so the outcome is read from result().
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_EQ(one.ReleaseTo.PersonName, QStringLiteral("JANE DOE"));
    // Qt compares a null and an empty string as equal, so either passes.
    EXPECT_EQ(one.ReleaseTo.MniNumber, QString());
}

// A person picked brings his name and number; typing afterwards drops the
// number; a pick that chooses nobody changes nothing.
TEST_F(PropertyDialogs, PickThenType)
{
    TfrmPropertyRelease dialog(QStringLiteral("ADAMS, JOHN"), {going(QStringLiteral("1 SHIRT CLOTHING in Container 1."))}, &module());
    dialog.show();
    pick(QStringLiteral("P5"));
    dialog.btnPick->click();
    EXPECT_EQ(dialog.edtReleaseTo->text(), QStringLiteral("EVANS, EVE"));
    EXPECT_EQ(dialog.lblMniNumber->text(), QStringLiteral("P5"));
    // An empty number makes the picker answer that nobody was chosen; P5 from the first pick has
    // to survive it.
    pick(QString());
    dialog.btnPick->click();
    EXPECT_EQ(dialog.lblMniNumber->text(), QStringLiteral("P5"));

    // The typed text lands after the picked name and gives "EVANS, EVE JR". That is no longer the
    // name P5 stands for, so the number is dropped.
    QTest::keyClicks(dialog.edtReleaseTo, QStringLiteral(" jr"));
    EXPECT_EQ(dialog.lblMniNumber->text(), QStringLiteral("<No MNI Number>"));
    dialog.btnReleaseProperty->click();
    EXPECT_EQ(dialog.ReleaseTo.PersonName, QStringLiteral("EVANS, EVE JR"));
    // The label's placeholder text must not end up in the result as if it were a number.
    EXPECT_EQ(dialog.ReleaseTo.MniNumber, QString());
}

// The switch dialog: a search found in both lists chooses the container the
// inmate uses; with no container at all, or nothing that may move, "Switch
// Container" stays disabled.
TEST_F(PropertyDialogs, TheSwitchDialogChoosesAContainer)
{
    // The inmate uses container 1 ("1") of the property room; "10" is free.
    container(room, 110, QStringLiteral("10"));
    // This item makes container 101 one the inmate uses; 110 has no item and stays free.
    item(1, QStringLiteral("BLUE JEANS"), 101);
    // One item that may move and one that may not, which gives "1 item will be moved." together
    // with a visible refusal list.
    const QList<TItemForRelease> moving{going(QStringLiteral("1 BLUE JEANS CLOTHING in Container 1.")),
                                        refused(QStringLiteral("1 GLASSES CLOTHING Kept By Inmate."), QStringLiteral("Item kept by inmate."))};
    TPropertyGroup g = group();
    g.InmateName = QStringLiteral("ADAMS, JOHN");
    {
        // Each block makes its own module before its dialog and deletes it at the end. The dialog
        // lives until the closing brace, so it is destroyed after the module and must not need it
        // by then.
        dmPropertyCommon = new TdmPropertyCommon();
        TfrmPropertySwitchContainer dialog(g, &module(), moving, &module());
        dialog.show();
        EXPECT_EQ(dialog.lblCount->text(), QStringLiteral("1 item will be moved."));
        EXPECT_TRUE(dialog.lbxCantMove->isVisible());
        EXPECT_TRUE(dialog.btnSwitchContainer->isEnabled());
        // "1" is the name of used container 101 and also the start of free container "10"; the
        // used one must win.
        dialog.fraContainers->edtFindContainer->setText(QStringLiteral("1"));
        std::unique_ptr<TContainerInfo> chosen = dialog.ChosenContainer();
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->ContainerId(), 101);
        EXPECT_EQ(dialog.lblMoveTo->text(), QStringLiteral("Items will be stored in Container: 1"));
        // The longer text rules out "1", so the choice moves to the free list and id 110.
        dialog.fraContainers->edtFindContainer->setText(QStringLiteral("10"));
        EXPECT_EQ(dialog.ChosenContainer()->ContainerId(), 110);
        delete dmPropertyCommon.data();
    }
    {
        dmPropertyCommon = new TdmPropertyCommon();
        // Only the refused item is passed. The dialog is never shown, so the button and the count
        // must be right as soon as it is constructed.
        TfrmPropertySwitchContainer dialog(g, &module(), {moving.at(1)}, &module());
        EXPECT_FALSE(dialog.btnSwitchContainer->isEnabled()) << "nothing may move";
        EXPECT_EQ(dialog.lblCount->text(), QStringLiteral("0 items will be moved."));
        delete dmPropertyCommon.data();
    }
    {
        // The group now points at the CAGE location, whose containers are deleted next, so neither
        // list has anything to choose. The moving items are the same as in the first block; only
        // the missing container disables the button.
        g.LocationId = scalar(QStringLiteral("SELECT LOCKEY FROM CFGPROPL WHERE LOCATIONCODE = 'CAGE'")).toInt();
        exec(QStringLiteral("DELETE FROM CFGPROPC WHERE LOCKEY = :L"), {{QStringLiteral("L"), g.LocationId}});
        dmPropertyCommon = new TdmPropertyCommon();
        TfrmPropertySwitchContainer dialog(g, &module(), moving, &module());
        dialog.show();
        EXPECT_FALSE(dialog.btnSwitchContainer->isEnabled()) << "no container";
        EXPECT_EQ(dialog.lblMoveTo->text(), QStringLiteral("Please select container..."));
        EXPECT_FALSE(dialog.lbxCantMove->isHidden());
        delete dmPropertyCommon.data();
    }
}

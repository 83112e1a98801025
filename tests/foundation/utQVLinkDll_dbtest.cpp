/*
 * Runs the linked picker libraries end to end: a fixture lays out a temporary workstation that
 * points at a test database, a test copies a built library into its Lib folder, calls a link
 * function and works the window that opens. The link call returns only when the picker closes, so
 * a PickerDriver is built beforehand and its timer performs the steps from inside that call. The
 * steps store what they saw in locals of the test, which are compared afterwards. The library
 * handles are globals, so the fixture frees them after each test.
 */
#include "foundation/utLibPath.h"
#include "foundation/utQVLinkDll.h"
#include "platform/os/System.h"
#include "tests/support/TestSite.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using testsupport::TestSite;

namespace {

// Reports whatever program folder the fixture sets, so that the search for settings and libraries
// starts inside the temporary folder instead of at the test program's real location.
class FakeSystem : public plat::System {
public:
    QString folder;
    QString programFolder() const override { return folder; }
    QList<plat::Volume> volumes() const override { return {}; }
};

// Works a picker window the way a person would: each step runs on the shown
// window until it answers true, however long the work before it takes. A
// window that never comes, or a step that never completes, is closed with
// Cancel after a minute (a limit no loaded machine comes near).
class PickerDriver {
public:
    using Step = std::function<bool(QDialog &)>;

    // Build the driver before the blocking link call. The timer is started here but can fire only
    // once an event loop runs, which is the one the picker brings. Steps usually capture test
    // locals by reference, so those locals must outlive the driver.
    PickerDriver(QString windowName, QList<Step> steps) : m_name(std::move(windowName)), m_steps(std::move(steps))
    {
        m_timer.setInterval(10);
        // The lambda holds a bare this, which is sound because the sender is a member: the
        // connection ends when the timer is destroyed with the driver.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        // The minute runs from construction and covers all the steps together, not each one
        // separately.
        m_clock.start();
        m_timer.start();
    }
    // Stays false when the time limit cut the run short, since steps that never answered true are
    // still in the list. Tests check it to tell a picker that was really worked from one that was
    // merely closed.
    bool finished() const { return m_steps.isEmpty(); }

private:
    // Looks the window up afresh on each tick and keeps no pointer between ticks, because the
    // picker may not be shown yet or may already be gone. At most one step completes per tick.
    void tick()
    {
        QDialog *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == m_name && w->isVisible()) window = qobject_cast<QDialog *>(w);
        // A step that answers false stays at the head of the list and is tried again on the next
        // tick, 10 ms later.
        if (window && !m_steps.isEmpty() && m_steps.first()(*window)) m_steps.removeFirst();
        // The time limit stops together with the timer, so the last step has to close the picker
        // itself, with OK or Cancel. Otherwise the link call would go on waiting.
        if (m_steps.isEmpty()) m_timer.stop();
        if (m_clock.elapsed() > 60000) {
            m_timer.stop();
            if (window) window->reject();
        }
    }

    QString m_name;
    QList<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

// Finds a control by object name and type. A missing one throws with its name, so a renamed
// control shows up as such and not as a null dereference.
template <class W>
W &child(QDialog &window, const char *name)
{
    W *w = window.findChild<W *>(QLatin1String(name));
    if (!w) throw std::runtime_error(std::string("no control ") + name);
    return *w;
}

// Reads the text from the model and not from the view, so rows scrolled out of sight count too, in
// the order of the model. Column numbers are the model's: in the person picker 0 is the number, 2
// the first name and 7 the name found by; in the business picker 1 is the name.
QStringList column(QDialog &window, int col)
{
    const QAbstractItemModel *model = child<QTableView>(window, "grdResults").model();
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->data(model->index(r, col)).toString();
    return out;
}

void selectRow(QDialog &window, int row)
{
    QTableView &grid = child<QTableView>(window, "grdResults");
    grid.setCurrentIndex(grid.model()->index(row, 0));
}

// Fills one field and leaves the others as they are, so successive searches add up: "DOE" in the
// last name followed by "jane" in the first name searches for both. Callers read the grid straight
// after, relying on click() running the search before it returns.
void search(QDialog &window, const QString &field, const QString &text)
{
    child<QLineEdit>(window, qPrintable(field)).setText(text);
    child<QPushButton>(window, "btnSearch").click();
}

// Gives the text of a link error, or a marker that matches no expected message when the call
// succeeds, so a missing error fails the comparison. Exceptions of other types pass through.
QString messageOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ELinkDllError &e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// A workstation in <tmp>/Quorvane.App/Visit whose settings lead to the test
// site and name the library folder <tmp>/Quorvane.App/Lib.
class LinkDll : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_lib = m_tmp.path() + QStringLiteral("/Quorvane.App/Lib");
        m_system.folder = m_tmp.path() + QStringLiteral("/Quorvane.App/Visit");
        for (const QString &f : {m_lib, m_system.folder, m_tmp.path() + QStringLiteral("/Quorvane.Cfg")}) QDir().mkpath(f);
        // The relative path is taken from the settings folder:
        // <tmp>/Quorvane.Cfg/../Quorvane.App/Lib/ comes out as <tmp>/Quorvane.App/Lib/.
        writeSettings(QStringLiteral("../Quorvane.App/Lib/"));
        m_ws = m_site.newWorkstation();
        // The settings file leads only to the QVADMIN database; this row supplies the connection
        // string for program MNI.
        m_ws->exec(QStringLiteral("INSERT INTO ConnectLib (ProgramID, ConnString, UseInitial) VALUES ('MNI', ?, 0)"),
                   {m_site.connectionString(QStringLiteral("MNI"))});
        plat::System::setCurrent(&m_system);
    }
    // Calls made with false as last argument leave their library loaded in a global handle. Left
    // there, it would serve the next test, whose own Lib folder would then never be searched. The
    // current system is cleared because it points to a member of this fixture, which is about to
    // be destroyed.
    void TearDown() override
    {
        FreeLinkDll(hMNILinkDll);
        FreeLinkDll(hMBILinkDll);
        plat::System::setCurrent(nullptr);
    }

    // Replaces the whole file, so a test can call it again to change only the library folder. Both
    // values go into one arg() call, which keeps a percent sign in the connection string from
    // being taken for a place marker. The file is closed, and so flushed, on return.
    void writeSettings(const QString &libPath)
    {
        QFile ini(m_tmp.path() + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("[DataProvider]\nConnStr=%1\n[Paths]\nLibPath=%2\n")
                      .arg(m_site.connectionString(QStringLiteral("QVADMIN")), libPath)
                      .toUtf8());
    }
    // The target name is free to choose, which lets a test vary its case. QFile::copy does not
    // overwrite, so a second install under the same name in one test fails.
    void install(const char *builtFile, const QString &asName)
    {
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(builtFile), m_lib + u'/' + asName));
    }
    void person(const QString &number, const char *last, const char *first, const QDate &dob)
    {
        m_ws->exec(QStringLiteral("INSERT INTO MNI (VORNID, LNAME, FNAME, DOB, UNIQUEKEY) VALUES (?, ?, ?, ?, ?)"),
                   {number, QLatin1String(last), QLatin1String(first), QDateTime(dob, QTime(0, 0)), number + QStringLiteral("-KEY")});
    }
    // Shares the person's VORNID, which ties the name to its owner, while the counter gives each
    // alias a UNIQUEKEY of its own. One person can therefore have several.
    void alias(const QString &number, const char *last, const char *first)
    {
        m_ws->exec(QStringLiteral("INSERT INTO MNI_AKA (VORNID, LNAME, FNAME, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
                   {number, QLatin1String(last), QLatin1String(first), QStringLiteral("AKA%1").arg(++m_aliases)});
    }
    void business(const QString &number, const char *name, const QString &type)
    {
        m_ws->exec(QStringLiteral("INSERT INTO MBI (MBINO, NAME, BusinessTypeKey, UNIQUEKEY) VALUES (?, ?, ?, ?)"),
                   {number, QLatin1String(name), type, number + QStringLiteral("-KEY")});
    }

    TestSite m_site;
    QTemporaryDir m_tmp;
    QString m_lib;
    FakeSystem m_system;
    // Declared after m_site and m_tmp, so the session is released before either of them is
    // destroyed.
    std::shared_ptr<plat::Session> m_ws;
    int m_aliases = 0;
};

TEST_F(LinkDll, LibraryFolderFileNamesAndLoadFailures)
{
    EXPECT_EQ(GetLibPath(), m_lib + u'/');
    // A Windows library name is mapped to the platform's form, with a lib prefix and .so in place
    // of .dll; a name already in that form stays unchanged.
    EXPECT_EQ(LinkDllFileName(QStringLiteral("MNILib.dll")), QStringLiteral("libMNILib.so"));
    EXPECT_EQ(LinkDllFileName(QStringLiteral("libVendor.so")), QStringLiteral("libVendor.so"));

    const QString full = m_lib + QStringLiteral("/libMNILib.so");
    EXPECT_EQ(messageOf([] { LinkMasterNameIndex({}, QStringLiteral("jdoe"), {}, false); }), full + QStringLiteral(" not found"));
    // The flag of the failed call is down again: the next call fails the same way instead of answering empty.
    EXPECT_EQ(messageOf([] { LinkMasterNameIndex({}, QStringLiteral("jdoe"), {}, false); }), full + QStringLiteral(" not found"));

    QFile junk(full);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    // Closing writes out the buffered bytes before the loader opens the file. From here on the
    // file exists, so the error changes from "not found" to "Error loading".
    junk.close();
    EXPECT_EQ(messageOf([] { LinkMasterNameIndex({}, {}, {}, false); }), QStringLiteral("Error loading ") + full);
    EXPECT_EQ(hMNILinkDll, nullptr);

    // A library name that is a path never leaves the library folder.
    QLibrary *handle = nullptr;
    EXPECT_EQ(messageOf([&] { LoadLinkDll(handle, QStringLiteral("../Visit/libMNILib.so")); }),
              QStringLiteral("../Visit/libMNILib.so not found"));
    EXPECT_EQ(handle, nullptr);
}

TEST_F(LinkDll, AMissingExportIsNamedAndNothingIsCalled)
{
    // This library loads but lacks the export MasterNameIndex_Linked, so the failure comes after
    // loading, at the point where the handle is already set.
    install(PARLANE_BROKEN_MNILIB_FILE, QStringLiteral("libMNILib.so"));
    EXPECT_EQ(messageOf([] { LinkMasterNameIndex({}, {}, {}, true); }),
              QStringLiteral("Procedure MasterNameIndex_Linked not found in %1/libMNILib.so.").arg(m_lib));
    EXPECT_EQ(hMNILinkDll, nullptr) << "unloaded after the error when asked to";

    QLibrary *handle = nullptr;
    LoadLinkDll(handle, QStringLiteral("MNILib.dll"));
    ASSERT_NE(handle, nullptr);
    // The library itself can still be used through a local handle: it takes the program's window
    // handle and must answer with the same one.
    EXPECT_EQ(SetLinkDllAppHandle(handle, QStringLiteral("MNILib.dll")), AppWindowHandle());
    FreeLinkDll(handle);
    EXPECT_EQ(handle, nullptr);
}

TEST_F(LinkDll, OnlyAnAbsoluteLibraryFolderIsSearched)
{
    // A folder with a drive is no folder here; one of that name below the
    // current folder must not be taken for it.
    QTemporaryDir cwd;
    // The current folder belongs to the whole process, so it is put back before the result is
    // checked and before the temporary folder is deleted.
    const QString before = QDir::currentPath();
    QDir().mkpath(cwd.path() + QStringLiteral("/C:/Lib"));
    // A working library is planted where a relative reading of C:/Lib would lead. If it were
    // found, the call would open a picker instead of failing.
    QFile::copy(QString::fromUtf8(PARLANE_MNILIB_FILE), cwd.path() + QStringLiteral("/C:/Lib/libMNILib.so"));
    QDir::setCurrent(cwd.path());
    writeSettings(QStringLiteral("C:\\Lib\\"));
    const QString message = messageOf([] { LinkMasterNameIndex({}, {}, {}, true); });
    QDir::setCurrent(before);
    EXPECT_EQ(message, QStringLiteral("C:/Lib/libMNILib.so not found"));
}

TEST_F(LinkDll, PersonPickedByNameAndDateOfBirthComesBack)
{
    install(PARLANE_MNILIB_FILE, QStringLiteral("libmnilib.so")); // found without regard to case
    person(QStringLiteral("PL24MNI000001"), "DOE", "JOHN", QDate(1980, 2, 3));
    person(QStringLiteral("PL24MNI000002"), "DOE", "JANE", QDate(1985, 7, 8));
    person(QStringLiteral("PL24MNI000003"), "SMITH", "JOHN", QDate(1980, 2, 3));
    // Read as a wildcard, "D%" would also match both DOE rows; taken literally, it matches this
    // one alone.
    person(QStringLiteral("PL24MNI000004"), "D%ANGELO", "ANNA", QDate(1990, 1, 1));
    // This number begins with PL24MNI000003, so a search by that key finds both people. ADAMS
    // sorts before SMITH, so ordering by name alone would put the wrong person first.
    person(QStringLiteral("PL24MNI0000030"), "ADAMS", "AL", QDate(1970, 1, 1));

    QWidget main;
    main.setWindowTitle(QStringLiteral("Parlane"));
    main.show();

    QString title;
    QWidget *owner = nullptr;
    QStringList byName, byNameAndDob, literalWildcard;
    PickerDriver driver(QStringLiteral("frmMNIPicker"),
                        {[&](QDialog &w) {
                             title = w.windowTitle();
                             owner = w.parentWidget();
                             // The picker opens in its first field.
                             EXPECT_EQ(w.focusWidget(), w.findChild<QWidget *>(QStringLiteral("edtLastName")));
                             search(w, QStringLiteral("edtLastName"), QStringLiteral("do"));
                             byName = column(w, 2);
                             // The last name field still holds "do", so the date narrows the two
                             // DOE rows to JANE.
                             w.findChild<QDateTimeEdit *>(QStringLiteral("edtDOB"))->setDateTime(QDateTime(QDate(1985, 7, 8), QTime(0, 0)));
                             child<QPushButton>(w, "btnSearch").click();
                             byNameAndDob = column(w, 0);
                             return true;
                         },
                         [&](QDialog &w) {
                             // The date of birth is still set from the step before. Without Clear
                             // it would keep out D%ANGELO, born in 1990.
                             child<QPushButton>(w, "btnClear").click();
                             search(w, QStringLiteral("edtLastName"), QStringLiteral("D%"));
                             literalWildcard = column(w, 0);
                             search(w, QStringLiteral("edtLastName"), QStringLiteral("DOE"));
                             search(w, QStringLiteral("edtFirstName"), QStringLiteral("jane"));
                             selectRow(w, 0);
                             child<QPushButton>(w, "btnOK").click();
                             return true;
                         }});
    // Blocks until the driver presses OK. The third argument is the text that ends the window
    // title.
    const QString picked = LinkMasterNameIndex({}, QStringLiteral("jdoe"), QStringLiteral("Inmate Keep From List"), false);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(picked, QStringLiteral("PL24MNI000002"));
    EXPECT_EQ(title, QStringLiteral("Master Name Index - Inmate Keep From List"));
    EXPECT_EQ(owner, &main) << "the picker belongs to the program's main window";
    EXPECT_EQ(byName, QStringList({QStringLiteral("JANE"), QStringLiteral("JOHN")})) << "last name starts with, by name";
    EXPECT_EQ(byNameAndDob, QStringList({QStringLiteral("PL24MNI000002")}));
    EXPECT_EQ(literalWildcard, QStringList({QStringLiteral("PL24MNI000004")})) << "% typed is a character";

    // Kept loaded: the next call uses the same library, and a key opens on that person.
    QLibrary *loaded = hMNILinkDll;
    ASSERT_NE(loaded, nullptr);
    QStringList shown;
    PickerDriver second(QStringLiteral("frmMNIPicker"), {[&](QDialog &w) {
                                                            shown = column(w, 0);
                                                            // The window can be visible before its opening
                                                            // search has filled the grid, so an empty grid means
                                                            // waiting for another tick.
                                                            if (shown.isEmpty()) return false; // the search comes first
                                                            // No row is selected here on purpose: opened with a
                                                            // key, the picker must already stand on that person
                                                            // for OK to return the right number.
                                                            child<QPushButton>(w, "btnOK").click();
                                                            return true;
                                                        }});
    EXPECT_EQ(LinkMasterNameIndex(QStringLiteral("PL24MNI000003"), {}, {}, false), QStringLiteral("PL24MNI000003"));
    EXPECT_EQ(shown, QStringList({QStringLiteral("PL24MNI000003"), QStringLiteral("PL24MNI0000030")}))
        << "the person of that very number first";
    EXPECT_EQ(hMNILinkDll, loaded);
}

// A person on file under another name is found by it while "Include AKAs"
// is ticked (as the picker opens), once, with the name he was found by; the
// first name narrows the names gone by as it narrows the own names.
TEST_F(LinkDll, PersonIsFoundByANameHeHasGoneBy)
{
    install(PARLANE_MNILIB_FILE, QStringLiteral("libMNILib.so"));
    person(QStringLiteral("PL24MNI000001"), "DOE", "JOHN", QDate(1980, 2, 3));
    alias(QStringLiteral("PL24MNI000001"), "SMYTHE", "JOHNNY");
    // Both aliases start with "smy", so this person matches twice but may appear only once, with
    // SMYTHE, JOHNNY as the name shown.
    alias(QStringLiteral("PL24MNI000001"), "SMYTHERS", "JACK");
    person(QStringLiteral("PL24MNI000002"), "SMYTHE", "ALAN", QDate(1975, 5, 6));
    // Here the own name and the alias both match; the own name wins, so the name-found-by column
    // stays empty.
    alias(QStringLiteral("PL24MNI000002"), "SMYTHE", "AL");
    // Has the first name JOHNNY but no name starting with "smy", so a search that joined the two
    // fields loosely would wrongly bring him up.
    person(QStringLiteral("PL24MNI000003"), "BROWN", "JOHNNY", QDate(1990, 9, 9));

    struct Shown {
        QStringList numbers, foundAs;
    };
    const auto shown = [](QDialog &w) { return Shown{column(w, 0), column(w, 7)}; };
    Shown byAlias, withoutAkas, byAliasAndFirst;
    bool tickedAtOpen = false;
    PickerDriver driver(QStringLiteral("frmMNIPicker"), {[&](QDialog &w) {
                                                            auto &akas = child<QCheckBox>(w, "ckIncludeAKAs");
                                                            tickedAtOpen = akas.isChecked();
                                                            search(w, QStringLiteral("edtLastName"), QStringLiteral("smy"));
                                                            byAlias = shown(w);
                                                            akas.setChecked(false);
                                                            child<QPushButton>(w, "btnSearch").click();
                                                            withoutAkas = shown(w);
                                                            akas.setChecked(true);
                                                            // The last name still holds "smy". ALAN and his
                                                            // alias AL do not fit "johnny", nor does SMYTHERS,
                                                            // JACK, which leaves DOE, JOHN through his alias
                                                            // SMYTHE, JOHNNY.
                                                            search(w, QStringLiteral("edtFirstName"), QStringLiteral("johnny"));
                                                            byAliasAndFirst = shown(w);
                                                            selectRow(w, 0);
                                                            child<QPushButton>(w, "btnOK").click();
                                                            return true;
                                                        }});
    EXPECT_EQ(LinkMasterNameIndex({}, QStringLiteral("jdoe"), QStringLiteral("Inmate Record"), false), QStringLiteral("PL24MNI000001"));
    EXPECT_TRUE(driver.finished());
    EXPECT_TRUE(tickedAtOpen);
    EXPECT_EQ(byAlias.numbers, QStringList({QStringLiteral("PL24MNI000001"), QStringLiteral("PL24MNI000002")}))
        << "each person once, by his own name's order";
    EXPECT_EQ(byAlias.foundAs, QStringList({QStringLiteral("AKA SMYTHE, JOHNNY"), QString()}))
        << "a person found by his own name needs no word";
    EXPECT_EQ(withoutAkas.numbers, QStringList({QStringLiteral("PL24MNI000002")}));
    EXPECT_EQ(byAliasAndFirst.numbers, QStringList({QStringLiteral("PL24MNI000001")}))
        << "the first name goes with the name gone by, not with the own last name";
    EXPECT_EQ(byAliasAndFirst.foundAs, QStringList({QStringLiteral("AKA SMYTHE, JOHNNY")}));
}

TEST_F(LinkDll, CancelGivesEmptyAndANestedCallReturnsEmptyAtOnce)
{
    install(PARLANE_MNILIB_FILE, QStringLiteral("libMNILib.so"));
    person(QStringLiteral("PL24MNI000001"), "DOE", "JOHN", QDate(1980, 2, 3));
    // A start value other than empty tells a nested call that returned empty from one that was
    // never made.
    QString nested = QStringLiteral("<not called>");
    PickerDriver driver(QStringLiteral("frmMNIPicker"), {[&](QDialog &w) {
                                                            search(w, QStringLiteral("edtLastName"), QStringLiteral("DOE"));
                                                            // With a row selected, the empty result must come
                                                            // from Cancel and not from the lack of a choice.
                                                            selectRow(w, 0);
                                                            // A second click while the picker is open.
                                                            nested = LinkMasterNameIndex({}, {}, {}, false);
                                                            child<QPushButton>(w, "btnCancel").click();
                                                            return true;
                                                        }});
    // The last argument asks for the library to be unloaded after the call; the nested call passes
    // false, and the outer one must still unload.
    EXPECT_EQ(LinkMasterNameIndex({}, QStringLiteral("jdoe"), QStringLiteral("Visitors"), true), QString());
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(nested, QString());
    EXPECT_EQ(hMNILinkDll, nullptr) << "unloaded after the call";
}

TEST_F(LinkDll, BusinessPickerOffersOnlyTheGivenType)
{
    install(PARLANE_MBILIB_FILE, QStringLiteral("libMBILib.so"));
    const QString bonds = QStringLiteral("6VhpchvTb5ejmm6YokLhRJ");
    business(QStringLiteral("PL24MBI000001"), "ACE BAIL BONDS", bonds);
    // Would head the list by name if the type were ignored, so its absence shows the filter at
    // work even when no name is typed.
    business(QStringLiteral("PL24MBI000002"), "ABC TOWING", QStringLiteral("TowingTypeKey000000001"));
    business(QStringLiteral("PL24MBI000003"), "ALLIED BONDING", bonds);

    QStringList all, offered, counts;
    PickerDriver driver(QStringLiteral("frmMBIPicker"), {[&](QDialog &w) {
                                                            child<QPushButton>(w, "btnSearch").click();
                                                            all = column(w, 1);
                                                            counts << child<QLabel>(w, "lblCount").text();
                                                            // Only ALLIED BONDING starts with "al". The single
                                                            // hit also brings out the singular wording of the
                                                            // count label.
                                                            search(w, QStringLiteral("edtName"), QStringLiteral("al"));
                                                            offered = column(w, 0);
                                                            counts << child<QLabel>(w, "lblCount").text();
                                                            selectRow(w, 0);
                                                            child<QPushButton>(w, "btnOK").click();
                                                            return true;
                                                        }});
    // The type is given by the caller and not typed into the picker, so both searches above are
    // bound by it.
    EXPECT_EQ(LinkMasterBusinessIndexByType({}, QStringLiteral("jdoe"), QStringLiteral("Case Bond Company"), bonds, false),
              QStringLiteral("PL24MBI000003"));
    EXPECT_EQ(all, QStringList({QStringLiteral("ACE BAIL BONDS"), QStringLiteral("ALLIED BONDING")}));
    EXPECT_EQ(offered, QStringList({QStringLiteral("PL24MBI000003")}));
    EXPECT_EQ(counts, QStringList({QStringLiteral("2 businesses found."), QStringLiteral("1 business found.")}));
}

} // namespace

// parlane-try [site folder] [--booking BOOKNO] [--press CAPTION[|CAPTION...]]...
// [--screenshot FILE]: the booking side's screens and prints on a site, by
// default the demo site of scripts/run. The user is logged in as the desk logs
// him in (a login mapped to him needs no password). --booking selects that
// booking; --press clicks a button of the window once it shows, and each
// further caption (after a bar or in a further --press) a button (or a page)
// of the window then in front, a second apart ("list=item" picks the item of
// the list of that object name; a menu's title opens that menu of its menu bar);
// --screenshot saves the screen two seconds after the last click as PNG and
// ends the program.
#include "booking/dmHoldmark.h"
#include "booking/dmJailMNI.h"
#include "database/Schema.h"
#include "devices/fmSignatureReporting.h"
#include "devices/statequery/fmCicQueryView.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvServerFunctions.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSharedINI.h"
#include "foundation/fmLoginDialog.h"
#include "platform/os/System.h"
#include "platform/seam/Uncaught.h"
#include "legal/incidents/fmHMIncident.h"
#include "platform/ui/Application.h"
#include "recordview/RecordViewWindows.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkReports.h"
#include "reports/faReportPreviewer.h"
#include "tests/tryout/TryOutWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QDialog>
#include <QAbstractButton>
#include <QComboBox>
#include <QPushButton>
#include <QScreen>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

// The workstation as the program sees it when installed in the site.
class SiteWorkstation : public plat::System {
public:
    explicit SiteWorkstation(QString folder) : m_folder(std::move(folder)) {}
    QString programFolder() const override { return m_folder; }
    QString programName() const override { return QStringLiteral("parlane"); }

private:
    QString m_folder;
};

QString defaultSite()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share");
    return data + QStringLiteral("/parlane/demo");
}

} // namespace

int main(int argc, char **argv)
{
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlane"));
    QStringList args = QApplication::arguments().mid(1);
    auto option = [&args](const QString &name) {
        const qsizetype at = args.indexOf(name);
        if (at < 0 || at + 1 >= args.size()) return QString();
        const QString value = args.at(at + 1);
        args.remove(at, 2);
        return value;
    };
    QStringList presses;
    for (QString press = option(QStringLiteral("--press")); !press.isEmpty(); press = option(QStringLiteral("--press"))) presses << press.split(u'|');
    const QString screenshot = option(QStringLiteral("--screenshot"));
    const QString booking = option(QStringLiteral("--booking"));
    const QString site = QFileInfo(args.isEmpty() ? defaultSite() : args.first()).absoluteFilePath();
    if (!QFileInfo::exists(site + QStringLiteral("/Quorvane.Cfg/Quorvane.ini"))) {
        std::fprintf(stderr, "No site in %s: make one with scripts/run or parlane-mksite.\n", qPrintable(site));
        return 2;
    }
    SiteWorkstation workstation(site + QStringLiteral("/Quorvane.App/Visit"));
    plat::System::setCurrent(&workstation);

    RegisterServerFunctions();
    RegisterFoundationErrors();
    InstallAccessDialogs();
    InstallReportScreen();
    InstallSignedReportRunner();
    InstallStateQuery();
    InstallBookingReports();
    InstallBookingForms();

    int exitCode = 1;
    plat::Uncaught::run([&] {
        dtmAccess = CreateByApplication<TdtmAccess>(nullptr);
        parlane::checkSchema(dtmAccess->dbEmpMast->session());
        dtmMastCfg = CreateByApplication<TdtmMastCfg>(nullptr);
        dtmSharedINI = CreateByApplication<TdtmSharedINI>(nullptr);
        dtmJailMNI = CreateByApplication<TdtmJailMNI>(nullptr);
        dtmJAILCFG = CreateByApplication<TdtmJAILCFG>(nullptr);
        dtmHoldmark = CreateByApplication<TdtmHoldmark>(nullptr);
        // The login signs the booking user in. A site that maps no login to
        // this user shows the login dialog first: a run for a screenshot
        // saves that screen and ends rather than waiting for a password.
        bool loggedIn = false;
        if (!screenshot.isEmpty())
            QTimer::singleShot(5000, qApp, [&loggedIn, screenshot] {
                if (loggedIn) return;
                QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot, "PNG");
                std::fprintf(stderr, "The login dialog is up: the site maps no login to the user %s (make the site as this user, "
                                     "or run without --screenshot and log in).\n",
                             qPrintable(plat::System::current().userName()));
                if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
            });
        if (dtmAccess->Login(QStringLiteral("Parlane try-out"), true).isEmpty()) return;
        loggedIn = true;
        dtmHoldmark->TurnOnMastCFGTables();
        InstallRecordViewWindows(*dtmHoldmark);
        InstallIncidentWindows();
        TTryOutWindow window;
        if (!booking.isEmpty() && !window.qryBookings->locate(QStringLiteral("BOOKNO"), booking))
            std::fprintf(stderr, "No booking %s.\n", qPrintable(booking));
        window.resize(1000, 600);
        window.show();
        for (qsizetype i = 0; i < presses.size(); ++i)
            QTimer::singleShot(500 + 1000 * int(i), &window, [&window, caption = presses.at(i), first = i == 0] {
                bool pressed = false;
                if (first) {
                    pressed = window.Press(caption);
                } else if (QWidget *front = QApplication::activeModalWidget()) {
                    for (QAbstractButton *b : front->findChildren<QAbstractButton *>())
                        if (b->isVisible() && b->text().remove(u'&') == caption) {
                            b->click();
                            pressed = true;
                            break;
                        }
                    // "list=item" picks the item of the list of that name, as a click on it would.
                    const qsizetype equals = caption.indexOf(u'=');
                    if (!pressed && equals > 0)
                        for (QComboBox *list : front->findChildren<QComboBox *>(caption.left(equals))) {
                            const int item = list->findText(caption.mid(equals + 1));
                            if (!list->isVisible() || item < 0) continue;
                            list->setCurrentIndex(item);
                            emit list->activated(item);
                            pressed = true;
                            break;
                        }
                    // A menu of that title in the window's menu bar opens.
                    for (QMenuBar *bar : front->findChildren<QMenuBar *>())
                        for (QAction *menu : bar->actions())
                            if (!pressed && bar->isVisible() && menu->menu() && menu->text().remove(u'&') == caption) {
                                bar->setActiveAction(menu);
                                pressed = true;
                            }
                    // A page of that caption comes in front.
                    for (QTabWidget *tabs : front->findChildren<QTabWidget *>())
                        for (int t = 0; !pressed && t < tabs->count(); ++t)
                            if (tabs->isVisible() && tabs->tabText(t).remove(u'&') == caption) {
                                tabs->setCurrentIndex(t);
                                pressed = true;
                            }
                }
                if (!pressed) std::fprintf(stderr, "No button \"%s\".\n", qPrintable(caption));
            });
        if (!screenshot.isEmpty())
            QTimer::singleShot(2500 + 1000 * int(qMax<qsizetype>(0, presses.size() - 1)), qApp, [screenshot] {
                if (!QGuiApplication::primaryScreen()->grabWindow(0).save(screenshot, "PNG"))
                    std::fprintf(stderr, "Cannot write %s.\n", qPrintable(screenshot));
                // Out of the modal windows first, then out of the program.
                for (int i = 0; i < 10 && QApplication::activeModalWidget(); ++i) {
                    QWidget *modal = QApplication::activeModalWidget();
                    modal->hide();
                    if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->done(0);
                }
                QTimer::singleShot(0, qApp, &QApplication::quit);
            });
        exitCode = QApplication::exec();
    });
    FreeApplicationObjects();
    return exitCode;
}

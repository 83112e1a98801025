#include "version.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvServerFunctions.h"
#include "platform/db/Session.h"
#include "platform/ui/Application.h"
#include "platform/ui/Uncaught.h"
#include "visitation/QvVisitServerFunctions.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdio>

namespace {

QString textOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

// One line per program database: where it is and whether it answers.
QString connectProgram(TQvConfigInfo &config, const QString &program, QObject *owner)
{
    auto *db = new TQvSQLDatabase(owner);
    db->SetQvConfigInfo(&config);
    try {
        db->SetProgramName(program);
        db->open();
        db->scalar(QStringLiteral("SELECT 1"));
        const plat::SiteAddress where = plat::SiteAddress::parse(db->connectionString());
        return QStringLiteral("%1: database %2, %3: connected").arg(program, db->databaseName(), where.describe());
    } catch (const std::exception &e) {
        return QStringLiteral("%1: %2").arg(program, textOf(e));
    }
}

} // namespace

// Until the start-up proper is in place: finds the workstation's settings from
// the program's folder and shows whether every program database connects.
int main(int argc, char **argv)
{
    plat::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlane"));
    QApplication::setApplicationVersion(QStringLiteral(PARLANE_VERSION));

    QWidget window;
    int status = 0;
    // Nothing thrown while starting escapes main: it is shown, or reported as a crash.
    const bool started = plat::Uncaught::run([&] {
        RegisterServerFunctions();
        RegisterVisitationServerFunctions();
        RegisterFoundationErrors();

        window.setWindowTitle(QStringLiteral("Parlane"));
        auto *layout = new QVBoxLayout(&window);
        auto *heading = new QLabel(&window);
        auto *list = new QListWidget(&window);
        layout->addWidget(heading);
        layout->addWidget(list);

        QStringList lines;
        try {
            auto *config = new TQvConfigInfo(&window);
            heading->setText(QStringLiteral("Settings file: %1").arg(config->QuorvaneIni()));
            QStringList programs;
            config->GetProgramList(programs);
            if (programs.isEmpty()) lines << QStringLiteral("No program database is listed in ConnectLib.");
            for (const QString &program : programs) lines << connectProgram(*config, program, &window);
        } catch (const std::exception &e) {
            heading->setText(QStringLiteral("The workstation settings could not be read."));
            lines << textOf(e);
            status = 1;
        }

        std::printf("%s\n", qPrintable(heading->text()));
        for (const QString &line : lines) std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        list->addItems(lines);
        window.resize(640, 320);
        window.show();
    });
    if (!started) return 1;
    const int rc = app.exec();
    return status ? status : rc;
}

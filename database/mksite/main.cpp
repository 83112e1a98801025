/*
 * Parses the command line and runs one task on a site folder: creating it, or upgrading,
 * repointing, backing up or restoring it. With none of the four task options, control falls
 * through to the creation at the end. The work is done by functions in the parlane namespace,
 * which report failure by throwing; here their results become printed lines and an exit code. That
 * code is 0 for success, 1 for a task that threw and 2 for a command line that was refused.
 */
#include "database/mksite/Site.h"

#include "foundation/QvServerFunctions.h"
#include "platform/db/DbError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <functional>

int main(int argc, char **argv)
{
    // The application object has to exist before the parser's process call, which takes its
    // arguments from it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlane-mksite"));
    RegisterServerFunctions();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a Parlane site: the program folder Quorvane.App/Visit, the settings file "
                       "Quorvane.Cfg/Quorvane.ini and the databases with their demo rows."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("root"), QStringLiteral("The site's folder."));
    const QCommandLineOption postgres(QStringLiteral("postgres"),
                                      QStringLiteral("Make the databases on this PostgreSQL database (a connection string "
                                                     "without Initial Catalog) instead of SQLite files in <root>/Data."),
                                      QStringLiteral("connection string"));
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Rebuild a site that exists already."));
    const QCommandLineOption upgrade(QStringLiteral("upgrade"),
                                     QStringLiteral("Bring the databases of the site that exists in root up to this program's "
                                                    "schema, keeping their rows."));
    const QCommandLineOption repoint(QStringLiteral("repoint"),
                                     QStringLiteral("Make the site in root (a copy, or restored from a backup) use its own databases: "
                                                    "<root>/Data on SQLite, or the database of --postgres."));
    const QCommandLineOption backup(QStringLiteral("backup"),
                                    QStringLiteral("Copy the SQLite site in root, its databases in one snapshot taken while desks work, "
                                                   "to the new folder <folder>."),
                                    QStringLiteral("folder"));
    const QCommandLineOption restore(QStringLiteral("restore"),
                                     QStringLiteral("Make the whole backup that --backup made in <backup folder> the separate site root (a new folder)."),
                                     QStringLiteral("backup folder"));
    parser.addOption(postgres);
    parser.addOption(force);
    parser.addOption(upgrade);
    parser.addOption(repoint);
    parser.addOption(backup);
    parser.addOption(restore);
    // Handles --help and unknown options by printing and ending the program itself, so the code
    // below sees well-formed options.
    parser.process(app);
    // Exactly one folder is accepted. An unquoted path with a space arrives as two arguments and
    // gets the help text and exit code 2.
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    // Each option that is set counts as 1, so --backup with --restore gives 2 and is refused.
    // --force and --postgres are left out of the sum because they modify a task instead of naming
    // one.
    const int tasks = int(parser.isSet(upgrade)) + int(parser.isSet(repoint)) + int(parser.isSet(backup)) + int(parser.isSet(restore));
    if (tasks > 1) {
        std::fprintf(stderr, "parlane-mksite: --upgrade, --repoint, --backup and --restore are given one at a time.\n");
        return 2;
    }
    // Runs one task and turns its outcome into the exit code. The lines are printed after the work
    // has returned, so a task that throws prints its error on stderr and nothing on stdout.
    const auto tell = [&](const std::function<QStringList()> &work) {
        try {
            for (const QString &line : work()) std::printf("%s\n", qPrintable(line));
            return 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "parlane-mksite: %s\n", e.what());
            return 1;
        }
    };
    const QString root = parser.positionalArguments().first();
    // Without --postgres the value passed on is an empty string. An empty result means nothing had
    // to change, and is replaced by a sentence so that the user still gets an answer.
    if (parser.isSet(repoint)) return tell([&] {
        const QStringList done = parlane::repointSite(root, parser.value(postgres));
        return done.isEmpty() ? QStringList{QStringLiteral("The site uses its own databases already.")} : done;
    });
    if (parser.isSet(backup)) return tell([&] { return parlane::backupSite(root, parser.value(backup)); });
    // The arguments run from source to destination: the backup folder comes first here and the new
    // site root second, while the backup call above takes the root first.
    if (parser.isSet(restore)) return tell([&] { return parlane::restoreSite(parser.value(restore), root); });

    // Handled apart from the tell helper because each returned script name gets its own
    // "Upgraded:" prefix and an empty list has its own message.
    if (parser.isSet(upgrade)) {
        try {
            const QStringList done = parlane::upgradeSite(parser.positionalArguments().first());
            if (done.isEmpty()) std::printf("The site's schema is up to date.\n");
            for (const QString &script : done) std::printf("Upgraded: %s\n", qPrintable(script));
            return 0;
        } catch (const std::exception &e) {
            std::fprintf(stderr, "parlane-mksite: %s\n", e.what());
            return 1;
        }
    }

    parlane::SiteOptions options;
    options.root = parser.positionalArguments().first();
    options.postgres = parser.value(postgres);
    options.force = parser.isSet(force);
    // Flushed after each step because stdout is block-buffered when it goes to a pipe or file;
    // without it a program reading the output would get the steps in bursts instead of as they
    // happen.
    options.progress = [](const QString &step) {
        std::printf("Step: %s\n", qPrintable(step));
        std::fflush(stdout);
    };
    try {
        const parlane::SiteResult result = parlane::createSite(options);
        std::printf("Site created.\nSettings file: %s\nDatabases: %s\n", qPrintable(result.settingsFile),
                    qPrintable(result.databases));
        for (const QString &line : result.notes) std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
        return 0;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "parlane-mksite: %s\n", e.what());
        return 1;
    }
}

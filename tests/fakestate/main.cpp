// parlane-fake-state [--port N] [--login accept|refuse|silent] [--reply-after SECONDS]:
// a stand-in for the state query service on this machine, for trying the
// wanted check (the demo site's CfgWebServices point at port 8765). Every
// posted query gets a "NO-RECORD" reply after the given seconds (default 8;
// 0: never). Runs until ended.
#include "tests/fakestate/FakeStateServer.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    FakeStateServer server;
    const QString login = option(QStringLiteral("--login"), QStringLiteral("accept"));
    server.setLoginMode(login == u"refuse" ? FakeStateServer::LoginMode::Refuse
                        : login == u"silent" ? FakeStateServer::LoginMode::Silent
                                              : FakeStateServer::LoginMode::Accept);
    server.setAutoReply(option(QStringLiteral("--reply-after"), QStringLiteral("8")).toInt() * 1000);
    if (!server.start(quint16(option(QStringLiteral("--port"), QStringLiteral("8765")).toUInt()))) {
        std::fprintf(stderr, "Cannot listen on the port.\n");
        return 2;
    }
    for (const char *e : {"cic", "config", "messaging", "switch"})
        std::printf("%s\n", qPrintable(server.address(QLatin1String(e))));
    std::fflush(stdout);
    return QCoreApplication::exec();
}

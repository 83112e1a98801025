#pragma once

#include "devices/utShellOpen.h"
#include "platform/db/Connection.h"
#include "platform/seam/ScriptedPrompt.h"
#include "tests/support/TestSite.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// A fresh site with the jail and configuration connections, a scripted prompt
// and a desktop opener that only records what it was asked to open.
class AttachmentSite {
public:
    AttachmentSite()
    {
        jail.setConnectionString(site.connectionString(QStringLiteral("JAIL")));
        cfg.setConnectionString(site.connectionString(QStringLiteral("CFG")));
        ShellOpen::setOpener([this](const QUrl &url, QString *) {
            opened << url;
            return true;
        });
    }
    ~AttachmentSite() { ShellOpen::setOpener({}); }

    // A file of `size` bytes of a repeating pattern in the scratch folder.
    QString makeFile(const QString &name, qint64 size)
    {
        const QString path = scratch.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray block(65536, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i) block[i] = char((i * 31 + 7) & 0xff);
        for (qint64 left = size; left > 0; left -= block.size()) f.write(block.constData(), qMin<qint64>(left, block.size()));
        return path;
    }
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    int count(const QString &sql, const QVariantList &values = {})
    {
        return jail.session().fetchAll(sql, values).rows.value(0).value(0).toInt();
    }

    testsupport::TestSite site;
    plat::Connection jail;
    plat::Connection cfg;
    plat::ScriptedPrompt prompt;
    plat::PromptScope promptScope{prompt};
    QTemporaryDir scratch;
    QList<QUrl> opened;
};

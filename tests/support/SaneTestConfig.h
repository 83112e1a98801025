#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// SANE with its test backend alone (frontend-tester scanners that give
// small colour pages), configured in a folder of the test's own: SANE reads
// SANE_CONFIG_DIR when it starts.
struct SaneTestConfig {
    QTemporaryDir dir;
    explicit SaneTestConfig(int devices = 2)
    {
        write(QStringLiteral("dll.conf"), "test\n");
        write(QStringLiteral("test.conf"), QStringLiteral("number_of_devices %1\nmode Color\ndepth 8\nresolution 25.0\n"
                                                          "test-picture \"Color pattern\"\nbr_x 40.0\nbr_y 30.0\n")
                                               .arg(devices)
                                               .toLatin1());
        qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
    }
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(text);
    }
};

} // namespace testsupport

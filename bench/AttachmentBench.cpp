// Attachments: a 50 MB file stored in the attachment table and read back out
// to a file, beside copying the same file on disk twice (in and out, the same
// bytes moved). With --peak-rss=<MB> it instead stores and reads back one
// file of that many megabytes and prints the process's peak resident memory
// before and after: the bytes travel a chunk at a time, so the peak stays far
// below the file's size.
//
//   parlane-bench-attachments [--peak-rss=200] [Google Benchmark options]
//
// On SQLite in a folder of its own; PARLANE_BENCH_PG (a PostgreSQL connection
// string naming an empty database) runs it on PostgreSQL instead.

#include "database/Schema.h"
#include "devices/dmAttachments.h"
#include "platform/db/Connection.h"
#include "platform/db/Session.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

QTemporaryDir *g_folder = nullptr;
plat::Connection *g_jail = nullptr;
QString g_source;

QString makeFile(const QString &name, qint64 megabytes)
{
    const QString path = g_folder->filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (int i = 0; i < block.size(); ++i) block[i] = char((i * 131 + 17) & 0xff);
    for (qint64 i = 0; i < megabytes; ++i) f.write(block);
    return path;
}

// The peak resident memory of the process so far, in kilobytes.
long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void attachmentWriteAndRead(benchmark::State &state)
{
    TdtmAttachments dm;
    dm.SetConnection(g_jail);
    dm.SetAttachedToFKey(QStringLiteral("BENCH"));
    const QString out = g_folder->filePath(QStringLiteral("out.bin"));
    for (auto _ : state) {
        const QString key = dm.AddAttachmentFromFile(g_source);
        if (!dm.SaveAttachmentToFile(key, out)) state.SkipWithError("nothing was read back");
        state.PauseTiming();
        dm.DeleteAttachment(key);
        QFile::remove(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_source).size() * 2);
}
BENCHMARK(attachmentWriteAndRead)->Unit(benchmark::kMillisecond);

// The bare work: the same bytes copied in and copied out on disk.
void plainCopyInAndOut(benchmark::State &state)
{
    const QString stored = g_folder->filePath(QStringLiteral("stored.bin"));
    const QString out = g_folder->filePath(QStringLiteral("out.bin"));
    for (auto _ : state) {
        if (!QFile::copy(g_source, stored) || !QFile::copy(stored, out)) state.SkipWithError("copy failed");
        state.PauseTiming();
        QFile::remove(stored);
        QFile::remove(out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(g_source).size() * 2);
}
BENCHMARK(plainCopyInAndOut)->Unit(benchmark::kMillisecond);

int peakRssCheck(qint64 megabytes)
{
    const QString source = makeFile(QStringLiteral("big.bin"), megabytes);
    TdtmAttachments dm;
    dm.SetConnection(g_jail);
    dm.SetAttachedToFKey(QStringLiteral("BENCH"));
    const long before = peakRssKb();
    QElapsedTimer clock;
    clock.start();
    const QString key = dm.AddAttachmentFromFile(source);
    const qint64 writeMs = clock.restart();
    const long afterWrite = peakRssKb();
    const QString out = g_folder->filePath(QStringLiteral("big.out"));
    dm.SaveAttachmentToFile(key, out);
    const qint64 readMs = clock.elapsed();
    const long afterRead = peakRssKb();
    const bool same = QFile(out).size() == QFile(source).size();
    std::printf("file %lld MB; peak resident memory: %ld kB before, %ld kB after writing, %ld kB after reading; "
                "read back %s; writing took %lld ms, reading %lld ms\n",
                static_cast<long long>(megabytes), before, afterWrite, afterRead, same ? "whole" : "SHORT",
                static_cast<long long>(writeMs), static_cast<long long>(readMs));
    return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;

    const QString pg = qEnvironmentVariable("PARLANE_BENCH_PG");
    const QString connection = pg.isEmpty()
                                   ? QStringLiteral("Provider=SQLite;Data Source=%1;Initial Catalog=JAIL").arg(folder.filePath(QStringLiteral("site")))
                                   : pg + QStringLiteral(";Initial Catalog=JAIL");
    {
        auto schema = plat::Session::openPrivate(plat::SiteAddress::parse(connection), plat::Session::Mode::CreateIfMissing);
        parlane::upgradeSchema(*schema);
    }
    plat::Connection jail;
    jail.setConnectionString(connection);
    g_jail = &jail;

    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QStringLiteral("--peak-rss="))) return peakRssCheck(arg.mid(11).toLongLong());
    }
    g_source = makeFile(QStringLiteral("fifty.bin"), 50);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}

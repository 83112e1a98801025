// Reading a settings file: a backup's mark (Backup.ini) padded with keys
// until it is about 1 MB (80,000 keys) and ten times that, read with
// plat::IniFile and its database entries looked up, as --restore reads a
// mark; beside it a bare loop doing the same work on the bytes (lines split,
// names folded, the first of a key kept in a hash per section), so that the
// reader's cost over that work shows as a ratio, and the time as it grows
// with the file's size.
//
//   parlane-bench-settings [Google Benchmark options]

#include "platform/os/IniFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cctype>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

QTemporaryDir *g_folder = nullptr;

const QStringList kDatabaseFiles{QStringLiteral("jail.db"), QStringLiteral("cfg.db"), QStringLiteral("mni.db"),
                                 QStringLiteral("qvadmin.db")};

// A mark as --backup writes it, its Files section padded with `padding` keys.
QString markFile(int padding)
{
    static std::map<int, QString> made;
    QString &path = made[padding];
    if (!path.isEmpty()) return path;
    path = g_folder->filePath(QStringLiteral("Backup-%1.ini").arg(padding));
    QByteArray text = "; A backup of the Parlane site in /srv/parlane/site, taken by \"parlane-mksite --backup\".\n"
                      "[Backup]\nSite=/srv/parlane/site\nBegun=2024-05-16 10:00:00\nWhole=1\n\n[Files]\n";
    for (const QString &file : kDatabaseFiles)
        text += file.toUtf8() + "=1048576 " + QByteArray(64, 'a') + '\n';
    for (int i = 0; i < padding; ++i) text += QByteArray("p") + QByteArray::number(i).rightJustified(6, '0') + "=00000\n";
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) qFatal("cannot write %s", qPrintable(path));
    return path;
}

void readMark(benchmark::State &state)
{
    const QString file = markFile(int(state.range(0)));
    for (auto _ : state) {
        const plat::IniFile mark = plat::IniFile::load(file);
        for (const QString &name : kDatabaseFiles)
            if (mark.readString(QStringLiteral("Files"), name).isEmpty()) state.SkipWithError("a database is not listed");
        benchmark::DoNotOptimize(mark);
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
}
BENCHMARK(readMark)->Arg(80000)->Arg(800000)->Unit(benchmark::kMillisecond);

std::string_view trimmedBytes(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string foldedBytes(std::string_view s)
{
    std::string out(s);
    for (char &c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The same work on the file's bytes: every line split and trimmed, section
// and key names folded, the first of a key kept, then the same lookups.
void bareReadMark(benchmark::State &state)
{
    const QString file = markFile(int(state.range(0)));
    std::vector<std::string> wanted;
    for (const QString &name : kDatabaseFiles) wanted.push_back(name.toStdString());
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("cannot read the mark");
        const QByteArray bytes = f.readAll();
        std::unordered_map<std::string, std::unordered_map<std::string, std::string>> sections;
        std::unordered_map<std::string, std::string> *current = nullptr;
        std::string_view rest(bytes.constData(), size_t(bytes.size()));
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            const std::string_view line = trimmedBytes(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            if (line.empty() || line.front() == ';' || line.front() == '#') continue;
            if (line.front() == '[' && line.back() == ']') {
                current = &sections[foldedBytes(trimmedBytes(line.substr(1, line.size() - 2)))];
                continue;
            }
            const size_t eq = line.find('=');
            if (!current || eq == 0 || eq == std::string_view::npos) continue;
            current->try_emplace(foldedBytes(trimmedBytes(line.substr(0, eq))), trimmedBytes(line.substr(eq + 1)));
        }
        const auto files = sections.find("files");
        for (const std::string &name : wanted)
            if (files == sections.end() || files->second.find(name) == files->second.end())
                state.SkipWithError("a database is not listed");
        benchmark::DoNotOptimize(sections);
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
}
BENCHMARK(bareReadMark)->Arg(80000)->Arg(800000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    g_folder = &folder;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

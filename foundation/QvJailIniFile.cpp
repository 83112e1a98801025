/*
 * Reads single values from ini files and falls back to the caller's default. The three public
 * readers differ only in the value type and the read call they pass to readIni, which opens the
 * file through openIni and handles errors in one place. The file is loaded anew on each call, so
 * no state is kept between calls.
 */
#include "foundation/QvJailIniFile.h"

#include "platform/os/FindPath.h"
#include "platform/os/IniFile.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <optional>

namespace {

// The file, when it exists; nothing is opened otherwise.
std::optional<plat::IniFile> openIni(const QString &Path, const QString &FileName)
{
    // A missing file is no error: the caller gets its default without a message.
    const QString found = plat::findPathNoCase(Path + FileName);
    if (found.isEmpty() || !plat::fileExistsNoCase(found)) return std::nullopt;
    bool ok = false;
    plat::IniFile ini = plat::IniFile::load(found, &ok);
    // A file that exists but cannot be loaded is an error; readIni catches this and shows it.
    if (!ok) throw std::runtime_error(QStringLiteral("Cannot read %1").arg(found).toStdString());
    return ini;
}

template <class T, class Read>
T readIni(const QString &Path, const QString &FileName, T Default, const char *routine, Read read)
{
    T result = Default;
    try {
        if (auto ini = openIni(Path, FileName)) result = read(*ini);
    } catch (const std::exception &e) {
        // The routine name goes into the message, so the user's report tells which reader failed.
        plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" On: TfrmHMInmRecView.") + QLatin1String(routine) +
                                      QStringLiteral("()")));
        result = Default;
    }
    return result;
}

} // namespace

QString ReadJailIniFileStr(const QString &Path, const QString &FileName, const QString &Section, const QString &Key,
                           const QString &Default)
{
    // Default is passed twice: readIni uses it for a missing or failing file, readString for a
    // missing key.
    return readIni<QString>(Path, FileName, Default, "ReadJailIniFileStr",
                            [&](const plat::IniFile &ini) { return ini.readString(Section, Key, Default); });
}

bool ReadJailIniFileBol(const QString &Path, const QString &FileName, const QString &Section, const QString &Key,
                        bool Default)
{
    return readIni<bool>(Path, FileName, Default, "ReadJailIniFileBol",
                         [&](const plat::IniFile &ini) { return ini.readBool(Section, Key, Default); });
}

int ReadJailIniFileInt(const QString &Path, const QString &FileName, const QString &Section, const QString &Key,
                       int Default)
{
    return readIni<int>(Path, FileName, Default, "ReadJailIniFileInt",
                        [&](const plat::IniFile &ini) { return ini.readInteger(Section, Key, Default); });
}

/*
 * Gives the program an owner-only temporary folder and creates files that only their owner can
 * read.
 */
#include "platform/os/PrivateTemp.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace plat {

namespace {

struct Folder {
    QString path;
    ~Folder()
    {
        // Only when empty: copies still in use are their owners' to delete.
        if (!path.isEmpty()) QDir().rmdir(path);
    }
};

} // namespace

QString privateTempFolder()
{
    static Folder folder;
    // An empty path means the folder was not made, so a later call tries again. mkdtemp() replaces
    // the X's in place, and the pattern then holds the real name.
    if (folder.path.isEmpty()) {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/parlane-XXXXXX"));
        // mkdtemp makes the folder with mode 0700 under a random name.
        if (::mkdtemp(pattern.data())) folder.path = QFile::decodeName(pattern);
    }
    return folder.path.isEmpty() ? QString() : folder.path + u'/';
}

bool writeOwnerOnlyFile(const QString &fileName, const QByteArray &data)
{
    const QByteArray name = QFile::encodeName(fileName);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    qsizetype done = 0;
    bool ok = true;
    // write() may take only part of the data, so the rest follows from `done`. Empty data still
    // leaves an empty file and counts as success.
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) ::unlink(name.constData());
    return ok;
}

} // namespace plat

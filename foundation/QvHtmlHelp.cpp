/*
 * Shows the application's help file, or one topic's page, in the desktop viewer. Requests enter
 * through ApplicationHelpCommand or ApplicationHelpTopic, go to the installed service when there
 * is one, and otherwise open the file directly. The service resolves the name to a file on disk
 * and, for a single-file format on a network mount, opens a private copy that it remembers in
 * slTempFiles. The help file name and the service live in function-local statics, so
 * SetApplicationHelpFile must come before the first request.
 */
#include "foundation/QvHtmlHelp.h"

#include "platform/os/DocumentViewer.h"
#include "platform/os/FindPath.h"
#include "platform/os/PrivateTemp.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Holds the one service; empty before InitHtmlHelp and after DoneHtmlHelp, so callers test for
// null.
std::unique_ptr<TQvHtmlHelp> &service()
{
    static std::unique_ptr<TQvHtmlHelp> s;
    return s;
}

QString &helpFile()
{
    static QString file;
    return file;
}

// Help files that are shown from one file and so can be copied alone.
bool copiedType(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toUpper();
    return ext == QStringLiteral("CHM") || ext == QStringLiteral("PDF");
}

// The help file as it lies on disk: the name in any letter case, or the
// same help in a form this desktop shows (PDF or HTML) beside it.
QString existingHelpFile(const QString &path)
{
    if (QString found = plat::findPathNoCase(path); !found.isEmpty() && QFileInfo(found).isFile()) return found;
    const QFileInfo info(path);
    // The order is the preference: for a missing Jail.chm, Jail.pdf is taken before Jail.html and
    // Jail.htm.
    for (const char *ext : {"pdf", "html", "htm"}) {
        const QString other = info.absolutePath() + u'/' + info.completeBaseName() + u'.' + QString::fromLatin1(ext);
        if (QString found = plat::findPathNoCase(other); !found.isEmpty() && QFileInfo(found).isFile()) return found;
    }
    return {};
}

// The page of a topic beside an HTML help file; empty when there is none
// (or the help file is of another kind).
QString topicPage(const QString &helpFile, const QString &topic)
{
    const QString ext = QFileInfo(helpFile).suffix().toLower();
    if (helpFile.isEmpty() || topic.trimmed().isEmpty() || (ext != u"html" && ext != u"htm")) return {};
    // A topic names a page, never a path.
    if (topic.contains(u'/') || topic.contains(u'\\') || topic.contains(QStringLiteral(".."))) return {};
    // Topic "Booking" with /help/index.html looks for /help/Booking.html.
    const QString page = plat::findPathNoCase(QFileInfo(helpFile).absolutePath() + u'/' + topic.trimmed() + QStringLiteral(".html"));
    return !page.isEmpty() && QFileInfo(page).isFile() ? page : QString();
}

} // namespace

TQvHtmlHelp::~TQvHtmlHelp()
{
    for (const auto &entry : slTempFiles) plat::DocumentViewer::current().close(entry.second.HelpWindowHandle);
    for (const auto &entry : slTempFiles) QFile::remove(entry.second.TempFileName);
    slTempFiles.clear();
}

bool TQvHtmlHelp::ApplicationOnHelp(quint16 Command, qintptr Data, bool &CallHelp)
{
    // The test is on the configured name, not on what lies on disk. With Jail.hlp configured and
    // only Jail.pdf present, the request still goes back to ApplicationHelpCommand, which opens
    // the PDF without a copy.
    if (QFileInfo(ApplicationHelpFile()).suffix().toUpper() == QStringLiteral("HLP")) {
        CallHelp = true;
        return true;
    }
    CallHelp = false;
    OpenHTMLHelpFile(ApplicationHelpFile(), Command == 1 ? 0 : 1, quint32(Data));
    return true;
}

bool TQvHtmlHelp::OnNetworkFileSystem(const QString &AFileName)
{
    static const QStringList network = {QStringLiteral("nfs"),   QStringLiteral("nfs4"),      QStringLiteral("cifs"),
                                        QStringLiteral("smb3"),  QStringLiteral("smbfs"),     QStringLiteral("fuse.sshfs"),
                                        QStringLiteral("sshfs"), QStringLiteral("9p"),        QStringLiteral("afs"),
                                        QStringLiteral("ceph"),  QStringLiteral("glusterfs"), QStringLiteral("davfs")};
    const QString path = QDir::cleanPath(QFileInfo(AFileName).absoluteFilePath());
    // The file system of the deepest mount point that holds the file.
    QString best, type;
    for (const plat::Volume &v : plat::System::current().volumes()) {
        // The longest matching root wins whatever the order of the volumes: for /mnt/help/a.pdf,
        // /mnt replaces / but / never replaces /mnt.
        const QString root = QDir::cleanPath(v.rootPath);
        if (root.isEmpty() || root.size() <= best.size()) continue;
        // The added slash keeps /mnt from matching /mnt2/a.pdf; the root "/" already ends in one.
        if (path == root || path.startsWith(root == QStringLiteral("/") ? root : root + u'/')) {
            best = root;
            type = v.fileSystemType.toLower();
        }
    }
    // When no volume matches, the type stays empty and the file counts as local.
    return network.contains(type);
}

void TQvHtmlHelp::OpenHTMLHelpFile(const QString &AHelpFileName, quint32, quint32)
{
    const QString path = QFileInfo(AHelpFileName).absoluteFilePath();
    const QString file = existingHelpFile(path);
    if (file.isEmpty()) {
        plat::Prompt::current().error(QStringLiteral("Help file '") + path + QStringLiteral("' not found."));
        return;
    }
    plat::DocumentViewer &viewer = plat::DocumentViewer::current();

    // Entries are keyed by the resolved source name. An existing copy is opened again and its new
    // window handle replaces the old one, which is the one the destructor closes.
    for (qsizetype i = 0; i < slTempFiles.size(); ++i) {
        if (slTempFiles[i].first.compare(file, Qt::CaseInsensitive) != 0) continue;
        TQvTempHelpInfo &info = slTempFiles[i].second;
        if (QFileInfo::exists(info.TempFileName)) {
            info.HelpWindowHandle = viewer.open(info.TempFileName);
            return;
        }
        // The copy has gone, so its entry is dropped and a new copy may be made below. The loop
        // must end here, since info refers to the removed entry.
        slTempFiles.removeAt(i);
        break;
    }

    if (copiedType(file) && OnNetworkFileSystem(file)) {
        const QString folder = plat::privateTempFolder();
        const QFileInfo source(file);
        QString copy = folder + source.fileName();
        // Finds a free name: Jail.chm, then Jail0.chm, Jail1.chm and so on. Without a private
        // folder the loop does not run and the source is opened in place.
        for (int counter = 0; !folder.isEmpty() && QFileInfo::exists(copy); ++counter)
            copy = folder + source.completeBaseName() + QString::number(counter) + u'.' + source.suffix();
        // Only a complete copy is remembered; after a failed one the source itself is opened
        // below.
        if (!folder.isEmpty() && CopyHelpFile(file, copy) == 0) {
            slTempFiles.append({file, {copy, viewer.open(copy)}});
            return;
        }
    }
    viewer.open(file);
}

void TQvHtmlHelp::OpenHelpTopic(const QString &AHelpFileName, const QString &ATopic)
{
    const QString file = existingHelpFile(QFileInfo(AHelpFileName).absoluteFilePath());
    const QString page = topicPage(file, ATopic);
    if (page.isEmpty()) {
        OpenHTMLHelpFile(AHelpFileName, 0, 0);
        return;
    }
    plat::DocumentViewer::current().open(page);
}

int TQvHtmlHelp::CopyHelpFile(const QString &ASource, const QString &ANewFile)
{
    QFile source(ASource);
    if (!source.exists() || !source.open(QIODevice::ReadOnly)) return 1;
    const QByteArray name = QFile::encodeName(ANewFile);
    // O_EXCL makes the open fail if the name was taken after the caller's search, so an existing
    // file is never overwritten.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return 2;
    QFile copy;
    copy.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    // Closes the copy before deleting it, then passes the error code through for the return.
    auto fail = [&](int code) {
        copy.close();
        QFile::remove(ANewFile);
        return code;
    };
    char block[4096];
    for (;;) {
        // A file of 10000 bytes comes as 4096, 4096 and 1808, then 0 ends the loop. A short write
        // counts as an error.
        const qint64 n = source.read(block, sizeof block);
        if (n < 0) return fail(3);
        if (n == 0) break;
        if (copy.write(block, n) != n) return fail(4);
    }
    const QDateTime modified = source.fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid()) return fail(5);
    // Buffered data must be written before the date is set, as a later write would change the date
    // again.
    copy.flush();
    copy.setFileTime(modified, QFileDevice::FileModificationTime);
    copy.close();
    return 0;
}

void SetApplicationHelpFile(const QString &AFileName) { helpFile() = AFileName; }

QString ApplicationHelpFile() { return helpFile(); }

void ApplicationHelpCommand(quint16 Command, qintptr Data)
{
    // Starts as true so that, with no service installed, the request falls through to the direct
    // opening below.
    bool callHelp = true;
    if (TQvHtmlHelp *help = QvHtmlHelp()) help->ApplicationOnHelp(Command, Data, callHelp);
    if (!callHelp) return;
    const QString file = existingHelpFile(QFileInfo(ApplicationHelpFile()).absoluteFilePath());
    if (file.isEmpty())
        plat::Prompt::current().error(QStringLiteral("Help file '") + QFileInfo(ApplicationHelpFile()).absoluteFilePath()
                                      + QStringLiteral("' not found."));
    else
        plat::DocumentViewer::current().open(file);
}

void ApplicationHelpTopic(const QString &Topic)
{
    if (TQvHtmlHelp *help = QvHtmlHelp()) {
        help->OpenHelpTopic(ApplicationHelpFile(), Topic);
        return;
    }
    const QString file = existingHelpFile(QFileInfo(ApplicationHelpFile()).absoluteFilePath());
    const QString page = topicPage(file, Topic);
    // Without a service ApplicationHelpCommand finds none either, so it opens the help file itself
    // or reports it missing.
    if (!page.isEmpty()) plat::DocumentViewer::current().open(page);
    else ApplicationHelpCommand(3, 0);
}

TQvHtmlHelp *QvHtmlHelp() { return service().get(); }

void InitHtmlHelp()
{
    // A second call keeps the existing service, and with it the record of copies to delete.
    if (!service()) service() = std::make_unique<TQvHtmlHelp>();
}

// Runs the destructor, which still needs the current document viewer to close its windows.
void DoneHtmlHelp() { service().reset(); }

#include "platform/os/DocumentViewer.h"

#include <QDesktopServices>
#include <QUrl>

namespace plat {

namespace {
DocumentViewer *g_viewer = nullptr;
}

// The desktop's handler is started with the file as its argument (no shell
// reads the name).
qint64 DocumentViewer::open(const QString &fileName)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
    return 0;
}

void DocumentViewer::close(qint64) {}

DocumentViewer &DocumentViewer::current()
{
    static DocumentViewer desktop;
    return g_viewer ? *g_viewer : desktop;
}

void DocumentViewer::setCurrent(DocumentViewer *viewer) { g_viewer = viewer; }

} // namespace plat

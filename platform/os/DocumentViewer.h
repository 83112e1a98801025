#pragma once

#include <QString>

namespace plat {

// Shows a document in the program the desktop names for its type (a browser
// for HTML, a reader for PDF). Tests put a recorder in place.
class DocumentViewer {
public:
    virtual ~DocumentViewer() = default;
    // Opens the file; answers a handle to close its window with, 0 when the
    // viewer gives none (the desktop's handler runs on its own).
    virtual qint64 open(const QString &fileName);
    // Closes a window opened earlier; a handle of 0 does nothing.
    virtual void close(qint64 handle);

    static DocumentViewer &current();
    // Not owned; nullptr goes back to the desktop's handler.
    static void setCurrent(DocumentViewer *viewer);
};

} // namespace plat

#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A local copy of a help file and the viewer window last opened on it.
struct TQvTempHelpInfo {
    QString TempFileName;
    qint64 HelpWindowHandle = 0;
};

// The help service: answers the application's help requests by showing the
// application's help file in the desktop's viewer for its type. A help file
// on a network file system is first copied into the program's private
// temporary folder and shown from there; the copy is reused while it exists,
// and closed and deleted when the service ends.
class TQvHtmlHelp {
public:
    TQvHtmlHelp() = default;
    // Closes the remembered viewer windows, then deletes the copies.
    ~TQvHtmlHelp();
    TQvHtmlHelp(const TQvHtmlHelp &) = delete;
    TQvHtmlHelp &operator=(const TQvHtmlHelp &) = delete;

    // The application's help handler; always true. A ".HLP" file is left to
    // the standard processing (CallHelp true).
    bool ApplicationOnHelp(quint16 Command, qintptr Data, bool &CallHelp);
    // Shows the help file, through a local copy when it lies on a network file system.
    void OpenHTMLHelpFile(const QString &AHelpFileName, quint32 ACommand, quint32 AData);
    // Shows the page of a topic: for help written as HTML pages, the page
    // named after the topic (topic + ".html", any letter case) beside the help
    // file; without such a page, or for a help file of another kind, the help
    // file itself.
    void OpenHelpTopic(const QString &AHelpFileName, const QString &ATopic);

    // Copies ASource to ANewFile (made exclusively, owner-only) in blocks of
    // 4096 bytes with the source's date: 0 done, 1 no source, 2 the copy
    // cannot be made, 3 read error, 4 write error, 5 no source date. A failed
    // copy is removed.
    static int CopyHelpFile(const QString &ASource, const QString &ANewFile);
    // Whether the file lies on a network file system.
    static bool OnNetworkFileSystem(const QString &AFileName);

    // Source file (full path) and its copy, in the order made.
    QList<QPair<QString, TQvTempHelpInfo>> slTempFiles;
};

// The application's help file (set by the window that offers help).
void SetApplicationHelpFile(const QString &AFileName);
QString ApplicationHelpFile();
// A help request of the application (3: its contents): goes to the installed
// handler, or, when there is none or it leaves the request to the standard
// processing, opens the help file as it is.
void ApplicationHelpCommand(quint16 Command, qintptr Data);
// A request for the help on one topic (a screen or a task) of the
// application's help file; through the installed service, else as above.
void ApplicationHelpTopic(const QString &Topic);

// The service installed as the application's help handler: made when the
// program starts (unless one exists) and freed at its end.
TQvHtmlHelp *QvHtmlHelp();
void InitHtmlHelp();
void DoneHtmlHelp();

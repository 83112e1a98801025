#pragma once

#include <QObject>
#include <QString>

class QTabWidget;
class QWidget;

// The desk's help: its pages are HTML files in the folder the workstation's
// settings name ([Paths] HelpPath), the contents page named after the help
// file. The Help menu opens the contents; F1, in any window of the program,
// opens the page of the screen in use: the list page in front, or the page the
// window's class names (the program's table of windows, set at start).
class TPXDeskHelp : public QObject {
    Q_OBJECT
public:
    // The help pages of the desk's screens and tasks.
    static constexpr const char *kFindInmate = "find-an-inmate";
    static constexpr const char *kCheckInOut = "check-in-and-out";
    static constexpr const char *kWaitingList = "waiting-list";
    static constexpr const char *kVisitors = "visitors";
    static constexpr const char *kBans = "bans";
    static constexpr const char *kRestrictions = "restrictions";
    static constexpr const char *kReports = "reports";

    // The window's topic follows its list pages (inmates, all visitors,
    // banned visitors, currently visiting, waiting list); F1 is bound once.
    TPXDeskHelp(QWidget &window, QTabWidget &pages);
    ~TPXDeskHelp() override;

    // The topic of each list page, in page order.
    static QString PageTopic(int page);
    // Makes HelpPath + the help file's name the application's help file;
    // false when no help folder is configured.
    static bool UseDeskHelpFile();
    // The contents (Help menu).
    static void ShowContents();
    // The page of a topic; empty: the contents.
    static void ShowTopic(const QString &topic);
    // The name of the desk's help file; its pages are written as HTML beside it.
    static QString HelpFileName();
};

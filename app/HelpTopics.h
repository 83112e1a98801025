#pragma once

#include <QList>

namespace parlane {

// A window of the program (or a record frame a window hosts) and the help page
// that F1 in it opens: the page's file name without ".html" in the help folder.
struct THelpTopic {
    const char *windowClass;
    const char *topic;
};

// Every window's page, by the window's class (its meta-object's name; a class
// derived from one listed has its page too).
const QList<THelpTopic> &HelpTopics();

// Names each window's page on the help key (plat::HelpKey::setClassTopic).
void InstallHelpTopics();

} // namespace parlane

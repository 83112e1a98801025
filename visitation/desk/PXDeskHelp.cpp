/*
 * Ties the help key to the list page in front and opens the matching help page. The constructor
 * hands out the topics and routes the key to ShowTopic; that and ShowContents call UseDeskHelpFile
 * first, so the folder is looked up at each request and a missing one ends in a message.
 */
#include "visitation/desk/PXDeskHelp.h"

#include "foundation/QvConfigInfo.h"
#include "foundation/QvHtmlHelp.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/HelpBrowser.h"
#include "visitation/dmVisit.h"

#include <QTabWidget>

TPXDeskHelp::TPXDeskHelp(QWidget &window, QTabWidget &pages) : QObject(&window)
{
    for (int page = 0; page < pages.count(); ++page) plat::HelpKey::setTopic(pages.widget(page), PageTopic(page));
    // Outside the pages (the search bar, the buttons) the page in front counts.
    const auto follow = [&window, &pages] { plat::HelpKey::setTopic(&window, PageTopic(pages.currentIndex())); };
    // currentChanged is not emitted for the page already in front, so the first topic is set by
    // hand.
    follow();
    connect(&pages, &QTabWidget::currentChanged, this, follow);
    plat::HelpKey::setHandler([](const QString &topic) { ShowTopic(topic); });
}

TPXDeskHelp::~TPXDeskHelp() = default;

// The numbers have to follow the tab order. An index outside 0 to 4 gives an empty topic, which
// ShowTopic turns into the contents.
QString TPXDeskHelp::PageTopic(int page)
{
    switch (page) {
    case 0: return QLatin1String(kFindInmate);
    case 1: return QLatin1String(kVisitors);
    case 2: return QLatin1String(kBans);
    case 3: return QLatin1String(kCheckInOut);
    case 4: return QLatin1String(kWaitingList);
    default: return {};
    }
}

QString TPXDeskHelp::HelpFileName() { return QStringLiteral("Belvatori_Visit.chm"); }

bool TPXDeskHelp::UseDeskHelpFile()
{
    const QString folder = dtmVisit && dtmVisit->QvConfigInfo ? dtmVisit->QvConfigInfo->HelpFilePath() : QString();
    if (folder.trimmed().isEmpty()) {
        plat::Prompt::current().information(
            QStringLiteral("No help folder is set for this workstation ([Paths] HelpPath of its settings file)."));
        return false;
    }
    // Adds the slash only when it is missing, so "help" and "help/" give the same path.
    SetApplicationHelpFile(folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + HelpFileName());
    return true;
}

void TPXDeskHelp::ShowContents()
{
    if (UseDeskHelpFile()) ApplicationHelpCommand(3, 0);
}

void TPXDeskHelp::ShowTopic(const QString &topic)
{
    if (!UseDeskHelpFile()) return;
    if (topic.isEmpty()) ApplicationHelpCommand(3, 0);
    else ApplicationHelpTopic(topic);
}

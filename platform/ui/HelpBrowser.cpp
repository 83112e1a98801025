/*
 * Shows HTML help and finds which help belongs to the screen in use. HelpViewer::open() sends HTML
 * files to a single HelpWindow and leaves other files to DocumentViewer; the window follows links
 * and keeps track of its contents page. HelpKey filters the application's key events, turns F1
 * into a topic string and hands it to the handler, which decides what to show. Topics come from a
 * widget property or from a table of class names shared by the whole program.
 */
#include "platform/ui/HelpBrowser.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace plat {

namespace {

// Judged by the last extension alone, in any case: "Guide.HTM" counts, "guide.html.txt" does not.
bool isHtml(const QString &fileName)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    return ext == u"html" || ext == u"htm";
}

const char *const kTopic = "helpTopic";

QHash<QString, QString> &classTopics()
{
    static QHash<QString, QString> topics;
    return topics;
}

// The contents page a help page names (<link rel="contents" href="...">),
// as a file beside it; empty when it names none that exists.
QString namedContents(const QString &page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // Only the first 64 KB are searched, so a link tag further down is not found.
    const QString html = QString::fromUtf8(file.read(64 * 1024));
    static const QRegularExpression link(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rel(QStringLiteral("\\brel\\s*=\\s*\"contents\""), QRegularExpression::CaseInsensitiveOption);
    // The closing quote must follow the name directly, so "toc.html" matches while "toc.html#top"
    // does not, and such a tag is passed over.
    static const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*\"([^\"#?]+)\""), QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QString tag = it.next().captured(0);
        const QRegularExpressionMatch target = href.match(tag);
        if (!rel.match(tag).hasMatch() || !target.hasMatch()) continue;
        // A page of the same folder only.
        const QString name = target.captured(1);
        if (name.contains(u'/') || name.contains(u'\\')) continue;
        const QString path = QFileInfo(page).absolutePath() + u'/' + name;
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("browser"));
    // The browser then only reports a clicked link, and the anchorClicked handler below decides
    // where it opens.
    m_browser->setOpenLinks(false);
    const auto tool = [this](const char *name, const QString &text, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setToolTip(tip);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return b;
    };
    m_back = tool("back", tr("< &Back"), tr("The page shown before (Alt+Left)"));
    m_forward = tool("forward", tr("&Forward >"), tr("The next page (Alt+Right)"));
    m_contents = tool("contents", tr("&Contents"), tr("The list of help pages"));
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_contents, &QToolButton::clicked, this, [this] {
        if (!m_contentsPage.isEmpty()) m_browser->setSource(QUrl::fromLocalFile(m_contentsPage));
    });
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QToolButton::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? tr("Help") : title);
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &link) {
        // A relative link is resolved against the page shown: "b.html#x" on /help/a.html becomes
        // /help/b.html#x.
        const QUrl target = m_browser->source().resolved(link);
        // Pages of the help folder stay in the window; anything else goes to the desktop.
        const QString folder = QFileInfo(m_browser->source().toLocalFile()).absolutePath();
        // The folders must be equal, so a page in a subfolder goes to the desktop too, as does a
        // missing file. A javascript link does nothing.
        if (target.isLocalFile() && isHtml(target.toLocalFile()) &&
            QFileInfo(target.toLocalFile()).absolutePath() == folder && QFileInfo::exists(target.toLocalFile()))
            m_browser->setSource(target);
        else if (target.scheme() != u"javascript")
            QDesktopServices::openUrl(target);
    });

    auto *tools = new QHBoxLayout;
    tools->addWidget(m_back);
    tools->addWidget(m_forward);
    tools->addWidget(m_contents);
    tools->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(m_browser, 1);
    resize(760, 600);
}

void HelpWindow::showPage(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // A contents page named by the page opened replaces the one held; the page itself is taken
    // only while none is held. Opening a.html (names none), b.html (names toc.html) and c.html
    // (names none) gives a.html, toc.html and toc.html. Pages reached by links do not pass here
    // and change nothing.
    if (const QString named = namedContents(path); !named.isEmpty()) m_contentsPage = named;
    else if (m_contentsPage.isEmpty()) m_contentsPage = path;
    m_browser->setSource(QUrl::fromLocalFile(path));
}

QString HelpWindow::page() const { return m_browser->source().toLocalFile(); }

// ---------------------------------------------------------------------------

HelpViewer::~HelpViewer() { delete m_window.data(); }

qint64 HelpViewer::open(const QString &fileName)
{
    if (!isHtml(fileName)) return DocumentViewer::open(fileName);
    QWidget *modal = QApplication::activeModalWidget();
    // The help window may itself be the active modal window; it then does not count as a dialog to
    // be shown over, and is reused as it is.
    const bool overDialog = modal && modal != m_window;
    if (m_window && modal != m_window && m_window->isModal() != overDialog) {
        // Shown modal over a dialog that has gone, or plain under one that has come: made again.
        m_window->deleteLater();
        // deleteLater() leaves the old window alive until the event loop runs, so the pointer is
        // cleared by hand to have the branch below make a new one.
        m_window.clear();
    }
    if (!m_window) {
        // The modal dialog becomes the owner, so the help window is destroyed along with it.
        // m_window is a QPointer and turns null then, as it does after the window is closed and
        // deleted.
        m_window = new HelpWindow(modal);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_window->showPage(fileName);
    // Set before show(), since a change of modality has no effect on a window already visible.
    if (overDialog) m_window->setWindowModality(Qt::ApplicationModal);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return 1;
}

// Handles are not told apart: any value but 0 closes the one help window.
void HelpViewer::close(qint64 handle)
{
    if (handle == 0) return;
    if (m_window) m_window->close();
}

// ---------------------------------------------------------------------------

void HelpKey::setHandler(Handler handler)
{
    // One filter serves the whole program and belongs to the application object; later calls only
    // replace its handler. Without an application object the handler is dropped.
    static HelpKey *key = nullptr;
    if (!key && qApp) {
        key = new HelpKey;
        key->setParent(qApp);
        qApp->installEventFilter(key);
    }
    if (key) key->m_handler = std::move(handler);
}

QString HelpKey::classTopic(const QString &className) { return classTopics().value(className); }

QString HelpKey::topicOfClass(const QMetaObject &meta)
{
    // Goes from the class itself towards its bases, so the topic of the most derived class wins.
    // The names compared are those of the meta-object, which include a namespace.
    for (const QMetaObject *m = &meta; m; m = m->superClass()) {
        const QString byClass = classTopic(QString::fromLatin1(m->className()));
        if (!byClass.isEmpty()) return byClass;
    }
    return {};
}

// At each level the widget's own property comes before its class, and a window's contents come
// before its owner. parentWidget() also leads from a dialog to the window that owns it, so the
// search goes on across windows.
QString HelpKey::topicOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant topic = w->property(kTopic);
        if (topic.isValid() && !topic.toString().isEmpty()) return topic.toString();
        // A window or a frame of a class with a page of its own (a dialog over
        // the main window, a record frame on the detail window).
        if (const QString byClass = topicOfClass(*w->metaObject()); !byClass.isEmpty()) return byClass;
        if (!w->isWindow()) continue;
        // A window that only hosts a frame (the detail window) has the frame's
        // page, also when the window itself has the focus.
        for (const QWidget *inside : w->findChildren<QWidget *>()) {
            // findChildren() also returns the contents of dialogs owned by this window; their
            // topics must not stand for it.
            if (inside->window() != w) continue;
            if (const QString byClass = topicOfClass(*inside->metaObject()); !byClass.isEmpty()) return byClass;
        }
    }
    return {};
}

void HelpKey::setClassTopic(const QString &className, const QString &topic)
{
    if (topic.isEmpty()) classTopics().remove(className);
    else classTopics().insert(className, topic);
}

// An empty topic works as a removal, since topicOf() passes over empty properties.
void HelpKey::setTopic(QWidget *widget, const QString &topic)
{
    if (widget) widget->setProperty(kTopic, topic);
}

bool HelpKey::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_handler || (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The application's filter also sees the key on its way through objects that are not widgets;
    // leaving those out keeps one press from being handled twice.
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType()) return false;
    // The key is the help key's, not a shortcut's: one request per press.
    event->accept();
    // Accepting the override makes Qt deliver the key as a plain KeyPress instead of running a
    // shortcut; the handler is called for that second event.
    if (event->type() == QEvent::ShortcutOverride) return true;
    // Holding F1 down asks once; the repeats are swallowed.
    if (key->isAutoRepeat()) return true;
    QWidget *focus = QApplication::focusWidget();
    const QWidget *from = focus ? focus : static_cast<QWidget *>(watched);
    m_handler(topicOf(from));
    return true;
}

} // namespace plat

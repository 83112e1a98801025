#pragma once

#include "platform/os/DocumentViewer.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>

class QTextBrowser;
class QToolButton;

namespace plat {

// A window of the program that shows HTML help pages: links between the
// pages, Back, Forward and Contents (the page that a page names with
// <link rel="contents" href="...">, else the first page shown), Escape closes.
// Links that leave the help folder open in the desktop's program.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the page; the first page shown is the window's contents page.
    void showPage(const QString &fileName);
    QString page() const;

    QTextBrowser *browser() const { return m_browser; }
    QToolButton *backButton() const { return m_back; }
    QToolButton *forwardButton() const { return m_forward; }
    QToolButton *contentsButton() const { return m_contents; }

private:
    QTextBrowser *m_browser;
    QToolButton *m_back, *m_forward, *m_contents;
    QString m_contentsPage;
};

// The document viewer of a program with help pages: an HTML file is shown in
// the program's help window (one window, reused), any other document in the
// desktop's program for its type. While a modal dialog is up the help window
// is shown over it, modal itself, so that it can be read and closed.
class HelpViewer : public DocumentViewer {
public:
    ~HelpViewer() override;
    qint64 open(const QString &fileName) override;
    void close(qint64 handle) override;
    // The help window, or nullptr when none is open.
    HelpWindow *window() const { return m_window; }

private:
    QPointer<HelpWindow> m_window;
};

// F1 anywhere in the program asks for help on the screen in use: the topic
// is that of the widget with the focus or of the nearest widget above it that
// has one: its "helpTopic" property (a page, a window), else the topic named
// for its class (a dialog, a frame hosted by a window). A window without
// either takes the topic of a frame it holds, else its owner's (a message
// over a window). The handler gets the topic, empty when nothing names one.
class HelpKey : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QString &topic)>;
    // Installs the key on the application (once) and sets the handler; an
    // empty handler leaves F1 to the widgets.
    static void setHandler(Handler handler);
    // The topic of a widget: its own or its nearest ancestor's.
    static QString topicOf(const QWidget *widget);
    // The topic named for a class or the nearest class it derives from.
    static QString topicOfClass(const QMetaObject &meta);
    // The topic named for the class of that name (a window of a library loaded
    // on use), empty when none is.
    static QString classTopic(const QString &className);
    // Names the topic of a widget and everything in it.
    static void setTopic(QWidget *widget, const QString &topic);
    // Names the topic of every window or frame of a class (its meta-object's
    // class name, "TfrmSelectBooth"), so that a dialog made anywhere has its
    // page; an empty topic removes it.
    static void setClassTopic(const QString &className, const QString &topic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handler m_handler;
};

} // namespace plat

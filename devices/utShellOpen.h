#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Opening a document or a web address in the program the desktop chooses for
// it. The address goes to the desktop's handler as one argument, never
// through a shell. Tests put an opener in place that only records.
namespace ShellOpen {

// Answers false with the reason in `error` when nothing could be opened.
using Opener = std::function<bool(const QUrl &url, QString *error)>;

bool open(const QUrl &url, QString *error);
// nullptr-like empty function: back to the desktop's handler.
void setOpener(Opener opener);

// Addresses that open without a question: web pages and mail.
bool isWebAddress(const QUrl &url);
// Files that run code when opened: programs, scripts, desktop entries.
bool isExecutableType(const QString &fileName);

} // namespace ShellOpen

#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// The input fields of a window that the officer cannot type into but that
// look as if he could: shown (on any page) and enabled, read-only, and not
// drawn in the info background colour. Each is named by its class and
// object name.
QStringList readOnlyFieldsThatLookEditable(QWidget &window);

// The editors of a window's records, shown on any of its pages, whose field the window names nowhere
// (no label for it, no accessible name, no caption of its own): what the
// officer is told about the record (a save refused because another
// workstation changed it) could not name the value as he sees it. Each is
// named by its class and object name, with its field.
QStringList unnamedRecordFields(QWidget &window);

// What a window of the program shows wrong as it is now: an Alt letter
// with two owners, a disabled command that does not say what would enable
// it, a read-only field that looks editable, an editor of a record that no
// label names. Empty when nothing is.
QStringList windowFaults(QWidget &window);

// Whether a window is one of the program's own: its class, or a class it
// is made from, is not one of Qt's (a plain dialog a test puts together is
// not; a pop-up menu never is).
bool isProgramWindow(const QWidget &window);

// Checks every window of the program that a test shows, once its commands
// are worked out after it is shown and again as it is hidden, and records
// each fault found against the test running (once per test). With
// PARLANE_WINDOW_AUDIT_LOG naming a file, the classes of the windows and of
// the program's frames in them are added to that file, one a line.
void installWindowAudit();

} // namespace testsupport

#pragma once

#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"

#include <QCoreApplication>
#include <QList>
#include <QTest>
#include <QTime>
#include <utility>

namespace uitest {

// A time-only editor of a window and the field it is bound to.
struct BoundTimeEditor {
    plat::DateTimeEdit *edit;
    plat::Dataset *dataset;
    QString field;
};

// Every time-only editor of the window that is bound to a field.
inline QList<BoundTimeEditor> boundTimeEditors(QWidget *window)
{
    QList<BoundTimeEditor> found;
    for (plat::DateTimeEdit *e : window->findChildren<plat::DateTimeEdit *>()) {
        if (e->kind() != plat::DateTimeInput::Time) continue;
        if (auto *binding = e->findChild<plat::FieldBinding *>(QString(), Qt::FindDirectChildrenOnly))
            found.append({e, binding->dataset(), binding->fieldName()});
    }
    return found;
}

// The forms an officer types a time in, each with the time it stands for.
inline const QList<std::pair<QString, QTime>> &typedTimeForms()
{
    static const QList<std::pair<QString, QTime>> forms{
        {QStringLiteral("0730"), QTime(7, 30)},   {QStringLiteral("7:30"), QTime(7, 30)},     {QStringLiteral("7:30 AM"), QTime(7, 30)},
        {QStringLiteral("19:30"), QTime(19, 30)}, {QStringLiteral("730p"), QTime(19, 30)},    {QStringLiteral("7:30p"), QTime(19, 30)},
        {QStringLiteral("12:00 AM"), QTime(0, 0)}, {QStringLiteral("1200"), QTime(12, 0)},    {QStringLiteral("0215"), QTime(2, 15)},
    };
    return forms;
}

// Types a time into the editor key by key, as an officer does, and tabs on.
inline void typeTime(plat::DateTimeEdit *edit, const QString &text)
{
    edit->setFocus();
    for (const QChar ch : text) QTest::keyClick(edit, ch.toLatin1(), ch == u':' ? Qt::ShiftModifier : Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

} // namespace uitest

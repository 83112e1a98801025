#pragma once

#include "platform/db/Dataset.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QGridLayout;

namespace plat {

class FieldBinding;

// A panel of labelled editors over the fields of a dataset's current row,
// built from entries "FIELD\twidth\tCaption\tT|F" (T: read-only, F:
// editable, width in characters); the entry "<New Line>" starts a new row.
// A flag field gets a check box, a date-time field a date editor, any other a
// line editor; a control given for a field is used instead. Read-only entries
// are drawn in the info background colour.
class RecordViewPanel : public QWidget {
    Q_OBJECT
public:
    explicit RecordViewPanel(QWidget *parent = nullptr);

    void setDataSet(Dataset *dataSet) { m_dataSet = dataSet; }
    // A control of the caller's for a field; the panel places it and, for an
    // editable entry, leaves its editing to the caller. A control whose
    // field is not listed is hidden.
    void setControl(const QString &fieldName, QWidget *control);
    // Builds the panel (again) from the entries.
    void setFields(const QStringList &entries);
    QStringList fields() const { return m_entries; }

    // The editor of a field, or nullptr when it is not listed.
    QWidget *editor(const QString &fieldName) const { return m_editors.value(fieldName.toUpper()); }
    bool isReadOnlyEntry(const QString &fieldName) const { return m_readOnly.value(fieldName.toUpper(), true); }

private:
    void clear();

    QPointer<Dataset> m_dataSet;
    QGridLayout *m_grid;
    QStringList m_entries;
    QHash<QString, QWidget *> m_controls;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, bool> m_readOnly;
    QList<QWidget *> m_built;
};

} // namespace plat

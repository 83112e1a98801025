/*
 * Lets the user find a business by the start of its name or number, optionally within one business
 * type. The constructor adds the two criteria to the window and, given a key, starts a search for
 * it. searchSql() turns the filled criteria into a statement with bound parameters, whose columns
 * must match those of declareFields().
 */
#include "plugins/MBILib/BusinessPicker.h"

#include <QLineEdit>
#include <QTimer>

BusinessPicker::BusinessPicker(QWidget *owner, plat::Connection &connection, const QString &key,
                               const QString &description, const QString &typeKey)
    : PickerWindow(owner, connection, QStringLiteral("MBINO"), tr("business"), tr("businesses")), m_typeKey(typeKey.trimmed())
{
    setObjectName(QStringLiteral("frmMBIPicker"));
    setWindowTitle(description.trimmed().isEmpty() ? tr("Master Business Index")
                                                   : tr("Master Business Index - %1").arg(description.trimmed()));
    m_name = addTextCriterion(tr("&Name"), QStringLiteral("edtName"));
    m_number = addTextCriterion(tr("MBI N&o"), QStringLiteral("edtNumber"));
    finishLayout();

    if (!key.trimmed().isEmpty()) {
        m_number->setText(key.trimmed());
        // Waits for the event loop, so the search runs on a fully constructed window, and not at
        // all if the picker is gone by then.
        QTimer::singleShot(0, this, &BusinessPicker::search);
    }
}

void BusinessPicker::declareFields(plat::Dataset &query)
{
    const std::pair<const char *, QString> columns[] = {
        {"MBINO", tr("MBI No")}, {"NAME", tr("Name")},   {"ADDRESS", tr("Address")},
        {"CITY", tr("City")},    {"STATE", tr("State")}, {"PHONE", tr("Phone")},
    };
    for (const auto &[name, label] : columns) query.addField(QLatin1String(name), plat::DataType::String).setDisplayLabel(label);
}

QString BusinessPicker::searchSql(plat::ParamList &params) const
{
    // Always true, so each condition can simply start with AND.
    QString where = QStringLiteral("1 = 1");
    if (!m_typeKey.isEmpty()) {
        where += QStringLiteral(" AND BusinessTypeKey = :TYPEKEY");
        params.set(QStringLiteral("TYPEKEY"), m_typeKey);
    }
    if (!m_name->text().trimmed().isEmpty()) {
        where += QStringLiteral(" AND NAME LIKE :NAME ESCAPE '\\'");
        params.set(QStringLiteral("NAME"), startsWith(m_name->text()));
    }
    QString exactFirst;
    if (!m_number->text().trimmed().isEmpty()) {
        // The number's start; the business of exactly that number comes first.
        where += QStringLiteral(" AND MBINO LIKE :MBINO ESCAPE '\\'");
        params.set(QStringLiteral("MBINO"), startsWith(m_number->text()));
        // For "12", business 12 sorts ahead of 120 and 125, and the row limit cannot cut it off.
        exactFirst = QStringLiteral("CASE WHEN MBINO = :EXACT THEN 0 ELSE 1 END, ");
        params.set(QStringLiteral("EXACT"), m_number->text().trimmed());
    }
    return QStringLiteral("SELECT MBINO, NAME, ADDRESS, CITY, STATE, PHONE FROM MBI WHERE %1 ORDER BY %2NAME, MBINO LIMIT %3")
        .arg(where, exactFirst)
        .arg(kRowLimit);
}

void BusinessPicker::clearCriteria()
{
    m_name->clear();
    m_number->clear();
}

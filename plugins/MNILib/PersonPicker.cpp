#include "plugins/MNILib/PersonPicker.h"

#include "platform/ui/DateTimeEdit.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>

PersonPicker::PersonPicker(QWidget *owner, plat::Connection &connection, const QString &key, const QString &description)
    : PickerWindow(owner, connection, QStringLiteral("VORNID"), tr("person"))
{
    setObjectName(QStringLiteral("frmMNIPicker"));
    setWindowTitle(description.trimmed().isEmpty() ? tr("Master Name Index")
                                                   : tr("Master Name Index - %1").arg(description.trimmed()));
    m_lastName = addTextCriterion(tr("&Last name"), QStringLiteral("edtLastName"));
    m_firstName = addTextCriterion(tr("&First name"), QStringLiteral("edtFirstName"));
    m_dob = new plat::DateTimeEdit(this);
    m_dob->setObjectName(QStringLiteral("edtDOB"));
    m_dob->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    m_dob->setCalendarPopup(true);
    m_dob->setYearEpoch(1920);
    m_dob->setAllowEmpty(true);
    m_dob->clearValue();
    criteria()->addRow(tr("&Date of birth"), m_dob);
    m_number = addTextCriterion(tr("MNI &No"), QStringLiteral("edtNumber"));
    finishLayout();

    if (!key.trimmed().isEmpty()) {
        m_number->setText(key.trimmed());
        // Once the window runs, so that a failure shows over it.
        QTimer::singleShot(0, this, &PersonPicker::search);
    }
}

void PersonPicker::declareFields(plat::Dataset &query)
{
    struct Column {
        const char *name;
        plat::DataType type;
        QString label;
    };
    const Column columns[] = {
        {"VORNID", plat::DataType::String, tr("MNI No")},   {"LNAME", plat::DataType::String, tr("Last Name")},
        {"FNAME", plat::DataType::String, tr("First Name")}, {"MNAME", plat::DataType::String, tr("Middle Name")},
        {"DOB", plat::DataType::DateTime, tr("DOB")},        {"SEX", plat::DataType::String, tr("Sex")},
        {"RACE", plat::DataType::String, tr("Race")},
    };
    for (const Column &c : columns) {
        plat::Field &f = query.addField(QLatin1String(c.name), c.type);
        f.setDisplayLabel(c.label);
        if (c.type == plat::DataType::DateTime) f.setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
}

QString PersonPicker::searchSql(plat::ParamList &params) const
{
    QString where = QStringLiteral("1 = 1");
    if (!m_lastName->text().trimmed().isEmpty()) {
        where += QStringLiteral(" AND LNAME LIKE :LNAME ESCAPE '\\'");
        params.set(QStringLiteral("LNAME"), startsWith(m_lastName->text()));
    }
    if (!m_firstName->text().trimmed().isEmpty()) {
        where += QStringLiteral(" AND FNAME LIKE :FNAME ESCAPE '\\'");
        params.set(QStringLiteral("FNAME"), startsWith(m_firstName->text()));
    }
    if (!m_dob->isNull()) {
        // The whole day, whatever time of day a birth date was stored with.
        const QDate day = m_dob->value().date();
        where += QStringLiteral(" AND DOB >= :DOBFROM AND DOB < :DOBTO");
        params.set(QStringLiteral("DOBFROM"), QDateTime(day, QTime(0, 0)));
        params.set(QStringLiteral("DOBTO"), QDateTime(day.addDays(1), QTime(0, 0)));
    }
    QString exactFirst;
    if (!m_number->text().trimmed().isEmpty()) {
        // The number's start; the person of exactly that number comes first.
        where += QStringLiteral(" AND VORNID LIKE :VORNID ESCAPE '\\'");
        params.set(QStringLiteral("VORNID"), startsWith(m_number->text()));
        exactFirst = QStringLiteral("CASE WHEN VORNID = :EXACT THEN 0 ELSE 1 END, ");
        params.set(QStringLiteral("EXACT"), m_number->text().trimmed());
    }
    return QStringLiteral("SELECT VORNID, LNAME, FNAME, MNAME, DOB, SEX, RACE FROM MNI WHERE %1 "
                          "ORDER BY %2LNAME, FNAME, MNAME, VORNID LIMIT %3")
        .arg(where, exactFirst)
        .arg(kRowLimit);
}

void PersonPicker::clearCriteria()
{
    m_lastName->clear();
    m_firstName->clear();
    m_dob->clearValue();
    m_number->clear();
}

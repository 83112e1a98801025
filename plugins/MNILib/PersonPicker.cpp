/*
 * Builds the criteria form and the SQL of the person search. The constructor adds the fields and
 * then calls finishLayout, which calls declareFields; a key given at opening goes into the number
 * field and is searched as if typed. At each search the base class calls searchSql, which turns
 * the filled fields into conditions and puts their values only into params. The column names in
 * declareFields and in the SELECT of searchSql are the same and need to change together.
 */
#include "plugins/MNILib/PersonPicker.h"

#include "platform/ui/DateTimeEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>

PersonPicker::PersonPicker(QWidget *owner, plat::Connection &connection, const QString &key, const QString &description)
    : PickerWindow(owner, connection, QStringLiteral("VORNID"), tr("person"), tr("persons"))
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
    // Opens without a date; while the field is null, searchSql adds no birth date condition.
    m_dob->clearValue();
    criteria()->addRow(tr("&Date of birth"), m_dob);
    m_number = addTextCriterion(tr("MNI &No"), QStringLiteral("edtNumber"));
    // A person booked or visiting under another name is still the one person.
    m_includeAkas = new QCheckBox(tr("Include AKAs"), this);
    m_includeAkas->setObjectName(QStringLiteral("ckIncludeAKAs"));
    m_includeAkas->setChecked(true);
    criteria()->addRow(QString(), m_includeAkas);
    // Comes after the last addRow, because the tab order is made from the rows present. It also
    // calls the virtual declareFields, which the base constructor could not reach in this class.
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
        {"RACE", plat::DataType::String, tr("Race")},       {"FOUNDAS", plat::DataType::String, tr("Found As")},
    };
    for (const Column &c : columns) {
        plat::Field &f = query.addField(QLatin1String(c.name), c.type);
        f.setDisplayLabel(c.label);
        if (c.type == plat::DataType::DateTime) f.setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    }
}

QString PersonPicker::searchSql(plat::ParamList &params) const
{
    // The name criteria on the person's own names (M) or on a name he has gone by (A).
    QString ownNames, aliasNames;
    // One parameter per column serves both texts: "Smi" as last name gives M.LNAME LIKE :LNAME and
    // A.LNAME LIKE :LNAME, with LNAME bound to "Smi%". A blank field adds nothing.
    const auto name = [&](QLineEdit *edit, const char *column) {
        if (edit->text().trimmed().isEmpty()) return;
        const QLatin1String c(column);
        ownNames += QStringLiteral(" AND M.%1 LIKE :%1 ESCAPE '\\'").arg(c);
        aliasNames += QStringLiteral(" AND A.%1 LIKE :%1 ESCAPE '\\'").arg(c);
        params.set(c, startsWith(edit->text()));
    };
    name(m_lastName, "LNAME");
    name(m_firstName, "FNAME");

    // True for every row, so each condition can be appended with a leading AND and the WHERE
    // stands even without criteria.
    QString where = QStringLiteral("1 = 1");
    QString foundAs = QStringLiteral("NULL");
    if (!ownNames.isEmpty() && m_includeAkas->isChecked()) {
        const QString own = QStringLiteral("(1 = 1%1)").arg(ownNames);
        // Last and first name must match on the same alias row; one alias's last name with
        // another's first name is no match.
        const QString alias = QStringLiteral("A.VORNID = M.VORNID%1").arg(aliasNames);
        where += QStringLiteral(" AND (%1 OR EXISTS (SELECT 1 FROM MNI_AKA A WHERE %2))").arg(own, alias);
        // A person found by his own name needs no word; one found by another
        // name shows it (the first, when several match).
        foundAs = QStringLiteral("CASE WHEN %1 THEN NULL ELSE (SELECT MIN('AKA ' || A.LNAME || ', ' || COALESCE(A.FNAME, '')) "
                                 "FROM MNI_AKA A WHERE %2) END")
                      .arg(own, alias);
    } else {
        where += ownNames;
    }
    // For 03/05/1980 this takes DOB from 03/05/1980 00:00 up to, but not including, 03/06/1980
    // 00:00.
    if (!m_dob->isNull()) {
        // The whole day, whatever time of day a birth date was stored with.
        const QDate day = m_dob->value().date();
        where += QStringLiteral(" AND M.DOB >= :DOBFROM AND M.DOB < :DOBTO");
        params.set(QStringLiteral("DOBFROM"), QDateTime(day, QTime(0, 0)));
        params.set(QStringLiteral("DOBTO"), QDateTime(day.addDays(1), QTime(0, 0)));
    }
    QString exactFirst;
    if (!m_number->text().trimmed().isEmpty()) {
        // The number's start; the person of exactly that number comes first.
        where += QStringLiteral(" AND M.VORNID LIKE :VORNID ESCAPE '\\'");
        params.set(QStringLiteral("VORNID"), startsWith(m_number->text()));
        // With "12" entered, number 12 sorts before 120 and 1234 whatever the names, so the row
        // limit cannot cut it off and search makes it the current row.
        exactFirst = QStringLiteral("CASE WHEN M.VORNID = :EXACT THEN 0 ELSE 1 END, ");
        params.set(QStringLiteral("EXACT"), m_number->text().trimmed());
    }
    // The number as last sort column gives persons of equal names a fixed order.
    return QStringLiteral("SELECT M.VORNID, M.LNAME, M.FNAME, M.MNAME, M.DOB, M.SEX, M.RACE, %1 AS FOUNDAS FROM MNI M WHERE %2 "
                          "ORDER BY %3M.LNAME, M.FNAME, M.MNAME, M.VORNID LIMIT %4")
        .arg(foundAs, where, exactFirst)
        .arg(kRowLimit);
}

// The AKA box keeps its state.
void PersonPicker::clearCriteria()
{
    m_lastName->clear();
    m_firstName->clear();
    m_dob->clearValue();
    m_number->clear();
}

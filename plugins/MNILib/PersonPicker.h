#pragma once

#include "plugins/common/PickerWindow.h"

class QCheckBox;
class QLineEdit;
namespace plat {
class DateTimeEdit;
}

// The person index picker: persons of the MNI table searched by last and
// first name (each the start of the name), date of birth and number. With
// "Include AKAs" (ticked when it opens) the names also find a person by a
// name he has gone by (MNI_AKA); such a row says which in "Found As".
class PersonPicker : public picker::PickerWindow {
    Q_OBJECT
public:
    // With a key, the window opens on that person.
    PersonPicker(QWidget *owner, plat::Connection &connection, const QString &key, const QString &description);

protected:
    QString searchSql(plat::ParamList &params) const override;
    void declareFields(plat::Dataset &query) override;
    void clearCriteria() override;

private:
    QLineEdit *m_lastName = nullptr;
    QLineEdit *m_firstName = nullptr;
    plat::DateTimeEdit *m_dob = nullptr;
    QLineEdit *m_number = nullptr;
    QCheckBox *m_includeAkas = nullptr;
};

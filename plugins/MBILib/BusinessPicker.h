#pragma once

#include "plugins/common/PickerWindow.h"

class QLineEdit;

// The business index picker: businesses of the MBI table of one business
// type (all types when none is given) searched by name (its start) and number.
class BusinessPicker : public picker::PickerWindow {
    Q_OBJECT
public:
    // With a key, the window opens on that business.
    BusinessPicker(QWidget *owner, plat::Connection &connection, const QString &key, const QString &description,
                   const QString &typeKey);

protected:
    QString searchSql(plat::ParamList &params) const override;
    void declareFields(plat::Dataset &query) override;
    void clearCriteria() override;

private:
    QString m_typeKey;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_number = nullptr;
};

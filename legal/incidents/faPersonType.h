#pragma once

#include <QGroupBox>

class QRadioButton;

// "Type of Person" of the persons dialogs: Inmate (chosen at start), Officer, Visitor.
class TfraPersonType : public QGroupBox {
    Q_OBJECT
public:
    explicit TfraPersonType(QWidget *parent = nullptr);

    bool InmateChosen() const;
    bool OfficerChosen() const;
    bool VisitorChosen() const;

    QRadioButton *rbInmate, *rbOfficer, *rbVisitor;
};

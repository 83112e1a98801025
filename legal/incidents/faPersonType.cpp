/*
 * Lays out three radio buttons in a group box and tells which is chosen; Qt keeps radio buttons of
 * one parent exclusive, so with Inmate checked at the start exactly one of the three queries
 * answers true.
 */
#include "legal/incidents/faPersonType.h"

#include <QHBoxLayout>
#include <QRadioButton>

TfraPersonType::TfraPersonType(QWidget *parent) : QGroupBox(QStringLiteral("Type of Person"), parent)
{
    setObjectName(QStringLiteral("rgTypeOfPerson"));
    rbInmate = new QRadioButton(QStringLiteral("Inmate"), this);
    rbOfficer = new QRadioButton(QStringLiteral("Officer"), this);
    rbVisitor = new QRadioButton(QStringLiteral("Visitor"), this);
    rbInmate->setChecked(true);
    auto *layout = new QHBoxLayout(this);
    for (QRadioButton *b : {rbInmate, rbOfficer, rbVisitor}) layout->addWidget(b);
}

bool TfraPersonType::InmateChosen() const { return rbInmate->isChecked(); }
bool TfraPersonType::OfficerChosen() const { return rbOfficer->isChecked(); }
bool TfraPersonType::VisitorChosen() const { return rbVisitor->isChecked(); }

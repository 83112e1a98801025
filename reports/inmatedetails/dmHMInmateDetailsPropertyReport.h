#pragma once

#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QHash>
#include <QPointer>

// The property report: an inmate's property records (one, or all of the
// booking) with their items, the site's property text and the signatures;
// signature report key "6". The property record frame prints one record, the
// inmate record window all of them.
class TdtmHMInmateDetailsPropertyReport : public TdtmHMInmateDetailsBase {
    Q_OBJECT
public:
    explicit TdtmHMInmateDetailsPropertyReport(QObject *Owner = nullptr);

    // Prints the booking's property: from HMHISTO when bReleasedInmate, else
    // HOLDMARK; every record when bAllPropertyRecords, else sPropertyNo. A
    // booking not found for the facility, or without property, is told and
    // nothing is printed or logged. A failure is shown as a warning.
    void GenerateHMInmateDetailsPropertyReport(bool bReleasedInmate, bool bAllPropertyRecords, const QString &sPropertyNo,
                                               const QString &sBookNo, const QString &sFacilityID);

    // The site's texts printed at the end: one for property of which a record
    // was released, one otherwise.
    static const QString kReleasedPropertyTextKey;
    static const QString kPropertyTextKey;

    plat::report::Report &rptProperty;
    // Property records (qryGeneric2) under the booking, items (qryGeneric3) under each record.
    plat::report::Pipeline ppProperty, ppPropItems;
    // The items of one record, printed under the record's detail band.
    plat::report::Report rptPropItems;
    // Set once a printed record is released; it stays set for the module's life.
    bool FHasReleasedProperty = false;

    // --- handlers
    // As a record's "Released" box prints.
    void myDBCheckBox22Print();
    // The custom text by FHasReleasedProperty.
    void ppCustomReportTextPrint(QString &Text);
    // What the item's container column prints: "Kept By Inmate", "Inmate
    // Account" (kept wins) or the container's name.
    void pplblKeptByInmatePrint(QString &Text);
    // The cash amount in the workstation's currency format; empty without one.
    void lblbCashAmountGetText(QString &Text);
    // The item type's name.
    void ppDBGroupidGetText(QString &Text);
    // "No description available." for an item without a description.
    void ppDBText296GetText(QString &Text);
    void ppdrtxPropertyGetRichText(QString &Text);
    void ppdrtxPropItemsGetRichText(QString &Text);

private:
    void BuildLayout();

    QHash<QString, QString> FPropertyTypes;
};

// The module of the print under way.
inline QPointer<TdtmHMInmateDetailsPropertyReport> dtmHMInmateDetailsPropertyReport;

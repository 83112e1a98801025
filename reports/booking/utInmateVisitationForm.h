#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QVariant>
#include <functional>

// The inmate visitation form: one page for one inmate with the agency's
// name and logo, "INMATE VISITATION FORM", the print date, the inmate's
// name, cell and MNI number, "MONTH: __________" and the site's custom text
// (rich or plain). The record window's "&File > Forms" and the visitation
// desk print this one layout, each over its own inmate row.
struct TInmateVisitationFormSource {
    // The agency's name as it prints.
    std::function<QString()> AgencyName;
    // A column of the inmate's row (null when there is no row or no such column).
    std::function<QVariant(const QString &Field)> Value;
    // The site's text under the heading, read when the form prints; empty
    // leaves the area empty.
    std::function<QString()> CustomText;
};

// Builds the form into Report: letter paper, 6.35 mm margins, the whole form
// in the title band (it prints also without an inmate row).
void BuildInmateVisitationForm(plat::report::Report &Report, const TInmateVisitationFormSource &Source);

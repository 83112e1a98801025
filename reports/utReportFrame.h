#pragma once

#include "platform/report/Report.h"

#include <QImage>
#include <functional>
#include <vector>

// The page furniture the booking side's and the desk's layouts share: the
// page footer, the agency logo at both sides of a heading, and a picture
// read from a field. A layout places them through these, never item by item.

// Where a page footer's texts stand.
struct TReportFooterPlaces {
    double width = 0;        // the band's width: the rule and the user's name end there
    double row = 5;          // the height of its texts
    double printedAt = 62;   // "Printed On:"
    double printedEnd = 128; // where the print time ends ...
    double printedWidth = 0; // ... unless it has a width of its own
    double userAt = 130;     // "User Name:"
    double userPoints = 0;   // the user's name in this size; 0: the layout's default font
    bool rule = true;        // a line across above the texts
};

// Lays a caption out at (X, Y) in the band; answers where its value starts.
using TReportCaption = std::function<double(plat::report::Band &Band, double X, double Y, const QString &Text)>;

// The page footer (7 mm): a rule, "Page n of m" at the left, "Printed On:"
// with the time the report was run (short date and time) and "User Name:"
// with the text of UserName. The captions are the layout's own (UserCaption:
// the user's, when it is set apart).
void AddReportPageFooter(plat::report::Band &Footer, const TReportFooterPlaces &Places, const TReportCaption &Caption,
                         std::function<void(QString &)> UserName, const TReportCaption &UserCaption = {});

// The agency logo at Left and, as large, against the right edge of Width.
std::vector<plat::report::Item> ReportLogoPair(const QRectF &Left, double Width, const QImage &Logo);

// A picture read from a field of the pipeline (a photograph, a signature);
// bytes that are no picture leave its place empty.
plat::report::Item ReportPictureField(const QRectF &Rect, plat::report::Pipeline *Pipeline, const QString &Field);

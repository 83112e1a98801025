#pragma once

#include "platform/report/Report.h"
#include "reports/ReportHandlerGuard.h"

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPointer>
#include <QSizeF>

// Arm band labels on a sheet of labels in a desk printer: each label holds
// the photograph, the name, the booking number, the identifier the wrist band
// settings choose, the booking date and time and a bar code of the column a
// setting names. The sheet comes from a label printer's configuration; the
// first labels of a used sheet may be skipped, and each booking row prints
// the number of labels asked for. Labels fill a column from the top, then the
// next column. The module lives for one print; it is never signed and logs
// nothing itself.
class TdtmInmateIDLabelsForDeskJet : public QObject {
    Q_OBJECT
public:
    explicit TdtmInmateIDLabelsForDeskJet(QObject *Owner = nullptr);
    ~TdtmInmateIDLabelsForDeskJet() override;

    // A label's size in millimetres: one inch high, as wide as a column.
    static constexpr double kLabelHeight = 25.4;

    // Labels per booking row, labels left empty at the start of the sheet,
    // labels in one column of a page (known once the sheet is laid out), and
    // skip plus count.
    int iNumLabels = 1;
    int iLabelsToSkip = 0;
    int iTotalBandsPerColumn = 0;
    int iFirstRecordBands = 0;

    // The sheet in millimetres: paper, margins, columns and where each
    // starts from the paper's left edge (none: side by side from the left
    // margin), the space below each label, and the orientation.
    struct TLabelSheet {
        QSizeF Paper{215.9, 279.4};
        QMarginsF Margins{4.826, 12.7, 0, 6.35};
        int Columns = 3;
        QList<double> ColumnPositions{4.826, 74.676, 144.526};
        double RowSpacing = 0;
        bool Portrait = true;
    };
    TLabelSheet Sheet;

    // The booking rows to print; the caller binds it.
    plat::report::Pipeline ppHoldmark;
    // One label: the detail band, the page a label's size.
    plat::report::Report rptIDLabels;
    // The label's identifier caption and value, and its bar code.
    plat::report::Item &ppVORNIDLabel() { return rptIDLabels.detail.items.at(FIdCaption); }
    plat::report::Item &ppVORNID() { return rptIDLabels.detail.items.at(FIdValue); }
    plat::report::Item &ppBarcode() { return rptIDLabels.detail.items.at(FBarcode); }

    // Lays the labels out and shows them: true when previewed; false, after
    // the message, when the sheet cannot hold the first label to print.
    bool PrintReport();
    // The sheets as they print (PrintReport without the check and the screen).
    plat::report::Document LayOut();
    // The label places of one sheet in the order they fill.
    QList<QRectF> LabelPlaces() const { return LabelPlacesOf(Sheet); }
    static QList<QRectF> LabelPlacesOf(const TLabelSheet &Sheet);

    // The most sheets one print lays out (every label is laid out in memory
    // before it shows), and the run above which the officer is asked first.
    static constexpr int kMaxSheets = 50;
    static constexpr int kAskAboveSheets = 3;

    // --- handlers
    // The identifier and the bar code column by the wrist band settings.
    void rptIDLabelsBeforePrint();
    // "Last Suffix, First Middle" of the booking row.
    void varIDLabelNameGetText(QString &Text);

private:
    void BuildLabel(double Width);
    static QSizeF PaperAsPrinted(const TLabelSheet &Sheet);
    static double LabelWidth(const TLabelSheet &Sheet);

    TReportHandlerGuard FGuard{QStringLiteral("TdtmInmateIDLabelsForDeskJet")};
    size_t FIdCaption = 0, FIdValue = 0, FBarcode = 0;
};

// The module of the print under way.
inline QPointer<TdtmInmateIDLabelsForDeskJet> dtmInmateIDLabelsForDeskJet;

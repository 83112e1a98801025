#pragma once

#include "custody/classification/AssessmentQuestionnaire.h"
#include "platform/db/Dataset.h"
#include "platform/report/Report.h"

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

// The printed classification interview (docs/custody-classification.md): the
// filled interview of one HMASSES row, signed by the inmate (signature type 1,
// report key "13") when the site captures signatures, and the blank one with
// only the header filled in, never signed. Both layouts are made from the
// questionnaire's own lists, so paper and screen ask the same in the same
// order. A module lives for one print.
class TdtmInmateAssessmentReport : public QObject {
public:
    // Filled and Blank name the two layouts ("Inmate Assessment", "Inmate Assessment (Blank)").
    TdtmInmateAssessmentReport(const TAssessmentQuestionnaire &Questionnaire, const QString &Filled, const QString &Blank,
                               QObject *Owner = nullptr);
    ~TdtmInmateAssessmentReport() override;

    static const QString kSignatureReportKey;

    // The row printed: the caller's dataset at its current record.
    plat::report::Pipeline ppAsses;
    // The inmate's captured signature (type 1), filled by the signatures module.
    plat::Dataset dsInmateSig;
    plat::report::Pipeline ppInmateSig;
    plat::report::Report rptFilled, rptBlank;
    // The footer's user.
    QString xsHMUserName;

    // The signed road: the booking is current, the site captures signatures
    // and key "13" is used.
    static bool SignedPrint(bool BookingIsCurrent);
    // The filled interview of the row's current record: signed (owner: the
    // row's BOOKNO) or to the report screen. Errors reach the caller.
    void PrintFilled(plat::Dataset &Row, bool BookingIsCurrent);
    // The blank interview to the report screen. Errors reach the caller.
    void PrintBlank(plat::Dataset &Row);
    // The layouts run over the row's current record (tests look at the pages).
    plat::report::Document LayOut(plat::Dataset &Row, bool Blank);

    // Handlers of the printed texts.
    QString AgencyName();
    QString InmateName() const;

private:
    void Build(plat::report::Report &Report, bool Blank);
    void Point(plat::Dataset &Row);

    const TAssessmentQuestionnaire &FQuestionnaire;
    QString FAgencyName;
    // The sections' bands, each a sub-report printed under the title.
    std::vector<std::unique_ptr<plat::report::Report>> FParts;
};

#pragma once

#include <QDateTime>
#include <QString>

namespace plat {
class Dataset;
}
class TAssessmentQuestionnaire;
class TdtmHoldmark;

// The rules of the classification interview windows without a window
// (docs/custody-classification.md): who may change and print an assessment,
// the prefill of a row being inserted, the interviewer's personnel number,
// the two prints with their log rows, and the post on close.
class TInmateAssessment {
public:
    // Only full access ("FA") grants.
    static bool MayEdit(const TdtmHoldmark &Holdmark);
    static bool MayPrint(const TdtmHoldmark &Holdmark);
    // What would allow printing; empty when it is allowed.
    static QString MayPrintWhy(const TdtmHoldmark &Holdmark);
    static QString PrintRightWhy() { return QStringLiteral("Printing assessments takes the PRINTASSESSMENT right at full access (FA)."); }
    // "Inmate Assessment For Housing/Needs/Worker Of Inmate: [name] Book No # [number ]".
    static QString Caption(const QString &FullName, const QString &BookNo);

    // A row being inserted gets the booking, the person, today's date and the
    // time now as typed values (the time on the time-only day); any other row
    // is left as it is.
    static void Prefill(plat::Dataset &Row, const QString &BookNo, const QString &VornId, const QDateTime &Now);
    // The interviewer chosen from the employee list: the row goes into edit
    // and gets the employee's personnel number, or none for an empty choice.
    static void InterviewerChosen(plat::Dataset &Row, const QString &Name, const QString &PerNo);

    // The filled interview: the row is posted when it is being edited, the
    // print is logged ("Print Inmate Assessment Report"), and it is printed
    // signed or plain (TdtmInmateAssessmentReport). Errors reach the caller.
    static void PrintFilled(TdtmHoldmark &Holdmark, plat::Dataset &Row, const TAssessmentQuestionnaire &Questionnaire, const QString &Filled,
                            const QString &Blank);
    // The blank interview: logged ("Print Blank Inmate Assessment Report")
    // and printed plain; the row is not posted.
    static void PrintBlank(TdtmHoldmark &Holdmark, plat::Dataset &Row, const TAssessmentQuestionnaire &Questionnaire, const QString &Filled,
                           const QString &Blank);
};

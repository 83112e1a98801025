#pragma once

#include <QString>
#include <functional>
#include <memory>

class TdtmHoldmark;
class TQvUserFormPrint;
namespace plat {
class Field;
} // namespace plat

// The SPN identifier type of the person index's mni_id rows.
inline constexpr char kSpnIdentifierType[] = "2nNBcebib7YB1P4qgjsEBs";
// What a new assessment stores in AGENCY when the site has no primary agency.
inline constexpr char kNoPrimaryAgency[] = "PRIMARY AGENCY NOT AVAILABLE";

// Who may do what in the assessment records selection and in a stored form
// opened from it, from the booking module's levels (only "FA" grants) and the
// record window's state. Kept apart from the module so that it is tested as a
// table.
struct TAssessmentSelectionRights {
    QString Module, Classification, ViewAssessment, AddEditAssessment, DeleteAssessment, PrintAssessment, ViewCustody, AddEditCustody,
        DeleteCustody, EditReleased;
    bool ViewMode = false, Released = false;

    static TAssessmentSelectionRights Of(const TdtmHoldmark &Holdmark);

    // The commands of the assessment list; Copy follows Add.
    bool AddRecord() const;
    bool ViewRecord() const;
    bool DeleteRecord() const;
    bool CopyRecord() const { return AddRecord(); }
    // Add New Record runs only for the classification right.
    bool MayAddAssessment() const;
    // The commands of the custody list; view and delete need a current row.
    bool AddCustodyRecord() const;
    bool ViewCustodyRecord(bool HasRow) const;
    bool DeleteCustodyRecord(bool HasRow) const;
    // A stored form changes its row only for the add/edit right on a booking
    // that may be edited (not in view mode; a released one with the right to
    // edit released inmates); it prints only for the print right.
    bool FormMayEdit() const;
    bool FormMayPrint() const;
    // What would enable each command of the two lists; empty while it is enabled.
    QString AddRecordWhy() const;
    QString ViewRecordWhy() const;
    QString DeleteRecordWhy() const;
    QString AddCustodyRecordWhy() const;
    QString ViewCustodyRecordWhy(bool HasRow) const;
    QString DeleteCustodyRecordWhy(bool HasRow) const;
};

// The work of the assessment records selection without its window
// (docs/custody-classification.md): adding, viewing, deleting and copying a
// booking's assessment records (the booking module's qryAsses), adding,
// viewing and deleting its custody assessments (qryHMCUSTODYASSESS), and the
// log rows of each. Each answers whether the window should go on (open a
// form, refresh); messages go through the prompt; errors reach the caller.
class TAssessmentSelection {
public:
    explicit TAssessmentSelection(TdtmHoldmark &Holdmark) : m(Holdmark) {}

    // A new assessment of the booking in hand, filled from the booking row,
    // the SPN and the primary agency, posted with its "Add Assessment Record"
    // row in one transaction and current in qryAsses. "No Rights" without the
    // classification right. For a user-defined form (UserForm: the FORM_DFM
    // field of its cfg_userdef_forms row) the form is checked first: one that
    // cannot open is told and no row is added. The row's days (ASSESSDATE,
    // DATE_INMATESIGN, DATE_OFFICERINTERVIEW) are today for a questionnaire,
    // which keeps the time apart in ASSESSTIME, and the moment the row is made
    // for a user-defined form, whose date-time pickers show both.
    bool AddRecord(plat::Field *UserForm = nullptr);
    // The current assessment, logged as viewed; "No records to view" on an
    // empty list.
    bool ViewRecord();
    // The current assessment deleted after the question, its log row in the
    // same transaction after the delete.
    bool DeleteRecord();
    // A second row with every value of the current one but its key, in one
    // transaction, without a log row; "No records to copy" on an empty list.
    bool CopyRecord();
    // The print notice of a stored form: "Print Inmate Assessment Report".
    void WriteAssessmentPrintLog();
    // The assessment list by date or by time.
    void SortBy(bool ByTime);

    // Asks the kind of custody assessment, appends it and runs ShowWindow
    // (the classification window, which saves or cancels it); a row still
    // unposted afterwards is cancelled. The kind flags are set only for the
    // window and cleared on every way out. False after Cancel.
    bool AddCustodyRecord(const std::function<void()> &ShowWindow);
    // The current custody assessment, logged as viewed, shown by ShowWindow
    // with the flag of its kind; "No records to view" on an empty list.
    bool ViewCustodyRecord(const std::function<void()> &ShowWindow);
    bool DeleteCustodyRecord();

    // How the current assessment prints in the stored form FormName: its
    // report "REPORTS/<form name>.rpt" with UKEY = the row's key, signed
    // (key "9") when the site captures signatures and the key is used.
    std::unique_ptr<TQvUserFormPrint> UserFormPrint(const QString &FormName) const;

    // The person's SPN from the person index (bound parameters), empty when
    // there is none.
    static QString LookupSPN(TdtmHoldmark &Holdmark, const QString &MNINo);
    // The ORG of the primary agency, or "PRIMARY AGENCY NOT AVAILABLE".
    static QString PrimaryAgency(TdtmHoldmark &Holdmark);

private:
    bool DeleteCurrent(const QString &Table, const QString &Key2Column, const QString &Note);

    TdtmHoldmark &m;
};

#pragma once

#include "custody/forms/utUserFormRules.h"
#include "platform/db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class TQvMSQuery;
class TQvSQLDatabase;
class TQvCustomConfigInfo;

// How one user-defined form prints: its template below the program's folder
// ("REPORTS/" + form name + ".rpt", UserFormReportFile), the template's
// record parameter and value, and whether it prints through the signed-report
// window under that caption and signature report key.
class TQvUserFormPrint {
public:
    TQvUserFormPrint(const QString &sFileName, const QString &sRptNumParamName, bool bSingleRecordRpt, const QVariant &vRptParmValue,
                     bool bUseSignatures, const QString &sSignatureFormTitle, const QString &sSignatureReportType);

    QString FileName() const { return FFileName; }
    QString RptNumParamName() const { return FRptNumParamName; }
    bool SingleRecordRpt() const { return FSingleRecordRpt; }
    QVariant RptParmValue() const { return FRptParmValue; }
    void SetRptParmValue(const QVariant &value) { FRptParmValue = value; }
    bool UseSignatures() const { return FUseSignatures; }
    QString SignatureFormTitle() const { return FSignatureFormTitle; }
    QString SignatureReportType() const { return FSignatureReportType; }

private:
    QString FFileName;
    QString FRptNumParamName;
    QVariant FRptParmValue;
    bool FSingleRecordRpt;
    bool FUseSignatures;
    QString FSignatureFormTitle;
    QString FSignatureReportType;
};

// One shown column of a lookup drop-down.
class TQvUserFormLookupDisplay {
public:
    TQvUserFormLookupDisplay(const QString &sName, const QString &sTitle, int iWidth) : FName(sName), FTitle(sTitle), FWidth(iWidth) {}

    QString Name() const { return FName; }
    void SetName(const QString &value) { FName = value; }
    QString Title() const { return FTitle; }
    void SetTitle(const QString &value) { FTitle = value; }
    int Width() const { return FWidth; }
    void SetWidth(int value) { FWidth = value; }
    // Name, width, title and "T", tab-separated: one selection line.
    QString FormattedStr() const;

private:
    QString FName, FTitle;
    int FWidth;
};

// The employee lookup of a form's drop-downs: the table, the stored and
// searched column and the shown columns in order. Neither the table nor the
// displays are owned.
class TQvUserFormLookup {
public:
    TQvUserFormLookup(plat::Dataset *dsDataSet, const QString &sLookupFieldName,
                      const QList<TQvUserFormLookupDisplay *> &aLookupDisplayedArray);

    plat::Dataset *DataSet() const { return FDataSet; }
    void SetDataSet(plat::Dataset *value) { FDataSet = value; }
    QString LookupFieldName() const { return FLookupFieldName; }
    void SetLookupFieldName(const QString &value) { FLookupFieldName = value; }
    // The display in slot i; nullptr past the last slot.
    TQvUserFormLookupDisplay *GetDisplayLine(int i) const;
    // Puts a display in slot i, growing the slots to i + 1 when needed.
    void SetDisplayLine(int i, TQvUserFormLookupDisplay *display);
    // Every display's line in slot order, each ended by CR LF.
    QString FormatLookupDisplayed() const;

private:
    QPointer<plat::Dataset> FDataSet;
    QString FLookupFieldName;
    QList<TQvUserFormLookupDisplay *> FLookUpDisplayedArray;
};

// The template of a form's report: "REPORTS/" + the form name + ".rpt".
// Raises EUserFormError when the name could lead anywhere else (a folder
// separator, "..", a drive letter or a control character).
QString UserFormReportFile(const QString &FormName);

// Stored user-defined forms: reading one (checked against the columns its
// form type lists), writing one back, the columns a form type may bind by
// control kind, and printing a form's report.
class TdtmUserDefForms : public QObject {
    Q_OBJECT
public:
    explicit TdtmUserDefForms(QObject *owner = nullptr, TQvCustomConfigInfo *configInfo = nullptr);

    TQvCustomConfigInfo *QvConfigInfo;
    // The configuration database, where the form types and their columns live.
    TQvSQLDatabase *dbCfg;
    // The form types of one kind (FORMTYPE) and the columns of one form type (FORMTYPEKEY).
    TQvMSQuery *tblCFG_UserDefForms, *tblUserDefFields, *qryUpdateDelete;

    // The stored form of the field's row, checked: false when the field is
    // null. Remembers the field as the form being edited, and opens
    // tblUserDefFields on the row's form type. Raises EUserFormError when the
    // stored form breaks a rule (an old binary form among them).
    bool OpenFormStream(QString &Form, plat::Field &FormField);
    // The stored form of the field's row, checked for showing over the rows
    // of DataSet: its text, or false after telling the officer why it cannot
    // open ("The form "<name>" has not been designed yet and cannot be
    // opened.", a rule it breaks, a column the rows lack).
    bool OpenFormToShow(QString &Form, plat::Field &FormField, const plat::Dataset &DataSet);
    // Writes a form into the remembered field and posts its row. Errors are
    // shown ("<message> On TdtmUserDefForms.SaveForm") and answer false; the
    // row then stays in edit.
    bool SaveForm(const TUserFormTree &Instance);
    // Adds the columns of tblUserDefFields of that field type to List;
    // answers how many were added.
    int GetFieldNamesByType(QStringList &List, int FieldType);
    // The columns of tblUserDefFields by field type.
    TUserFormColumns FormColumns();
    // tblUserDefFields on the columns of the form type of that kind (FORM_TYPE).
    void OpenFormTypeFields(int FormType);
    // Prints one form's report, signed or through the report engine; a
    // failure shows "There was a problem running the requested report:" and why.
    void PrintUserForm(const TQvUserFormPrint &PrintInfo);

    // The name of the form being edited (its row's FORM_NAME).
    QString EditedFormName() const;
    plat::Field *EditedField() const;

private:
    QPointer<plat::Dataset> m_formDataSet;
    QString m_formFieldName;
};

// An employee chosen on a form's employee drop-down (none: an empty Name):
// his name goes into the row's NameColumn and, when NumberColumn is given,
// his personnel number into it, so that the two always name the same
// employee; none chosen clears both. A name longer than NameColumn holds is
// refused (plat::FieldValueError naming the column) before anything is
// written, while the officer can still choose another.
void UserFormEmployeeChosen(plat::Dataset &Row, const QString &NameColumn, const QString &NumberColumn, const QString &Name,
                            const QString &PerNo);

// Whether the booking user may design forms (JAIL / HOLDMARK / DESIGNFORMS "FA").
bool UserFormDesignAllowed();

// The one user-defined forms module of the run, made on first use.
TdtmUserDefForms *dtmUserDefForms();
// Frees it (the end of the run, and tests).
void FreeUserDefForms();

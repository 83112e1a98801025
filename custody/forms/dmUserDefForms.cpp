/*
 * Reads, checks, saves and prints user-defined forms, and writes a chosen employee into a row. A
 * form travels as text: OpenFormStream remembers the row's field by dataset and name, loads the
 * form type's columns through OpenFormTypeFields and has ParseUserForm check the text against
 * them. SaveForm later writes into that same remembered field, so it needs an OpenFormStream
 * before it. Printing stands apart: a TQvUserFormPrint carries the template name, which reportPath
 * resolves inside the REPORTS folder before a report engine is given it. dtmUserDefForms hands out
 * one shared module.
 */
#include "custody/forms/dmUserDefForms.h"

#include "booking/dmHoldmark.h"
#include "devices/dmSignatures.h"
#include "foundation/dmAccess.h"
#include "foundation/QvConfigInfo.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvSQLDatabase.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/os/FindPath.h"
#include "platform/os/System.h"
#include "platform/seam/Prompt.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/utQvCrystalEx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// ---------------------------------------------------------------- print and lookup descriptions

TQvUserFormPrint::TQvUserFormPrint(const QString &sFileName, const QString &sRptNumParamName, bool bSingleRecordRpt,
                                   const QVariant &vRptParmValue, bool bUseSignatures, const QString &sSignatureFormTitle,
                                   const QString &sSignatureReportType)
    : FFileName(sFileName), FRptNumParamName(sRptNumParamName), FRptParmValue(vRptParmValue), FSingleRecordRpt(bSingleRecordRpt),
      FUseSignatures(bUseSignatures), FSignatureFormTitle(sSignatureFormTitle), FSignatureReportType(sSignatureReportType)
{
}

QString TQvUserFormLookupDisplay::FormattedStr() const
{
    // A column NAME of width 30 titled Employee gives the four parts NAME, 30, Employee and T. The
    // interview window's shownColumns splits the line at the tabs and reads the first three by
    // position, so their order must stay.
    return FName + u'\t' + QString::number(FWidth) + u'\t' + FTitle + u'\t' + u'T';
}

TQvUserFormLookup::TQvUserFormLookup(plat::Dataset *dsDataSet, const QString &sLookupFieldName,
                                     const QList<TQvUserFormLookupDisplay *> &aLookupDisplayedArray)
    : FDataSet(dsDataSet), FLookupFieldName(sLookupFieldName), FLookUpDisplayedArray(aLookupDisplayedArray)
{
}

TQvUserFormLookupDisplay *TQvUserFormLookup::GetDisplayLine(int i) const
{
    return i >= 0 && i < FLookUpDisplayedArray.size() ? FLookUpDisplayedArray.at(i) : nullptr;
}

void TQvUserFormLookup::SetDisplayLine(int i, TQvUserFormLookupDisplay *display)
{
    if (i < 0) return;
    // Writing slot 3 of a two-slot list makes it four long and leaves slot 2 a null pointer, which
    // is why FormatLookupDisplayed tests each entry.
    if (i >= FLookUpDisplayedArray.size()) FLookUpDisplayedArray.resize(i + 1);
    FLookUpDisplayedArray[i] = display;
}

QString TQvUserFormLookup::FormatLookupDisplayed() const
{
    QString out;
    for (const TQvUserFormLookupDisplay *d : FLookUpDisplayedArray)
        if (d) out += d->FormattedStr() + QStringLiteral("\r\n");
    return out;
}

// Trims the name, then keeps the first reason that applies. " Intake " gives REPORTS/Intake.rpt,
// while "a/b" raises the folder separator message; the message quotes the name as it was passed,
// untrimmed.
QString UserFormReportFile(const QString &FormName)
{
    static const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f]"));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    const QString name = FormName.trimmed();
    QString why;
    if (name.isEmpty()) why = QStringLiteral("The form has no name.");
    else if (name.contains(u'/') || name.contains(u'\\')) why = QStringLiteral("The form name \"%1\" holds a folder separator.");
    else if (name.contains(QStringLiteral(".."))) why = QStringLiteral("The form name \"%1\" holds \"..\".");
    else if (name.contains(drive) || name.contains(u':')) why = QStringLiteral("The form name \"%1\" holds a drive letter.");
    else if (name.contains(control)) why = QStringLiteral("The form name \"%1\" holds a control character.");
    // The message for an empty name has no place marker, and QString::arg warns when there is none
    // to fill.
    if (!why.isEmpty()) throw EUserFormError(why.contains(QStringLiteral("%1")) ? why.arg(FormName) : why);
    return QStringLiteral("REPORTS/") + name + QStringLiteral(".rpt");
}

namespace {

// The template's full path below the program's REPORTS folder, found without
// regard to case; anything that resolves outside that folder is refused.
QString reportPath(const QString &fileName)
{
    // With backslashes turned first, REPORTS\Intake.rpt and reports/Intake.RPT both fit the one
    // pattern. The captured part may hold no slash, so REPORTS/old/Intake.rpt is refused.
    const QString relative = QString(fileName).replace(u'\\', u'/');
    static const QRegularExpression shape(QStringLiteral("^REPORTS/([^/]*)\\.rpt$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = shape.match(relative);
    if (!m.hasMatch()) throw EUserFormError(QStringLiteral("The report file \"%1\" is not in the program's REPORTS folder.").arg(fileName));
    // Called for its checks alone: it raises when the captured name is empty or holds "..", a
    // colon or a control character. The path it returns is not used.
    UserFormReportFile(m.captured(1));
    const QString program = plat::System::current().programFolder();
    const QString folder = plat::findPathNoCase(program, QStringLiteral("REPORTS"));
    const QString found = plat::findPathNoCase(program, relative);
    const QString path = found.isEmpty() ? QDir::cleanPath(program + u'/' + relative) : found;
    // A link inside the folder must not lead out of it.
    const QString realFolder = QFileInfo(folder.isEmpty() ? program + QStringLiteral("/REPORTS") : folder).canonicalFilePath();
    // canonicalFilePath resolves links and is empty for a file that does not exist, so a missing
    // template passes this test and its path goes back to the caller. The added slash ends the
    // comparison at a whole folder name: /app/REPORTS must not match /app/REPORTS2/Intake.rpt.
    const QString realPath = QFileInfo(path).canonicalFilePath();
    if (!realPath.isEmpty() && (realFolder.isEmpty() || !realPath.startsWith(realFolder + u'/')))
        throw EUserFormError(QStringLiteral("The report file \"%1\" is not in the program's REPORTS folder.").arg(fileName));
    return path;
}

// The pointer turns null when the module is destroyed, by FreeUserDefForms or with the application
// object that owns it, so the next dtmUserDefForms makes a new module instead of returning a dead
// one.
QPointer<TdtmUserDefForms> g_userDefForms;

} // namespace

// ---------------------------------------------------------------- employee drop-downs

void UserFormEmployeeChosen(plat::Dataset &Row, const QString &NameColumn, const QString &NumberColumn, const QString &Name,
                            const QString &PerNo)
{
    // Without a current row the choice is dropped silently.
    if (!Row.isActive() || Row.isEmpty()) return;
    const QString name = Name.trimmed(), perNo = PerNo.trimmed();
    // Told now, when the officer can choose again, not when the form closes;
    // the column as the form names it, whatever case the engine gives.
    const int holds = Row.columnLength(NameColumn);
    // Counts code points, not UTF-16 units: a character outside the basic plane takes two QChars
    // but counts as one. A column length of zero or less is treated as no limit.
    const qsizetype length = name.toUcs4().size();
    if (holds > 0 && length > holds)
        throw plat::FieldValueError(QStringLiteral("%1 holds at most %2 characters; the name chosen, %3, has %4.")
                                        .arg(NameColumn)
                                        .arg(holds)
                                        .arg(name)
                                        .arg(length));
    // A name that is too long has thrown before this, so refusing it does not put the row into
    // edit.
    if (!Row.isEditing()) Row.edit();
    auto set = [&Row](const QString &column, const QString &value) {
        plat::Field &f = Row.fieldByName(column);
        if (value.isEmpty()) f.clear();
        else f.setString(value);
    };
    set(NameColumn, name);
    // An empty name clears the number whatever PerNo holds, so no number is left standing without
    // its name.
    if (!NumberColumn.isEmpty()) set(NumberColumn, name.isEmpty() ? QString() : perNo);
}

// ---------------------------------------------------------------- the data module

TdtmUserDefForms::TdtmUserDefForms(QObject *owner, TQvCustomConfigInfo *configInfo) : QObject(owner)
{
    // A configuration made here is parented to the module; one passed in is used without being
    // adopted. It has to be set before dbCfg, which is built from it.
    QvConfigInfo = configInfo ? configInfo : new TQvConfigInfo(this);
    dbCfg = new TQvSQLDatabase(this, QStringLiteral("dbCfg"), QvConfigInfo, QStringLiteral("CFG"));
    // OpenFormTypeFields takes the first row of this query, so uniquekey settles the order of
    // equal form names and keeps that choice stable.
    tblCFG_UserDefForms = newQuery(this, "tblCFG_UserDefForms", dbCfg,
                                   QStringLiteral("SELECT uniquekey, form_name, form_dfm, form_rpt FROM cfg_userdef_formtype "
                                                  "WHERE form_type = :FORMTYPE ORDER BY form_name, uniquekey"));
    tblCFG_UserDefForms->setUpdateTable(QStringLiteral("cfg_userdef_formtype"));
    tblCFG_UserDefForms->setKeyFields(QStringLiteral("uniquekey"));
    tblUserDefFields = newQuery(this, "tblUserDefFields", dbCfg,
                                QStringLiteral("SELECT sel_fieldname, sel_fieldtype FROM cfg_userdef_formfields "
                                               "WHERE userdef_formtype_fkey = :FORMTYPEKEY ORDER BY sel_fieldtype, sel_fieldname"));
    tblUserDefFields->setReadOnly(true);
    qryUpdateDelete = newQuery(this, "qryUpdateDelete", dbCfg, QString());
    for (TQvMSQuery *q : {tblCFG_UserDefForms, tblUserDefFields}) q->SetRecordLocksMake(false);
}

// Two steps in a fixed order: the key for the second query comes from the first row of the first.
// When no row has this kind the second query is still reopened, with an empty key, so the columns
// of the type opened before do not linger.
void TdtmUserDefForms::OpenFormTypeFields(int FormType)
{
    ReopenWithParam(*tblCFG_UserDefForms, QStringLiteral("FORMTYPE"), FormType);
    const QVariant key = tblCFG_UserDefForms->isEmpty() ? QVariant(QString()) : tblCFG_UserDefForms->value(QStringLiteral("uniquekey"));
    ReopenWithParam(*tblUserDefFields, QStringLiteral("FORMTYPEKEY"), key);
}

// Walks the rows from the first, so it does not matter where an earlier call left the cursor; it
// ends past the last row itself. Names are appended, and what List held before stays and is not
// counted.
int TdtmUserDefForms::GetFieldNamesByType(QStringList &List, int FieldType)
{
    int added = 0;
    tblUserDefFields->first();
    while (!tblUserDefFields->eof()) {
        if (tblUserDefFields->fieldByName(QStringLiteral("SEL_FIELDTYPE")).asInt() == FieldType) {
            List << tblUserDefFields->fieldByName(QStringLiteral("SEL_FIELDNAME")).asString();
            ++added;
        }
        tblUserDefFields->next();
    }
    return added;
}

// Makes one pass over the rows for each field type, so the types from uftText to uftLookup must
// stay consecutive numbers. Before OpenFormTypeFields has opened the query the result is empty.
TUserFormColumns TdtmUserDefForms::FormColumns()
{
    TUserFormColumns columns;
    if (!tblUserDefFields->isActive()) return columns;
    for (int type = uftText; type <= uftLookup; ++type) {
        QStringList names;
        GetFieldNamesByType(names, type);
        for (const QString &n : names) columns.add(type, n);
    }
    return columns;
}

// The field is looked up by name on each call instead of being kept as a pointer. The dataset
// pointer turns null with its dataset, so the answer is then nullptr.
plat::Field *TdtmUserDefForms::EditedField() const
{
    return m_formDataSet ? m_formDataSet->findField(m_formFieldName) : nullptr;
}

QString TdtmUserDefForms::EditedFormName() const
{
    if (!m_formDataSet || !m_formDataSet->isActive()) return {};
    const plat::Field *name = m_formDataSet->findField(QStringLiteral("FORM_NAME"));
    return name ? name->asString() : QString();
}

bool TdtmUserDefForms::OpenFormStream(QString &Form, plat::Field &FormField)
{
    // The field is remembered even when empty: the designer saves a new
    // form into it.
    plat::Dataset *rows = FormField.dataset();
    m_formDataSet = rows;
    m_formFieldName = FormField.name();
    // Rows without a FORM_TYPE column are taken as type 1. The columns must be loaded before the
    // parse below, which checks the form against them.
    const plat::Field *type = rows->findField(QStringLiteral("FORM_TYPE"));
    OpenFormTypeFields(type ? type->asInt() : 1);
    if (FormField.isNull() || FormField.asString().trimmed().isEmpty()) return false;
    const QString text = FormField.asString();
    // The parsed tree is dropped; the call is there to raise on a broken form. Form is set only
    // afterwards, so it keeps its old value when this throws.
    ParseUserForm(EditedFormName(), text, FormColumns());
    Form = text;
    return true;
}

bool TdtmUserDefForms::OpenFormToShow(QString &Form, plat::Field &FormField, const plat::Dataset &DataSet)
{
    plat::Prompt &prompt = plat::Prompt::current();
    try {
        QString text;
        if (!OpenFormStream(text, FormField)) {
            prompt.warning(QStringLiteral("The form \"%1\" has not been designed yet and cannot be opened.").arg(EditedFormName()));
            return false;
        }
        const QString name = EditedFormName();
        // OpenFormStream hands back text alone, so the tree is parsed again here to compare its
        // columns with those DataSet really has. The form type may list a column that these rows
        // lack.
        const TUserFormTree tree = ParseUserForm(name, text, FormColumns());
        const QString refusal =
            UserFormColumnsRefusal(name, tree.Root, [&DataSet](const QString &column) { return DataSet.findField(column) != nullptr; });
        if (!refusal.isEmpty()) throw EUserFormError(refusal);
        Form = text;
        return true;
    } catch (const EUserFormError &e) {
        // Broken form rules are told here and answered with false; other exceptions pass on to the
        // caller.
        prompt.warning(e.message());
        return false;
    }
}

bool TdtmUserDefForms::SaveForm(const TUserFormTree &Instance)
{
    try {
        plat::Field *field = EditedField();
        if (!field) throw EUserFormError(QStringLiteral("No form is being edited."));
        // The text is made before the row goes into edit, so a form that cannot be written leaves
        // the row as it was.
        const QString text = WriteUserForm(EditedFormName(), Instance, FormColumns());
        if (!m_formDataSet->isEditing()) m_formDataSet->edit();
        field->setValue(text);
        m_formDataSet->post();
        return true;
    } catch (const std::exception &e) {
        plat::Prompt::current().message(plat::MessageKind::Error,
                                        QString::fromStdString(e.what()) + QStringLiteral(" On TdtmUserDefForms.SaveForm"));
        return false;
    }
}

// The path is resolved first, so both ways of printing get a checked one. Failures derived from
// std::exception end here as a message, and the caller gets no result to test.
void TdtmUserDefForms::PrintUserForm(const TQvUserFormPrint &PrintInfo)
{
    try {
        const QString path = reportPath(PrintInfo.FileName());
        if (PrintInfo.UseSignatures()) {
            const TSignedReportRunner &runner = SignedReportRunner();
            if (!runner.RunEngineReport) throw EUserFormError(QStringLiteral("Signed reports cannot be printed here."));
            // The signature key is read from dtmSignatures() at this moment, so the caller must
            // have set it before printing.
            runner.RunEngineReport(PrintInfo.SignatureFormTitle(), PrintInfo.SignatureReportType(), path,
                                   PrintInfo.RptNumParamName(), PrintInfo.RptParmValue(), dtmSignatures()->AttachedToFKey(), {});
            return;
        }
        TQvCrystalEx engine;
        // The engine has shown why it did not load.
        if (!engine.DLLLoaded()) return;
        engine.SetShowSummary(false);
        engine.SetSelectPrinter(false);
        engine.PassParamsAndOpen(nullptr, {}, path, PrintInfo.RptNumParamName(), PrintInfo.RptParmValue());
    } catch (const std::exception &e) {
        plat::Prompt::current().message(plat::MessageKind::Error, QStringLiteral("There was a problem running the requested report:\n") +
                                                                      QString::fromStdString(e.what()));
    }
}

bool UserFormDesignAllowed()
{
    // Both modules are tested before they are used, so the answer is no while either is missing.
    return dtmAccess && dtmHoldmark &&
           dtmAccess->GetAccessLevel(dtmHoldmark->xsHMUserName, QStringLiteral("JAIL"), QStringLiteral("HOLDMARK"), QStringLiteral("DESIGNFORMS")) ==
               u"FA";
}

TdtmUserDefForms *dtmUserDefForms()
{
    if (!g_userDefForms) g_userDefForms = new TdtmUserDefForms(QCoreApplication::instance());
    return g_userDefForms;
}

void FreeUserDefForms() { delete g_userDefForms.data(); }

/*
 * Shows a stored user-defined form over a row of answers and binds its controls to the row's
 * columns. ShowUserDefinedForm has the text checked, builds the window, sets its print details and
 * employee table, calls Bind and then runs the dialog; Bind needs the employee table set first
 * because FillEmployees reads it. Each bound control gets a field binding, with classes of its own
 * here for labels, radio groups and employee drop-downs. The bindings and the window share one
 * dataset row, which is posted before a report prints and saved or cancelled in reject().
 */
#include "custody/forms/fmClassificationInterview.h"

#include "custody/classification/InmateAssessment.h"
#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/dmUserDefForms.h"
#include "custody/forms/fmUserFormDesign.h"
#include "devices/dmSignatures.h"
#include "foundation/GraphicSupport.h"
#include "foundation/utJailDateTimeLib.h"
#include "foundation/utWindowLeave.h"
#include "platform/db/Dataset.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A text or picture shown from a column and never typed into (a form's
// DBText and DBImage).
class TLabelBinding : public plat::FieldBinding {
public:
    // Virtual calls made in a base constructor do not reach the overrides below, so start() is
    // called from here, once the label and the picture flag are set.
    TLabelBinding(QLabel *label, plat::Dataset *dataset, const QString &fieldName, bool picture)
        : plat::FieldBinding(label, dataset, fieldName), m_label(label), m_picture(picture)
    {
        start();
    }

protected:
    // A null value empties the label, and so does a picture that cannot be read. A picture is
    // fitted to the label with its proportions kept: 200 by 100 in a label of 100 by 100 shows at
    // 100 by 50.
    void showValue(const QVariant &value) override
    {
        if (!m_picture) {
            m_label->setText(value.isNull() ? QString() : value.toString());
            return;
        }
        const QImage picture = value.isNull() ? QImage() : TEnhBlobField::PictureOf(value.toByteArray());
        m_label->setPixmap(picture.isNull() ? QPixmap()
                                            : QPixmap::fromImage(picture.scaled(m_label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    void setEditorReadOnly(bool) override {}
    // Answers the field's own value, since a label has no input of its own to give back.
    QVariant editorValue() const override { return field() ? field()->value() : QVariant(); }

private:
    QLabel *m_label;
    bool m_picture;
};

// A radio group: the column holds the text of the chosen item.
class TRadioGroupBinding : public plat::FieldBinding {
public:
    TRadioGroupBinding(QGroupBox *group, plat::Dataset *dataset, const QString &fieldName)
        : plat::FieldBinding(group, dataset, fieldName), m_group(group)
    {
        // clicked comes from the user's action and not from setChecked, so showing a value below
        // does not report itself as a change.
        for (QRadioButton *b : buttons()) QObject::connect(b, &QRadioButton::clicked, this, [this] { userChanged(); });
        start();
    }

protected:
    void showValue(const QVariant &value) override
    {
        // Spaces and case are ignored, so a stored " yes " ticks the button "Yes". A text that no
        // button carries leaves the group unticked, and the test for an empty text keeps a button
        // without a caption from matching it.
        const QString text = value.isNull() ? QString() : value.toString().trimmed();
        for (QRadioButton *b : buttons()) {
            // Unticking needs the group's exclusiveness off for a moment.
            b->setAutoExclusive(false);
            b->setChecked(!text.isEmpty() && b->text().compare(text, Qt::CaseInsensitive) == 0);
            b->setAutoExclusive(true);
        }
    }
    void setEditorReadOnly(bool readOnly) override
    {
        for (QRadioButton *b : buttons()) b->setEnabled(!readOnly);
    }
    QVariant editorValue() const override
    {
        for (QRadioButton *b : buttons())
            if (b->isChecked()) return b->text();
        // No button ticked gives an invalid QVariant, not an empty text.
        return {};
    }

private:
    // Direct children only, so the buttons of a group nested inside this one are not taken for its
    // own.
    QList<QRadioButton *> buttons() const { return m_group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly); }
    QGroupBox *m_group;
};

// The personnel number of an employee drop-down's row, beside the name it shows.
constexpr int kPerNoRole = Qt::UserRole + 1;

// An employee drop-down: the chosen employee's name goes into its column and,
// where the form names one, his personnel number into the number column, both
// through UserFormEmployeeChosen; a choice the row cannot take is told, and
// the drop-down shows the row again.
class TEmployeeBinding : public plat::FieldBinding {
public:
    TEmployeeBinding(QComboBox *combo, plat::Dataset *dataset, const QString &fieldName, const QString &numberField)
        : plat::FieldBinding(combo, dataset, fieldName), m_combo(combo), m_numberField(numberField)
    {
        // activated is sent when the user picks a row, not when setCurrentIndex is called, so
        // showValue does not write to the row.
        QObject::connect(combo, &QComboBox::activated, this, [this](int row) { chosen(row); });
        start();
    }

protected:
    void showValue(const QVariant &value) override
    {
        const QString name = value.isNull() ? QString() : value.toString().trimmed();
        // MatchFixedString compares without regard to case. A name that is not in the list gives
        // -1, which leaves nothing selected; FillEmployees adds the stored name to the list for
        // that reason.
        m_combo->setCurrentIndex(name.isEmpty() ? -1 : m_combo->findText(name, Qt::MatchFixedString));
    }
    void setEditorReadOnly(bool readOnly) override { m_combo->setEnabled(!readOnly); }
    QVariant editorValue() const override
    {
        const QString name = m_combo->currentIndex() < 0 ? QString() : m_combo->currentText().trimmed();
        return name.isEmpty() ? QVariant() : QVariant(name);
    }

private:
    // Writes the name and the number hidden in the same list row. The blank first row carries
    // neither, so picking it clears both columns.
    void chosen(int row)
    {
        if (!isReadOnly() && dataset() && row >= 0) {
            try {
                UserFormEmployeeChosen(*dataset(), fieldName(), m_numberField, m_combo->itemText(row),
                                       m_combo->itemData(row, kPerNoRole).toString());
            } catch (...) {
                // The exception is handled here because it must not travel through Qt's signal
                // code.
                plat::Uncaught::handle(std::current_exception());
            }
        }
        // Runs after success, failure and a read-only pick alike, so the drop-down ends on what
        // the row holds and not on a refused choice.
        refresh();
    }

    QComboBox *m_combo;
    QString m_numberField;
};

// The shown columns of an employee drop-down from its display lines (name,
// width, title, "T"), those the employee table has; NAME and PERNO without any.
struct TShownColumn {
    // Name is a column of the employee table and Title its heading; Width counts characters, not
    // pixels.
    QString Name, Title;
    int Width;
};
// Turns display lines into columns with NAME in front, because the drop-down shows and searches
// its first model column. The line PERNO, 12, No., T gives column PERNO titled No. and 12 wide.
// Lines with fewer than three parts or an unknown column are skipped.
QList<TShownColumn> shownColumns(const QString &selected, const plat::Dataset &employees)
{
    QList<TShownColumn> out;
    for (const QString &line : selected.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(u'\t');
        if (parts.size() < 3 || !employees.findField(parts.at(0).trimmed())) continue;
        // toInt gives 0 for text that is no number, which is raised to 1; a width of 200 is cut to
        // 80.
        out.append({parts.at(0).trimmed(), parts.at(2), qBound(1, parts.at(1).toInt(), 80)});
    }
    // When NAME is not first it is taken out of its place and put in front with a fixed title and
    // width: PERNO, NAME becomes NAME (40 wide), PERNO. PERNO is added only if NAME would
    // otherwise stand alone after this step, so a form that lists just NAME keeps one column.
    if (out.isEmpty() || out.first().Name.compare(QStringLiteral("NAME"), Qt::CaseInsensitive) != 0) {
        out.removeIf([](const TShownColumn &c) { return c.Name.compare(QStringLiteral("NAME"), Qt::CaseInsensitive) == 0; });
        out.prepend({QStringLiteral("NAME"), QStringLiteral("NAME"), 40});
        if (out.size() == 1 && employees.findField(QStringLiteral("PERNO"))) out.append({QStringLiteral("PERNO"), QStringLiteral("PER. NO."), 15});
    }
    return out;
}

} // namespace

// Takes over a built form: finds or makes the menu, connects the Print and Exit commands, and puts
// the form in a scroll area. No data is touched here; Bind does that afterwards.
TfrmClassificationInterview::TfrmClassificationInterview(QWidget *form, bool MayEdit, bool MayPrint, QWidget *parent)
    : TQelThemeForm(parent), Form(form), FMayEdit(MayEdit), FMayPrint(MayPrint)
{
    setObjectName(QStringLiteral("frmClassificationInterviewHost"));
    setWindowTitle(form->windowTitle().isEmpty() ? QStringLiteral("Inmate Assessment For - Housing/Needs/Worker") : form->windowTitle());
    // The form's menu is the window's: it stays in place while the form scrolls.
    MainMenu1 = form->findChild<QMenuBar *>(QStringLiteral("MainMenu1"));
    if (MainMenu1) {
        // The new parent keeps the menu bar out of the scroll area, which receives the form below.
        MainMenu1->setParent(this);
    } else {
        MainMenu1 = new QMenuBar(this);
        MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
        QMenu *print = MainMenu1->addMenu(QStringLiteral("Print"));
        print->setObjectName(QStringLiteral("P1"));
        ClassificationInterviewForm1 = print->addAction(QStringLiteral("Classification Interview Form"));
        ClassificationInterviewForm1->setObjectName(QStringLiteral("ClassificationInterviewForm1"));
        Exit1 = MainMenu1->addAction(QStringLiteral("Exit"));
        Exit1->setObjectName(QStringLiteral("Exit1"));
    }
    // The form's commands are the host's two; a form binds nothing else.
    for (QAction *a : form->findChildren<QAction *>()) {
        // Of the actions found under the form, the first that maps to each command is kept. After
        // the fallback menu above both are set already, so nothing is replaced.
        const QString command = UserFormActionCommand(a->objectName());
        if (command == u"Print" && !ClassificationInterviewForm1) ClassificationInterviewForm1 = a;
        else if (command == u"Exit" && !Exit1) Exit1 = a;
    }
    if (ClassificationInterviewForm1) {
        connect(ClassificationInterviewForm1, &QAction::triggered, this, [this] { ClassificationInterviewForm1Click(); });
        plat::ActionList::setState(ClassificationInterviewForm1, FMayPrint ? QString() : TInmateAssessment::PrintRightWhy());
    }
    if (Exit1) connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
    // Buttons are recognised by their action property, not by name or caption. Without the print
    // right a Print button stays visible but disabled, with the reason as its tooltip; Exit needs
    // no right.
    for (QPushButton *b : form->findChildren<QPushButton *>()) {
        const QString action = b->property("action").toString();
        if (action == u"Print") {
            b->setEnabled(FMayPrint);
            b->setToolTip(FMayPrint ? QString() : TInmateAssessment::PrintRightWhy());
            connect(b, &QPushButton::clicked, this, [this] { ClassificationInterviewForm1Click(); });
        } else if (action == u"Exit") {
            connect(b, &QPushButton::clicked, this, [this] { Exit1Click(); });
        }
    }

    sbxClassificationForm = new QScrollArea(this);
    sbxClassificationForm->setObjectName(QStringLiteral("sbxClassificationForm"));
    // The form keeps its designed size and scrolls instead of being stretched. setWidget makes the
    // scroll area the form's owner, so the form is destroyed with this window.
    sbxClassificationForm->setWidgetResizable(false);
    sbxClassificationForm->setWidget(form);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(sbxClassificationForm, 1);
    // A form of 900 by 600 with a menu 22 high opens at 924 by 630; one of 1200 by 900 is held to
    // 1000 by 740 and scrolls.
    resize(qMin(form->width() + 24, 1000), qMin(form->height() + MainMenu1->sizeHint().height() + 8, 740));
}

TfrmClassificationInterview::~TfrmClassificationInterview() = default;

// Gives each control that has a kind and a column a binding suited to its widget class. It can
// throw when some controls are already bound, so after an EUserFormError the window must be
// discarded, as ShowUserDefinedForm does.
void TfrmClassificationInterview::Bind(plat::Dataset *DataSet, const QString &FormName)
{
    // Set before the loop because FillEmployees reads the stored name from it.
    FDataSet = DataSet;
    for (QWidget *w : Form->findChildren<QWidget *>()) {
        const QString kind = UserFormKindOf(w);
        const QString column = w->property("dataField").toString();
        if (kind.isEmpty() || column.isEmpty()) continue;
        // A column the form type lists but the assessments lack is the form's fault, said before anything shows.
        if (!DataSet->findField(column)) throw EUserFormError(UserFormMissingColumnRefusal(FormName, w->objectName(), column));
        const QString numberColumn = w->property("numberField").toString();
        if (!numberColumn.isEmpty() && !DataSet->findField(numberColumn))
            throw EUserFormError(UserFormMissingColumnRefusal(FormName, w->objectName(), numberColumn));
        plat::FieldBinding *binding = nullptr;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) binding = plat::bindField(edit, DataSet, column);
        else if (auto *memo = qobject_cast<QPlainTextEdit *>(w)) binding = plat::bindField(memo, DataSet, column);
        else if (auto *box = qobject_cast<QCheckBox *>(w)) binding = plat::bindField(box, DataSet, column);
        else if (auto *date = qobject_cast<plat::DateTimeEdit *>(w)) binding = plat::bindField(date, DataSet, column);
        else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // Only the employee drop-downs list rows: a form brings no tables of its own.
            if (kind == u"TwwDBLookupCombo" && w->property("tag").toInt() == 1 && w->property("lookup").toString() == u"employees") {
                // The list must be filled before the binding is made, since showValue looks the
                // stored name up in it.
                FillEmployees(combo);
                binding = new TEmployeeBinding(combo, DataSet, column, numberColumn);
            } else {
                // These drop-downs get no rows here. An editable one can show a text that is not
                // in its list, and the read-only setting after the bind keeps that text from being
                // changed.
                if (kind == u"TwwDBLookupCombo") combo->setEditable(true);
                binding = plat::bindField(combo, DataSet, column);
                if (kind == u"TwwDBLookupCombo") binding->setReadOnly(true);
            }
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            binding = new TLabelBinding(label, DataSet, column, kind == u"TDBImage");
        } else if (auto *group = qobject_cast<QGroupBox *>(w); group && kind == u"TDBRadioGroup") {
            binding = new TRadioGroupBinding(group, DataSet, column);
        }
        // This can only add the restriction: when editing is allowed nothing is called, so the
        // lookups made read-only above stay so.
        if (binding && !FMayEdit) binding->setReadOnly(true);
        // A stored form ties no caption to a control (its labels stand where
        // its author put them): a control without a caption of its own is
        // named by the column it is bound to, as the form designer shows it.
        if (binding && binding->caption().isEmpty()) w->setAccessibleName(column);
    }
}

// Builds the list once for the row current at Bind: a blank row, the employees, and the stored
// name where it is missing. Without an employee table the list still has the blank row and the
// stored name. The model and view belong to the drop-down and go with it.
void TfrmClassificationInterview::FillEmployees(QComboBox *Combo)
{
    plat::Dataset *emp = dsEmpLookUpDataSet.data();
    const QList<TShownColumn> shown = emp ? shownColumns(Combo->property("selected").toString(), *emp) : QList<TShownColumn>{};
    auto *model = new QStandardItemModel(0, qMax(1, int(shown.size())), Combo);
    QStringList titles;
    for (const TShownColumn &c : shown) titles << c.Title;
    model->setHorizontalHeaderLabels(titles);
    QList<QStandardItem *> blank;
    for (qsizetype i = 0; i < qMax<qsizetype>(1, shown.size()); ++i) blank << new QStandardItem(QString());
    model->appendRow(blank);
    QStringList names;
    if (emp) {
        // An open table is read again so that the list shows the present employees.
        if (emp->isActive()) emp->refresh();
        else emp->open();
        // Positions of the shown columns in the employee table. shownColumns puts NAME first, so
        // the first entry is the name's.
        QList<int> at;
        for (const TShownColumn &c : shown) at << emp->fieldByName(c.Name).index();
        const plat::Field *perNo = emp->findField(QStringLiteral("PERNO"));
        for (int r = 0; r < emp->rowCountForView(); ++r) {
            const QString name = emp->valueAt(r, at.value(0)).toString().trimmed();
            // An employee without a name is left out; his row would look like the blank one that
            // stands for no choice.
            if (name.isEmpty()) continue;
            names << name;
            QList<QStandardItem *> row;
            for (int i : at) row << new QStandardItem(emp->valueAt(r, i).toString().trimmed());
            // The number sits on the first item because itemData reads the drop-down's model
            // column, which is column 0 unless changed. It is there even when PERNO is not a shown
            // column.
            if (perNo) row.first()->setData(emp->valueAt(r, perNo->index()).toString().trimmed(), kPerNoRole);
            model->appendRow(row);
        }
    }
    // A stored name no longer among the employees still shows, with its stored number.
    const QString column = Combo->property("dataField").toString(), numberColumn = Combo->property("numberField").toString();
    if (FDataSet && FDataSet->isActive() && !FDataSet->isEmpty()) {
        const QString stored = FDataSet->value(column).toString().trimmed();
        // Compared without regard to case, as showValue searches, so a name stored in other
        // capitals does not get a second row.
        if (!stored.isEmpty() && !names.contains(stored, Qt::CaseInsensitive)) {
            auto *item = new QStandardItem(stored);
            if (!numberColumn.isEmpty()) item->setData(FDataSet->value(numberColumn).toString().trimmed(), kPerNoRole);
            model->appendRow(item);
        }
    }
    auto *view = new QTableView(Combo);
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    const int charWidth = fontMetrics().averageCharWidth();
    int width = 0;
    // With characters 6 pixels wide, widths 40 and 15 give (42 + 17) * 6 = 354 pixels for the
    // view. The columns below take 246 and 96, leaving one character's width for each column
    // spare.
    for (const TShownColumn &c : shown) width += (c.Width + 2) * charWidth;
    view->setMinimumWidth(qMax(width, Combo->width()));
    // The order matters: setView gives the view the drop-down's model, and the column widths can
    // be set only once the view has columns.
    Combo->setModel(model);
    Combo->setView(view);
    for (int i = 0; i < shown.size(); ++i) view->setColumnWidth(i, (shown.at(i).Width + 1) * charWidth);
}

void TfrmClassificationInterview::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // Show events come again when a window is hidden and shown, so the flag keeps FormShow to the
    // first and the officer's scroll position stays.
    if (FShown) return;
    FShown = true;
    FormShow();
}

void TfrmClassificationInterview::FormShow()
{
    try {
        sbxClassificationForm->verticalScrollBar()->setValue(0);
        sbxClassificationForm->horizontalScrollBar()->setValue(0);
    } catch (const std::exception &) {
        ShowError(QStringLiteral("FormShow"));
    }
}

// Returns silently when xbEdit is set, the print right is missing or there are no print details.
// The right is tested again here although the menu and buttons reflect it too.
void TfrmClassificationInterview::ClassificationInterviewForm1Click()
{
    if (xbEdit || !FMayPrint || !xqvPrintInfo) return;
    try {
        // The report shows what is on the screen.
        if (FMayEdit && FDataSet && FDataSet->isEditing()) FDataSet->post();
        plat::BusyCursor busy;
        // Must come before PrintUserForm, which passes this key on when the report is a signed
        // one.
        if (FDataSet) dtmSignatures()->SetAttachedToFKey(FDataSet->value(QStringLiteral("BOOKNO")).toString());
        dtmUserDefForms()->PrintUserForm(*xqvPrintInfo);
        if (xTransLogCall) xTransLogCall();
    } catch (const std::exception &) {
        ShowError(QStringLiteral("ClassificationInterviewForm1Click"));
    }
}

// The flag is set only once closing is decided, so Stay or a failed save leaves the window open
// and it can be closed again later. After that a second call does nothing.
void TfrmClassificationInterview::reject()
{
    if (FClosing) return;
    // Escape and the close box: the answers are saved or dropped as the
    // officer answers; a form without changes just closes.
    TLeaveFacts facts;
    // Without the right to edit, Changed is false whatever state the row is in.
    facts.Changed = FMayEdit && HasPendingChanges({FDataSet});
    switch (AskLeave(facts)) {
    case TLeaveAnswer::Stay:
        return;
    case TLeaveAnswer::Save:
        if (!PostOnClose()) return;
        break;
    default:
        // Other answers than Stay and Save drop the changes; a row that is not in edit is left
        // alone.
        if (FMayEdit && FDataSet && FDataSet->isActive() && FDataSet->isEditing()) FDataSet->cancel();
    }
    FClosing = true;
    TQelThemeForm::reject();
}

// True means the window may close, which includes having nothing to post. False makes reject()
// keep the window open with the answers still in it.
bool TfrmClassificationInterview::PostOnClose()
{
    // A reader's row is never written.
    if (!FMayEdit || !FDataSet || !FDataSet->isActive() || !FDataSet->isEditing()) return true;
    return PostOrDiscardOnLeave(*FDataSet, windowTitle(), QStringLiteral("TfrmClassificationInterview.FormClose"),
                                QStringLiteral("\n\nThe assessment was not saved. Retry saves it again; Discard drops the changes."));
}

// Must be called from inside a catch block: it reads the exception through
// std::current_exception(), which is null elsewhere. The log is written before the officer is
// told.
void TfrmClassificationInterview::ShowError(const QString &Method)
{
    const QString message = plat::Uncaught::messageOf(std::current_exception());
    const QString where = QStringLiteral("TfrmClassificationInterview.") + Method;
    WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : ") + where, 0);
    plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + where));
}

int ShowUserDefinedForm(bool Edit, plat::Field &FormField, plat::Dataset &DataSet, plat::Dataset *EmpLookupTable, TQvUserFormPrint *PrintInfo,
                        const std::function<void()> &TransLogCall, bool MayEdit, bool MayPrint)
{
    plat::Dataset &formRows = *FormField.dataset();
    // Design mode is the designer's, under its own right.
    if (Edit) {
        // The stored form is neither checked nor opened on this path, and MayEdit, MayPrint and
        // the print details are not used.
        DesignUserDefinedForm(formRows, DialogOwner());
        return 0;
    }
    const QString name = formRows.value(QStringLiteral("FORM_NAME")).toString();
    TdtmUserDefForms &dm = *dtmUserDefForms();
    QString text;
    // The reason has been shown already. The 0 also stands for design mode and for a failed Bind,
    // so it does not tell the caller which it was.
    if (!dm.OpenFormToShow(text, FormField, DataSet)) return 0;
    std::unique_ptr<TfrmClassificationInterview> window;
    try {
        // The built form passes to the window, whose scroll area owns it. The unique_ptr frees
        // both when Bind throws, so a refused form is never seen half bound.
        window = std::make_unique<TfrmClassificationInterview>(LoadUserFormWindow(name, text, dm.FormColumns()), MayEdit, MayPrint, DialogOwner());
        window->setWindowTitle(window->windowTitle() + QStringLiteral(" - ") + name);
        window->xqvPrintInfo = PrintInfo;
        window->xTransLogCall = TransLogCall;
        window->dsEmpLookUpDataSet = EmpLookupTable;
        window->Bind(&DataSet, name);
    } catch (const EUserFormError &e) {
        plat::Prompt::current().warning(e.message());
        return 0;
    }
    const int result = window->exec();
    // The window and its bindings are gone before the row is posted. Changes dropped in reject()
    // were cancelled there, so this post takes up only a row still in edit.
    window.reset();
    if (MayEdit && DataSet.isEditing()) DataSet.post();
    return result;
}

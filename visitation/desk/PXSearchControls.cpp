/*
 * Builds the controls of the search pages and ties them to the filters that turn their content
 * into query conditions. Work runs in two stages: a Build or Add method creates the controls and
 * lays them out on a page, then the matching Create method makes filters that hold on to those
 * controls, so the stages cannot be swapped. Later, control events make the frame's filter list
 * read the controls again. Combo boxes get their rows from the jail database, with the pod list
 * following the dorm and the dorm list following the facility. Focus hooks put template text into
 * number fields and take it out again.
 */
#include "visitation/desk/PXSearchControls.h"

#include "foundation/QvFilterControls.h"
#include "foundation/QvSearchLib.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/QvUpperCaseValidator.h"
#include "foundation/faRMSSearch.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DateTimeEdit.h"
#include "visitation/dmVisit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTabWidget>

namespace pxsearch {

namespace {

// Runs the handlers of one widget's focus and key events.
class EventHooks : public QObject {
public:
    // The hooks are a child of the widget they watch, so they and their callbacks go when it does.
    EventHooks(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    std::function<void()> enter, leave, clearReleased;

protected:
    // Only listens: the event is passed on in every case, so the widget still handles it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // After the widget's own handling, which selects the whole text on Tab.
            if (enter) QMetaObject::invokeMethod(this, [this] { enter(); }, Qt::QueuedConnection);
            break;
        case QEvent::FocusOut:
            // Runs at once, ahead of the widget's own handling, so a line edit's text is already
            // put right when it emits editingFinished for the lost focus.
            if (leave) leave();
            break;
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // On release rather than press, so the callback sees the text after the deletion.
            if (clearReleased && (key == Qt::Key_Backspace || key == Qt::Key_Delete)) clearReleased();
            break;
        }
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Keeps one hooks object per widget, so that OnFocus and OnClearKeyReleased add to the same one
// instead of stacking filters. The class has no Q_OBJECT macro, which is why the search uses
// dynamic_cast and not qobject_cast.
EventHooks *hooksOf(QWidget *widget)
{
    for (QObject *child : widget->children())
        if (auto *hooks = dynamic_cast<EventHooks *>(child)) return hooks;
    return new EventHooks(widget);
}

// Returns the filter with its concrete type, so the factories below can go on to set members of
// that type. An empty title leaves the filter's own title in place.
template <class F>
F *configured(F *filter, const QString &title, int group)
{
    if (!title.isEmpty()) filter->SetFieldTitle(title);
    filter->GroupIndex = group;
    return filter;
}

} // namespace

// The number of columns counts pairs of label and control, so the grid is twice as wide. The
// widget goes to the frame as a new page, and the group it returns is kept in m_group.
TPage::TPage(TfraRMSSearch &frame, const QString &caption, const char *name, int columns) : m_columns(columns)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QLatin1String(name));
    m_grid = new QGridLayout(m_widget);
    m_grid->setContentsMargins(4, 2, 4, 2);
    m_grid->setVerticalSpacing(2);
    m_group = frame.AddSearchPage(m_widget, caption);
}

void TPage::add(const QString &label, QWidget *control)
{
    // With 4 columns the sixth control has m_next 5: row 5 / 4 = 1 and label column (5 % 4) * 2 =
    // 2, which puts the control in column 3. A control without a label still takes up a full pair,
    // so the columns stay aligned.
    const int row = m_next / m_columns, col = (m_next % m_columns) * 2;
    if (!label.isEmpty()) {
        auto *l = new QLabel(label, m_widget);
        l->setBuddy(control);
        m_grid->addWidget(l, row, col, Qt::AlignRight);
    }
    // Controls are created with the frame as parent and move here, so from now on the page widget
    // owns them.
    control->setParent(m_widget);
    m_grid->addWidget(control, row, col + 1);
    ++m_next;
}

QLineEdit *UpperEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new TQvUpperCaseValidator(edit));
    // A length of zero or less keeps Qt's own limit.
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
}

QCheckBox *CheckBox(QWidget *parent, const char *name, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

QComboBox *Combo(QWidget *parent, const char *name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    // Together with the size policy this ties the width to ten characters, so long descriptions
    // loaded later do not stretch the page.
    combo->setMinimumContentsLength(10);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

plat::DateTimeEdit *Picker(QWidget *parent, const char *name, bool time)
{
    auto *picker = new plat::DateTimeEdit(time ? plat::DateTimeInput::Time : plat::DateTimeInput::Date, parent);
    picker->setObjectName(QLatin1String(name));
    picker->setAllowEmpty(true);
    picker->clearValue();
    if (!time) picker->setCalendarPopup(true);
    return picker;
}

// The list takes ownership of the new filter, so the returned pointer is for setting up and
// reading only and must not be deleted. Both edit and soundex may be null and are then left
// unbound.
TStringFilter *Text(TBaseFilterList &list, const QString &field, const QString &title, int group, QLineEdit *edit, QCheckBox *soundex)
{
    auto *f = configured(list.Add(std::make_unique<TStringFilter>(field, QString())), title, group);
    f->ExactMatch = false;
    if (edit) f->SetCustomEdit(FilterEdit(edit));
    if (soundex) f->SetSoundexCheckBox(FilterCheckBox(soundex));
    return f;
}

TStringFilter *Lookup(TBaseFilterList &list, const QString &field, const QString &title, int group, QComboBox *combo, bool partial)
{
    auto *f = configured(list.Add(std::make_unique<TStringFilter>(field, QString())), title, group);
    f->ExactMatch = !partial;
    // The combo shows a description but keeps the code as item data (see FillCombo), and it is the
    // code that the column holds.
    f->UseLookupValue = true;
    f->SetCustomEdit(FilterCombo(combo));
    return f;
}

// The box governs whether the filter is enabled, not the value it compares with: that is fixed by
// the value argument. An unticked box therefore does not ask for the opposite value.
TBooleanFilter *Flag(TBaseFilterList &list, const QString &field, const QString &title, int group, QCheckBox *box, bool value)
{
    auto *f = configured(list.Add(std::make_unique<TBooleanFilter>(field, value)), title, group);
    f->DefaultEnabled = false;
    f->SetEnabled(false);
    f->SetEnabledCheckBox(FilterCheckBox(box));
    return f;
}

TDateRangeFilter *Dates(TBaseFilterList &list, const QString &field, const QString &title, int group, plat::DateTimeEdit *from,
                        plat::DateTimeEdit *to)
{
    // Starts as a range with two null dates, matching the pickers, which start out empty.
    auto *f = configured(list.Add(std::make_unique<TDateRangeFilter>(field, MakeDateRange(QDate(), QDate()))), title, group);
    f->SetDatePickers(FilterPicker(from), FilterPicker(to));
    return f;
}

TTimeRangeFilter *Times(TBaseFilterList &list, const QString &field, const QString &title, int group, plat::DateTimeEdit *from,
                        plat::DateTimeEdit *to)
{
    auto *f = configured(list.Add(std::make_unique<TTimeRangeFilter>(field, MakeTimeRange(QTime(), QTime()))), title, group);
    f->SetTimePickers(FilterPicker(from), FilterPicker(to));
    return f;
}

// Conditions are added afterwards to the filter's own inner list. The statements used with it here
// mark the place for them with &Where, so a new one needs that marker too.
TSubQueryFilter *SubQuery(TBaseFilterList &list, const QString &field, const QString &sql, int group)
{
    auto *f = configured(list.Add(std::make_unique<TSubQueryFilter>(field)), QString(), group);
    f->SubQueryFilterList().FSQL = QStringList{sql};
    return f;
}

// The query must return the shown text in its first column and the code in its second.
void FillCombo(QComboBox *combo, const QString &sql, const plat::ParamList &params)
{
    const QVariant chosen = combo->currentData();
    // Clearing and refilling would otherwise emit currentIndexChanged several times. It also means
    // that nobody hears of a changed selection, so a caller with dependent controls has to update
    // them itself, as UpdateFACIChange does.
    const QSignalBlocker quiet(combo);
    combo->clear();
    // The blank row always sits at index 0 and stands for no choice; without the data module it is
    // the only row.
    combo->addItem(QString(), QString());
    if (dtmVisit) {
        QSqlQuery q = dtmVisit->dbJail->exec(sql, params);
        while (q.next()) combo->addItem(q.value(0).toString(), q.value(1).toString());
    }
    // Restores the earlier choice by its code, not its position: a code that moved from row 1 to
    // row 3 is selected at 3. One that is gone gives -1 and falls back to the blank row.
    const int again = chosen.isValid() ? combo->findData(chosen) : -1;
    combo->setCurrentIndex(again > 0 ? again : 0);
}

void FillSexCombo(QComboBox *combo)
{
    FillCombo(combo, QStringLiteral("SELECT DESCRIPT, CODE FROM CFGGEND ORDER BY DESCRIPT, CODE"));
}

void FillRaceCombo(QComboBox *combo)
{
    FillCombo(combo, QStringLiteral("SELECT DESCRIPT, CODE FROM CFGRACE ORDER BY DESCRIPT, CODE"));
}

// Replaces both focus handlers set earlier on the widget, so a second call does not add to the
// first; a clear-key handler stays.
void OnFocus(QWidget *widget, std::function<void()> enter, std::function<void()> leave)
{
    EventHooks *hooks = hooksOf(widget);
    hooks->enter = std::move(enter);
    hooks->leave = std::move(leave);
}

void OnClearKeyReleased(QWidget *widget, std::function<void()> released) { hooksOf(widget)->clearReleased = std::move(released); }

QString CellNumberTemplate(const QString &faciCode) { return faciCode.trimmed() + QStringLiteral("****"); }

void BindCellNumberEdit(QLineEdit *edit, QCheckBox *disableFormatting)
{
    // A guarded pointer, since the box may be destroyed before the edit. Formatting then counts as
    // on, just as when no box was given.
    QPointer<QCheckBox> off = disableFormatting;
    const auto formatting = [off] { return !off || !off->isChecked(); };
    // Looked up at each focus change, so a facility code that changes later is picked up without
    // binding again.
    const auto code = [] { return dtmVisit ? dtmVisit->xsFACICODE.trimmed() : QString(); };
    OnFocus(
        edit,
        [edit, formatting, code] {
            // Text already entered is kept; only an empty edit gets the template. With code "12"
            // it shows "12****" with the stars selected, and typing A gives "12A".
            if (!formatting() || !edit->text().isEmpty()) return;
            edit->setText(CellNumberTemplate(code()));
            // The caret after the facility code, the stars selected.
            edit->setSelection(int(code().size()), 4);
        },
        [edit, formatting, code] {
            // A template nobody typed into is taken out again, so its stars do not remain as a
            // search text.
            if (formatting() && edit->text() == CellNumberTemplate(code())) edit->clear();
        });
}

// The frame is captured by reference and used when the edit loses focus, so it has to outlive the
// edit.
void BindReportNumberEdit(TfraRMSSearch &frame, QLineEdit *edit, const QString &typeCode, QCheckBox *disableFormatting)
{
    QPointer<QCheckBox> off = disableFormatting;
    const auto formatting = [off] { return !off || !off->isChecked(); };
    OnFocus(
        edit,
        [edit, typeCode, formatting] {
            if (formatting()) PrepareReportNumberEdit(edit, typeCode);
        },
        [&frame, edit, formatting] {
            if (formatting()) plat::ActionList::guard([&frame, edit] { frame.ReportNumberEditExit(edit); });
        });
}

void BindSSNEdits(QLineEdit *masked, QLineEdit *plain)
{
    // Each 0 in the mask takes a digit but does not demand one, so a partial number is accepted;
    // unfilled places show as blanks.
    masked->setInputMask(QStringLiteral("000-00-0000; "));
    plain->hide();
    QObject::connect(masked, &QLineEdit::textChanged, plain, [masked, plain] {
        // Separators and blanks after the last digit are cut off: 12345 is displayed as "123-45-
        // " and copied as "123-45". Without any digit, last reaches -1 and the copy is empty.
        const QString shown = masked->displayText();
        qsizetype last = shown.size() - 1;
        while (last >= 0 && !shown[last].isDigit()) --last;
        const QString digits = shown.left(last + 1);
        if (plain->text() != digits) {
            // Keeps this write from running the handler below, which would set the masked text
            // again while the user is typing.
            const QSignalBlocker quiet(plain);
            plain->setText(digits);
        }
    });
    // The way back, for a number put into the hidden edit by code; signals are blocked so that it
    // does not return to its source.
    QObject::connect(plain, &QLineEdit::textChanged, masked, [masked](const QString &text) {
        const QSignalBlocker quiet(masked);
        masked->setText(text);
    });
}

void PairBoxes(TfraRMSSearch &frame, QCheckBox *a, QCheckBox *b)
{
    const auto pair = [&frame](QCheckBox *ticked, QCheckBox *other) {
        // Bound to clicked, which Qt emits for a user's action but not for setChecked, so boxes
        // set by code do not pass through here.
        QObject::connect(ticked, &QCheckBox::clicked, &frame, [&frame, ticked, other] {
            // Ticking one box clears the other, but both may be off. The filters are read
            // afterwards, when the two boxes have settled.
            if (ticked->isChecked() && other->isChecked()) {
                const QSignalBlocker quiet(other);
                other->setChecked(false);
            }
            plat::ActionList::guard([&frame] { frame.FilterList()->UpdateAllFromControls(); });
        });
    };
    pair(a, b);
    pair(b, a);
}

void TPersonNameSearch::BuildNamePage(TfraRMSSearch &frame)
{
    // Four pairs to a row: the three names and Soundex fill the first, Nickname and Include AKAs
    // start the second.
    TPage name(frame, QStringLiteral("Name (&1)"), "tsName", 4);
    edtLastName = UpperEdit(&frame, "edtLastName");
    edtFirstName = UpperEdit(&frame, "edtFirstName");
    edtMiddleName = UpperEdit(&frame, "edtMiddleName");
    edtNickname = UpperEdit(&frame, "edtNickname", 20);
    ckSoundex = CheckBox(&frame, "ckSoundex", QStringLiteral("Soundex"));
    ckIncludeAKAs = CheckBox(&frame, "ckIncludeAKAs", QStringLiteral("Include AKAs"));
    name.add(QStringLiteral("Last Name"), edtLastName);
    name.add(QStringLiteral("First Name"), edtFirstName);
    name.add(QStringLiteral("Middle Name"), edtMiddleName);
    name.add(QString(), ckSoundex);
    name.add(QStringLiteral("Nickname"), edtNickname);
    name.add(QString(), ckIncludeAKAs);
    QObject::connect(ckIncludeAKAs, &QCheckBox::clicked, &frame, [&frame] {
        plat::ActionList::guard([&frame] {
            // The click is read into the filters first; refreshing the controls before that would
            // work from the filters' old state.
            frame.FilterList()->UpdateAllFromControls();
            frame.FilterList()->UpdateAllControls();
        });
    });
    for (QLineEdit *e : {edtLastName, edtFirstName, edtMiddleName, edtNickname})
        QObject::connect(e, &QLineEdit::editingFinished, &frame, [&frame] { frame.EditExit(); });
}

// The sex and race combos are created without rows, which FillSexCombo and FillRaceCombo load.
void TPersonNameSearch::BuildDemographicsPage(TfraRMSSearch &frame)
{
    TPage demo(frame, QStringLiteral("Demographics (&3)"), "tsDemographics", 3);
    dtpDOBFrom = Picker(&frame, "dtpDOBFrom", false);
    dtpDOBTo = Picker(&frame, "dtpDOBTo", false);
    wdlcSex = Combo(&frame, "wdlcSex");
    wdlcRace = Combo(&frame, "wdlcRace");
    demo.add(QStringLiteral("Date of Birth"), dtpDOBFrom);
    demo.add(QStringLiteral("to"), dtpDOBTo);
    demo.add(QStringLiteral("Sex"), wdlcSex);
    demo.add(QStringLiteral("Race"), wdlcRace);
}

void TPersonNameSearch::CreateDemographicsFilters(TBaseFilterList &list, const QString &table, int group)
{
    DOBFilter = Dates(list, table + QStringLiteral(".DOB"), QStringLiteral("Date of Birth"), group, dtpDOBFrom, dtpDOBTo);
    SexFilter = Lookup(list, table + QStringLiteral(".Sex"), QStringLiteral("Sex"), group, wdlcSex, true);
    RaceFilter = Lookup(list, table + QStringLiteral(".Race"), QStringLiteral("Race"), group, wdlcRace, true);
}

void TPersonNameSearch::CreateNameFilters(TBaseFilterList &list, const QString &table, const QString &personKey, int group)
{
    // The SQL comments put before this column below mean nothing to the database, but they give
    // the two subquery filters different field texts for the same column.
    const QString person = table + u'.' + personKey;
    LNameFilter = Text(list, table + QStringLiteral(".LName"), QStringLiteral("Last Name"), group, edtLastName, ckSoundex);
    FNameFilter = Text(list, table + QStringLiteral(".FName"), QStringLiteral("First Name"), group, edtFirstName, ckSoundex);
    MNameFilter = Text(list, table + QStringLiteral(".MName"), QStringLiteral("Middle Name"), group, edtMiddleName, ckSoundex);

    // The names the person has gone by, when "Include AKAs" is ticked.
    AliasSubQueryFilter =
        SubQuery(list, QStringLiteral("/*MNI_AKA*/") + person, QStringLiteral("SELECT VORNID FROM MNI_AKA WHERE &Where"), group);
    // Joined with OR, because a person found under an alias need not match by the main name as
    // well.
    AliasSubQueryFilter->Conjunction = fcOr;
    TSubQueryFilterList &aka = AliasSubQueryFilter->SubQueryFilterList();
    AliasLNameFilter = Text(aka, QStringLiteral("/*MNI_AKA*/LName"), QStringLiteral("Last Name Alias"), group, edtLastName, ckSoundex);
    AliasFNameFilter = Text(aka, QStringLiteral("/*MNI_AKA*/FName"), QStringLiteral("First Name Alias"), group, edtFirstName, ckSoundex);
    AliasMNameFilter = Text(aka, QStringLiteral("/*MNI_AKA*/MName"), QStringLiteral("Middle Name Alias"), group, edtMiddleName, ckSoundex);
    NicknameSubQueryFilter =
        SubQuery(list, QStringLiteral("/*MNI_SNAM*/") + person, QStringLiteral("SELECT VORNID FROM MNI_SNAM WHERE &Where"), group);
    NicknameSubQueryFilter->Conjunction = fcOr;
    NicknameFilter = Text(NicknameSubQueryFilter->SubQueryFilterList(), QStringLiteral("STREETNAME"), QStringLiteral("Nickname"), group,
                          edtNickname, ckSoundex);
    // The alias filters share their edits with the main name filters, so they are kept from
    // setting the controls' properties. The nickname filter has an edit of its own and is left
    // out.
    for (TStringFilter *f : {AliasLNameFilter, AliasFNameFilter, AliasMNameFilter}) f->CanSetControlProperties = false;
    for (TFilter *f : std::initializer_list<TFilter *>{AliasSubQueryFilter, NicknameSubQueryFilter, AliasLNameFilter, AliasFNameFilter,
                                                       AliasMNameFilter, NicknameFilter}) {
        f->DefaultEnabled = false;
        // One box switches the subqueries and the filters inside them together, the nickname
        // included.
        f->SetEnabledCheckBox(FilterCheckBox(ckIncludeAKAs));
        f->SetEnabled(false);
    }
}

TDormPod::TDormPod(QComboBox *dorm, QComboBox *pod, QObject *parent) : QObject(parent), m_dorm(dorm), m_pod(pod)
{
    connect(dorm, &QComboBox::currentIndexChanged, this, [this] { plat::ActionList::guard([this] { DormChanged(); }); });
}

void TDormPod::UpdateFACIChange(const QString &faciCode)
{
    m_faciCode = faciCode.trimmed();
    // COALESCE is needed because joining a null to a text gives null: a dorm "A" without a
    // description shows as "A - ".
    FillCombo(m_dorm,
              QStringLiteral("SELECT DORMCODE || ' - ' || COALESCE(DORMDESC, ''), DORMCODE FROM CFGDORMS "
                             "WHERE FACILITYID = :FACILITYID ORDER BY DORMCODE"),
              {{QStringLiteral("FACILITYID"), m_faciCode}});
    // Has to be called by hand, since FillCombo blocks the dorm's signal. Two facilities may both
    // have a dorm "A"; the choice would then survive while the pods still belonged to the old
    // facility.
    DormChanged();
}

void TDormPod::DormChanged()
{
    const QString dorm = m_dorm->currentData().toString();
    if (dorm.isEmpty()) {
        // No dorm, no pods.
        const QSignalBlocker quiet(m_pod);
        m_pod->clear();
        m_pod->addItem(QString(), QString());
        return;
    }
    // The pod is selected twice because FillCombo wants a text and a code. DISTINCT folds the many
    // cells of a pod into one row.
    FillCombo(m_pod,
              QStringLiteral("SELECT DISTINCT POD AS PODSHOWN, POD AS PODVALUE FROM CFGCELL WHERE FACILITYID = :FACILITYID "
                             "AND DORMCODE = :DORMCODE AND POD IS NOT NULL ORDER BY 1"),
              {{QStringLiteral("FACILITYID"), m_faciCode}, {QStringLiteral("DORMCODE"), dorm}});
}

TSubQueryFilter *DormPodFilter(TBaseFilterList &list, int group, QComboBox *dorm, QComboBox *pod)
{
    // The column is fixed, so the outer query must know its table under the alias HM.
    TSubQueryFilter *sub = SubQuery(list, QStringLiteral("HM.CellKey"), QStringLiteral("SELECT CellKey FROM CfgCell WHERE &Where"), group);
    // Dorm first, then pod: CreateCellLocationFilters fetches the two by position.
    Lookup(sub->SubQueryFilterList(), QStringLiteral("DormCode"), QStringLiteral("Dorm Code"), group, dorm, false);
    Lookup(sub->SubQueryFilterList(), QStringLiteral("Pod"), QStringLiteral("Pod"), group, pod, false);
    return sub;
}

void TCellLocationSearch::AddCellLocation(TfraRMSSearch &frame, TPage &page)
{
    edtCellNo = UpperEdit(&frame, "edtCellNo");
    ckDisableCellFormatting = CheckBox(&frame, "ckDisableCellFormatting", QStringLiteral("Disable Formatting"));
    wdlcDorm = Combo(&frame, "wdlcDorm");
    wdlcPod = Combo(&frame, "wdlcPod");
    page.add(QStringLiteral("Cell Number"), edtCellNo);
    page.add(QString(), ckDisableCellFormatting);
    page.add(QStringLiteral("Dorm"), wdlcDorm);
    page.add(QStringLiteral("Pod"), wdlcPod);
    BindCellNumberEdit(edtCellNo, ckDisableCellFormatting);
    // Owned by the frame. The dorm and pod lists stay empty until UpdateFACIChange is called with
    // a facility.
    DormPod = new TDormPod(wdlcDorm, wdlcPod, &frame);
}

void TCellLocationSearch::CreateCellLocationFilters(TBaseFilterList &list, const QString &cellNoField, int group)
{
    CellNoFilter = Text(list, cellNoField, QStringLiteral("Cell Number"), group, edtCellNo);
    DormPodSubQueryFilter = DormPodFilter(list, group, wdlcDorm, wdlcPod);
    // The casts are unchecked and rely on the order in DormPodFilter; a filter added there ahead
    // of these two would shift both pointers.
    DormFilter = static_cast<TStringFilter *>(DormPodSubQueryFilter->SubQueryFilterList().Items(0));
    PodFilter = static_cast<TStringFilter *>(DormPodSubQueryFilter->SubQueryFilterList().Items(1));
}

} // namespace pxsearch

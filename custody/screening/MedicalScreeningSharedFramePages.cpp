// The screening frame's four pages and their bound controls: each maker adds
// its control's line to the binder's table, so a page not built leaves its
// columns out; and the screener and relationship lists.

#include "custody/screening/MedicalScreeningSharedFrame.h"

#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QValidator>
#include <tuple>

namespace {

// Upper-cases what is typed, as the upper-case fields keep their text.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // The text is changed in place through the reference and never refused: "Smith" becomes
    // "SMITH". The cursor position is left as it is.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// A page's content, scrolled when the window is smaller than it.
QWidget *scrolled(QWidget *page, QWidget *content)
{
    // The caller passes content without a parent, and setWidget hands it to the scroll area, which
    // then owns it. The same pointer is returned so that the caller can lay out its controls on
    // it.
    auto *area = new QScrollArea(page);
    // Lets the content take the width and height of the area. Without it the content would keep
    // its own size when the window grows.
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(area);
    return content;
}

// A row of check boxes and buttons.
QHBoxLayout *row(QBoxLayout *into)
{
    // addLayout makes the row a child of the outer layout, so callers need not delete it. They may
    // reuse one variable for row after row, and they close a row with a stretch to keep its
    // controls to the left.
    auto *r = new QHBoxLayout;
    r->setSpacing(8);
    into->addLayout(r);
    return r;
}

} // namespace

QWidget *TfraMedicalScreeningShared::Bound(QWidget *control, const QString &name, const QString &column, TQuestionKind kind)
{
    // The object name and the name in the binder's table must be the same string. The binding
    // receives no pointer to the control, so the name is the one link between the two. Renaming a
    // control afterwards would break it.
    control->setObjectName(name);
    FBinder.AddBinding(name, column, kind);
    return control;
}

QLineEdit *TfraMedicalScreeningShared::Edit(QWidget *parent, const QString &column, bool upperCase)
{
    auto *edit = new QLineEdit(parent);
    // The line edit is the validator's parent and deletes it. Without the upper-case flag the text
    // stays as typed.
    if (upperCase) edit->setValidator(new TUpperCaseValidator(edit));
    // The name is derived from the column, for example PULSE gives dbedtPULSE. A column may
    // therefore have only one such editor in the frame, or two controls would share a name.
    Bound(edit, QStringLiteral("dbedt") + column, column, TQuestionKind::Text);
    return edit;
}

QCheckBox *TfraMedicalScreeningShared::Check(QWidget *parent, const QString &column, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    // Same scheme as Edit with another prefix: PREGNANT gives dbchkPREGNANT.
    Bound(box, QStringLiteral("dbchk") + column, column, TQuestionKind::Check);
    return box;
}

QPushButton *TfraMedicalScreeningShared::MemoButton(QWidget *parent, const QString &caption, const QString &dialogCaption,
                                                    const QString &column)
{
    auto *button = new QPushButton(caption, parent);
    // The button is bound with the same kind as the memos edited in place, although it shows only
    // its caption and not the column's text.
    Bound(button, QStringLiteral("btn") + column, column, TQuestionKind::Memo);
    // ShowMemoDialog looks the title up by column. A second button for the same column would
    // replace the title of the first.
    FMemoCaptions.insert(column, dialogCaption);
    return button;
}

// Has to run before FillLookups, which fills the screener and relationship combos made here. The
// group holds three layouts from top to bottom: the grid, the row of vitals, and the two contact
// groups.
void TfraMedicalScreeningShared::BuildGeneralPage()
{
    auto *content = scrolled(tsGeneralInfo, new QWidget);
    auto *page = new QVBoxLayout(content);
    grpGeneral = new QGroupBox(QStringLiteral("General Information"), content);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    page->addWidget(grpGeneral);
    // The stretch takes the spare height, so the group keeps to the top of a tall window.
    page->addStretch(1);
    auto *outer = new QVBoxLayout(grpGeneral);
    auto *g = new QGridLayout;
    outer->addLayout(g);

    // Date and time are two editors on two columns, RPTDATE and RPTTIME, each with its own kind of
    // binding.
    auto *date = new plat::DateTimeEdit(plat::DateTimeInput::Date, grpGeneral);
    Bound(date, QStringLiteral("dtpRPTDATE"), QStringLiteral("RPTDATE"), TQuestionKind::Date);
    auto *time = new plat::DateTimeEdit(plat::DateTimeInput::Time, grpGeneral);
    Bound(time, QStringLiteral("dtpRPTTIME"), QStringLiteral("RPTTIME"), TQuestionKind::Time);
    g->addWidget(plat::labelFor(QStringLiteral("Date"), date), 0, 0);
    g->addWidget(date, 0, 1);
    g->addWidget(plat::labelFor(QStringLiteral("Time"), time), 0, 2);
    g->addWidget(time, 0, 3);
    // Kept in a member because SetMEdicalRecordEdit puts the focus here when the general page is
    // in front.
    dbedtInmateDocName = Edit(grpGeneral, QStringLiteral("INMATEDOCNAME"), true);
    g->addWidget(plat::labelFor(QStringLiteral("Inmate's Doctor's Name"), dbedtInmateDocName), 1, 0);
    g->addWidget(dbedtInmateDocName, 1, 1);
    QLineEdit *insurer = Edit(grpGeneral, QStringLiteral("HEALTHINSNAME"), true);
    g->addWidget(plat::labelFor(QStringLiteral("Health Insurance Company"), insurer), 1, 2);
    g->addWidget(insurer, 1, 3);
    QLineEdit *insuranceNo = Edit(grpGeneral, QStringLiteral("HEALTHINSNO"), true);
    g->addWidget(plat::labelFor(QStringLiteral("Health Insurance No"), insuranceNo), 1, 4);
    g->addWidget(insuranceNo, 1, 5);

    // The screener: a list of the employees; the personnel number follows the name.
    dbedtMedicalHistBy = new QComboBox(grpGeneral);
    // Bound directly and not through Edit, since this is a combo and its object name is not built
    // from the column's spelling.
    Bound(dbedtMedicalHistBy, QStringLiteral("dbedtMedicalHistBy"), QStringLiteral("MEDICALHISTBY"), TQuestionKind::Lookup);
    // A tree view as the drop-down shows both columns of the model, name and number, where the
    // standard list shows one. The combo takes ownership of it in setView.
    auto *employees = new QTreeView(dbedtMedicalHistBy);
    employees->setRootIsDecorated(false);
    employees->header()->setStretchLastSection(true);
    // Lets the drop-down be wider than the combo, so that the number fits beside the name.
    employees->setMinimumWidth(320);
    dbedtMedicalHistBy->setView(employees);
    dbedtMedicalHistByNo = new QLineEdit(grpGeneral);
    Bound(dbedtMedicalHistByNo, QStringLiteral("dbedtMedicalHistByNo"), QStringLiteral("MEDICALHISTBYNO"), TQuestionKind::Text);
    // Hidden but still bound, so MEDICALHISTBYNO keeps its line in the binder's table although the
    // user does not see or type the number.
    dbedtMedicalHistByNo->hide();
    g->addWidget(plat::labelFor(QStringLiteral("Medical Screening By"), dbedtMedicalHistBy), 2, 0);
    // Spans grid columns 1 to 3, which is why the hidden number goes to column 4.
    g->addWidget(dbedtMedicalHistBy, 2, 1, 1, 3);
    g->addWidget(dbedtMedicalHistByNo, 2, 4);

    const QList<std::pair<const char *, const char *>> vitals{
        {"Respiration", "RESPIRATION"}, {"Pulse", "PULSE"}, {"Temperature", "TEMPERATURE"}, {"Blood Pressure", "BLOODPRESSURE"}};
    auto *vitalRow = new QHBoxLayout;
    for (const auto &[caption, column] : vitals) {
        // No upper-casing and no numeric check: the vitals are kept as typed.
        QLineEdit *vital = Edit(grpGeneral, QLatin1String(column), false);
        vitalRow->addWidget(plat::labelFor(QLatin1String(caption), vital));
        vitalRow->addWidget(vital);
    }
    outer->addLayout(vitalRow);

    // Next of kin and emergency contact, side by side.
    struct Contact {
        const char *group, *object;
        const char *last, *first, *middle, *address, *city, *state, *zip, *phone, *relationship;
        // Points at the frame's own member, so the loop below can store each combo it makes in
        // dbcmbKinRelationship or dbcmbEmergRelationship.
        QComboBox **combo;
    };
    // Each column is spelled out because the two groups do not follow one pattern: KINZIPCODE
    // stands beside EMERGENCYCONTZIPCODE. The strings must stay in the order of the struct's
    // fields.
    const Contact contacts[] = {
        {"Next of Kin Information", "grpNextOfKin", "KINLNAME", "KINFNAME", "KINMNAME", "KINADDRESS", "KINCOUNTRY", "KINSTATE",
         "KINZIPCODE", "KINPHONENO", "NextOfKinRelationship", &dbcmbKinRelationship},
        {"Emergency Contact Information", "grpEmergencyContact", "EMERGCONTLNAME", "EMERGCONTFNAME", "EMERGCONTMNAME", "EMERGCONTADDRESS",
         "EMERGCONTCITY", "EMERGCONTSTATE", "EMERGENCYCONTZIPCODE", "EMERGCONTPHONE", "EmergencyContactRelationship", &dbcmbEmergRelationship},
    };
    auto *people = new QHBoxLayout;
    outer->addLayout(people);
    for (const Contact &c : contacts) {
        auto *box = new QGroupBox(QLatin1String(c.group), grpGeneral);
        box->setObjectName(QLatin1String(c.object));
        auto *f = new QGridLayout(box);
        // Named by their group too: both groups have the same captions.
        const QString whose = QString::fromLatin1(c.group).section(u' ', 0, -2) + QStringLiteral(": ");
        // Puts the label in column 0 and lets the control span columns 1 to 3. The accessible name
        // drops the last word of the group's title: "Next of Kin Information" with "Last Name"
        // reads "Next of Kin: Last Name".
        auto add = [&](int r, const char *caption, QWidget *w, int span = 3) {
            f->addWidget(plat::labelFor(QLatin1String(caption), w), r, 0);
            f->addWidget(w, r, 1, 1, span);
            w->setAccessibleName(whose + QLatin1String(caption));
        };
        add(0, "Last Name", Edit(box, QLatin1String(c.last), true));
        add(1, "First Name", Edit(box, QLatin1String(c.first), true));
        add(2, "Middle Name", Edit(box, QLatin1String(c.middle), true));
        add(3, "Address", Edit(box, QLatin1String(c.address), true));
        add(4, "City", Edit(box, QLatin1String(c.city), true));
        // State and zip code share row 5, so they are placed by hand and not through add. State
        // takes columns 0 and 1, zip code 2 and 3.
        QLineEdit *state = Edit(box, QLatin1String(c.state), true);
        state->setMaxLength(2);
        // Room for three of the letter W in the current font plus 12 pixels, so two wide letters
        // and the frame fit at any font size.
        state->setFixedWidth(state->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
        f->addWidget(plat::labelFor(QStringLiteral("State"), state), 5, 0);
        f->addWidget(state, 5, 1);
        state->setAccessibleName(whose + QStringLiteral("State"));
        QLineEdit *zip = Edit(box, QLatin1String(c.zip), false);
        f->addWidget(plat::labelFor(QStringLiteral("Zip Code"), zip), 5, 2);
        zip->setAccessibleName(whose + QStringLiteral("Zip Code"));
        // A placeholder is only a hint shown while the editor is empty. It restricts nothing that
        // is typed.
        zip->setPlaceholderText(QStringLiteral("99999-9999"));
        f->addWidget(zip, 5, 3);
        QLineEdit *phone = Edit(box, QLatin1String(c.phone), false);
        phone->setPlaceholderText(QStringLiteral("(999) 999-9999 x9999"));
        add(6, "Telephone No", phone);
        auto *relationship = new QComboBox(box);
        // The relationship columns are in mixed case, and the object name takes them over as they
        // are: dbcmbNextOfKinRelationship.
        Bound(relationship, QStringLiteral("dbcmb") + QLatin1String(c.relationship), QLatin1String(c.relationship), TQuestionKind::Lookup);
        *c.combo = relationship;
        add(7, "Relationship", relationship);
        people->addWidget(box);
    }
}

// Leaves grpMedicalInfo and pcMedicalInfo set, which are null until then. EnableAreas works on the
// inner tab widget, so controls placed in the group but outside the tabs would not be locked by
// it.
void TfraMedicalScreeningShared::BuildScreeningPage()
{
    auto *page = new QVBoxLayout(tsMedicalScreening);
    page->setContentsMargins(2, 2, 2, 2);
    grpMedicalInfo = new QGroupBox(QStringLiteral("Medical Information"), tsMedicalScreening);
    grpMedicalInfo->setObjectName(QStringLiteral("grpMedicalInfo"));
    page->addWidget(grpMedicalInfo, 1);
    auto *inner = new QVBoxLayout(grpMedicalInfo);
    pcMedicalInfo = new QTabWidget(grpMedicalInfo);
    pcMedicalInfo->setObjectName(QStringLiteral("pcMedicalInfo"));
    inner->addWidget(pcMedicalInfo);

    // Visual observations, conditions and injuries.
    auto *observations = new QWidget;
    observations->setObjectName(QStringLiteral("tsVisualObservations"));
    pcMedicalInfo->addTab(observations, QStringLiteral("Visual Observations/Conditions and Injuries"));
    // Each inner tab scrolls on its own, so the tab headings stay in view.
    auto *content = scrolled(observations, new QWidget);
    auto *v = new QVBoxLayout(content);
    v->setSpacing(4);

    auto *behaviour = new QGroupBox(QStringLiteral("Behavior"), content);
    auto *b = new QHBoxLayout(behaviour);
    // Normal and Abnormal are two independent boxes on two columns. Nothing here clears one when
    // the other is ticked.
    b->addWidget(Check(behaviour, QStringLiteral("NORMALBEHAV"), QStringLiteral("Normal")));
    b->addWidget(Check(behaviour, QStringLiteral("ABNORMALBEHAV"), QStringLiteral("Abnormal")));
    // The three texts are the button's caption, the title of the dialog and the memo column, in
    // that order.
    b->addWidget(MemoButton(behaviour, QStringLiteral("If Abnormal - Additional Info"), QStringLiteral("Abnormal Description"),
                            QStringLiteral("ABNORMALDESC")));
    b->addStretch(1);

    auto *conscious = new QGroupBox(QStringLiteral("State of Consciousness"), content);
    auto *c = new QVBoxLayout(conscious);
    c->addWidget(new QLabel(QStringLiteral("Within the last 72 hours have you,"), conscious));
    // The variable r always means the row being filled. Each new call of row ends work on the one
    // before, so the stretch has to be added first.
    QHBoxLayout *r = row(c);
    // Each pair is column first, caption second. Column names are keys of the row and stay exactly
    // as written, LOSTCONSIOUS included; only the captions may be reworded freely.
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"CONSCIOUS", "Conscious"}, {"UNCONSCIOUS", "Unconscious"}, {"LOSTCONSIOUS", "Lost Consciousness in Last 12 Months"}})
        r->addWidget(Check(conscious, QLatin1String(column), QLatin1String(caption)));
    r->addStretch(1);
    r = row(c);
    for (const auto &[column, caption] :
         QList<std::pair<const char *, const char *>>{{"FAINTED", "Fainted"}, {"HEADINJURY", "Sustained a head injury "}})
        r->addWidget(Check(conscious, QLatin1String(column), QLatin1String(caption)));
    r->addWidget(MemoButton(conscious, QStringLiteral("Consciousness - Additional Info"), QStringLiteral("Consciousness - Additional Info"),
                            QStringLiteral("CONSCIOUSNESS_EXPLAIN")));
    r->addStretch(1);
    // One over the other: side by side they are wider than the window on a small screen.
    v->addWidget(behaviour);
    v->addWidget(conscious);

    auto *signs = new QGroupBox(QStringLiteral("Signs Suggesting:"), content);
    auto *s = new QVBoxLayout(signs);
    r = row(s);
    r->addWidget(new QLabel(QStringLiteral("Major Injury:"), signs));
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"SEVEREINJ", "Severe Injury"}, {"ILLNESS", "Illness"}, {"PAIN", "Pain"}, {"BLEEDING", "Bleeding"}})
        r->addWidget(Check(signs, QLatin1String(column), QLatin1String(caption)));
    // One explanation column serves the whole row of major injuries. The minor injuries have their
    // own, with the button at the end of their second row.
    r->addWidget(MemoButton(signs, QStringLiteral("Major Injury- Additional Info"), QStringLiteral("Visible Signs (Major Injury) - Additional Info"),
                            QStringLiteral("VISIBLESIGNS_MAJOREXPLAIN")));
    r->addStretch(1);
    r = row(s);
    r->addWidget(new QLabel(QStringLiteral("Minor Injury:"), signs));
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{{"FEVER", "Fever"},
                                                                                    {"JAUNDICE", "Jaundice"},
                                                                                    {"LESIONS", "Skin Lesions"},
                                                                                    {"SKINRASH", "Skin Rash"},
                                                                                    {"SKININFECTIONS", "Skin Infections"}})
        r->addWidget(Check(signs, QLatin1String(column), QLatin1String(caption)));
    r->addStretch(1);
    r = row(s);
    // This row carries on the minor injuries without a label of its own, so it is indented to show
    // that it belongs to the row above.
    r->addSpacing(70);
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"BODYVERMIN", "Body Vermin"}, {"CUTS", "Cuts"}, {"BRUISES", "Bruises"}, {"MINORINJURIES", "Other Injuries"}})
        r->addWidget(Check(signs, QLatin1String(column), QLatin1String(caption)));
    r->addWidget(MemoButton(signs, QStringLiteral("Minor Injury - Additional Info"), QStringLiteral("Visible Signs (Minor Injury) - Additional Info"),
                            QStringLiteral("VISIBLESIGNS_MINOREXPLAIN")));
    r->addStretch(1);
    s->addWidget(new QLabel(QStringLiteral("Other:"), signs));
    // Five strings per line: check column, check caption, button caption, dialog title, memo
    // column. Adding a line gives a new row with its check box and explanation, with no other
    // change.
    const QList<std::tuple<const char *, const char *, const char *, const char *, const char *>> others{
        {"APPEARSTOBEWITHDRAWING", "Withdrawing from drugs or alcohol", "Withdrawing - Additional Info", "Withdrawing Signs - Additional Info",
         "APPEARSTOBEWITHDRAWING_EXPLAIN"},
        {"ASSAULTRISK", "Risk of Assault", "Assault Risk - Additional Info", "Assault Risk Signs - Additional Info", "ASSAULTRISK_EXPLAIN"},
        {"SUICIDERISK", "Risk of Suicide", "Suicide Risk - Additional Info", "Suicide Risk Signs - Additional Info", "SUICIDERISK_EXPLAIN"}};
    for (const auto &[column, caption, button, dialog, memo] : others) {
        r = row(s);
        r->addSpacing(70);
        QCheckBox *box = Check(signs, QLatin1String(column), QLatin1String(caption));
        // Each of these rows is a layout of its own, so nothing lines up their buttons. The common
        // minimum width makes the buttons start at about the same place whatever the caption's
        // length.
        box->setMinimumWidth(260);
        r->addWidget(box);
        r->addWidget(MemoButton(signs, QLatin1String(button), QLatin1String(dialog), QLatin1String(memo)));
        r->addStretch(1);
    }
    v->addWidget(signs);

    auto *suicide = new QGroupBox(QStringLiteral("Suicide"), content);
    auto *su = new QGridLayout(suicide);
    // The long question spans columns 0 to 2 so that its button can stand in column 3. The rows
    // below use the same columns for check box, label and answer.
    su->addWidget(Check(suicide, QStringLiteral("HOPELESSNESS"),
                        QStringLiteral("Feelings of Hopelessness (now or in the past) or feeling that there is no way out? ")),
                  0, 0, 1, 3);
    su->addWidget(MemoButton(suicide, QStringLiteral("Hopelessness - Additional Info"), QStringLiteral("Hopelessness - Additional Info"),
                             QStringLiteral("HOPELESSNESS_EXPLAIN")),
                  0, 3);
    su->addWidget(Check(suicide, QStringLiteral("ATTEMPTSUICIDE"), QStringLiteral("Attempted Suicide")), 1, 0);
    // The answers to "when" are free text and not dates, so an entry such as "last spring" can be
    // kept.
    QLineEdit *attempted = Edit(suicide, QStringLiteral("WHENATTEMPTEDSUICIDE"), false);
    // The visible label does not say which question it follows. The accessible name adds it for a
    // screen reader.
    attempted->setAccessibleName(QStringLiteral("Attempted Suicide: If yes, when?"));
    su->addWidget(plat::labelFor(QStringLiteral("If yes, when?"), attempted), 1, 1);
    su->addWidget(attempted, 1, 2);
    su->addWidget(Check(suicide, QStringLiteral("CURRENTSUICIDE"), QStringLiteral("Currently Contemplating")), 1, 3);
    su->addWidget(Check(suicide, QStringLiteral("CONTSUICIDE"), QStringLiteral("Contemplated Suicide")), 2, 0);
    QLineEdit *contemplated = Edit(suicide, QStringLiteral("WHENCONTEMPSUICIDE"), false);
    contemplated->setAccessibleName(QStringLiteral("Contemplated Suicide: If yes, how long ago?"));
    su->addWidget(plat::labelFor(QStringLiteral("If yes, how long ago?"), contemplated), 2, 1);
    su->addWidget(contemplated, 2, 2);
    v->addWidget(suicide);
    v->addStretch(1);

    // Continued: conditions and injuries, and the questions with their explanations.
    auto *continued = new QWidget;
    continued->setObjectName(QStringLiteral("tsContinued"));
    pcMedicalInfo->addTab(continued, QStringLiteral("Continued"));
    // From here content and v mean the second inner tab. Anything added to v below this line
    // appears under Continued and no longer among the observations.
    content = scrolled(continued, new QWidget);
    v = new QVBoxLayout(content);
    auto *conditions = new QGroupBox(QStringLiteral("Conditions/Injuries:"), content);
    auto *grid = new QGridLayout(conditions);
    const QList<std::pair<const char *, const char *>> list{
        {"HIGHBLOOD", "High Blood Pressure"},
        {"RHEUMATIC", "Rheumatic Fever"},
        {"ARTHRITIS", "Arthritis"},
        {"HEARTCONDITION", "Heart Condition"},
        {"ASTHMA", "Asthma"},
        {"TUBERCU", "Tuberculosis"},
        {"CANCER", "Cancer"},
        {"DIABETES", "Diabetes"},
        {"GONORRHEA", "Gonorrhea"},
        {"SYSPHILIS", "Syphilis"},
        {"HEPATITS", "Hepatitis"},
        {"HERPES", "Herpes"},
        {"ULCER", "Ulcers"},
        {"SEIZURES", "Seizures"},
        {"EPILEPSY", "Epilepsy"},
        {"LICE", "Lice"},
        {"ABDOMINALPAIN", "Abdominal Pain"},
        {"CHESTPAIN", "Chest Pain"},
        {"SHORTNESSOFBREATH", "Shortness Of Breath"},
        {"MAJORDENTAL", "Major Dental Problems"},
        {"MENTALHEALTHPROBLEM", "Mental Health Problems"},
        {"PAINFUL_DENTAL_CONDITION", "Painful Dental Condition"},
        {"GLASSES", "Glasses"},
        {"CONTACTS", "Contact Lenses"},
        {"PROSTHETICS", "Prosthetic Limbs"},
        {"DENTURES", "Dentures"}};
    // Five boxes to a row, filled from left to right: entry 5, TUBERCU, starts row 1, and entry
    // 25, DENTURES, stands alone in row 5. Inserting an entry moves the ones after it but changes
    // no binding, since those go by column.
    for (int i = 0; i < list.size(); ++i)
        grid->addWidget(Check(conditions, QLatin1String(list[i].first), QLatin1String(list[i].second)), i / 5, i % 5);
    v->addWidget(conditions);
    auto *questions = new QGroupBox(content);
    auto *q = new QGridLayout(questions);
    // Check column, question and explanation column. A null column means that the question has no
    // check box: it is shown as a plain label and answered by its explanation alone.
    const QList<std::tuple<const char *, const char *, const char *>> asked{
        {nullptr, "Have you been exposed to AIDS, hepatitis, TB, VD, or other communicable diseases?", "EXPOSEDTOEXPLAIN"},
        {"PRODUCTIVECOUGH", "Do you currently have a productive cough?", "PRODUCTIVECOUGHEXPLAIN"},
        {"WEIGHTLOSS_DIETING", "Have you had weight loss without dieting?", "WEIGHTLOSS_DIETINGEXPLAIN"},
        {"MOBILITY_RESTRICTED", "Is your mobility restricted in any way due to deformity, cast, injury, etc.", "MOBILITY_RESTRICTEDEXPLAIN"},
        {"TIREDNESS_FATIGUE", "Have you had unusual tiredness or fatigue?", "TIREDNESS_FATIGUEEXPLAIN"}};
    int at = 0;
    for (const auto &[column, caption, explain] : asked) {
        if (column) q->addWidget(Check(questions, QLatin1String(column), QLatin1String(caption)), at, 0);
        else q->addWidget(new QLabel(QLatin1String(caption), questions), at, 0);
        // These explanations are edited in place and not in a dialog, so they are made without
        // MemoButton and have no entry in FMemoCaptions.
        auto *memo = new QPlainTextEdit(questions);
        // A fixed height of a few lines keeps the questions close together; longer text scrolls
        // inside the memo.
        memo->setFixedHeight(42);
        Bound(memo, QStringLiteral("dbmmo") + QLatin1String(explain), QLatin1String(explain), TQuestionKind::Memo);
        q->addWidget(plat::labelFor(QStringLiteral("If so, please explain:"), memo), at, 1, Qt::AlignTop);
        // The visible label is the same for every question, so the accessible name puts the
        // question itself in front.
        memo->setAccessibleName(QLatin1String(caption) + QStringLiteral(" If so, please explain"));
        q->addWidget(memo, at, 2);
        ++at;
    }
    // The spare width goes to the memos, not to the questions or labels.
    q->setColumnStretch(2, 1);
    v->addWidget(questions);
    v->addStretch(1);
}

// Builds page 2 and sets grpMedicalContinued, the area that EnableAreas opens and closes for it.
// The groups stand one below the other inside a single scrolled content.
void TfraMedicalScreeningShared::BuildContinuedPage()
{
    auto *content = scrolled(tsMedicalContinued, new QWidget);
    auto *page = new QVBoxLayout(content);
    grpMedicalContinued = new QGroupBox(QStringLiteral("Medical Information Continued"), content);
    grpMedicalContinued->setObjectName(QStringLiteral("grpMedicalContinued"));
    page->addWidget(grpMedicalContinued);
    page->addStretch(1);
    auto *v = new QVBoxLayout(grpMedicalContinued);
    v->setSpacing(4);

    auto *female = new QGroupBox(QStringLiteral("Female Information"), grpMedicalContinued);
    auto *f = new QGridLayout(female);
    f->addWidget(Check(female, QStringLiteral("PREGNANT"), QStringLiteral("Pregnant")), 0, 0);
    // Weeks and months are plain text editors on separate columns. Neither is worked out from the
    // other, and nothing here limits them to digits.
    QLineEdit *weeks = Edit(female, QStringLiteral("WEEKSPREG"), false);
    f->addWidget(plat::labelFor(QStringLiteral("Number of Weeks"), weeks), 0, 1);
    f->addWidget(weeks, 0, 2);
    QLineEdit *months = Edit(female, QStringLiteral("MONTHSPREG"), false);
    f->addWidget(plat::labelFor(QStringLiteral("Number of Months"), months), 0, 3);
    f->addWidget(months, 0, 4);
    f->addWidget(Check(female, QStringLiteral("BIRTHCONTROL"), QStringLiteral("Birth Control")), 1, 0);
    f->addWidget(Check(female, QStringLiteral("RECENTLYBIRTH"), QStringLiteral("Recently Given Birth")), 1, 1);
    f->addWidget(Check(female, QStringLiteral("RECENTLYABORT"), QStringLiteral("Recently Aborted")), 1, 2);
    QLineEdit *aborted = Edit(female, QStringLiteral("WHENABORT"), false);
    aborted->setAccessibleName(QStringLiteral("Recently Aborted: If Yes How Long Ago?"));
    f->addWidget(plat::labelFor(QStringLiteral("If Yes How Long Ago?"), aborted), 1, 3);
    f->addWidget(aborted, 1, 4);
    // Has the same caption as a box under Continued on the screening page but a column of its own,
    // so the two answers are kept apart and their object names differ.
    f->addWidget(Check(female, QStringLiteral("FEMALE_ABDOMINALPAIN"), QStringLiteral("Abdominal Pain")), 2, 0);
    f->addWidget(Check(female, QStringLiteral("DISCHARGE"), QStringLiteral("Discharge")), 2, 1);
    auto *lmp = new plat::DateTimeEdit(plat::DateTimeInput::Date, female);
    Bound(lmp, QStringLiteral("dtpLMP"), QStringLiteral("LMP"), TQuestionKind::Date);
    f->addWidget(plat::labelFor(QStringLiteral("LMP"), lmp), 2, 2);
    f->addWidget(lmp, 2, 3);
    f->addWidget(MemoButton(female, QStringLiteral("Female - Additional Info"), QStringLiteral("Female - Additional Info"),
                            QStringLiteral("FEMALE_ADDITIONALINFO")),
                 2, 4);

    auto *tobacco = new QGroupBox(QStringLiteral("Tobacco Use"), grpMedicalContinued);
    // Tobacco in one line under the female information: beside it the page
    // would be wider than the window on a small screen.
    auto *t = new QHBoxLayout(tobacco);
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"CHEWTOBACCO", "Chew Tobacco"}, {"SMOKE", "Smoke"}, {"CIGARETTE", "Cigarette"}, {"PIPE", "Pipe"}, {"CIGAR", "Cigar"}})
        t->addWidget(Check(tobacco, QLatin1String(column), QLatin1String(caption)));
    t->addStretch(1);
    v->addWidget(female);
    v->addWidget(tobacco);

    // Alcohol over drugs: side by side they are wider than the window on a small screen.
    struct Use {
        // What the two groups have in common, so that one loop builds both. The number of boxes
        // may differ; the four text columns are fixed.
        const char *group;
        QList<std::pair<const char *, const char *>> boxes;
        const char *often, *last, *kind, *much;
    };
    const Use uses[] = {
        {"Alcohol",
         {{"ALCOHOLABUSE", "Alcohol Use/Abuse?"},
          {"CONSUMEALCOHOL", "Consumed Alcohol in Last 24 Hours"},
          {"BEER", "Beer"},
          {"WINE", "Wine"},
          {"LIQUOR", "Liquor"},
          {"ALCOHOLAM", "AM"},
          {"ALCOHOLPM", "PM"},
          {"APPEARINTOX", "Appears Intoxicated"}},
         "ALCOHOL_HOWOFTEN",
         "ALCOHOL_LASTTIME",
         "ALCOHOL_WHATKIND",
         "ALCOHOL_HOWMUCH"},
        {"Drugs",
         {{"DRUGUSAGE", "Drug Use/Abuse?"},
          {"DRUGSLATELY", "Used in Last 24 Hours"},
          {"DRUGAM", "AM"},
          {"DRUGPM", "PM"},
          {"NEEDLEMARKS", "Needle Marks"},
          {"SIGNSOFDRUG", "Signs Of Drug Abuse"},
          {"DRUGPROGRAM", "Drug/Alcohol Treatment Program"}},
         "DRUGS_HOWOFTEN",
         "DRUGS_LASTTIME",
         "DRUGS_WHATKIND",
         "DRUGS_HOWMUCH"},
    };
    auto *useRow = new QVBoxLayout;
    for (const Use &u : uses) {
        auto *box = new QGroupBox(QLatin1String(u.group), grpMedicalContinued);
        auto *g = new QGridLayout(box);
        // Three boxes to a row, by the box's position in the list.
        for (int i = 0; i < u.boxes.size(); ++i)
            g->addWidget(Check(box, QLatin1String(u.boxes[i].first), QLatin1String(u.boxes[i].second)), i / 3, i % 3);
        // The number of rows the boxes take, rounded up, which is the first free row for the
        // texts. Eight boxes give (8 + 2) / 3 = 3 and seven give (7 + 2) / 3 = 3, so in both
        // groups the texts start at row 3 below rows 0 to 2.
        const int base = int((u.boxes.size() + 2) / 3);
        const QList<std::pair<const char *, const char *>> texts{
            {"How often?", u.often}, {"Last time?", u.last}, {"What kind?", u.kind}, {"How much?", u.much}};
        for (int i = 0; i < texts.size(); ++i) {
            // Label and answer share one grid cell through this small layout. As separate cells
            // they would not fit the three columns of the boxes.
            auto *pair = new QHBoxLayout;
            QLineEdit *answer = Edit(box, QLatin1String(texts[i].second), false);
            // Named by their group too: alcohol and drugs ask alike.
            answer->setAccessibleName(QLatin1String(u.group) + QStringLiteral(": ") + QLatin1String(texts[i].first));
            pair->addWidget(plat::labelFor(QLatin1String(texts[i].first), answer));
            pair->addWidget(answer, 1);
            // Two texts to a row: the even ones in column 0, the odd ones across columns 1 and 2.
            // With base 3, "How often?" and "Last time?" stand in row 3, "What kind?" and "How
            // much?" in row 4.
            g->addLayout(pair, base + i / 2, (i % 2) == 0 ? 0 : 1, 1, (i % 2) == 0 ? 1 : 2);
        }
        useRow->addWidget(box);
    }
    v->addLayout(useRow);

    auto *other = new QGroupBox(grpMedicalContinued);
    auto *o = new QGridLayout(other);
    // The order is check column, caption, button caption, dialog title, memo column. The null
    // column of the last line again means a label in place of a check box.
    const QList<std::tuple<const char *, const char *, const char *, const char *, const char *>> needs{
        {"ALLERGICMEDICINE", "Any Allergy (Meds, food, plants, etc.)", "If Allergic - Additional Info", "Allergy Description", "MEDALLERGICTO"},
        {"USEMEDICINE", "Medication", "If On Medication - Additional Info", "Medication Use Info", "MEDICATIONUSED"},
        {"SPECIFICDIET", "Specific Diet", "If Specific Diet - Additional Info", "Specific Diet Information", "SPECIFICDIETINFORMATION"},
        {nullptr, "Medical or Psychiatric problems?", "Medical/Psychiatric - Addtional Info", "Psychiatric Problem Info", "PROBLEMSOTHER"}};
    int at = 0;
    for (const auto &[column, caption, button, dialog, memo] : needs) {
        if (column) o->addWidget(Check(other, QLatin1String(column), QLatin1String(caption)), at, 0);
        else o->addWidget(new QLabel(QLatin1String(caption), other), at, 0);
        o->addWidget(MemoButton(other, QLatin1String(button), QLatin1String(dialog), QLatin1String(memo)), at, 1);
        ++at;
    }
    // Goes to the right of the needs, which use columns 0 and 1. The tetanus year stands under it
    // in row 1.
    o->addWidget(Check(other, QStringLiteral("HOSPITLATELY"), QStringLiteral("Hospitalized in Last 12 Months")), 0, 2);
    QLineEdit *tetanus = Edit(other, QStringLiteral("LASTTETANUS"), false);
    o->addWidget(plat::labelFor(QStringLiteral("Last Tetanus (Year)"), tetanus), 1, 2);
    o->addWidget(tetanus, 1, 3);

    auto *placement = new QGroupBox(QStringLiteral("Placement Recommendation"), grpMedicalContinued);
    auto *p = new QGridLayout(placement);
    const QList<std::pair<const char *, const char *>> places{
        {"PLACEMENT_EMERGENCYROOM", "Emergency Room"}, {"PLACEMENT_GENERALPOP", "General Population"}, {"PLACEMENT_INFIRMARY", "Infirmary"},
        {"PLACEMENT_ISOLATION", "Isolation"},          {"PLACEMENT_OBSERVATION", "Observation"},       {"PLACEMENT_NEXTSICKCALL", "Next Sick Call"}};
    // Two boxes to a row, so the six places fill rows 0 to 2 and the remarks button takes row 3. A
    // seventh place would land in row 3 too, so the button's row would have to move down.
    for (int i = 0; i < places.size(); ++i)
        p->addWidget(Check(placement, QLatin1String(places[i].first), QLatin1String(places[i].second)), i / 2, i % 2);
    p->addWidget(MemoButton(placement, QStringLiteral("Placement Remarks"), QStringLiteral("Placement Remarks"),
                            QStringLiteral("PLACEMENT_REMARKS")),
                 3, 0, 1, 2);
    // The needs over the placement, for the same reason.
    v->addWidget(other);
    v->addWidget(placement);
}

// Sets grpComments and dbmmoComments. The spell check and the focus on Edit test the memo's
// pointer to learn whether this page was built.
void TfraMedicalScreeningShared::BuildCommentsPage()
{
    auto *page = new QVBoxLayout(tsMedicalComments);
    grpComments = new QGroupBox(QStringLiteral("Comments"), tsMedicalComments);
    grpComments->setObjectName(QStringLiteral("grpComments"));
    page->addWidget(grpComments, 1);
    auto *v = new QVBoxLayout(grpComments);
    dbmmoComments = new QPlainTextEdit(grpComments);
    // The name does not come from the column here. The spell check reads MEDICATIONINFO as well,
    // so a change of the column must be made in both places.
    Bound(dbmmoComments, QStringLiteral("dbmmoComments"), QStringLiteral("MEDICATIONINFO"), TQuestionKind::Memo);
    dbmmoComments->setAccessibleName(grpComments->title());
    // A change of the text clears its selection.
    connect(dbmmoComments, &QPlainTextEdit::textChanged, this, [this] {
        // textCursor returns a copy, so the cleared cursor has to be set back to take effect.
        // Setting it changes no text and so does not call this handler again.
        QTextCursor c = dbmmoComments->textCursor();
        // Without a selection the cursor is left alone, which is the usual case while typing.
        if (c.hasSelection()) {
            c.clearSelection();
            dbmmoComments->setTextCursor(c);
        }
    });
    v->addWidget(dbmmoComments);
}

// Fills the lists once from the configuration tables. Without a data module its list holds just
// the blank entry, and the frame can still be shown.
void TfraMedicalScreeningShared::FillLookups()
{
    // The screener list: each employee's name and personnel number.
    auto *model = new QStandardItemModel(0, 2, dbedtMedicalHistBy);
    model->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("PERNO")});
    // The blank first row lets the user clear the screener: choosing it passes an empty name and
    // an empty number to ScreenerChosen.
    model->appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        // Opened only if it is not open yet, and it stays open afterwards, unlike the relationship
        // table below.
        if (!employees.isActive()) employees.open();
        for (employees.first(); !employees.eof(); employees.next()) {
            // Names are trimmed and upper-cased, and employees without a name are left out. Equal
            // names are kept as separate rows, because each has its own number.
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
            if (name.isEmpty()) continue;
            model->appendRow({new QStandardItem(name), new QStandardItem(employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed())});
        }
    }
    dbedtMedicalHistBy->setModel(model);
    // The combo shows and returns column 0, the name. The number in column 1 is seen in the
    // drop-down and read from the model by dbedtMedicalHistByCloseUp.
    dbedtMedicalHistBy->setModelColumn(0);
    // The names are never cut: the number takes what is left.
    if (auto *view = qobject_cast<QTreeView *>(dbedtMedicalHistBy->view())) view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);

    // The relationships of the jail configuration.
    for (QComboBox *combo : {dbcmbKinRelationship, dbcmbEmergRelationship}) {
        // The blank entry comes first, so a relationship can be left open or taken back.
        combo->addItem(QString());
        if (!dtmJAILCFG) continue;
        plat::Dataset &relationships = *dtmJAILCFG->tblCfgRelationship;
        // Remembers the table's state so that it can be put back after the walk. A table found
        // closed is opened and closed once for each combo.
        const bool wasOpen = relationships.isActive();
        if (!wasOpen) relationships.open();
        for (relationships.first(); !relationships.eof(); relationships.next()) {
            const QString r = relationships.fieldByName(QStringLiteral("RELATIONSHIP")).asString().trimmed().toUpper();
            // Compared after trimming and upper-casing, so "Cousin " and "COUSIN" give one entry.
            // The order is that of the table.
            if (!r.isEmpty() && combo->findText(r) < 0) combo->addItem(r);
        }
        if (!wasOpen) relationships.close();
    }
}

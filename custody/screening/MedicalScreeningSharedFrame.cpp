#include "custody/screening/MedicalScreeningSharedFrame.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "custody/QuestionnaireEditors.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utWindowLeave.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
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

const QString kFrame = QStringLiteral("TfraMedicalScreeningShared.");
const QString kNoAccess = QStringLiteral("No Access To Confidential Information");

// Upper-cases what is typed, as the upper-case fields keep their text.
class TUpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// A page's content, scrolled when the window is smaller than it.
QWidget *scrolled(QWidget *page, QWidget *content)
{
    auto *area = new QScrollArea(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(area);
    return content;
}

QLabel *noAccessNotice(QWidget *parent, const char *name)
{
    auto *label = new QLabel(kNoAccess, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    QFont big = label->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    label->setFont(big);
    return label;
}

// A row of check boxes and buttons.
QHBoxLayout *row(QBoxLayout *into)
{
    auto *r = new QHBoxLayout;
    r->setSpacing(8);
    into->addLayout(r);
    return r;
}

} // namespace

TfraMedicalScreeningShared::TfraMedicalScreeningShared(QWidget *AOwner, bool HasMedicalAccess, plat::Dataset *MedicalData,
                                                       ITransLogData *TransactionLogData, IUserInformation *userInfo, bool isReleased,
                                                       bool viewMode, const QString &FacilityId, const QString &IniPath)
    : QFrame(AOwner), FRules(HasMedicalAccess, MedicalData, TransactionLogData, userInfo, isReleased, viewMode, FacilityId),
      FMedicalData(MedicalData), FIniPath(IniPath)
{
    setObjectName(QStringLiteral("fraMedicalScreeningShared"));
    FActions = new plat::ActionList(this);
    actEditMedicalRecord = FActions->add("actEditMedicalRecord", QStringLiteral("&Edit Medical Record"));
    actSaveSoFar = FActions->add("actSaveSoFar", QStringLiteral("&Save So Far"));
    actSaveAndExit = FActions->add("actSaveAndExit", QStringLiteral("Save And E&xit"));
    actSpellCheck = FActions->add("actSpellCheck", QStringLiteral("Spell Chec&k"));
    actPrintMedicalRecord = FActions->add("actPrintMedicalRecord", QStringLiteral("&Print Medical Screening"));
    actCloseMedicalForm = FActions->add("actCloseMedicalForm", QStringLiteral("&Close"));

    pcMedicalScreening = new QTabWidget(this);
    pcMedicalScreening->setObjectName(QStringLiteral("pcMedicalScreening"));
    tsGeneralInfo = new QWidget;
    tsMedicalScreening = new QWidget;
    tsMedicalContinued = new QWidget;
    tsMedicalComments = new QWidget;
    pcMedicalScreening->addTab(tsGeneralInfo, QStringLiteral("General Info"));
    pcMedicalScreening->addTab(tsMedicalScreening, QStringLiteral("Medical Screening"));
    pcMedicalScreening->addTab(tsMedicalContinued, QStringLiteral("Medical Continued"));
    pcMedicalScreening->addTab(tsMedicalComments, QStringLiteral("Medical Comments"));
    BuildGeneralPage();
    // Confidential means absent: without the right the pages hold the notice only.
    const bool confidential = TMedicalScreeningRecord::ConfidentialPagesShown(FRules.State(mpGeneralInfo));
    if (confidential) {
        BuildScreeningPage();
        BuildContinuedPage();
        BuildCommentsPage();
    }
    auto *screeningLayout = qobject_cast<QVBoxLayout *>(tsMedicalScreening->layout());
    if (!screeningLayout) screeningLayout = new QVBoxLayout(tsMedicalScreening);
    lblNoAccessScreening = noAccessNotice(tsMedicalScreening, "lblNoAccessScreening");
    screeningLayout->addWidget(lblNoAccessScreening, confidential ? 0 : 1);
    auto *continuedLayout = qobject_cast<QVBoxLayout *>(tsMedicalContinued->layout());
    if (!continuedLayout) continuedLayout = new QVBoxLayout(tsMedicalContinued);
    lblNoAccessContinued = noAccessNotice(tsMedicalContinued, "lblNoAccessContinued");
    continuedLayout->addWidget(lblNoAccessContinued, confidential ? 0 : 1);
    lblNoAccessScreening->setVisible(!confidential);
    lblNoAccessContinued->setVisible(!confidential);

    // The command buttons on the right.
    btnEdit = plat::ActionList::button("btnEdit", actEditMedicalRecord->text(), actEditMedicalRecord, this);
    btnSaveSoFar = plat::ActionList::button("btnSaveSoFar", actSaveSoFar->text(), actSaveSoFar, this);
    btnSaveAndExit = plat::ActionList::button("btnSaveAndExit", actSaveAndExit->text(), actSaveAndExit, this);
    btnSpellCheck = plat::ActionList::button("btnSpellCheck", actSpellCheck->text(), actSpellCheck, this);
    btnPrint = plat::ActionList::button("btnPrint", QStringLiteral("&Print Record"), actPrintMedicalRecord, this);
    btnClose = plat::ActionList::button("btnClose", actCloseMedicalForm->text(), actCloseMedicalForm, this);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {btnEdit, btnSaveSoFar, btnSaveAndExit, btnSpellCheck, btnPrint}) {
        b->setMinimumWidth(150);
        side->addWidget(b);
    }
    side->addStretch(1);
    btnClose->setMinimumWidth(150);
    side->addWidget(btnClose);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcMedicalScreening, 1);
    layout->addLayout(side);

    auto state = [this] { return State(); };
    FActions->bind(actEditMedicalRecord, [this] { actEditMedicalRecordExecute(); },
                   [state] { return TMedicalScreeningRecord::EditEnabled(state()); }, kFrame + QStringLiteral("actMedicalRecordExecute"));
    FActions->bind(actSaveSoFar, [this] { actSaveSoFarExecute(); }, [state] { return TMedicalScreeningRecord::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveSoFarExecute"));
    FActions->bind(actSaveAndExit, [this] { actSaveAndExitExecute(); }, [state] { return TMedicalScreeningRecord::SaveEnabled(state()); },
                   kFrame + QStringLiteral("actSaveAndExitExecute"));
    FActions->bind(actSpellCheck, [this] { actSpellCheckExecute(); },
                   [state] { return TMedicalScreeningRecord::SpellCheckEnabled(state()); }, kFrame + QStringLiteral("pbNarrSpellClick"));
    FActions->bind(actPrintMedicalRecord, [this] { actPrintMedicalRecordExecute(); },
                   [state] { return TMedicalScreeningRecord::PrintEnabled(state()); },
                   kFrame + QStringLiteral("actPrintMedicalRecordExecute"));
    FActions->bind(actCloseMedicalForm, [this] { actCloseExecute(); }, [] { return true; }, kFrame + QStringLiteral("actCloseExecute"));
    if (FMedicalData) {
        connect(FMedicalData, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(FMedicalData, &plat::Dataset::currentChanged, FActions, &plat::ActionList::scheduleUpdate);
    }
    connect(pcMedicalScreening, &QTabWidget::currentChanged, FActions, &plat::ActionList::scheduleUpdate);

    FillLookups();
    BindControls();
    FActions->update();
}

TfraMedicalScreeningShared::~TfraMedicalScreeningShared() = default;

TfraMedicalScreeningShared *TfraMedicalScreeningShared::CreateWithSettings(QWidget *AOwner, bool HasMedicalAccess,
                                                                           plat::Dataset *MedicalData, ITransLogData *TransactionLogData,
                                                                           IUserInformation *userInfo, bool isReleased, bool viewMode,
                                                                           const QString &FacilityId, const QString &IniPath)
{
    return new TfraMedicalScreeningShared(AOwner, HasMedicalAccess, MedicalData, TransactionLogData, userInfo, isReleased, viewMode,
                                          FacilityId, IniPath);
}

TMedicalScreeningState TfraMedicalScreeningShared::State() const { return FRules.State(pcMedicalScreening->currentIndex()); }

// ---------------------------------------------------------------- bound controls

QWidget *TfraMedicalScreeningShared::Bound(QWidget *control, const QString &name, const QString &column, TQuestionKind kind)
{
    control->setObjectName(name);
    FBinder.AddBinding(name, column, kind);
    return control;
}

QLineEdit *TfraMedicalScreeningShared::Edit(QWidget *parent, const QString &column, bool upperCase)
{
    auto *edit = new QLineEdit(parent);
    if (upperCase) edit->setValidator(new TUpperCaseValidator(edit));
    Bound(edit, QStringLiteral("dbedt") + column, column, TQuestionKind::Text);
    return edit;
}

QCheckBox *TfraMedicalScreeningShared::Check(QWidget *parent, const QString &column, const QString &caption)
{
    auto *box = new QCheckBox(caption, parent);
    Bound(box, QStringLiteral("dbchk") + column, column, TQuestionKind::Check);
    return box;
}

QPushButton *TfraMedicalScreeningShared::MemoButton(QWidget *parent, const QString &caption, const QString &dialogCaption,
                                                    const QString &column)
{
    auto *button = new QPushButton(caption, parent);
    Bound(button, QStringLiteral("btn") + column, column, TQuestionKind::Memo);
    FMemoCaptions.insert(column, dialogCaption);
    return button;
}

void TfraMedicalScreeningShared::BindControls()
{
    // Each control of the table shows its column; the controls of a
    // confidential page not built are not in the table.
    if (!FMedicalData) return;
    FEditors = new TQuestionnaireEditors(FBinder, FMedicalData, this, [this](const QString &column, const QString &text, bool readOnly) {
        return ShowMemoDialog(column, text, readOnly);
    });
    FUnbound = FEditors->Bind();
    // A released booking's or a viewed record is never written.
    FEditors->SetMayEdit(!FRules.IsReleased() && !FRules.ViewMode());
    // The personnel number follows the screener; it is never typed. It is
    // set once the drop-down's own binding has written the name.
    FEditors->SetShownOnly({QStringLiteral("MEDICALHISTBYNO")});
    connect(dbedtMedicalHistBy, qOverload<int>(&QComboBox::activated), this,
            [this] { plat::ActionList::guard([this] { dbedtMedicalHistByCloseUp(); }, kFrame + QStringLiteral("dbedtMedicalHistByCloseUp")); });
}

// ---------------------------------------------------------------- pages

void TfraMedicalScreeningShared::BuildGeneralPage()
{
    auto *content = scrolled(tsGeneralInfo, new QWidget);
    auto *page = new QVBoxLayout(content);
    grpGeneral = new QGroupBox(QStringLiteral("General Information"), content);
    grpGeneral->setObjectName(QStringLiteral("grpGeneral"));
    page->addWidget(grpGeneral);
    page->addStretch(1);
    auto *outer = new QVBoxLayout(grpGeneral);
    auto *g = new QGridLayout;
    outer->addLayout(g);
    auto label = [this](const QString &text) { return new QLabel(text, grpGeneral); };

    auto *date = new plat::DateTimeEdit(plat::DateTimeInput::Date, grpGeneral);
    Bound(date, QStringLiteral("dtpRPTDATE"), QStringLiteral("RPTDATE"), TQuestionKind::Date);
    auto *time = new plat::DateTimeEdit(plat::DateTimeInput::Time, grpGeneral);
    Bound(time, QStringLiteral("dtpRPTTIME"), QStringLiteral("RPTTIME"), TQuestionKind::Time);
    g->addWidget(label(QStringLiteral("Date")), 0, 0);
    g->addWidget(date, 0, 1);
    g->addWidget(label(QStringLiteral("Time")), 0, 2);
    g->addWidget(time, 0, 3);
    dbedtInmateDocName = Edit(grpGeneral, QStringLiteral("INMATEDOCNAME"), true);
    g->addWidget(label(QStringLiteral("Inmate's Doctor's Name")), 1, 0);
    g->addWidget(dbedtInmateDocName, 1, 1);
    g->addWidget(label(QStringLiteral("Health Insurance Company")), 1, 2);
    g->addWidget(Edit(grpGeneral, QStringLiteral("HEALTHINSNAME"), true), 1, 3);
    g->addWidget(label(QStringLiteral("Health Insurance No")), 1, 4);
    g->addWidget(Edit(grpGeneral, QStringLiteral("HEALTHINSNO"), true), 1, 5);

    // The screener: a list of the employees; the personnel number follows the name.
    dbedtMedicalHistBy = new QComboBox(grpGeneral);
    Bound(dbedtMedicalHistBy, QStringLiteral("dbedtMedicalHistBy"), QStringLiteral("MEDICALHISTBY"), TQuestionKind::Lookup);
    auto *employees = new QTreeView(dbedtMedicalHistBy);
    employees->setRootIsDecorated(false);
    employees->header()->setStretchLastSection(true);
    employees->setMinimumWidth(320);
    dbedtMedicalHistBy->setView(employees);
    dbedtMedicalHistByNo = new QLineEdit(grpGeneral);
    Bound(dbedtMedicalHistByNo, QStringLiteral("dbedtMedicalHistByNo"), QStringLiteral("MEDICALHISTBYNO"), TQuestionKind::Text);
    dbedtMedicalHistByNo->hide();
    g->addWidget(label(QStringLiteral("Medical Screening By")), 2, 0);
    g->addWidget(dbedtMedicalHistBy, 2, 1, 1, 3);
    g->addWidget(dbedtMedicalHistByNo, 2, 4);

    const QList<std::pair<const char *, const char *>> vitals{
        {"Respiration", "RESPIRATION"}, {"Pulse", "PULSE"}, {"Temperature", "TEMPERATURE"}, {"Blood Pressure", "BLOODPRESSURE"}};
    auto *vitalRow = new QHBoxLayout;
    for (const auto &[caption, column] : vitals) {
        vitalRow->addWidget(label(QLatin1String(caption)));
        vitalRow->addWidget(Edit(grpGeneral, QLatin1String(column), false));
    }
    outer->addLayout(vitalRow);

    // Next of kin and emergency contact, side by side.
    struct Contact {
        const char *group, *object;
        const char *last, *first, *middle, *address, *city, *state, *zip, *phone, *relationship;
        QComboBox **combo;
    };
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
        auto add = [&](int r, const char *caption, QWidget *w, int span = 3) {
            f->addWidget(new QLabel(QLatin1String(caption), box), r, 0);
            f->addWidget(w, r, 1, 1, span);
        };
        add(0, "Last Name", Edit(box, QLatin1String(c.last), true));
        add(1, "First Name", Edit(box, QLatin1String(c.first), true));
        add(2, "Middle Name", Edit(box, QLatin1String(c.middle), true));
        add(3, "Address", Edit(box, QLatin1String(c.address), true));
        add(4, "City", Edit(box, QLatin1String(c.city), true));
        QLineEdit *state = Edit(box, QLatin1String(c.state), true);
        state->setMaxLength(2);
        state->setFixedWidth(state->fontMetrics().horizontalAdvance(QStringLiteral("WWW")) + 12);
        f->addWidget(new QLabel(QStringLiteral("State"), box), 5, 0);
        f->addWidget(state, 5, 1);
        f->addWidget(new QLabel(QStringLiteral("Zip Code"), box), 5, 2);
        QLineEdit *zip = Edit(box, QLatin1String(c.zip), false);
        zip->setPlaceholderText(QStringLiteral("99999-9999"));
        f->addWidget(zip, 5, 3);
        QLineEdit *phone = Edit(box, QLatin1String(c.phone), false);
        phone->setPlaceholderText(QStringLiteral("(999) 999-9999 x9999"));
        add(6, "Telephone No", phone);
        auto *relationship = new QComboBox(box);
        Bound(relationship, QStringLiteral("dbcmb") + QLatin1String(c.relationship), QLatin1String(c.relationship), TQuestionKind::Lookup);
        *c.combo = relationship;
        add(7, "Relationship", relationship);
        people->addWidget(box);
    }
}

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
    auto *content = scrolled(observations, new QWidget);
    auto *v = new QVBoxLayout(content);
    v->setSpacing(4);

    auto *behaviour = new QGroupBox(QStringLiteral("Behavior"), content);
    auto *b = new QHBoxLayout(behaviour);
    b->addWidget(Check(behaviour, QStringLiteral("NORMALBEHAV"), QStringLiteral("Normal")));
    b->addWidget(Check(behaviour, QStringLiteral("ABNORMALBEHAV"), QStringLiteral("Abnormal")));
    b->addWidget(MemoButton(behaviour, QStringLiteral("If Abnormal - Additional Info"), QStringLiteral("Abnormal Description"),
                            QStringLiteral("ABNORMALDESC")));
    b->addStretch(1);

    auto *conscious = new QGroupBox(QStringLiteral("State of Consciousness"), content);
    auto *c = new QVBoxLayout(conscious);
    c->addWidget(new QLabel(QStringLiteral("Within the last 72 hours have you,"), conscious));
    QHBoxLayout *r = row(c);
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
    auto *top = new QHBoxLayout;
    top->addWidget(behaviour);
    top->addWidget(conscious, 1);
    v->addLayout(top);

    auto *signs = new QGroupBox(QStringLiteral("Signs Suggesting:"), content);
    auto *s = new QVBoxLayout(signs);
    r = row(s);
    r->addWidget(new QLabel(QStringLiteral("Major Injury:"), signs));
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"SEVEREINJ", "Severe Injury"}, {"ILLNESS", "Illness"}, {"PAIN", "Pain"}, {"BLEEDING", "Bleeding"}})
        r->addWidget(Check(signs, QLatin1String(column), QLatin1String(caption)));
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
    r->addSpacing(70);
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"BODYVERMIN", "Body Vermin"}, {"CUTS", "Cuts"}, {"BRUISES", "Bruises"}, {"MINORINJURIES", "Other Injuries"}})
        r->addWidget(Check(signs, QLatin1String(column), QLatin1String(caption)));
    r->addWidget(MemoButton(signs, QStringLiteral("Minor Injury - Additional Info"), QStringLiteral("Visible Signs (Minor Injury) - Additional Info"),
                            QStringLiteral("VISIBLESIGNS_MINOREXPLAIN")));
    r->addStretch(1);
    s->addWidget(new QLabel(QStringLiteral("Other:"), signs));
    const QList<std::tuple<const char *, const char *, const char *, const char *, const char *>> others{
        {"APPEARSTOBEWITHDRAWING", "Withdrawing from drugs or alcohol", "Withdrawing - Additional Info", "Withdrawing Signs - Additional Info",
         "APPEARSTOBEWITHDRAWING_EXPLAIN"},
        {"ASSAULTRISK", "Risk of Assault", "Assault Risk - Additional Info", "Assault Risk Signs - Additional Info", "ASSAULTRISK_EXPLAIN"},
        {"SUICIDERISK", "Risk of Suicide", "Suicide Risk - Additional Info", "Suicide Risk Signs - Additional Info", "SUICIDERISK_EXPLAIN"}};
    for (const auto &[column, caption, button, dialog, memo] : others) {
        r = row(s);
        r->addSpacing(70);
        QCheckBox *box = Check(signs, QLatin1String(column), QLatin1String(caption));
        box->setMinimumWidth(260);
        r->addWidget(box);
        r->addWidget(MemoButton(signs, QLatin1String(button), QLatin1String(dialog), QLatin1String(memo)));
        r->addStretch(1);
    }
    v->addWidget(signs);

    auto *suicide = new QGroupBox(QStringLiteral("Suicide"), content);
    auto *su = new QGridLayout(suicide);
    su->addWidget(Check(suicide, QStringLiteral("HOPELESSNESS"),
                        QStringLiteral("Feelings of Hopelessness (now or in the past) or feeling that there is no way out? ")),
                  0, 0, 1, 3);
    su->addWidget(MemoButton(suicide, QStringLiteral("Hopelessness - Additional Info"), QStringLiteral("Hopelessness - Additional Info"),
                             QStringLiteral("HOPELESSNESS_EXPLAIN")),
                  0, 3);
    su->addWidget(Check(suicide, QStringLiteral("ATTEMPTSUICIDE"), QStringLiteral("Attempted Suicide")), 1, 0);
    su->addWidget(new QLabel(QStringLiteral("If yes, when?"), suicide), 1, 1);
    su->addWidget(Edit(suicide, QStringLiteral("WHENATTEMPTEDSUICIDE"), false), 1, 2);
    su->addWidget(Check(suicide, QStringLiteral("CURRENTSUICIDE"), QStringLiteral("Currently Contemplating")), 1, 3);
    su->addWidget(Check(suicide, QStringLiteral("CONTSUICIDE"), QStringLiteral("Contemplated Suicide")), 2, 0);
    su->addWidget(new QLabel(QStringLiteral("If yes, how long ago?"), suicide), 2, 1);
    su->addWidget(Edit(suicide, QStringLiteral("WHENCONTEMPSUICIDE"), false), 2, 2);
    v->addWidget(suicide);
    v->addStretch(1);

    // Continued: conditions and injuries, and the questions with their explanations.
    auto *continued = new QWidget;
    continued->setObjectName(QStringLiteral("tsContinued"));
    pcMedicalInfo->addTab(continued, QStringLiteral("Continued"));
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
    for (int i = 0; i < list.size(); ++i)
        grid->addWidget(Check(conditions, QLatin1String(list[i].first), QLatin1String(list[i].second)), i / 5, i % 5);
    v->addWidget(conditions);
    auto *questions = new QGroupBox(content);
    auto *q = new QGridLayout(questions);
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
        q->addWidget(new QLabel(QStringLiteral("If so, please explain:"), questions), at, 1, Qt::AlignTop);
        auto *memo = new QPlainTextEdit(questions);
        memo->setFixedHeight(42);
        Bound(memo, QStringLiteral("dbmmo") + QLatin1String(explain), QLatin1String(explain), TQuestionKind::Memo);
        q->addWidget(memo, at, 2);
        ++at;
    }
    q->setColumnStretch(2, 1);
    v->addWidget(questions);
    v->addStretch(1);
}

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
    f->addWidget(new QLabel(QStringLiteral("Number of Weeks"), female), 0, 1);
    f->addWidget(Edit(female, QStringLiteral("WEEKSPREG"), false), 0, 2);
    f->addWidget(new QLabel(QStringLiteral("Number of Months"), female), 0, 3);
    f->addWidget(Edit(female, QStringLiteral("MONTHSPREG"), false), 0, 4);
    f->addWidget(Check(female, QStringLiteral("BIRTHCONTROL"), QStringLiteral("Birth Control")), 1, 0);
    f->addWidget(Check(female, QStringLiteral("RECENTLYBIRTH"), QStringLiteral("Recently Given Birth")), 1, 1);
    f->addWidget(Check(female, QStringLiteral("RECENTLYABORT"), QStringLiteral("Recently Aborted")), 1, 2);
    f->addWidget(new QLabel(QStringLiteral("If Yes How Long Ago?"), female), 1, 3);
    f->addWidget(Edit(female, QStringLiteral("WHENABORT"), false), 1, 4);
    f->addWidget(Check(female, QStringLiteral("FEMALE_ABDOMINALPAIN"), QStringLiteral("Abdominal Pain")), 2, 0);
    f->addWidget(Check(female, QStringLiteral("DISCHARGE"), QStringLiteral("Discharge")), 2, 1);
    f->addWidget(new QLabel(QStringLiteral("LMP"), female), 2, 2);
    auto *lmp = new plat::DateTimeEdit(plat::DateTimeInput::Date, female);
    Bound(lmp, QStringLiteral("dtpLMP"), QStringLiteral("LMP"), TQuestionKind::Date);
    f->addWidget(lmp, 2, 3);
    f->addWidget(MemoButton(female, QStringLiteral("Female - Additional Info"), QStringLiteral("Female - Additional Info"),
                            QStringLiteral("FEMALE_ADDITIONALINFO")),
                 2, 4);

    auto *tobacco = new QGroupBox(QStringLiteral("Tobacco Use"), grpMedicalContinued);
    auto *t = new QVBoxLayout(tobacco);
    for (const auto &[column, caption] : QList<std::pair<const char *, const char *>>{
             {"CHEWTOBACCO", "Chew Tobacco"}, {"SMOKE", "Smoke"}, {"CIGARETTE", "Cigarette"}, {"PIPE", "Pipe"}, {"CIGAR", "Cigar"}})
        t->addWidget(Check(tobacco, QLatin1String(column), QLatin1String(caption)));
    auto *top = new QHBoxLayout;
    top->addWidget(female, 1);
    top->addWidget(tobacco);
    v->addLayout(top);

    // Alcohol and drugs side by side.
    struct Use {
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
    auto *useRow = new QHBoxLayout;
    for (const Use &u : uses) {
        auto *box = new QGroupBox(QLatin1String(u.group), grpMedicalContinued);
        auto *g = new QGridLayout(box);
        for (int i = 0; i < u.boxes.size(); ++i)
            g->addWidget(Check(box, QLatin1String(u.boxes[i].first), QLatin1String(u.boxes[i].second)), i / 3, i % 3);
        const int base = int((u.boxes.size() + 2) / 3);
        const QList<std::pair<const char *, const char *>> texts{
            {"How often?", u.often}, {"Last time?", u.last}, {"What kind?", u.kind}, {"How much?", u.much}};
        for (int i = 0; i < texts.size(); ++i) {
            auto *pair = new QHBoxLayout;
            pair->addWidget(new QLabel(QLatin1String(texts[i].first), box));
            pair->addWidget(Edit(box, QLatin1String(texts[i].second), false), 1);
            g->addLayout(pair, base + i / 2, (i % 2) == 0 ? 0 : 1, 1, (i % 2) == 0 ? 1 : 2);
        }
        useRow->addWidget(box);
    }
    v->addLayout(useRow);

    auto *other = new QGroupBox(grpMedicalContinued);
    auto *o = new QGridLayout(other);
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
    o->addWidget(Check(other, QStringLiteral("HOSPITLATELY"), QStringLiteral("Hospitalized in Last 12 Months")), 0, 2);
    o->addWidget(new QLabel(QStringLiteral("Last Tetanus (Year)"), other), 1, 2);
    o->addWidget(Edit(other, QStringLiteral("LASTTETANUS"), false), 1, 3);

    auto *placement = new QGroupBox(QStringLiteral("Placement Recommendation"), grpMedicalContinued);
    auto *p = new QGridLayout(placement);
    const QList<std::pair<const char *, const char *>> places{
        {"PLACEMENT_EMERGENCYROOM", "Emergency Room"}, {"PLACEMENT_GENERALPOP", "General Population"}, {"PLACEMENT_INFIRMARY", "Infirmary"},
        {"PLACEMENT_ISOLATION", "Isolation"},          {"PLACEMENT_OBSERVATION", "Observation"},       {"PLACEMENT_NEXTSICKCALL", "Next Sick Call"}};
    for (int i = 0; i < places.size(); ++i)
        p->addWidget(Check(placement, QLatin1String(places[i].first), QLatin1String(places[i].second)), i / 2, i % 2);
    p->addWidget(MemoButton(placement, QStringLiteral("Placement Remarks"), QStringLiteral("Placement Remarks"),
                            QStringLiteral("PLACEMENT_REMARKS")),
                 3, 0, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(other, 1);
    bottom->addWidget(placement);
    v->addLayout(bottom);
}

void TfraMedicalScreeningShared::BuildCommentsPage()
{
    auto *page = new QVBoxLayout(tsMedicalComments);
    grpComments = new QGroupBox(QStringLiteral("Comments"), tsMedicalComments);
    grpComments->setObjectName(QStringLiteral("grpComments"));
    page->addWidget(grpComments, 1);
    auto *v = new QVBoxLayout(grpComments);
    dbmmoComments = new QPlainTextEdit(grpComments);
    Bound(dbmmoComments, QStringLiteral("dbmmoComments"), QStringLiteral("MEDICATIONINFO"), TQuestionKind::Memo);
    // A change of the text clears its selection.
    connect(dbmmoComments, &QPlainTextEdit::textChanged, this, [this] {
        QTextCursor c = dbmmoComments->textCursor();
        if (c.hasSelection()) {
            c.clearSelection();
            dbmmoComments->setTextCursor(c);
        }
    });
    v->addWidget(dbmmoComments);
}

void TfraMedicalScreeningShared::FillLookups()
{
    // The screener list: each employee's name and personnel number.
    auto *model = new QStandardItemModel(0, 2, dbedtMedicalHistBy);
    model->setHorizontalHeaderLabels({QStringLiteral("NAME"), QStringLiteral("PERNO")});
    model->appendRow({new QStandardItem(QString()), new QStandardItem(QString())});
    if (dtmMastCfg) {
        plat::Dataset &employees = *dtmMastCfg->tblEmpMast;
        if (!employees.isActive()) employees.open();
        for (employees.first(); !employees.eof(); employees.next()) {
            const QString name = employees.fieldByName(QStringLiteral("NAME")).asString().trimmed().toUpper();
            if (name.isEmpty()) continue;
            model->appendRow({new QStandardItem(name), new QStandardItem(employees.fieldByName(QStringLiteral("PERNO")).asString().trimmed())});
        }
    }
    dbedtMedicalHistBy->setModel(model);
    dbedtMedicalHistBy->setModelColumn(0);

    // The relationships of the jail configuration.
    for (QComboBox *combo : {dbcmbKinRelationship, dbcmbEmergRelationship}) {
        combo->addItem(QString());
        if (!dtmJAILCFG) continue;
        plat::Dataset &relationships = *dtmJAILCFG->tblCfgRelationship;
        const bool wasOpen = relationships.isActive();
        if (!wasOpen) relationships.open();
        for (relationships.first(); !relationships.eof(); relationships.next()) {
            const QString r = relationships.fieldByName(QStringLiteral("RELATIONSHIP")).asString().trimmed().toUpper();
            if (!r.isEmpty() && combo->findText(r) < 0) combo->addItem(r);
        }
        if (!wasOpen) relationships.close();
    }
}

// ---------------------------------------------------------------- security and editing

void TfraMedicalScreeningShared::EnableAreas(bool open)
{
    for (QWidget *area : {static_cast<QWidget *>(grpGeneral), static_cast<QWidget *>(grpComments), static_cast<QWidget *>(pcMedicalInfo),
                          static_cast<QWidget *>(grpMedicalContinued)})
        if (area) area->setEnabled(open);
}

void TfraMedicalScreeningShared::InitializeMedicalRecordSecurity()
{
    try {
        const TMedicalScreeningState s = State();
        btnPrint->setVisible(TMedicalScreeningRecord::PrintEnabled(s));
        EnableAreas(s.Inserting);
        pcMedicalScreening->setCurrentIndex(mpGeneralInfo);
        if (dbmmoComments && !FSpellChecking && dtmHoldmark)
            FSpellChecking = TdtmSpellCheck::InitializeSpellChecker(dtmHoldmark->xsHMUserName, dbmmoComments);
        FActions->update();
    } catch (const std::exception &) {
        throw plat::DbError(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / procedure: ") + kFrame +
                            QStringLiteral("InitializeMedicalRecordSecurity"));
    }
}

void TfraMedicalScreeningShared::SetMEdicalRecordEdit()
{
    try {
        FRules.Edit();
        EnableAreas(FMedicalData->isEditing());
        const int page = pcMedicalScreening->currentIndex();
        if (page == mpMedicalComments && dbmmoComments) dbmmoComments->setFocus();
        else if (page == mpGeneralInfo) dbedtInmateDocName->setFocus();
        for (const QString &note : TMedicalScreeningRecord::EditNotes(page)) FRules.LogMedicalEvent(note, etUpdate);
        FActions->update();
    } catch (const std::exception &) {
        throw plat::DbError(plat::Uncaught::messageOf(std::current_exception()) +
                            QStringLiteral(" / procedure: TfraMedicalScreening.SetMedicalRecordEdit"));
    }
}

// ---------------------------------------------------------------- commands

void TfraMedicalScreeningShared::actEditMedicalRecordExecute() { SetMEdicalRecordEdit(); }

void TfraMedicalScreeningShared::actSaveSoFarExecute()
{
    if (!FMedicalData || !FMedicalData->isEditing()) return;
    FRules.Save(TMedicalScreeningRecord::kSaveSoFarNote);
    FActions->update();
}

void TfraMedicalScreeningShared::actSaveAndExitExecute()
{
    if (!FMedicalData || !FMedicalData->isEditing()) return;
    // A save refused or failed keeps the window open with the changes.
    if (FRules.Save(TMedicalScreeningRecord::kSaveAndExitNote)) CloseHost(IDetailFrameControl::mrAbort);
}

void TfraMedicalScreeningShared::actCloseExecute() { CloseHost(IDetailFrameControl::mrAbort); }

void TfraMedicalScreeningShared::actPrintMedicalRecordExecute()
{
    FRules.Print();
    FActions->update();
}

void TfraMedicalScreeningShared::actSpellCheckExecute()
{
    if (!dbmmoComments) return;
    const plat::Field *comments = FMedicalData ? FMedicalData->findField(QStringLiteral("MEDICATIONINFO")) : nullptr;
    if (!comments || comments->value().toString().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no Medical comments to spell check."));
        return;
    }
    if (!dbmmoComments->isReadOnly()) TdtmSpellCheck::CheckSpelling(dbmmoComments);
}

void TfraMedicalScreeningShared::dbedtMedicalHistByCloseUp()
{
    const int at = dbedtMedicalHistBy->currentIndex();
    const QString name = dbedtMedicalHistBy->currentText().trimmed();
    QString perNo;
    if (at >= 0) perNo = dbedtMedicalHistBy->model()->index(at, 1).data().toString();
    FRules.ScreenerChosen(name, perNo);
}

std::optional<QString> TfraMedicalScreeningShared::ShowMemoDialog(const QString &Column, const QString &Text, bool ReadOnly)
{
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("dlgMemo"));
    dialog.setWindowTitle(FMemoCaptions.value(Column));
    auto *layout = new QVBoxLayout(&dialog);
    auto *memo = new QPlainTextEdit(&dialog);
    memo->setObjectName(QStringLiteral("mmoMemo"));
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo->setPlainText(Text);
    memo->setReadOnly(ReadOnly);
    layout->addWidget(memo);
    auto *ok = new QPushButton(QStringLiteral("&OK"), &dialog);
    auto *cancel = new QPushButton(QStringLiteral("&Cancel"), &dialog);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    dialog.resize(520, 320);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    FActions->scheduleUpdate();
    if (!accepted || ReadOnly) return std::nullopt;
    return memo->toPlainText();
}

// ---------------------------------------------------------------- the host

void TfraMedicalScreeningShared::CloseHost(int result)
{
    if (auto *host = qobject_cast<QDialog *>(window())) host->done(result);
}

void TfraMedicalScreeningShared::OnContainerShow(bool) { FActions->update(); }

bool TfraMedicalScreeningShared::OnContainerCloseQuery(int)
{
    if (!FMedicalData || !FMedicalData->isEditing()) return true;
    bool closes = false;
    plat::ActionList::guard(
        [&] {
            // Changes are saved, dropped or kept in the window as the officer
            // answers; changes that cannot be saved may always be dropped.
            TLeaveFacts facts;
            facts.Changed = HasPendingChanges({FMedicalData});
            const QString refused = FRules.MaskError();
            if (!refused.isEmpty()) facts.Missing << refused;
            switch (AskLeave(facts)) {
            case TLeaveAnswer::Save:
                closes = FRules.PostOnClose();
                break;
            case TLeaveAnswer::Stay:
                break;
            default:
                FMedicalData->cancel();
                closes = true;
            }
        },
        kFrame + QStringLiteral("actCloseExecute"));
    FActions->update();
    return closes;
}

void TfraMedicalScreeningShared::OnContainerSetup(QWidget *aParentForm)
{
    setParent(aParentForm);
    if (aParentForm && aParentForm->layout()) aParentForm->layout()->addWidget(this);
}

void TfraMedicalScreeningShared::OnContainerAfterHide() {}

// ---------------------------------------------------------------- installing

void InstallMedicalScreeningFrame()
{
    BookingNeighbours().CreateMedicalScreeningFrame = [](QWidget *Owner) -> TDetailFrame {
        if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking module is not open."));
        TdtmHoldmark &m = *dtmHoldmark;
        // The spell checker finds its dictionaries itself: the frame needs no settings path.
        auto *frame = TfraMedicalScreeningShared::CreateWithSettings(Owner, m.xsAddMedicalScreening == u"FA", m.qryMedical, &m, &m,
                                                                     m.xbIsRelease, m.xbViewMode, m.xsFacilityID, QString());
        frame->InitializeMedicalRecordSecurity();
        return TDetailFrame{frame, frame};
    };
}

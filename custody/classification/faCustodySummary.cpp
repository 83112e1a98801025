/*
 * Builds a form page over one assessment row. The memos, the check boxes and every line edit
 * except the custody result are bound to dataset columns as they are created, so their values need
 * no copying code here. The constructor works in one pass: small helper lambdas make the widgets,
 * then layouts place them. The custody result, the combo boxes and the approval radio buttons are
 * created without a binding, so code outside the constructor has to set and read them through the
 * public pointers. Two static functions translate between the radio buttons' ids and one-letter
 * codes.
 */
#include "custody/classification/faCustodySummary.h"

#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// A value outside the three choices gives a null string, so -1, which QButtonGroup::checkedId()
// answers while no button is checked, becomes no code at all rather than a wrong one.
QString TfaCustodySummary::ApprovalCode(int Choice)
{
    switch (Choice) {
    case Approved: return QStringLiteral("A");
    case Disapproved: return QStringLiteral("D");
    case Pending: return QStringLiteral("P");
    default: return {};
    }
}

// Reverses ApprovalCode but tolerates padding and case: " d " is trimmed and raised to "D", which
// gives Disapproved, 1. An empty or unknown code gives -1, which is no button's id in rgApproval,
// so test for it before looking up a button.
int TfaCustodySummary::ApprovalChoice(const QString &Code)
{
    const QString c = Code.trimmed().toUpper();
    return c == u"A" ? Approved : c == u"D" ? Disapproved : c == u"P" ? Pending : -1;
}

TfaCustodySummary::TfaCustodySummary(plat::Dataset *Assessment, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsSummary"));
    // Makes a display-only edit. A null field leaves it unbound, as for edtCustodyResult, and its
    // text must then be set by code; both branches make it read-only. Capturing by reference holds
    // because the lambda is called only inside this constructor.
    auto shown = [&](QWidget *owner, const char *name, const char *field) {
        auto *e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        if (field) plat::bindField(e, Assessment, QLatin1String(field))->setReadOnly(true);
        else e->setReadOnly(true);
        return e;
    };
    // Unlike an edit made by shown, a memo stays writable after binding. The height cap of 52
    // pixels keeps it to a few lines however much room the layout offers.
    auto memo = [&](QWidget *owner, const char *name, const char *field) {
        auto *m = new QPlainTextEdit(owner);
        m->setObjectName(QLatin1String(name));
        m->setMaximumHeight(52);
        plat::bindField(m, Assessment, QLatin1String(field));
        return m;
    };
    // Only names and sizes the box. It gets neither items nor a column here, so it stays empty
    // until it is filled through its member pointer.
    auto combo = [](QWidget *owner, const char *name) {
        auto *c = new QComboBox(owner);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(140);
        return c;
    };

    pnlSummary = new QWidget(this);
    pnlSummary->setObjectName(QStringLiteral("pnlSummary"));
    // The result and the total are created on the page itself, not on pnlSummary, so disabling
    // pnlSummary does not grey them.
    edtCustodyResult = shown(this, "edtCustodyResult", nullptr);
    edtCompTotal = shown(this, "edtCompTotal", "COMPTOTAL");
    edtHousingUnit = shown(pnlSummary, "edtHousingUnit", "HOUSINGUNIT");
    btnHousingUnit = new QPushButton(QStringLiteral("..."), pnlSummary);
    btnHousingUnit->setObjectName(QStringLiteral("btnHousingUnit"));
    btnHousingUnit->setMaximumWidth(32);

    // The override factors: check boxes bound to their columns, outside the score.
    auto *factors = new QGridLayout;
    struct Factor {
        const char *column, *caption;
    };
    // Builds one titled box of bound check boxes and places it in a two-by-two grid. Despite its
    // name, column is a position from 0 to 3: 0 and 1 fill the top row, 2 and 3 the bottom one.
    // Position 3, for example, goes to row 1 and to column 3 % 2 = 1. The box's layout is returned
    // so that the caller can append widgets below the check boxes.
    auto group = [&](const QString &title, const QList<Factor> &list, int column, QCheckBox **other = nullptr) {
        auto *g = new QGroupBox(title, pnlSummary);
        auto *v = new QVBoxLayout(g);
        for (const Factor &f : list) {
            auto *c = new QCheckBox(QLatin1String(f.caption), g);
            // The object name is derived from the column, so SEX_OFFENDER gives ckSEX_OFFENDER.
            // Changing a column name here also changes the name by which the widget is found.
            c->setObjectName(QStringLiteral("ck") + QLatin1String(f.column));
            plat::bindField(c, Assessment, QLatin1String(f.column));
            v->addWidget(c);
            // Hands one check box back to the caller by matching its column name. Without an OTHER
            // entry in the list the caller's pointer would stay unset.
            if (other && QLatin1String(f.column) == u"OTHER") *other = c;
        }
        factors->addWidget(g, column < 2 ? 0 : 1, column % 2);
        return v;
    };
    group(QStringLiteral("Non-Discretionary - Minimum Custody Restrictions"),
          {{"SEX_OFFENDER", "Sex Offender"}, {"SENTENCED_TO_DOC", "Sentenced to DOC"}}, 0);
    QVBoxLayout *minMed = group(QStringLiteral("Non-Discretionary - Min/Med Custody Restrictions"),
                                {{"SENTENCE_TO_20YEARS_OR_MORE", "Sentenced to 20 years or more"}, {"OTHER", "Other,"}}, 1, &ckOther);
    memOtherExplain = memo(pnlSummary, "memOtherExplain", "OTHER_EXPLAIN");
    // A layout reparents what is added to it, so the memo moves from pnlSummary into the group
    // box. These calls follow group(), which puts the label and the memo below the two check
    // boxes.
    minMed->addWidget(plat::labelFor(QStringLiteral("If other, specify:"), memOtherExplain));
    minMed->addWidget(memOtherExplain);
    group(QStringLiteral("Discretionary Over-Ride - Higher Custody"),
          {{"KNOWN_MANAGEMENT_PROB", "Known Management Problem"},
           {"ESCAPE_THREAT", "Current Escape threat"},
           {"SERIOUS_VIOLENCE_THREAT", "Serious violence threat"},
           {"PRIOR_RECORD_MORE_SEVERE_THAN_SCORED", "Prior Record More Severe Than Scored"},
           {"OFFENSE_MORE_SEVERE_THAN_SCORED", "Offense More Severe Than Scored"},
           {"FELONY_DETAINER_OR_WARRANT", "Felony Detainer or Warrant"},
           {"CURRENT_MENTAL_STATUS", "Current Mental Status"},
           {"FEDERAL_INMATE", "Federal Inmate"},
           {"HIGH_BAIL_AMOUNT", "High Bail Amount"}},
          2);
    group(QStringLiteral("Discretionary Over-Ride - Lower Custody"),
          {{"PRIOR_GOOD_INSTITUTIONAL_CONDUCT", "Prior Good Institutional Conduct"},
           {"ISOLATED_PRIOR_INSTITUTIONAL_MISCONDUCT", "Isolated Prior Institutional Misconduct"},
           {"OFFENSE_NOT_AS_SERIOUS_AS_SCORED", "Offense Not As Serious as Scored"},
           {"PRIOR_RECORD_LESS_SEVERE_THAN_SCORED", "Prior Record Less Severe Than Scored"},
           {"PHYSICAL_VULNERABILITY", "Physical Vulnerability"},
           {"EMOTIONAL_VULNERABILITY", "Emotional Vulnerability"}},
          3);

    ckOverride = new QCheckBox(QStringLiteral("Override of Scored custody level is recommended?"), pnlSummary);
    ckOverride->setObjectName(QStringLiteral("ckOverride"));
    plat::bindField(ckOverride, Assessment, QStringLiteral("OVERRIDERECOMMENDED"));
    memOverrideExplain = memo(pnlSummary, "memOverrideExplain", "OVERRIDE_EXPLAIN");
    cbRecommendedLevel = combo(pnlSummary, "cbRecommendedLevel");
    cbRecommendedPopulation = combo(pnlSummary, "cbRecommendedPopulation");
    edtRecommendedPopulationDesc = shown(pnlSummary, "edtRecommendedPopulationDesc", "RECOMMENDEDPOPULATIONDESC");
    auto *override = new QFormLayout;
    override->addRow(ckOverride);
    override->addRow(QStringLiteral("Reason for Override (required if overriding): "), memOverrideExplain);
    override->addRow(QStringLiteral("Recommended Custody Level:"), cbRecommendedLevel);
    auto *population = new QHBoxLayout;
    population->addWidget(cbRecommendedPopulation);
    population->addWidget(edtRecommendedPopulationDesc, 1);
    // A form row whose field is a layout gets a label without a buddy widget, so both editors in
    // this row need accessible names of their own.
    cbRecommendedPopulation->setAccessibleName(QStringLiteral("Recommended Population Assignment"));
    edtRecommendedPopulationDesc->setAccessibleName(QStringLiteral("Recommended Population Assignment Description"));
    override->addRow(QStringLiteral("Recommended Population Assignment:"), population);

    grpSupervisorApproval = new QGroupBox(QStringLiteral("SUPERVISOR APPROVAL OF OVERRIDE"), pnlSummary);
    grpSupervisorApproval->setObjectName(QStringLiteral("grpSupervisorApproval"));
    rbApproved = new QRadioButton(QStringLiteral("Approved"), grpSupervisorApproval);
    rbDisapproved = new QRadioButton(QStringLiteral("Disapproved"), grpSupervisorApproval);
    rbPending = new QRadioButton(QStringLiteral("Pending"), grpSupervisorApproval);
    rbApproved->setObjectName(QStringLiteral("rbApproved"));
    rbDisapproved->setObjectName(QStringLiteral("rbDisapproved"));
    rbPending->setObjectName(QStringLiteral("rbPending"));
    // The ids are the TApproval values, so checkedId() can go straight into ApprovalCode. No
    // button starts checked, which reads as -1. The group is exclusive by default, so once a
    // button is checked a click cannot return it to none.
    rgApproval = new QButtonGroup(this);
    rgApproval->addButton(rbApproved, Approved);
    rgApproval->addButton(rbDisapproved, Disapproved);
    rgApproval->addButton(rbPending, Pending);
    cbFinalLevel = combo(grpSupervisorApproval, "cbFinalLevel");
    memApprovalExplain = memo(grpSupervisorApproval, "memApprovalExplain", "APPROVALEXPLAIN");
    cbSupervisor = combo(grpSupervisorApproval, "cbSupervisor");
    edtSupervisorNo = shown(grpSupervisorApproval, "edtSupervisorNo", "SUPERVISORNO");
    cbFinalPopulation = combo(grpSupervisorApproval, "cbFinalPopulation");
    edtFinalPopulationDesc = shown(grpSupervisorApproval, "edtFinalPopulationDesc", "FINALRECOMMENDEDPOPULATIONDESC");
    auto *approval = new QFormLayout(grpSupervisorApproval);
    auto *choices = new QHBoxLayout;
    for (QRadioButton *r : {rbApproved, rbDisapproved, rbPending}) choices->addWidget(r);
    choices->addStretch();
    approval->addRow(QStringLiteral("Recommended Custody Level"), choices);
    approval->addRow(QStringLiteral("Final Custody Level:"), cbFinalLevel);
    approval->addRow(QStringLiteral("Explanation of Disapproval:"), memApprovalExplain);
    // The personnel number has a row of its own: beside the name it was
    // squeezed out of sight on a small screen.
    approval->addRow(QStringLiteral("Supervisor Conducting Review: "), cbSupervisor);
    approval->addRow(QStringLiteral("Supervisor Per No."), edtSupervisorNo);
    auto *finalPopulation = new QHBoxLayout;
    finalPopulation->addWidget(cbFinalPopulation);
    finalPopulation->addWidget(edtFinalPopulationDesc, 1);
    cbFinalPopulation->setAccessibleName(QStringLiteral("Final Population Assignment"));
    edtFinalPopulationDesc->setAccessibleName(QStringLiteral("Final Population Assignment Description"));
    approval->addRow(QStringLiteral("Final Population Assignment:"), finalPopulation);

    auto *head = new QHBoxLayout;
    head->addWidget(plat::labelFor(QStringLiteral("Custody level indicated by scale:"), edtCustodyResult));
    head->addWidget(edtCustodyResult);
    head->addWidget(plat::labelFor(QStringLiteral("Comprehensive Total:"), edtCompTotal));
    head->addWidget(edtCompTotal);
    head->addWidget(plat::labelFor(QStringLiteral("Housing Unit:"), edtHousingUnit));
    head->addWidget(edtHousingUnit, 1);
    head->addWidget(btnHousingUnit);

    // Passing pnlSummary makes this its layout. The parentless layouts built above, such as
    // factors and override, get their owner when they are added below it. The stretch at the end
    // of each side keeps the contents at the top when the window grows.
    auto *columns = new QHBoxLayout(pnlSummary);
    auto *left = new QVBoxLayout;
    left->addLayout(factors);
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(override);
    right->addWidget(grpSupervisorApproval);
    right->addStretch();
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pnlSummary, 1);
}

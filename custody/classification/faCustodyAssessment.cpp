/*
 * Builds the page of scored questions in two panels, with their points, subtotals, total and
 * officer. The questions come from TCustodyClassification, and the label, answer list and points
 * box of a question share one index in the three vectors. Points, totals and officer number are
 * read-only views of the Assessment dataset, so they change through its fields. The answer and
 * officer lists are created without entries or a bound field; filling them and storing a choice is
 * left to the page's user.
 */
#include "custody/classification/faCustodyAssessment.h"

#include "custody/classification/CustodyClassification.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfaCustodyAssessment::TfaCustodyAssessment(plat::Dataset *Assessment, bool Reclass, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsAssessment"));
    // Makes a narrow, right-aligned number box bound to a field of Assessment. It is read-only
    // because the value is computed, not typed.
    auto shown = [&](QWidget *owner, const char *name, const QString &field) {
        auto *e = new QLineEdit(owner);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(70);
        e->setAlignment(Qt::AlignRight);
        plat::bindField(e, Assessment, field)->setReadOnly(true);
        return e;
    };
    pnlItemsAE = new QWidget(this);
    pnlItemsAE->setObjectName(QStringLiteral("pnlItemsAE"));
    pnlItemsFJ = new QWidget(this);
    pnlItemsFJ->setObjectName(QStringLiteral("pnlItemsFJ"));
    auto *gridAE = new QGridLayout(pnlItemsAE);
    auto *gridFJ = new QGridLayout(pnlItemsFJ);
    const QList<TCustodyQuestion> &questions = TCustodyClassification::Questions();
    for (int i = 0; i < questions.size(); ++i) {
        const TCustodyQuestion &q = questions.at(i);
        // The first five questions go to the A-E panel, the rest to F-J. Question index 7 lands in
        // the second panel at row 7 % 5 = 2. Row 5 of both grids is taken by the subtotal, so a
        // panel has room for five questions.
        QWidget *panel = i < 5 ? pnlItemsAE : pnlItemsFJ;
        QGridLayout *grid = i < 5 ? gridAE : gridFJ;
        auto *label = new QLabel(q.LabelFor(Reclass), panel);
        label->setWordWrap(true);
        auto *answer = new QComboBox(panel);
        // The object name carries the question's item, so a widget can be found by item as well as
        // by index.
        answer->setObjectName(QStringLiteral("cbAnswer%1").arg(q.Item));
        answer->setMinimumWidth(320);
        label->setBuddy(answer);
        QLineEdit *points = shown(panel, "", q.PointsColumn);
        points->setObjectName(QStringLiteral("edtPoints%1").arg(q.Item));
        // The item's points are named by the item, as the scale letters it.
        points->setAccessibleName(QStringLiteral("Item %1 Points").arg(q.Item));
        const int row = i % 5;
        grid->addWidget(label, row, 0);
        grid->addWidget(answer, row, 1);
        grid->addWidget(points, row, 2);
        lblQuestion.push_back(label);
        cbAnswer.push_back(answer);
        edtPoints.push_back(points);
    }
    gridAE->setColumnStretch(0, 1);
    gridFJ->setColumnStretch(0, 1);
    // Created under the page, but adding the subtotals to the panels' grids makes the panels their
    // parents.
    edtSubtotal1 = shown(this, "edtSubtotal1", QStringLiteral("SUBTOTAL1"));
    edtSubtotal2 = shown(this, "edtSubtotal2", QStringLiteral("SUBTOTAL2"));
    edtCompTotal = shown(this, "edtCompTotal", QStringLiteral("COMPTOTAL"));
    gridAE->addWidget(plat::labelFor(QStringLiteral("SubTotal 1 (Items A-E):"), edtSubtotal1), 5, 1, Qt::AlignRight);
    gridAE->addWidget(edtSubtotal1, 5, 2);
    // Left without text here; it spans the three columns below the first subtotal.
    lblHighCustodyScore = new QLabel(pnlItemsAE);
    lblHighCustodyScore->setObjectName(QStringLiteral("lblHighCustodyScore"));
    lblHighCustodyScore->setWordWrap(true);
    gridAE->addWidget(lblHighCustodyScore, 6, 0, 1, 3);
    gridFJ->addWidget(plat::labelFor(QStringLiteral("SubTotal 2 (Items F-J):"), edtSubtotal2), 5, 1, Qt::AlignRight);
    gridFJ->addWidget(edtSubtotal2, 5, 2);
    edtSubtotal1->setAutoFillBackground(true);

    cbOfficer = new QComboBox(pnlItemsFJ);
    cbOfficer->setObjectName(QStringLiteral("cbOfficer"));
    edtOfficerNo = new QLineEdit(pnlItemsFJ);
    edtOfficerNo->setObjectName(QStringLiteral("edtOfficerNo"));
    plat::bindField(edtOfficerNo, Assessment, QStringLiteral("ASSESSOFFICERNO"))->setReadOnly(true);
    // The total and the officer stand below both panels in a layout of their own. Adding it to the
    // page's layout makes the page the parent of its widgets.
    auto *bottom = new QGridLayout;
    bottom->addWidget(plat::labelFor(QStringLiteral("Comprehensive Total:"), edtCompTotal), 0, 0, Qt::AlignRight);
    bottom->addWidget(edtCompTotal, 0, 1);
    bottom->addWidget(plat::labelFor(QStringLiteral("Officer Conducting Assessment: "), cbOfficer), 1, 0, Qt::AlignRight);
    bottom->addWidget(cbOfficer, 1, 1);
    bottom->addWidget(plat::labelFor(QStringLiteral("Officer No.:"), edtOfficerNo), 1, 2, Qt::AlignRight);
    bottom->addWidget(edtOfficerNo, 1, 3);
    bottom->setColumnStretch(1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlItemsAE);
    layout->addWidget(pnlItemsFJ);
    layout->addLayout(bottom);
    layout->addStretch();
}

/*
 * Builds the page that precedes the scoring: a read-only strip with the booking, the admission or
 * last classification, and an editable panel with charges and legal status. Most boxes are bound
 * to a field of the Booking or Assessment dataset and follow it. The admission and last
 * classification dates are instead formatted once in the constructor, so both datasets should
 * stand on their record before the page is made. Reclass changes nothing but which of the upper
 * rows are visible.
 */
#include "custody/classification/faCustodyPreAssessment.h"

#include "foundation/QvDateTimeFormats.h"
#include "platform/db/Dataset.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a read-only box that shows one field of the given dataset, used for booking and assessment
// alike.
QLineEdit *shown(QWidget *parent, const char *name, plat::Dataset *data, const QString &field)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    plat::bindField(e, data, field)->setReadOnly(true);
    return e;
}

} // namespace

TfaCustodyPreAssessment::TfaCustodyPreAssessment(plat::Dataset *Assessment, plat::Dataset *Booking, bool Reclass, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsPreAssessment"));
    // The booking, read-only.
    auto *strip = new QGridLayout;
    edtBookNo = shown(this, "edtBookNo", Booking, QStringLiteral("BOOKNO"));
    edtMniNo = shown(this, "edtMniNo", Booking, QStringLiteral("VORNID"));
    edtLastName = shown(this, "edtLastName", Booking, QStringLiteral("LNAME"));
    edtFirstName = shown(this, "edtFirstName", Booking, QStringLiteral("FNAME"));
    edtMiddleName = shown(this, "edtMiddleName", Booking, QStringLiteral("MNAME"));
    const QList<QPair<QString, QLineEdit *>> booking{{QStringLiteral("Book No."), edtBookNo}, {QStringLiteral("MNI No."), edtMniNo},
                                                     {QStringLiteral("Last Name"), edtLastName}, {QStringLiteral("First Name"), edtFirstName},
                                                     {QStringLiteral("Middle Name"), edtMiddleName}};
    // One column per entry, caption in row 0 and box in row 1; a further entry in the list widens
    // the strip by a column.
    for (int i = 0; i < booking.size(); ++i) {
        strip->addWidget(plat::labelFor(booking.at(i).first, booking.at(i).second), 0, i);
        strip->addWidget(booking.at(i).second, 1, i);
    }
    edtAdmission = new QLineEdit(this);
    edtAdmission->setObjectName(QStringLiteral("edtAdmission"));
    edtAdmission->setReadOnly(true);
    // Read only when the booking dataset is open and has a row. Otherwise the date stays invalid
    // and the box is left empty instead of showing a meaningless date.
    const QDateTime admitted = Booking && Booking->isActive() && !Booking->isEmpty() ? Booking->fieldByName(QStringLiteral("BOOKTIMESTAMP")).asDateTime()
                                                                                    : QDateTime();
    if (admitted.isValid()) edtAdmission->setText(admitted.toString(QvDateTimeFormats::ShortDateTime()));
    edtCurrentClassification = shown(this, "edtCurrentClassification", Assessment, QStringLiteral("CURRENTCLASSIFICATION"));
    edtLastClassification = new QLineEdit(this);
    edtLastClassification->setObjectName(QStringLiteral("edtLastClassification"));
    edtLastClassification->setReadOnly(true);
    // Read without a check, so Assessment must not be null here. An assessment without an earlier
    // classification gives an invalid date and an empty box.
    const QDateTime last = Assessment->fieldByName(QStringLiteral("LASTCLASSIFICATIONDATETIME")).asDateTime();
    if (last.isValid()) edtLastClassification->setText(last.toString(QvDateTimeFormats::ShortDateTime()));

    // Holds everything that can be edited, so enabling or disabling this one widget covers it all;
    // the booking strip and the dates above stay outside.
    pnlPreAssessment = new QWidget(this);
    pnlPreAssessment->setObjectName(QStringLiteral("pnlPreAssessment"));
    dtCustAssessDateTime = new plat::DateTimeEdit(pnlPreAssessment);
    dtCustAssessDateTime->setObjectName(QStringLiteral("dtCustAssessDateTime"));
    // The editor has a fixed format with a two-digit year and AM/PM, while the read-only dates
    // follow the short format of QvDateTimeFormats.
    dtCustAssessDateTime->setDisplayFormat(QStringLiteral("MM/dd/yy hh:mm AP"));
    plat::bindField(dtCustAssessDateTime, Assessment, QStringLiteral("CUSTASSESSDATETIME"));
    // The limited height keeps three memos and the check boxes on one page; longer text scrolls.
    auto memo = [&](const char *name, const char *field) {
        auto *m = new QPlainTextEdit(pnlPreAssessment);
        m->setObjectName(QLatin1String(name));
        m->setMaximumHeight(70);
        plat::bindField(m, Assessment, QLatin1String(field));
        return m;
    };
    memSeriousCurrentCharges = memo("memSeriousCurrentCharges", "SERIOUSCURRENTCHARGES");
    memSeriousDetainerCharges = memo("memSeriousDetainerCharges", "SERIOUSDETAINERCHARGES");
    memOtherLegalStatus = memo("memOtherLegalStatus", "OTHERLEGALSTATUS");
    auto *legal = new QGroupBox(QStringLiteral("Legal Status:"), pnlPreAssessment);
    // Makes a check box inside the legal status group and binds it to its field, so ticking it
    // edits the assessment.
    auto box = [&](const char *name, const QString &caption, const char *field) {
        auto *c = new QCheckBox(caption, legal);
        c->setObjectName(QLatin1String(name));
        plat::bindField(c, Assessment, QLatin1String(field));
        return c;
    };
    ckPretrial = box("ckPretrial", QStringLiteral("Pretrial"), "PRETRIAL");
    ckSentenced = box("ckSentenced", QStringLiteral("Sentenced"), "SENTENCED");
    ckParoleViolator = box("ckParoleViolator", QStringLiteral("Parole Violator"), "PAROLEVIOLATOR");
    ckProbationViolator = box("ckProbationViolator", QStringLiteral("Probation Violator"), "PROBATIONVIOLATOR");
    ckFederal = box("ckFederal", QStringLiteral("FED"), "FEDERAL");
    ckDoc = box("ckDoc", QStringLiteral("DOC"), "DOC");
    // Copied from the booking when the assessment was made.
    for (QCheckBox *c : {ckFederal, ckDoc}) c->setEnabled(false);
    auto *legalLayout = new QGridLayout(legal);
    const QList<QCheckBox *> boxes{ckPretrial, ckSentenced, ckParoleViolator, ckProbationViolator, ckFederal, ckDoc};
    // Three boxes to a row: index 3, Probation Violator, goes to row 1, column 0, and index 5,
    // DOC, to row 1, column 2. The rows below belong to "Other:", so a seventh box would land on
    // its label at row 2, column 0.
    for (int i = 0; i < boxes.size(); ++i) legalLayout->addWidget(boxes.at(i), i / 3, i % 3);
    legalLayout->addWidget(plat::labelFor(QStringLiteral("Other:"), memOtherLegalStatus), 2, 0);
    // Spans the three check box columns. Adding the memo to this layout also moves it from the
    // panel into the group box.
    legalLayout->addWidget(memOtherLegalStatus, 3, 0, 1, 3);

    // Both buttons are created without an action; whoever uses the page connects them.
    btnViewCharges = new QPushButton(QStringLiteral("View Char&ges"), pnlPreAssessment);
    btnViewCharges->setObjectName(QStringLiteral("btnViewCharges"));
    btnViewPriorConvictions = new QPushButton(QStringLiteral("View &Prior Convictions"), pnlPreAssessment);
    btnViewPriorConvictions->setObjectName(QStringLiteral("btnViewPriorConvictions"));

    // addRow with a text makes the label and ties it to the editor; the group box and the buttons
    // are added without one and take both columns.
    auto *form = new QFormLayout(pnlPreAssessment);
    form->addRow(QStringLiteral("Date/Time:"), dtCustAssessDateTime);
    form->addRow(QStringLiteral("Most Serious Current Charges/Offense:"), memSeriousCurrentCharges);
    form->addRow(QStringLiteral("Most Serious Detainer Charges:"), memSeriousDetainerCharges);
    form->addRow(legal);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnViewCharges);
    buttons->addWidget(btnViewPriorConvictions);
    buttons->addStretch();
    form->addRow(buttons);

    auto *top = new QFormLayout;
    // These labels are made by hand, not by addRow, because they are needed below to be hidden
    // together with their boxes.
    auto *admissionLabel = new QLabel(QStringLiteral("Admission Date/Time:"), this);
    auto *currentLabel = new QLabel(QStringLiteral("Current Classification"), this);
    auto *lastLabel = new QLabel(QStringLiteral("Last Classification Date/Time:"), this);
    top->addRow(admissionLabel, edtAdmission);
    top->addRow(currentLabel, edtCurrentClassification);
    top->addRow(lastLabel, edtLastClassification);
    // A reclassification shows the classification it starts from, an initial one the admission.
    for (QWidget *w : {static_cast<QWidget *>(admissionLabel), static_cast<QWidget *>(edtAdmission)}) w->setVisible(!Reclass);
    // Hiding a box alone would leave its label standing. The hidden boxes are still created and
    // filled, so other code can use their pointers for both kinds of assessment.
    for (QWidget *w : {static_cast<QWidget *>(currentLabel), static_cast<QWidget *>(edtCurrentClassification),
                       static_cast<QWidget *>(lastLabel), static_cast<QWidget *>(edtLastClassification)})
        w->setVisible(Reclass);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addLayout(top);
    // The editable panel takes the spare height; the strip and the rows above it keep their size.
    layout->addWidget(pnlPreAssessment, 1);
}

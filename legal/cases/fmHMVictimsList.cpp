/*
 * Shows one victim of an inmate's cases, masks a juvenile's data where the rules say so, and lets
 * relationship, release notice and message be edited. Those three are bound to qryVictims, while
 * the identity boxes are plain line edits that ShowVictim fills by hand, so it must run again
 * after the row changes. TCaseVictims decides what may be seen or done; the window applies its
 * answers to buttons, hints and texts. The panel starts closed, bbEditClick opens it, and done
 * posts a pending edit and resets the shared victim list before the dialog ends.
 */
#include "legal/cases/fmHMVictimsList.h"

#include "booking/dmHoldmark.h"
#include "foundation/FieldText.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utTransLog.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/NamedEditors.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("TfrmHMVictimsList.");

// (xxx) xxx-xxxx from ten digits; anything else as it is.
QString phoneText(const QString &stored)
{
    QString digits;
    for (QChar c : stored)
        if (c.isDigit()) digits += c;
    // Punctuation is dropped before counting: 555.123.4567 gives ten digits and shows as (555)
    // 123-4567, and 5551234 shows as 555-1234. Eleven digits, as with a leading 1, match neither
    // length and come back as stored.
    if (digits.size() == 10) return QStringLiteral("(%1) %2-%3").arg(digits.left(3), digits.mid(3, 3), digits.mid(6));
    if (digits.size() == 7) return QStringLiteral("%1-%2").arg(digits.left(3), digits.mid(3));
    return stored;
}

} // namespace

TfrmHMVictimsList::TfrmHMVictimsList(TdtmHoldmark &Holdmark, QWidget *parent)
    : TQelThemeForm(parent), FHoldmark(Holdmark), FVictims(Holdmark)
{
    setObjectName(QStringLiteral("frmHMVictimsList"));
    setWindowTitle(QStringLiteral("All Victims On Inmate Cases"));
    plat::Dataset *victims = Holdmark.qryVictims;

    dbpnlVictimInfo = new QGroupBox(this);
    dbpnlVictimInfo->setObjectName(QStringLiteral("dbpnlVictimInfo"));
    auto *fields = new QGridLayout(dbpnlVictimInfo);
    const QList<std::pair<const char *, const char *>> shown{
        {"Victim MNI No.", "VICVORNID"}, {"Last Name", "VICLNAME"},     {"First Name", "VICFNAME"},   {"Middle Name", "VICMNAME"},
        {"Entry Date", "ENTRYDATE"},     {"Entry Time", "ENTRYTIME"},   {"SSN", "SSN"},               {"Sex", "SEX"},
        {"Race", "RACE"},                {"Eyes", "EYES"},              {"Hair", "HAIR"},             {"Height", "HEIGHT"},
        {"Weight", "WEIGHT"},            {"DOB", "DOB"},                {"AGE", "AGE"},               {"Henry", "HENRY"},
        {"OCA ID", "OCA_ID"},            {"SID", "SID"},                {"ID State", "STATE_ID"},     {"Prints", "PRINTS"},
        {"Citizen Ship", "CITIZENSHIP"}, {"Place Of Birth", "PLACEOFBIRTH"}, {"Driver License No", "DRIVERLICENSENO"},
        {"Address", "ADDRESS"},          {"City", "CITY"},              {"State", "STATE"},           {"Zip", "ZIP"},
        {"Phone", "PHONE"},              {"Link To Arrest", "ARRESTNO"}, {"Link To Case No", "CASENO"}};
    int at = 0;
    for (const auto &[caption, field] : shown) {
        auto *edit = new QLineEdit(dbpnlVictimInfo);
        edit->setObjectName(QStringLiteral("edt_") + QLatin1String(field));
        edit->setReadOnly(true);
        // Five caption and box pairs fill a row, ten grid columns in all. SEX is at 7, so it lands
        // in row 1 with its caption in column 4 and its box in column 5.
        fields->addWidget(plat::labelFor(QLatin1String(caption), edit), at / 5, (at % 5) * 2);
        fields->addWidget(edit, at / 5, (at % 5) * 2 + 1);
        edtShown.append({QLatin1String(field), edit});
        ++at;
    }
    // Rounds up to the first free row: 30 fields give 34 / 5 = 6, below rows 0 to 5. With 31 it
    // would be 7, so adding a field can't overlap the editors.
    int row = (at + 4) / 5;
    chkNotifyOfRel = new QCheckBox(QStringLiteral("Notify of Release"), dbpnlVictimInfo);
    chkNotifyOfRel->setObjectName(QStringLiteral("chkNotifyOfRel"));
    cmbRelationship = new QComboBox(dbpnlVictimInfo);
    cmbRelationship->setObjectName(QStringLiteral("cmbRelationship"));
    cmbRelationship->setEditable(true);
    cmbRelationship->setInsertPolicy(QComboBox::NoInsert);
    fields->addWidget(chkNotifyOfRel, row, 1);
    fields->addWidget(plat::labelFor(QStringLiteral("Relationship"), cmbRelationship), row, 2);
    fields->addWidget(cmbRelationship, row, 3);
    ++row;
    mmoMessage = new QPlainTextEdit(dbpnlVictimInfo);
    mmoMessage->setObjectName(QStringLiteral("mmoMessage"));
    fields->addWidget(plat::labelFor(QStringLiteral("Message To Be Transmitted"), mmoMessage), row, 0);
    fields->addWidget(mmoMessage, row, 1, 1, 9);
    dbpnlVictimInfo->setEnabled(false);

    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbViewFromMNI = new QPushButton(QStringLiteral("View From MNI"), this);
    bbEdit = new QPushButton(QStringLiteral("Edit"), this);
    bbSpellCheck = new QPushButton(QStringLiteral("Spell Chec&k"), this);
    bbSpellCheck->setEnabled(false);
    bbSpellCheck->setToolTip(QStringLiteral("Click \"Edit\" first."));
    for (auto [button, name] : {std::pair{bbClose, "bbClose"}, std::pair{bbViewFromMNI, "bbViewFromMNI"}, std::pair{bbEdit, "bbEdit"},
                                std::pair{bbSpellCheck, "bbSpellCheck"}})
        button->setObjectName(QLatin1String(name));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {bbViewFromMNI, bbEdit, bbSpellCheck}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbpnlVictimInfo, 1);
    layout->addLayout(buttons);

    // Without the configuration module the list stays empty, but a relationship can still be
    // typed. The items are added before the field is bound, because the first item added to an
    // empty combo box becomes current, and that change must not travel to RELATIONSHIP.
    if (dtmJAILCFG) {
        plat::Dataset &relationships = *dtmJAILCFG->tblCfgRelationship;
        if (!relationships.isActive()) relationships.open();
        // The blank entry lets a relationship be taken back.
        cmbRelationship->addItem(QString());
        for (relationships.first(); !relationships.eof(); relationships.next())
            cmbRelationship->addItem(relationships.fieldByName(QStringLiteral("RELATIONSHIP")).asString().trimmed());
    }
    plat::bindField(chkNotifyOfRel, victims, QStringLiteral("NOTIFYOFREL"));
    plat::bindField(cmbRelationship, victims, QStringLiteral("RELATIONSHIP"));
    plat::bindField(mmoMessage, victims, QStringLiteral("MESSAGE"));
    TdtmSpellCheck::InitializeSpellChecker(Holdmark.xsHMUserName, mmoMessage);

    connect(bbClose, &QPushButton::clicked, this, [this] { done(3); });
    connect(bbEdit, &QPushButton::clicked, this, [this] { bbEditClick(); });
    connect(bbViewFromMNI, &QPushButton::clicked, this, [this] { bbViewFromMNIClick(); });
    connect(bbSpellCheck, &QPushButton::clicked, this, [this] { bbSpellCheckClick(); });
    // Comes after the binding, so that the mask of a juvenile victim overwrites any text the
    // binding showed.
    ShowVictim();
}

// Refills the window from the row in hand: identity boxes, then button states with their reasons,
// then the mask over the editors. An unmasked victim leaves the panel as it was, open or closed.
void TfrmHMVictimsList::ShowVictim()
{
    const plat::Dataset &victims = *FHoldmark.qryVictims;
    const TCaseVictims::TState s = FVictims.State(true);
    const bool masked = TCaseVictims::Masks(s.CurrentIsJuvenile, s.ViewJuvenile);
    for (const auto &[field, edit] : std::as_const(edtShown)) {
        QString text;
        // An invalid variant means the field has no mask text, so it shows its stored value even
        // for a masked victim.
        const QVariant mask = masked ? TCaseVictims::PanelText(field) : QVariant();
        if (mask.isValid()) {
            text = mask.toString();
        } else if (s.HasRow) {
            const plat::Field *f = victims.findField(field);
            if (f && !f->isNull()) {
                // ENTRYTIME is asked by name before the type test; held as a date and time, it
                // would otherwise print as a date. A null or absent field leaves the box blank.
                if (field == u"ENTRYTIME") text = f->value().toDateTime().time().toString(QStringLiteral("hh:mm AP"));
                else if (f->type() == plat::DataType::DateTime) text = f->value().toDateTime().date().toString(QStringLiteral("MM/dd/yyyy"));
                else if (field == u"PHONE") text = phoneText(f->asString());
                else text = f->asString();
            }
        }
        edit->setText(text);
    }
    // The editable fields of a masked victim show nothing of it and stay closed.
    // A button that is off says why.
    const QString editWhy = TCaseVictims::WindowEditWhy(s), viewWhy = TCaseVictims::ViewWhy(s);
    bbEdit->setEnabled(editWhy.isEmpty());
    bbEdit->setToolTip(editWhy);
    bbViewFromMNI->setEnabled(viewWhy.isEmpty());
    bbViewFromMNI->setToolTip(viewWhy);
    if (masked) {
        // Closes the panel even if an earlier Edit had opened it for another victim.
        dbpnlVictimInfo->setEnabled(false);
        // Only the texts shown change: the editors do not tell their fields.
        const QSignalBlocker relationship(cmbRelationship), message(mmoMessage);
        cmbRelationship->setEditText(TCaseVictims::kJuvenile);
        mmoMessage->setPlainText(TCaseVictims::kJuvenile);
    }
}

void TfrmHMVictimsList::bbEditClick()
{
    plat::ActionList::guard(
        [this] {
            // A refusal leaves the panel and the spell check closed.
            if (!FVictims.EditInWindow()) return;
            dbpnlVictimInfo->setEnabled(true);
            bbSpellCheck->setEnabled(true);
            bbSpellCheck->setToolTip(QString());
        },
        kForm + QStringLiteral("bbEditClick"));
}

void TfrmHMVictimsList::bbViewFromMNIClick()
{
    plat::ActionList::guard(
        [this] {
            const plat::Dataset &victims = *FHoldmark.qryVictims;
            // The keys are copied first, so the log names the victim in hand at the click even if
            // the call below moves or reloads the query.
            const QString book = textOf(victims, "BOOKNO"), person = textOf(victims, "VICVORNID"), caseNo = textOf(victims, "CASENO");
            FVictims.ViewFromMNI();
            FHoldmark.WriteHoldmarkTransLog(book, person, caseNo, QStringLiteral("View From MNI Victim"), QStringLiteral("MNI"), etView);
            ShowVictim();
        },
        kForm + QStringLiteral("bbViewFromMNIClick"));
}

void TfrmHMVictimsList::bbSpellCheckClick()
{
    if (mmoMessage->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
        return;
    }
    TdtmSpellCheck::CheckSpelling(mmoMessage);
}

// Escape and the close box come through here with Rejected, as the Close button does with 3. The
// closing work therefore sits here and not in the button's handler.
void TfrmHMVictimsList::done(int r)
{
    if (!FClosed) {
        // Set before the work, so a second call to done can't post or reset the list again.
        FClosed = true;
        plat::ActionList::guard(
            [this] {
                TdtmHoldmark &m = FHoldmark;
                // The pending edit is posted while its row is still in the list, before the new
                // condition is set.
                if (m.qryVictims->isActive() && m.qryVictims->isEditing()) m.qryVictims->post();
                // The list goes back to the booking's victims.
                m.SetVictimsWhere(m.xsHMNO);
            },
            kForm + QStringLiteral("FormClose"));
    }
    TQelThemeForm::done(r);
}

int ViewVictimQuickRecord(TdtmHoldmark &Holdmark)
{
    try {
        TfrmHMVictimsList window(Holdmark, DialogOwner());
        return window.exec();
    } catch (...) {
        // A failure may have left a wait cursor up; with none set the call does nothing. The 3
        // returned below equals the Close button's result, so the caller sees an ordinary closing.
        QApplication::restoreOverrideCursor();
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: TfrmHMVictimsList.ViewVictimQuickRecord")));
        return 3;
    }
}

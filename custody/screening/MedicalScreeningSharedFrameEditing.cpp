// The screening frame's security and editing: the areas opened or closed by
// the access and the record's state, Edit with its log rows, the saves,
// print and spell check, the memo dialog, and the question asked when the
// host closes over changes.

#include "custody/screening/MedicalScreeningSharedFrame.h"

#include "booking/dmHoldmark.h"
#include "custody/screening/MedicalScreeningSharedFrameInternal.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/utWindowLeave.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using medicalscreeningframe::kFrame;

// Groups of pages that were not built are null pointers and get skipped, so one call serves the
// frame with and without the confidential pages. Disabling a container disables its child controls
// through Qt.
void TfraMedicalScreeningShared::EnableAreas(bool open)
{
    // A locked area says over its controls what opens it.
    const QString why = open ? QString() : TMedicalScreeningRecord::LockedWhy(State());
    for (QWidget *area : {static_cast<QWidget *>(grpGeneral), static_cast<QWidget *>(grpComments), static_cast<QWidget *>(pcMedicalInfo),
                          static_cast<QWidget *>(grpMedicalContinued)})
        if (area) {
            area->setEnabled(open);
            area->setToolTip(why);
        }
}

// An existing record starts locked here, because the areas open only for Inserting.
// SetMEdicalRecordEdit is what opens them afterwards.
void TfraMedicalScreeningShared::InitializeMedicalRecordSecurity()
{
    try {
        const TMedicalScreeningState s = State();
        btnPrint->setVisible(TMedicalScreeningRecord::PrintEnabled(s));
        EnableAreas(s.Inserting);
        pcMedicalScreening->setCurrentIndex(mpGeneralInfo);
        // The flag keeps the result of the initialization, so a later call tries again if it was
        // false and leaves the memo alone once it was true.
        if (dbmmoComments && !FSpellChecking && dtmHoldmark)
            FSpellChecking = TdtmSpellCheck::InitializeSpellChecker(dtmHoldmark->xsHMUserName, dbmmoComments);
        FActions->update();
    } catch (const std::exception &e) {
        // A plain error passes on unchanged with its own type. Other failures become a DbError
        // whose text ends with the routine's name.
        if (plat::Uncaught::isPlainError(e)) throw;
        throw plat::DbError(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / procedure: ") + kFrame +
                            QStringLiteral("InitializeMedicalRecordSecurity"));
    }
}

void TfraMedicalScreeningShared::SetMEdicalRecordEdit()
{
    try {
        FRules.Edit();
        // Follows the dataset's real state after Edit, so the areas stay closed if the record did
        // not get into edit.
        EnableAreas(FMedicalData->isEditing());
        const int page = pcMedicalScreening->currentIndex();
        // Must come after EnableAreas, since a disabled control takes no focus. On pages 1 and 2
        // the focus stays where it was.
        if (page == mpMedicalComments && dbmmoComments) dbmmoComments->setFocus();
        else if (page == mpGeneralInfo) dbedtInmateDocName->setFocus();
        // One log row per note. The notes depend on the page in front at the time of Edit.
        for (const QString &note : TMedicalScreeningRecord::EditNotes(page)) FRules.LogMedicalEvent(note, etUpdate);
        FActions->update();
    } catch (const std::exception &e) {
        if (plat::Uncaught::isPlainError(e)) throw;
        throw plat::DbError(plat::Uncaught::messageOf(std::current_exception()) +
                            QStringLiteral(" / procedure: TfraMedicalScreening.SetMedicalRecordEdit"));
    }
}

void TfraMedicalScreeningShared::actEditMedicalRecordExecute() { SetMEdicalRecordEdit(); }

void TfraMedicalScreeningShared::actSaveSoFarExecute()
{
    // Without a dataset, or with a record that is not being edited, the command does nothing and
    // logs nothing.
    if (!FMedicalData || !FMedicalData->isEditing()) return;
    // The result is not needed here, as the window stays open whether or not the save went
    // through.
    FRules.Save(TMedicalScreeningRecord::kSaveSoFarNote);
    FActions->update();
}

void TfraMedicalScreeningShared::actSaveAndExitExecute()
{
    if (!FMedicalData || !FMedicalData->isEditing()) return;
    // A save refused or failed keeps the window open with the changes.
    if (FRules.Save(TMedicalScreeningRecord::kSaveAndExitNote)) CloseHost(IDetailFrameControl::mrAbort);
}

// Nothing is saved or asked here. The question about changes belongs to OnContainerCloseQuery.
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
    // The test reads the field and not the memo. A missing column, a null dataset and a text of
    // blanks only lead to the same message.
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
    // Column 1 of the list's model is the PERNO that FillLookups put beside the name. Reading by
    // row keeps two employees of the same name apart. With no row chosen the index is -1 and the
    // number stays empty.
    if (at >= 0) perNo = dbedtMedicalHistBy->model()->index(at, 1).data().toString();
    FRules.ScreenerChosen(name, perNo);
}

std::optional<QString> TfraMedicalScreeningShared::ShowMemoDialog(const QString &Column, const QString &Text, bool ReadOnly)
{
    QDialog dialog(window());
    dialog.setObjectName(QStringLiteral("dlgMemo"));
    // The caption was stored by MemoButton under the column. A column without an entry gives an
    // empty title.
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
    // None tells the caller to write nothing, and a read-only text yields it even after OK. An
    // accepted empty text is different: it comes back as an empty string.
    if (!accepted || ReadOnly) return std::nullopt;
    return memo->toPlainText();
}

bool TfraMedicalScreeningShared::OnContainerCloseQuery(int)
{
    if (!FMedicalData || !FMedicalData->isEditing()) return true;
    // Starts at false, so the window closes only where a branch below decides it.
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
            // Any answer other than Save and Stay lands here and drops the changes. A new
            // TLeaveAnswer value therefore needs its own case if it must keep them.
            default:
                FMedicalData->cancel();
                closes = true;
            }
        },
        kFrame + QStringLiteral("actCloseExecute"));
    FActions->update();
    return closes;
}

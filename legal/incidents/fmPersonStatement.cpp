/*
 * Shows one person's statement and takes it from locked text through editing to a saved or
 * discarded row. The text box is bound to the STATEMENT field, while the TPersonStatement object
 * decides what is allowed, does the storing and words the reasons. Edit opens the row and unlocks
 * the box, and the close button saves and then ends the dialog with the derived class's result.
 * Commands go through Run, which turns an exception into a warning, and UpdateButtons then brings
 * the buttons into line with the row.
 */
#include "legal/incidents/fmPersonStatement.h"

#include "foundation/dmSpellCheck.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/BoundEditors.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

TfrmPersonStatement::TfrmPersonStatement(const TPersonStatement &Statement, const char *FormName, QWidget *parent)
    : TQelThemeForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), FFormName(QLatin1String(FormName)),
      FStatement(Statement)
{
    setWindowTitle(QStringLiteral("Statement"));
    pnlStatement = new QWidget(this);
    pnlStatement->setObjectName(QStringLiteral("pnlStatement"));
    mmoStatement = new QPlainTextEdit(pnlStatement);
    mmoStatement->setObjectName(QStringLiteral("mmoStatement"));
    mmoStatement->setAccessibleName(QStringLiteral("Statement"));
    mmoStatement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *panel = new QVBoxLayout(pnlStatement);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(mmoStatement);

    btnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    btnEdit->setObjectName(QStringLiteral("btnEdit"));
    btnEdit->setDefault(true);
    btnSpell = new QPushButton(QStringLiteral("Spell Chec&k"), this);
    btnSpell->setObjectName(QStringLiteral("btnSpell"));
    btnSaveExit = new QPushButton(QStringLiteral("&Close"), this);
    btnSaveExit->setObjectName(QStringLiteral("btnSaveExit"));
    btnSaveExit->setAutoDefault(false);
    btnSpell->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnEdit);
    buttons->addWidget(btnSpell);
    buttons->addStretch(1);
    buttons->addWidget(btnSaveExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlStatement, 1);
    layout->addLayout(buttons);

    plat::Dataset *persons = &FStatement.Persons();
    FBinding = plat::bindField(mmoStatement, persons, QStringLiteral("STATEMENT"));
    FBinding->setReadOnly(true);
    // After every change nothing stays selected.
    connect(mmoStatement, &QPlainTextEdit::textChanged, this, [this] {
        // Clearing the selection changes no text, so this handler does not trigger itself. The
        // buttons follow because the spell-check button depends on whether there is any text.
        QTextCursor c = mmoStatement->textCursor();
        if (c.hasSelection()) {
            c.clearSelection();
            mmoStatement->setTextCursor(c);
        }
        UpdateButtons();
    });
    connect(persons, &plat::Dataset::stateChanged, this, [this] { UpdateButtons(); });
    // What Leave works with when the user presses Escape: the facts about pending changes, the way
    // to save and the way to discard. Saving reuses the close button's path, so a failed save
    // keeps the window open here too.
    SetLeaveRule({[this] {
                      TLeaveFacts facts;
                      facts.Changed = HasPendingChanges({&FStatement.Persons()});
                      facts.CanSave = FStatement.MayChange();
                      return facts;
                  },
                  [this] { btnSaveExitClick(); },
                  [this] {
                      Run(
                          [this] {
                              plat::Dataset &persons = FStatement.Persons();
                              if (persons.isEditing()) persons.cancel();
                          },
                          QStringLiteral("FormClose"));
                      // Discarding ends with the same result as saving, so the caller cannot tell
                      // the two apart by the modal result.
                      done(CloseResult());
                  },
                  {}});
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnSpell, &QPushButton::clicked, this, [this] { btnSpellClick(); });
    connect(btnSaveExit, &QPushButton::clicked, this, [this] { btnSaveExitClick(); });
    UpdateButtons();
}

void TfrmPersonStatement::UpdateButtons()
{
    // A button that is off says what would turn it on.
    const QString editWhy = FStatement.EditWhy();
    btnEdit->setEnabled(editWhy.isEmpty());
    btnEdit->setToolTip(editWhy);
    btnSaveExit->setText(FStatement.CloseCaption());
    const QString spellWhy = FStatement.SpellCheckWhy(!mmoStatement->isReadOnly(), !mmoStatement->toPlainText().isEmpty());
    btnSpell->setEnabled(spellWhy.isEmpty());
    btnSpell->setToolTip(spellWhy);
}

void TfrmPersonStatement::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // A window can receive several show events, for example after being hidden. The flag is set
    // before FormShow runs, so a set-up that fails is told once and not repeated.
    if (FShown) return;
    FShown = true;
    Run([this] { FormShow(); }, QStringLiteral("FormShow"));
    UpdateButtons();
}

void TfrmPersonStatement::FormShow()
{
    // This waits for the first show because SpellCheckUser is pure virtual and cannot be called
    // from the base constructor.
    setWindowTitle(FStatement.Caption());
    TdtmSpellCheck::InitializeSpellChecker(SpellCheckUser(), mmoStatement);
}

void TfrmPersonStatement::btnEditClick()
{
    Run(
        [this] {
            // The order matters: if Edit throws, the lines below are skipped and the box stays
            // read-only, so nobody types into a row that is not being edited.
            if (!FStatement.EditEnabled()) return;
            FStatement.Edit();
            pnlStatement->setEnabled(true);
            FBinding->setReadOnly(false);
            mmoStatement->setFocus();
        },
        QStringLiteral("btnEditClick"));
    UpdateButtons();
}

void TfrmPersonStatement::btnSaveExitClick()
{
    // A failed save keeps the window and the text typed.
    if (!Run([this] { FStatement.Save(); }, QStringLiteral("btnSaveExitClick"))) {
        UpdateButtons();
        return;
    }
    done(CloseResult());
}

void TfrmPersonStatement::btnSpellClick()
{
    Run(
        [this] {
            // Text of blanks only, such as "   ", is not empty to UpdateButtons but is after
            // trimming, so it gets this message instead of a spell check.
            if (mmoStatement->toPlainText().trimmed().isEmpty()) {
                plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
                return;
            }
            if (!mmoStatement->isReadOnly()) TdtmSpellCheck::CheckSpelling(mmoStatement);
        },
        QStringLiteral("btnSpellClick"));
}

bool TfrmPersonStatement::Run(const std::function<void()> &Command, const QString &Routine)
{
    try {
        Command();
        return true;
    } catch (...) {
        // The exception must be picked up inside the handler, since current_exception is null once
        // it has ended. The false result lets btnSaveExitClick stay open.
        Failed(std::current_exception(), Routine);
        return false;
    }
}

void TfrmPersonStatement::Failed(const std::exception_ptr &Error, const QString &Routine)
{
    // For a failed edit in the incident window the added text is " / procedure:
    // TfrmIncStatement.btnEditClick".
    plat::Prompt::current().warning(plat::Uncaught::toldText(Error, QStringLiteral(" / procedure: ") + FFormName + QStringLiteral(".") +
                                    Routine));
}

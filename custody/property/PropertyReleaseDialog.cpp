/*
 * Runs the modal form in which the officer names a recipient for property items, and returns that
 * recipient to the caller by value. GetPropertyReleaseRecipient builds the form on the stack, and
 * the constructor splits the given items into two lists once, so afterwards only the recipient can
 * change. Typing and picking both go through ReleaseToEdited, which keeps the shown number,
 * FSelectedMni and the release button in step. ReleaseTo is written just before the form accepts,
 * so every other way out yields a default TMniResult.
 */
#include "custody/property/PropertyReleaseDialog.h"

#include "booking/UserInformationInterface.h"
#include "booking/dmJailMNI.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/QvUpperCaseValidator.h"
#include "foundation/utQVLinkDll.h"
#include "platform/db/DbError.h"
#include "platform/ui/ActionList.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// Both a caption and a marker: ReleaseToEdited compares the label with this text to tell whether
// the number has already been dropped, so the label must be set from this constant.
const QString kNoMni = QStringLiteral("<No MNI Number>");

} // namespace

// An empty ErrorMessage is the sole test for an allowed item. A refused item takes two rows, so
// with two allowed items and one refused, Going gains 2 rows and Refused also gains 2. Callers may
// therefore use Going's row count as a number of items, but Refused's only to see whether it is
// empty. Rows are appended; neither list is cleared first.
void FillItemLists(const QList<TItemForRelease> &Items, QListWidget *Going, QListWidget *Refused)
{
    for (const TItemForRelease &item : Items) {
        if (item.ErrorMessage.isEmpty()) {
            Going->addItem(item.ItemDescription);
            continue;
        }
        // Passing the list to the constructor appends the row and gives the list ownership of it,
        // so there is no addItem call and nothing to delete here. The reason row must be created
        // right after it to appear below its item.
        auto *line = new QListWidgetItem(item.ItemDescription, Refused);
        line->setForeground(Refused->palette().color(QPalette::Disabled, QPalette::Text));
        auto *reason = new QListWidgetItem(QStringLiteral("      ") + item.ErrorMessage, Refused);
        reason->setForeground(QColor(Qt::red));
    }
}

TfrmPropertyRelease::TfrmPropertyRelease(const QString &inmateName, const QList<TItemForRelease> &Items, IUserInformation *aUserInfo,
                                         QWidget *parent)
    : TQelThemeForm(parent), FUserInfo(aUserInfo)
{
    setObjectName(QStringLiteral("frmPropertyRelease"));
    setWindowTitle(QStringLiteral("Release Inmate Property"));

    lblInmateName = new QLabel(inmateName, this);
    lblInmateName->setObjectName(QStringLiteral("lblInmateName"));
    QFont bold = lblInmateName->font();
    bold.setBold(true);
    lblInmateName->setFont(bold);
    edtReleaseTo = new QLineEdit(this);
    edtReleaseTo->setObjectName(QStringLiteral("edtReleaseTo"));
    // The limit holds for typed text and for a picked name set by code; a longer name is cut to 50
    // characters.
    edtReleaseTo->setMaxLength(50);
    edtReleaseTo->setValidator(new TQvUpperCaseValidator(edtReleaseTo));
    btnPick = new QPushButton(QStringLiteral("Pick"), this);
    btnPick->setObjectName(QStringLiteral("btnPick"));
    lblMniNumber = new QLabel(this);
    lblMniNumber->setObjectName(QStringLiteral("lblMniNumber"));
    auto *releaseTo = new QHBoxLayout;
    releaseTo->addWidget(edtReleaseTo, 1);
    releaseTo->addWidget(btnPick);
    auto *recipient = new QFormLayout;
    recipient->addRow(QStringLiteral("Inmate"), lblInmateName);
    recipient->addRow(QStringLiteral("Release To"), releaseTo);
    recipient->addRow(QStringLiteral("MNI Number:"), lblMniNumber);

    lblCantRelease = new QLabel(QStringLiteral("Can't Be Released"), this);
    lbxCantRelease = new QListWidget(this);
    lbxCantRelease->setObjectName(QStringLiteral("lbxCantRelease"));
    lbxCantRelease->setSelectionMode(QAbstractItemView::NoSelection);
    lblItemsToRelease = new QLabel(QStringLiteral("Items to release"), this);
    lblCount = new QLabel(this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblCount->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    lbxItemsToRelease = new QListWidget(this);
    lbxItemsToRelease->setObjectName(QStringLiteral("lbxItemsToRelease"));
    lbxItemsToRelease->setSelectionMode(QAbstractItemView::NoSelection);
    auto *itemsCaption = new QHBoxLayout;
    itemsCaption->addWidget(lblItemsToRelease);
    itemsCaption->addStretch(1);
    itemsCaption->addWidget(lblCount);

    btnReleaseProperty = new QPushButton(QStringLiteral("Release Property"), this);
    btnReleaseProperty->setObjectName(QStringLiteral("btnReleaseProperty"));
    // Enter triggers this button, but not while UpdateReleaseButton keeps it disabled.
    btnReleaseProperty->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnReleaseProperty);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(recipient);
    layout->addWidget(lblCantRelease);
    layout->addWidget(lbxCantRelease, 1);
    layout->addLayout(itemsCaption);
    layout->addWidget(lbxItemsToRelease, 2);
    layout->addLayout(buttons);
    resize(560, 460);

    // Must run before the count, the visibility of the refusals and the button state are worked
    // out, since all three are read back from the filled lists.
    FillItemLists(Items, lbxItemsToRelease, lbxCantRelease);
    const int count = lbxItemsToRelease->count();
    lblCount->setText(count == 1 ? QStringLiteral("1 item will be released.") : QStringLiteral("%1 items will be released.").arg(count));
    // Nothing refused: the items to release take the refusals' place.
    const bool refusals = lbxCantRelease->count() > 0;
    lblCantRelease->setVisible(refusals);
    lbxCantRelease->setVisible(refusals);
    UpdateReleaseButton();

    // textEdited fires for the user's typing and not for setText, so filling in a picked name does
    // not by itself drop the number that belongs to it.
    connect(edtReleaseTo, &QLineEdit::textEdited, this, &TfrmPropertyRelease::ReleaseToEdited);
    // A failure of the picker or of the person index is shown; the dialog stays.
    connect(btnPick, &QPushButton::clicked, this,
            [this] { plat::ActionList::guard([this] { btnPickClick(); }, QStringLiteral("TfrmPropertyRelease.btnPickClick")); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The result is copied out before accept() ends the dialog's event loop. The name is trimmed
    // here as in the button's check, so an accepted name is never just blanks; MniNumber stays
    // empty for a typed name.
    connect(btnReleaseProperty, &QPushButton::clicked, this, [this] {
        ReleaseTo.PersonName = edtReleaseTo->text().trimmed();
        ReleaseTo.MniNumber = FSelectedMni;
        accept();
    });
}

// The missing items are checked before the missing name, because no name could help when nothing
// can be released. With 0 items and a name entered the tooltip speaks of the items; with 2 items
// and only blanks in the field it asks for the recipient. An empty reason means enabled, so button
// and tooltip cannot disagree.
void TfrmPropertyRelease::UpdateReleaseButton()
{
    const QString why = lbxItemsToRelease->count() == 0                ? QStringLiteral("None of the chosen items can be released.")
                        : edtReleaseTo->text().trimmed().isEmpty() ? QStringLiteral("Enter whom the property is released to first.")
                                                                   : QString();
    btnReleaseProperty->setEnabled(why.isEmpty());
    btnReleaseProperty->setToolTip(why);
}

void TfrmPropertyRelease::ReleaseToEdited()
{
    // A typed name is nobody of the person index.
    if (lblMniNumber->text() != kNoMni) {
        lblMniNumber->setText(kNoMni);
        FSelectedMni.clear();
    }
    UpdateReleaseButton();
}

void TfrmPropertyRelease::btnPickClick()
{
    const QString user = FUserInfo ? FUserInfo->GetCurrentUser().UserName : QString();
    const QString picked = LinkMasterNameIndex(QString(), user, QStringLiteral("Booking Record"), false).trimmed();
    // Nothing picked leaves the name and number already entered as they were. The same holds for
    // the later returns on a person not found or without a name.
    if (picked.isEmpty()) return;
    if (!dtmJailMNI) throw plat::DbError(QStringLiteral("The person index is not open."));
    TQvMSQuery *person = dtmJailMNI->qryMNI_Select;
    // The query belongs to the shared data module and may still be open from earlier use, so it is
    // closed before its parameter changes. The guard below closes it again on every exit,
    // including an exception from open().
    person->close();
    const auto close = qScopeGuard([person] { person->close(); });
    person->params().set(QStringLiteral("VORNID"), picked);
    person->open();
    if (person->isEmpty()) return;
    // A column missing from the result reads as an empty string instead of failing.
    auto field = [person](const char *name) {
        const plat::Field *f = person->findField(QLatin1String(name));
        return f ? f->asString().trimmed() : QString();
    };
    const QString name = FormatPersonName(field("FNAME"), field("MNAME"), field("LNAME"), field("TITLE"));
    if (name.isEmpty()) return;
    edtReleaseTo->setText(name.toUpper());
    // Called by hand because setText does not emit textEdited. It also resets the number, so the
    // picked number has to be stored after this call; the other way round, the pick would be lost
    // at once.
    ReleaseToEdited();
    lblMniNumber->setText(picked);
    FSelectedMni = picked;
}

TMniResult GetPropertyReleaseRecipient(const QString &inmateName, const QList<TItemForRelease> &Items, IUserInformation *aUserInfo)
{
    TMniResult result;
    TfrmPropertyRelease dialog(inmateName, Items, aUserInfo, DialogOwner());
    frmPropertyRelease = &dialog;
    // Declared after the dialog, so it runs first on leaving: the global pointer is cleared while
    // the dialog still exists, also when exec() throws.
    const auto forget = qScopeGuard([] { frmPropertyRelease = nullptr; });
    if (dialog.exec() == QDialog::Accepted) result = dialog.ReleaseTo;
    return result;
}

/*
 * Builds a dialog with one row per configured item (tick box, quantity, optional size) and issues
 * the ticked rows to the booking in hand. The constructor opens the two configuration tables,
 * loads the items and lets AddRow append each row's widgets to parallel vectors, whose shared
 * index is also the item's index in xIssuePropertyItemRecs. On issue, TickedRows turns the widgets
 * into rows, which TIssuedProperty::Issue receives with the booking number, officer and time. The
 * tables stay open until the destructor closes them.
 */
#include "custody/property/fmAddIssuedProperty.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvSQLDatabase.h"
#include "foundation/dmAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/utJailDateTimeLib.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kRowHeight = 50;

// Turns a null configuration module into a DbError, so the constructor's catch reports it like a
// failed table open instead of dereferencing null.
TdtmJAILCFG &jailConfig()
{
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    return *dtmJAILCFG;
}

} // namespace

TfrmAddIssuedProperty::TfrmAddIssuedProperty(QWidget *parent) : TQelThemeForm(parent)
{
    setObjectName(QStringLiteral("frmAddIssuedProperty"));
    setWindowTitle(QStringLiteral("Select Property to Issue"));
    auto *layout = new QVBoxLayout(this);
    sbIssueProp = new QScrollArea(this);
    sbIssueProp->setObjectName(QStringLiteral("sbIssueProp"));
    auto *box = new QWidget;
    box->setAutoFillBackground(true);
    QPalette white = box->palette();
    white.setColor(QPalette::Window, Qt::white);
    box->setPalette(white);
    layout->addWidget(sbIssueProp, 1);

    btnSelectAll = new QPushButton(QStringLiteral("&Select All"), this);
    btnSelectAll->setObjectName(QStringLiteral("btnSelectAll"));
    btnClearSelected = new QPushButton(QStringLiteral("C&lear Selected"), this);
    btnClearSelected->setObjectName(QStringLiteral("btnClearSelected"));
    btnIssueProperty = new QPushButton(QStringLiteral("&Issue Property"), this);
    btnIssueProperty->setObjectName(QStringLiteral("btnIssueProperty"));
    btnIssueProperty->setDefault(true);
    // Stays disabled until the rows exist; the end of the constructor then decides by the items
    // ticked by default.
    btnIssueProperty->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSelectAll);
    buttons->addWidget(btnClearSelected);
    buttons->addStretch();
    buttons->addWidget(btnIssueProperty);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { btnSelectAllClick(); });
    connect(btnClearSelected, &QPushButton::clicked, this, [this] { btnClearSelectedClick(); });
    connect(btnIssueProperty, &QPushButton::clicked, this, [this] { btnIssuePropertyClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // A row per configured item; the configuration is read while the window is open.
    try {
        // A failure in this block is logged and shown but doesn't leave the constructor: the
        // window still opens, with rows only for items already loaded. Both tables must be open
        // before AddRow runs, because it reads the sizes.
        TdtmJAILCFG &cfg = jailConfig();
        cfg.tblCfgIssueProp->open();
        cfg.tblCfgIssuePropSize->open();
        xIssuePropertyItemRecs = TIssuedProperty::IssuableItems(*cfg.tblCfgIssueProp);
    } catch (const std::exception &) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        WriteErrorLog(QStringLiteral("N/A"), message + QStringLiteral(" / procedure : TfrmAddIssuedProperty.FormCreate"), 0);
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfrmAddIssuedProperty.FormCreate"));
    }
    bool anyDefaulted = false;
    for (int i = 0; i < xIssuePropertyItemRecs.size(); ++i) {
        AddRow(i, xIssuePropertyItemRecs.at(i), box);
        anyDefaulted = anyDefaulted || xIssuePropertyItemRecs.at(i).Used;
    }
    // Three items give 50 * 3 + 10 = 160 pixels: the 10 is the margin above the first row. The
    // width is set after the loop because AddRow may have raised it for a wide size caption; 580
    // is the floor.
    box->setMinimumHeight(kRowHeight * int(xIssuePropertyItemRecs.size()) + 10);
    box->setMinimumWidth(std::max(580, box->minimumWidth()));
    // The white box fills the scroll box; it scrolls once the rows need more.
    sbIssueProp->setWidgetResizable(true);
    // The box was made without a parent; the scroll area takes ownership of it here.
    sbIssueProp->setWidget(box);
    btnIssueProperty->setEnabled(anyDefaulted);
    resize(std::max(640, box->minimumWidth() + 60), 460);
}

TfrmAddIssuedProperty::~TfrmAddIssuedProperty() { CloseTables(); }

// Called by the destructor. With no configuration module there is nothing to close, which is also
// the case where the constructor opened nothing.
void TfrmAddIssuedProperty::CloseTables()
{
    if (!dtmJAILCFG) return;
    dtmJAILCFG->tblCfgIssueProp->close();
    dtmJAILCFG->tblCfgIssuePropSize->close();
}

// Places one row by fixed coordinates: index 0 starts at 10, index 2 at 110. Rows must be added in
// item order, since the vectors filled at the end are matched to the items by position alone.
void TfrmAddIssuedProperty::AddRow(int Index, const TIssuePropertyItem &Item, QWidget *Box)
{
    const int top = 10 + kRowHeight * Index;
    auto *check = new QCheckBox(Item.ItemName, Box);
    check->setObjectName(QStringLiteral("ckIssueProp%1").arg(Index + 1));
    QFont bold = check->font();
    bold.setBold(true);
    check->setFont(bold);
    check->setChecked(Item.Used);
    check->setGeometry(20, top, 380, 20);
    // Ticking or unticking a row makes the issue possible.
    connect(check, &QCheckBox::clicked, this, [this] { btnIssueProperty->setEnabled(true); });
    auto *quantityLabel = new QLabel(QStringLiteral("Quantity:"), Box);
    quantityLabel->setGeometry(40, top + 25, 80, 17);
    auto *quantity = new QSpinBox(Box);
    quantity->setObjectName(QStringLiteral("seQuantity%1").arg(Index + 1));
    // The range comes before the value, because a spin box clamps a new value to the range it has
    // at that moment.
    quantity->setRange(TIssuedProperty::MinQuantity, TIssuedProperty::MaxQuantity);
    quantity->setValue(1);
    quantity->setGeometry(100, top + 21, 60, 22);
    quantityLabel->setBuddy(quantity);
    auto *sizeLabel = new QLabel(QStringLiteral("Select Size (If applicable):"), Box);
    // The size list starts after its caption, however wide the font makes it.
    const int sizeLabelWidth = sizeLabel->fontMetrics().horizontalAdvance(sizeLabel->text()) + 4;
    sizeLabel->setGeometry(175, top + 25, sizeLabelWidth, 17);
    auto *size = new QComboBox(Box);
    size->setObjectName(QStringLiteral("dcbSize%1").arg(Index + 1));
    // Empty at first: no size.
    size->addItem(QString(), QVariant());
    // Without the configuration module the list keeps just its blank entry, so the row can still
    // be issued without a size.
    if (dtmJAILCFG)
        for (const TIssuePropertySize &s : TIssuedProperty::SizesOf(*dtmJAILCFG->tblCfgIssuePropSize, Item.KeyValue))
            size->addItem(s.Description, s.KeyValue);
    // With a caption 200 wide the list starts at 175 + 200 + 6 = 381 and its right edge is 630, so
    // the box grows to at least 650. A short caption leaves the start at 310.
    size->setGeometry(std::max(310, 175 + sizeLabelWidth + 6), top + 21, 250, 22);
    Box->setMinimumWidth(std::max(Box->minimumWidth(), size->geometry().right() + 20));
    sizeLabel->setBuddy(size);
    // All five vectors grow together; skipping one would pair later rows with the wrong quantity
    // or size.
    ckIssueProp.push_back(check);
    lblSpinEdit.push_back(quantityLabel);
    seQuantity.push_back(quantity);
    lblLookUpCombo.push_back(sizeLabel);
    dcbSize.push_back(size);
}

// Reads the widgets at the moment of the call, in display order. The row carries the item's
// Description, while the tick box shows its ItemName.
QList<TIssuedPropertyRow> TfrmAddIssuedProperty::TickedRows() const
{
    QList<TIssuedPropertyRow> rows;
    for (size_t i = 0; i < ckIssueProp.size(); ++i) {
        if (!ckIssueProp[i]->isChecked()) continue;
        const TIssuePropertyItem &item = xIssuePropertyItemRecs.at(qsizetype(i));
        TIssuedPropertyRow row;
        row.ItemKey = item.KeyValue;
        row.Item = item.Description;
        row.Quantity = seQuantity[i]->value();
        // Entry 0 is the blank one, so SizeKey and Size keep their defaults for it; -1, no
        // selection, is treated alike.
        if (dcbSize[i]->currentIndex() > 0) {
            row.SizeKey = dcbSize[i]->currentData().toString();
            row.Size = dcbSize[i]->currentText();
        }
        rows << row;
    }
    return rows;
}

void TfrmAddIssuedProperty::btnSelectAllClick()
{
    for (QCheckBox *c : ckIssueProp) c->setChecked(true);
    // setChecked doesn't emit clicked, so the rows' own handlers don't run and the button must be
    // set here.
    btnIssueProperty->setEnabled(true);
}

void TfrmAddIssuedProperty::btnClearSelectedClick()
{
    for (QCheckBox *c : ckIssueProp) c->setChecked(false);
    btnIssueProperty->setEnabled(false);
}

// Closes with accept only after Issue has returned; with no row ticked it accepts without writing
// anything. After an error the window stays open with the choices intact, and an AbortError leaves
// it open without a message.
void TfrmAddIssuedProperty::btnIssuePropertyClick()
{
    try {
        // Lives in the try block, so it is destroyed before the handler shows its warning.
        plat::BusyCursor busy;
        const QList<TIssuedPropertyRow> rows = TickedRows();
        if (!rows.isEmpty()) {
            TdtmHoldmark &m = OpenHoldmark();
            const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : nullptr;
            // The booking table's current row wins; the module's xsHMNO is used when that table is
            // missing, closed or empty.
            const QString bookNo = booking && booking->isActive() && !booking->isEmpty() ? booking->value(QStringLiteral("BOOKNO")).toString()
                                                                                         : m.xsHMNO;
            const QString user = m.xsHMUserName.trimmed();
            // Checked before the officer lookup and the write, so nothing is issued without a user
            // name.
            if (user.isEmpty()) throw plat::DbError(QStringLiteral("No user is signed in: the property cannot be issued."));
            // The clock is read once, so all rows of this issue are passed with the same time.
            TIssuedProperty::Issue(*m.dbJAIL, bookNo, GetLoginPERNO(user), plat::Clock::current().now(), rows);
        }
        accept();
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        const QString message = plat::Uncaught::messageOf(std::current_exception());
        const QString where = QStringLiteral("TfrmAddIssuedProperty.btnIssuePropertyClick");
        // The module is tested again because the failure may have come from opening it; the log
        // then gets N/A as the user.
        const QString user = dtmHoldmark && !dtmHoldmark->xsHMUserName.trimmed().isEmpty() ? dtmHoldmark->xsHMUserName : QStringLiteral("N/A");
        WriteErrorLog(user, message + QStringLiteral(" / procedure : ") + where, 0);
        plat::Prompt::current().warning(plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ") + where));
    }
}

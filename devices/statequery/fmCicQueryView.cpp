/*
 * Supplies the two modal windows the link opens and registers them where it looks for them. The
 * query window turns its edits into a map, hands that to the poster it was given, and keeps either
 * the answer or the exception until its event loop has ended; the picker reduces a list of
 * messages to an index. InstallStateQuery has to run before the link can show either window, since
 * the link reaches them only through the functions stored in CicQueryViews().
 */
#include "devices/statequery/fmCicQueryView.h"

#include "booking/BookingNeighbours.h"
#include "devices/statequery/CicService.h"
#include "devices/statequery/CicWorkingMessageForm.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// A null parent, or one that is not a widget, falls back to DialogOwner().
QWidget *ownerOf(QObject *parent)
{
    if (auto *w = qobject_cast<QWidget *>(parent)) return w;
    return DialogOwner();
}

// The officer types into these windows while the check shows its wait cursor.
struct ArrowCursor {
    // Qt stacks override cursors, so the destructor uncovers whichever cursor was set before; a
    // copy would restore twice, hence no copying.
    ArrowCursor() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QApplication::restoreOverrideCursor(); }
    ArrowCursor(const ArrowCursor &) = delete;
    ArrowCursor &operator=(const ArrowCursor &) = delete;
};

} // namespace

TfrmCicQueryView::TfrmCicQueryView(const TCicQueryForm &Form, std::function<QVariantMap(const QVariantMap &)> Post, QWidget *parent)
    : TQelThemeForm(parent), m_form(Form), m_post(std::move(Post))
{
    setObjectName(QStringLiteral("frmCicQueryView"));
    setWindowTitle(QStringLiteral("CIC Query - ") + Form.Title);
    lblTitle = new QLabel(Form.Title, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    auto *fields = new QFormLayout;
    // Edits are appended in the order of Form.Fields, and Send pairs the two lists by index. A key
    // without a prefill starts empty.
    for (const TCicQueryField &f : Form.Fields) {
        auto *edit = new QLineEdit(Form.Prefill.value(f.Key).toString(), this);
        edit->setObjectName(QStringLiteral("edt") + f.Key);
        edit->setMinimumWidth(320);
        edtFields << edit;
        fields->addRow(f.Caption.isEmpty() ? f.Key : f.Caption, edit);
    }
    auto *buttons = OkCancelRow(btnSend, btnCancel, false);
    btnSend->setText(QStringLiteral("Send Query"));
    connect(btnSend, &QPushButton::clicked, this, &TfrmCicQueryView::Send);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblTitle);
    layout->addLayout(fields);
    layout->addStretch(1);
    layout->addLayout(buttons);
}

void TfrmCicQueryView::Send()
{
    QVariantMap values;
    for (qsizetype i = 0; i < m_form.Fields.size(); ++i) values.insert(m_form.Fields.at(i).Key, edtFields.at(i)->text().trimmed());
    // The link's poster waits in a nested event loop, so clicks still arrive while it runs; the
    // disabled button keeps a second click from posting the query again.
    btnSend->setEnabled(false);
    btnSend->setToolTip(QStringLiteral("The query is being sent."));
    try {
        m_posted = m_post(values);
        accept();
    } catch (...) {
        // Held rather than thrown on, because an exception must not pass through Qt's event loop;
        // Show rethrows it once exec() has returned.
        m_failure = std::current_exception();
        reject();
    }
}

QVariantMap TfrmCicQueryView::Show(QObject *Parent, const TCicQueryForm &Form, const std::function<QVariantMap(const QVariantMap &)> &Post)
{
    ArrowCursor arrow;
    TfrmCicQueryView view(Form, Post, ownerOf(Parent));
    const int result = view.exec();
    // Checked before the result: a failed send also rejects the window and would otherwise look
    // like a cancel, which gives an empty map.
    if (view.m_failure) std::rethrow_exception(view.m_failure);
    return result == QDialog::Accepted ? view.Posted() : QVariantMap();
}

int SelectCicMessage(QObject *Parent, const QList<QVariantMap> &Messages)
{
    ArrowCursor arrow;
    TQelThemeForm dialog(ownerOf(Parent));
    dialog.setObjectName(QStringLiteral("frmCicMessages"));
    dialog.setWindowTitle(QStringLiteral("CIC Messages"));
    auto *list = new QListWidget(&dialog);
    auto *text = new QTextBrowser(&dialog);
    for (const QVariantMap &m : Messages)
        list->addItem(m.value(QStringLiteral("MessageType")).toString() + QStringLiteral("  ") + m.value(QStringLiteral("ResponseID")).toString());
    QObject::connect(list, &QListWidget::currentRowChanged, text, [text, Messages](int row) {
        text->setPlainText(row >= 0 && row < Messages.size() ? Messages.at(row).value(QStringLiteral("Data")).toString() : QString());
    });
    // Set after the connection so that the first message's text appears at once.
    list->setCurrentRow(0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    dialog.resize(600, 400);
    // Items are added in the order of Messages and never sorted, so the row is the index the
    // caller uses; -1 means nothing was picked.
    return dialog.exec() == QDialog::Accepted ? list->currentRow() : -1;
}

void InstallStateQuery()
{
    TCicQueryViews &views = CicQueryViews();
    views.ShowQueryView = &TfrmCicQueryView::Show;
    views.SelectMessage = &SelectCicMessage;
    TBookingNeighbours &n = BookingNeighbours();
    n.CreateCicService = []() -> std::shared_ptr<ICicService> { return std::make_shared<TCicService>(); };
    n.RunCicWantedCheck = [](ICicService &Service) { return RunCicWantedCheck(Service); };
}

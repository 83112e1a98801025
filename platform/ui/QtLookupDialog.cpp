/*
 * Shows a dataset's rows in a modal dialog and returns bookmarks of the rows chosen. The rows
 * reach the grid through two models, one reading the dataset and one laying the request's titles
 * over it. Each selection change updates a list of row numbers in the order of choosing, and that
 * list, not the grid, is turned into bookmarks once the dialog has closed. The search box and the
 * list's own buttons work on the same grid and the same list.
 */
#include "platform/ui/QtLookupDialog.h"

#include "platform/seam/LookupSearch.h"
#include "platform/ui/DatasetModel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace plat {

namespace {

// The list's own column titles over the fields' labels.
class TitledModel : public QIdentityProxyModel {
public:
    QStringList titles;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // A column without a title, or past the end of the titles, falls back to the header of the
        // source model.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && !titles.value(section).isEmpty())
            return titles.at(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

// The dialog on screen: the rows in a grid, a search box that moves to the
// row the text typed finds in the columns shown (plat::findLookupRow). A text no
// row holds is told under the box and leaves no row chosen; OK waits for one.
class QtLookupDialog : public LookupDialog {
public:
    // The handlers below hold references to locals of this method and to its arguments. That holds
    // because exec() blocks until the dialog is closed. The dataset's current record may have
    // moved when this returns.
    Result execute(Dataset &rows, const LookupRequest &request) override
    {
        QDialog dialog;
        dialog.setWindowTitle(request.caption);
        auto *layout = new QVBoxLayout(&dialog);
        auto *search = new QLineEdit(&dialog);
        search->setObjectName(QStringLiteral("edtSearch"));
        search->setClearButtonEnabled(true);
        if (request.upperCase)
            QObject::connect(search, &QLineEdit::textEdited, search, [search](const QString &text) {
                // Connected before the search handler further down, and slots run in the order
                // they were connected, so the search reads text already in capitals.
                if (text == text.toUpper()) return;
                const int cursor = search->cursorPosition();
                search->setText(text.toUpper());
                search->setCursorPosition(cursor);
            });
        layout->addWidget(search);
        auto *noMatch = new QLabel(&dialog);
        noMatch->setObjectName(QStringLiteral("lblNoMatch"));
        noMatch->setTextFormat(Qt::PlainText);
        noMatch->setStyleSheet(QStringLiteral("color: #B00000;"));
        noMatch->hide();
        layout->addWidget(noMatch);

        DatasetModel source(&rows);
        QStringList fields;
        TitledModel model;
        for (const LookupColumn &c : request.columns) {
            fields << c.field;
            model.titles << c.title;
        }
        // Titles and widths are given by position in the request, so both rely on the model
        // keeping the columns in this order.
        source.setColumns(fields.join(u';'));
        model.setSourceModel(&source);
        auto *grid = new QTableView(&dialog);
        grid->setObjectName(QStringLiteral("grdLookup"));
        grid->setModel(&model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(request.multiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        // Column widths are counted in the letter M: a width of 10 with an M of 11 pixels gives
        // 110. A width of 0 leaves the grid's default.
        const int charWidth = QFontMetrics(grid->font()).horizontalAdvance(u'M');
        for (int i = 0; i < request.columns.size(); ++i)
            if (request.columns.at(i).width > 0) grid->setColumnWidth(i, request.columns.at(i).width * charWidth);
        layout->addWidget(grid);

        // Rows chosen, in the order they were chosen.
        QList<int> order;
        // The signal carries only what changed, one index for each cell, so column 0 stands for
        // the row and a row is noted once. Choosing rows 4 and 1 and then dropping 4 takes the
        // list through 4, then 4 and 1, to 1.
        QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog,
                         [&](const QItemSelection &selected, const QItemSelection &deselected) {
                             for (const QModelIndex &i : deselected.indexes())
                                 if (i.column() == 0) order.removeAll(i.row());
                             for (const QModelIndex &i : selected.indexes())
                                 if (i.column() == 0 && !order.contains(i.row())) order.append(i.row());
                         });
        // Record numbers start at 1 and grid rows at 0, so record 3 selects row 2. This comes
        // after the connection above so that the first row chosen is noted in the list too.
        if (rows.recNo() > 0) grid->selectRow(rows.recNo() - 1);

        // The list's own buttons: each may read the rows again, which the
        // grid follows; what was chosen goes with the old rows.
        if (!request.buttons.isEmpty()) {
            auto *own = new QHBoxLayout;
            for (const LookupButton &b : request.buttons) {
                auto *button = new QPushButton(b.caption, &dialog);
                // Keeps Enter from pressing this button when the focus is on it or near it; Enter
                // is left to the dialog's default button.
                button->setAutoDefault(false);
                if (b.width > 0) button->setMinimumWidth(b.width);
                const std::function<void()> clicked = b.clicked;
                QObject::connect(button, &QPushButton::clicked, &dialog, [&, clicked] {
                    if (!clicked) return;
                    clicked();
                    noMatch->hide();
                    // Emptied by hand: a model reset drops the selection without emitting
                    // selectionChanged, and the old row numbers would then point at other records.
                    order.clear();
                    grid->clearSelection();
                    // Selecting the dataset's current record puts it into the emptied list through
                    // the selection handler. A list of several starts again with nothing chosen.
                    if (rows.recNo() > 0 && !request.multiSelect) grid->selectRow(rows.recNo() - 1);
                });
                own->addWidget(button);
            }
            own->addStretch(1);
            layout->addLayout(own);
        }
        auto *buttons = new QDialogButtonBox(request.cancelButton ? QDialogButtonBox::Ok | QDialogButtonBox::Cancel
                                                                  : QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok),
                                             &dialog);
        // A list of one choice is answered (OK, Enter) only with a row chosen.
        if (!request.multiSelect) {
            QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
            const auto followChoice = [ok, grid] { ok->setEnabled(grid->selectionModel()->hasSelection()); };
            QObject::connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, &dialog, followChoice);
            // Called once directly, because the first row was selected before this connection was
            // made.
            followChoice();
        }

        QObject::connect(search, &QLineEdit::textEdited, &dialog, [&] {
            // The box's text as shown (in capitals where the list asks for them).
            const QString text = search->text();
            noMatch->hide();
            // Blank text is no search: the message goes and the chosen row stays.
            if (text.trimmed().isEmpty() || request.columns.isEmpty()) return;
            // The search reads cells through the model in its display role, so it compares the
            // text the grid is given to show. A negative result means that no row was found.
            const int r = findLookupRow(model.rowCount(), model.columnCount(),
                                        [&model](int row, int column) { return model.data(model.index(row, column)).toString(); }, text);
            if (r < 0) {
                // Rows ticked in a list of several stay ticked.
                if (!request.multiSelect) {
                    grid->clearSelection();
                    // clearSelection leaves the current index where it was, so that is dropped
                    // separately.
                    grid->setCurrentIndex(QModelIndex());
                }
                noMatch->setText(QStringLiteral("No entry matches \"%1\".").arg(text.trimmed()));
                noMatch->show();
                return;
            }
            grid->setCurrentIndex(model.index(r, 0));
            if (!request.multiSelect) grid->selectRow(r);
            grid->scrollTo(model.index(r, 0));
        });

        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(grid, &QTableView::doubleClicked, &dialog, [&] {
            if (!request.multiSelect) dialog.accept();
        });
        layout->addWidget(buttons);
        // Wide enough for all columns and 40 pixels besides, but at least 360: columns of 500
        // pixels in all ask for 540.
        dialog.resize(qMax(360, grid->horizontalHeader()->length() + 40), 420);
        if (request.focusSearch) search->setFocus();
        else grid->setFocus();

        Result result;
        result.accepted = dialog.exec() == QDialog::Accepted;
        // Runs after Cancel as well, so a caller must look at accepted before using the selection.
        // Moving to each row to take its bookmark leaves the dataset on the row chosen last; with
        // nothing chosen the loop does not move it.
        for (int r : order) {
            rows.setRecNo(r + 1);
            result.selected.append(rows.bookmark());
        }
        return result;
    }
};

} // namespace

LookupDialog &screenLookupDialog()
{
    // One object serves every call. It has no fields, since all state of a dialog lives in
    // execute().
    static QtLookupDialog dialog;
    return dialog;
}

} // namespace plat

#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace picker {

// What the program handed the library: its main window and the connection
// string of the index database.
struct LibraryState {
    std::uintptr_t appHandle = 0;
    QString connectionString;
};
LibraryState &state();

// The search window of an index: criteria above, the matches below (ordered,
// at most kRowLimit), OK with the chosen row's key, Cancel with none.
class PickerWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRowLimit = 500;

    // `noun` and `plural` name what is searched for ("business", "businesses")
    // in the count below the matches.
    PickerWindow(QWidget *owner, plat::Connection &connection, const QString &keyField, const QString &noun,
                 const QString &plural);

    // The key of the chosen row; empty until OK.
    QString chosenKey() const { return m_chosen; }
    // Searches with the criteria as they stand; a failure is shown.
    void search();

protected:
    QFormLayout *criteria() const { return m_criteria; }
    QLineEdit *addTextCriterion(const QString &label, const QString &objectName);
    // Called when the window is complete, before it is shown.
    void finishLayout();

    // The search statement for the criteria: code-owned SQL whose values go
    // into params, bound by name.
    virtual QString searchSql(plat::ParamList &params) const = 0;
    // Declares the result columns with their captions and formats.
    virtual void declareFields(plat::Dataset &query) = 0;
    virtual void clearCriteria() = 0;

    // A LIKE pattern matching texts that start with `text`; the user's own
    // % and _ count as plain characters (escape character '\').
    static QString startsWith(const QString &text);

private:
    void choose();
    void updateButtons();

    plat::Dataset m_query;
    plat::DatasetModel *m_model = nullptr;
    QString m_keyField;
    QString m_noun;
    QString m_plural;
    QString m_chosen;
    QFormLayout *m_criteria = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_ok = nullptr;
};

// Runs a picker for one of the library's exports: `result` gets the chosen
// key (empty when none or when it does not fit). Nothing escapes: a failure
// is shown in a message box and leaves the result empty.
using PickerFactory = std::function<std::unique_ptr<PickerWindow>(QWidget *owner, plat::Connection &connection)>;
void runPicker(char *result, const QString &caption, const PickerFactory &make);

// Text from the program (UTF-8, may be null).
QString fromC(const char *text);

} // namespace picker

// The library's exports.
#define PICKER_EXPORT extern "C" __attribute__((visibility("default")))

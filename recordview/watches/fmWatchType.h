#pragma once

#include "foundation/utThemeSupport.h"

#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

// "Watch Types": the type of a watch chosen from the configured watch types.
// "&Save" is enabled by a choice; saving without a type is refused.
class TfrmWatchType : public TQelThemeForm {
    Q_OBJECT
public:
    explicit TfrmWatchType(QWidget *parent = nullptr);
    ~TfrmWatchType() override;

    // The type chosen (its key); empty when none.
    QString ChosenType() const;
    void SetType(const QString &Key);

    QLabel *lblWatchType;
    QComboBox *dcbWatchType;
    QPushButton *bbSave, *bbCancel;

public slots:
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Save is on while a type is chosen; off, it says so.
    void OfferSave(bool Chosen);
};

// Shows the dialog over the current type (none for a new watch) and answers
// the type saved, or nullopt when cancelled.
std::optional<QString> EditWatchType(const QString &CurrentTypeKey);

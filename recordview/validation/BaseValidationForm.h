#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;
class TValidationList;

// The failed rules of a validated list under the inmate's name: one panel per
// failure (its caption over its message), stacked in a scrolling column, and
// the number of failures in the corner. The first failure fills the designed
// panel; each further one gets a panel of its own, as high as its message
// needs. A derived dialog gives the caption and the count's wording.
class TfrmBaseValidation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBaseValidation(QWidget *parent = nullptr);

    // The list to show (validated; not owned) and the inmate's name.
    void SetValidationList(TValidationList *List) { FValidationList = List; }
    void SetInmateName(const QString &Name);

    // --- components
    QLabel *Label2, *lblInmateName, *lblFailureCount;
    QScrollArea *sbViewPanel;
    QWidget *pnlScrollable;
    QFrame *pnlFailureDisplay;
    QLabel *lblFailureCaption, *lblFailureMessage;
    QWidget *pnlButtons;
    QPushButton *btnOk;

    int TotalFailures() const { return FTotalFailures; }
    // Where the messages wrap.
    static constexpr int kMessageWidth = 470;

protected:
    virtual void ShowFailureCount() = 0;
    virtual void SetValidationCaption() = 0;
    // Lays the failures out (once, when first shown).
    void FormShow();
    void showEvent(QShowEvent *event) override;
    // The wheel scrolls the list wherever the mouse is over the window.
    void wheelEvent(QWheelEvent *event) override;
    // The count in the corner, in the colour of the dialog's kind.
    void SetFailureColour(const QColor &Colour);

    TValidationList *FValidationList = nullptr;
    int FTotalFailures = 0;
    int FNextTop = 0;

private:
    void ShowFailure(int Number, const QString &Caption, const QString &Message);
    bool FLaidOut = false;
};

#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>

class QToolButton;

enum TButtonType { btNone, btClose, btCancel };

// A Close or Cancel button of its own: the glyph above the caption, and a
// click that ends the modal dialog it sits on with the button's modal result,
// unless the dialog's owner sets the results itself.
class TfraJailButton : public QFrame {
    Q_OBJECT
public:
    // The modal results the button gives (the dialog's own numbering).
    static constexpr int mrNone = 0, mrCancel = 2, mrClose = 3;

    explicit TfraJailButton(QWidget *parent = nullptr);

    QToolButton *bbButton;

    // The glyphs: close, close disabled, cancel, cancel disabled.
    const QList<QPixmap> &Images() const { return m_images; }

    TButtonType ButtonType() const { return m_type; }
    // Caption, glyphs and (unless AppSetsModalResults) modal result of the type.
    void SetButtonType(TButtonType value);

    // The dialog's owner sets the modal results: the button gives none of its own.
    bool AppSetsModalResults() const { return m_appSetsModalResults; }
    void SetAppSetsModalResults(bool value);

    // What a click ends the dialog with (mrNone: the click leaves it open).
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }

private:
    void ShowType();
    void Clicked();

    QList<QPixmap> m_images;
    TButtonType m_type = btNone;
    bool m_appSetsModalResults = false;
    int m_modalResult = mrNone;
};

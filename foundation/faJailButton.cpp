#include "foundation/faJailButton.h"

#include <QDialog>
#include <QIcon>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kGlyphSize = 24;

int modalResultOf(TButtonType type)
{
    switch (type) {
    case btClose: return TfraJailButton::mrClose;
    case btCancel: return TfraJailButton::mrCancel;
    case btNone: break;
    }
    return TfraJailButton::mrNone;
}

} // namespace

TfraJailButton::TfraJailButton(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fraJailButton"));
    bbButton = new QToolButton(this);
    bbButton->setObjectName(QStringLiteral("bbButton"));
    bbButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bbButton->setCursor(Qt::PointingHandCursor);
    bbButton->setIconSize(QSize(kGlyphSize, kGlyphSize));
    bbButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bbButton);

    // Each glyph with its greyed form, drawn as the style greys a disabled icon.
    for (QStyle::StandardPixmap glyph : {QStyle::SP_DialogCloseButton, QStyle::SP_DialogCancelButton}) {
        const QIcon icon = style()->standardIcon(glyph, nullptr, this);
        m_images << icon.pixmap(kGlyphSize, kGlyphSize, QIcon::Normal) << icon.pixmap(kGlyphSize, kGlyphSize, QIcon::Disabled);
    }
    connect(bbButton, &QToolButton::clicked, this, &TfraJailButton::Clicked);

    ShowType();
    SetButtonType(btClose);
}

void TfraJailButton::SetButtonType(TButtonType value)
{
    if (value == m_type) return;
    m_type = value;
    ShowType();
}

void TfraJailButton::ShowType()
{
    const auto glyphs = [this](int normal) {
        QIcon icon;
        icon.addPixmap(m_images.at(normal), QIcon::Normal);
        icon.addPixmap(m_images.at(normal + 1), QIcon::Disabled);
        return icon;
    };
    switch (m_type) {
    case btNone:
        bbButton->setText(QStringLiteral("Not Set"));
        bbButton->setIcon(QIcon());
        break;
    case btClose:
        bbButton->setText(QStringLiteral("&Close"));
        bbButton->setIcon(glyphs(0));
        break;
    case btCancel:
        bbButton->setText(QStringLiteral("&Cancel"));
        bbButton->setIcon(glyphs(2));
        break;
    }
    if (!m_appSetsModalResults) m_modalResult = modalResultOf(m_type);
}

void TfraJailButton::SetAppSetsModalResults(bool value)
{
    m_appSetsModalResults = value;
    // The result the type gave goes (or comes back) with the property, so that
    // a button made as Close and then handed to its owner closes nothing; a
    // result the owner gave stays.
    if (!value) m_modalResult = modalResultOf(m_type);
    else if (m_modalResult == modalResultOf(m_type)) m_modalResult = mrNone;
}

void TfraJailButton::Clicked()
{
    auto *dialog = qobject_cast<QDialog *>(window());
    if (m_modalResult == mrNone || !dialog || !dialog->isModal()) return;
    // Cancel is the dialog's rejection; any other result ends it with its number.
    if (m_modalResult == mrCancel) dialog->reject();
    else dialog->done(m_modalResult);
}

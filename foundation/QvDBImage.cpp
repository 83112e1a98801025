/*
 * Keeps the decoded picture at full size and displays a scaled copy. Dataset signals reload it
 * from the field, ShowBytes replaces it directly, and both end in ShowScaled, which a resize also
 * runs without reading the field again.
 */
#include "foundation/QvDBImage.h"

#include "foundation/GraphicSupport.h"
#include "platform/db/Dataset.h"

#include <QPixmap>

TQvDBImage::TQvDBImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setMinimumSize(1, 1);
    // Ignoring the size hint keeps a large pixmap from pushing the layout wider.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TQvDBImage::SetDataField(plat::Dataset *dataSet, const QString &fieldName)
{
    // Without this, binding the same dataset twice would load the picture twice per signal.
    if (m_dataSet) disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    if (dataSet) {
        connect(dataSet, &plat::Dataset::reset, this, &TQvDBImage::LoadPicture);
        connect(dataSet, &plat::Dataset::scrolled, this, &TQvDBImage::LoadPicture);
        connect(dataSet, &plat::Dataset::rowChanged, this, &TQvDBImage::LoadPicture);
        connect(dataSet, &plat::Dataset::stateChanged, this, &TQvDBImage::LoadPicture);
    }
    LoadPicture();
}

void TQvDBImage::LoadPicture()
{
    m_picture = QImage();
    const plat::Field *field = m_dataSet && m_dataSet->isActive() && !m_dataSet->isEmpty() ? m_dataSet->findField(m_fieldName) : nullptr;
    if (field) TEnhBlobField(*field).SaveToPicture(m_picture);
    ShowScaled();
}

void TQvDBImage::ShowBytes(const QByteArray &bytes)
{
    // Otherwise the next row change would overwrite these bytes.
    if (m_dataSet) disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = nullptr;
    m_picture = TEnhBlobField::PictureOf(bytes);
    ShowScaled();
}

void TQvDBImage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    ShowScaled();
}

void TQvDBImage::ShowScaled()
{
    if (m_picture.isNull()) {
        clear();
        return;
    }
    // Scaling from m_picture keeps detail through repeated resizes; 400x200 in a 100x100 control
    // gives 100x50.
    setPixmap(QPixmap::fromImage(m_picture.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

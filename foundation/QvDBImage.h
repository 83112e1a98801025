#pragma once

#include <QImage>
#include <QLabel>
#include <QPointer>

namespace plat {
class Dataset;
}

// A picture control bound to a blob field: it shows the picture of the
// current row (recognised by TEnhBlobField) and follows the row. A field it
// cannot show leaves the control empty. Stretched: the picture fills the
// control, keeping its proportions.
class TQvDBImage : public QLabel {
    Q_OBJECT
public:
    explicit TQvDBImage(QWidget *parent = nullptr);

    void SetDataField(plat::Dataset *dataSet, const QString &fieldName);
    // Reads the field again.
    void LoadPicture();
    // Shows these bytes (as a field would hold them) and stops following a field.
    void ShowBytes(const QByteArray &bytes);
    const QImage &Picture() const { return m_picture; }
    bool HasPicture() const { return !m_picture.isNull(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ShowScaled();

    QPointer<plat::Dataset> m_dataSet;
    QString m_fieldName;
    QImage m_picture;
};

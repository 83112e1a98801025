#pragma once

#include "foundation/utThemeSupport.h"

#include <QByteArray>
#include <QLabel>
#include <QPushButton>
#include <optional>

class TQvDBImage;
namespace plat {
class DataGrid;
class Dataset;
} // namespace plat

// "Select Mug Shot": a person's mug shots from the name index, newest first,
// with the picture of the row in front. "&Ok" takes that row; the close box
// takes none.
class TfrmSelectMugShot : public TQelThemeForm {
    Q_OBJECT
public:
    // mugShots: the person's mug-shot list (qryMNI_All_MUGS_Specific_Person), opened on show.
    TfrmSelectMugShot(plat::Dataset &mugShots, const QString &PersonMNINo, QWidget *parent = nullptr);

    plat::DataGrid *DBGridMNI_MUG;
    TQvDBImage *imgMugShot;
    QLabel *pnlNoPhoto;
    QPushButton *bbOk;

    QString FPersonMNINo;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPreview();
    plat::Dataset &m_mugShots;
};

// Shows the picker over the person's mug shots (the name index module's list)
// and answers IMAGE01 of the row current when "&Ok" closed it (empty when the
// person has none); nullopt when the picker was closed without "&Ok".
// An error is shown (" / procedure: ShowMugshotsForPerson") and answers nullopt.
std::optional<QByteArray> ShowMugshotsForPerson(const QString &PersonMNINo);

/*
 * Builds a modal picker over a dataset the caller lends: a grid of date, time and image type
 * beside a preview that follows the current row. The constructor only builds the widgets and
 * connects the signals; the query runs when the window is shown, with the person's number as its
 * parameter. ShowMugshotsForPerson lends the name index module's query, runs the dialog and reads
 * the picture from the row the dataset was left on. The dataset's cursor is thus the sole record
 * of the choice, so nothing may move it between "&Ok" and that read.
 */
#include "booking/fmSelectMugShot.h"

#include "booking/dmJailMNI.h"
#include "foundation/QvDBImage.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/DataGrid.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// The two lists run in parallel: the position of a code here is the position of its caption below,
// so change both together. "I" stands at index 2, which gives "Injury".
const QStringList kImageTypes = {QStringLiteral("F"), QStringLiteral("B"), QStringLiteral("I"), QStringLiteral("P"), QStringLiteral("T")};
const QStringList kImageTypeNames = {QStringLiteral("Frontal"), QStringLiteral("Full Body"), QStringLiteral("Injury"),
                                     QStringLiteral("Profile"), QStringLiteral("Scars/Marks/Tatoo")};

// Answers nullopt for any role but display and an empty text for a null value. An exception from
// the formatter ends here as a warning and a blank cell, so one bad value does not break the grid.
std::optional<QVariant> shown(const QVariant &value, int role, const std::function<QString(const QVariant &)> &text)
{
    if (role != Qt::DisplayRole) return std::nullopt;
    if (value.isNull() || !value.isValid()) return QString();
    try {
        return text(value);
    } catch (const std::exception &e) {
        plat::Prompt::current().warning(QString::fromStdString(e.what()) +
                                        QStringLiteral(" / procedure: TfrmSelectMugShot.DBGridMNI_MUGDrawDataCell"));
        return QString();
    }
}

} // namespace

TfrmSelectMugShot::TfrmSelectMugShot(plat::Dataset &mugShots, const QString &PersonMNINo, QWidget *parent)
    : TQelThemeForm(parent), FPersonMNINo(PersonMNINo), m_mugShots(mugShots)
{
    setObjectName(QStringLiteral("frmSelectMugShot"));
    setWindowTitle(QStringLiteral("Select Mug Shot"));
    SetPosition(TFormPosition::ScreenCenter);
    resize(640, 400);

    plat::GridColumn date{QStringLiteral("DATE"), QStringLiteral("Date"), QStringLiteral("Taken On"), plat::GridColumn::Text, 10, {}};
    date.display = [](const QVariant &v, int role) {
        return shown(v, role, [](const QVariant &x) { return x.toDateTime().date().toString(QStringLiteral("MM/dd/yyyy")); });
    };
    // Date and time are two fields, each read as a date-time of which one half is shown. 14:05
    // comes out as "02:05 PM".
    plat::GridColumn time{QStringLiteral("TIME"), QStringLiteral("Time"), QStringLiteral("Taken On"), plat::GridColumn::Text, 8, {}};
    time.display = [](const QVariant &v, int role) {
        return shown(v, role, [](const QVariant &x) { return x.toDateTime().time().toString(QStringLiteral("hh:mm AP")); });
    };
    plat::GridColumn type{QStringLiteral("IMAGE_TYPE"), QStringLiteral("Image Type"), QString(), plat::GridColumn::Text, 16, {}};
    type.display = [](const QVariant &v, int role) {
        return shown(v, role, [](const QVariant &x) {
            // Codes match without regard to case or outer spaces, so " f " gives "Frontal". An
            // unknown code is shown as it is stored.
            const int i = int(kImageTypes.indexOf(x.toString().trimmed().toUpper()));
            return i < 0 ? x.toString() : kImageTypeNames.at(i);
        });
    };
    DBGridMNI_MUG = new plat::DataGrid(QStringLiteral("DBGridMNI_MUG"), {date, time, type}, this);
    DBGridMNI_MUG->setDataSet(&mugShots);

    auto *preview = new QWidget(this);
    preview->setObjectName(QStringLiteral("pnlPicture"));
    auto *stack = new QVBoxLayout(preview);
    imgMugShot = new TQvDBImage(preview);
    imgMugShot->setObjectName(QStringLiteral("imgMugShot"));
    pnlNoPhoto = new QLabel(QStringLiteral("NO PHOTO AVAILABLE"), preview);
    pnlNoPhoto->setObjectName(QStringLiteral("pnlNoPhoto"));
    pnlNoPhoto->setAlignment(Qt::AlignCenter);
    stack->addWidget(imgMugShot, 1);
    stack->addWidget(pnlNoPhoto, 1);
    preview->setMinimumWidth(240);

    bbOk = new QPushButton(QStringLiteral("&Ok"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(DBGridMNI_MUG, 1);
    top->addWidget(preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // The dataset outlives the window; Qt drops both connections when the window is destroyed.
    connect(&mugShots, &plat::Dataset::scrolled, this, &TfrmSelectMugShot::ShowPreview);
    connect(&mugShots, &plat::Dataset::reset, this, &TfrmSelectMugShot::ShowPreview);
}

void TfrmSelectMugShot::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Running the query again then would throw away the row the user had chosen.
    if (event->spontaneous()) return;
    // The list may still be open for another person, so it is closed before the parameter changes
    // and opened anew.
    m_mugShots.close();
    m_mugShots.paramByName(QStringLiteral("VORNID")).value = FPersonMNINo;
    m_mugShots.open();
    m_mugShots.first();
    imgMugShot->SetDataField(&m_mugShots, QStringLiteral("IMAGE01"));
    // Signals sent while the list was opening could reach ShowPreview before the image had its
    // field, so the preview is drawn once more here.
    ShowPreview();
}

void TfrmSelectMugShot::ShowPreview()
{
    // The picture is loaded before HasPicture is asked, so the answer belongs to the current row.
    // Exactly one of image and label is left showing.
    imgMugShot->LoadPicture();
    const bool picture = imgMugShot->HasPicture();
    imgMugShot->setVisible(picture);
    pnlNoPhoto->setVisible(!picture);
}

std::optional<QByteArray> ShowMugshotsForPerson(const QString &PersonMNINo)
{
    if (!dtmJailMNI) return std::nullopt;
    plat::Dataset &mugShots = *dtmJailMNI->qryMNI_All_MUGS_Specific_Person;
    // Declared before the picker, so the list is closed after the window is gone and after the
    // returned bytes have been read.
    const auto closeList = qScopeGuard([&] { mugShots.close(); });
    try {
        TfrmSelectMugShot picker(mugShots, PersonMNINo, DialogOwner());
        if (picker.exec() != QDialog::Accepted) return std::nullopt;
        // Pictures are bytes: nothing is trimmed from them.
        if (!mugShots.isActive() || mugShots.isEmpty()) return QByteArray();
        return mugShots.fieldByName(QStringLiteral("IMAGE01")).asBlob();
    } catch (const std::exception &) {
        plat::Prompt::current().warning(
            plat::Uncaught::toldText(std::current_exception(), QStringLiteral(" / procedure: ShowMugshotsForPerson")));
        return std::nullopt;
    }
}

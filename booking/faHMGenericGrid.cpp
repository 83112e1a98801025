/*
 * Wraps one grid and decides the look of each cell as it is painted. The page's own look is asked
 * first; if it gives no answer, the list found for the bound dataset supplies colours and font.
 * Exceptions from either are caught in the callback and told through ColouringFailed.
 */
#include "booking/faHMGenericGrid.h"

#include "booking/HMGenericGridLook.h"
#include "booking/dmHoldmark.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QTimer>
#include <QVBoxLayout>

TfraHMGenericGrid::TfraHMGenericGrid(const QList<plat::GridColumn> &columns, QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("fraHMGenericGrid"));
    wwDBGrid1 = new plat::DataGrid(QStringLiteral("wwDBGrid1"), columns, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wwDBGrid1);

    // The list is worked out per cell from what the grid shows, so a page may
    // bind the grid to another data source at any time.
    wwDBGrid1->setCellLook([this](int row, const QString &field, int role) -> std::optional<QVariant> {
        if (FRowLook) {
            try {
                if (std::optional<QVariant> own = FRowLook(row, field, role)) return own;
            } catch (...) {
                // A page's look may be there to hide a row's contents, so a failure answers with
                // an empty value; nullopt would let the cell show.
                ColouringFailed(plat::Uncaught::messageOf(std::current_exception()));
                return QVariant();
            }
        }
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole) return std::nullopt;
        // The grid asks while painting: nothing may leave this handler.
        try {
            plat::Dataset *ds = wwDBGrid1->dataSet();
            if (!dtmHoldmark || !ds || !ds->isActive()) return std::nullopt;
            const hmgridlook::THMGridList list = hmgridlook::ListOf(*dtmHoldmark, ds);
            if (list == hmgridlook::THMGridList::None) return std::nullopt;
            // A flag whose field the bound dataset lacks counts as not set.
            const auto flag = [ds, row](const QString &name) {
                const plat::Field *f = ds->findField(name);
                return f && ds->valueAt(row, f->index()).toBool();
            };
            return hmgridlook::CellData(list, field, role, flag, wwDBGrid1->font());
        } catch (...) {
            ColouringFailed(plat::Uncaught::messageOf(std::current_exception()));
            return std::nullopt;
        }
    });
}

void TfraHMGenericGrid::ColouringFailed(const QString &message)
{
    // Set before the message is queued, so many cells failing in one paint give one warning. The
    // zero timer lets painting finish first, and a frame destroyed meanwhile drops the message.
    if (m_failureShown) return;
    m_failureShown = true;
    QTimer::singleShot(0, this, [message] {
        plat::Prompt::current().warning(message + QStringLiteral(" / procedure: TfraHMGenericGrid.wwDBGrid1CalcCellColors"));
    });
}

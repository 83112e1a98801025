/*
 * Presents the persons of the current incident in a grid over the module's qryIncPer dataset, with
 * a legend and a panel of four buttons. Each button carries an action bound to the method that
 * runs it, to an FRules test that enables it and to an FRules text that explains it. Signals from
 * the persons and incident datasets schedule those tests anew, so the buttons follow the data. The
 * panel is a second gate: it starts disabled, and SetEditUnlocked switches it. Adding and deleting
 * post the incident's pending edits before they touch the persons, and PersonsChanged tells the
 * owner afterwards.
 */
#include "legal/incidents/faIncPersons.h"

#include "foundation/FieldText.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/utQVLinkDll.h"
#include "foundation/QvMSAccess.h"
#include "legal/incidents/dmHMIncident.h"
#include "legal/incidents/fmIncStatement.h"
#include "legal/incidents/fmPersonsSelec.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "legal/incidents/IncidentReportRules.h"

#include <QAction>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Prefix of the routine names given to the actions below; it carries the window's class name, not
// this page's.
const QString kPersonsWindow = QStringLiteral("TfrmHMIncident.");

// Builds a column formatter. The format is captured by value, so the returned function stays valid
// after this call.
plat::GridColumn::Display personShownAs(const QString &format)
{
    return [format](const QVariant &value, int role) -> std::optional<QVariant> {
        // Only a non-null QDateTime is formatted, and only for display. A plain QDate or QTime has
        // another type id and gets no answer here, like a null value or another role.
        if (role != Qt::DisplayRole || value.isNull() || value.metaType().id() != QMetaType::QDateTime) return std::nullopt;
        return value.toDateTime().toString(format);
    };
}

} // namespace

// The page keeps a reference to Module, which must therefore outlive it. Actions come first
// because the buttons take them as arguments, and the bindings come last, when grid and panel
// exist.
TfraIncPersons::TfraIncPersons(TdtmHMIncident &Module, QWidget *parent) : QWidget(parent), FModule(Module), FRules(Module)
{
    setObjectName(QStringLiteral("tsPersonsInvolved"));
    FActions = new plat::ActionList(this);
    actAddPersonsInvolved = FActions->add("actAddPersonsInvolved", QStringLiteral("&Add"));
    actDeletePersonInvolved = FActions->add("actDeletePersonInvolved", QStringLiteral("&Delete"));
    actPersonsInvolvedStatement = FActions->add("actPersonsInvolvedStatement", QStringLiteral("&Statement"));
    actPersonsEnvolvedEditVIew = FActions->add("actPersonsEnvolvedEditVIew", QStringLiteral("&Edit/View MNI Record"));

    // The date and time formats are read once, here; a later change of them reaches only pages
    // built afterwards.
    dbgrdPersonsInvolved = new plat::DataGrid(
        QStringLiteral("dbgrdPersonsInvolved"),
        {{QStringLiteral("ST_DATE"), QStringLiteral("Date"), QStringLiteral("Added"), plat::GridColumn::Text, 10,
          personShownAs(QvDateTimeFormats::ShortDate())},
         {QStringLiteral("ST_TIME"), QStringLiteral("Time"), QStringLiteral("Added"), plat::GridColumn::Text, 8,
          personShownAs(QvDateTimeFormats::ShortTime())},
         {QStringLiteral("LNAME"), QStringLiteral("Last"), QStringLiteral("Name"), plat::GridColumn::Text, 16},
         {QStringLiteral("FNAME"), QStringLiteral("First"), QStringLiteral("Name"), plat::GridColumn::Text, 14},
         {QStringLiteral("MNAME"), QStringLiteral("Middle"), QStringLiteral("Name"), plat::GridColumn::Text, 12},
         {QStringLiteral("PERSONTYPE"), QStringLiteral("Type")},
         {QStringLiteral("PERVORNID"), QStringLiteral("MNI No."), {}, plat::GridColumn::Text, 12}},
        this);
    dbgrdPersonsInvolved->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrdPersonsInvolved->setDataSet(Module.qryIncPer);
    // Decides the look of one cell at each request, reading datasets and rules as they are at that
    // moment. An empty optional means that this function has nothing to say about the role.
    dbgrdPersonsInvolved->setCellLook([this](int row, const QString &field, int role) -> std::optional<QVariant> {
        const plat::Dataset &persons = *FModule.qryIncPer;
        // Keeps valueAt away from a row index outside the rows the dataset holds now.
        if (row < 0 || row >= persons.rowCountForView()) return std::nullopt;
        const bool typeColumn = field.compare(u"PERSONTYPE", Qt::CaseInsensitive) == 0;
        // Masking covers all rows, not single persons: the type cell turns blank and every other
        // cell shows kJuvenile. It has to come before the other tests, which would let the stored
        // text through.
        if (role == Qt::DisplayRole && FRules.MaskJuvenile())
            return typeColumn ? QVariant(QString()) : QVariant(TPersonsInvolvedRules::kJuvenile);
        // Reads the requested row by index instead of the current record, so painting does not
        // move the dataset's cursor. A column the query lacks gives an invalid QVariant.
        const auto at = [&persons, row](const char *name) {
            const plat::Field *f = persons.findField(QLatin1String(name));
            return f ? persons.valueAt(row, f->index()) : QVariant();
        };
        if (role == Qt::ForegroundRole) {
            // The column plays no part here, so the whole row takes the colour of its type.
            switch (TPersonsInvolvedRules::ColourOfType(at("PERSONTYPE").toString())) {
            case TPersonsInvolvedRules::TTypeColour::Red: return QVariant(QBrush(QColor(Qt::red)));
            case TPersonsInvolvedRules::TTypeColour::Green: return QVariant(QBrush(QColor(Qt::darkGreen)));
            case TPersonsInvolvedRules::TTypeColour::Navy: return QVariant(QBrush(QColor(0, 0, 128)));
            case TPersonsInvolvedRules::TTypeColour::None: return std::nullopt;
            }
        }
        if (role == Qt::FontRole && TPersonsInvolvedRules::HasStatement(at("STATEMENT"))) {
            // Starting from the grid's own font keeps family and size; only the slant changes.
            QFont font = dbgrdPersonsInvolved->font();
            font.setItalic(true);
            return QVariant(font);
        }
        return std::nullopt;
    });

    auto *legend = new QHBoxLayout;
    legend->addWidget(new QLabel(QStringLiteral("Type of Person:"), this));
    // These style sheet names give the same shades as the row brushes above: red, dark green (0,
    // 128, 0) and navy (0, 0, 128). Change both places together.
    for (auto [caption, colour] : {std::pair{"Inmate", "red"}, {"Officer", "green"}, {"Visitor", "navy"}}) {
        auto *l = new QLabel(QLatin1String(caption), this);
        l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(colour)));
        legend->addWidget(l);
    }
    auto *italic = new QLabel(QStringLiteral("Entries that are italicized have Statements."), this);
    italic->setStyleSheet(QStringLiteral("font-style: italic;"));
    legend->addWidget(italic);
    legend->addStretch(1);

    pnlPersonButtons = new QWidget(this);
    pnlPersonButtons->setObjectName(QStringLiteral("pnlPersonButtons"));
    btnAddPerson = plat::ActionList::button("btnAddPerson", QStringLiteral("&Add"), actAddPersonsInvolved, pnlPersonButtons);
    btnDeletePerson = plat::ActionList::button("btnDeletePerson", QStringLiteral("&Delete"), actDeletePersonInvolved, pnlPersonButtons);
    btnStatement = plat::ActionList::button("btnStatement", QStringLiteral("&Statement"), actPersonsInvolvedStatement, pnlPersonButtons);
    btnPersonMNI =
        plat::ActionList::button("btnPersonMNI", QStringLiteral("Edit/&View MNI Record"), actPersonsEnvolvedEditVIew, pnlPersonButtons);
    auto *buttons = new QHBoxLayout(pnlPersonButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {btnAddPerson, btnDeletePerson, btnStatement, btnPersonMNI}) buttons->addWidget(b);
    buttons->addStretch(1);
    // Disabling the panel disables its child buttons whatever their actions say. A button
    // therefore works only when the panel is on and its own rule agrees.
    pnlPersonButtons->setEnabled(false);
    pnlPersonButtons->setToolTip(TIncidentReportRules::LockedWhy());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgrdPersonsInvolved, 1);
    layout->addLayout(legend);
    layout->addWidget(pnlPersonButtons);

    FActions->bind(actAddPersonsInvolved, [this] { actAddPersonsInvolvedExecute(); }, [this] { return FRules.AddEnabled(); },
                   kPersonsWindow + QStringLiteral("actAddPersonsInvolvedExecute"));
    FActions->bind(actDeletePersonInvolved, [this] { actDeletePersonInvolvedExecute(); }, [this] { return FRules.DeleteEnabled(); },
                   kPersonsWindow + QStringLiteral("actDeletePersonInvolvedExecute"));
    FActions->bind(actPersonsInvolvedStatement, [this] { actPersonsInvolvedStatementExecute(); },
                   [this] { return FRules.StatementEnabled(); }, kPersonsWindow + QStringLiteral("actPersonsInvolvedStatementExecute"));
    FActions->bind(actPersonsEnvolvedEditVIew, [this] { actPersonsEnvolvedEditVIewExecute(); }, [this] { return FRules.EditViewEnabled(); },
                   kPersonsWindow + QStringLiteral("actPersonsEnvolvedEditVIewExecute"));
    FActions->explain(actAddPersonsInvolved, [this] { return FRules.AddWhy(); });
    FActions->explain(actDeletePersonInvolved, [this] { return FRules.DeleteWhy(); });
    FActions->explain(actPersonsInvolvedStatement, [this] { return FRules.StatementWhy(); });
    FActions->explain(actPersonsEnvolvedEditVIew, [this] { return FRules.EditViewWhy(); });
    // The casts give the list a single element type, which a braced list in a range loop needs.
    for (plat::Dataset *d : {static_cast<plat::Dataset *>(Module.qryIncPer), static_cast<plat::Dataset *>(Module.tblIncide)}) {
        connect(d, &plat::Dataset::reset, FActions, &plat::ActionList::scheduleUpdate);
        connect(d, &plat::Dataset::stateChanged, FActions, &plat::ActionList::scheduleUpdate);
        connect(d, &plat::Dataset::rowChanged, FActions, &plat::ActionList::scheduleUpdate);
    }
    // The cell look is computed on request and not stored, so a reload of the incident has to ask
    // the grid for a new look itself.
    connect(Module.tblIncide, &plat::Dataset::reset, dbgrdPersonsInvolved, &plat::DataGrid::refreshLook);
}

// Brings the actions up to date at once, without waiting for a dataset signal.
void TfraIncPersons::SetEditUnlocked(bool On)
{
    pnlPersonButtons->setEnabled(On);
    pnlPersonButtons->setToolTip(On ? QString() : TIncidentReportRules::LockedWhy());
    FActions->update();
}

// Cells drawn before the rights were read may have been masked by other answers, hence the new
// look straight after loading.
void TfraIncPersons::LoadRights()
{
    FRules.LoadRights();
    dbgrdPersonsInvolved->refreshLook();
}

// The selection window hands its result back through key. PersonsAdded and PersonsChanged follow
// even when key stays empty; only the move of the focus depends on it. If the post throws, the
// selection does not open.
void TfraIncPersons::actAddPersonsInvolvedExecute()
{
    plat::Dataset &incident = *FModule.tblIncide;
    if (incident.isEditing()) incident.post();
    QString key;
    ViewPersonsSelection(key);
    FRules.PersonsAdded(key);
    if (!key.isEmpty()) dbgrdPersonsInvolved->setFocus();
    emit PersonsChanged();
}

void TfraIncPersons::actDeletePersonInvolvedExecute()
{
    // The report's pending edits go first, so that they cannot write back the inmate a deletion empties.
    plat::Dataset &incident = *FModule.tblIncide;
    if (incident.isEditing()) incident.post();
    // Silent ends the command with no signal and no change of focus; every other result counts as
    // something the window has to hear about.
    if (FRules.DeletePersonInvolved() == TPersonsInvolvedRules::TDeleteResult::Silent) return;
    emit PersonsChanged();
    dbgrdPersonsInvolved->setFocus();
}

// A failure is shown here and goes no further, so the grid is refreshed in either case. The
// refresh matters because a statement added or removed changes which rows are italic.
void TfraIncPersons::actPersonsInvolvedStatementExecute()
{
    try {
        ViewIncidentPersonStatement(FModule);
    } catch (...) {
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()));
    }
    dbgrdPersonsInvolved->refreshLook();
}

void TfraIncPersons::actPersonsEnvolvedEditVIewExecute()
{
    // Takes the number from the dataset's current record. Without one there is nothing to look up,
    // so the user is told and the link is not called.
    const QString id = textOf(*FModule.qryIncPer, QStringLiteral("PERVORNID"));
    if (id.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There is not an MNI No. available for the record you want to view."));
        return;
    }
    LinkMasterNameIndex(id, FModule.xsUserName, QStringLiteral("Incident Report"), false);
}

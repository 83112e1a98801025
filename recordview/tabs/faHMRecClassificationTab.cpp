/*
 * Edits the custody, watch, visitation, work, keep-from and skill data of a booking on five pages.
 * Build makes the pages and binds their editors to the booking's fields; Activate reopens the
 * logs, fills the code lists and refreshes the bindings, and UpdateEditing then opens or closes
 * the editors by the user's rights. Clicks run through handlers that leave the record's changes to
 * FRules, FFields, FSkills or FVisitorCommands. Editors listed in FClassificationBindings share
 * one right; the keep-from fields have bindings of their own. An interview menu or watch rights
 * handed over before Build are kept and applied by BuildHousing.
 */
#include "recordview/tabs/faHMRecClassificationTab.h"

#include "booking/dmHoldmark.h"
#include "booking/fmKPFROM.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "foundation/dmSpellCheck.h"
#include "foundation/fmMemoDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/DateTimeEdit.h"
#include "platform/ui/NamedEditors.h"
#include "recordview/BookingFields.h"
#include "recordview/ClassificationRules.h"
#include "recordview/InmateRecord.h"
#include "recordview/InmateSkills.h"
#include "recordview/RecordSecurity.h"
#include "recordview/VisitorCommands.h"
#include "recordview/watches/faHMWatches.h"
#include "recordview/validation/BusyDisplay.h"
#include "recordview/validation/WorkingMessageForm.h"
#include "recordview/worklog/fmWorkLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QEvent>

namespace {

// The colour a colour column of the configuration holds (red in the low byte).
QColor storedColor(const QVariant &value)
{
    // Red is the low byte: 255 gives pure red, and 33023, which is 80FF in hexadecimal, gives red
    // 255, green 128 and blue 0. Text that is no number and a negative value give an invalid
    // colour, which UpdateEditing shows as the plain window colour. Bits above the third byte are
    // dropped.
    bool ok = false;
    const qlonglong c = value.toLongLong(&ok);
    if (!ok || c < 0) return {};
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The combo's items from a configuration list: the code as the item's data,
// the code and its description as the text; the field shown again after.
void FillCodes(QComboBox *combo, plat::Dataset &list, const char *codeField, const char *descriptionField)
{
    if (!list.isActive()) list.open();
    // The chosen code is read before clear() drops it, and looked up again after the refill.
    const QString current = combo->currentData().toString();
    combo->clear();
    // The empty choice clears the code.
    combo->addItem(QString(), QString());
    // Walks the dataset itself, so its current row ends up past the last entry; a caller that
    // needs the row has to place it again.
    for (list.first(); !list.eof(); list.next()) {
        const QString code = list.fieldByName(QLatin1String(codeField)).asString().trimmed();
        const QString description = list.fieldByName(QLatin1String(descriptionField)).asString().trimmed();
        // Code MIN with description Minimum shows as MIN - Minimum and keeps MIN as its data;
        // without a description the code stands alone. Handlers read the data, so the text can
        // change without touching what is stored.
        combo->addItem(description.isEmpty() ? code : code + QStringLiteral(" - ") + description, code);
    }
    // findData returns -1 for a code the list no longer has, which leaves the combo without a
    // choice; an empty code lands on the blank first item.
    combo->setCurrentIndex(combo->findData(current));
}

} // namespace

// The rules, skills and field helpers are made with the tab rather than with its page and work on
// the same record, so they are ready when Build loads the skills and when its connections fire.
TfaHMRecClassificationTab::TfaHMRecClassificationTab(TInmateRecord &Record, TRecordVisitorCommands &VisitorCommands, QWidget *parent)
    : TfaHMRecTab(Record, "tbsClassification", parent), FVisitorCommands(VisitorCommands), FRules(std::make_unique<TClassificationRules>(Record)),
      FSkills(std::make_unique<TInmateSkills>(Record)), FFields(std::make_unique<TBookingFields>(Record)) {}

// The order of the four builders fixes the page numbers: Housing 0, Specials 1, the two keep-from
// pages 2 and 3, Skills 4. UpdateEditing touches widgets from each of the builders and therefore
// comes last.
void TfaHMRecClassificationTab::Build()
{
    pgctrlClassification = new QTabWidget(this);
    pgctrlClassification->setObjectName(QStringLiteral("pgctrlClassification"));
    BuildHousing();
    BuildSpecials();
    BuildKeepFrom();
    BuildSkills();
    // Under the pages: the inmate's work log.
    bbWorkLog = new QPushButton(QStringLiteral("Work Log"), this);
    bbWorkLog->setObjectName(QStringLiteral("bbWorkLog"));
    connect(bbWorkLog, &QPushButton::clicked, this, [this] { bbWorkLogClick(); });
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(bbWorkLog);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlClassification);
    layout->addLayout(bottom);
    // Each time the Housing or Specials page is shown, its main group takes its size.
    connect(pgctrlClassification, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0) grpConfinementWatches->resize(856, 269);
        if (index == 1) grpVisitationRestrictions->resize(858, 273);
    });
    // Primed with the opposite of the stored flag, so that the next UpdateVisitationStatus finds a
    // difference and draws the indicator.
    FVisitationAllowedStatus = !FRecord.Flag(QStringLiteral("ALLOWVISIT"));
    FSkills->LoadInmateSkills();
    UpdateEditing();
}

// Defaulted here, where the helper classes behind the unique pointers are complete types; deleting
// them needs their full definitions.
TfaHMRecClassificationTab::~TfaHMRecClassificationTab() = default;

// Makes a check box bound to a booking field and enters the binding in FClassificationBindings, so
// Activate refreshes it and UpdateEditing makes it read-only with the others. A box with a right
// of its own, such as chkEnableKeepFrom, must be bound apart, or that loop would overrule its
// right.
QCheckBox *TfaHMRecClassificationTab::Flag(QWidget *Parent, const char *Name, const QString &Caption, const char *Field)
{
    auto *box = new QCheckBox(Caption, Parent);
    box->setObjectName(QLatin1String(Name));
    FClassificationBindings << plat::bindField(box, &FRecord.Booking(), QLatin1String(Field));
    return box;
}

void TfaHMRecClassificationTab::BuildHousing()
{
    tsHousing = new QWidget(pgctrlClassification);
    tsHousing->setObjectName(QStringLiteral("tsHousing"));

    fraWatches = new TfaHMWatches(FRecord, tsHousing);
    // One object under two names: grpConfinementWatches is the frame itself, so laying out or
    // resizing the group moves the whole watch frame.
    grpConfinementWatches = fraWatches;
    grdWatches = fraWatches->grdWatchLog;

    grpbxCustody = new QGroupBox(QStringLiteral("Custody"), tsHousing);
    grpbxCustody->setObjectName(QStringLiteral("grpbxCustody"));
    chkSpecial = Flag(grpbxCustody, "chkSpecial", QStringLiteral("Special"), "SPECIALSEGREGATION");
    chkGeneral = Flag(grpbxCustody, "chkGeneral", QStringLiteral("General"), "GENERALPOPULATION");
    auto *custody = new QVBoxLayout(grpbxCustody);
    custody->addWidget(chkSpecial);
    custody->addWidget(chkGeneral);

    grpbxSecurity = new QGroupBox(QStringLiteral("Custody Level"), tsHousing);
    grpbxSecurity->setObjectName(QStringLiteral("grpbxSecurity"));
    chkMaximum = Flag(grpbxSecurity, "chkMaximum", QStringLiteral("Maximum"), "HIGHOBSERVATION");
    chkMedium = Flag(grpbxSecurity, "chkMedium", QStringLiteral("Medium"), "CLOSEOBSERVATION");
    chkMinimum = Flag(grpbxSecurity, "chkMinimum", QStringLiteral("Minimum"), "LOWOBSERVATION");
    auto *security = new QVBoxLayout(grpbxSecurity);
    for (QCheckBox *box : {chkMaximum, chkMedium, chkMinimum}) security->addWidget(box);
    // The boxes of a group exclude each other.
    for (QCheckBox *box : {chkSpecial, chkGeneral, chkMaximum, chkMedium, chkMinimum})
        connect(box, &QCheckBox::clicked, this,
                [this, box](bool checked) { plat::ActionList::guard([this, box, checked] { CheckBoxSetGroupState(box, checked); }); });

    grpClassificationCode = new QGroupBox(QStringLiteral("Classification Code"), tsHousing);
    grpClassificationCode->setObjectName(QStringLiteral("grpClassificationCode"));
    dlcClassCode = new QComboBox(grpClassificationCode);
    dlcClassCode->setObjectName(QStringLiteral("dlcClassCode"));
    FClassificationBindings << plat::bindField(dlcClassCode, &FRecord.Booking(), QStringLiteral("CLASSCODE"));
    // activated fires for a choice made by the user and not for setCurrentIndex, so refilling the
    // list in Activate does not run ClassCodeChosen again.
    connect(dlcClassCode, &QComboBox::activated, this, [this] {
        plat::ActionList::guard([this] { wwDBLookupComboDlg1CloseUp(); }, QStringLiteral("TfrmHMInmRecView.fraHMInmRecView1wwDBLookupComboDlg1CloseUp"));
    });
    auto *classDesc = new QLineEdit(grpClassificationCode);
    classDesc->setObjectName(QStringLiteral("edtClassCodeDesc"));
    // Kept out of FClassificationBindings: UpdateEditing would lift the read-only state there for
    // a user who may edit.
    plat::bindField(classDesc, &FRecord.Booking(), QStringLiteral("CLASSCODEDESC"))->setReadOnly(true);
    // The code and its description share the row; the list is never narrower
    // than a code with a short description ("MIN - Minimum").
    dlcClassCode->setMinimumWidth(plat::typedCharsWidth(dlcClassCode->fontMetrics(), 14) +
                                  dlcClassCode->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12);
    // Named by their group, as the window shows them.
    dlcClassCode->setAccessibleName(grpClassificationCode->title());
    classDesc->setAccessibleName(QStringLiteral("Classification Code Description"));
    auto *classLayout = new QHBoxLayout(grpClassificationCode);
    classLayout->addWidget(dlcClassCode, 1);
    classLayout->addWidget(classDesc, 1);

    grpLastReclass = new QGroupBox(QStringLiteral("Last Reclass Date"), tsHousing);
    grpLastReclass->setObjectName(QStringLiteral("grpLastReclass"));
    auto *reclass = new plat::DateTimeEdit(plat::DateTimeInput::Date, grpLastReclass);
    reclass->setObjectName(QStringLiteral("dtLastReclassDate"));
    FClassificationBindings << plat::bindField(reclass, &FRecord.Booking(), QStringLiteral("LASTRECLASSDATE"));
    reclass->setAccessibleName(grpLastReclass->title());
    (new QVBoxLayout(grpLastReclass))->addWidget(reclass);

    auto *locations = new QGroupBox(QStringLiteral("Locations"), tsHousing);
    locations->setObjectName(QStringLiteral("grpLocations"));
    lblRecommendedLocation = new QLabel(locations);
    lblRecommendedLocation->setObjectName(QStringLiteral("lblRecommendedLocation"));
    lblReservedLocation = new QLabel(locations);
    lblReservedLocation->setObjectName(QStringLiteral("lblReservedLocation"));
    auto *locationLayout = new QGridLayout(locations);
    // The captions wrap rather than be cut where the tab is narrow; the locations can be copied.
    int row = 0;
    for (const auto &[caption, value] : {std::pair{"Latest Assessment Recommended Location", lblRecommendedLocation},
                                         std::pair{"Reserved Location", lblReservedLocation}}) {
        auto *label = new QLabel(QLatin1String(caption), locations);
        label->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        locationLayout->addWidget(label, row, 0);
        // The caption uses row as it stands and the value moves it on afterwards, so the pair
        // shares row 0 and the next pair row 1.
        locationLayout->addWidget(value, row++, 1);
    }
    locationLayout->setColumnStretch(0, 1);
    locationLayout->setColumnStretch(1, 1);

    btnClassificationInterviews = new QPushButton(QStringLiteral("Classification Interview(s)"), tsHousing);
    btnClassificationInterviews->setObjectName(QStringLiteral("btnClassificationInterviews"));
    mbtnCellOptions1 = new QToolButton(tsHousing);
    mbtnCellOptions1->setObjectName(QStringLiteral("mbtnCellOptions1"));
    mbtnCellOptions1->setText(QStringLiteral("Cell/Transfer Options"));
    mbtnCellOptions1->setPopupMode(QToolButton::InstantPopup);
    mbtnCellOptions1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ppmCellOptions = new QMenu(mbtnCellOptions1);
    ppmCellOptions->setObjectName(QStringLiteral("ppmCellOptions"));
    mbtnCellOptions1->setMenu(ppmCellOptions);
    // SetInterviewMenu and SetWatchRights may have been called before this page existed; what they
    // left is applied now that the button and the frame are there.
    if (FInterviewMenu) btnClassificationInterviews->setMenu(FInterviewMenu);
    if (FWatchRights) fraWatches->SetRights(FWatchRights->first, FWatchRights->second);
    auto *side = new QVBoxLayout;
    // Custody and its level side by side: the page fits a window held to a small screen.
    auto *custodyRow = new QHBoxLayout;
    custodyRow->addWidget(grpbxCustody, 1);
    custodyRow->addWidget(grpbxSecurity, 1);
    side->addLayout(custodyRow);
    for (QGroupBox *g : {grpClassificationCode, grpLastReclass}) side->addWidget(g);
    side->addWidget(mbtnCellOptions1);
    side->addWidget(btnClassificationInterviews);
    side->addStretch(1);
    // The locations go under the watches, whose list has height to spare: in
    // the column beside them they were squeezed out of sight on a small screen.
    auto *main = new QVBoxLayout;
    main->addWidget(grpConfinementWatches, 1);
    main->addWidget(locations);
    auto *layout = new QHBoxLayout(tsHousing);
    layout->addLayout(main, 3);
    layout->addLayout(side, 2);
    pgctrlClassification->addTab(tsHousing, QStringLiteral("Housing"));
}

// The visitation group stands beside a scrolled column of the other groups. The restriction log
// has its own action list, FRestrictionActions, whose rules are asked again when the log's row,
// the log itself or the booking's state changes.
void TfaHMRecClassificationTab::BuildSpecials()
{
    tsSpecials = new QWidget(pgctrlClassification);
    tsSpecials->setObjectName(QStringLiteral("tsSpecials"));
    TdtmHoldmark &m = Module();

    grpVisitationRestrictions = new QGroupBox(QStringLiteral("Visitation Restrictions"), tsSpecials);
    grpVisitationRestrictions->setObjectName(QStringLiteral("grpVisitationRestrictions"));
    wwDBGrid1 = new plat::DataGrid(QStringLiteral("wwDBGrid1"),
                                   {TextColumn("ExpireDateDisp", QStringLiteral("Expires")),
                                    TextColumn("EnteredOn", QStringLiteral("Entered On")),
                                    TextColumn("EnteredByName", QStringLiteral("Entered By")),
                                    TextColumn("CancelOn", QStringLiteral("Cancelled On")),
                                    TextColumn("CancelByName", QStringLiteral("Cancelled By")),
                                    {QStringLiteral("Comment"), QStringLiteral("Comment"), {}, plat::GridColumn::RichText, 30, {}}},
                                   grpVisitationRestrictions);
    wwDBGrid1->setDataSource(m.dsHMVisitRestrictionLog);
    connect(wwDBGrid1, &QAbstractItemView::doubleClicked, this, [this] { plat::ActionList::guard([this] { wwDBGrid1DblClick(); }); });
    imgVisitationStatus = new QLabel(grpVisitationRestrictions);
    imgVisitationStatus->setObjectName(QStringLiteral("imgVisitationStatus"));
    lblVisitationStatus = new QLabel(grpVisitationRestrictions);
    lblVisitationStatus->setObjectName(QStringLiteral("lblVisitationStatus"));
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(imgVisitationStatus);
    statusRow->addWidget(lblVisitationStatus, 1);
    wwDBGrid1->setToolTip(QStringLiteral("Double-Click to view full comment"));
    FRestrictionActions = new plat::ActionList(this);
    actAddVisitRestriction = FRestrictionActions->add("actAddVisitRestriction", QStringLiteral("Add Res&triction"));
    actEditVisitRestriction = FRestrictionActions->add("actEditVisitRestriction", QStringLiteral("E&dit Restriction"));
    actCancelVisitRestriction = FRestrictionActions->add("actCancelVisitRestriction", QStringLiteral("Ca&ncel Restriction"));
    // Each enabling cycle brings the indicator up to the booking's ALLOWVISIT.
    FRestrictionActions->bind(actAddVisitRestriction, [this] { RestrictionChanged(FVisitorCommands.AddVisitRestriction()); }, [this] {
        UpdateVisitationStatus();
        return FRecord.Security().AddVisitRestriction();
    }, QStringLiteral("TfrmHMInmRecView.actAddVisitRestrictionExecute"));
    // Editing and cancelling share one rule: it is handed the answer of ActiveRestrictionCurrent,
    // asked afresh at each update, so both buttons go on or off together.
    FRestrictionActions->bind(actEditVisitRestriction, [this] { RestrictionChanged(FVisitorCommands.EditVisitRestriction()); },
                              [this] { return FRecord.Security().ChangeVisitRestriction(FVisitorCommands.ActiveRestrictionCurrent()); },
                              QStringLiteral("TfrmHMInmRecView.actEditVisitRestrictionExecute"));
    FRestrictionActions->bind(actCancelVisitRestriction, [this] { RestrictionChanged(FVisitorCommands.CancelVisitRestriction()); },
                              [this] { return FRecord.Security().ChangeVisitRestriction(FVisitorCommands.ActiveRestrictionCurrent()); },
                              QStringLiteral("TfrmHMInmRecView.actCancelVisitRestrictionExecute"));
    FRestrictionActions->explain(actAddVisitRestriction, [this] { return FRecord.Security().AddVisitRestrictionWhy(); });
    for (QAction *change : {actEditVisitRestriction, actCancelVisitRestriction})
        FRestrictionActions->explain(change, [this] { return FRecord.Security().ChangeVisitRestrictionWhy(FVisitorCommands.ActiveRestrictionCurrent()); });
    for (auto signal : {&plat::Dataset::currentChanged, &plat::Dataset::rowChanged})
        connect(m.qryHMVisitRestrictionLog, signal, FRestrictionActions, &plat::ActionList::scheduleUpdate);
    connect(m.qryHMVisitRestrictionLog, &plat::Dataset::reset, FRestrictionActions, &plat::ActionList::scheduleUpdate);
    // The log's signals say nothing of the booking itself, so its change of state, such as going
    // into edit, is heard separately.
    connect(&FRecord.Booking(), &plat::Dataset::stateChanged, FRestrictionActions, &plat::ActionList::scheduleUpdate);
    bbAddVisitRestriction = plat::ActionList::button("bbAddVisitRestriction", QStringLiteral("Add Res&triction"), actAddVisitRestriction,
                                                     grpVisitationRestrictions);
    bbEditVisitRestriction = plat::ActionList::button("bbEditVisitRestriction", QStringLiteral("E&dit Restriction"),
                                                      actEditVisitRestriction, grpVisitationRestrictions);
    bbCancelVisitRestriction = plat::ActionList::button("bbCancelVisitRestriction", QStringLiteral("Ca&ncel Restriction"),
                                                        actCancelVisitRestriction, grpVisitationRestrictions);
    auto *restrictionButtons = new QHBoxLayout;
    for (QPushButton *b : {bbAddVisitRestriction, bbEditVisitRestriction, bbCancelVisitRestriction}) restrictionButtons->addWidget(b);
    restrictionButtons->addStretch(1);
    auto *restrictions = new QVBoxLayout(grpVisitationRestrictions);
    restrictions->addLayout(statusRow);
    restrictions->addWidget(wwDBGrid1, 1);
    restrictions->addLayout(restrictionButtons);

    grpSpecials = new QGroupBox(QStringLiteral("Specials"), tsSpecials);
    grpSpecials->setObjectName(QStringLiteral("grpSpecials"));
    auto *specials = new QGridLayout(grpSpecials);
    // The last column tells where to keep the box. Five flags have a member, and these get a
    // filled background and report clicks to FOnWarningBoxClick; the two with nullptr are just
    // bound and laid out.
    const struct {
        const char *name, *caption, *field;
        QCheckBox **box;
    } flags[] = {{"dbChkEscaperisk", "Escape Risk", "ESCAPERISK", &dbChkEscaperisk},
                 {"dbchkSuicide", "Suicide", "SUICIDEW", &dbchkSuicide},
                 {"dbchkbxViolent", "Violent", "VIOLENT", &dbchkbxViolent},
                 {"dbchkbxSexOffender", "Sex Offender", "SEXOFFENDER", &dbchkbxSexOffender},
                 {"dbchkbxSexPredator", "Sex Predator", "SexualPredator", &dbchkbxSexPredator},
                 {"chkHighProfile", "High Profile", "HIGHPROF", nullptr},
                 {"chkIsolation", "Isolation", "ISOLATION", nullptr}};
    int i = 0;
    for (const auto &f : flags) {
        QCheckBox *box = Flag(grpSpecials, f.name, QLatin1String(f.caption), f.field);
        // Two boxes to a row: i = 3, the Sex Offender box, goes to row 1, column 1, and i = 6
        // begins row 3.
        specials->addWidget(box, i / 2, i % 2);
        if (f.box) {
            *f.box = box;
            // A check box draws no background by default; with the fill on, a Window colour set in
            // its palette becomes visible.
            box->setAutoFillBackground(true);
            // FOnWarningBoxClick is looked up at the click and not at the connection, so it may be
            // set after Build or left empty.
            connect(box, &QCheckBox::clicked, this, [this] {
                if (FOnWarningBoxClick) plat::ActionList::guard(FOnWarningBoxClick);
            });
        }
        ++i;
    }

    grpInmateStatus = new QGroupBox(QStringLiteral("Inmate Status"), tsSpecials);
    grpInmateStatus->setObjectName(QStringLiteral("grpInmateStatus"));
    dlcInmateStatus = new QComboBox(grpInmateStatus);
    dlcInmateStatus->setObjectName(QStringLiteral("dlcInmateStatus"));
    FClassificationBindings << plat::bindField(dlcInmateStatus, &FRecord.Booking(), QStringLiteral("INMATESTATUS"));
    dlcInmateStatus->setAccessibleName(grpInmateStatus->title());
    (new QVBoxLayout(grpInmateStatus))->addWidget(dlcInmateStatus);

    grpWorkRelease = new QGroupBox(QStringLiteral("Work Release"), tsSpecials);
    grpWorkRelease->setObjectName(QStringLiteral("grpWorkRelease"));
    chkbxWorkRelease = Flag(grpWorkRelease, "chkbxWorkRelease", QStringLiteral("Work Release?"), "WORKRELEASE");
    // The type group lies inside the work-release group but not around chkbxWorkRelease:
    // UpdateEditing disables this group while the box is off, and a box within it could not be
    // ticked again.
    grpWorkRelType = new QGroupBox(QStringLiteral("Work Release Type"), grpWorkRelease);
    grpWorkRelType->setObjectName(QStringLiteral("grpWorkRelType"));
    dlcWorkRelType = new QComboBox(grpWorkRelType);
    dlcWorkRelType->setObjectName(QStringLiteral("dlcWorkRelType"));
    FClassificationBindings << plat::bindField(dlcWorkRelType, &FRecord.Booking(), QStringLiteral("WORKRELTYPE"));
    // Its colour follows the type only: the display takes no clicks.
    dlstWorkRelColors = new QLabel(grpWorkRelType);
    dlstWorkRelColors->setObjectName(QStringLiteral("dlstWorkRelColors"));
    dlstWorkRelColors->setFixedSize(40, 20);
    dlstWorkRelColors->setContextMenuPolicy(Qt::PreventContextMenu);
    // A label is transparent by default, so without the fill the palette colour set by
    // UpdateEditing would not show.
    dlstWorkRelColors->setAutoFillBackground(true);
    dlcWorkRelType->setAccessibleName(grpWorkRelType->title());
    auto *typeRow = new QHBoxLayout(grpWorkRelType);
    typeRow->addWidget(dlcWorkRelType, 1);
    typeRow->addWidget(dlstWorkRelColors);
    auto *work = new QVBoxLayout(grpWorkRelease);
    work->addWidget(chkbxWorkRelease);
    work->addWidget(grpWorkRelType);
    connect(chkbxWorkRelease, &QCheckBox::clicked, this,
            [this](bool checked) { plat::ActionList::guard([this, checked] { chkbxWorkReleaseClick(checked); }); });
    connect(dlcWorkRelType, &QComboBox::activated, this, [this] { plat::ActionList::guard([this] { dlstWorkReleaseCloseUp(); }); });
    connect(dlcInmateStatus, &QComboBox::activated, this, [this] {
        // A failure of the status description is dropped: the status itself stands.
        try {
            lkplstInmateStatusCloseUp();
        } catch (...) {
        }
    });

    // The box stays outside grpInmateWorker for the same reason as chkbxWorkRelease: the group is
    // disabled while the box is off.
    chkbxTrusty = Flag(tsSpecials, "chkbxTrusty", QStringLiteral("Inmate Worker"), "TRUSTY");
    grpInmateWorker = new QGroupBox(QStringLiteral("Inmate Worker"), tsSpecials);
    grpInmateWorker->setObjectName(QStringLiteral("grpInmateWorker"));
    dlcTrustyStatus = new QComboBox(grpInmateWorker);
    dlcTrustyStatus->setObjectName(QStringLiteral("dlcTrustyStatus"));
    FClassificationBindings << plat::bindField(dlcTrustyStatus, &FRecord.Booking(), QStringLiteral("TRUSTYSTATUS"));
    chkbxTrusteeCleared = Flag(grpInmateWorker, "chkbxTrusteeCleared", QStringLiteral("Inmate Worker Cleared"), "ClearForWorkProgram");
    dtClearedTimeStamp = new plat::DateTimeEdit(grpInmateWorker);
    dtClearedTimeStamp->setObjectName(QStringLiteral("dtClearedTimeStamp"));
    // The time stamp is shown, not typed: its binding stays out of FClassificationBindings, so
    // UpdateEditing does not make it editable.
    plat::bindField(dtClearedTimeStamp, &FRecord.Booking(), QStringLiteral("ClearForWorkProgramTimeStamp"))->setReadOnly(true);
    dtClearedTimeStamp->setAccessibleName(QStringLiteral("Inmate Worker Cleared On"));
    chkOfficerRequired = Flag(grpInmateWorker, "chkOfficerRequired", QStringLiteral("Officer Required"), "OfficerRequired");
    chkRestricted = Flag(grpInmateWorker, "chkRestricted", QStringLiteral("Restricted"), "Restricted");
    auto *worker = new QGridLayout(grpInmateWorker);
    worker->addWidget(plat::labelFor(QStringLiteral("Status"), dlcTrustyStatus), 0, 0);
    worker->addWidget(dlcTrustyStatus, 0, 1);
    worker->addWidget(chkbxTrusteeCleared, 1, 0);
    worker->addWidget(dtClearedTimeStamp, 1, 1);
    worker->addWidget(chkOfficerRequired, 2, 0);
    worker->addWidget(chkRestricted, 2, 1);
    connect(chkbxTrusty, &QCheckBox::clicked, this,
            [this](bool checked) { plat::ActionList::guard([this, checked] { chkbxTrustyClick(checked); }); });
    connect(chkbxTrusteeCleared, &QCheckBox::clicked, this,
            [this](bool checked) { plat::ActionList::guard([this, checked] { chkbxTrusteeClearedClick(checked); }); });

    // The column scrolls on a small screen rather than squeezing its boxes.
    auto *rightArea = new QScrollArea(tsSpecials);
    rightArea->setObjectName(QStringLiteral("sbxSpecials"));
    rightArea->setFrameShape(QFrame::NoFrame);
    rightArea->setWidgetResizable(true);
    rightArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *rightPanel = new QWidget(rightArea);
    auto *right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    // The list type is written out because group boxes and a check box give no common type to
    // deduce. The widgets were made under tsSpecials and move to the panel here, so that they
    // scroll with it.
    for (QWidget *w : std::initializer_list<QWidget *>{grpSpecials, grpInmateStatus, grpWorkRelease, chkbxTrusty, grpInmateWorker}) {
        w->setParent(rightPanel);
        right->addWidget(w);
    }
    right->addStretch(1);
    rightArea->setWidget(rightPanel);
    auto *layout = new QHBoxLayout(tsSpecials);
    layout->addWidget(grpVisitationRestrictions, 3);
    layout->addWidget(rightArea, 2);
    pgctrlClassification->addTab(tsSpecials, QStringLiteral("Specials"));
}

// Builds two pages: the list of entries with the deleted ones under it, and the comments with
// their enabling box. Both keep-from editors have bindings of their own, FKeepFromEnabled and
// FKeepFromComment, because their rights are asked separately from the classification right.
void TfaHMRecClassificationTab::BuildKeepFrom()
{
    TdtmHoldmark &m = Module();
    tsKeepFromList = new QWidget(pgctrlClassification);
    tsKeepFromList->setObjectName(QStringLiteral("tsKeepFromList"));
    const QList<plat::GridColumn> keepFrom{FlagColumn("calcInJail", QStringLiteral("In Jail")),
                                           TextColumn("KPF_BOOKNO", QStringLiteral("KPF Book No")),
                                           TextColumn("KPF_MNINO", QStringLiteral("KPF MNI No")),
                                           TextColumn("LNAME"),
                                           TextColumn("FNAME"),
                                           TextColumn("MNAME"),
                                           TextColumn("CELLNO"),
                                           TextColumn("FACILITY"),
                                           TextColumn("NAME", QStringLiteral("Added By")),
                                           TextColumn("AddedByPerno"),
                                           TextColumn("AddedOn")};
    dgrKeepFrom = new plat::DataGrid(QStringLiteral("dgrKeepFrom"), keepFrom, tsKeepFromList);
    dgrKeepFrom->setDataSource(m.dtsKpFrom);
    dgrKeepFrom->setCellLook(RecordListLook(recordlooks::TRecordList::KeepFrom, dgrKeepFrom));
    // The deleted list starts as a copy of the live columns and adds three of its own, so a column
    // added above appears in both.
    QList<plat::GridColumn> deleted = keepFrom;
    deleted << TextColumn("DeletedByName", QStringLiteral("Deleted By")) << TextColumn("DeleteDate", QStringLiteral("Deleted On"))
            << plat::GridColumn{QStringLiteral("Comment"), QStringLiteral("Comment"), {}, plat::GridColumn::RichText, 30, {}};
    dgrDeletedKeepFrom = new plat::DataGrid(QStringLiteral("dgrDeletedKeepFrom"), deleted, tsKeepFromList);
    dgrDeletedKeepFrom->setDataSource(m.dtsDeletedKeepFrom);
    auto *list = new QVBoxLayout(tsKeepFromList);
    list->addWidget(new QLabel(QStringLiteral("Keep From"), tsKeepFromList));
    // An entry is shown in the keep-from window (a deleted one read-only); a
    // deletion shows the "Working..." display over the record window.
    TChildRecordHost host;
    // The lambdas hold the module's pointer and read xsHMUserName when a window is opened, so the
    // name is the current one and not that of the time of building.
    TdtmHoldmark *module = &m;
    host.ViewKeepFrom = [module](const QString &UniqueKey, bool ViewOnly) { ViewKPFromRec(UniqueKey, module->xsHMUserName, ViewOnly, false); };
    host.ViewDeletedKeepFrom = [module](const QString &UniqueKey) { ViewKPFromRec(UniqueKey, module->xsHMUserName, true, true); };
    // The display is handed out as a shared pointer to void: the caller need not know its type,
    // and it lasts as long as the caller keeps the pointer. The pointer still deletes it as a
    // TBusyDisplay.
    host.ShowBusy = [this]() -> std::shared_ptr<void> {
        auto display = std::make_shared<TBusyDisplay>(window());
        display->Show();
        return display;
    };
    // The host is handed over before the two ChildRecordPage calls below, and it is moved, so it
    // must not be used after this point.
    SetChildRecordHost(std::move(host));
    list->addWidget(ChildRecordPage(TChildList::KeepFrom, dgrKeepFrom, dgrKeepFrom), 2);
    // The add button is not made here, so it is found by its object name; where the page has none,
    // nothing is renamed.
    if (auto *add = tsKeepFromList->findChild<QPushButton *>(QStringLiteral("bbactAddKeepFrom")))
        add->setText(QStringLiteral("&Add Keep From Inmate"));
    // The comments and "Enable Keep From" follow whether the list has entries.
    connect(m.qryKpFrom, &plat::Dataset::reset, this, [this] { UpdateEditing(); }, Qt::QueuedConnection);
    list->addWidget(new QLabel(QStringLiteral("Deleted Keep From"), tsKeepFromList));
    list->addWidget(ChildRecordPage(TChildList::DeletedKeepFrom, dgrDeletedKeepFrom, dgrDeletedKeepFrom), 1);
    pgctrlClassification->addTab(tsKeepFromList, QStringLiteral("Keep From List"));

    tsKeepFromComments = new QWidget(pgctrlClassification);
    tsKeepFromComments->setObjectName(QStringLiteral("tsKeepFromComments"));
    chkEnableKeepFrom = new QCheckBox(QStringLiteral("Enable Keep From"), tsKeepFromComments);
    chkEnableKeepFrom->setObjectName(QStringLiteral("chkEnableKeepFrom"));
    FKeepFromEnabled = plat::bindField(chkEnableKeepFrom, &FRecord.Booking(), QStringLiteral("KPFROM"));
    // Starts read-only, as the comment does, and is opened by UpdateEditing when EnableKeepFrom
    // allows it.
    FKeepFromEnabled->setReadOnly(true);
    dbmmKeepFromProperties = new QTextEdit(tsKeepFromComments);
    dbmmKeepFromProperties->setObjectName(QStringLiteral("dbmmKeepFromProperties"));
    FKeepFromComment = plat::bindField(dbmmKeepFromProperties, &FRecord.Booking(), QStringLiteral("KPFROMCOMMENTS"), true);
    FKeepFromComment->setReadOnly(true);
    // The text as the editor is entered: what the unsaved-comment question compares with.
    dbmmKeepFromProperties->installEventFilter(this);
    // A change of the text leaves no selection behind.
    connect(dbmmKeepFromProperties, &QTextEdit::textChanged, this, [this] {
        // Clearing the selection changes the cursor and not the text, so textChanged is not raised
        // again from here.
        QTextCursor cursor = dbmmKeepFromProperties->textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            dbmmKeepFromProperties->setTextCursor(cursor);
        }
    });
    pbNarrSpell = new QPushButton(QStringLiteral("Spell Chec&k"), tsKeepFromComments);
    pbNarrSpell->setObjectName(QStringLiteral("pbNarrSpell"));
    connect(pbNarrSpell, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { pbNarrSpellClick(); }); });
    auto *comments = new QVBoxLayout(tsKeepFromComments);
    auto *top = new QHBoxLayout;
    top->addWidget(chkEnableKeepFrom);
    top->addStretch(1);
    top->addWidget(pbNarrSpell);
    comments->addLayout(top);
    comments->addWidget(dbmmKeepFromProperties, 1);
    pgctrlClassification->addTab(tsKeepFromComments, QStringLiteral("Keep From Comments"));
    dbmmKeepFromProperties->setAccessibleName(QStringLiteral("Keep From Comments"));
}

// The inmate's skills stand on the left and the available ones on the right, so the arrows point
// the way a skill moves. Both lists show AvailableSkills but are keyed differently, SkillFKey on
// the left and SkillKey on the right, which the two click handlers must respect.
void TfaHMRecClassificationTab::BuildSkills()
{
    TdtmHoldmark &m = Module();
    tsSkills = new QWidget(pgctrlClassification);
    tsSkills->setObjectName(QStringLiteral("tsSkills"));
    dbgInmateCurrentSkills = new plat::DataGrid(QStringLiteral("dbgInmateCurrentSkills"),
                                                {TextColumn("AvailableSkills", QStringLiteral("Skill"), {}, 30)}, tsSkills);
    dbgInmateCurrentSkills->setDataSource(m.dtsInmateSkills);
    dbgInmateAvailableSkills = new plat::DataGrid(QStringLiteral("dbgInmateAvailableSkills"),
                                                  {TextColumn("AvailableSkills", QStringLiteral("Skill"), {}, 30)}, tsSkills);
    dbgInmateAvailableSkills->setDataSource(m.dtsInmateAvailibleSkills);
    // Extended selection lets several skills move with one press; SelectedSkills returns a key for
    // each selected row.
    for (plat::DataGrid *grid : {dbgInmateCurrentSkills, dbgInmateAvailableSkills})
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnAddSkillToInmate = new QPushButton(QStringLiteral("<--"), tsSkills);
    btnAddSkillToInmate->setObjectName(QStringLiteral("btnAddSkillToInmate"));
    btnRemoveSkillFromInmate = new QPushButton(QStringLiteral("-->"), tsSkills);
    btnRemoveSkillFromInmate->setObjectName(QStringLiteral("btnRemoveSkillFromInmate"));
    connect(btnAddSkillToInmate, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { btnAddSkillToInmateClick(); }); });
    connect(btnRemoveSkillFromInmate, &QPushButton::clicked, this,
            [this] { plat::ActionList::guard([this] { btnRemoveSkillFromInmateClick(); }); });
    auto *buttons = new QVBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAddSkillToInmate);
    buttons->addWidget(btnRemoveSkillFromInmate);
    buttons->addStretch(1);
    auto *current = new QVBoxLayout;
    current->addWidget(plat::labelFor(QStringLiteral("Inmate Skills"), dbgInmateCurrentSkills));
    current->addWidget(dbgInmateCurrentSkills, 1);
    auto *available = new QVBoxLayout;
    available->addWidget(plat::labelFor(QStringLiteral("Available Skills"), dbgInmateAvailableSkills));
    available->addWidget(dbgInmateAvailableSkills, 1);
    auto *layout = new QHBoxLayout(tsSkills);
    layout->addLayout(current, 1);
    layout->addLayout(buttons);
    layout->addLayout(available, 1);
    pgctrlClassification->addTab(tsSkills, QStringLiteral("Skills"));
}

// Brings the page up to the current record: lists first, then rights, code lists and bindings, and
// at the end UpdateEditing, which builds on these. It has to run again for another booking, as the
// queries keep the numbers they were opened with.
void TfaHMRecClassificationTab::Activate()
{
    TdtmHoldmark &m = Module();
    pgctrlClassification->setCurrentIndex(0);
    // The keep-from lists are opened by xsHMMNINO, the watch and restriction logs by xsHMNO; the
    // parameter names VORNID and BookNo have to match those in the queries.
    ReopenAllWithParam({m.qryKpFrom, m.qryDeletedKeepFrom}, QStringLiteral("VORNID"), m.xsHMMNINO);
    ReopenAllWithParam({m.qryHMWatchLog, m.qryHMVisitRestrictionLog}, QStringLiteral("BookNo"), m.xsHMNO);
    FSkills->LoadInmateSkills();
    UpdateVisitationStatus();
    FRecord.LoadTabRights(tabClassification);
    // The lists the codes are chosen from, read when closed.
    if (dtmJAILCFG) {
        // FillCodes opens a closed table and leaves an open one as it is, so later activations
        // refill the combos from the rows already read.
        FillCodes(dlcClassCode, *dtmJAILCFG->tblCFGCLASS, "CODE", "CLASSDESC");
        FillCodes(dlcInmateStatus, *dtmJAILCFG->tblImateStatus, "INMATESTATUS", "DESCRIPTION");
        FillCodes(dlcWorkRelType, *dtmJAILCFG->tblCFGWORKREL, "WORKRELTYPE", "WORKRELDESC");
        // qryCFGTRUSTYSTATUS is opened ahead of the filtered query, which FillCodes opens next if
        // needed; keep this order.
        if (!dtmJAILCFG->qryCFGTRUSTYSTATUS->isActive()) dtmJAILCFG->qryCFGTRUSTYSTATUS->open();
        FillCodes(dlcTrustyStatus, *dtmJAILCFG->qryFilteredCFGTRUSTYSTATUS, "TRUSTY_STATUS", "TRUSTY_STATUS_DESC");
        // Clearing and refilling the combos may have moved their choice, so each binding is asked
        // to show its field again. std::as_const keeps the loop from detaching a shared list.
        for (plat::FieldBinding *b : std::as_const(FClassificationBindings)) b->refresh();
    }
    UpdateEditing();
}

// Turns the rights and the state of the boxes into enabled or read-only widgets. Handlers call it
// again after a change instead of enabling widgets themselves, and a call before Build ends at
// once.
void TfaHMRecClassificationTab::UpdateEditing()
{
    if (!IsBuilt()) return;
    FRestrictionActions->scheduleUpdate();
    const TRecordSecurity security = FRecord.Security();
    const bool editable = security.ClassificationGroups();
    // Read-only bindings and disabled groups work together: the binding holds back the field, the
    // disabled group shows the user that it cannot be changed. Some editors, such as those in the
    // worker group, are held by their binding alone when the right is missing.
    for (plat::FieldBinding *b : std::as_const(FClassificationBindings)) b->setReadOnly(!editable);
    for (QWidget *group : std::initializer_list<QWidget *>{grpSpecials, grpLastReclass, chkbxTrusty, chkbxWorkRelease, grpClassificationCode,
                                                           grpbxCustody, grpbxSecurity, grpInmateStatus})
        group->setEnabled(editable);
    // The keep-from comments: with a list to comment on and the right to edit it.
    const bool comments = security.KeepFromComments();
    FKeepFromComment->setReadOnly(!comments);
    // "Enable Keep From" (actEnableKeepFrom): its own right, on a current
    // booking not shown for viewing, with a list to enable.
    const bool enableKeepFrom = security.EnableKeepFrom();
    FKeepFromEnabled->setReadOnly(!enableKeepFrom);
    chkEnableKeepFrom->setEnabled(enableKeepFrom);
    // Whatever the mode, the type and the worker group follow their boxes.
    grpWorkRelType->setEnabled(chkbxWorkRelease->isChecked());
    grpInmateWorker->setEnabled(chkbxTrusty->isChecked());
    // Skills follow the right to edit the record as a whole, not ClassificationGroups, and the
    // tooltip gives the reason while the buttons are off.
    const bool skills = FRecord.RecordEditable();
    for (QPushButton *b : {btnAddSkillToInmate, btnRemoveSkillFromInmate}) {
        b->setEnabled(skills);
        b->setToolTip(skills ? QString() : security.RecordEditableWhy());
    }
    // The work-release colour of the type shown.
    QColor colour;
    // Looked up when the table is open and the booking has a type; in other cases colour stays
    // invalid and the box falls back to the window colour.
    if (dtmJAILCFG && dtmJAILCFG->tblCFGWORKREL->isActive()) {
        const QVariant type = FRecord.Value(QStringLiteral("WORKRELTYPE"));
        if (!type.isNull())
            colour = storedColor(dtmJAILCFG->tblCFGWORKREL->lookup(QStringLiteral("WORKRELTYPE"), {type}, QStringLiteral("WORKRELCOLOR")));
    }
    QPalette p = dlstWorkRelColors->palette();
    // The fallback comes from the tab's palette: the label's own palette may still hold the colour
    // of the previous type.
    p.setColor(QPalette::Window, colour.isValid() ? colour : palette().color(QPalette::Window));
    dlstWorkRelColors->setPalette(p);
}

void TfaHMRecClassificationTab::bbWorkLogClick()
{
    plat::ActionList::guard([] { ShowWorkLog(); }, QStringLiteral("TfrmHMMainMenu.WrokLogs1Click"));
}

void TfaHMRecClassificationTab::SetInterviewMenu(QMenu *Menu)
{
    // Kept for BuildHousing while there is no button to hang it on; a later call replaces the menu
    // at once.
    FInterviewMenu = Menu;
    if (IsBuilt()) btnClassificationInterviews->setMenu(Menu);
}

void TfaHMRecClassificationTab::SetWatchRights(const QString &SuspendWatch, const QString &CompleteWatch)
{
    FWatchRights = {SuspendWatch, CompleteWatch};
    if (IsBuilt()) fraWatches->SetRights(SuspendWatch, CompleteWatch);
}

void TfaHMRecClassificationTab::RestrictionChanged(bool Changed)
{
    if (!Changed) return;
    // The booking row holds the new ALLOWVISIT: the indicator follows at once.
    UpdateVisitationStatus();
    FRestrictionActions->scheduleUpdate();
}

// Runs at each enabling update of the restriction commands, so it returns early while the flag is
// unchanged and does not build the icon again. FVisitationStatusShown makes the first call draw
// whatever the flag says.
void TfaHMRecClassificationTab::UpdateVisitationStatus()
{
    const bool allowed = FRecord.Flag(QStringLiteral("ALLOWVISIT"));
    if (FVisitationStatusShown && allowed == FVisitationAllowedStatus) return;
    FVisitationAllowedStatus = allowed;
    FVisitationStatusShown = true;
    const QStyle::StandardPixmap glyph = allowed ? QStyle::SP_DialogApplyButton : QStyle::SP_MessageBoxCritical;
    imgVisitationStatus->setPixmap(style()->standardIcon(glyph).pixmap(24, 24));
    lblVisitationStatus->setText(allowed ? QStringLiteral("Visitation Allowed") : QStringLiteral("Visitation Restricted"));
}

// Translates the clicked box into its booking field and leaves the excluding to FRules. The
// clicked signal is sent for the user's own clicks, not for boxes the bindings set, so clearing a
// sibling does not come back here. A box outside the list leaves field empty and changes nothing.
void TfaHMRecClassificationTab::CheckBoxSetGroupState(QCheckBox *Sender, bool bChecked)
{
    QString field;
    const QList<std::pair<QCheckBox *, const char *>> boxes{{chkSpecial, "SPECIALSEGREGATION"}, {chkGeneral, "GENERALPOPULATION"},
                                                            {chkMaximum, "HIGHOBSERVATION"},   {chkMedium, "CLOSEOBSERVATION"},
                                                            {chkMinimum, "LOWOBSERVATION"}};
    for (const auto &[box, name] : boxes)
        if (box == Sender) field = QLatin1String(name);
    if (!field.isEmpty()) FRules->CheckBoxSetGroupState(field, bChecked);
}

void TfaHMRecClassificationTab::chkbxTrustyClick(bool Checked)
{
    // The rule runs first, so UpdateEditing sees the box and the record as they are after the
    // change and opens or closes the worker group.
    FRules->InmateWorkerChanged(Checked);
    UpdateEditing();
}

// The question for the reason is passed as a function: the rules decide whether it is asked and
// which text it starts with, and this tab supplies just the window.
void TfaHMRecClassificationTab::chkbxTrusteeClearedClick(bool Checked)
{
    FRules->InmateWorkerClearedChanged(Checked, [](const QString &preset) {
        return plat::Prompt::current().inputText(QStringLiteral("Clearance Released Memo"), QStringLiteral("Reason for releasing cleared status:"),
                                                 preset);
    });
}

// Returns the key of each selected row, read by row number without moving the list's current row.
// A closed or missing list gives no keys, and the field is found once by name before the loop.
QStringList TfaHMRecClassificationTab::SelectedSkills(plat::DataGrid *Grid, const char *KeyField) const
{
    QStringList keys;
    plat::Dataset *list = Grid->dataSet();
    if (!list || !list->isActive() || !Grid->selectionModel()) return keys;
    const plat::Field &key = list->fieldByName(QLatin1String(KeyField));
    for (const QModelIndex &index : Grid->selectionModel()->selectedRows()) keys << list->valueAt(index.row(), key.index()).toString();
    return keys;
}

void TfaHMRecClassificationTab::btnAddSkillToInmateClick()
{
    // Keys are gathered before AddSkills changes anything: after a reload the selected row numbers
    // could stand for other skills. An empty choice is passed on as an empty list.
    const QStringList chosen = SelectedSkills(dbgInmateAvailableSkills, "SkillKey");
    FSkills->AddSkills(chosen);
    dbgInmateAvailableSkills->clearSelection();
    dbgInmateCurrentSkills->clearSelection();
}

void TfaHMRecClassificationTab::btnRemoveSkillFromInmateClick()
{
    const QStringList chosen = SelectedSkills(dbgInmateCurrentSkills, "SkillFKey");
    FSkills->RemoveSkills(chosen);
    dbgInmateAvailableSkills->clearSelection();
    dbgInmateCurrentSkills->clearSelection();
}

void TfaHMRecClassificationTab::pbNarrSpellClick()
{
    if (dbmmKeepFromProperties->toPlainText().trimmed().isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("There are no Keep From comments to spell check."));
        return;
    }
    TdtmSpellCheck::CheckSpelling(dbmmKeepFromProperties);
}

void TfaHMRecClassificationTab::wwDBGrid1DblClick()
{
    plat::Dataset *restrictions = wwDBGrid1->dataSet();
    // Reading the comment needs a current row, so a double click on a closed or empty log ends
    // here.
    if (!restrictions || !restrictions->isActive() || restrictions->isEmpty()) return;
    ShowMemoDialog(QStringLiteral("dlgRestrictionComment"), QStringLiteral("Visitation Restriction Comment"),
                   restrictions->fieldByName(QStringLiteral("Comment")).asString(), true);
}

// Sends the item's data, the bare code, since the combo's text may carry the description as well;
// the blank item sends an empty string.
void TfaHMRecClassificationTab::wwDBLookupComboDlg1CloseUp() { FFields->ClassCodeChosen(dlcClassCode->currentData().toString()); }

void TfaHMRecClassificationTab::lkplstInmateStatusCloseUp() { FFields->InmateStatusChosen(dlcInmateStatus->currentData().toString()); }

void TfaHMRecClassificationTab::dlstWorkReleaseCloseUp()
{
    // The colour box shows the chosen type's colour, or nothing when the type was cleared.
    UpdateEditing();
}

void TfaHMRecClassificationTab::chkbxWorkReleaseClick(bool Checked)
{
    // The record is changed first, so the colour UpdateEditing looks up belongs to the type the
    // booking holds after the click.
    FFields->WorkReleaseChanged(Checked);
    if (!Checked) {
        // The combo is emptied with its signals blocked, so nothing connected to it takes this for
        // a change to write. The blocker ends with the braces, and the combo speaks again before
        // UpdateEditing.
        const QSignalBlocker quiet(dlcWorkRelType);
        dlcWorkRelType->setCurrentIndex(-1);
    }
    UpdateEditing();
}

bool TfaHMRecClassificationTab::eventFilter(QObject *Watched, QEvent *Event)
{
    // The handler is told before the editor deals with the focus, so it can note the text before a
    // key changes it. The event itself is passed on.
    if (Watched == dbmmKeepFromProperties && Event->type() == QEvent::FocusIn && FOnKeepFromCommentEntered) FOnKeepFromCommentEntered();
    return TfaHMRecTab::eventFilter(Watched, Event);
}

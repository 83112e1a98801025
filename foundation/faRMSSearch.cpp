/*
 * Runs searches whose criteria stand on tab pages. FFilterList holds the criteria: Search takes
 * them from the controls, applies them to the data set, writes them back and shows the number of
 * rows found. In plain mode a change of page drops the criteria of the page left; in advanced mode
 * the pages add up and an extra tab shows their summary. SearchString packs page, mode and
 * criteria into one text, and SetSearchString unpacks it and searches at once. AddSearchPage adds
 * the pages, and a page's index is also the number of its filter group.
 */
#include "foundation/faRMSSearch.h"

#include "foundation/QvSearchLib.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"

#include <QAction>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Lets pending repaints and focus events through but holds back keys and clicks, so the user can't
// start a second action in the middle of a search; they are delivered later.
void letQueuedMessagesRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace

TfraRMSSearch::TfraRMSSearch(QWidget *AOwner) : QFrame(AOwner), FFilterList(std::make_unique<TFilterList>())
{
    setObjectName(QStringLiteral("fraRMSSearch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    pcSearch = new QTabWidget(this);
    pcSearch->setObjectName(QStringLiteral("pcSearch"));
    tsAdvancedSearch = new QWidget;
    tsAdvancedSearch->setObjectName(QStringLiteral("tsAdvancedSearch"));
    auto *advanced = new QVBoxLayout(tsAdvancedSearch);
    mmSummary = new QPlainTextEdit(tsAdvancedSearch);
    mmSummary->setObjectName(QStringLiteral("mmSummary"));
    mmSummary->setReadOnly(true);
    mmSummary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    mmSummary->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    advanced->addWidget(mmSummary);
    pcSearch->addTab(tsAdvancedSearch, QStringLiteral("Advanced (&9)"));
    pcSearch->setTabVisible(0, false);
    row->addWidget(pcSearch, 1);

    FActions = new plat::ActionList(this);
    actClearAll = FActions->add("actClearAll", QStringLiteral("&Clear"), QKeySequence(Qt::Key_F10));
    actApply = FActions->add("actApply", QStringLiteral("&Search"), QKeySequence(Qt::Key_F8));
    actSave = FActions->add("actSave", QStringLiteral("Save Sea&rch"), QKeySequence(Qt::Key_F9));
    FActions->bind(actClearAll, [this] { actClearAllExecute(); }, {}, QStringLiteral("TfraRMSSearch.actClearAllExecute"));
    FActions->bind(actApply, [this] { actApplyExecute(); }, {}, QStringLiteral("TfraRMSSearch.actApplyExecute"));
    FActions->bind(actSave, [this] { actSaveExecute(); }, {}, QStringLiteral("TfraRMSSearch.actSaveExecute"));

    auto *panel = new QWidget(this);
    auto *side = new QVBoxLayout(panel);
    auto *count = new QHBoxLayout;
    lblCount = new QLabel(QStringLiteral("Count:"), panel);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    lblResultCount = new QLabel(QStringLiteral("0"), panel);
    lblResultCount->setObjectName(QStringLiteral("lblResultCount"));
    lblResultCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    count->addWidget(lblCount);
    count->addWidget(lblResultCount, 1);
    side->addLayout(count);
    btnClearAll = plat::ActionList::button("btnClearAll", QStringLiteral("Clear (F10)"), actClearAll, panel);
    btnApply = plat::ActionList::button("btnApply", QStringLiteral("Search (F8)"), actApply, panel);
    btnSave = plat::ActionList::button("btnSave", QStringLiteral("Save Search (F9)"), actSave, panel);
    side->addWidget(btnClearAll);
    side->addWidget(btnApply);
    side->addWidget(btnSave);
    ckAdvancedSearchEnabled = new QCheckBox(QStringLiteral("Adv Search"), panel);
    ckAdvancedSearchEnabled->setObjectName(QStringLiteral("ckAdvancedSearchEnabled"));
    ckAdvancedSearchEnabled->setToolTip(QStringLiteral("Advanced Search"));
    side->addWidget(ckAdvancedSearchEnabled);
    side->addStretch(1);
    row->addWidget(panel);

    connect(ckAdvancedSearchEnabled, &QCheckBox::clicked, this,
            [this] { plat::ActionList::guard([this] { ckAdvancedSearchEnabledClick(); }, QStringLiteral("TfraRMSSearch.ckAdvancedSearchEnabledClick")); });
    // Connected only now, since adding the first tab above already changes the current page and
    // would have run pcSearchChange on a half-built frame.
    connect(pcSearch, &QTabWidget::currentChanged, this,
            [this](int i) { plat::ActionList::guard([this, i] { pcSearchChange(i); }, QStringLiteral("TfraRMSSearch.pcSearchChange")); });
    // Watching the application catches the keys of fields that are added to the pages later;
    // eventFilter sorts out those outside the frame.
    qApp->installEventFilter(this);
}

TfraRMSSearch::~TfraRMSSearch() = default;

int TfraRMSSearch::AddSearchPage(QWidget *page, const QString &caption)
{
    const QSignalBlocker quiet(pcSearch);
    // Inserting before the advanced tab keeps that one last, so the first page gets index 0, the
    // next 1, and no earlier index moves.
    const int index = pcSearch->indexOf(tsAdvancedSearch);
    pcSearch->insertTab(index, page, caption);
    pcSearch->setCurrentIndex(0);
    return index;
}

bool TfraRMSSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a field of the frame searches.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched))) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier, which is masked out; with Ctrl, Shift or
        // Alt the key goes its normal way.
        const bool enter = (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        // A text of several lines keeps its Enter; a button presses itself.
        if (enter && !qobject_cast<QPlainTextEdit *>(watched) && !qobject_cast<QTextEdit *>(watched) &&
            !qobject_cast<QAbstractButton *>(watched) && actApply->isEnabled()) {
            // A date or number typed so far counts as entered.
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(watched)) spin->interpretText();
            actApply->trigger();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TfraRMSSearch::SetDataSet(plat::Dataset *dataset)
{
    // Without this the former data set would go on changing the count. A null dataset is allowed
    // and shows 0.
    for (const QMetaObject::Connection &c : std::as_const(FCountConnections)) disconnect(c);
    FCountConnections.clear();
    FFilterList->SetDataSet(dataset);
    if (dataset) {
        const auto count = [this] { UpdateResultCountDisplay(false); };
        FCountConnections << connect(dataset, &plat::Dataset::reset, this, count)
                          << connect(dataset, &plat::Dataset::rowInserted, this, count)
                          << connect(dataset, &plat::Dataset::rowRemoved, this, count);
    }
    UpdateResultCountDisplay(false);
}

void TfraRMSSearch::Search()
{
    FFilterList->UpdateAllFromControls();
    if (FAdvancedSearchEnabled) {
        pcSearch->setCurrentWidget(tsAdvancedSearch);
        RefreshSummary();
        // Lets the summary be drawn before ApplyFilter holds up the event loop.
        letQueuedMessagesRun();
    }
    {
        plat::BusyCursor busy;
        FFilterList->ApplyFilter();
        FFilterList->UpdateAllControls();
        FFilterList->SetModified(false);
        lblResultCount->clear();
        UpdateResultCountDisplay(true);
    }
    DoSearchComplete();
}

void TfraRMSSearch::DoSearchComplete()
{
    if (OnSearchComplete) OnSearchComplete(this);
}

void TfraRMSSearch::actApplyExecute()
{
    // The edit being left runs its exit handler first.
    btnApply->setFocus();
    letQueuedMessagesRun();
    // Search itself doesn't call BeforeSearch; a caller that needs it must do so first, as here.
    BeforeSearch();
    Search();
}

void TfraRMSSearch::actClearAllExecute() { ClearAll(); }

void TfraRMSSearch::UpdateResultCountDisplay(bool ShowWarning)
{
    const plat::Dataset *ds = DataSet();
    const int count = ds && ds->isActive() ? ds->recordCount() : 0;
    lblResultCount->setText(QString::number(count));
    const int limit = FFilterList->ResultsLimit;
    // A limit of 0 or less means none. With a limit of 500, 499 rows pass as complete and 500
    // count as cut off, even where exactly 500 match.
    const bool limited = limit > 0 && count >= limit;
    lblResultCount->setStyleSheet(limited ? QStringLiteral("color: red;") : QString());
    if (limited && ShowWarning)
        plat::Prompt::current().warning(QStringLiteral("Requested search was limited to the first %1 matches.\n\t     Please be more specific.")
                                            .arg(limit));
}

void TfraRMSSearch::ClearSearchResults()
{
    FFilterList->OpenEmptyDataSet();
    UpdateResultCountDisplay(false);
}

void TfraRMSSearch::ClearAll()
{
    FFilterList->ResetAllValues({ftFilter});
    FFilterList->SetAllEnabledCheckBoxToDefault(true);
    for (int i = 0; i < pcSearch->count(); ++i) FFilterList->SetGroupsEnabledToDefault({i});
    FFilterList->UpdateAllControls();
    RefreshSummary();
    FocusFirstSearchField();
}

void TfraRMSSearch::pcSearchChange(int index)
{
    // The page left still has its typed values in the controls; they are taken now so that
    // advanced mode keeps them.
    FFilterList->UpdateAllFromControls();
    if (!FAdvancedSearchEnabled) {
        // The criteria of the page left are dropped.
        FFilterList->SetEnabled(false);
        FFilterList->SetAllEnabledCheckBoxToDefault(true);
        FFilterList->ResetAllValues({ftFilter});
    }
    // In plain mode the groups were just switched off, so this leaves the new page's as the only
    // one on. In advanced mode a group already on keeps its check boxes as they are.
    if (!FFilterList->GetGroupsEnabled({index})) FFilterList->SetGroupsEnabledToDefault({index});
    FFilterList->UpdateAllControls();
    if (pcSearch->widget(index) == tsAdvancedSearch) RefreshSummary();
    FocusFirstSearchField();
}

void TfraRMSSearch::SetAdvancedSearchEnabled(bool value)
{
    // Set before the tab changes below: hiding the current tab makes Qt select another one, and
    // pcSearchChange then already sees the new mode.
    FAdvancedSearchEnabled = value;
    {
        const QSignalBlocker quiet(ckAdvancedSearchEnabled);
        ckAdvancedSearchEnabled->setChecked(value);
    }
    if (!value) FFilterList->ResetAllValues({ftFilter});
    pcSearch->setTabVisible(pcSearch->indexOf(tsAdvancedSearch), value);
    RefreshSummary();
}

void TfraRMSSearch::ckAdvancedSearchEnabledClick() { SetAdvancedSearchEnabled(ckAdvancedSearchEnabled->isChecked()); }

void TfraRMSSearch::RefreshSummary()
{
    const QString summary = FFilterList->Summary();
    mmSummary->setPlainText(summary);
    mmSummary->setToolTip(summary);
}

void TfraRMSSearch::FocusFirstSearchField()
{
    QWidget *page = pcSearch->currentWidget();
    if (!page) return;
    // The focus chain is a ring, so the walk ends on coming back to the page or on the first
    // widget outside it. isVisibleTo asks relative to the page, so it also works before the page
    // is shown.
    for (QWidget *w = page->nextInFocusChain(); w && w != page && page->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (w->isEnabled() && w->focusPolicy() != Qt::NoFocus && w->isVisibleTo(page)) {
            w->setFocus();
            return;
        }
    }
}

void TfraRMSSearch::EditExit() { FFilterList->UpdateAllFromControls(); }
void TfraRMSSearch::LookupComboCloseup() { FFilterList->UpdateAllFromControls(); }

void TfraRMSSearch::DatePickerCloseUp()
{
    FFilterList->UpdateAllFromControls();
    FFilterList->UpdateAllControls();
}

void TfraRMSSearch::CheckBoxClick()
{
    FFilterList->UpdateAllFromControls();
    FFilterList->UpdateAllControls();
}

void TfraRMSSearch::ReportNumberEditExit(QLineEdit *edit) { NormalizeReportNumberEdit(edit); }

QString TfraRMSSearch::SearchString()
{
    BeforeSearch();
    FFilterList->UpdateAllFromControls();
    const int page = pcSearch->currentIndex();
    // Page 2 in advanced mode starts the text with "21", page 12 in plain mode with "120"; the
    // last digit is the mode.
    const QString text = QString::number(page) + (FAdvancedSearchEnabled ? u'1' : u'0') + FFilterList->StateStr();

    QString caption = pcSearch->tabText(page);
    caption.remove(u'&');
    // Cuts the shortcut off the caption: "Advanced (&9)" is "Advanced (9)" by now and becomes
    // "Advanced". Captions given to AddSearchPage need the same four-character ending, or letters
    // of the name are lost.
    caption.chop(std::min<qsizetype>(4, caption.size()));
    const QString summary = FFilterList->Summary();
    int widest = 0;
    for (const QString &line : summary.split(QStringLiteral("\r\n"))) widest = std::max(widest, int(line.size()));
    // A second result beside the returned text; the line of = is as long as the longest line of
    // the summary, not the heading.
    sSearchSummary = caption.toUpper() + QStringLiteral(" SEARCH") + QStringLiteral("\r\n") + QString(widest, u'=') +
                     QStringLiteral("\r\n") + summary;
    return text;
}

void TfraRMSSearch::SetSearchString(const QString &value)
{
    // The leading digits are the page index followed by the mode (one digit);
    // the state text starts with a control character.
    qsizetype digits = 0;
    while (digits < value.size() && value[digits].isDigit()) ++digits;
    // One digit for the page and one for the mode are the least; a shorter text throws before
    // anything on the frame is changed.
    if (digits < 2) throw EFilterError(QStringLiteral("'%1' is not a valid search.").arg(value.left(20)));
    const int page = value.left(digits - 1).toInt();
    const bool advanced = value[digits - 1] == u'1';

    ClearAll();
    {
        const QSignalBlocker quiet(pcSearch);
        // A page number beyond the tabs falls on the last one. The signal is blocked because
        // pcSearchChange is called below, once the mode is set, and also when the index stays the
        // same.
        pcSearch->setCurrentIndex(std::clamp(page, 0, pcSearch->count() - 1));
    }
    SetAdvancedSearchEnabled(advanced);
    pcSearchChange(pcSearch->currentIndex());
    FFilterList->SetAllEnabledCheckBoxToDefault(false);
    // Comes after pcSearchChange, which in plain mode resets the values and would wipe the
    // restored ones.
    FFilterList->SetStateStr(value.mid(digits));
    // Search starts by reading the controls, so without this their cleared contents would
    // overwrite the state just restored.
    FFilterList->UpdateAllControls();
    RefreshSummary();
    letQueuedMessagesRun();
    Search();
}

void TfraRMSSearch::actSaveExecute()
{
    if (FAdvancedSearchEnabled) {
        pcSearch->setCurrentWidget(tsAdvancedSearch);
        RefreshSummary();
    }
    // SearchString must run first, as it fills sSearchSummary for the handler below.
    const QString text = SearchString();
    if (OnSaveSearch) OnSaveSearch(text, sSearchSummary);
}

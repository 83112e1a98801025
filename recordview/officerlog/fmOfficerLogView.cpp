/*
 * Shows one officer-log entry in a read-only window and prints that entry alone on request. The
 * constructor reads the current row of the booking module's qryOfficerLog once and copies its
 * values into the widgets, so a later move of that query does not change what is shown. The log
 * number is kept from that moment too, while the booking number, user name and released state are
 * taken from the module when print is clicked. Together they go to the report dialog's one-entry
 * call.
 */
#include "recordview/officerlog/fmOfficerLogView.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "platform/ui/ActionList.h"
#include "recordview/officerlog/fmRelatedOfficerLogRpt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A column read without a row gives an invalid QVariant, which counts as null here like a database
// NULL.
bool isNull(const QVariant &v) { return v.isNull() || !v.isValid(); }

} // namespace

TfrmOfficerLogView::TfrmOfficerLogView(TdtmHoldmark &Holdmark, QWidget *parent) : TQelThemeForm(parent), FHoldmark(Holdmark)
{
    setObjectName(QStringLiteral("frmOfficerLogView"));
    setWindowTitle(QStringLiteral("Officer Log Info"));
    SetPosition(TFormPosition::MainFormCenter);
    const plat::Dataset &log = *Holdmark.qryOfficerLog;
    const bool hasRow = log.isActive() && !log.isEmpty();
    // Column reads go through this row test, so a closed or empty query gives blank fields and an
    // unticked priority.
    const auto value = [&log, hasRow](const char *column) { return hasRow ? log.fieldByName(QLatin1String(column)).value() : QVariant(); };

    // Stays empty without a row; the one-entry print then returns at once.
    FJailLogNo = value("JAILLOGNO").toString().trimmed();
    // Read-only, in upper case, on the information colour.
    QPalette info = palette();
    info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
    info.setColor(QPalette::Text, info.color(QPalette::ToolTipText));
    auto *grid = new QGridLayout;
    const struct {
        const char *caption, *column;
        int row, col;
    } fields[] = {{"Log No.", "JAILLOGNO", 0, 0},         {"Date", "DATE", 0, 1},
                  {"Time", "TIME", 0, 2},                 {"Log Code", "LOGCODE", 1, 0},
                  {"Log Description", "CODEDESC", 1, 1},  {"Dorm Code", "DOORMSCODE", 2, 0},
                  {"Dorm Description", "DOORMSDESC", 2, 1}, {"Facility Code", "FACICODE", 3, 0},
                  {"Facility Name", "FACILITY", 3, 1},    {"Officer Per No.", "PERNO", 4, 0},
                  {"Officer Name", "OFFICER", 4, 1}};
    for (const auto &f : fields) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt") + QLatin1String(f.column));
        edit->setReadOnly(true);
        edit->setPalette(info);
        const QVariant v = value(f.column);
        QString text;
        if (isNull(v)) text.clear();
        else if (QLatin1String(f.column) == QLatin1String("DATE")) text = QLocale().toString(v.toDateTime().date(), QvDateTimeFormats::ShortDate());
        else if (QLatin1String(f.column) == QLatin1String("TIME")) text = QLocale().toString(v.toDateTime().time(), QvDateTimeFormats::ShortTime());
        else text = v.toString().trimmed();
        edit->setText(text.toUpper());
        // setText leaves the cursor at the end, so a text longer than its field would show its
        // tail; position 0 shows its beginning.
        edit->setCursorPosition(0);
        Fields.insert(QLatin1String(f.column), edit);
        auto *cell = new QVBoxLayout;
        cell->setSpacing(1);
        cell->addWidget(new QLabel(QLatin1String(f.caption), this));
        cell->addWidget(edit);
        // Row 0 fills three columns with number, date and time, so DATE keeps span 1. In the rows
        // below, the field in column 1 stretches over columns 1 and 2.
        const int span = f.col == 1 && QLatin1String(f.column) != QLatin1String("DATE") ? 2 : 1;
        grid->addLayout(cell, f.row, f.col, 1, span);
    }
    cbPriority = new QCheckBox(QStringLiteral("High Priority"), this);
    cbPriority->setObjectName(QStringLiteral("cbPriority"));
    const QVariant priority = value("PRIORITY");
    // The column may arrive as text or as a number: "true" in any case matches the text, 1 or -1
    // passes as non-zero, while "False" converts to 0 and leaves the box unticked.
    cbPriority->setChecked(!isNull(priority) && (priority.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || priority.toInt() != 0));
    // Ignoring the mouse and refusing focus makes the box read-only without the greyed look of a
    // disabled one.
    cbPriority->setAttribute(Qt::WA_TransparentForMouseEvents);
    cbPriority->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(cbPriority, 5, 0);

    memLogEntry = new QTextEdit(this);
    memLogEntry->setObjectName(QStringLiteral("memLogEntry"));
    memLogEntry->setReadOnly(true);
    memLogEntry->setPalette(info);
    memLogEntry->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memLogEntry->setHtml(value("LOGENTRY").toString());
    // Lets eventFilter see the entry's keys before the text edit handles them.
    memLogEntry->installEventFilter(this);

    bbPrintOfficerLog = new QPushButton(QStringLiteral("&Print Officer Log"), this);
    bbPrintOfficerLog->setObjectName(QStringLiteral("bbPrintOfficerLog"));
    bbClose = new QPushButton(QStringLiteral("&Close"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbPrintOfficerLog);
    buttons->addStretch(1);
    buttons->addWidget(bbClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Log Entry"), this));
    layout->addWidget(memLogEntry, 1);
    layout->addLayout(buttons);
    resize(720, 560);

    connect(bbClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbPrintOfficerLog, &QPushButton::clicked, this, [this] {
        plat::ActionList::guard([this] { bbPrintOfficerLogClick(); }, QStringLiteral("TfrmOfficerLogView.bbPrintOfficerLogClick"));
    });
    memLogEntry->setFocus();
}

bool TfrmOfficerLogView::eventFilter(QObject *watched, QEvent *event)
{
    // The type test comes before the cast, which is valid for key events alone. Returning true
    // ends the handling of Escape here; other events go on to the base class.
    if (watched == memLogEntry && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        accept();
        return true;
    }
    return TQelThemeForm::eventFilter(watched, event);
}

void TfrmOfficerLogView::bbPrintOfficerLogClick()
{
    TdtmHoldmark &m = FHoldmark;
    // The data source in use wins over tblHoldmark. If the chosen one has no current row, the
    // booking number falls back to xsHMNO.
    plat::Dataset *inUse = m.xsJailDataSourceInUse ? m.xsJailDataSourceInUse.data() : m.tblHoldmark;
    const QString bookNo = inUse && inUse->isActive() && !inUse->isEmpty() ? inUse->fieldByName(QStringLiteral("BOOKNO")).asString() : m.xsHMNO;
    // Released is decided by which dataset is in use, not by a value in its row; the flag selects
    // the table the report reads the name from.
    const bool history = inUse && inUse == m.qryHMHisto;
    TfrmRelatedOfficerLogRpt::CreateRelatedOfficerLogRpt(bookNo, FJailLogNo, m.xsHMUserName, history);
}

#include "recordview/tabs/faHMRecReleaseTab.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmSpellCheck.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/BoundEditors.h"
#include "platform/ui/RecordViewPanel.h"
#include "recordview/InmateRecord.h"
#include "recordview/RecordSecurity.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

TfaHMRecReleaseTab::TfaHMRecReleaseTab(TInmateRecord &Record, QWidget *parent) : TfaHMRecTab(Record, "tbsRelease", parent)
{
    plat::Dataset *row = &FRecord.Booking();
    pgctrlBondRelease = new QTabWidget(this);
    pgctrlBondRelease->setObjectName(QStringLiteral("pgctrlBondRelease"));

    tsReleaseInfo = new QWidget(pgctrlBondRelease);
    tsReleaseInfo->setObjectName(QStringLiteral("tsReleaseInfo"));
    pnlReleaseInfo = new plat::RecordViewPanel(tsReleaseInfo);
    pnlReleaseInfo->setObjectName(QStringLiteral("pnlReleaseInfo"));
    pnlReleaseInfo->setDataSet(row);
    pnlReleaseInfo->setFields({QStringLiteral("RELDATE\t10\tRelease Date\tT"), QStringLiteral("RELTIME\t8\tRelease Time\tT"),
                               QStringLiteral("RELSTATUS\t20\tRelease Status\tT"), QStringLiteral("<New Line>"),
                               QStringLiteral("RELOFFNAME\t25\tReleasing Officer\tT"), QStringLiteral("RELOFFNO\t8\tPer No.\tT"),
                               QStringLiteral("RELSUPNAME\t25\tSupervisor\tT"), QStringLiteral("RELSUPNO\t8\tPer No.\tT"),
                               QStringLiteral("<New Line>"), QStringLiteral("BONDOUTAMOUNT\t12\tBond Out Amount\tT"),
                               QStringLiteral("POWERNO\t15\tPower No.\tT"), QStringLiteral("RELTXRTO\t20\tTransferred To\tT"),
                               QStringLiteral("RELOTHCOM\t25\tOther\tT")});
    auto *holds = new QHBoxLayout;
    const auto flag = [this, row](const char *name, const QString &caption, const char *field, plat::FieldBinding **binding) {
        auto *box = new QCheckBox(caption, tsReleaseInfo);
        box->setObjectName(QLatin1String(name));
        plat::FieldBinding *b = plat::bindField(box, row, QLatin1String(field));
        b->setReadOnly(true);
        if (binding) *binding = b;
        return box;
    };
    chkDoNotRelease = flag("chkDoNotRelease", QStringLiteral("Do Not Release"), "DONOTREL", nullptr);
    chkHold = flag("chkHold", QStringLiteral("Hold Inmate"), "HOLD", &FHold);
    chkHoldExtension = flag("chkHoldExtension", QStringLiteral("Hold Extension"), "HOLDEXT", &FHoldExtension);
    for (QCheckBox *box : {chkDoNotRelease, chkHold, chkHoldExtension}) holds->addWidget(box);
    holds->addStretch(1);
    lblReleaseFlags = new QLabel(tsReleaseInfo);
    lblReleaseFlags->setObjectName(QStringLiteral("lblReleaseFlags"));
    lblReleaseFlags->setFrameShape(QFrame::StyledPanel);
    auto *info = new QVBoxLayout(tsReleaseInfo);
    info->addWidget(pnlReleaseInfo);
    info->addLayout(holds);
    info->addWidget(lblReleaseFlags);
    info->addStretch(1);
    pgctrlBondRelease->addTab(tsReleaseInfo, QStringLiteral("Release Info"));

    tsReleaseComments = new QWidget(pgctrlBondRelease);
    tsReleaseComments->setObjectName(QStringLiteral("tsReleaseComments"));
    dbmmReleaseComments = new QTextEdit(tsReleaseComments);
    dbmmReleaseComments->setObjectName(QStringLiteral("dbmmReleaseComments"));
    FComments = plat::bindField(dbmmReleaseComments, row, QStringLiteral("RELCOMMENT"), true);
    FComments->setReadOnly(true);
    connect(dbmmReleaseComments, &QTextEdit::textChanged, this, [this] {
        QTextCursor cursor = dbmmReleaseComments->textCursor();
        if (cursor.hasSelection()) {
            cursor.clearSelection();
            dbmmReleaseComments->setTextCursor(cursor);
        }
    });
    BitBtn1 = new QPushButton(QStringLiteral("Spell Chec&k"), tsReleaseComments);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        plat::ActionList::guard([this] {
            if (dbmmReleaseComments->toPlainText().trimmed().isEmpty())
                plat::Prompt::current().information(QStringLiteral("There are no comments to spell check."));
            else
                TdtmSpellCheck::CheckSpelling(dbmmReleaseComments);
        });
    });
    auto *comments = new QVBoxLayout(tsReleaseComments);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    top->addWidget(BitBtn1);
    comments->addLayout(top);
    comments->addWidget(dbmmReleaseComments, 1);
    pgctrlBondRelease->addTab(tsReleaseComments, QStringLiteral("Release Comments"));

    tsCicWantedPersons = new QWidget(pgctrlBondRelease);
    tsCicWantedPersons->setObjectName(QStringLiteral("tsCicWantedPersons"));
    grdCic = new plat::DataGrid(QStringLiteral("grdCic"),
                                {TextColumn("RequestDate", QStringLiteral("Request Sent Date")),
                                 TextColumn("ReplyDate", QStringLiteral("Reply Received Date")), TextColumn("MessageType"),
                                 {QStringLiteral("CicText"), QStringLiteral("CIC Reply"), {}, plat::GridColumn::RichText, 60, {}}},
                                tsCicWantedPersons);
    grdCic->setDataSource(Module().dsCicReplies);
    btnRunCicWantedCheck = new QPushButton(QStringLiteral("Run CIC Wanted Check"), tsCicWantedPersons);
    btnRunCicWantedCheck->setObjectName(QStringLiteral("btnRunCicWantedCheck"));
    btnRunCicWantedCheck->setEnabled(false);
    connect(btnRunCicWantedCheck, &QPushButton::clicked, this, [this] { plat::ActionList::guard([this] { RunCicWantedCheck(); }); });
    auto *cic = new QVBoxLayout(tsCicWantedPersons);
    auto *cicTop = new QHBoxLayout;
    cicTop->addWidget(btnRunCicWantedCheck);
    cicTop->addStretch(1);
    cic->addLayout(cicTop);
    cic->addWidget(grdCic, 1);
    pgctrlBondRelease->addTab(tsCicWantedPersons, QStringLiteral("CIC Wanted Persons"));
    // The replies are read when their page comes in front.
    connect(pgctrlBondRelease, &QTabWidget::currentChanged, this, [this](int index) {
        if (pgctrlBondRelease->widget(index) == tsCicWantedPersons) plat::ActionList::guard([this] { RefreshCicReplies(); });
    });
    SetCicPageAllowed(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgctrlBondRelease);
}

void TfaHMRecReleaseTab::SetCicPageAllowed(bool Allowed)
{
    // Without a state query link in the program the page is not shown.
    FCicAllowed = Allowed && static_cast<bool>(BookingNeighbours().CreateCicService);
    pgctrlBondRelease->setTabVisible(pgctrlBondRelease->indexOf(tsCicWantedPersons), FCicAllowed);
}

void TfaHMRecReleaseTab::Activate()
{
    TdtmHoldmark &m = Module();
    if (FCicAllowed) CreateCicService();
    UpdateCicButton();
    FRecord.LoadTabRights(tabRelease);
    lblReleaseFlags->setText(m.CheckIfCasesPending() ? QStringLiteral("This inmate has pending cases.")
                                                     : QStringLiteral("There are no pending cases."));
    UpdateEditing();
}

void TfaHMRecReleaseTab::UpdateEditing()
{
    const TRecordSecurity security = FRecord.Security();
    // The holds follow their own right alone, in every mode.
    for (plat::FieldBinding *hold : {FHold, FHoldExtension}) hold->setReadOnly(!security.HoldBoxes());
    chkHold->setEnabled(security.HoldBoxes());
    chkHoldExtension->setEnabled(security.HoldBoxes());
    pnlReleaseInfo->setEnabled(security.ReleaseInformation());
    FComments->setReadOnly(!security.ReleaseComments());
    tsReleaseComments->setEnabled(security.ReleaseComments());
}

void TfaHMRecReleaseTab::CreateCicService()
{
    TdtmHoldmark &m = Module();
    try {
        m.cicService = BookingNeighbours().CreateCicService();
    } catch (const std::exception &) {
        m.cicService.reset();
        plat::Prompt::current().error(QStringLiteral("There was a problem establishing a link to the CIC Service. Please verify your Web "
                                                     "Services configuration is correct and try again."));
    }
}

void TfaHMRecReleaseTab::UpdateCicButton()
{
    const TdtmHoldmark &m = Module();
    btnRunCicWantedCheck->setEnabled(m.cicService && m.cicService->IsServiceOk() && static_cast<bool>(BookingNeighbours().RunCicWantedCheck));
}

void TfaHMRecReleaseTab::RunCicWantedCheck()
{
    TdtmHoldmark &m = Module();
    if (!m.cicService || !BookingNeighbours().RunCicWantedCheck) return;
    BookingNeighbours().RunCicWantedCheck(*m.cicService);
    RefreshCicReplies();
    UpdateCicButton();
}

void TfaHMRecReleaseTab::RefreshCicReplies()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryCicReplies}, QStringLiteral("inmateUniqueKey"), m.xsInmateRecordUniqueKey);
}

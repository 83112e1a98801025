#include "recordview/tabs/faHMRecOfficerLogTab.h"

#include "booking/dmHoldmark.h"
#include "booking/faHMGenericGrid.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvGridSortLib.h"
#include "foundation/QvMSAccess.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfaHMRecOfficerLogTab::TfaHMRecOfficerLogTab(TInmateRecord &Record, QWidget *parent)
    : TfaHMRecTab(Record, "tbsOfficerLogRelatedToInmate", parent)
{
    const QString classification = QStringLiteral("Log Classification"), when = QStringLiteral("Date/Time"),
                  officer = QStringLiteral("Officer"), dorm = QStringLiteral("Dorm");
    fraHMGenericGrid7 = GenericGrid("fraHMGenericGrid7",
                                    {TextColumn("JAILOGNO", QStringLiteral("Log No.")), TextColumn("logcode", QStringLiteral("Code"), classification),
                                     TextColumn("codedesc", QStringLiteral("Description"), classification, 25),
                                     TextColumn("date", QStringLiteral("Date"), when), TextColumn("time", QStringLiteral("Time"), when),
                                     TextColumn("perno", QStringLiteral("Per No."), officer),
                                     TextColumn("officer", QStringLiteral("Name"), officer, 20),
                                     TextColumn("doormscode", QStringLiteral("Code"), dorm),
                                     TextColumn("doormsdesc", QStringLiteral("Description"), dorm, 20),
                                     TextColumn("facility", QStringLiteral("Facility"), QStringLiteral("Facility"), 20)});
    fraHMGenericGrid7->wwDBGrid1->setDataSource(Module().dtsJL_HM_XRef);
    // Entries are only viewed here: Add and Delete never become enabled. The
    // entry's own window is the officer log's; without it View stays disabled.
    bbAddOfficerLog = new QPushButton(QStringLiteral("&Add Record"));
    bbAddOfficerLog->setObjectName(QStringLiteral("bbAddOfficerLog"));
    bbDeleteOfficerLog = new QPushButton(QStringLiteral("&Delete Record"));
    bbDeleteOfficerLog->setObjectName(QStringLiteral("bbDeleteOfficerLog"));
    auto *writes = new QWidget;
    auto *row = new QHBoxLayout(writes);
    row->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {bbAddOfficerLog, bbDeleteOfficerLog}) {
        b->setEnabled(false);
        row->addWidget(b);
    }
    (new QVBoxLayout(this))->addWidget(ChildRecordPage(TChildList::OfficerLog, fraHMGenericGrid7, fraHMGenericGrid7->wwDBGrid1, writes));
    OfficerLogGridSorter = new TQvGridSorter(this, fraHMGenericGrid7->wwDBGrid1);
    // The date and the classification sort by their whole group; the newest
    // entry first to begin with.
    OfficerLogGridSorter->AltSortDefs = {QStringLiteral("date=DATE DESC, TIME DESC"), QStringLiteral("time=DATE DESC, TIME DESC"),
                                         QStringLiteral("logcode=LOGCODE, CODEDESC"), QStringLiteral("codedesc=LOGCODE, CODEDESC"),
                                         QStringLiteral("JAILOGNO=JAILOGNO")};
    OfficerLogGridSorter->SetSortOrder(QStringLiteral("JAILOGNO"), true);
}

void TfaHMRecOfficerLogTab::Activate()
{
    TdtmHoldmark &m = Module();
    ReopenAllWithParam({m.qryJL_HM_XRef}, QStringLiteral("BOOKNO"), m.xsHMNO);
    UpdateChildCommands();
}

/*
 * The button runs the check through functions that BookingNeighbours() supplies, then reads the
 * stored replies of the inmate record in hand and shows them in one message. The whole handler
 * runs inside plat::Uncaught::run.
 */
#include "tests/tryout/TryOutWantedCheck.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QWidget>

void AddWantedCheckButton(QWidget *Owner, QBoxLayout *Buttons)
{
    auto *b = new QPushButton(QStringLiteral("Run CIC Wanted Check"), Owner);
    b->setObjectName(QStringLiteral("btnRunCicWantedCheck"));
    QObject::connect(b, &QPushButton::clicked, Owner, [] {
        plat::Uncaught::run([] {
            TdtmHoldmark &m = *dtmHoldmark;
            const TBookingNeighbours &n = BookingNeighbours();
            // Unless both functions are installed the click does nothing, not even a message.
            if (!n.CreateCicService || !n.RunCicWantedCheck) return;
            // The service is kept in the booking module, replacing the one of an earlier click.
            m.cicService = n.CreateCicService();
            const bool replied = n.RunCicWantedCheck(*m.cicService);
            // The query is reopened after the check so that rows stored during it are included;
            // they are listed even when no reply arrived.
            m.qryCicReplies->close();
            m.qryCicReplies->params().set(QStringLiteral("inmateUniqueKey"), m.xsInmateRecordUniqueKey);
            m.qryCicReplies->open();
            QStringList lines;
            for (m.qryCicReplies->first(); !m.qryCicReplies->eof(); m.qryCicReplies->next())
                lines << m.qryCicReplies->value(QStringLiteral("RequestDate")).toString() + QStringLiteral("  ") +
                             m.qryCicReplies->value(QStringLiteral("CicText")).toString();
            plat::Prompt::current().information((replied ? QStringLiteral("The reply arrived.") : QStringLiteral("The check ended without a reply.")) +
                                                QStringLiteral("\n\n") + lines.join(u'\n'));
        });
    });
    Buttons->addWidget(b);
}

// The booking user: signed in with every login of the access module, and
// the levels of the booking side read for him.
#include "booking/dmHoldmark.h"
#include "booking/HoldmarkSupport.h"

#include "foundation/dmAccess.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QPointer>

using namespace hmsupport;

// The six levels are set to XX first and then read one by one, so a read that throws leaves the
// levels after it at XX and not at the previous user's values. The name is trimmed before the
// test, so one made of blanks counts as empty.
void TdtmHoldmark::SignIn(const QString &ALoginName)
{
    const QString login = ALoginName.trimmed();
    if (login.isEmpty()) throw EHoldmarkError(QStringLiteral("The booking module takes no empty user."));
    // Nothing is granted until the levels are read.
    for (QString *level : {&xsHMAccessLevel, &xsHMINSIDAccessLevel, &xsHMCLASSIAccessLevel, &xsHMRELAccessLevel,
                           &xsHMTRANSAccessLevel, &xsBookInmateAccess})
        *level = QStringLiteral("XX");
    xsHMUserName = login;
    // Without the access module the user name stands, but all six levels stay at XX.
    if (!dtmAccess) return;
    const QString jail = QStringLiteral("JAIL");
    const QString run = QStringLiteral("RUN");
    xsHMAccessLevel = dtmAccess->GetAccessLevel(login, jail, QStringLiteral("HOLDMARK"), run);
    xsHMINSIDAccessLevel = dtmAccess->GetAccessLevel(login, jail, QStringLiteral("JAILINSID"), run);
    xsHMCLASSIAccessLevel = dtmAccess->GetAccessLevel(login, jail, QStringLiteral("JAILCLASSI"), run);
    xsHMTRANSAccessLevel = dtmAccess->GetAccessLevel(login, jail, QStringLiteral("JAILTRANS"), run);
    // The last two levels are asked under the same HOLDMARK name as the general one; only the
    // final argument tells them apart.
    xsHMRELAccessLevel = dtmAccess->GetAccessLevel(login, jail, QStringLiteral("HOLDMARK"), QStringLiteral("RELEASE"));
    xsBookInmateAccess = dtmAccess->GetAccessLevel(login, jail, QStringLiteral("HOLDMARK"), QStringLiteral("BOOKINMATE"));
}

void TdtmHoldmark::SignOut()
{
    // The list below must name the same six levels as SignIn; one left out would keep the last
    // user's value after sign-out.
    xsHMUserName.clear();
    for (QString *level : {&xsHMAccessLevel, &xsHMINSIDAccessLevel, &xsHMCLASSIAccessLevel, &xsHMRELAccessLevel,
                           &xsHMTRANSAccessLevel, &xsBookInmateAccess})
        *level = QStringLiteral("XX");
}

void TdtmHoldmark::RegisterAfterLogin()
{
    if (!dtmAccess) return;
    // The handler may be called after this object is gone; the guarded pointer is null by then and
    // the handler returns without touching it.
    QPointer<TdtmHoldmark> self(this);
    dtmAccess->AddAfterLoginEvent([self](QObject *sender) {
        auto *access = qobject_cast<TdtmAccess *>(sender);
        if (!self || !access) return;
        try {
            self->SignIn(access->UserName());
        } catch (const std::exception &e) {
            // The login stands; the booking user has no rights until the next one.
            plat::Prompt::current().error(plat::Uncaught::toldText(e, QStringLiteral(" / Procedure: TdtmHoldmark.SignIn")));
        }
    });
}

QString TdtmHoldmark::LoginPerNo(const QString &login) { return GetLoginPERNO(login); }

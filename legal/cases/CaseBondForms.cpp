/*
 * Prepares the bond forms of the case in hand, from whether the command is offered to the
 * parameter list a report receives. The static methods hold the rules on plain values, and their
 * member overloads feed them from the booking module and the case rules. BeforePrint drives the
 * rest: it saves the case, asks through the Dialogs callbacks, and returns the answers in the
 * order the chosen form takes them.
 */
#include "legal/cases/CaseBondForms.h"

#include "booking/dmHoldmark.h"
#include "foundation/dmAccess.h"
#include "foundation/dmSharedINI.h"
#include "legal/cases/CaseRules.h"
#include "platform/db/Dataset.h"
#include "platform/os/Clock.h"

#include <QRegularExpression>

TCaseBondForms::TCaseBondForms(TdtmHoldmark &Holdmark, TCaseRules &Rules) : FHoldmark(Holdmark), FRules(Rules) {}

QString TCaseBondForms::ReportType(TBondFormKind Kind)
{
    return Kind == TBondFormKind::State ? QStringLiteral("STATEBONDFORM") : QStringLiteral("SUPERIORBONDFORM");
}

bool TCaseBondForms::ButtonShown()
{
    return dtmSharedINI && dtmSharedINI->GetBooleanValue(QStringLiteral("JailReports"), QStringLiteral("EnableCaseBondFormsButton"), false);
}

bool TCaseBondForms::Enabled(bool Shown, bool HasCharges, const QString &BondPaidByNo)
{
    // A poster number made only of spaces counts as none.
    return Shown && HasCharges && !BondPaidByNo.trimmed().isEmpty();
}

QString TCaseBondForms::BondPoster() const
{
    const plat::Dataset *cases = FHoldmark.qryCases;
    // The dataset must be open and hold a row before the field is read; otherwise the poster is
    // empty, which disables the command.
    return cases && cases->isActive() && !cases->isEmpty() ? cases->fieldByName(QStringLiteral("BondPaidByNo")).asString() : QString();
}

bool TCaseBondForms::Enabled() const { return Enabled(ButtonShown(), FRules.CaseHasCharges(), BondPoster()); }

QString TCaseBondForms::EnabledWhy(bool HasCharges, const QString &BondPaidByNo)
{
    // Charges are checked first, so a case lacking both charges and poster is told only about the
    // charges.
    if (!HasCharges) return QStringLiteral("The case has no charges.");
    if (BondPaidByNo.trimmed().isEmpty()) return QStringLiteral("Pick who posted the bond first (Bond Options, Bond Posted By).");
    return {};
}

QString TCaseBondForms::EnabledWhy() const { return EnabledWhy(FRules.CaseHasCharges(), BondPoster()); }

QDateTime TCaseBondForms::NextFullHour(const QDateTime &Now)
{
    // Adding the hour before dropping the minutes carries the date too: 14:25 gives 15:00, 14:00
    // also gives 15:00, and 23:30 gives 00:00 the next day.
    QDateTime next = Now.addSecs(3600);
    next.setTime(QTime(next.time().hour(), 0));
    return next;
}

QString TCaseBondForms::CourtText(const std::optional<QDateTime> &Entered)
{
    if (!Entered || !Entered->isValid()) return QStringLiteral("DEFAULT");
    return Entered->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString TCaseBondForms::CountyTitle(TBondFormKind Kind)
{
    // Built at each print, so it names the form being printed whatever came before.
    QString title = QStringLiteral("[Type] Bond Form Court County");
    // The brackets are escaped because an unescaped [type] would match any single one of those
    // letters.
    title.replace(QRegularExpression(QStringLiteral("\\[type\\]"), QRegularExpression::CaseInsensitiveOption),
                  Kind == TBondFormKind::State ? QStringLiteral("State") : QStringLiteral("Superior"));
    return title;
}

void TCaseBondForms::JoinChargeKeys(const QStringList &List, const QString &Separator, QString &Text)
{
    // Text is appended to, not cleared: keys A and B with a comma add "A,B,".
    for (const QString &key : List) Text += key + Separator;
}

bool TCaseBondForms::SaveIfPending()
{
    // A user who may not edit the case, or a case without changes, prints as
    // it is stored: printing never writes for a view-only user.
    const TCaseFrameState s = FRules.ModuleState();
    // True here means the print may go on, not that something was saved.
    if (!s.Editing || !TCaseRules::EditEnabled(s) || !TCaseRules::MayEditCase(s)) return true;
    return FRules.SaveCaseRecord();
}

std::optional<QStringList> TCaseBondForms::BeforePrint(TBondFormKind Kind)
{
    // Saving comes before the questions, so a print cancelled at the charges still leaves the case
    // saved.
    if (!SaveIfPending()) return std::nullopt;
    QString court;
    if (Kind == TBondFormKind::State) {
        const QDateTime proposed = NextFullHour(plat::Clock::current().now());
        // Calling an empty std::function throws, so each callback is tested first; without this
        // one the text is DEFAULT.
        court = CourtText(Dialogs.CourtDateTime ? Dialogs.CourtDateTime(proposed) : std::nullopt);
    }
    const QString preset = dtmAccess ? dtmAccess->GetPrimaryAgency().toUpper() : QString();
    const QString county = Dialogs.CourtCounty ? Dialogs.CourtCounty(CountyTitle(Kind), preset) : preset;
    const QStringList keys = Dialogs.SelectCharges ? Dialogs.SelectCharges(FHoldmark.xsHMNO, FHoldmark.xsHMCASENO) : QStringList();
    // No keys also covers a SelectCharges callback that was not set, which cancels the print.
    if (keys.isEmpty()) return std::nullopt;
    QString chargeKeys;
    JoinChargeKeys(keys, QStringLiteral(","), chargeKeys);
    const QString caseKey = FHoldmark.qryCases->fieldByName(QStringLiteral("UNIQUEKEY")).asString().trimmed();
    // The values are positional: the state form takes four, with the court text second, and the
    // superior form takes three.
    if (Kind == TBondFormKind::State) return QStringList{caseKey, court, county, chargeKeys};
    return QStringList{caseKey, county, chargeKeys};
}

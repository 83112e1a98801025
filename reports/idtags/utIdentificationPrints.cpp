/*
 * Runs the identification prints for the booking in hand: ID cards from a chosen template, and arm
 * labels on a configured label printer. Both entry points read the jail configuration, ask the
 * user what is needed, take the booking from the Holdmark module and hand over to a report module.
 * Their exceptions end here as a warning, except an abort, which is silent. The modules live in
 * shared pointers: card printer modules are kept between prints, desk printer ones are freed after
 * each. InstallIdentificationPrints connects both entry points to the booking code.
 */
#include "reports/idtags/utIdentificationPrints.h"

#include "booking/BookingNeighbours.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/LookupDialog.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/idtags/dmInmateIDLabelsForDeskjet.h"
#include "reports/idtags/dmInmateTagHorzForDeskjet.h"
#include "reports/idtags/dmInmateTagHorzForIDCardPrinter.h"
#include "reports/idtags/dmInmateTagVertForDeskjet.h"
#include "reports/idtags/dmInmateTagVertForIDCardPrinter.h"
#include "reports/idtags/utInmateTagCommon.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <QLocale>
#include <QRegularExpression>
#include <optional>

namespace {

constexpr double kMmPerInchPrints = 25.4;

// Throws when the configuration is not open, so callers can use the reference without a test. Both
// call it inside their try block, where the exception becomes a warning.
TdtmJAILCFG &jailConfig()
{
    if (!dtmJAILCFG) throw plat::DbError(QStringLiteral("The jail configuration is not open."));
    return *dtmJAILCFG;
}

// The tag module of the variable, made the first time (owned by the
// application), with the facility and user of this print.
template <class TModule>
TModule &tagModule(QPointer<TModule> &Variable)
{
    // A QPointer turns null when its object is deleted, so a module destroyed elsewhere is made
    // again here.
    if (!Variable) Variable = CreateByApplication<TModule>(nullptr);
    const TdtmHoldmark &m = OpenHoldmark();
    // Copied on every call and not just at creation, since a kept module would otherwise still
    // carry the user and facility of an earlier print.
    Variable->xsHMUserName = m.xsHMUserName;
    Variable->xsFacilityID = m.xsFacilityID;
    return *Variable;
}

// Clears the variable before deleting, so nothing can reach the module through it during
// destruction. A module that was never made is fine, as deleting null does nothing.
template <class TModule>
void freeModule(QPointer<TModule> &Variable)
{
    TModule *m = Variable.data();
    Variable = nullptr;
    delete m;
}

// An answer of the label questions: empty is the default; otherwise digits
// only, read as a number.
std::optional<int> labelAnswer(const QString &Answer, int Empty)
{
    // With a default of 1, a blank answer gives 1 and " 12 " gives 12, while "-3" and "1.5" give
    // no value.
    const QString a = Answer.trimmed();
    if (a.isEmpty()) return Empty;
    // The limit of six digits keeps the number at 999999 or below, so toInt cannot overflow.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,6}$"));
    if (!digits.match(a).hasMatch()) return std::nullopt;
    return a.toInt();
}

// Reads a field held in inches as millimetres: 8.5 becomes 215.9. A null or unreadable value
// counts as 0.
double inches(const plat::Dataset &Row, const char *Field)
{
    return Row.value(QLatin1String(Field)).toDouble() * kMmPerInchPrints;
}

// The column positions of a label printer: numbers in inches parted by
// ";", "," or blanks, read the same under every locale.
QList<double> columnPositions(const QString &Text)
{
    // "0.5; 4.25" gives 12.7 and 107.95. Empty parts are skipped, so an empty text gives an empty
    // list, but one part that is not a number rejects the whole text.
    QList<double> positions;
    for (const QString &part : Text.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double v = QLocale::c().toDouble(part, &ok);
        if (!ok) throw plat::DbError(QStringLiteral("The column positions \"%1\" of the label printer are not numbers.").arg(Text));
        positions << v * kMmPerInchPrints;
    }
    return positions;
}

} // namespace

// Prints the card of one booking. The user picks a template, whose values are read into locals;
// its layout word and the printer kind then select one of four modules.
void PrintInmateIDCard(TIDCardPrinter Printer)
{
    const bool card = Printer == TIDCardPrinter::CardPrinter;
    // Declared outside the try block so that the handler can close the table; it is still null if
    // the configuration was not open.
    plat::Dataset *templates = nullptr;
    try {
        TdtmJAILCFG &cfg = jailConfig();
        templates = cfg.tblCFGInmatesIDTemplates;
        // Closing and opening again fetches the templates as they are now, even if the table was
        // already open.
        templates->close();
        templates->open();
        templates->first();
        if (templates->isEmpty()) {
            plat::Prompt::current().information(QStringLiteral("No ID template layout is configured."));
            return;
        }
        const plat::LookupDialog::Result chosen = plat::LookupDialog::current().execute(*templates, cfg.dlgInmateIDTemplates);
        if (!chosen.accepted) return;
        // If several rows are marked the last one counts; with none marked, the row the table
        // stands on is used.
        if (!chosen.selected.isEmpty()) templates->gotoBookmark(chosen.selected.last());
        const QString title = templates->value(QStringLiteral("TITLE")).toString();
        // A template without a colour leaves the card unfilled.
        const QVariant colorValue = templates->value(QStringLiteral("ColorValue"));
        // An invalid QColor stands for "no colour"; PrintTags tests for it with isValid.
        const QColor color = colorValue.isNull() ? QColor() : ColorFromValue(colorValue.toLongLong());
        const QString layout = templates->value(QStringLiteral("IDLAYOUT")).toString();
        auto margin = [templates](const char *f) { return templates->value(QLatin1String(f)).toFloat(); };
        const float top = margin("MarginTop"), bottom = margin("MarginBottom"), left = margin("MarginLeft"), right = margin("MarginRight");

        plat::BusyCursor busy;
        TdtmHoldmark &m = OpenHoldmark();
        // Decides which table the module queries: HOLDMARK for a current booking, HMHISTO
        // otherwise.
        const bool current = TdtmHMInmateDetailsBase::BookingInUseIsCurrent();
        const QString table = current ? QStringLiteral("HOLDMARK") : QStringLiteral("HMHISTO");
        if (!m.xsJailDataSourceInUse) throw plat::DbError(QStringLiteral("No booking is in hand."));
        const QString bookNo = m.xsJailDataSourceInUse->value(QStringLiteral("BOOKNO")).toString();
        // The layout word is compared exactly.
        if (layout == u"LANDSCAPE") {
            // The final false is allInmates: this path prints only the booking in hand.
            if (card)
                tagModule(dtmInmateTagHorzForIDCardPrinter).InmateTagHorizontal(table, bookNo, title, color, top, bottom, left, right, false);
            else
                tagModule(dtmInmateTagHorzForDeskjet).InmateTagHorizontal(table, bookNo, title, color, top, bottom, left, right, false);
        } else {
            // Any word other than LANDSCAPE lands here, including an empty one or "landscape" in
            // small letters.
            if (card)
                tagModule(dtmInmateTagVertForIDCardPrinter).InmateTagVertical(table, bookNo, title, color, top, bottom, left, right, false);
            else
                tagModule(dtmInmateTagVertForDeskjet).InmateTagVertical(table, bookNo, title, color, top, bottom, left, right, false);
        }
        // The card printer's modules stay for later prints; a desk printer's live for one.
        if (!card) {
            // Only one of the two was used, but freeing the other is harmless when it is null.
            freeModule(dtmInmateTagHorzForDeskjet);
            freeModule(dtmInmateTagVertForDeskjet);
        }
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        // PrintTags reports its own exceptions, so what arrives here comes from the steps around
        // it, such as the configuration, the template table or a missing booking.
        if (templates) templates->close();
        if (card) {
            // After a failure even the card printer's modules are dropped, and the next print
            // starts with a new one.
            freeModule(dtmInmateTagHorzForIDCardPrinter);
            freeModule(dtmInmateTagVertForIDCardPrinter);
        } else {
            freeModule(dtmInmateTagHorzForDeskjet);
            freeModule(dtmInmateTagVertForDeskjet);
        }
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / Procedure : TfrmHMInmRecView.") +
                                        (card ? QStringLiteral("ForIDCardPrinter2Click") : QStringLiteral("ForDeskjetLaserPrinter2Click")));
    }
}

// Prints arm labels for the booking in hand on the printer whose UniqueKey is given. The sheet is
// read from the configuration first, because the limits on the number of labels depend on how many
// fit on it.
void PrintInmateTagArm(const QString &LabelPrinterKey)
{
    try {
        plat::Dataset &printers = *jailConfig().tblCfgLabelPrinters;
        // Opened afresh so that the key is looked up in the present configuration; a printer
        // removed since then leads to the message below.
        printers.close();
        printers.open();
        if (!printers.locate(QStringLiteral("UniqueKey"), LabelPrinterKey)) {
            plat::Prompt::current().information(
                QStringLiteral("The associated configuration was not found.  Please ensure the jail configuration has not been changed."));
            return;
        }
        using TLabels = TdtmInmateIDLabelsForDeskJet;
        TLabels::TLabelSheet sheet;
        sheet.Paper = QSizeF(inches(printers, "PageWidth"), inches(printers, "PageHeight"));
        sheet.Margins = QMarginsF(inches(printers, "MarginLeft"), inches(printers, "MarginTop"), inches(printers, "MarginRight"),
                                  inches(printers, "MarginBottom"));
        // A missing or zero column count is treated as one column.
        sheet.Columns = std::max(1, printers.value(QStringLiteral("ColumnCount")).toInt());
        sheet.RowSpacing = inches(printers, "RowSpacing");
        sheet.Portrait = printers.value(QStringLiteral("Portrait")).toBool();
        // The positions are read only for several columns, so text that is not numeric does no
        // harm on a printer with a single column.
        sheet.ColumnPositions =
            sheet.Columns > 1 ? columnPositions(printers.value(QStringLiteral("ColumnPositions")).toString()) : QList<double>();
        // The number of label places on one sheet; 0 means that no label fits, and the sheet
        // limits below are then passed over.
        const int perSheet = int(TLabels::LabelPlacesOf(sheet).size());

        plat::Prompt &prompt = plat::Prompt::current();
        // Each question is asked until its answer is all digits and in range, or
        // cancelled (then the count stays -1).
        int skip = -1, count = -1;
        for (;;) {
            const std::optional<QString> answer = prompt.inputText(
                QStringLiteral("Please enter amount of labels to skip before printing starts.(If none is specified, printing will "
                               "start on first label on page.)"),
                QStringLiteral("Labels to skip:"));
            // Cancelling leaves skip at -1, which also keeps the second question from being asked.
            if (!answer) break;
            // A blank answer skips nothing.
            const std::optional<int> n = labelAnswer(*answer, 0);
            if (!n) {
                prompt.error(QStringLiteral("Please Enter A Valid Number"));
                continue;
            }
            if (*n > 9) {
                prompt.information(QStringLiteral("You can only skip 9 labels."));
                continue;
            }
            skip = *n;
            break;
        }
        // Entered only when the first question was answered. Refused answers and a declined
        // confirmation come back to this question, with the skip kept.
        while (skip >= 0) {
            const std::optional<QString> answer =
                prompt.inputText(QStringLiteral("Please enter number of labels to be printed."), QStringLiteral("Number Of Labels:"));
            if (!answer) break;
            // A blank answer means one label. Zero passes the digit test and so needs the check of
            // its own.
            const std::optional<int> n = labelAnswer(*answer, 1);
            if (!n || *n < 1) {
                prompt.error(QStringLiteral("Please Enter A Valid Number"));
                continue;
            }
            // A print is at most a run of sheets, and more than a few are asked
            // for first. A sheet without room for a label is told when it prints.
            if (perSheet > 0) {
                // Skipped places use up part of the first sheet, so they are taken off the limit.
                // With 10 places a sheet and 3 skipped, one sheet would hold 10 - 3 = 7.
                const int most = TLabels::kMaxSheets * perSheet - skip;
                if (*n > most) {
                    prompt.information(QStringLiteral("You can only print %1 labels (%2 sheets) at a time.").arg(most).arg(TLabels::kMaxSheets));
                    continue;
                }
                // Rounds up to whole sheets, counting the skipped places: 3 skipped and 18 printed
                // at 10 a sheet give (3 + 18 + 9) / 10 = 3.
                const int sheets = (skip + *n + perSheet - 1) / perSheet;
                if (sheets > TLabels::kAskAboveSheets &&
                    !prompt.confirm(QStringLiteral("%1 labels fill %2 sheets. Print them all?").arg(*n).arg(sheets), plat::Button::No)) {
                    continue;
                }
            }
            // Set only after every check has passed, so a count of -1 means the question was
            // cancelled.
            count = *n;
            break;
        }

        plat::BusyCursor busy;
        WithReportModule(dtmInmateIDLabelsForDeskJet, [&](TdtmInmateIDLabelsForDeskJet &labels) {
            // Either value still at -1 means a question was cancelled; nothing is printed or
            // logged then.
            if (skip < 0 || count < 0) {
                prompt.information(QStringLiteral("Printing process aborted by user."));
                return;
            }
            labels.iLabelsToSkip = skip;
            labels.iNumLabels = count;
            // The skipped places count as well: 3 skipped and 18 printed make 21. These fields
            // must be set before PrintReport is called.
            labels.iFirstRecordBands = skip + count;
            labels.Sheet = sheet;

            TdtmHoldmark &m = OpenHoldmark();
            // Thrown inside the callback and turned into a warning by the handler at the end of
            // the function.
            if (!m.xsJailDataSourceInUse) throw plat::DbError(QStringLiteral("No booking is in hand."));
            labels.ppHoldmark.setDataset(m.xsJailDataSourceInUse.data());
            // The log row is written only when PrintReport returns true.
            if (labels.PrintReport()) {
                // The keys for the log come from the table in use if there is one, otherwise from
                // the data source that fed the labels.
                const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.xsJailDataSourceInUse.data();
                m.WriteHoldmarkTransLog(booking->value(QStringLiteral("BOOKNO")).toString(), booking->value(QStringLiteral("VORNID")).toString(),
                                        QString(), QStringLiteral("Inmate Reports, Identifications, Inmate Tag Arm"), QStringLiteral("HOLDMARK"),
                                        etPrint);
            }
        });
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().warning(plat::Uncaught::messageOf(std::current_exception()) +
                                        QStringLiteral(" / Procedure : TfrmHMInmRecView.InmateTagArm1Click"));
    }
}

// Fills in the two print hooks of BookingNeighbours, so the booking code can start these prints
// without including the report modules. It has to run before either hook is called.
void InstallIdentificationPrints()
{
    TBookingNeighbours &n = BookingNeighbours();
    n.PrintArmBandLabels = PrintInmateTagArm;
    // Translates the hook's plain bool into the printer kind: true is the card printer, false the
    // desk printer.
    n.PrintIDCard = [](bool ForCardPrinter) { PrintInmateIDCard(ForCardPrinter ? TIDCardPrinter::CardPrinter : TIDCardPrinter::DeskjetLaser); };
}

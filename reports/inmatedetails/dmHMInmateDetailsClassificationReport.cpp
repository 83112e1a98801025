/*
 * Prints one booking's classification flags and comments, followed by the inmate's keep-from list.
 * Both parts sit in the title band, the list as a sub-report with its own pipeline. The
 * constructor builds the layout, and a print run selects the booking, finds or opens the list and
 * binds both before printing. The list comes from the dataset behind the booking module's screens
 * and is not queried separately, so its state is shared with them.
 */
#include "reports/inmatedetails/dmHMInmateDetailsClassificationReport.h"

#include "booking/dmHoldmark.h"
#include "foundation/QvGeneralLib.h"
#include "foundation/QvMSAccess.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"

using plat::report::Item;

// rptClassification is another name for the base's report. The layout is built here once, since
// BuildLayout appends to the bands and a second call would double their contents.
TdtmHMInmateDetailsClassificationReport::TdtmHMInmateDetailsClassificationReport(QObject *Owner)
    : TdtmHMInmateDetailsBase(QStringLiteral("TdtmHMInmateDetailsClassificationReport"), QStringLiteral("Classification Report"),
                              QStringLiteral("8"), Owner),
      rptClassification(Report())
{
    BuildLayout();
}

void TdtmHMInmateDetailsClassificationReport::BuildLayout()
{
    BuildCommonFrame();
    const double w = ContentWidth();

    // The booking's levels and flags, printed once.
    plat::report::Band &t = rptClassification.titleBand;
    t.height = 44;
    // Prints a caption and its check boxes, four to a row. Boxes start at 45, 85, 125 and 165; the
    // next would be at 205, beyond 170, so it returns to 45 one row lower. y is a copy, so the
    // caller has to leave room for wrapped rows.
    auto boxes = [this, &t](double y, const QString &caption, const QList<QPair<const char *, const char *>> &flags) {
        AddCaption(t, 0, y, caption);
        double x = 45;
        for (const auto &[field, text] : flags) {
            if (x > 170) {
                x = 45;
                y += 5;
            }
            t.items.push_back(CheckBoxOf(&ppHoldmark, QLatin1String(field), x, y));
            t.items.push_back(plat::report::label(QRectF(x + 5, y, 35, 5), QLatin1String(text)));
            x += 40;
        }
    };
    boxes(1, QStringLiteral("Security Housing Level:"),
          {{"CLOSEOBSERVATION", "Close Observation"}, {"HIGHOBSERVATION", "High Observation"}, {"LOWOBSERVATION", "Low Observation"}});
    boxes(7, QStringLiteral("Confinement Level:"),
          {{"GENERALPOPULATION", "General Population"}, {"SPECIALSEGREGATION", "Special Segregation"}});
    // Eight flags fill two rows, at 13 and 18. A ninth would start a row at 23 and run into the
    // keep-from line at 25.
    boxes(13, QStringLiteral("Specific Information:"),
          {{"SUICIDEW", "Suicide"},
           {"ESCAPERISK", "Escape Risk"},
           {"HIGHPROF", "High Profile"},
           {"ALLOWVISIT", "Allowed Visits"},
           {"VIOLENT", "Violent"},
           {"SEXOFFENDER", "Sex Offender"},
           {"TRUSTY", "Trusty"},
           {"ISOLATION", "Isolation"}});
    t.items.push_back(CheckBoxOf(&ppHoldmark, QStringLiteral("KPFROM"), 0, 25));
    AddCaption(t, 5, 25, QStringLiteral("Keep From"));
    Item comments = plat::report::memo(QRectF(45, 25.7, w - 45, 5), &ppHoldmark, QStringLiteral("KPFROMCOMMENTS"));
    comments.onGetText = [this](QString &text) { ppdmmClassKeepFromCommentsGetMemo(text); };
    t.items.push_back(comments);

    // The keep-from list, a group per person.
    t.subReports.push_back(&rptKeepFrom);
    // This pipeline gets no master: the list is limited to the inmate through the VORNID parameter
    // when it is opened, not by a link to the booking row.
    rptKeepFrom.pipeline = &ppKeepFrom;
    plat::report::Band &kt = rptKeepFrom.titleBand;
    kt.height = 8;
    Item caption = Caption(0, 2, w, QStringLiteral("Keep From List:"));
    caption.font.setPointSizeF(10);
    kt.items.push_back(caption);
    plat::report::Group person;
    // The header carries the person's name and numbers, while cell, facility and comments are in
    // the detail band and print for each row of the list.
    person.field = QStringLiteral("KPF_MNINO");
    plat::report::Band &h = person.header;
    h.height = 6;
    double x = AddCaption(h, 0, 1, QStringLiteral("Name:"));
    // The name is put together from several fields, so this item is bound to none and takes its
    // text from the handler.
    h.items.push_back(TextOf(x, 1, 88 - x, "varEnemyNameGetText", [this](QString &text) { varEnemyNameGetText(text); }));
    x = AddCaption(h, 90, 1, QStringLiteral("Booking No:"));
    h.items.push_back(FieldOf(&ppKeepFrom, QStringLiteral("KPF_BOOKNO"), x, 1, 145 - x));
    x = AddCaption(h, 147, 1, QStringLiteral("MNI No:"));
    h.items.push_back(FieldOf(&ppKeepFrom, QStringLiteral("KPF_MNINO"), x, 1, w - x));
    // h refers into person, so the header has to be complete before this move.
    rptKeepFrom.groups.push_back(std::move(person));
    plat::report::Band &d = rptKeepFrom.detail;
    d.height = 12;
    x = AddCaption(d, 4, 0, QStringLiteral("Cell Assigned:"));
    d.items.push_back(FieldOf(&ppKeepFrom, QStringLiteral("CELLNO"), x, 0, 88 - x));
    x = AddCaption(d, 90, 0, QStringLiteral("Facility:"));
    d.items.push_back(FieldOf(&ppKeepFrom, QStringLiteral("FACILITY"), x, 0, w - x));
    x = AddCaption(d, 4, 5.5, QStringLiteral("Comments:"));
    Item memo = plat::report::memo(QRectF(x, 6.2, w - x, 5), &ppKeepFrom, QStringLiteral("KPFROM_COMMENTS"));
    memo.onGetText = [this](QString &text) { ppDBMemo3GetMemo(text); };
    d.items.push_back(memo);

    AddSignatures(rptClassification.summary);
}

void TdtmHMInmateDetailsClassificationReport::ppdmmClassKeepFromCommentsGetMemo(QString &Text)
{
    Guarded("ppdmmClassKeepFromCommentsGetMemo", Text,
            [this](QString &t) { t = CommentText(ppHoldmark.value(QStringLiteral("KPFROMCOMMENTS"))); });
}

// A missing name part turns into an empty string before it reaches FormatPersonName.
void TdtmHMInmateDetailsClassificationReport::varEnemyNameGetText(QString &Text)
{
    Guarded("varEnemyNameGetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppKeepFrom.value(QLatin1String(f)).toString(); };
        t = FormatPersonName(v("FNAME"), v("MNAME"), v("LNAME"), QString(), 0);
    });
}

void TdtmHMInmateDetailsClassificationReport::ppDBMemo3GetMemo(QString &Text)
{
    Guarded("ppDBMemo3GetMemo", Text, [this](QString &t) { t = CommentText(ppKeepFrom.value(QStringLiteral("KPFROM_COMMENTS"))); });
}

void TdtmHMInmateDetailsClassificationReport::PrintClassificationReport()
{
    PrintBookingInUse("PrintClassificationReport", [this](TdtmHoldmark &m, TBookingTable Table, const QString &BookNo) {
        // The booking is checked first, so one that is not found leaves the keep-from list
        // unopened and nothing logged.
        if (!SelectBookingRow(Table, BookNo, m.xsFacilityID)) return;
        // The keep-from list the record window shows; opened for the inmate
        // shown when no screen has opened it yet.
        plat::Dataset *keepFrom = m.dtsKpFrom ? m.dtsKpFrom->dataSet() : nullptr;
        // A missing data source and a source without a dataset both end up here, before anything
        // is bound or logged.
        if (!keepFrom) throw plat::DbError(QStringLiteral("The keep-from list is not open."));
        // A list that is already open is used as it stands, without setting its parameter again.
        // Otherwise VORNID must be set before open so that the rows belong to this inmate. This
        // method does not close the list afterwards.
        if (!keepFrom->isActive()) {
            keepFrom->params().set(QStringLiteral("VORNID"), m.qryGeneric->value(QStringLiteral("VORNID")));
            keepFrom->open();
        }
        BindBooking();
        // Bound on each run, because the dataset belongs to the booking module and is looked up
        // anew every time.
        ppKeepFrom.setDataset(keepFrom);
        LogPrint(QStringLiteral("HOLDMARK"), QStringLiteral("Inmate Reports, Classification"));
        PrintReport(Table == TBookingTable::Current, BookNo);
    });
}

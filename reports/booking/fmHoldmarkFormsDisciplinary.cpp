// The disciplinary report: blank, and completed from a hearing's row.

#include "foundation/QvDateTimeFormats.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkFormsInternal.h"
#include "reports/utReportFrame.h"

#include <algorithm>

using namespace holdmarkforms;

// Lays out the disciplinary form as bands of a report, in one of two shapes chosen by a flag: a
// blank to fill by hand, or a report completed from a row. Both share the title, the page footer
// and the checklist table. The blank then goes wholly into the title band, while the completed
// report adds a page header, a detail and a chain of group footers. Positions are fixed at build
// time, but values are fetched at print time through the pipelines and handlers stored in the
// items, so this form object must outlive the printing.
QString TfrmJailForms::QuestionCaption(int Number, const QString &Wording)
{
    // The gap after the period is the same as the one BuildDisciplinary writes for the numbered
    // table items, so change both together or the captions stop lining up.
    return QString::number(Number) + QStringLiteral(".       ") + Wording;
}

namespace {

// The checklist: wording and the Yes, No (and N/A) columns; items 3 and 6
// take the site's wording.
struct TChecklistItem {
    // Compared by value in BuildDisciplinary: 3 picks a caption label, and 10, 12 and 13 bring
    // extra lines in the completed report. Renumbering an item means changing those tests too.
    int number;
    // Null means the caption is read from a label at print time. That path draws only Yes and No,
    // so an item without wording cannot have an N/A column.
    const char *wording;
    // notApplicable is null when the question has no N/A box. The box is drawn whenever a name is
    // given here, even on the blank form, where the name is not bound to anything.
    const char *yes, *no, *notApplicable;
};

// The order here is the printing order in both shapes. Adding an item lengthens the blank's title
// band and the completed report's investigation section alike.
const TChecklistItem kChecklist[] = {
    {1, "Was a member of the committee involved in the incident or its investigation?", "MEMBER_COMM_INVOLVED", "MEMBER_COMM_INVOLVED_NO", nullptr},
    {2, "Did more than 24 hours pass between the delivery of the report and the hearing?", "24HRS_EXPIRED", "24HRS_EXPIRED_NO", nullptr},
    {3, nullptr, "HEARING_WITHIN5", "HEARING_WITHIN5_NO", nullptr},
    {4, "Was the inmate given a signed copy of the charges?", "SIGNED_COPY", "SIGNED_COPY_NO", nullptr},
    {5, "Was a refusal to sign witnessed by a second officer?", "REFUSAL_WITNESSED", "REFUSAL_WITNESSED_NO", nullptr},
    {6, nullptr, "INVESTIGATE_WITHIN24HRS", "INVESTIGATE_WITHIN24HRS_NO", nullptr},
    {7, "Does the report hold one charge only?", "ONECHARGE_PERRPT", "ONECHARGE_PERRPT_NO", nullptr},
    {8, "Was the inmate present at the hearing?", "INMATE_PRESENT", "INMATE_PRESENT_NO", "INMATE_PRESENT_NA"},
    {9, "Were the charges read to the inmate?", "CHARGE_READ_INMATE", "CHARGE_READ_INMATE_NO", nullptr},
    {10, "Did the inmate ask for assistance? By whom:", "INMATE_ASSISTANCE", "INMATE_ASSISTANCE_NO", nullptr},
    {11, "Did the inmate ask for witnesses?", "WITNESS_REQUESTED", "WITNESS_REQUESTED_NO", nullptr},
    {12, "Was information withheld from the inmate? Reasons:", "INFO_RESTRICTED", "INFO_RESTRICTED_NO", nullptr},
    {13, "Was the hearing postponed?", "HEARING_POSTPONED", "HEARING_POSTPONED_NO", nullptr},
    {14, "Was the hearing postponed at the inmate's request?", "HEARING_POSTPONED_INMATE", "HEARING_POSTPONED_INMATE_NO",
     "HEARING_POSTPONED_INMATE_NA"},
    {15, "Did the inmate sign for a copy of the completed report?", "INMATE_SIGNED_COMPCOPY", "INMATE_SIGNED_COMPCOPY_NO", nullptr},
};

} // namespace

// Fills R by appending items and groups, so it expects a report that has none yet; a second call
// on the same R would lay another set over the first. The blank shape returns halfway, and what
// follows that return applies to the completed report only.
void TfrmJailForms::BuildDisciplinary(plat::report::Report &R, bool Completed)
{
    letter(R, Completed ? QStringLiteral("Inmate Disciplinary Report") : QStringLiteral("Inmate Disciplinary Report Form"));
    // Replaces the margins that letter() has just set, so it must come after that call and before
    // contentWidth() is read, since the right-hand positions below are worked out from w.
    R.margins = QMarginsF(10, 8, 10, 14);
    // Points at the main pipeline for the blank form and the detail, and is set to the sections'
    // pipeline further down. Code that copies p gets whichever one it holds at that moment.
    Pipeline *p = &ppDISPLN;
    const double w = R.contentWidth();
    // These are display formats for date and time fields, not the current date and time. They are
    // read once here and copied into the items.
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    // The blank form has no rows to run through, so the report gets no pipeline and the title band
    // has to fetch its row itself.
    R.pipeline = Completed ? p : nullptr;

    // The title: logos, agency, the form's name.
    {
        TFormSheet s(R.titleBand, w);
        // With logos, formTitle moves down 7 for the agency and then 13.5 more, ending at 20.5,
        // just clear of the logos that are 19 high.
        formTitle(s, [this](QString &t) { ppDBAgencyGetText(t); }, R.title, true);
        s.Close();
    }
    // The page footer.
    {
        // Makes a caption writer for a given point size. Each call uses a new sheet, which starts
        // at 0, so Skip(y) lands exactly on the y asked for. The sheet is not closed, so these
        // captions leave the band's height alone.
        auto captionOf = [w](double Points) {
            return [w, Points](Band &b, double x, double y, const QString &t) {
                TFormSheet s(b, w);
                s.Skip(y);
                return s.Caption(x, t, Points);
            };
        };
        AddReportPageFooter(R.pageFooter, {.width = w, .row = kRow, .rule = false}, captionOf(8),
                            [this](QString &t) { ppvarHMUserNameGetText(t); }, captionOf(9));
    }

    // Adds a full-width text that grows when printed. Only one row is reserved for it here, and
    // each use below leaves it as the last item of its band, so nothing is laid out under the
    // growing text. Keep it last when adding items.
    auto memo = [this](TFormSheet &S, const char *Handler, const char *Field) {
        Item m = plat::report::memo(QRectF(0, S.Y(), S.Width(), kRow), nullptr, QString());
        m.stretch = true;
        m.font = font(8.5);
        // Handler and Field are kept as bare pointers until print time, so callers must pass
        // string literals or other text that lives as long.
        m.onGetText = [this, Handler, Field](QString &t) { DisciplinaryMemo(Handler, Field, t); };
        S.Add(m);
        S.NewLine(kRow + 1);
    };
    auto question = [this, Completed](TFormSheet &S, const TChecklistItem &Q) {
        // Without a pipeline the boxes are drawn unbound and stay empty, which is what the blank
        // form needs.
        Pipeline *bound = Completed ? &ppDISPLNSections : nullptr;
        if (!Q.wording) {
            // Keeps the label's address, not its text, so wording assigned after the report is
            // built still prints. Any item without wording other than 3 takes the label of
            // question 6.
            const QString *caption = Q.number == 3 ? (Completed ? &lblDisciplinaryQuestion3 : &lblDisciplinaryQuestion3Blank)
                                                   : (Completed ? &lblDisciplinaryQuestion6 : &lblDisciplinaryQuestion6Blank);
            S.QuestionText([caption](QString &t) { t = *caption; }, bound, QLatin1String(Q.yes), QLatin1String(Q.no));
            return;
        }
        // Each answer box takes 13, so Yes and No start at w - 26, and items 8 and 14, with their
        // N/A box, start at w - 39.
        S.Question(QString::number(Q.number) + QStringLiteral(".       ") + QLatin1String(Q.wording), bound, QLatin1String(Q.yes),
                   QLatin1String(Q.no), Q.notApplicable ? QLatin1String(Q.notApplicable) : QString());
    };
    // Draws the picture, the line under it and a caption that ends 17 below the current line, but
    // does not move the sheet down. Two signatures can therefore share a row, and the caller skips
    // 19 once after the last.
    auto signature = [](TFormSheet &S, double X, double Width, Pipeline *Sig, const QString &Caption) {
        S.Add(ReportPictureField(QRectF(X, S.Y(), Width, 12), Sig, QStringLiteral("SIGNATUREIMAGE")));
        S.Line(X, X + Width, S.Y() + 12.5);
        Item c = plat::report::label(QRectF(X, S.Y() + 13, Width, 4), Caption);
        c.font = font(7.5);
        S.Add(c);
    };
    // Used as printIf for its side effect: it puts the sections' row and the signatures on their
    // first rows just before a footer prints. It answers true, so no footer is held back.
    auto signaturesFirst = [this] {
        ppDISPLNSections.first();
        for (Pipeline *sig : {&ppInmateSig, &ppReportingOfficerSig, &ppInmateGivenSig, &ppChairpersonSig, &ppCommittee1Sig,
                              &ppCommittee2Sig, &ppCommanderSig})
            sig->first();
        return true;
    };

    if (!Completed) {
        // The identifying data of the row in hand, then the questions with empty boxes.
        TFormSheet s(R.titleBand, w);
        // A new sheet starts at 0 again, so it first skips the height that closing the title sheet
        // set, plus a gap of 2. Without this the fields would print over the title.
        s.Skip(R.titleBand.height + 2);
        // With no report pipeline to move to a row, this hook does it as the title band is about
        // to print, before the fields below are read.
        R.titleBand.printIf = [this] {
            ppDISPLN.first();
            return true;
        };
        s.Field(0, 120, QStringLiteral("INMATE NAME"), p, "INMATE_NAME");
        s.Field(124, w, QStringLiteral("HOUSING ASSIGNMENT"), p, "CELLNO");
        s.NewLine();
        s.Field(0, 60, QStringLiteral("INCIDENT DATE"), p, "INCIDENT_DATE", date);
        s.Field(64, 110, QStringLiteral("TIME"), p, "INCIDENT_TIME", time);
        s.Field(114, w, QStringLiteral("DISCIPLINARY NO"), p, "DISPLNNO");
        s.NewLine();
        s.Field(0, 60, QStringLiteral("EVENT #"), p, "EVENTNO");
        s.Field(64, 130, QStringLiteral("BOOKING NO"), p, "BOOKNO");
        s.Field(134, w, QStringLiteral("MNI NO"), p, "MNINO");
        s.NewLine(8);
        s.Blank(0, w, QStringLiteral("Charge and Category:"));
        s.NewLine(8);
        s.Blank(0, w, QStringLiteral("Statement of Facts:"));
        s.NewLine(7);
        // Together with the line after the caption this gives four writing lines, each 7 apart.
        for (int i = 0; i < 3; ++i) {
            s.Line(0, w, s.Y() + kRow - 0.5);
            s.NewLine(7);
        }
        s.Caption(0, QStringLiteral("DISCIPLINARY REPORT CHECKLIST:"));
        s.NewLine();
        for (const TChecklistItem &q : kChecklist) question(s, q);
        s.NewLine(2);
        // The boxes of both rows line up after the wider caption.
        const double boxes = std::max({40.0, s.Caption(0, QStringLiteral("INMATE'S PLEA:")) + 3,
                                       plat::report::textWidth(font(9, true), QStringLiteral("COMMITTEE FINDINGS:")) + 4.5});
        // Caption answers 1.5 past its text and 3 is added, which equals the 4.5 added to the
        // measured width of the other caption. That one is only measured here, as it is drawn a
        // row lower.
        double x = boxes;
        for (const char *plea : {"Guilty", "Not Guilty", "No Contest"}) x = s.Box(x, QLatin1String(plea));
        s.NewLine();
        s.Caption(0, QStringLiteral("COMMITTEE FINDINGS:"));
        x = boxes;
        for (const char *finding : {"Guilty", "Not Guilty", "Charge Dismissed"}) x = s.Box(x, QLatin1String(finding));
        s.NewLine(8);
        s.Blank(0, w, QStringLiteral("CORRECTIVE ACTION(S):"));
        s.NewLine(9);
        for (const char *who : {"Reporting Officer:", "Chairperson:", "Shift Commander:"}) {
            s.Blank(0, w * 0.6, QLatin1String(who));
            s.Blank(w * 0.6 + 4, w, QStringLiteral("Date:"));
            s.NewLine(9);
        }
        s.Close();
        return;
    }

    // Page header: who the report is about, on every page (the first one
    // starts before the report reaches its row).
    {
        Band &h = R.pageHeader;
        TFormSheet s(h, w);
        // The header uses the sections' pipeline so that going to the first row does not move
        // ppDISPLN, which drives the detail.
        Pipeline *row = &ppDISPLNSections;
        h.printIf = [row] {
            row->first();
            return true;
        };
        // A booking number of its full length fits after its caption.
        s.Field(0, 80, QStringLiteral("Inmate Name"), row, "INMATE_NAME");
        s.Field(84, 146, QStringLiteral("Booking No."), row, "BOOKNO");
        s.Field(150, w, QStringLiteral("MNI No."), row, "MNINO");
        s.NewLine(kRow + 0.5);
        s.Rule();
        s.Close();
    }
    // Detail: the report itself.
    {
        TFormSheet s(R.detail, w);
        s.Field(0, 120, QStringLiteral("INMATE NAME"), p, "INMATE_NAME");
        s.Field(124, w, QStringLiteral("HOUSING ASSIGNMENT"), p, "CELLNO");
        s.NewLine();
        const double x = s.Caption(0, QStringLiteral("INCIDENT DATE AND TIME "));
        // Add answers a reference to the stored item. Set the format on it at once and don't keep
        // it, because the next Add may move the items.
        s.Add(plat::report::field(QRectF(x, s.Y(), 24, kRow), p, QStringLiteral("INCIDENT_DATE"))).displayFormat = date;
        s.Add(plat::report::field(QRectF(x + 25, s.Y(), 20, kRow), p, QStringLiteral("INCIDENT_TIME"))).displayFormat = time;
        s.Field(x + 48, 150, QStringLiteral("EVENT #"), p, "EVENTNO");
        s.NewLine();
        s.Field(0, 80, QStringLiteral("BOOKING NO"), p, "BOOKNO");
        s.Field(84, w, QStringLiteral("MNI NO"), p, "MNINO");
        s.NewLine(7);
        s.Caption(0, QStringLiteral("Charge and Category - from the Current Edition of Inmate Rules and Regulations Booklet"), 8.5);
        s.NewLine();
        s.Field(0, 40, QString(), p, "RULE_NUM");
        s.Field(44, w, QString(), p, "RULE_CHARGE");
        s.NewLine(7);
        s.Caption(0, QStringLiteral("Statement of Facts:"));
        s.NewLine();
        memo(s, "ppdbmStmtsOfFactsGetMemo", "STMT_OF_FACTS");
        s.Close();
    }

    // The sections: footers of groups on BOOKNO, so each prints once after
    // the detail; the innermost group's footer prints first. They read the
    // row through their own pipeline, set on it before each prints.
    p = &ppDISPLNSections;
    std::vector<std::function<void(TFormSheet &)>> sections;
    // The sections copy p by value, so they must be created after it was switched to the sections'
    // pipeline. The vector is in printing order, first section first.
    sections.push_back([=, this](TFormSheet &s) {
        s.Field(0, 110, QStringLiteral("REPORTING OFFICER"), p, "REPT_BY");
        s.Field(114, w, QStringLiteral("ID NO"), p, "REPT_BY_PERNO");
        s.NewLine(7);
        signature(s, 0, 80, &ppReportingOfficerSig, QStringLiteral("Reporting Officer's Signature"));
        signature(s, w - 80, 80, &ppInmateSig, QStringLiteral("Inmate's Signature (receipt of the charges)"));
        s.NewLine(19);
        s.Field(0, 100, QStringLiteral("DELIVERED BY"), p, "DELIV_BY_OFFNAME");
        const double x = s.Caption(104, QStringLiteral("DATE AND TIME DELIVERED"));
        s.Add(plat::report::field(QRectF(x, s.Y(), 22, kRow), p, QStringLiteral("DELIV_DATE"))).displayFormat = date;
        s.Add(plat::report::field(QRectF(x + 23, s.Y(), w - x - 23, kRow), p, QStringLiteral("DELIV_TIME"))).displayFormat = time;
        s.NewLine();
        // Despite its name, y is a horizontal position: where the value starts after the caption.
        const double y = s.Caption(0, QStringLiteral("DATE AND TIME SIGNED"));
        s.Add(plat::report::field(QRectF(y, s.Y(), 22, kRow), p, QStringLiteral("INMATE_SIGN_DATE"))).displayFormat = date;
        s.Add(plat::report::field(QRectF(y + 23, s.Y(), 20, kRow), p, QStringLiteral("INMATE_SIGN_TIME"))).displayFormat = time;
        const double z = s.Caption(104, QStringLiteral("INVESTIGATION BEGAN"));
        s.Add(plat::report::field(QRectF(z, s.Y(), 22, kRow), p, QStringLiteral("INVESTIGATE_DATE_BEGAN"))).displayFormat = date;
        s.Add(plat::report::field(QRectF(z + 23, s.Y(), w - z - 23, kRow), p, QStringLiteral("INVESTIGATE_TIME_BEGAN"))).displayFormat = time;
        s.NewLine(7);
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Caption(0, QStringLiteral("INMATE STATEMENT:"));
        s.NewLine();
        memo(s, "ppdbmInmStmtGetMemo", "INMATE_STATEMENT");
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Caption(0, QStringLiteral("OTHER FACTS:"));
        s.NewLine();
        memo(s, "ppdbmFactsGetMemo", "OTHER_FACTS");
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Field(0, 100, QStringLiteral("INVESTIGATED BY"), p, "INVESTIGATED_BY");
        const double x = s.Caption(104, QStringLiteral("COMPLETED"));
        s.Add(plat::report::field(QRectF(x, s.Y(), 22, kRow), p, QStringLiteral("INVESTIGATE_DATE_COMP"))).displayFormat = date;
        s.Add(plat::report::field(QRectF(x + 23, s.Y(), w - x - 23, kRow), p, QStringLiteral("INVESTIGATE_TIME_COMP"))).displayFormat = time;
        s.NewLine(7);
        s.Caption(0, QStringLiteral("DISCIPLINARY REPORT CHECKLIST:"));
        s.NewLine();
        for (const TChecklistItem &q : kChecklist) {
            question(s, q);
            // The follow-up lines exist only in the completed report and are indented by 8 to sit
            // under their question.
            if (q.number == 10) {
                s.Field(8, w, QStringLiteral("Assisted by:"), p, "INMATE_ASSISTANCE_WHO");
                s.NewLine();
            }
            if (q.number == 12) {
                s.Field(8, w, QStringLiteral("Reasons:"), p, "INFO_RESTRICTED_REASONS");
                s.NewLine();
            }
            if (q.number == 13) {
                double x2 = 8;
                for (const auto &[caption, column] : {std::pair{"Further review", "HEARING_FURTHER_REVIEW"},
                                                      std::pair{"Investigation", "HEARING_INVESTIGATION"},
                                                      std::pair{"Correction", "HEARING_CORRECTION"},
                                                      std::pair{"Inmate unavailable", "HEARING_INMATE_UNAVAIL"}})
                    x2 = s.Box(x2, QLatin1String(caption), false, p, column);
                s.NewLine();
            }
        }
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Caption(0, QStringLiteral("INMATE COMMENTS TO THE COMMITTEE:"));
        s.NewLine();
        memo(s, "ppdbmInmCmtstoCCGetMemo", "INMATE_CMTS_TOCOMM");
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Caption(0, QStringLiteral("INMATE'S PLEA:"));
        double x = 45;
        for (const auto &[caption, column] : {std::pair{"Guilty", "INMATE_PLEA_GUILTY"}, std::pair{"Not Guilty", "INMATE_PLEA_NOTGUILTY"},
                                              std::pair{"No Contest", "INMATE_PLEA_NOCONTEST"}})
            x = s.Box(x, QLatin1String(caption), false, p, column);
        s.NewLine();
        s.Caption(0, QStringLiteral("COMMITTEE FINDINGS:"));
        x = 45;
        for (const auto &[caption, column] : {std::pair{"Guilty", "COMMITTEE_FIND_GUILTY"}, std::pair{"Not Guilty", "COMMITTEE_FIND_NOTGUILTY"},
                                              std::pair{"Charge Dismissed", "COMMITTEE_FIND_CHARGEDISMISSED"}})
            x = s.Box(x, QLatin1String(caption), false, p, column);
        s.NewLine();
        memo(s, "ppdbmCommFindingsGetMemo", "COMMITTEE_FINDINGS");
    });
    sections.push_back([](TFormSheet &) {});
    sections.push_back([](TFormSheet &) {});
    sections.push_back([=, this](TFormSheet &s) {
        s.Caption(0, QStringLiteral("CORRECTIVE ACTION(S)"));
        s.NewLine();
        s.Field(0, 120, QStringLiteral("Privileges suspended:"), p, "ACTIONS_PRIVILEGESUSP");
        s.Field(124, w, QStringLiteral("Days:"), p, "ACTIONS_PRIVILEGESUSPDAYS");
        s.NewLine();
        s.Field(0, 90, QStringLiteral("Disciplinary confinement days:"), p, "ACTIONS_DISCIPLCONFINEDAYS");
        s.Field(94, w, QStringLiteral("Credit for days served:"), p, "ACTIONS_DISCIPLCONFINECREDITDAYS");
        s.NewLine();
        s.Field(0, 90, QStringLiteral("Gain time days (sentenced inmates):"), p, "DOJSENTINM_GAINTIMEDAYS");
        s.Field(94, w, QStringLiteral("Gain time forfeited:"), p, "DOJSENTINM_GAINTIME_FORTEITED");
        s.NewLine();
        s.Caption(0, QStringLiteral("Additional comments:"));
        s.NewLine();
        memo(s, "ppdbmAdditionalCommentsGetMemo", "ADDITIONAL_CMTS");
    });
    sections.push_back([=, this](TFormSheet &s) {
        // The boxes start after the caption, however wide its font sets it.
        double x = std::max(90.0, s.Caption(0, QStringLiteral("DIRECTOR'S APPROVAL OF GAIN TIME FORFEITURE:")) + 3);
        x = s.Box(x, QStringLiteral("Approved"), false, p, "DIRECTOR_GAINTIMEFORT_APPROVED");
        s.Box(x, QStringLiteral("Not Approved"), false, p, "DIRECTOR_GAINTIMEFORT_NOTAPPROVED");
        s.NewLine();
        s.Field(0, w, QStringLiteral("Comments:"), p, "DIRECTOR_GAINTIMEFORT_CMTS");
        s.NewLine(7);
        s.Field(0, 140, QStringLiteral("COMPLETED REPORT GIVEN TO THE INMATE ON"), p, "SERV_DATE", date);
        s.NewLine(7);
        signature(s, 0, 80, &ppInmateGivenSig, QStringLiteral("Inmate's Signature (receipt of the completed report)"));
        s.NewLine(19);
        s.Caption(0, QStringLiteral("INMATE NOT PRESENT BECAUSE:"));
        x = 60;
        for (const auto &[caption, column] : {std::pair{"Refused", "REFUSED"}, std::pair{"Waived", "WAIVED"}, std::pair{"Unruly", "UNRULY"}})
            x = s.Box(x, QLatin1String(caption), false, p, column);
        s.NewLine();
        s.Question(QStringLiteral("The inmate waives the 24-hour notice before the hearing."), p, QStringLiteral("INMATE_WAIVE_24HRS"),
                   QStringLiteral("INMATE_WAIVE_24HRS_NO"));
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Caption(0, QStringLiteral("COMMITTEE DR PROCESS REVIEW:"));
        s.NewLine();
        // Three columns with two gaps of 4: a width of 194 gives 62 each, starting at 0, 66 and
        // 132, and the last one ends at 194.
        const double third = (w - 8) / 3;
        const QList<std::tuple<QString, const char *, const char *, Pipeline *>> members{
            {QStringLiteral("Chairperson's Name:"), "CHAIRPERSON_NAME", "CHAIRPERSON_DATE", &ppChairpersonSig},
            {QStringLiteral("Committee Member:"), "COMMITTEEMEMBER_NAME", "COMMITTEEMEMBER_DATE", &ppCommittee1Sig},
            {QStringLiteral("Committee Member:"), "COMMITTEEMEMBER2_NAME", "COMMITTEEMEMBER2_DATE", &ppCommittee2Sig}};
        double x = 0;
        const double top = s.Y();
        for (const auto &[caption, nameField, dateField, sig] : members) {
            // Goes back up to the top of the row for each column. The first skip is 0; later ones
            // are -19.5, undoing the three new lines of 6.5 each.
            s.Skip(top - s.Y());
            // The name under its caption, the column's whole width for it.
            s.Caption(x, caption);
            s.NewLine();
            s.Field(x, x + third, QString(), p, nameField);
            s.NewLine();
            s.Field(x, x + third, QStringLiteral("Date:"), p, dateField, date);
            s.NewLine();
            signature(s, x, third, sig, QStringLiteral("Signature"));
            x += third + 4;
        }
        // The sheet is still at the top of the last signature, and the columns are equally tall,
        // so one skip clears all three.
        s.NewLine(19);
        x = std::max(75.0, s.Caption(0, QStringLiteral("SHIFT COMMANDER DR PROCESS REVIEW:")) + 3);
        for (const auto &[caption, column] : {std::pair{"Disapproved", "SHIFTCOMMREVIEW_DISAPPROVED"},
                                              std::pair{"Modified", "SHIFTCOMMREVIEW_MODIFIED"}, std::pair{"Approved", "SHIFTCOMMREVIEW_APPROVED"}})
            x = s.Box(x, QLatin1String(caption), false, p, column);
        s.NewLine();
        memo(s, "ppdbmShiftCCCmtsGetMemo", "SHIFTCOMMREVIEW_CMTS");
    });
    sections.push_back([=, this](TFormSheet &s) {
        s.Field(0, 100, QStringLiteral("SHIFT COMMANDER"), p, "SHIFTCOMMREVIEW_NAME");
        s.Field(104, w, QStringLiteral("DATE"), p, "SHIFTCOMMREVIEW_DATE", date);
        s.NewLine(7);
        signature(s, 0, 80, &ppCommanderSig, QStringLiteral("Shift Commander's Signature"));
        s.NewLine(19);
    });
    // Outer groups first: the last section is the outermost footer.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
        // The last section becomes the first group, and the first section becomes the last,
        // innermost one. The sheet refers to g's own footer, so the layout and Close must be
        // finished before g is moved into the report.
        plat::report::Group g;
        g.field = QStringLiteral("BOOKNO");
        TFormSheet s(g.footer, w);
        (*it)(s);
        s.Close();
        g.footer.printIf = signaturesFirst;
        R.groups.push_back(std::move(g));
    }
}

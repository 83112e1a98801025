// The booking's paper forms: the visitation form, the intake sheets and the
// confinement placement forms.

#include "foundation/QvDateTimeFormats.h"
#include "platform/os/Clock.h"
#include "reports/booking/fmHoldmarkForms.h"
#include "reports/booking/fmHoldmarkFormsInternal.h"
#include "reports/booking/utInmateVisitationForm.h"

using namespace holdmarkforms;

// Fills the seven layouts once and reads no booking while doing so. Whatever depends on the
// booking or the day sits in handlers and in fields bound to ppHoldmark, which are evaluated when
// a layout runs, so the same layouts serve each later print. A block works down its TFormSheet:
// first the items of one row, then NewLine to go on to the next, and Close after the last. A new
// row therefore moves everything below it, so check that the form still fits its page.
void TfrmJailForms::BuildForms()
{
    // The fields keep this pointer to the member pipeline and not to a dataset, so
    // PrintBookingForm can put another dataset behind it without building the layouts again.
    Pipeline *p = &ppHoldmark;
    // Read once and copied into the layouts: the dates of birth and printDate keep this format as
    // long as the window lives, even if the setting changes.
    const QString date = QvDateTimeFormats::ShortDate();
    // The handlers are called long after this method has returned, so they capture the window or a
    // copy of a value and no reference to a local. Keep to this when adding one.
    auto name = [this](QString &t) { ppVariable2GetText(t); };
    auto agency = [this](QString &t) { AgencyNameGetText(t); };
    // Only the format is fixed in advance; the day comes from the clock when the form prints, so a
    // window left open overnight still prints the right date.
    auto printDate = [date](QString &t) { t = plat::Clock::current().today().toString(date); };

    // --- the visitation form, the same layout as the desk's
    BuildInmateVisitationForm(rptInmVisitorsList, {[this] {
                                                      // The visitation layout takes functions that return
                                                      // a text, while the handlers change one in place, so
                                                      // the wrapper starts from an empty string. If the
                                                      // handler fails, the guard leaves that string empty
                                                      // and the form prints without the agency name.
                                                      QString t;
                                                      AgencyNameGetText(t);
                                                      return t;
                                                  },
                                                  [this](const QString &f) { return ppHoldmark.value(f); },
                                                  [this] {
                                                      QString t;
                                                      ppCustomReportTextPrint(t);
                                                      return t;
                                                  }});
    // Used for its side effect: it puts the pipeline on its first row before the band prints,
    // wherever an earlier print or pass has left it. The answer is true in every case, so the
    // heading is printed even without a booking.
    rptInmVisitorsList.titleBand.printIf = [this] {
        ppHoldmark.first();
        return true;
    };

    // The forms print in their title band: once, with or without a booking row.
    auto sheet = [this](plat::report::Report &R, const QString &Title) {
        letter(R, Title);
        // The same rewind for each sheet that shows booking data. It sits on the title band
        // because the whole form is drawn there, and no other band moves the pipeline to a row
        // first.
        R.titleBand.printIf = [this] {
            ppHoldmark.first();
            return true;
        };
        // The returned sheet is only a tool for filling the title band. It goes away at the end of
        // each block, while the items it placed stay in the report, which is a member of the
        // window.
        return TFormSheet(R.titleBand, R.contentWidth());
    };

    // --- additional physical information
    {
        TFormSheet s = sheet(rptPhysicalInfo, QStringLiteral("ADDITIONAL PHYSICAL INFORMATION"));
        const double w = s.Width();
        formTitle(s, {}, QStringLiteral("ADDITIONAL PHYSICAL INFORMATION"), false);
        s.Heading(QStringLiteral("PLEASE FILL OUT"), 10);
        s.Skip(3);
        s.Text(0, w, QStringLiteral("NAME:"), name);
        s.NewLine(8);
        // The address is put together from three columns, so it needs a handler; a Field, as used
        // for the city below, shows a single column.
        s.Text(0, w, QStringLiteral("LOCAL ADDRESS:"), [this](QString &t) { ppDBText8GetText(t); });
        s.NewLine(8);
        // The first two numbers are the left and right edge of an item. CITY runs from 0 to 80,
        // STATE from 84 to 130 and ZIP CODE from 134 to the full width, which leaves 4 between
        // neighbours; widening one means moving the next.
        s.Field(0, 80, QStringLiteral("CITY:"), p, "CITY");
        s.Field(84, 130, QStringLiteral("STATE:"), p, "STATE");
        s.Field(134, w, QStringLiteral("ZIP CODE:"), p, "ZIP");
        s.NewLine(8);
        s.Field(0, 90, QStringLiteral("TELEPHONE:"), p, "PHONENO");
        s.Field(94, w, QStringLiteral("OCCUPATION:"), p, "OCCUPATION");
        s.NewLine(8);
        s.Field(0, w, QStringLiteral("EMPLOYER:"), p, "EMPLOYER");
        s.NewLine(8);
        s.Field(0, w, QStringLiteral("CITY AND STATE OF BIRTH:"), p, "PLACEOFBIRTH");
        s.NewLine(8);
        s.Field(0, 100, QStringLiteral("SOCIAL SECURITY NUMBER:"), p, "SSN");
        s.Field(104, w, QStringLiteral("CITIZENSHIP:"), p, "CITIZENSHIP");
        s.NewLine(10);
        s.Rule();
        // From here down the form is filled in by hand, so the entries are captions without a
        // column. Each pair makes one row, left and right, and a further pair adds a row without
        // other changes.
        const QList<QPair<QString, QString>> blanks{
            {QStringLiteral("MARITAL STATUS:"), QStringLiteral("NUMBER OF DEPENDENTS:")},
            {QStringLiteral("RIGHT OR LEFT HANDED:"), QStringLiteral("EDUCATION (HIGHEST GRADE):")},
            {QStringLiteral("SHOE SIZE:"), QStringLiteral("GLASSES (Y/N):")},
            {QStringLiteral("HISPANIC (Y/N):"), QStringLiteral("MONTH AND YEAR OF HIRE:")}};
        for (const auto &[left, right] : blanks) {
            // With a width of 190 the left blank runs from 0 to 91 and the right one from 97 to
            // 190, a gap of 6. The other two-column rows of these forms use the same split, so
            // signatures and dates line up.
            s.Blank(0, w / 2 - 4, left);
            s.Blank(w / 2 + 2, w, right);
            s.NewLine(9);
        }
        for (const char *line : {"EMPLOYER'S ADDRESS:", "EMPLOYER'S TELEPHONE:", "IN CASE OF EMERGENCY NOTIFY (NAME, ADDRESS, TELEPHONE):"}) {
            s.Blank(0, w, QLatin1String(line));
            s.NewLine(9);
        }
        s.Blank(0, w, QStringLiteral("SCARS, MARKS AND TATTOOS:"));
        s.NewLine(9);
        for (int i = 0; i < 3; ++i) {
            // Three more writing lines for the entry above, without captions. The line is placed
            // half a unit above the bottom of a row of height kRow that starts at the current Y.
            s.Line(0, w, s.Y() + kRow - 0.5);
            s.NewLine(9);
        }
        s.Close();
    }

    // --- intake and release checklist
    {
        TFormSheet s = sheet(rptIntRelInfo, QStringLiteral("INTAKE/RELEASE INFORMATION"));
        const double w = s.Width();
        formTitle(s, {}, QStringLiteral("INTAKE/RELEASE INFORMATION"), false);
        // The name gets 62 percent of the width: at 190 it ends at 117.8 and the date begins 4
        // further on, at 121.8.
        s.Blank(0, w * 0.62, QStringLiteral("INMATE'S NAME:"));
        s.Blank(w * 0.62 + 4, w, QStringLiteral("DATE:"));
        s.NewLine(10);
        s.Caption(0, QStringLiteral("TYPE OF RELEASE"));
        s.NewLine();
        double x = 0;
        // Box returns the position for the next box, so the boxes follow one another according to
        // the length of their captions. Nothing here wraps the row, so a longer list has to be
        // checked against the width.
        for (const char *kind : {"Bond", "Time Served", "Court Order", "ROR", "Transfer", "Other"}) x = s.Box(x, QLatin1String(kind));
        s.NewLine(9);
        // Each entry is a station's heading with the checks done there. The loop below gives every
        // check its own row, so PROPERTY with two checks takes a heading and two rows.
        const QList<QPair<QString, QStringList>> blocks{
            {QStringLiteral("FCIC/NCIC CHECK"), {QStringLiteral("Checked for wants and warrants"), QStringLiteral("Holds found")}},
            {QStringLiteral("ROVER"), {QStringLiteral("Inmate identified by photograph and wristband")}},
            {QStringLiteral("UNIT/DORM OFFICER"), {QStringLiteral("Jail property returned"), QStringLiteral("Cell searched")}},
            {QStringLiteral("PRE-TRIAL"), {QStringLiteral("Release conditions explained")}},
            {QStringLiteral("PROPERTY"), {QStringLiteral("Personal property returned"), QStringLiteral("Money returned")}},
            {QStringLiteral("INTAKE/RELEASE SERGEANT"), {QStringLiteral("Release approved")}}};
        for (const auto &[block, checks] : blocks) {
            s.Caption(0, block);
            s.NewLine();
            for (const QString &check : checks) {
                s.Box(4, check);
                // Both blanks are measured from the right edge, so they line up in every block
                // whatever the length of the check. Initials takes 34 units and Time 32, with 4
                // between them; the text of a check has to end before w - 70.
                s.Blank(w - 70, w - 36, QStringLiteral("Initials:"));
                s.Blank(w - 32, w, QStringLiteral("Time:"));
                s.NewLine(7);
            }
            s.NewLine(2);
        }
        s.Close();
    }

    // --- classification interview
    {
        TFormSheet s = sheet(rptClassScreen, QStringLiteral("CLASSIFICATION INTERVIEW FORM"));
        const double w = s.Width();
        // This form names the agency in its heading through a handler; the two sheets above pass
        // an empty one.
        formTitle(s, agency, QStringLiteral("CLASSIFICATION INTERVIEW FORM"), false);
        s.Text(0, 40, QStringLiteral("DATE:"), printDate);
        s.Text(44, w, QStringLiteral("NAME:"), name);
        s.NewLine(8);
        s.Field(0, 40, QStringLiteral("GENDER:"), p, "SEX");
        s.Field(44, 80, QStringLiteral("RACE:"), p, "RACE");
        s.Field(84, 120, QStringLiteral("AGE:"), p, "AGE");
        // The date of birth is given the short date format; the other fields of the row are shown
        // without one.
        s.Field(124, w, QStringLiteral("DOB:"), p, "DOB", date);
        s.NewLine(10);
        for (const char *line : {"DO YOU HAVE ANY ENEMIES IN THIS FACILITY? NAMES:", "CELL ASSIGNED:", "UNIT ASSIGNED:"}) {
            s.Blank(0, w, QLatin1String(line));
            s.NewLine(9);
        }
        s.Paragraph(QStringLiteral("I have received my inmate identification card. I understand that I must keep it with me at all times and "
                                   "that a lost or damaged card is replaced at my expense."),
                    9);
        s.Blank(0, w / 2 - 4, QStringLiteral("INMATE SIGNATURE:"));
        s.Blank(w / 2 + 2, w, QStringLiteral("DATE:"));
        s.NewLine(11);
        s.Caption(0, QStringLiteral("INMATE ASSESSMENT"));
        s.NewLine();
        // The letters are part of the wording and are not counted by the code, so inserting or
        // removing a question means lettering the ones after it again.
        const QStringList questions{QStringLiteral("A. Is this your first time in jail?"),
                                    QStringLiteral("B. Have you ever been in a fight while in custody?"),
                                    QStringLiteral("C. Are you a member of a gang or a group that may threaten others?"),
                                    QStringLiteral("D. Do you fear for your safety in the general population?"),
                                    QStringLiteral("E. Have you ever been placed in protective custody?"),
                                    QStringLiteral("F. Do you have a medical or mental health condition staff should know about?"),
                                    QStringLiteral("G. Have you ever escaped or tried to escape from custody?"),
                                    QStringLiteral("H. Are you a veteran?")};
        for (const QString &q : questions) s.Question(q);
        s.NewLine(2);
        s.Caption(0, QStringLiteral("HOUSING RECOMMENDED:"));
        s.NewLine();
        // Each row of boxes starts again at the left edge with its own x.
        double x = 0;
        for (const char *kind : {"General Population", "Administrative", "Protective", "Medical", "Disciplinary"}) x = s.Box(x, QLatin1String(kind));
        s.NewLine(10);
        s.Blank(0, w / 2 - 4, QStringLiteral("CLASSIFICATION OFFICER:"));
        s.Blank(w / 2 + 2, w, QStringLiteral("DATE:"));
        s.NewLine(8);
        s.Close();
    }

    // --- receiving screening
    {
        TFormSheet s = sheet(rptRecieveScreen, QStringLiteral("RECEIVING SCREENING"));
        const double w = s.Width();
        formTitle(s, {}, QStringLiteral("RECEIVING SCREENING"), false);
        // Unlike printDate, this handler asks for the format as well as the time when the form
        // prints, so a changed date and time setting shows on the next print.
        s.Text(0, 60, QStringLiteral("DATE/TIME:"),
               [](QString &t) { t = plat::Clock::current().now().toString(QvDateTimeFormats::ShortDateTime()); });
        s.Text(64, w, QStringLiteral("NAME:"), name);
        s.NewLine(8);
        s.Field(0, 50, QStringLiteral("MNI No"), p, "VORNID");
        s.Field(54, 100, QStringLiteral("SSN"), p, "SSN");
        s.Field(104, 140, QStringLiteral("GENDER"), p, "SEX");
        s.Field(144, w, QStringLiteral("DOB"), p, "DOB", date);
        s.NewLine(9);
        s.Caption(0, QStringLiteral("VISUAL OBSERVATION OF THE OFFICER"));
        s.NewLine();
        const QStringList seen{
            QStringLiteral("1. Is the inmate conscious and responsive?"), QStringLiteral("2. Does the inmate show signs of injury or illness?"),
            QStringLiteral("3. Does the inmate show signs of being under the influence of alcohol or drugs?"),
            QStringLiteral("4. Does the inmate show signs of withdrawal?"),
            QStringLiteral("5. Does the inmate behave in a way that suggests a risk of suicide or assault?"),
            QStringLiteral("6. Does the inmate have visible skin conditions, sores or lice?")};
        for (const QString &q : seen) s.Question(q);
        s.NewLine(1);
        s.Caption(0, QStringLiteral("INMATE QUESTIONNAIRE"));
        s.NewLine();
        // The numbers carry on from the list above, 1 to 6 there and 7 to 15 here, and are typed
        // into the texts. A question added to the first list shifts every number in this one.
        const QStringList asked{
            QStringLiteral("7. Are you under a doctor's care or taking any medication?"),
            QStringLiteral("8. Do you have diabetes, epilepsy, heart disease, asthma or high blood pressure?"),
            QStringLiteral("9. Have you ever been treated for a mental health condition?"),
            QStringLiteral("10. Have you ever attempted suicide or are you thinking about it now?"),
            QStringLiteral("11. Do you have tuberculosis, hepatitis or any other contagious disease?"),
            QStringLiteral("12. Are you allergic to any medication or food?"),
            QStringLiteral("13. Have you used alcohol or drugs in the last 72 hours?"),
            QStringLiteral("14. Are you pregnant or have you recently given birth?"),
            QStringLiteral("15. Do you have any injury or pain that needs attention?")};
        for (const QString &q : asked) s.Question(q);
        s.NewLine(2);
        s.Blank(0, w / 2 - 4, QStringLiteral("INTERVIEWER SIGNATURE:"));
        s.Blank(w / 2 + 2, w, QStringLiteral("INMATE SIGNATURE:"));
        s.NewLine(10);
        s.Caption(0, QStringLiteral("CONSENT FOR MEDICAL TREATMENT"));
        s.NewLine();
        s.Paragraph(QStringLiteral("I consent to medical examination and treatment by the facility's medical staff and by the medical provider "
                                   "the facility contracts with while I am in custody. The answers I gave above are true to the best of "
                                   "my knowledge."),
                    13);
        s.Blank(0, w / 2 - 4, QStringLiteral("INMATE SIGNATURE:"));
        s.Blank(w / 2 + 2, w, QStringLiteral("DATE:"));
        s.NewLine(8);
        s.Close();
    }

    // --- the confinement placement forms: no booking data
    auto placement = [this](plat::report::Report &R, const QString &Title, bool Protective) {
        // Does not use the sheet helper, because these forms show no booking data and need no
        // rewind of ppHoldmark. They can thus be printed while that pipeline has no dataset; name
        // and booking number are blanks to be written in.
        letter(R, Title);
        TFormSheet s(R.titleBand, R.contentWidth());
        const double w = s.Width();
        formTitle(s, [this](QString &t) { ppDBAgencyGetText(t); }, Title, true);
        s.Blank(0, w * 0.6, QStringLiteral("INMATE NAME:"));
        s.Blank(w * 0.6 + 4, w, QStringLiteral("BOOKING NO:"));
        s.NewLine(9);
        s.Blank(0, w / 2 - 4, QStringLiteral("PRESENT CELL:"));
        s.Blank(w / 2 + 2, w, QStringLiteral("ASSIGNED CELL:"));
        s.NewLine(9);
        // The two forms share everything before and after this choice. The protective one carries
        // the inmate's own request with a signature and boxes for the reasons; the administrative
        // one has written lines for reason and release instructions instead.
        if (Protective) {
            s.Paragraph(QStringLiteral("I request to be placed in protective confinement for my own safety. I understand that my "
                                       "privileges may be limited while I am in protective confinement."),
                        9);
            s.Blank(0, w / 2 - 4, QStringLiteral("INMATE SIGNATURE:"));
            s.Blank(w / 2 + 2, w, QStringLiteral("DATE:"));
            s.NewLine(10);
            s.Caption(0, QStringLiteral("REASONS FOR PLACEMENT:"));
            s.NewLine();
            double x = 0;
            for (const char *reason : {"Inmate's request", "Threats received", "Nature of charges", "Staff observation"})
                x = s.Box(x, QLatin1String(reason));
            s.NewLine(8);
        } else {
            s.Blank(0, w / 2 - 4, QStringLiteral("IFD NUMBER:"));
            s.NewLine(9);
            s.Blank(0, w, QStringLiteral("REASON FOR PLACEMENT:"));
            s.NewLine(9);
            s.Blank(0, w, QStringLiteral("RELEASE INSTRUCTIONS:"));
            s.NewLine(9);
        }
        s.Blank(0, w, QStringLiteral("ROSTER COMMENTS:"));
        s.NewLine(9);
        // A second writing line for the roster comments, placed like the empty lines of the
        // physical information form.
        s.Line(0, w, s.Y() + kRow - 0.5);
        s.NewLine(10);
        s.Blank(0, w / 2 - 4, QStringLiteral("AUTHORIZED BY:"));
        s.Blank(w / 2 + 2, w, QStringLiteral("DATE/TIME:"));
        s.NewLine(11);
        s.Caption(0, QStringLiteral("CHECKLIST FOR THE OPERATION"));
        s.NewLine();
        for (const char *check : {"Inmate searched and cell inspected", "Placement entered in the roster", "Shift supervisor notified",
                                  "Medical staff notified"}) {
            s.Box(4, QLatin1String(check));
            // No time is asked for here, so the initials take the whole space from w - 70 to the
            // right edge, where the intake checklist fits two blanks.
            s.Blank(w - 70, w, QStringLiteral("Initials:"));
            s.NewLine(7);
        }
        s.Close();
    };
    // Both layouts come from the same code, so a change to a shared row shows on both forms; the
    // last argument picks the part that differs.
    placement(rptProtective, QStringLiteral("PROTECTIVE CONFINEMENT PLACEMENT FORM"), true);
    placement(rptAdministrative, QStringLiteral("ADMINISTRATIVE CONFINEMENT PLACEMENT FORM"), false);
}

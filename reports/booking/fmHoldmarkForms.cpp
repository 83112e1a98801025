#include "reports/booking/fmHoldmarkForms.h"

#include "booking/HoldmarkSupport.h"
#include "booking/dmHoldmark.h"
#include "foundation/QvApplicationOwner.h"
#include "foundation/QvDateTimeFormats.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "foundation/dmJAILCFG.h"
#include "platform/db/DbError.h"
#include "platform/os/Clock.h"
#include "platform/seam/BusyCursor.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"
#include "reports/ReportScreen.h"
#include "reports/booking/fmInMateDaysWorked.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/booking/utInmateVisitationForm.h"
#include "reports/inmatedetails/SignedReportRunner.h"
#include "reports/inmatedetails/dmHMInmateDetailsBase.h"

#include <tuple>

using plat::report::Band;
using plat::report::Item;
using plat::report::Pipeline;

namespace {

constexpr double kRow = 5;

TdtmHoldmark &holdmark()
{
    if (!dtmHoldmark) throw plat::DbError(QStringLiteral("The booking data module is not open."));
    return *dtmHoldmark;
}

QFont font(double Points, bool Bold = false)
{
    QFont f = Item::defaultFont();
    f.setPointSizeF(Points);
    f.setBold(Bold);
    return f;
}

// Lays a paper form out top to bottom in one band: captions with their
// values or with lines to fill by hand, questions with boxes, paragraphs.
class TFormSheet {
public:
    TFormSheet(Band &Band, double Width) : FBand(Band), FWidth(Width) {}

    double Y() const { return FY; }
    void Skip(double Mm) { FY += Mm; }
    void Close() { FBand.height = std::max(FBand.height, FY); }
    double Width() const { return FWidth; }

    Item &Add(Item I)
    {
        FBand.items.push_back(std::move(I));
        return FBand.items.back();
    }
    // A bold caption at X on the current line; answers where its value starts.
    double Caption(double X, const QString &Text, double Points = 9)
    {
        Item c = plat::report::label(QRectF(X, FY, 0, kRow), Text);
        c.font = font(Points, true);
        c.rect.setWidth(plat::report::textWidth(c.font, Text));
        Add(c);
        return c.rect.right() + 1.5;
    }
    // A field of the pipeline after its caption, from X to Right.
    void Field(double X, double Right, const QString &CaptionText, Pipeline *P, const char *Name, const QString &Format = {})
    {
        const double x = Caption(X, CaptionText);
        Item f = plat::report::field(QRectF(x, FY, Right - x, kRow), P, QLatin1String(Name));
        f.displayFormat = Format;
        Add(f);
    }
    // A text by handler after its caption.
    void Text(double X, double Right, const QString &CaptionText, std::function<void(QString &)> GetText)
    {
        const double x = CaptionText.isEmpty() ? X : Caption(X, CaptionText);
        Item t = plat::report::label(QRectF(x, FY, Right - x, kRow), QString());
        t.onGetText = std::move(GetText);
        Add(t);
    }
    // A caption and a line to write on, from X to Right.
    void Blank(double X, double Right, const QString &CaptionText)
    {
        const double x = Caption(X, CaptionText);
        Line(x, Right, FY + kRow - 0.5);
    }
    void Line(double X1, double X2, double Y)
    {
        Item l;
        l.kind = Item::Kind::Line;
        l.rect = QRectF(X1, Y, X2 - X1, 0);
        Add(l);
    }
    void Rule()
    {
        Line(0, FWidth, FY + 1);
        FY += 2.5;
    }
    void NewLine(double Height = kRow + 1.5) { FY += Height; }
    // A heading across the form.
    void Heading(const QString &Text, double Points = 11, int Alignment = Qt::AlignCenter)
    {
        Item h = plat::report::label(QRectF(0, FY, FWidth, Points * 0.55), Text, Alignment);
        h.font = font(Points, true);
        Add(h);
        FY += Points * 0.55 + 1.5;
    }
    // A paragraph of fixed wording, wrapped.
    void Paragraph(const QString &Text, double Height, double Points = 8.5)
    {
        Item p = plat::report::label(QRectF(0, FY, FWidth, Height), Text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        p.kind = Item::Kind::Memo;
        p.font = font(Points);
        Add(p);
        FY += Height + 1;
    }
    // An unbound check box with its caption at X; answers where the next one may start.
    double Box(double X, const QString &CaptionText, bool Checked = false, Pipeline *P = nullptr, const char *Name = nullptr)
    {
        Item b = P ? plat::report::field(QRectF(X, FY + 0.75, 3.5, 3.5), P, QLatin1String(Name)) : Item();
        b.kind = Item::Kind::CheckBox;
        b.rect = QRectF(X, FY + 0.75, 3.5, 3.5);
        b.checked = Checked;
        Add(b);
        Item c = plat::report::label(QRectF(X + 4.5, FY, 0, kRow), CaptionText);
        c.font = font(8.5);
        c.rect.setWidth(plat::report::textWidth(c.font, CaptionText) + 1);
        Add(c);
        return c.rect.right() + 4;
    }
    // A numbered question with Y and N boxes at the right (bound to a pair of
    // columns when given); the wording wraps to the left of the boxes.
    void Question(const QString &Wording, Pipeline *P = nullptr, const QString &Yes = {}, const QString &No = {},
                  const QString &NotApplicable = {})
    {
        const double boxes = FWidth - (NotApplicable.isEmpty() ? 26 : 39);
        const int lines = std::max(1, int(plat::report::textWidth(font(8.5), Wording) / (boxes - 4)) + 1);
        Item q = plat::report::label(QRectF(0, FY, boxes - 3, lines * 4.2), Wording, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        q.kind = Item::Kind::Memo;
        q.font = font(8.5);
        Add(q);
        const double top = FY;
        double x = boxes;
        const QList<QPair<QString, QString>> answers{{QStringLiteral("Yes"), Yes}, {QStringLiteral("No"), No}};
        for (const auto &[caption, column] : answers) {
            x = BoxAt(x, top, caption, P, column);
        }
        if (!NotApplicable.isEmpty()) BoxAt(x, top, QStringLiteral("N/A"), P, NotApplicable);
        FY += std::max(lines * 4.2, double(kRow)) + 1.5;
    }
    // A question's caption set at print time (the site's wording).
    void QuestionText(std::function<void(QString &)> GetText, Pipeline *P, const QString &Yes, const QString &No)
    {
        const double boxes = FWidth - 26;
        Item q = plat::report::label(QRectF(0, FY, boxes - 3, 8.4), QString(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        q.kind = Item::Kind::Memo;
        q.font = font(8.5);
        q.onGetText = std::move(GetText);
        Add(q);
        BoxAt(BoxAt(boxes, FY, QStringLiteral("Yes"), P, Yes), FY, QStringLiteral("No"), P, No);
        FY += 8.4 + 1.5;
    }

private:
    double BoxAt(double X, double Top, const QString &CaptionText, Pipeline *P, const QString &Column)
    {
        Item b;
        if (P && !Column.isEmpty()) b = plat::report::field(QRectF(), P, Column);
        b.kind = Item::Kind::CheckBox;
        b.rect = QRectF(X, Top + 0.75, 3.5, 3.5);
        Add(b);
        Item c = plat::report::label(QRectF(X + 4.5, Top, 8, kRow), CaptionText);
        c.font = font(8.5);
        Add(c);
        return X + 13;
    }

    Band &FBand;
    double FWidth;
    double FY = 0;
};

// The title of a form: the agency (by handler) and the form's name, with the
// logo on both sides when the form has one.
void formTitle(TFormSheet &S, std::function<void(QString &)> Agency, const QString &Title, bool Logos)
{
    const double w = S.Width();
    if (Logos) {
        const QImage logo = HoldmarkReportTexts::AgencyLogo();
        for (double x : {0.0, w - 25}) S.Add(plat::report::picture(QRectF(x, 0, 25, 19), logo));
    }
    if (Agency) {
        Item a = plat::report::label(QRectF(30, S.Y(), w - 60, 6), QString(), Qt::AlignCenter);
        a.font = font(12, true);
        a.onGetText = std::move(Agency);
        S.Add(a);
        S.Skip(7);
    }
    Item t = plat::report::label(QRectF(30, S.Y(), w - 60, 6), Title, Qt::AlignCenter);
    t.font = font(12, true);
    S.Add(t);
    S.Skip(Logos ? std::max(8.0, 20.5 - S.Y()) : 9);
}

void letter(plat::report::Report &R, const QString &Title)
{
    R.title = Title;
    R.pageSize = QSizeF(215.9, 279.4);
    R.margins = QMarginsF(12.7, 10, 12.7, 10);
}

} // namespace

// ---------------------------------------------------------------- creation

TfrmJailForms::TfrmJailForms(QObject *Owner) : QObject(Owner)
{
    setObjectName(QStringLiteral("frmJailForms"));
    SetUpSignatureDataSet(dsInmateSig, ppInmateSig, 1, 1);
    SetUpSignatureDataSet(dsReportingOfficerSig, ppReportingOfficerSig, 2, 2);
    SetUpSignatureDataSet(dsInmateGivenSig, ppInmateGivenSig, 1, 3);
    SetUpSignatureDataSet(dsChairpersonSig, ppChairpersonSig, 7, 4);
    SetUpSignatureDataSet(dsCommittee1Sig, ppCommittee1Sig, 8, 5);
    SetUpSignatureDataSet(dsCommittee2Sig, ppCommittee2Sig, 8, 6);
    SetUpSignatureDataSet(dsCommanderSig, ppCommanderSig, 3, 7);
    try {
        if (const auto &add = SignedReportRunner().AddSignatureDataSets) add(SignatureDataSets());
    } catch (const std::exception &) {
        // The signatures module reports its own failure; the window is made all the same.
    }
    if (dtmHoldmark) ppHoldmark.setDataset(dtmHoldmark->tblHoldmark);
    BuildForms();
    BuildDisciplinary(rptDispReptWithData, true);
    BuildDisciplinary(rptDispRptBlank, false);
}

TfrmJailForms::~TfrmJailForms() = default;

void TfrmJailForms::SetUpSignatureDataSet(plat::Dataset &DataSet, plat::report::Pipeline &Pipeline, int SignatureType, int Pos)
{
    DataSet.addField(QStringLiteral("UniqueKey"), plat::DataType::String);
    DataSet.addField(QStringLiteral("AttachmentFKey"), plat::DataType::String);
    DataSet.addField(QStringLiteral("Pos"), plat::DataType::Integer);
    DataSet.addField(QStringLiteral("SignatureType"), plat::DataType::Integer);
    DataSet.addField(QStringLiteral("SIGNATUREIMAGE"), plat::DataType::Blob);
    DataSet.createDataSet();
    DataSet.setFilter(QStringLiteral("SignatureType = %1 AND Pos = %2").arg(SignatureType).arg(Pos));
    DataSet.setFiltered(true);
    Pipeline.setDataset(&DataSet);
}

QList<plat::Dataset *> TfrmJailForms::SignatureDataSets()
{
    return {&dsInmateSig, &dsReportingOfficerSig, &dsInmateGivenSig, &dsChairpersonSig, &dsCommittee1Sig, &dsCommittee2Sig, &dsCommanderSig};
}

plat::report::Report &TfrmJailForms::Layout(TBookingForm Form)
{
    switch (Form) {
    case TBookingForm::ClassificationInterview: return rptClassScreen;
    case TBookingForm::InmateVisitation: return rptInmVisitorsList;
    case TBookingForm::PhysicalInformation: return rptPhysicalInfo;
    case TBookingForm::MedicalReceivingScreening: return rptRecieveScreen;
    case TBookingForm::IntakeReleaseInformation: return rptIntRelInfo;
    case TBookingForm::Protective: return rptProtective;
    case TBookingForm::Administrative: return rptAdministrative;
    }
    throw plat::DbError(QStringLiteral("There is no such form."));
}

// ---------------------------------------------------------------- the seven forms

void TfrmJailForms::BuildForms()
{
    Pipeline *p = &ppHoldmark;
    const QString date = QvDateTimeFormats::ShortDate();
    auto name = [this](QString &t) { ppVariable2GetText(t); };
    auto agency = [this](QString &t) { AgencyNameGetText(t); };
    auto printDate = [date](QString &t) { t = plat::Clock::current().today().toString(date); };

    // --- the visitation form, the same layout as the desk's
    BuildInmateVisitationForm(rptInmVisitorsList, {[this] {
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
    rptInmVisitorsList.titleBand.printIf = [this] {
        ppHoldmark.first();
        return true;
    };

    // The forms print in their title band: once, with or without a booking row.
    auto sheet = [this](plat::report::Report &R, const QString &Title) {
        letter(R, Title);
        R.titleBand.printIf = [this] {
            ppHoldmark.first();
            return true;
        };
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
        s.Text(0, w, QStringLiteral("LOCAL ADDRESS:"), [this](QString &t) { ppDBText8GetText(t); });
        s.NewLine(8);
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
        const QList<QPair<QString, QString>> blanks{
            {QStringLiteral("MARITAL STATUS:"), QStringLiteral("NUMBER OF DEPENDENTS:")},
            {QStringLiteral("RIGHT OR LEFT HANDED:"), QStringLiteral("EDUCATION (HIGHEST GRADE):")},
            {QStringLiteral("SHOE SIZE:"), QStringLiteral("GLASSES (Y/N):")},
            {QStringLiteral("HISPANIC (Y/N):"), QStringLiteral("MONTH AND YEAR OF HIRE:")}};
        for (const auto &[left, right] : blanks) {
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
        s.Blank(0, w * 0.62, QStringLiteral("INMATE'S NAME:"));
        s.Blank(w * 0.62 + 4, w, QStringLiteral("DATE:"));
        s.NewLine(10);
        s.Caption(0, QStringLiteral("TYPE OF RELEASE"));
        s.NewLine();
        double x = 0;
        for (const char *kind : {"Bond", "Time Served", "Court Order", "ROR", "Transfer", "Other"}) x = s.Box(x, QLatin1String(kind));
        s.NewLine(9);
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
        formTitle(s, agency, QStringLiteral("CLASSIFICATION INTERVIEW FORM"), false);
        s.Text(0, 40, QStringLiteral("DATE:"), printDate);
        s.Text(44, w, QStringLiteral("NAME:"), name);
        s.NewLine(8);
        s.Field(0, 40, QStringLiteral("GENDER:"), p, "SEX");
        s.Field(44, 80, QStringLiteral("RACE:"), p, "RACE");
        s.Field(84, 120, QStringLiteral("AGE:"), p, "AGE");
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
            s.Blank(w - 70, w, QStringLiteral("Initials:"));
            s.NewLine(7);
        }
        s.Close();
    };
    placement(rptProtective, QStringLiteral("PROTECTIVE CONFINEMENT PLACEMENT FORM"), true);
    placement(rptAdministrative, QStringLiteral("ADMINISTRATIVE CONFINEMENT PLACEMENT FORM"), false);
}

// ---------------------------------------------------------------- the disciplinary report

QString TfrmJailForms::QuestionCaption(int Number, const QString &Wording)
{
    return QString::number(Number) + QStringLiteral(".       ") + Wording;
}

namespace {

// The checklist: wording and the Yes, No (and N/A) columns; items 3 and 6
// take the site's wording.
struct TChecklistItem {
    int number;
    const char *wording;
    const char *yes, *no, *notApplicable;
};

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

void TfrmJailForms::BuildDisciplinary(plat::report::Report &R, bool Completed)
{
    letter(R, Completed ? QStringLiteral("Inmate Disciplinary Report") : QStringLiteral("Inmate Disciplinary Report Form"));
    R.margins = QMarginsF(10, 8, 10, 14);
    Pipeline *p = &ppDISPLN;
    const double w = R.contentWidth();
    const QString date = QvDateTimeFormats::ShortDate(), time = QvDateTimeFormats::ShortTime();
    R.pipeline = Completed ? p : nullptr;

    // The title: logos, agency, the form's name.
    {
        TFormSheet s(R.titleBand, w);
        formTitle(s, [this](QString &t) { ppDBAgencyGetText(t); }, R.title, true);
        s.Close();
    }
    // The page footer.
    {
        Band &f = R.pageFooter;
        f.height = 7;
        TFormSheet s(f, w);
        s.Skip(1.5);
        f.items.push_back(plat::report::systemItem(Item::Kind::PageNofM, QRectF(0, 1.5, 40, kRow)));
        double x = s.Caption(62, QStringLiteral("Printed On:"), 8);
        Item printed = plat::report::systemItem(Item::Kind::PrintDate, QRectF(x, 1.5, 128 - x, kRow));
        printed.displayFormat = QvDateTimeFormats::ShortDateTime();
        f.items.push_back(printed);
        s.Text(130, w, QStringLiteral("User Name:"), [this](QString &t) { ppvarHMUserNameGetText(t); });
        f.height = 7;
    }

    auto memo = [this](TFormSheet &S, const char *Handler, const char *Field) {
        Item m = plat::report::memo(QRectF(0, S.Y(), S.Width(), kRow), nullptr, QString());
        m.stretch = true;
        m.font = font(8.5);
        m.onGetText = [this, Handler, Field](QString &t) { DisciplinaryMemo(Handler, Field, t); };
        S.Add(m);
        S.NewLine(kRow + 1);
    };
    auto question = [this, Completed](TFormSheet &S, const TChecklistItem &Q) {
        Pipeline *bound = Completed ? &ppDISPLNSections : nullptr;
        if (!Q.wording) {
            const QString *caption = Q.number == 3 ? (Completed ? &lblDisciplinaryQuestion3 : &lblDisciplinaryQuestion3Blank)
                                                   : (Completed ? &lblDisciplinaryQuestion6 : &lblDisciplinaryQuestion6Blank);
            S.QuestionText([caption](QString &t) { t = *caption; }, bound, QLatin1String(Q.yes), QLatin1String(Q.no));
            return;
        }
        S.Question(QString::number(Q.number) + QStringLiteral(".       ") + QLatin1String(Q.wording), bound, QLatin1String(Q.yes),
                   QLatin1String(Q.no), Q.notApplicable ? QLatin1String(Q.notApplicable) : QString());
    };
    auto signature = [](TFormSheet &S, double X, double Width, Pipeline *Sig, const QString &Caption) {
        Item pic = plat::report::field(QRectF(X, S.Y(), Width, 12), Sig, QStringLiteral("SIGNATUREIMAGE"));
        pic.kind = Item::Kind::Picture;
        S.Add(pic);
        S.Line(X, X + Width, S.Y() + 12.5);
        Item c = plat::report::label(QRectF(X, S.Y() + 13, Width, 4), Caption);
        c.font = font(7.5);
        S.Add(c);
    };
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
        s.Skip(R.titleBand.height + 2);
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
        for (int i = 0; i < 3; ++i) {
            s.Line(0, w, s.Y() + kRow - 0.5);
            s.NewLine(7);
        }
        s.Caption(0, QStringLiteral("DISCIPLINARY REPORT CHECKLIST:"));
        s.NewLine();
        for (const TChecklistItem &q : kChecklist) question(s, q);
        s.NewLine(2);
        s.Caption(0, QStringLiteral("INMATE'S PLEA:"));
        double x = 40;
        for (const char *plea : {"Guilty", "Not Guilty", "No Contest"}) x = s.Box(x, QLatin1String(plea));
        s.NewLine();
        s.Caption(0, QStringLiteral("COMMITTEE FINDINGS:"));
        x = 40;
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
        Pipeline *row = &ppDISPLNSections;
        h.printIf = [row] {
            row->first();
            return true;
        };
        s.Field(0, 90, QStringLiteral("Inmate Name"), row, "INMATE_NAME");
        s.Field(94, 140, QStringLiteral("Booking No."), row, "BOOKNO");
        s.Field(144, w, QStringLiteral("MNI No."), row, "MNINO");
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
        s.Caption(0, QStringLiteral("DIRECTOR'S APPROVAL OF GAIN TIME FORFEITURE:"));
        double x = 90;
        x = s.Box(x, QStringLiteral("Approved"), false, p, "DIRECTOR_GAINTIMEFORT_APPROVED");
        s.Box(x, QStringLiteral("Not Approved"), false, p, "DIRECTOR_GAINTIMEFORT_NOTAPPROVED");
        s.NewLine();
        s.Field(0, w, QStringLiteral("Comments:"), p, "DIRECTOR_GAINTIMEFORT_CMTS");
        s.NewLine(7);
        s.Field(0, 90, QStringLiteral("COMPLETED REPORT GIVEN TO THE INMATE ON"), p, "SERV_DATE", date);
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
        const double third = (w - 8) / 3;
        const QList<std::tuple<QString, const char *, const char *, Pipeline *>> members{
            {QStringLiteral("Chairperson's Name:"), "CHAIRPERSON_NAME", "CHAIRPERSON_DATE", &ppChairpersonSig},
            {QStringLiteral("Committee Member:"), "COMMITTEEMEMBER_NAME", "COMMITTEEMEMBER_DATE", &ppCommittee1Sig},
            {QStringLiteral("Committee Member:"), "COMMITTEEMEMBER2_NAME", "COMMITTEEMEMBER2_DATE", &ppCommittee2Sig}};
        double x = 0;
        const double top = s.Y();
        for (const auto &[caption, nameField, dateField, sig] : members) {
            s.Skip(top - s.Y());
            s.Field(x, x + third, caption, p, nameField);
            s.NewLine();
            s.Field(x, x + third, QStringLiteral("Date:"), p, dateField, date);
            s.NewLine();
            signature(s, x, third, sig, QStringLiteral("Signature"));
            x += third + 4;
        }
        s.NewLine(19);
        s.Caption(0, QStringLiteral("SHIFT COMMANDER DR PROCESS REVIEW:"));
        x = 75;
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
        plat::report::Group g;
        g.field = QStringLiteral("BOOKNO");
        TFormSheet s(g.footer, w);
        (*it)(s);
        s.Close();
        g.footer.printIf = signaturesFirst;
        R.groups.push_back(std::move(g));
    }
}

// ---------------------------------------------------------------- handlers

void TfrmJailForms::AgencyNameGetText(QString &Text)
{
    FGuard.Run("AgencyNameGetText", Text, [](QString &t) { t = GetAgencyInfo(QStringLiteral("NAME")); });
}

void TfrmJailForms::ppDBAgencyGetText(QString &Text)
{
    FGuard.Run("ppDBAgencyGetText", Text, [](QString &t) { t = GetAgencyInfo(QStringLiteral("NAME")).trimmed(); });
}

void TfrmJailForms::ppVariable2GetText(QString &Text)
{
    FGuard.Run("ppVariable2GetText", Text, [this](QString &t) {
        auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)); };
        t = HoldmarkReportTexts::PersonName(v("FNAME"), v("MNAME"), v("LNAME"), v("TITLE"));
    });
}

void TfrmJailForms::ppDBText8GetText(QString &Text)
{
    // A column the row lacks reads as empty.
    auto v = [this](const char *f) { return ppHoldmark.value(QLatin1String(f)).toString().trimmed(); };
    QString line;
    if (!v("HOUSENO").isEmpty()) line += v("HOUSENO") + u' ';
    if (!v("QUAD").isEmpty()) line += v("QUAD") + u' ';
    if (!v("STREET").isEmpty()) line += v("STREET");
    Text = line;
}

void TfrmJailForms::ppvarHMUserNameGetText(QString &Text)
{
    FGuard.Run("ppvarHMUserNameGetText", Text, [](QString &t) { t = holdmark().xsHMUserName; });
}

void TfrmJailForms::ppCustomReportTextPrint(QString &Text)
{
    FGuard.Run("ppCustomReportTextPrint", Text, [this](QString &t) {
        // Read once per print, though both passes lay the text out.
        if (!FCustomTextRead) {
            FCustomTextRead = true;
            FCustomText = dtmJAILCFG ? dtmJAILCFG->GetCustomReportText(QStringLiteral("24Zkm|AfeLndVzeLYd95{b")) : QString();
        }
        t = FCustomText;
    });
}

void TfrmJailForms::DisciplinaryMemo(const char *Handler, const char *Field, QString &Text)
{
    FGuard.Run(Handler, Text, [this, Field](QString &t) {
        // The row itself: the memos print in the detail and in the sections after it.
        const plat::Dataset *row = FDisciplinaryRow.get();
        const plat::Field *f = row ? row->findField(QLatin1String(Field)) : nullptr;
        const QVariant v = f && row->rowCountForView() > 0 ? row->valueAt(0, f->index()) : QVariant();
        t = v.isNull() ? QString() : v.toString();
    });
}

// ---------------------------------------------------------------- printing

plat::report::Document TfrmJailForms::Run(plat::report::Report &Layout)
{
    FGuard.StartPrint();
    FCustomTextRead = false;
    return Layout.run(plat::Clock::current().now());
}

void TfrmJailForms::Print(plat::report::Report &Layout) { ShowReport(Run(Layout)); }

void TfrmJailForms::GoPrintDispReptWithData(const QString &sQuestion3, const QString &sQuestion6)
{
    lblDisciplinaryQuestion3 = QuestionCaption(3, sQuestion3);
    lblDisciplinaryQuestion6 = QuestionCaption(6, sQuestion6);
    TdtmHoldmark &m = holdmark();
    TakeDisciplinaryRow();
    const bool current = TdtmHMInmateDetailsBase::BookingInUseIsCurrent();
    if (TdtmHMInmateDetailsBase::SignedPrint(current, QStringLiteral("42"))) {
        const TSignedReportRunner &runner = SignedReportRunner();
        if (!runner.RunBuiltInReport) throw plat::DbError(QStringLiteral("Signed reports cannot be taken on this workstation."));
        // Registered again right before the print: another report may have
        // registered its own since this window was made.
        if (runner.AddSignatureDataSets) runner.AddSignatureDataSets(SignatureDataSets());
        FGuard.StartPrint();
        runner.RunBuiltInReport(QStringLiteral("Jail Signature Reports"), QStringLiteral("42"), &rptDispReptWithData, m.xsHMNO, {});
        return;
    }
    Print(rptDispReptWithData);
}

void TfrmJailForms::GoPrintDispRptBlank(const QString &sQuestion3, const QString &sQuestion6)
{
    lblDisciplinaryQuestion3Blank = QuestionCaption(3, sQuestion3);
    lblDisciplinaryQuestion6Blank = QuestionCaption(6, sQuestion6);
    TakeDisciplinaryRow();
    Print(rptDispRptBlank);
}

void TfrmJailForms::TakeDisciplinaryRow()
{
    const plat::Dataset &from = *holdmark().qryHMDispln;
    auto row = std::make_unique<plat::Dataset>();
    row->setObjectName(QStringLiteral("dsDISPLN"));
    for (int i = 0; i < from.fieldCount(); ++i) row->addField(from.field(i).name(), from.field(i).type());
    row->createDataSet();
    if (from.isActive() && !from.isEmpty()) {
        QVariantList values;
        for (int i = 0; i < from.fieldCount(); ++i) values << from.field(i).value();
        row->appendRecord(values);
    }
    ppDISPLN.setDataset(row.get());
    ppDISPLNSections.setDataset(row.get());
    FDisciplinaryRow = std::move(row);
}

TfrmJailForms &JailForms()
{
    if (!frmJailForms) frmJailForms = CreateByApplication<TfrmJailForms>(nullptr);
    return *frmJailForms;
}

// ---------------------------------------------------------------- the record window's items

namespace {

struct TFormItem {
    const char *note;
    const char *handler;
    bool bookingData;
};

TFormItem formItem(TBookingForm Form)
{
    switch (Form) {
    case TBookingForm::ClassificationInterview:
        return {"Inmate Reports, Forms, Classification Interview", "ClassificationInterview1Click", true};
    case TBookingForm::InmateVisitation: return {"Inmate Reports, Forms, Inmate Visitation Form", "InmateVisitorsForm1Click", true};
    case TBookingForm::PhysicalInformation: return {"Inmate Reports, Forms, Physical Information", "PhisicalInfoForms1Click", true};
    case TBookingForm::MedicalReceivingScreening:
        return {"Inmate Reports, Forms, Medical Receiving Screening", "MedicalReceivingScreening1Click", true};
    case TBookingForm::IntakeReleaseInformation:
        return {"Inmate Reports, Forms, Intake/Release Information", "IntakeReleaseInformation1Click", true};
    case TBookingForm::Protective: return {"Inmate Reports, Forms, Confinement Placement, Protective", "Protective1Click", false};
    case TBookingForm::Administrative:
        return {"Inmate Reports, Forms, Confinement Placement, Administrative", "Administrative1Click", false};
    }
    return {"", "", false};
}

} // namespace

void PrintBookingForm(TBookingForm Form)
{
    const TFormItem item = formItem(Form);
    try {
        plat::BusyCursor busy;
        TdtmHoldmark &m = holdmark();
        TfrmJailForms &forms = JailForms();
        struct CloseAfter {
            ~CloseAfter()
            {
                if (dtmHoldmark) hmsupport::closeQuietly(dtmHoldmark->qryGeneric);
            }
        } closeAfter;
        if (!m.xsJailDataSourceInUse) throw plat::DbError(QStringLiteral("No booking is in hand."));
        if (item.bookingData) {
            const QString bookNo = m.xsJailDataSourceInUse->value(QStringLiteral("BOOKNO")).toString();
            const QString table = TdtmHMInmateDetailsBase::BookingTableName(TdtmHMInmateDetailsBase::BookingInUseIsCurrent()
                                                                                 ? TdtmHMInmateDetailsBase::TBookingTable::Current
                                                                                 : TdtmHMInmateDetailsBase::TBookingTable::Released);
            TQvMSQuery &q = *m.qryGeneric;
            q.close();
            // The whole booking row, the address's quadrant with it.
            q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE FACICODE = :FACICODE AND BOOKNO = :BOOKNO")
                         .arg(TdtmHoldmark::BookingRowColumns(), table));
            q.params().set(QStringLiteral("FACICODE"), m.xsFacilityID.trimmed());
            q.params().set(QStringLiteral("BOOKNO"), bookNo);
            q.open();
            forms.ppHoldmark.setDataset(&q);
        }
        const plat::Dataset *booking = m.xsJailTableInUse ? m.xsJailTableInUse.data() : m.xsJailDataSourceInUse.data();
        m.WriteHoldmarkTransLog(booking->value(QStringLiteral("BOOKNO")).toString(), booking->value(QStringLiteral("VORNID")).toString(),
                                QString(), QLatin1String(item.note), QStringLiteral("HOLDMARK"), etPrint);
        forms.Print(forms.Layout(Form));
    } catch (const plat::AbortError &) {
    } catch (const std::exception &) {
        plat::Prompt::current().error(plat::Uncaught::messageOf(std::current_exception()) + QStringLiteral(" / procedure: TfrmHMInmRecView.") +
                                      QLatin1String(item.handler));
    }
}

void InstallBookingForms()
{
    TBookingNeighbours &n = BookingNeighbours();
    n.PrintBookingForm = PrintBookingForm;
    n.PrintDaysWorked = [] { PrintInmateDaysWorked(); };
}

#pragma once

// What the units of the booking module's paper forms share: the sheet a form
// is laid out on top to bottom, the form's title and its letter page.

#include "platform/report/Report.h"
#include "reports/booking/fmHoldmarkReportsInternal.h"
#include "reports/booking/utHoldmarkReportTexts.h"
#include "reports/utReportFrame.h"

#include <functional>

namespace holdmarkforms {

using plat::report::Band;
using plat::report::Item;
using plat::report::Pipeline;

inline constexpr double kRow = 5;

// The report font, as the booking module's reports have it.
using holdmarkreports::font;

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
inline void formTitle(TFormSheet &S, std::function<void(QString &)> Agency, const QString &Title, bool Logos)
{
    const double w = S.Width();
    if (Logos) {
        const QImage logo = HoldmarkReportTexts::AgencyLogo();
        for (Item &l : ReportLogoPair(QRectF(0, 0, 25, 19), w, logo)) S.Add(std::move(l));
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

inline void letter(plat::report::Report &R, const QString &Title)
{
    R.title = Title;
    R.pageSize = QSizeF(215.9, 279.4);
    R.margins = QMarginsF(12.7, 10, 12.7, 10);
}

} // namespace holdmarkforms

#include "custody/QuestionnaireEditors.h"
#include "custody/classification/AssessmentQuestionnaire.h"
#include "custody/classification/InmateAssessment.h"
#include "custody/classification/fmHMInmateAssessment.h"
#include "custody/classification/fmHMInmateAssessment_PREA.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "tests/reports/InmateDetailsSite.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using inmatedetailstest::InmateDetailsSite;

namespace {

enum class Version { Default, Prea };

const char *nameOf(Version v) { return v == Version::Default ? "default" : "PREA"; }

const TAssessmentQuestionnaire &questionnaireOf(Version v)
{
    return v == Version::Default ? TAssessmentQuestionnaire::Default() : TAssessmentQuestionnaire::Prea();
}

std::unique_ptr<TfrmHMInmateAssessment> windowOf(Version v)
{
    if (v == Version::Default) return std::make_unique<TfrmHMInmateAssessment>();
    return std::make_unique<TfrmHMInmateAssessment_PREA>();
}

} // namespace

// Booking B24-0001 of ADAMS, JOHN in hand with one assessment row, current in
// the booking module's qryAsses; the officer POFFICER (PAT OFFICER, E100)
// signed in with the add/edit and print rights.
class InmateAssessment : public InmateDetailsSite {
protected:
    void SetUp() override
    {
        InmateDetailsSite::SetUp();
        Booking b{QStringLiteral("B24-0001"), QStringLiteral("P1"), QStringLiteral("ADAMS"), QStringLiteral("JOHN"), {}};
        const QString key = store(b);
        TdtmHoldmark &m = module();
        m.tblHoldmark->params().set(QStringLiteral("BOOKNO"), b.bookNo);
        m.tblHoldmark->params().set(QStringLiteral("UNIQUEKEY"), key);
        m.tblHoldmark->open();
        m.xsJailTableInUse = m.tblHoldmark;
        m.xsJailDataSourceInUse = m.tblHoldmark;
        m.xsHMNO = b.bookNo;
        m.xsHMMNINO = b.vornid;
        m.xsInmateFullName = QStringLiteral("ADAMS, JOHN");
        m.xsAddEditAssessmentAccess = m.xsPrintAssessmentAccess = QStringLiteral("FA");
    }

    // One assessment row of the booking with the columns given, current in qryAsses.
    void stored(const QList<QPair<QString, QVariant>> &columns = {})
    {
        QStringList names{QStringLiteral("BOOKNO"), QStringLiteral("VORNID"), QStringLiteral("LNAME"), QStringLiteral("FNAME"),
                          QStringLiteral("ASSESSDATE"), QStringLiteral("ASSESSTIME"), QStringLiteral("RELEGION"), QStringLiteral("UNIQUEKEY")};
        plat::ParamList params{{QStringLiteral("BOOKNO"), QStringLiteral("B24-0001")},
                               {QStringLiteral("VORNID"), QStringLiteral("P1")},
                               {QStringLiteral("LNAME"), QStringLiteral("ADAMS")},
                               {QStringLiteral("FNAME"), QStringLiteral("JOHN")},
                               {QStringLiteral("ASSESSDATE"), QDateTime(QDate(2024, 6, 12), QTime(0, 0))},
                               {QStringLiteral("ASSESSTIME"), QDateTime(QDate(1899, 12, 30), QTime(14, 15))},
                               {QStringLiteral("RELEGION"), QStringLiteral("QUAKER")},
                               {QStringLiteral("UNIQUEKEY"), GetUniqueID()}};
        for (const auto &[name, value] : columns) {
            names << name;
            params.set(name, value);
        }
        QStringList marks;
        for (const QString &n : names) marks << u':' + n;
        exec(QStringLiteral("INSERT INTO HMASSES (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), params);
        ReopenWithParam(*module().qryAsses, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
    }
    plat::Dataset &row() { return *module().qryAsses; }
    // The stored row as the database holds it, every column.
    QVariantList storedRow()
    {
        plat::Dataset &a = row();
        QStringList cols;
        for (int i = 0; i < a.fieldCount(); ++i) cols << a.field(i).name();
        QVariantList out;
        for (const QString &c : cols) out << scalar(QStringLiteral("SELECT %1 FROM HMASSES WHERE BOOKNO = 'B24-0001'").arg(c));
        return out;
    }
    static QCheckBox *box(TfrmHMInmateAssessment &w, const QString &column)
    {
        return qobject_cast<QCheckBox *>(w.Editors->ControlOf(column));
    }
    static void click(QCheckBox *b)
    {
        b->window()->activateWindow();
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    static void space(QCheckBox *b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    QVariant value(const QString &column) { return row().value(column); }
    void set(const QString &column, bool on)
    {
        if (!row().isEditing()) row().edit();
        row().fieldByName(column).setBoolean(on);
    }
};

// The questionnaires bind every column they name, on the table as it is;
// their tables hold no mistakes.
TEST_F(InmateAssessment, BothQuestionnairesFitTheTable)
{
    stored();
    for (Version v : {Version::Default, Version::Prea}) {
        SCOPED_TRACE(nameOf(v));
        EXPECT_EQ(questionnaireOf(v).Binder.Problems(&row()), QStringList());
    }
    // The columns spelled as stored forms bind them.
    for (const char *c : {"RELEGION", "KNOWOTHER_INJAIL_N0", "SEXABUSEINPRISION", "OtherLanguage", "INSTITUTIONALVIOL_SELFREPORTING"})
        EXPECT_TRUE(row().findField(QLatin1String(c))) << c;
    // "Other Language" and the institutional violence's "Self Reporting" edit columns of their own.
    for (Version v : {Version::Default, Version::Prea}) {
        QStringList selfReporting;
        for (const TQSection &s : questionnaireOf(v).Sections)
            for (const TQLine &l : s.Lines)
                if (!l.isEmpty() && l.first().Caption == u"History of institutional violence:")
                    for (const TQItem &i : l)
                        if (i.Caption == u"Self Reporting") selfReporting << i.Column;
        EXPECT_EQ(selfReporting, QStringList{QStringLiteral("INSTITUTIONALVIOL_SELFREPORTING")}) << nameOf(v);
    }
    // Every "Yes" on paper is answered against the "No" beside it, and every
    // box of a group is on the questionnaire.
    for (Version v : {Version::Default, Version::Prea}) {
        SCOPED_TRACE(nameOf(v));
        const TAssessmentQuestionnaire &q = questionnaireOf(v);
        int pairs = 0;
        for (const TQSection &s : q.Sections)
            for (const TQLine &l : s.Lines)
                for (qsizetype i = 0; i + 1 < l.size(); ++i)
                    if (l[i].Caption == u"Yes" && l[i + 1].Caption == u"No") {
                        ++pairs;
                        EXPECT_EQ(q.Binder.GroupOf(l[i].Column), (QStringList{l[i].Column, l[i + 1].Column}));
                    }
        for (const QStringList &g : q.Binder.Groups())
            for (const QString &c : g) EXPECT_TRUE(q.ItemOf(c)) << c.toStdString();
        // The groups beyond the pairs: marital status, discharge, escape risk, impression, level.
        EXPECT_EQ(q.Binder.Groups().size(), pairs + 5);
    }
    const TAssessmentQuestionnaire &prea = TAssessmentQuestionnaire::Prea();
    EXPECT_EQ(prea.Binder.BindingOfControl(QStringLiteral("dbchkOtherLanguage"))->Column, QStringLiteral("OtherLanguage"));
    EXPECT_EQ(prea.ItemOf(QStringLiteral("OtherLanguage"))->Caption, QStringLiteral("Other Language"));
}

// Every group of both windows, on screen: checking a box leaves it alone
// True with False written into the others; unchecking it with the mouse
// leaves the others as they were; unchecking it with Space clears them.
TEST_F(InmateAssessment, EveryGroupOfBothWindows)
{
    for (Version v : {Version::Default, Version::Prea}) {
        SCOPED_TRACE(nameOf(v));
        exec(QStringLiteral("DELETE FROM HMASSES"));
        stored();
        auto w = windowOf(v);
        w->show();
        for (const QStringList &group : questionnaireOf(v).Binder.Groups()) {
            for (const QString &column : group) {
                SCOPED_TRACE(column.toStdString());
                // The diploma's Yes leaves the ESE boxes disabled; its No opens them again.
                if (!box(*w, column)->isEnabled()) {
                    set(QStringLiteral("HSDIP_GEDNO"), false);
                    click(box(*w, QStringLiteral("HSDIP_GEDNO")));
                }
                for (const QString &other : group) set(other, other != column);
                click(box(*w, column));
                for (const QString &other : group) {
                    EXPECT_EQ(value(other).toBool(), other == column) << other.toStdString();
                    EXPECT_FALSE(value(other).isNull()) << other.toStdString();
                    EXPECT_EQ(box(*w, other)->isChecked(), other == column) << other.toStdString();
                }
                const QString partner = group.at(column == group.first() ? 1 : 0);
                set(partner, true);
                click(box(*w, column));
                EXPECT_FALSE(value(column).toBool());
                EXPECT_TRUE(value(partner).toBool()) << "the mouse leaves " << partner.toStdString();
                set(column, true);
                space(box(*w, column));
                EXPECT_FALSE(value(column).toBool());
                EXPECT_FALSE(value(partner).toBool()) << "Space clears " << partner.toStdString();
            }
        }
        // Independent boxes clear nothing.
        set(QStringLiteral("PAROLE"), true);
        click(box(*w, QStringLiteral("PROBATION")));
        EXPECT_TRUE(value(QStringLiteral("PAROLE")).toBool());
        EXPECT_TRUE(value(QStringLiteral("PROBATION")).toBool());
        row().cancel();
    }
}

// The diploma question: Yes disables and clears the ESE boxes, No enables
// them again; a row opened with a diploma shows them disabled.
TEST_F(InmateAssessment, TheDiplomaAndTheEseQuestion)
{
    for (Version v : {Version::Default, Version::Prea}) {
        SCOPED_TRACE(nameOf(v));
        exec(QStringLiteral("DELETE FROM HMASSES"));
        stored({{QStringLiteral("HSDIP_GED"), 1}, {QStringLiteral("ESE"), 0}});
        auto w = windowOf(v);
        w->show();
        EXPECT_FALSE(box(*w, QStringLiteral("ESE"))->isEnabled());
        EXPECT_FALSE(box(*w, QStringLiteral("ESENO"))->isEnabled());
        // Nothing held True there, so opening wrote nothing.
        EXPECT_EQ(row().state(), plat::Dataset::State::Browse);
        click(box(*w, QStringLiteral("HSDIP_GEDNO")));
        EXPECT_TRUE(box(*w, QStringLiteral("ESE"))->isEnabled());
        EXPECT_FALSE(value(QStringLiteral("HSDIP_GED")).toBool());
        click(box(*w, QStringLiteral("ESENO")));
        click(box(*w, QStringLiteral("HSDIP_GED")));
        EXPECT_FALSE(box(*w, QStringLiteral("ESENO"))->isEnabled());
        EXPECT_FALSE(box(*w, QStringLiteral("ESENO"))->isChecked());
        EXPECT_FALSE(value(QStringLiteral("ESENO")).toBool());
        EXPECT_FALSE(value(QStringLiteral("HSDIP_GEDNO")).toBool());
        m_prompt.answerButton(plat::Button::Yes);
        w->reject();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(scalar(QStringLiteral("SELECT ESENO FROM HMASSES")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT HSDIP_GED FROM HMASSES")).toInt(), 1);
    }
}

// The rights: without the add/edit right opening and closing leave the row
// as it was (even a stale ESE answer under a diploma) and nothing can be
// typed or ticked; "&Print" follows the print right.
TEST_F(InmateAssessment, TheRightsDecideWhatTheWindowDoes)
{
    struct Case {
        const char *edit, *print;
    };
    const QList<Case> cases{{"FA", "FA"}, {"RO", "FA"}, {"", "NA"}, {"FA", ""}};
    for (Version v : {Version::Default, Version::Prea}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(nameOf(v)) + " edit " + c.edit + " print " + c.print);
            exec(QStringLiteral("DELETE FROM HMASSES"));
            stored({{QStringLiteral("HSDIP_GED"), 1}, {QStringLiteral("ESE"), 1}});
            module().xsAddEditAssessmentAccess = QLatin1String(c.edit);
            module().xsPrintAssessmentAccess = QLatin1String(c.print);
            const bool mayEdit = QLatin1String(c.edit) == u"FA";
            const QVariantList before = storedRow();
            auto w = windowOf(v);
            w->show();
            EXPECT_EQ(w->mnuPrint->isEnabled(), QLatin1String(c.print) == u"FA");
            EXPECT_EQ(box(*w, QStringLiteral("CTYRESIDENT"))->isEnabled(), mayEdit);
            EXPECT_FALSE(box(*w, QStringLiteral("ESE"))->isChecked());
            auto *cell = qobject_cast<QLineEdit *>(w->Editors->ControlOf(QStringLiteral("CELLNO")));
            EXPECT_EQ(cell->isReadOnly(), !mayEdit);
            // The header is shown, never typed into.
            EXPECT_TRUE(qobject_cast<QLineEdit *>(w->Editors->ControlOf(QStringLiteral("BOOKNO")))->isReadOnly());
            click(box(*w, QStringLiteral("CTYRESIDENT")));
            if (mayEdit) m_prompt.answerButton(plat::Button::Yes);
            w->reject();
            EXPECT_FALSE(w->isVisible());
            if (mayEdit) {
                EXPECT_EQ(scalar(QStringLiteral("SELECT ESE FROM HMASSES")).toInt(), 0);
                EXPECT_EQ(scalar(QStringLiteral("SELECT CTYRESIDENT FROM HMASSES")).toInt(), 1);
            } else {
                EXPECT_EQ(row().state(), plat::Dataset::State::Browse);
                EXPECT_EQ(storedRow(), before);
            }
        }
    }
}

// A post the database refuses on close keeps the window open with the
// answers; Retry tries again, Discard drops them and closes.
TEST_F(InmateAssessment, ARefusedPostKeepsTheWindowOpen)
{
    stored();
    refuse(QStringLiteral("HMASSES"));
    TfrmHMInmateAssessment w;
    w.show();
    click(box(w, QStringLiteral("M_MARRIED")));
    // Closing asks about the change: Yes posts it, and the refused post asks Retry or Discard (closed: stays).
    m_prompt.answerButton(plat::Button::Yes);
    m_prompt.answerCancel();
    w.reject();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(row().isEditing());
    EXPECT_TRUE(value(QStringLiteral("M_MARRIED")).toBool());
    ASSERT_FALSE(m_prompt.calls().isEmpty());
    EXPECT_EQ(m_prompt.calls().last().choices, (QStringList{QStringLiteral("&Retry"), QStringLiteral("&Discard")}));
    EXPECT_TRUE(m_prompt.calls().last().text.contains(QStringLiteral("row locked for audit")));
    EXPECT_TRUE(m_prompt.calls().last().text.contains(QStringLiteral(" / procedure: TfrmHMInmateAssessment.FormClose")));

    // Retry fails again; Discard drops the answers and closes.
    m_prompt.answerButton(plat::Button::Yes);
    m_prompt.answerChoice(1);
    m_prompt.answerChoice(2);
    w.reject();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(row().isEditing());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT M_MARRIED FROM HMASSES")).isNull());

    // Retry once the database takes the row again: saved and closed.
    struct AllowThenRetry : plat::Prompt {
        std::function<void()> allow;
        // Yes to saving the change; then Retry once the database takes the row again.
        plat::Button message(plat::MessageKind, const QString &, const QList<plat::Button> &, plat::Button, const QString &) override
        {
            return plat::Button::Yes;
        }
        int choose(plat::MessageKind, const QString &, const QString &, const QStringList &, int, bool) override
        {
            allow();
            return 1;
        }
        void timedMessage(plat::MessageKind, const QString &, const QString &, int) override {}
        std::optional<QString> inputText(const QString &, const QString &, const QString &, bool, int) override { return std::nullopt; }
        std::optional<QDateTime> inputDateTime(const QString &, const QString &, plat::DateTimeInput, const QDateTime &, bool) override
        {
            return std::nullopt;
        }
    } retry;
    retry.allow = [this] { allow(QStringLiteral("HMASSES")); };
    TfrmHMInmateAssessment_PREA again;
    again.show();
    click(box(again, QStringLiteral("M_MARRIED")));
    {
        plat::PromptScope scope(retry);
        again.reject();
    }
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("SELECT M_MARRIED FROM HMASSES")).toInt(), 1);
}

// A row being inserted gets the booking, the person and today's date and
// the time now as typed values; the interviewer writes the personnel number.
TEST_F(InmateAssessment, PrefillAndTheInterviewer)
{
    stored();
    plat::Dataset &a = row();
    a.append();
    a.fieldByName(QStringLiteral("UNIQUEKEY")).setString(GetUniqueID());
    TfrmHMInmateAssessment_PREA w;
    EXPECT_EQ(a.value(QStringLiteral("BOOKNO")).toString(), QStringLiteral("B24-0001"));
    EXPECT_EQ(a.value(QStringLiteral("VORNID")).toString(), QStringLiteral("P1"));
    EXPECT_EQ(a.value(QStringLiteral("ASSESSDATE")).toDateTime(), QDateTime(QDate(2024, 6, 15), QTime(0, 0)));
    EXPECT_EQ(a.value(QStringLiteral("ASSESSTIME")).toDateTime(), QDateTime(QDate(1899, 12, 30), QTime(10, 0)));
    w.show();
    QComboBox *staff = w.dbedtInterviewedBy;
    ASSERT_TRUE(staff);
    const int officer = staff->findText(QStringLiteral("PAT OFFICER"), Qt::MatchFixedString);
    ASSERT_GE(officer, 0);
    staff->setCurrentIndex(officer);
    emit staff->activated(officer);
    EXPECT_EQ(a.value(QStringLiteral("INTERVIEWEDBY")).toString(), QStringLiteral("PAT OFFICER"));
    EXPECT_EQ(a.value(QStringLiteral("INTERVIEWEDBY_OFFICERID")).toString(), QStringLiteral("E100"));
    staff->setCurrentIndex(0);
    emit staff->activated(0);
    EXPECT_TRUE(a.value(QStringLiteral("INTERVIEWEDBY_OFFICERID")).isNull());
    m_prompt.answerButton(plat::Button::Yes);
    w.reject();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMASSES WHERE BOOKNO = 'B24-0001'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM HMASSES WHERE ASSESSDATE = :D"), {{QStringLiteral("D"), QDateTime(QDate(2024, 6, 15), QTime(0, 0))}})
                  .toInt(),
              1);
}

namespace {

// Whether the printed box just left of the caption's text is ticked: a box
// is a square with two strokes inside when ticked. Searched from the item
// after the one holding `after`, so that a caption printed twice is told apart.
std::optional<bool> boxBefore(const plat::report::Document &doc, const QString &caption, const QString &after = {})
{
    for (const plat::report::Page &p : doc.pages) {
        bool seen = after.isEmpty();
        for (size_t i = 0; i < p.items.size(); ++i) {
            const plat::report::PageItem &t = p.items[i];
            if (t.kind != plat::report::PageItem::Kind::Text) continue;
            if (!seen) {
                seen = t.text == after;
                continue;
            }
            if (t.text != caption) continue;
            for (const plat::report::PageItem &r : p.items) {
                if (r.kind != plat::report::PageItem::Kind::Rect || r.rect.width() > 4) continue;
                if (std::abs(r.rect.right() - t.rect.left()) > 1.5 || std::abs(r.rect.center().y() - t.rect.center().y()) > 1.5) continue;
                bool ticked = false;
                for (const plat::report::PageItem &l : p.items)
                    if (l.kind == plat::report::PageItem::Kind::Line && r.rect.adjusted(-0.1, -0.1, 0.1, 0.1).contains(l.rect.normalized()))
                        ticked = true;
                return ticked;
            }
        }
    }
    return std::nullopt;
}

} // namespace

// The filled interview prints the row's answers under "Classification
// Interview", each box from its own column; the print posts the row first
// and is logged.
TEST_F(InmateAssessment, TheFilledInterview)
{
    stored({{QStringLiteral("OCCUPAT"), QStringLiteral("WELDER")},
            {QStringLiteral("OtherLanguage"), 1},
            {QStringLiteral("SpanishSpeaker"), 0},
            {QStringLiteral("INSTITUTIONALVIOL_SELFREPORTING"), 1},
            {QStringLiteral("INSTITUTIONALVIOL_DOCUMENTED"), 0},
            {QStringLiteral("MEDSTAKEN_LIST"), QStringLiteral("Insulin twice a day")},
            {QStringLiteral("BOND"), QStringLiteral("1500.50")}});
    for (Version v : {Version::Default, Version::Prea}) {
        SCOPED_TRACE(nameOf(v));
        exec(QStringLiteral("UPDATE HMASSES SET M_DIVORCED = NULL"));
        ReopenWithParam(*module().qryAsses, QStringLiteral("BookNo"), QStringLiteral("B24-0001"));
        auto w = windowOf(v);
        w->show();
        click(box(*w, QStringLiteral("M_DIVORCED")));
        const qsizetype before = m_printed.size();
        w->mnuPrintAsseesRpt->trigger();
        ASSERT_EQ(m_printed.size(), before + 1) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_EQ(scalar(QStringLiteral("SELECT M_DIVORCED FROM HMASSES")).toInt(), 1) << "posted before the print";
        const QString text = textOf(m_printed.last()).simplified();
        EXPECT_TRUE(text.contains(v == Version::Default ? QStringLiteral("Classification Interview")
                                                        : QStringLiteral("CLASSIFICATION INTERVIEW (PREA Version)")));
        for (const QString &shown : {QStringLiteral("CORRECTIONS DIVISION"), QStringLiteral("Harbor County Sheriff"), QStringLiteral("WELDER"),
                                     QStringLiteral("ADAMS, JOHN"), QStringLiteral("QUAKER"), QStringLiteral("Page 1 of")})
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
        const plat::report::Document &doc = m_documents.back();
        EXPECT_EQ(boxBefore(doc, QStringLiteral("Divorced")), true);
        EXPECT_EQ(boxBefore(doc, QStringLiteral("Married")), false);
        EXPECT_EQ(boxBefore(doc, QStringLiteral("Self Reporting"), QStringLiteral("History of institutional violence:")), true);
        EXPECT_EQ(boxBefore(doc, QStringLiteral("Documented"), QStringLiteral("History of institutional violence:")), false);
        if (v == Version::Prea) {
            EXPECT_EQ(boxBefore(doc, QStringLiteral("Other Language")), true);
            EXPECT_EQ(boxBefore(doc, QStringLiteral("Spanish")), false);
            EXPECT_LE(doc.pages.size(), 4u);
        } else {
            EXPECT_TRUE(text.contains(QStringLiteral("Insulin twice a day")));
            EXPECT_TRUE(text.contains(QStringLiteral("1500.50")));
        }
        w->reject();
    }
    EXPECT_EQ(logRows(QStringLiteral("Print Inmate Assessment Report")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JAILTRANSLOG WHERE NOTE2 = 'Print Inmate Assessment Report' AND KEY1 = 'B24-0001' "
                                    "AND KEY2 = 'P1' AND EVENT_TABLE = 'HMASSES'"))
                  .toInt(),
              2);
}

// The blank interview fills in only the header, leaves the row as it is
// (not posted) and is never signed.
TEST_F(InmateAssessment, TheBlankInterview)
{
    stored({{QStringLiteral("OCCUPAT"), QStringLiteral("WELDER")}, {QStringLiteral("M_SINGLE"), 1}});
    signatureReport(QStringLiteral("13"), true);
    captureSignatures(true);
    for (Version v : {Version::Default, Version::Prea}) {
        SCOPED_TRACE(nameOf(v));
        auto w = windowOf(v);
        w->show();
        click(box(*w, QStringLiteral("M_MARRIED")));
        w->BlankInmateAssessmentReport1->trigger();
        ASSERT_FALSE(m_printed.isEmpty()) << m_prompt.texts().join(u'\n').toStdString();
        EXPECT_TRUE(row().isEditing()) << "the row is not posted";
        EXPECT_EQ(scalar(QStringLiteral("SELECT M_MARRIED FROM HMASSES")).toInt(), 0);
        const QString text = textOf(m_printed.last()).simplified();
        for (const QString &shown : {QStringLiteral("B24-0001"), QStringLiteral("QUAKER"), QStringLiteral("Are you a resident of the county?")})
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("WELDER")));
        EXPECT_EQ(boxBefore(m_documents.back(), QStringLiteral("Single")), false);
        row().cancel();
        w->reject();
    }
    EXPECT_TRUE(m_signed.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("Print Blank Inmate Assessment Report")), 2);
}

// The signed road: only a current booking, with the setting on and key "13"
// used, prints through the signed-report window.
TEST_F(InmateAssessment, TheSignedRoad)
{
    struct Case {
        const char *what;
        bool released, capture, used;
        bool signedPrint;
    };
    const QList<Case> cases{
        {"current, setting on, key used", false, true, true, true},
        {"released", true, true, true, false},
        {"setting off", false, false, true, false},
        {"key not used", false, true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("DELETE FROM HMASSES"));
        exec(QStringLiteral("DELETE FROM CfgSignatureReports"));
        stored();
        signatureReport(QStringLiteral("13"), c.used);
        captureSignatures(c.capture);
        module().xsJailDataSourceInUse = module().tblHoldmark;
        if (c.released) showReleased();
        m_signed.clear();
        m_printed.clear();
        m_calls.clear();
        TfrmHMInmateAssessment w;
        w.show();
        w.mnuPrintAsseesRpt->trigger();
        EXPECT_EQ(m_signed.size(), c.signedPrint ? 1 : 0);
        EXPECT_EQ(m_printed.size(), c.signedPrint ? 0 : 1);
        if (c.signedPrint) {
            EXPECT_TRUE(m_calls.contains(QStringLiteral("RunBuiltInReport|Jail Signature Reports|13|B24-0001")));
        }
        w.reject();
    }
}

/*
 * Runs the query window with a scripted user and a stand-alone post function, and checks what is
 * posted, returned and shown. The user's part is registered with uitest::onModal before Show opens
 * the window, since Show returns only when the window is done.
 */
#include "devices/statequery/fmCicQueryView.h"
#include "tests/platform/UiDriver.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Two fields, of which LastName alone has a prefill; the date has to be typed by the test.
TCicQueryForm cicPersonQuery()
{
    TCicQueryForm form;
    form.QueryType = 1;
    form.Title = QStringLiteral("Wanted Person");
    form.Fields = {{QStringLiteral("LastName"), QStringLiteral("Last Name")}, {QStringLiteral("DOB"), QStringLiteral("Date of Birth")}};
    form.Prefill = {{QStringLiteral("LastName"), QStringLiteral("ADAMS")}};
    return form;
}

} // namespace

// The query window posts its fields as typed (the link's prefill changed or
// kept) and answers the posted query; Cancel posts nothing; a post that
// fails ends the window and reaches its opener.
TEST(CicQueryView, PostsTheFieldsAsTypedOrNothing)
{
    struct Case {
        const char *what;
        std::function<void(TfrmCicQueryView &)> act;
        bool fails;
        QVariantMap answer;
    };
    const QVariantMap typed{{QStringLiteral("LastName"), QStringLiteral("ADAMS")}, {QStringLiteral("DOB"), QStringLiteral("01/02/1980")}};
    const QList<Case> cases{
        {"sent",
         [](TfrmCicQueryView &w) {
             // The blanks around the date are deliberate: the expected map holds "01/02/1980", so
             // the window trims what it posts.
             w.edtFields.at(1)->setText(QStringLiteral(" 01/02/1980 "));
             w.btnSend->click();
         },
         false, typed},
        {"cancelled", [](TfrmCicQueryView &w) { w.btnCancel->click(); }, false, {}},
        {"refused by the service", [](TfrmCicQueryView &w) { w.btnSend->click(); }, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a cancelled window must leave it empty.
        QVariantMap posted;
        QString title, prefilled;
        uitest::onModal([&](QWidget *dialog) {
            auto *w = qobject_cast<TfrmCicQueryView *>(dialog);
            ASSERT_NE(w, nullptr) << "the query window is not shown";
            title = w->windowTitle();
            prefilled = w->edtFields.at(0)->text();
            c.act(*w);
        });
        // Returns the posted values as the answer, so one expected map serves for both the result
        // of Show and the post. When it throws, the exception has to pass through Show to the
        // caller.
        const auto post = [&](const QVariantMap &values) -> QVariantMap {
            if (c.fails) throw std::runtime_error("The service refused the query.");
            posted = values;
            return values;
        };
        if (c.fails) {
            EXPECT_THROW(TfrmCicQueryView::Show(nullptr, cicPersonQuery(), post), std::runtime_error);
        } else {
            EXPECT_EQ(TfrmCicQueryView::Show(nullptr, cicPersonQuery(), post), c.answer);
            EXPECT_EQ(posted, c.answer);
        }
        EXPECT_EQ(title, QStringLiteral("CIC Query - Wanted Person"));
        EXPECT_EQ(prefilled, QStringLiteral("ADAMS"));
    }
}

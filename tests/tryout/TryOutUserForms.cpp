/*
 * The button loads the site's forms of type 1, settles on one by its position in that list and
 * hands the query, standing on that row, to the designer.
 */
#include "tests/tryout/TryOutUserForms.h"

#include "custody/forms/fmUserFormDesign.h"
#include "foundation/QvDataSetLib.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmJAILCFG.h"
#include "platform/seam/Prompt.h"
#include "platform/seam/Uncaught.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

void designForm(QWidget *owner)
{
    TQvMSQuery &forms = *dtmJAILCFG->qryCfg_UserDef_Forms;
    ReopenWithParam(forms, QStringLiteral("FORM_TYPE"), 1);
    if (forms.isEmpty()) {
        plat::Prompt::current().information(QStringLiteral("The site has no user-defined forms."));
        return;
    }
    QStringList names;
    for (forms.first(); !forms.eof(); forms.next()) names << forms.value(QStringLiteral("FORM_NAME")).toString();
    // Positions count from 1, so a lone form is taken without asking.
    int chosen = 1;
    if (names.size() > 1) {
        chosen = plat::Prompt::current().choose(plat::MessageKind::Confirmation, QStringLiteral("Design Form"),
                                                QStringLiteral("Which form?"), names);
        if (chosen < 1) return;
    }
    // The loop over the names left the query past its last row, so it must be moved even for a
    // single form. The names follow row order, so choice 2 is record 2.
    forms.setRecNo(chosen);
    DesignUserDefinedForm(forms, owner);
}

} // namespace

void AddUserFormButtons(QBoxLayout *buttons, QWidget *owner)
{
    auto *b = new QPushButton(QStringLiteral("Design Form..."), owner);
    QObject::connect(b, &QPushButton::clicked, owner, [owner] { plat::Uncaught::run([owner] { designForm(owner); }); });
    buttons->addWidget(b);
}

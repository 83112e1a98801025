/*
 * Shows a user-defined form in a modal window and starts the form designer beside it.
 * DesignUserDefinedForm checks the right and the current row, turns the stored text into a widget
 * or makes a blank one, and runs the window. The first show event hands the canvas, the employee
 * lookup and the data source to the designer, so the constructor has to build all three.
 */
#include "custody/forms/fmUserFormDesign.h"

#include "custody/forms/UserFormBuilder.h"
#include "custody/forms/UserFormCanvas.h"
#include "custody/forms/dmUserDefForms.h"
#include "custody/forms/fmUserDefForms.h"
#include "foundation/QvMSAccess.h"
#include "foundation/dmMastCfg.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/seam/Prompt.h"

#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

const char *const kNoDesignRight = "You do not have the right to design forms.";

TfrmUserFormDesign::TfrmUserFormDesign(QWidget *form, const QString &formName, QWidget *parent) : TQelThemeForm(parent), Form(form)
{
    setObjectName(QStringLiteral("frmUserFormDesign"));
    setWindowTitle(formName.isEmpty() ? form->windowTitle() : form->windowTitle() + QStringLiteral(" - ") + formName);
    sbxClassificationForm = new QScrollArea(this);
    sbxClassificationForm->setObjectName(QStringLiteral("sbxClassificationForm"));
    // The scroll box takes ownership of the form, so the form goes when this window does.
    sbxClassificationForm->setWidget(form);
    sbxClassificationForm->setWidgetResizable(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sbxClassificationForm);
    dsDataSource = new plat::DataSource(nullptr, this);
    dsDataSource->setObjectName(QStringLiteral("dsDataSource"));
    cmpFormDesigner = new TUserFormCanvas(form, this);
    cmpFormDesigner->setObjectName(QStringLiteral("cmpFormDesigner"));
    EmpName = std::make_unique<TQvUserFormLookupDisplay>(QStringLiteral("NAME"), QStringLiteral("NAME"), 40);
    EmpPerNo = std::make_unique<TQvUserFormLookupDisplay>(QStringLiteral("PERNO"), QStringLiteral("PER. NO."), 15);
    // The lookup gets plain pointers to the two display columns; the class declares them before
    // it, so they are destroyed after it.
    EmpLookup = std::make_unique<TQvUserFormLookup>(dtmMastCfg ? dtmMastCfg->tblEmpMast : nullptr, QStringLiteral("NAME"),
                                                    QList<TQvUserFormLookupDisplay *>{EmpName.get(), EmpPerNo.get()});
    // A form of 1000 by 500 gives a window of 900 by 524, and the scroll box reaches the rest.
    resize(qMin(form->width() + 24, 900), qMin(form->height() + 24, 700));
}

// The body runs before the members are destroyed, so the designer closes while the lookup it was
// given still exists.
TfrmUserFormDesign::~TfrmUserFormDesign() { CloseFormDesigner(); }

void TfrmUserFormDesign::showEvent(QShowEvent *event)
{
    TQelThemeForm::showEvent(event);
    // A window can be shown again after it was hidden; the designer opens on the first show alone.
    if (m_opened) return;
    m_opened = true;
    // At the left of the screen, leaving room for the designer at its right.
    if (QScreen *s = screen()) move(s->availableGeometry().topLeft() + QPoint(8, 8));
    OpenFormDesigner(cmpFormDesigner, Form, 1, EmpLookup.get(), dsDataSource);
}

void DesignUserDefinedForm(plat::Dataset &FormRows, QWidget *parent)
{
    plat::Prompt &prompt = plat::Prompt::current();
    if (!UserFormDesignAllowed()) {
        prompt.warning(QLatin1String(kNoDesignRight));
        return;
    }
    if (!FormRows.isActive() || FormRows.isEmpty()) return;
    TdtmUserDefForms &dm = *dtmUserDefForms();
    const QString name = FormRows.value(QStringLiteral("FORM_NAME")).toString();
    QWidget *form = nullptr;
    try {
        QString text;
        form = dm.OpenFormStream(text, FormRows.fieldByName(QStringLiteral("FORM_DFM"))) ? LoadUserFormWindow(name, text, dm.FormColumns())
                                                                                          : NewUserFormWindow();
    } catch (const EUserFormError &e) {
        prompt.warning(e.message());
        return;
    }
    TfrmUserFormDesign window(form, name, parent);
    window.exec();
    // An edit still open on the row when the window closes is dropped here.
    if (FormRows.isEditing()) FormRows.cancel();
}

/*
 * Builds a page with a text editor bound to the COMMENTS field of the Assessment dataset and a
 * spell check button above it, which gets its action from outside the page.
 */
#include "custody/classification/faCustodyComments.h"

#include "platform/ui/BoundEditors.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfaCustodyComments::TfaCustodyComments(plat::Dataset *Assessment, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsComments"));
    memComments = new QPlainTextEdit(this);
    memComments->setObjectName(QStringLiteral("memComments"));
    plat::bindField(memComments, Assessment, QStringLiteral("COMMENTS"));
    memComments->setAccessibleName(QStringLiteral("Comments"));
    btnSpellCheck = new QPushButton(QStringLiteral("Spell Chec&k"), this);
    btnSpellCheck->setObjectName(QStringLiteral("btnSpellCheck"));
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(btnSpellCheck);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The stretch factor gives the editor all the spare height, while the button row keeps its
    // own.
    layout->addWidget(memComments, 1);
}

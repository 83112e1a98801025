#include "custody/property/PropertyItemAddEditForm.h"
#include "custody/property/faContainerPicker.h"
#include "custody/property/faPropertyRec.h"
#include "platform/ui/ActionList.h"
#include "platform/ui/DataGrid.h"
#include "tests/custody/PropertySite.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryFile>

using plat::Button;
using propertytest::PropertySite;

class PropertyScreens : public PropertySite {
protected:
    std::unique_ptr<TfrmPropertyAddEdit> window(TInputMode mode = imAdd, const QString &itemKey = {})
    {
        return std::make_unique<TfrmPropertyAddEdit>(&module(), &module(), group(), QPoint(), [this] { ++m_saved; }, itemKey, mode);
    }
    static void chooseType(TfrmPropertyAddEdit &w, const QString &name)
    {
        w.dblcItemType->setCurrentIndex(w.dblcItemType->findText(name));
        w.ItemTypeChanged();
    }
    int m_saved = 0;
};

// An empty new item: "&Save and Close" ends the window and writes nothing,
// "Save and &Add Another" names the missing type; a save the database
// refuses keeps the window open with what was typed.
TEST_F(PropertyScreens, TheItemWindowKeepsItsInputWhenASaveFails)
{
    auto empty = window();
    empty->btnSaveAndCloseClick();
    EXPECT_EQ(empty->result(), TfrmPropertyAddEdit::mrAbort);
    auto again = window();
    again->btnSaveAndAddAnotherClick();
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("Item Type must be set."));
    EXPECT_EQ(m_prompt.last().messageKind, plat::MessageKind::Error);
    EXPECT_EQ(items(), 0);

    auto w = window();
    w->show();
    chooseType(*w, QStringLiteral("CLOTHING"));
    w->edtDescription->setText(QStringLiteral("blue jeans"));
    refuse(QStringLiteral("HMPITEMS"), QStringLiteral("INSERT"));
    w->btnSaveAndCloseClick();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->result(), 0);
    EXPECT_EQ(w->edtDescription->text(), QStringLiteral("BLUE JEANS"));
    EXPECT_TRUE(m_prompt.texts().last().contains(QStringLiteral("row locked for audit"))) << m_prompt.texts().last().toStdString();
    EXPECT_EQ(items(), 0);
    EXPECT_EQ(m_saved, 0);

    allow(QStringLiteral("HMPITEMS"), QStringLiteral("INSERT"));
    w->btnSaveAndAddAnotherClick();
    EXPECT_EQ(items(), 1);
    EXPECT_EQ(m_saved, 1);
    EXPECT_EQ(w->pnlEntered->text(), QStringLiteral("1 Items Entered"));
    EXPECT_EQ(w->pnlLastItem->text(), QStringLiteral("Last Item Entered: CLOTHING BLUE JEANS"));
    EXPECT_EQ(w->pnlContainer->text(), QStringLiteral("Container: 1"));
    EXPECT_TRUE(w->edtDescription->text().isEmpty());
    EXPECT_EQ(w->dblcItemType->currentIndex(), -1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PROPITEMNO FROM HMPITEMS")).toString(), QStringLiteral("PROPITEM0001"));
    // The container just used is in use now, and still the one chosen.
    EXPECT_EQ(w->fraContainers->ChosenName(), QStringLiteral("1"));
    EXPECT_EQ(dmPropertyCommon->qryInmateContainers->recordCount(), 1);
}

// Quantity 5, then cash, then an item type again: 5 comes back; cash takes
// the amount and the account box instead of the quantity.
TEST_F(PropertyScreens, SwitchingToCashAndBack)
{
    auto w = window();
    chooseType(*w, QStringLiteral("CLOTHING"));
    w->sedQuantity->setValue(5);
    chooseType(*w, QStringLiteral("CASH"));
    EXPECT_FALSE(w->sedQuantity->isEnabled());
    EXPECT_TRUE(w->cedCashAmount->isEnabled());
    EXPECT_TRUE(w->chkInInmateAccount->isEnabled());
    w->cedCashAmount->setValue(12.5);
    chooseType(*w, QStringLiteral("CLOTHING"));
    EXPECT_EQ(w->sedQuantity->value(), 5);
    EXPECT_TRUE(w->sedQuantity->isEnabled());
    EXPECT_FALSE(w->cedCashAmount->isEnabled());
    chooseType(*w, QStringLiteral("CASH"));
    EXPECT_DOUBLE_EQ(w->cedCashAmount->value(), 12.5);
    w->chkInInmateAccount->click();
    EXPECT_EQ(w->lblStoredIn->text(), QStringLiteral("Cash placed in inmate account."));
}

// The search chooses the container this inmate uses before a free one of
// the same start; a click in a grid empties the search.
TEST_F(PropertyScreens, TheSearchPrefersTheInmatesContainers)
{
    container(room, 110, QStringLiteral("10"));
    item(1, QStringLiteral("BLUE JEANS"), 101);
    auto w = window();
    TfraContainerPicker &p = *w->fraContainers;
    EXPECT_EQ(p.ChosenName(), QStringLiteral("1")) << "the default is the first container in use";
    p.edtFindContainer->setText(QStringLiteral("1"));
    EXPECT_EQ(p.Choice().Value(), 101);
    EXPECT_EQ(p.edtFindContainer->palette().color(QPalette::Base), QColor(Qt::white)) << "a whole name";
    p.edtFindContainer->setText(QStringLiteral("3"));
    EXPECT_EQ(p.Choice().Value(), 103);
    p.edtFindContainer->setText(QStringLiteral("X"));
    EXPECT_EQ(p.Choice().Value(), 103) << "no match changes nothing";
    EXPECT_EQ(p.edtFindContainer->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(w->lblStoredIn->text(), QStringLiteral("Items will be stored in Container: 3"));
    w->chkKeptByInmate->click();
    EXPECT_EQ(w->lblStoredIn->text(), QStringLiteral("Property kept by inmate."));
}

// A picture file that is no picture is refused; a JPEG is taken. A
// location without containers opens no window.
TEST_F(PropertyScreens, PicturesAndALocationWithoutContainers)
{
    auto w = window();
    QTemporaryFile text;
    ASSERT_TRUE(text.open());
    text.write("not a picture");
    text.close();
    EXPECT_FALSE(w->LoadPictureFile(text.fileName()));
    EXPECT_TRUE(w->pnlNoImage->isVisibleTo(w.get()));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QTemporaryFile jpeg(QDir::tempPath() + QStringLiteral("/XXXXXX.jpg"));
    ASSERT_TRUE(jpeg.open());
    ASSERT_TRUE(image.save(&jpeg, "JPG"));
    jpeg.close();
    EXPECT_TRUE(w->LoadPictureFile(jpeg.fileName()));
    EXPECT_FALSE(w->pnlNoImage->isVisibleTo(w.get()));
    EXPECT_TRUE(w->btnClearPicture->isEnabled());

    const int empty = location(QStringLiteral("EMPTY"), QStringLiteral("Empty Room"), false);
    TPropertyGroup g = group();
    g.LocationId = empty;
    EXPECT_THROW(TfrmPropertyAddEdit(&module(), &module(), g, QPoint(), {}, {}, imAdd), plat::AbortError);
    EXPECT_EQ(m_prompt.texts().last(), QStringLiteral("The selected property location does not have any available containers."));
}

// The frame's grid: a cash row kept by the inmate with comments shows a lime
// cash cell, a red kept cell and italics; a released row a silver released
// cell. Two ticked rows disable "&View Item".
TEST_F(PropertyScreens, TheFramesItemGrid)
{
    item(1, QStringLiteral("WALLET"), 0, true, true, false, QStringLiteral("Worn."));
    item(2, QStringLiteral("BLUE JEANS"), 101, false, false, true);
    openGroup();
    TfraPropertyRec frame(module());
    frame.InitializePropGUI();
    plat::GridModel &model = *frame.dbgPropItems->gridModel();
    auto cell = [&model](int row, const QString &field, int role) {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.columnSpec(c) && model.columnSpec(c)->field == field) return model.data(model.index(row, c), role);
        return QVariant();
    };
    EXPECT_EQ(cell(0, QStringLiteral("CASH"), Qt::BackgroundRole).value<QColor>(), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(cell(0, QStringLiteral("KEPTBYINMATE"), Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(cell(0, QStringLiteral("DESCRIPTION"), Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(cell(1, QStringLiteral("DESCRIPTION"), Qt::FontRole).value<QFont>().italic());
    EXPECT_EQ(cell(1, QStringLiteral("RELEASE"), Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_FALSE(cell(1, QStringLiteral("CASH"), Qt::BackgroundRole).isValid());

    frame.Actions()->update();
    EXPECT_TRUE(frame.actViewPropertyItem->isEnabled());
    EXPECT_TRUE(frame.actAddPropertyItems->isEnabled());
    EXPECT_EQ(frame.actCancel->text(), QStringLiteral("&Close"));
    frame.actSelectAll->trigger();
    frame.Actions()->update();
    EXPECT_EQ(frame.ChosenItems().size(), 2);
    EXPECT_FALSE(frame.actViewPropertyItem->isEnabled());
    frame.actClearSelected->trigger();
    frame.Actions()->update();
    EXPECT_TRUE(frame.actViewPropertyItem->isEnabled());
    module().xbViewMode = true;
    frame.Actions()->update();
    EXPECT_FALSE(frame.actAddPropertyItems->isEnabled());
    EXPECT_FALSE(frame.actEdit->isEnabled());
}

// The item grid shows each item's type as the site names it, the choices
// being read with the items (no other screen opened them before).
TEST_F(PropertyScreens, TheItemGridShowsEachItemsType)
{
    item(1, QStringLiteral("BLUE JEANS"), 101);
    item(2, QStringLiteral("WALLET"), 0, true);
    dtmMastCfg->tblCfgChoices->close();
    openGroup();
    TfraPropertyRec frame(module());
    frame.InitializePropGUI();
    plat::GridModel &model = *frame.dbgPropItems->gridModel();
    QStringList types;
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.columnSpec(c) && model.columnSpec(c)->field.compare(u"type", Qt::CaseInsensitive) == 0)
            for (int row = 0; row < model.rowCount(); ++row) types << model.data(model.index(row, c), Qt::DisplayRole).toString();
    EXPECT_EQ(types, (QStringList{QStringLiteral("CLOTHING"), QStringLiteral("CASH")}));
}

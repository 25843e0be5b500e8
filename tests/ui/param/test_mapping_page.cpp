// The mapping-parameter page on an offscreen display: the program's one page among the
// auto-created forms, the two parameter addresses it shows of a mapping parameter held
// by an off-line device's data set, the value it composes (each number one byte), that it
// tells its view of the user's changes only, and that a window it was docked into hands
// it back before that window is freed.
#include "App_Fixture.h"
#include "Field_Test_Fixture.h"

#include "app/IniCfg_Caption.h"
#include "param/TPara_Field_UI_SP_Page_F.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace field_test;

namespace {

using Mapping_Page_Start = App_Fixture;

TEST_F(Mapping_Page_Start, ThePageIsMadeAtStartJustBeforeTheParameterHelper)
{
    // The Parameter Helper, which docks the page, is the last auto-created form.
    const auto& forms = App_Start::Auto_Forms();
    ASSERT_GE(forms.size(), 2u);
    EXPECT_STREQ(forms[forms.size() - 2].class_name, "TPara_Field_UI_SP_Page_F");
    EXPECT_STREQ(forms.back().class_name, "TPara_Field_View_F");
    ASSERT_FALSE(Para_Field_UI_SP_Page_F.isNull());
    const QList<QWidget*> made = App_Start::Application_Forms();
    EXPECT_EQ(made[made.size() - 2], Para_Field_UI_SP_Page_F.data());
    EXPECT_EQ(vcl::vcl_class(Para_Field_UI_SP_Page_F), "TPara_Field_UI_SP_Page_F");
    EXPECT_EQ(Para_Field_UI_SP_Page_F->windowTitle(), "SP page");
    EXPECT_FALSE(Para_Field_UI_SP_Page_F->isVisible());
    // One sheet, its tab hidden.
    EXPECT_EQ(Para_Field_UI_SP_Page_F->PageControl1->count(), 1);
    EXPECT_FALSE(Para_Field_UI_SP_Page_F->PageControl1->tabBar()->isVisibleTo(Para_Field_UI_SP_Page_F));
    EXPECT_EQ(Para_Field_UI_SP_Page_F->PageControl1->tabText(0), "Mapping Para");
    App_Start::Free_Auto_Forms();
    EXPECT_TRUE(Para_Field_UI_SP_Page_F.isNull());
}

class Mapping_Page : public Field_Test {
protected:
    bool Show_Page(uint32_t value, int index = 8)
    {
        if (index < 64) dev->Set(1, index, value);   // group 1 holds 64 parameters
        PARA_FIELD_OBJ rec;
        rec.pDevice = dev.get();
        rec.pParaM_Worker = dev->ds.get();
        rec.pView = &view;
        return page.Setup_SP_Page(dev.get(), 0, 1, index, rec);
    }
    static std::vector<QString> texts(std::initializer_list<QComboBox*> boxes)
    {
        std::vector<QString> out;
        for (QComboBox* b : boxes) out.push_back(b->currentText());
        return out;
    }
    Counting_View view;
    TPara_Field_UI_SP_Page_F page;
};

TEST_F(Mapping_Page, TheValueNamesTwoParameters)
{
    ASSERT_TRUE(Show_Page(0x01020304));
    EXPECT_EQ(texts({page.cbItems3, page.cbItems4, page.cbItems5, page.cbItems6}),
              (std::vector<QString>{"1", "2", "3", "4"}));
    EXPECT_EQ(page.cbItems3->count(), 4);   // the unit's ordinary groups
    EXPECT_EQ(page.cbItems4->count(), 64);   // group 1's parameters
    EXPECT_TRUE(page.stParaName->text().startsWith("P1.008 ")) << page.stParaName->text().toStdString();
    int32_t v = 0;
    ASSERT_TRUE(page.Get_SP_Value(v));
    EXPECT_EQ(v, 0x01020304);
    EXPECT_EQ(view.updates, 0);   // showing is no change

    // A group byte the unit does not have selects nothing and leaves its index list empty.
    ASSERT_TRUE(Show_Page(0x09020304));
    EXPECT_EQ(page.cbItems3->currentIndex(), -1);
    EXPECT_EQ(page.cbItems3->currentText(), "");
    EXPECT_EQ(page.cbItems4->count(), 0);
    EXPECT_EQ(page.cbItems5->currentText(), "3");
    EXPECT_FALSE(page.Get_SP_Value(v));

    // A parameter the data set does not hold fails the set-up, silently.
    EXPECT_FALSE(Show_Page(0, 70));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Mapping_Page, EachNumberMustFitItsByte)
{
    struct Row {
        const char* text;
        bool ok;
        uint32_t value;
    };
    const Row rows[] = {{"255", true, 0x010203FF}, {" 7 ", true, 0x01020307}, {"0x10", true, 0x01020310},
                        {"256", false, 0},         {"300", false, 0},          {"-1", false, 0},
                        {"abc", false, 0},         {"", false, 0}};
    ASSERT_TRUE(Show_Page(0x01020304));
    for (const Row& r : rows) {
        page.cbItems6->setEditText(r.text);
        int32_t v = 0;
        EXPECT_EQ(page.Get_SP_Value(v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(uint32_t(v), r.value) << r.text;
        }
    }
    // The group bytes too.
    page.cbItems6->setEditText("4");
    page.cbItems3->setEditText("256");
    int32_t v = 0;
    EXPECT_FALSE(page.Get_SP_Value(v));
}

TEST_F(Mapping_Page, TheUsersChangesTellTheView)
{
    ASSERT_TRUE(Show_Page(0x01020304));
    page.show();
    QTest::keyClicks(page.cbItems6->lineEdit(), "5");   // "45"
    EXPECT_EQ(view.updates, 1);
    QTest::keyClick(page.cbItems4, Qt::Key_Down);   // index 2 -> 3
    EXPECT_EQ(page.cbItems4->currentText(), "3");
    EXPECT_EQ(view.updates, 2);
    // A group the unit has refills its index list and tells the view.
    page.cbItems5->lineEdit()->clear();
    QTest::keyClicks(page.cbItems5->lineEdit(), "2");
    EXPECT_EQ(page.cbItems6->count(), 64);
    EXPECT_EQ(view.updates, 3);
    // A group beyond the unit's empties the index list; the view is not told.
    page.cbItems3->lineEdit()->clear();
    QTest::keyClicks(page.cbItems3->lineEdit(), "9");
    EXPECT_EQ(page.cbItems4->count(), 0);
    EXPECT_EQ(view.updates, 3);
}

// A window frees its children; the page it docked must come back to the program first.
TEST_F(Mapping_Page, AWindowHandsThePageBackBeforeItIsFreed)
{
    auto* host = new QWidget;
    page.setParent(host);
    page.setGeometry(0, 0, 600, 220);
    host->show();
    page.show();
    ASSERT_TRUE(Show_Page(0x01020304));
    page.Hand_Back();
    EXPECT_EQ(page.parentWidget(), nullptr);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.Get_Field_Obj().pView, nullptr);
    EXPECT_EQ(page.Get_Device(), nullptr);
    delete host;
    EXPECT_EQ(Para_Field_UI_SP_Page_F.data(), &page);
    // Handed back, a user's change tells nobody.
    page.cbItems4Change();   // the handed-back page is shown nowhere: no person reaches its list
    EXPECT_EQ(view.updates, 0);

    // A page freed with its window leaves no dangling form variable.
    auto* other_host = new QWidget;
    auto* docked = new TPara_Field_UI_SP_Page_F(other_host);
    EXPECT_EQ(Para_Field_UI_SP_Page_F.data(), docked);
    delete other_host;
    EXPECT_TRUE(Para_Field_UI_SP_Page_F.isNull());
}

} // namespace

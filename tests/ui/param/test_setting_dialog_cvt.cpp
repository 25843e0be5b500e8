// The setting dialog's pages that carry their own rules, offscreen with scripted prompts:
// the user value of a converted parameter (refused values keep the window open), the
// regenerative resistor page, the configuration version list from a small configuration
// database, and the rotary index page's lists copied from the device's PR editor window.
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "param/Pr_Editor_Lists.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using as_user::click;

namespace {

// A format-3 record: maximum, minimum, default as 32-bit numbers, then AW1.
CParaM_Item make_item(int32_t g, int32_t p, int64_t max, int64_t min, int64_t def, uint16_t aw1)
{
    uint16_t w[16] = {};
    const uint32_t v[3] = {uint32_t(max), uint32_t(min), uint32_t(def)};
    for (int n = 0; n < 3; ++n) {
        w[2 * n] = uint16_t(v[n] >> 16);
        w[2 * n + 1] = uint16_t(v[n]);
    }
    w[6] = aw1;
    CParaM_Item it;
    EXPECT_TRUE(it.Set_Config(g, p, 3, w));
    return it;
}

// A unit of one group P1 with indexes 0 to 59, each with the range 10 to 750.
CParaM_MUnit* add_unit(CParaM_Worker& ds)
{
    auto* u = new CParaM_MUnit(&ds);
    EXPECT_TRUE(u->Setup_Group_Size(2, 0));
    EXPECT_TRUE(u->Setup_Group_Capacity(0, 1));
    EXPECT_TRUE(u->Setup_Group_Capacity(1, 60));
    for (int p = 0; p < 60; ++p) *u->Get_Para_By_GPID(1, p) = make_item(1, p, 750, 10, 100, 0x0001);
    ds.ModuleList.push_back(u);
    return u;
}

// The PR editor of a test: a window with the four lists, registered as the PrMode kind.
class Fake_Pr_Editor : public QWidget, public Pr_Editor_Lists {
public:
    std::vector<std::string> Pr_List_Items(List which) const override
    {
        switch (which) {
        case List::Acc: return {"AC00 : 200", "AC01 : 300", "AC02 : 500"};
        case List::Dec: return {"AC00 : 200", "AC01 : 300", "AC02 : 500"};
        case List::Spd: return {"SP00 : 100", "SP01 : 200"};   // the shortest
        case List::Dly: return {"DL00 : 0", "DL01 : 10", "DL02 : 20", "DL03 : 30"};
        }
        return {};
    }
};

} // namespace

class SettingDialogPages : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        dlg = ParaM_Form_F;
        platform::set_ui(&rec);
    }
    void TearDown() override
    {
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    template <class Opt> int open(int type, Opt* o, std::function<void(TParaM_Form_F&)> act)
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) { act(static_cast<TParaM_Form_F&>(d)); });
        return dlg->OpenParaDlg(type, o);
    }

    testsupport::Recording_Ui rec;
    TParaM_Form_F* dlg = nullptr;
};

class UserValuePage : public SettingDialogPages {
protected:
    void SetUp() override
    {
        SettingDialogPages::SetUp();
        cvt.pSourceWorker = &source;
        cvt.pTargetWorker->DevInf.Set_Dev_ID(3, 7, 0);
        cvt.pTargetWorker->DevInf.nVer = 1002;
        cvt.pTargetWorker->DevInf.nSubVer = 5;
        source.DevInf.Set_Dev_ID(3, 7, 0);
        source.DevInf.nVer = 1001;
        add_unit(*cvt.pTargetWorker);
        cvt.pSrcItem = &old_item;
        cvt.pDstItem = &new_item;
    }
    CParaM_Worker source;
    // Old: -100 to 100, no decimals. New: 0.00 to 5.00 (two decimal places), default 1.00.
    CParaM_Item old_item = make_item(1, 52, 100, -100, 7, 0x0001);
    CParaM_Item new_item = make_item(1, 52, 500, 0, 100, 0x0001 | (2 << 4));
    ST_PARA_CVT_OPT_II cvt;
};

TEST_F(UserValuePage, ShowsBothDefinitionsAndStoresAnAcceptedValue)
{
    const int r = open(104, &cvt, [&](TParaM_Form_F& d) {
        EXPECT_EQ(d.pcType->currentWidget(), d.tsParCvtUser);
        EXPECT_EQ(d.reMsg->toPlainText(), "Please Input the Correct Value !");
        EXPECT_EQ(d.stParaName->text().toStdString(),
                  "P1.052:" + cvt.pTargetWorker->Get_MUnit_By_Index(0)->Get_Para_Description(1, 52));
        EXPECT_EQ(static_cast<QGroupBox*>(d.grpbxOld)->title().toStdString(),
                  "Source : Ver" + source.DevInf.Get_Version_Text());
        EXPECT_EQ(static_cast<QGroupBox*>(d.grpbxNew)->title().toStdString(),
                  "Target : V" + cvt.pTargetWorker->DevInf.Get_Version_Text());
        EXPECT_EQ(d.stOldVal->text().toStdString(), old_item.Get_Value_Text());
        EXPECT_EQ(d.stOldSign->text(), "Signed");
        EXPECT_EQ(d.stHex->text(), "DEC");
        EXPECT_EQ(d.stRange->text().toStdString(), new_item.Get_Range_Text(false));
        EXPECT_EQ(d.edVal->text().toStdString(), new_item.Get_Default_Text());
        // One axis: one value edit, Enter at its single-axis place.
        EXPECT_FALSE(d.edVal2->isVisibleTo(&d));
        EXPECT_FALSE(d.edVal3->isVisibleTo(&d));
        EXPECT_EQ(d.bbParCvtUsrOK->x(), 208);
        as_user::type_into(d.edVal, "1.5");
        click(d.bbParCvtUsrOK);
    });
    EXPECT_EQ(r, 14);
    EXPECT_EQ(new_item.Get_Value(), 150);
    EXPECT_EQ(new_item.Get_UI_OP() & 0x7800, 0);
    EXPECT_TRUE(rec.messages.empty());
}

TEST_F(UserValuePage, ARefusedValueKeepsTheWindowOpenAndMarksOnlyWhenLeftWithout)
{
    struct Case {
        const char* name;
        std::function<void(TParaM_Form_F&)> then;   // after the refusal
        int result;
        int64_t value;
        bool marked;
    };
    const Case cases[] = {
        {"a new value", [](TParaM_Form_F& d) { as_user::type_into(d.edVal, "5"); click(d.bbParCvtUsrOK); }, 14, 500, false},
        {"Default", [](TParaM_Form_F& d) { click(d.bbDefault); }, 10, 100, false},
        {"the close box", [](TParaM_Form_F& d) { d.reject(); }, 2, 100, true},
    };
    for (const Case& c : cases) {
        new_item.Set_Value(100);
        new_item.Set_UI_OP(0);
        rec.messages.clear();
        const int r = open(104, &cvt, [&](TParaM_Form_F& d) {
            for (const char* refused : {"5.01", "-0.01", "1x"}) {
                as_user::type_into(d.edVal, refused);
                click(d.bbParCvtUsrOK);
                EXPECT_TRUE(d.isVisible()) << c.name << " " << refused;
                EXPECT_EQ(new_item.Get_Value(), 100) << c.name;
            }
            c.then(d);
        });
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(new_item.Get_Value(), c.value) << c.name;
        EXPECT_EQ((new_item.Get_UI_OP() & 0x7800) == 0x7800, c.marked) << c.name;
        ASSERT_EQ(rec.messages.size(), 3u) << c.name;
        EXPECT_EQ(rec.messages[0], "Value Exceeds Max Limit !\n\nMax Value is " + new_item.Get_Max_Text());
        EXPECT_EQ(rec.messages[1], "Value Exceeds Min Limit !\n\nMin Value is " + new_item.Get_Min_Text());
        EXPECT_EQ(rec.messages[2], "Input error! 1x");
    }
}

TEST_F(UserValuePage, WithoutAnOldItemTheOldSideIsEmptyWithoutANewOneThePageRefuses)
{
    open(104, &cvt, [&](TParaM_Form_F& d) { d.reject(); });   // texts of a previous use
    cvt.pSrcItem = nullptr;
    open(104, &cvt, [&](TParaM_Form_F& d) {
        for (QLabel* l : {d.stOldName, d.stOldVal, d.stOldRange, d.stOldSign, d.stOldHex, d.stValOrg1})
            EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
        EXPECT_EQ(d.stName->text(), "P1.052");
        d.reject();
    });
    EXPECT_TRUE(rec.messages.empty());
    cvt.pDstItem = nullptr;
    open(104, &cvt, [&](TParaM_Form_F& d) {
        click(d.bbParCvtUsrOK);
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_EQ(rec.messages, (std::vector<std::string>{"The parameter is NULL", "The parameter is NULL"}));
}

TEST_F(SettingDialogPages, ResistorPage)
{
    // The device describes P1.052 (by the user's own description): the page's caption.
    testsupport::write_bytes(prog / "Language/UD_PARA_DESC.ini", "[UDD_DESC]\nP1.052=Brake resistance\n");
    IniCfg::pAppIni->WriteBool("UDPD", "Enabled", true);
    ASSERT_TRUE(IniCfg::Open_UD_Para_Desc());
    struct Close_Descriptions {
        ~Close_Descriptions() { IniCfg::Close_UD_Para_Desc(); }
    } close_descriptions;
    Device dev;
    ST_PARA_CVT_OPT_II cvt;
    cvt.pDevice = &dev;
    add_unit(*cvt.pTargetWorker);   // P1.052 and P1.053 take 10 to 750
    int32_t r152 = 0, r153 = 0;
    // Neither choice made: OK does nothing; the close box gives 2.
    EXPECT_EQ(open(115, &cvt,
                   [&](TParaM_Form_F& d) {
                       EXPECT_EQ(d.lbP152->text().toStdString(), dev.PARA_Get_Desc_Text(-100, 1, 52));
                       EXPECT_EQ(d.lbP153->text().toStdString(), dev.PARA_Get_Desc_Text(-100, 1, 53));
                       click(d.Button12);
                       EXPECT_TRUE(d.isVisible());
                       d.reject();
                   }),
              2);
    // Internal, 2.0kW: 20 and 80, the 2.0kW minimum; OK closes with 1.
    EXPECT_EQ(open(115, &cvt,
                   [&](TParaM_Form_F& d) {
                       ASSERT_TRUE(as_user::click(d.rbtInternalResistor));
                       EXPECT_EQ(d.cbxWatt_MinOhm->currentText(), "0.4kW: [60] Ohm (minimal)");
                       ASSERT_TRUE(as_user::choose(d.cbxServoWattType, QString::fromUtf8("[2.0kW]  20Ω/80Watt")));
                       EXPECT_EQ(d.edP152->text(), "20");
                       EXPECT_EQ(d.edP153->text(), "80");
                       EXPECT_FALSE(d.edP152->isEnabled());
                       EXPECT_EQ(d.cbxWatt_MinOhm->currentText(), "2.0kW: [15] Ohm (minimal)");
                       click(d.Button12);
                   }),
              1);
    EXPECT_TRUE(dlg->Get_P152_P153_Values(r152, r153));
    EXPECT_EQ(std::pair(r152, r153), std::pair(20, 80));
    // External: the edits empty; refusals keep the page open.
    struct Step {
        const char *r, *w;
        std::string message;
    };
    // The minimum's refusal names the resistance by the caption the page shows beside it.
    const std::string caption = dev.PARA_Get_Desc_Text(-100, 1, 52);
    ASSERT_EQ(caption, "(UDPD) Brake resistance");
    const Step refused[] = {
        {"10", "40", caption + " must be >= 30"},
        {"", "40", "Please input the right value!"},
        {"100", "4.5", "Please input the right value!"},
        {"800", "40", "Value Exceeds Max Limit !\n\nMax Value is 750"},
        {"100", "5", "Value Exceeds Min Limit !\n\nMin Value is 10"},
    };
    EXPECT_EQ(open(115, &cvt,
                   [&](TParaM_Form_F& d) {
                       EXPECT_TRUE(as_user::sees(&d, QString::fromStdString(caption)));
                       ASSERT_TRUE(as_user::choose(d.cbxWatt_MinOhm, "1.0kW: [30] Ohm (minimal)"));
                       ASSERT_TRUE(as_user::click(d.rbtExternalResistor));
                       EXPECT_TRUE(d.edP152->text().isEmpty() && d.edP153->text().isEmpty());
                       EXPECT_FALSE(d.cbxServoWattType->isEnabled());
                       for (const Step& s : refused) {
                           rec.messages.clear();
                           ASSERT_TRUE(as_user::type_into(d.edP152, s.r));
                           ASSERT_TRUE(as_user::type_into(d.edP153, s.w));
                           click(d.Button12);
                           EXPECT_TRUE(d.isVisible()) << s.message;
                           EXPECT_EQ(rec.messages, std::vector<std::string>{s.message});
                       }
                       ASSERT_TRUE(as_user::type_into(d.edP152, "30"));   // the minimum itself
                       ASSERT_TRUE(as_user::type_into(d.edP153, "40"));
                       click(d.Button12);
                   }),
              1);
    EXPECT_TRUE(dlg->Get_P152_P153_Values(r152, r153));
    EXPECT_EQ(std::pair(r152, r153), std::pair(30, 40));
    // A text that is no integer: the first output is read, the second keeps its value.
    // The dialog has closed: its getter reads what its edits hold, which no person types now.
    dlg->edP153->setText("4.5");
    dlg->edP152->setText("31");
    r153 = -1;
    EXPECT_FALSE(dlg->Get_P152_P153_Values(r152, r153));
    EXPECT_EQ(std::pair(r152, r153), std::pair(31, -1));
}

TEST_F(SettingDialogPages, ConfigurationVersionsFromTheDatabase)
{
    Device dev;
    dev.SetDevInf([] {
        DEV_INF d;
        d.Set_Dev_ID(3, 7, 0);
        return d;
    }());
    CParaM_Worker ds;
    ds.DevInf = dev.DevInf;
    const std::string model = ds.DevInf.Get_Model_Text();
    // A small database: two versions of this model, one of another.
    testsupport::write_bytes(prog / "CfgAll.cfi", "[REC]\r\n\r\n[" + model + "-Ver1001-Sub12]\r\nG0=1\r\n\r\n[" + model +
                                                     "-Ver1000-Sub3]\r\nG0=1\r\n\r\n[OTHER-Ver2000-Sub1]\r\nG0=1\r\n\r\n");
    ST_PARA_DLG_OPT o{&dev, &ds, 0};
    open(101, &o, [&](TParaM_Form_F& d) {
        ASSERT_EQ(d.cbSeries->count(), 1);
        EXPECT_EQ(d.cbSeries->itemText(0).toStdString(), dev.DevInf.Get_Series_Name());
        EXPECT_FALSE(d.cbSeries->isEnabled());
        EXPECT_TRUE(d.rbServo->isVisibleTo(&d));
        d.Load_Cfg_Version_List();
        ASSERT_EQ(d.cbVer->count(), 2);
        EXPECT_EQ(d.cbVer->itemText(0), "1000-Sub3");
        EXPECT_EQ(d.cbVer->itemText(1), "1001-Sub12");
        EXPECT_EQ(d.cbVer->currentIndex(), -1);
        ASSERT_TRUE(as_user::choose(d.cbVer, "1001-Sub12"));
        click(d.bbCfgLoad);
    });
    int32_t v = 0, s = 0;
    dlg->Get_Cfg_Version(v, s);
    EXPECT_EQ(std::pair(v, s), std::pair(1001, 12));
    // Without a data set the list cannot be asked: a message, and the list keeps its entries.
    ST_PARA_DLG_OPT none{&dev, nullptr, 0};
    open(101, &none, [&](TParaM_Form_F& d) {
        d.Load_Cfg_Version_List();
        EXPECT_EQ(d.cbVer->count(), 2);
        d.reject();
    });
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Loading the PCF configuration list failed!"});
    // Opened without a record, the series list stays empty.
    open(1101, static_cast<ST_PARA_DLG_OPT*>(nullptr), [&](TParaM_Form_F& d) {
        EXPECT_EQ(d.cbSeries->count(), 0);
        d.reject();
    });
    // The version-change page off line: the target is "as Selected :". A database that
    // cannot be read leaves the list empty without a word; the getter then tells.
    std::filesystem::remove(prog / "CfgAll.cfi");
    std::filesystem::create_directory(prog / "CfgAll.cfi");
    rec.messages.clear();
    open(103, &o, [&](TParaM_Form_F& d) {
        EXPECT_FALSE(d.rdgpCvtVersion->isEnabled());
        EXPECT_EQ(d.rdgpCvtVersion->ItemIndex(), 1);
        EXPECT_TRUE(d.lbOffLineCap->isVisibleTo(&d));
        EXPECT_EQ(d.cbxVersion->count(), 0);
        click(d.bbConvert);
    });
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_EQ(ErrMsg::Last_Msg_Text.get(), "Open Cong. Failed!");
    v = s = 77;
    dlg->Get_Chg_Version(v, s);
    EXPECT_EQ(std::pair(v, s), std::pair(77, 77));
    EXPECT_EQ(rec.messages, std::vector<std::string>{"'' is not a valid integer value"});
}

TEST_F(SettingDialogPages, IndexPageListsComeFromThePrEditorUpToTheShortest)
{
    auto dev = std::make_unique<Device>();   // made after the start: it has a window registry
    ST_PARA_DLG_OPT o{dev.get(), nullptr, 0};
    // Without the PR editor window the lists stay empty.
    open(501, &o, [&](TParaM_Form_F& d) {
        for (QComboBox* c : {d.cbPr_ACC, d.cbPr_DEC, d.cbPr_SPD, d.cbPr_DLY}) EXPECT_EQ(c->count(), 0);
        click(d.bOK);
    });
    Form_Registration r;
    r.create = [](DEVICE_APP&, QWidget*) -> QWidget* { return new Fake_Pr_Editor; };
    Qt_Form_Registry::Register(Device_Form_Kind::PrMode, r);
    ASSERT_TRUE(dev->Get_Form_Registry()->Open(Device_Form_Kind::PrMode));
    open(501, &o, [&](TParaM_Form_F& d) {
        for (QComboBox* c : {d.cbPr_ACC, d.cbPr_DEC, d.cbPr_SPD, d.cbPr_DLY}) EXPECT_EQ(c->count(), 2);
        EXPECT_EQ(d.cbPr_DLY->itemText(1), "DL01 : 10");
        EXPECT_EQ(d.cbPr_SPD->itemText(0), "SP00 : 100");
        ASSERT_TRUE(as_user::choose(d.cbPr_DEC, d.cbPr_DEC->itemText(1)));
        click(d.bOK);
    });
    // The selections are kept across the recopy.
    open(501, &o, [&](TParaM_Form_F& d) {
        EXPECT_EQ(d.cbPr_DEC->currentIndex(), 1);
        click(d.bOK);
    });
    // The gear with the device's resolution and the gear group's states.
    dev->FW_POS_RESOLUTION = 16777216;
    open(501, &o, [&](TParaM_Form_F& d) {
        ASSERT_TRUE(as_user::type_into(d.edPrP252, "100000"));
        ASSERT_TRUE(as_user::tick(d.cbCaleEgear));
        EXPECT_TRUE(d.edGA->isEnabled());
        EXPECT_EQ(d.gGear->height(), 80);
        ASSERT_TRUE(as_user::type_into(d.edGA, "2"));
        ASSERT_TRUE(as_user::type_into(d.edGB, "3"));
        click(d.bbCaleGear);
        EXPECT_EQ(d.stP144->text().toStdString(), dev->Get_Para_Name_Text(1, 44) + "=786432");
        EXPECT_EQ(d.stP145->text().toStdString(), dev->Get_Para_Name_Text(1, 45) + "=3125");
        ASSERT_TRUE(as_user::tick(d.cbCaleEgear, false));
        EXPECT_FALSE(d.bbCaleGear->isEnabled());
        EXPECT_EQ(d.gGear->height(), 22);
        click(d.bOK);
    });
    int64_t n = 0, dd = 0;
    EXPECT_TRUE(dlg->Get_PR_Index_Pos_Values(n, dd));
    EXPECT_EQ(std::pair(n, dd), std::pair(int64_t(786432), int64_t(3125)));
    dev->Get_Form_Registry()->Close_All();
    Qt_Form_Registry::Unregister(Device_Form_Kind::PrMode);
    dev.reset();
}

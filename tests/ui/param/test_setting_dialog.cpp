// The generic setting dialog on an offscreen display with scripted prompts: the type
// table (page, size, the result of each page's buttons), the types outside it, the
// opening's failure, the one set-up per opening, and the small pages' own handlers
// (the pick list, the write range boxes, the compare choices, the scope save option).
#include "App_Fixture.h"
#include "tests/ui/support/As_User.h"

#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/IniCfg.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Device.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/TParaM_Form_F.h"
#include "tests/support/Recording_Ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <functional>
#include <memory>

using as_user::click;

namespace {

DEV_INF id(int series, int sub = 0)
{
    DEV_INF d;
    d.Set_Dev_ID(3, int16_t(series), int16_t(sub));
    return d;
}

// A data set of one drive-module unit (layout id 7) with groups P0 to P2 and the motor group.
std::unique_ptr<CParaM_Worker> data_set()
{
    auto ds = std::make_unique<CParaM_Worker>();
    auto* u = new CParaM_MUnit(ds.get());
    u->nLayoutID = 7;
    EXPECT_TRUE(u->Setup_Group_Size(3, 3));
    for (int32_t g = 0; g < u->Get_Total_Group_Num(); ++g) {
        int32_t gid = 0;
        u->Cvt_GID_from_Group_Index(g, gid);
        EXPECT_TRUE(u->Setup_Group_Capacity(gid, gid == -3 ? 2 : 4));
        for (int p = 0; p < (gid == -3 ? 2 : 4); ++p) u->Get_Para_By_GPID(gid, p)->Set_GPID(gid, p);
    }
    ds->ModuleList.push_back(u);
    return ds;
}

} // namespace

class SettingDialog : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        ASSERT_NE(ParaM_Form_F, nullptr);
        dlg = ParaM_Form_F;
        platform::set_ui(&rec);
        dev.SetDevInf(id(7));
    }
    void TearDown() override
    {
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    // Opens the type; `act` plays the user on the shown dialog and must end it.
    int open(int type, std::function<void(TParaM_Form_F&)> act, ST_PARA_DLG_OPT* o = nullptr)
    {
        testsupport::Scripted_Prompt script;
        script.expect_dialog("ParaM_Form_F", [&](QDialog& d) { act(static_cast<TParaM_Form_F&>(d)); });
        return dlg->OpenParaDlg(type, o ? o : &opt);
    }
    QString page() const { return dlg->pcType->currentWidget()->objectName(); }

    testsupport::Recording_Ui rec;
    TParaM_Form_F* dlg = nullptr;
    Device dev;
    ST_PARA_DLG_OPT opt;
};

TEST_F(SettingDialog, TypeTablePagesSizesAndResults)
{
    struct Row {
        int type;
        const char* page;
        int height, width;
        QPushButton* TParaM_Form_F::*button;
        int result;
    };
    const Row rows[] = {
        {100, "tsMsg", 320, 400, &TParaM_Form_F::BitBtn7, 1},
        {101, "tsParCfg", 240, 512, &TParaM_Form_F::bbCfgLoad, 1},
        {1101, "tsParCfg", 240, 512, &TParaM_Form_F::bbCfgCancel, 2},
        {102, "tsParCmp", 480, 620, &TParaM_Form_F::OKBtn, 1},
        {103, "tsParChgVer", 205, 471, &TParaM_Form_F::bbConvert, 1},
        {105, "tsParWrite", 300, 470, &TParaM_Form_F::bbWrite, 1},
        {109, "tsMsgForm", 238, 357, &TParaM_Form_F::BitBtn4, 1},
        {110, "tsSetPw", 600, 600, &TParaM_Form_F::bbExit, 1},
        {112, "tsFUP", 360, 495, &TParaM_Form_F::BitBtn6, 2},
        {113, "tsAssignDev", 200, 360, &TParaM_Form_F::Button11, 2},
        {116, "tsParaProp", 360, 560, &TParaM_Form_F::Button19, 1},
        {201, "tsECAM_L_range", 165, 308, &TParaM_Form_F::Button1, 2},
        {211, "tsGainMode", 270, 500, &TParaM_Form_F::bbNo, 7},
        {301, "tsPrWriteRange", 300, 420, &TParaM_Form_F::Button4, 1},
        {401, "tbDIST_SaveOpt", 190, 420, &TParaM_Form_F::Button6, 2},
        {402, "tbDIST_OpenOpt", 190, 420, &TParaM_Form_F::Button9, 1},
        {421, "tbDIST_SaveOpt", 190, 420, &TParaM_Form_F::Button7, 1},
        {423, "tsPEC_STEP1", 190, 420, &TParaM_Form_F::Button14, 3},
        {501, "tsPrIdxPos", 660, 620, &TParaM_Form_F::bOK, 1},
        {701, "tabScopeSaveOption", 300, 600, &TParaM_Form_F::btnSaveScpOptionCancel, 2},
        {702, "tsXY_Chart_File", 320, 430, &TParaM_Form_F::Button15, 1},
        {211, "tsGainMode", 270, 500, &TParaM_Form_F::bbYes, 6},
        {114, "tsCvtWrite", 155, -1, &TParaM_Form_F::bbVerDiff, 5},
    };
    for (const Row& r : rows) {
        QString shown;
        QSize size;
        const int result = open(r.type, [&](TParaM_Form_F& d) {
            shown = page();
            size = d.size();
            click(d.*r.button);
        });
        EXPECT_EQ(shown, r.page) << r.type;
        EXPECT_EQ(size.height(), r.height) << r.type;
        if (r.width >= 0) {
            EXPECT_EQ(size.width(), r.width) << r.type;
        }
        EXPECT_EQ(result, r.result) << r.type;
        EXPECT_EQ(dlg->Current_Type(), r.type);
    }
    // Each opening asks its heading from the language messages.
    EXPECT_EQ(dlg->stCap->height(), 30);
}

TEST_F(SettingDialog, TypesOutsideTheTableKeepTheLastPageAndSize)
{
    open(113, [](TParaM_Form_F& d) { click(d.Button10); });
    for (int type : {106, 999, 0}) {
        QString shown;
        QSize size;
        // The close box gives Cancel.
        EXPECT_EQ(open(type,
                       [&](TParaM_Form_F& d) {
                           shown = page();
                           size = d.size();
                           d.reject();
                       }),
                  2)
            << type;
        EXPECT_EQ(shown, "tsAssignDev") << type;
        EXPECT_EQ(size, QSize(360, 200)) << type;
    }
    // 108 sets the size alone; the next table type starts from its own size again.
    QSize size;
    open(108, [&](TParaM_Form_F& d) {
        size = d.size();
        EXPECT_EQ(page(), "tsAssignDev");
        d.reject();
    });
    EXPECT_EQ(size, QSize(585, 400));
    open(113, [&](TParaM_Form_F& d) {
        size = d.size();
        d.reject();
    });
    EXPECT_EQ(size, QSize(360, 200));
}

TEST_F(SettingDialog, ConversionWrittenWidthFollowsTheTextOrTheButtons)
{
    const QString long_text(300, QChar('W'));
    const struct {
        QString text;
        bool text_decides;
    } cases[] = {{"OK", false}, {long_text, true}};
    for (const auto& c : cases) {
        Write_Language_3("[ParaForm_F]\nstCvtWriteOK.Cap.3=" + c.text.toStdString() + "\n");
        IniCfg::LangSW = 3;
        IniCfg::Load_Language();
        int w = 0, text_w = 0, m = 0, buttons = 0, diff_right = 0;
        open(114, [&](TParaM_Form_F& d) {
            w = d.width();
            m = d.stCvtWriteOK->x();
            text_w = d.stCvtWriteOK->fontMetrics().horizontalAdvance(d.stCvtWriteOK->text());
            buttons = d.bbCW_OK->width() + d.bbVerDiff->width();
            diff_right = d.bbVerDiff->x() + d.bbVerDiff->width();
            EXPECT_EQ(d.stCvtWriteOK->text(), c.text);
            click(d.bbCW_OK);
        });
        EXPECT_EQ(w, std::max(3 * m + text_w + 10, 4 * m + buttons)) << c.text_decides;
        EXPECT_EQ(w == 3 * m + text_w + 10, c.text_decides);
        EXPECT_EQ(diff_right, w - 2 * m);
    }
}

TEST_F(SettingDialog, AFailedOpeningGivesNoAndNamesTheType)
{
    // A modal seam that raises stands for any failure between the heading and the show.
    struct Failing : Modal_Prompt {
        int exec_dialog(QDialog&) override { throw std::runtime_error("no display"); }
        QMessageBox::StandardButton message_box(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                                QMessageBox::StandardButtons) override
        {
            return QMessageBox::NoButton;
        }
        QString open_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString save_file_name(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
        QString existing_directory(QWidget*, const QString&, const QString&) override { return {}; }
    } failing;
    Modal_Prompt* before = set_prompt(&failing);
    EXPECT_EQ(dlg->OpenParaDlg(211, &opt), 7);
    set_prompt(before);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0], "ParaForm_F::OpenParaDlg() Failed! Type=211 \nno display");
}

TEST_F(SettingDialog, TheSetUpRunsOncePerOpeningNotAtEachReactivation)
{
    // A Kip device: the index position starts at 16777216 at each opening.
    Device kip;
    kip.SetDevInf(id(18));
    ST_PARA_DLG_OPT k{&kip, nullptr, 0};
    open(
        501,
        [&](TParaM_Form_F& d) {
            EXPECT_EQ(d.edPrP252->text(), "16777216");
            as_user::type_into(d.edPrP252, "100000");
            as_user::tick(d.cbCaleEgear);
            as_user::type_into(d.edGA, "0");
            click(d.bbCaleGear);   // the page's own box
            // Focus comes back from the box: the typed position stays.
            d.FormActivate();   // no person's act: the program does not activate a dialog again when its box closes
            EXPECT_EQ(d.edPrP252->text(), "100000");
            click(d.bOK);
        },
        &k);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"Gear Input error! Not in range!"});
    // The next opening sets the page up again.
    open(501, [&](TParaM_Form_F& d) {
        EXPECT_EQ(d.edPrP252->text(), "16777216");
        click(d.bOK);
    }, &k);
    // Other devices keep the last value.
    open(501, [&](TParaM_Form_F& d) {
        as_user::type_into(d.edPrP252, "123");
        click(d.bOK);
    });
    open(501, [&](TParaM_Form_F& d) {
        EXPECT_EQ(d.edPrP252->text(), "123");
        click(d.bOK);
    });
}

TEST_F(SettingDialog, PickListGroupsAddsAndMoves)
{
    auto ds = data_set();
    dev.Set_ParaM_Worker(ds.get());
    ST_PARA_DLG_OPT o{&dev, ds.get(), 7};
    open(
        112,
        [&](TParaM_Form_F& d) {
            ASSERT_EQ(d.lbGP->count(), 4);
            EXPECT_EQ(d.lbGP->item(3)->text(), "Group PM");
            EXPECT_EQ(d.lbGP->currentRow(), 0);
            EXPECT_EQ(d.lbPN->count(), 4);
            EXPECT_FALSE(d.btnUp->isEnabled());
            // "Group PM" is group -3, not the group of its list index.
            ASSERT_TRUE(as_user::choose(d.lbGP, "Group PM"));
            ASSERT_EQ(d.lbPN->count(), 2);
            const QString pm0 = d.lbPN->item(0)->text();
            EXPECT_EQ(pm0.toStdString(), dev.Get_Para_Name_Text(-3, 0));
            ASSERT_TRUE(as_user::click_entry(d.lbPN, d.lbPN->model()->index(0, 0), true));
            // A second add of the same name leaves one entry.
            ASSERT_TRUE(as_user::click_entry(d.lbPN, d.lbPN->model()->index(0, 0), true));
            ASSERT_TRUE(as_user::choose(d.lbGP, d.lbGP->item(1)->text()));
            // Entries 1 and 2: the first clicked, the next taken in with Shift+Down.
            ASSERT_TRUE(as_user::click_entry(d.lbPN, d.lbPN->model()->index(1, 0)));
            ASSERT_TRUE(as_user::press_key(&d, Qt::Key_Down, Qt::ShiftModifier));
            ASSERT_TRUE(as_user::click(d.BitBtn10));
            ASSERT_EQ(d.lbFUP->count(), 3);
            auto texts = [&] {
                QStringList t;
                for (int i = 0; i < d.lbFUP->count(); ++i) t << d.lbFUP->item(i)->text();
                return t;
            };
            const QStringList added = texts();
            // Up moves the selected entries one place; at the top it stops.
            ASSERT_TRUE(as_user::click_entry(d.lbFUP, d.lbFUP->model()->index(2, 0)));
            EXPECT_TRUE(d.btnUp->isEnabled());
            ASSERT_TRUE(as_user::click(d.btnUp));
            EXPECT_EQ(texts(), (QStringList{added[0], added[2], added[1]}));
            ASSERT_TRUE(as_user::click(d.btnUp));
            // At the top Up may be off: it stops there either way.
            if (d.btnUp->isEnabled()) {
                ASSERT_TRUE(as_user::click(d.btnUp));
            }
            EXPECT_EQ(texts(), (QStringList{added[2], added[0], added[1]}));
            ASSERT_TRUE(as_user::click(d.btnDown));
            EXPECT_EQ(texts(), (QStringList{added[0], added[2], added[1]}));
            ASSERT_TRUE(as_user::click(d.BitBtn9));
            EXPECT_EQ(texts(), (QStringList{added[0], added[1]}));
            click(d.BitBtn8);
        },
        &o);
    dev.Set_ParaM_Worker(nullptr);
}

TEST_F(SettingDialog, WriteRangeSelectAllFollowsThePartBoxes)
{
    open(301, [&](TParaM_Form_F& d) {
        QCheckBox* parts[] = {d.cbPrWriteTime, d.cbPrWriteGlobal, d.cbPrWriteHome, d.cbPrWritePath};
        for (QCheckBox* c : parts) EXPECT_TRUE(c->isChecked());
        EXPECT_TRUE(d.cbPrWriteAll->isChecked());
        click(d.cbPrWriteHome);
        EXPECT_FALSE(d.cbPrWriteAll->isChecked());
        for (QCheckBox* c : parts) EXPECT_EQ(c->isChecked(), c != d.cbPrWriteHome);
        click(d.cbPrWriteHome);
        EXPECT_TRUE(d.cbPrWriteAll->isChecked());
        click(d.cbPrWriteAll);
        for (QCheckBox* c : parts) EXPECT_FALSE(c->isChecked());
        click(d.cbPrWriteAll);
        for (QCheckBox* c : parts) EXPECT_TRUE(c->isChecked());
        click(d.Button5);
    });
}

TEST_F(SettingDialog, CompareChoicesByFamily)
{
    auto ds = data_set();
    Device vez;
    vez.SetDevInf(id(6));
    ST_PARA_DLG_OPT v{&vez, ds.get(), 7};
    ST_PARA_DLG_OPT plain{&dev, ds.get(), 7};
    struct Step {
        ST_PARA_DLG_OPT* o;
        int choices;
        bool axes_box;
    };
    // A Vez device shows five choices; the next device of another family four again.
    for (const Step& s : {Step{&plain, 4, false}, Step{&v, 5, true}, Step{&plain, 4, false}, Step{&v, 5, true}}) {
        open(
            102,
            [&](TParaM_Form_F& d) {
                EXPECT_EQ(d.rgCmpType->Count(), s.choices);
                EXPECT_EQ(d.gbItemCmp->isVisibleTo(&d), s.axes_box);
                for (int choice = 0; choice < s.choices; ++choice) {
                    as_user::click(d.rgCmpType->Item(choice));
                    EXPECT_EQ(d.edFile->isEnabled(), choice == 3) << choice;
                    EXPECT_EQ(d.bbFile->isEnabled(), choice == 3) << choice;
                    EXPECT_EQ(d.gbCmpAxis->isVisibleTo(&d), choice == 4) << choice;
                }
                as_user::click(d.rgCmpType->Item(0));
                click(d.CancelBtn);
            },
            s.o);
    }
}

TEST_F(SettingDialog, ScopeSaveOptionOffLineAndItsSettings)
{
    IniCfg::pAppIni->WriteInteger("ScopePVel", "AskScopeSaveOption", 1);
    ST_PARA_DLG_OPT o{&dev, nullptr, 0};   // never connected: off line
    // Checking "do not ask again" stores 0 at once, even when the dialog is cancelled.
    open(
        701,
        [&](TParaM_Form_F& d) {
            EXPECT_FALSE(d.cbScopeSaveOptionFlag->isChecked());
            EXPECT_TRUE(d.rbSaveScpOnly->isChecked());
            EXPECT_FALSE(d.rbSaveScpAndParaFile->isEnabled());
            EXPECT_TRUE(d.lbSaveOptionHint->isVisibleTo(&d));
            EXPECT_FALSE(d.lbScpReadParaMsg->isVisibleTo(&d));
            click(d.cbScopeSaveOptionFlag);
            click(d.btnSaveScpOptionCancel);
        },
        &o);
    platform::IniFile stored(prog / "APP.ini");
    ASSERT_TRUE(stored.loaded());
    EXPECT_EQ(stored.ReadInteger("ScopePVel", "AskScopeSaveOption", 1), 0);
    // OK off line stores the waveform-only choice; the box shows the stored value.
    open(
        701,
        [&](TParaM_Form_F& d) {
            EXPECT_TRUE(d.cbScopeSaveOptionFlag->isChecked());
            click(d.btnSaveScpOptionOk);
        },
        &o);
    platform::IniFile again(prog / "APP.ini");
    ASSERT_TRUE(again.loaded());
    EXPECT_EQ(again.ReadInteger("ScopePVel", "ScopeSaveOption", 0), 1);
}

TEST_F(SettingDialog, XyChartFilesComeFromTheOpenDialog)
{
    testsupport::Scripted_Prompt script;
    script.expect_dialog("ParaM_Form_F", [&](QDialog& d) {
        auto& f = static_cast<TParaM_Form_F&>(d);
        ASSERT_TRUE(as_user::click(f.btLoad_Scp_For_X));
        ASSERT_TRUE(as_user::click(f.btLoad_Scp_For_Y));
        ASSERT_TRUE(as_user::click(f.btLoad_Scp_For_Y));   // cancelled: the name stays
        click(f.Button15);
    });
    script.expect_open_file("/tmp/x.scp");
    script.expect_open_file("/tmp/y.parscp");
    script.expect_open_file("");
    EXPECT_EQ(dlg->OpenParaDlg(702, &opt), 1);
    EXPECT_EQ(dlg->edXY_Chart_X_File->text(), "/tmp/x.scp");
    EXPECT_EQ(dlg->edXY_Chart_Y_File->text(), "/tmp/y.parscp");
}

TEST_F(SettingDialog, WriteOptionOffersTheHiddenChoicesOnlyWhenAllowed)
{
    const bool was = bGod_Hidden;
    struct Case {
        bool allowed;
        int before, after;
    };
    // A hidden choice left from a use that allowed it falls back to the first.
    for (const Case& c : {Case{true, 3, 3}, Case{false, 3, 0}, Case{false, 1, 1}}) {
        bGod_Hidden = c.allowed;
        dev.SetDevInf(id(7));
        const bool allowed = dev.Is_Hidden_Para_Allowed();
        ST_PARA_DLG_OPT o{&dev, nullptr, 0};
        dlg->rdgpOption->Set_ItemIndex(c.before);
        open(
            105,
            [&](TParaM_Form_F& d) {
                EXPECT_EQ(d.rdgpOption->Item(2)->isVisibleTo(&d), allowed);
                EXPECT_EQ(d.rdgpOption->Item(3)->isVisibleTo(&d), allowed);
                click(d.bbWrite);
            },
            &o);
        if (allowed == c.allowed) {
            EXPECT_EQ(dlg->rdgpOption->ItemIndex(), c.after) << c.allowed << c.before;
        }
    }
    bGod_Hidden = was;
}

TEST_F(SettingDialog, MessagePageShowsTheLastErrorAndItsDetail)
{
    // The page shows the failure of the operation that opens it, as in the program a
    // window's handler (one event, one operation) that stored it.
    Guarded_Text::Operation opener;
    ErrMsg::Last_Msg_Text = std::string("the read failed");
    ErrMsg::Last_Err_Text = std::string("timeout at station 3");
    open(100, [&](TParaM_Form_F& d) {
        EXPECT_EQ(d.stMainErr->text(), "the read failed");
        EXPECT_FALSE(d.meErrMsg->isVisibleTo(&d));
        click(d.bbShowDetail);
        EXPECT_EQ(d.stMainErr->text(),
                  "the read failed\n---------------------------------------------\ntimeout at station 3");
        click(d.BitBtn7);
    });
}

// What the window tests of the editor's compare share: the wait window answered by pumping
// events until the result handler closes it, the Message window's lines, and an editor on
// the Kip drive of Grid_Kip_Fixture (loopback Modbus/TCP, stations 1, 2, 5, 100 and 200)
// whose work area is that set with its hardware configuration, the option dialog
// registered for the device, and the multi-axis compare run through that dialog.
#pragma once
#include "Editor_Test_Fixture.h"
#include "tests/ui/support/As_User.h"
#include "Grid_Kip_Fixture.h"

#include "app/IniCfg.h"
#include "app/TMSG_F.h"
#include "app/TMessage_F.h"
#include "app/Vcl_Radio_Group.h"
#include "device/Qt_Form_Registry.h"
#include "param/CParaM_File_FV2.h"
#include "param/CParaM_Thread.h"
#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Setting_F.h"
#include "param/TParaM_Setting_F_Registration.h"
#include "platform/IniFile.h"
#include "tests/param/fv2_test_sets.h"
#include "tests/sim/Sim_Commands.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/support/Temp_Dir.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace editor_compare {

// The wait window of an action: events run until the result handler has closed it (a
// generous safety net only).
inline void Answer_Wait_Window(testsupport::Scripted_Prompt& script, bool* shown = nullptr)
{
    script.expect_dialog("MSG_F", [shown](QDialog& d) {
        if (shown) *shown = true;
        QElapsedTimer t;
        t.start();
        while (d.isVisible() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    });
}

inline std::vector<std::string> Message_Window_Lines() { return editor_test::Message_Window_Lines(false); }

inline void Clear_Message_Window()
{
    if (Message_F) Message_F->MemoMSG->clear();
}

inline bool Has_Line_With(const std::vector<std::string>& lines, const std::string& a, const std::string& b)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.find(a) != std::string::npos && l.find(b) != std::string::npos;
    });
}

// A compare side of the option dialog: 0 the work area, 1 the drive, 2 a file.
struct Side {
    int source;
    std::string file;
};

constexpr int32_t kDiffers = 0x8101, kEqual = 0x8001;

class Kip_Compare_Fixture : public grid_kip::Grid_Kip_Fixture {
protected:
    void SetUp() override
    {
        Grid_Kip_Fixture::SetUp();
        if (HasFatalFailure()) return;
        Qt_Form_Registry::Register_Para_Editor([](DEVICE_APP&) { return std::make_unique<editor_test::Dialog_Only_Forms>(); });
        if (!Qt_Form_Registry::Of(dev)) {
            own_registry = std::make_unique<Qt_Form_Registry>(*dev);
            dev->Set_Form_Registry(own_registry.get());
        }
        auto* forms = dynamic_cast<Para_Editor_Dialog_Forms*>(Qt_Form_Registry::Of(dev)->Para_Editor());
        ASSERT_NE(forms, nullptr);
        ASSERT_TRUE(forms->Create_Dialog(*dev));
        editor = std::make_unique<TParaM_Editor_F>(nullptr, dev);
        CParaM_Worker& ws = editor->ParaMWorker;
        ASSERT_TRUE(ws.Copy_Whole(*ds));
        ws.DevInf = dev->DevInf;
        fv2_test::set_kip_hwc(ws, grid_kip::Modules().modules);
        ws.nParaLoadSrc = 1;
        ASSERT_TRUE(editor->UI_Show_ParaM_Worker());
        ASSERT_NE(editor->pActiveMUnit, nullptr);
        editor->resize(1200, 600);
        editor->show();
    }
    void TearDown() override
    {
        editor.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (own_registry) {
            dev->Set_Form_Registry(nullptr);
            own_registry.reset();
        }
        Qt_Form_Registry::Register_Para_Editor({});
        IniCfg::Set_LangSW(0);
        IniCfg::LangSW = 0;
        Grid_Kip_Fixture::TearDown();
    }

    CParaM_Item* Work(int station, int group, int index)
    {
        return editor->ParaMWorker.Get_MUnit_By_StationID(station)->Get_Para_By_GPID(group, index);
    }
    // The work area as it stands, with one value of station 1 changed, as a parameter file.
    std::string Save_File(const char* name, int group, int index, int32_t value)
    {
        CParaM_Worker copy;
        EXPECT_TRUE(copy.Copy_Whole(editor->ParaMWorker));
        copy.Get_MUnit_By_StationID(1)->Get_Para_By_GPID(group, index)->Set_Value(value);
        const std::string path = (files.path() / name).string();
        CParaM_File_FV2 w;
        EXPECT_TRUE(w.Save_Para_File_Basic(copy, path)) << w.strLastErr;
        return path;
    }
    // The multi-axis compare of stations 1 and 2, base side against compared side.
    void Compare(const Side& base, const Side& compared)
    {
        Clear_Message_Window();
        rec.messages.clear();
        std::string caption;
        {
            testsupport::Scripted_Prompt script;
            script.expect_dialog("ParaM_Setting_F", [&](QDialog& d) {
                auto& f = static_cast<TParaM_Setting_F&>(d);
                EXPECT_EQ(f.Action(), TParaM_Setting_F::Compare);
                f.pgcCompare->setCurrentWidget(f.tabCMP_Multi_Ax);
                for (int i = 0; i < f.cklbxCMP_MA_Ax->count(); ++i) {
                    const QString text = f.cklbxCMP_MA_Ax->item(i)->text();
                    if (text.contains("[1]") || text.contains("[2]"))
                        f.cklbxCMP_MA_Ax->item(i)->setCheckState(Qt::Checked);
                }
                f.rbxCMP_MA_Target_Src->Set_Item_Index(base.source);
                as_user::type_into(f.edCMP_MA_File_Src, QString::fromStdString(base.file));
                f.rbxCMP_MA_Target_Det->Set_Item_Index(compared.source);
                as_user::type_into(f.edCMP_MA_File_Det, QString::fromStdString(compared.file));
                as_user::click(f.btnOk);
            });
            script.expect_dialog("MSG_F", [&](QDialog& d) {
                caption = static_cast<TMSG_F&>(d).stFunctionCap->text().toStdString();
                QElapsedTimer t;
                t.start();
                while (d.isVisible() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 50);
            });
            testsupport::click(editor->tbCmpaPara);
        }
        EXPECT_EQ(caption, "Compare Parameters");
        EXPECT_TRUE(rec.messages.empty()) << rec.messages.front();
        EXPECT_FALSE(editor->bUI_Busy);
        const std::vector<std::string> lines = Message_Window_Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "=== start comparing ===");
        EXPECT_EQ(lines.back(), "Parameters Compare Finished !");
    }

    ST_GROUP_UI* Cmp_Page()
    {
        const int i = editor->CMP_UI_Page_Index();
        return i >= 0 ? editor->ParaGroupUIList[size_t(i)] : nullptr;
    }
    // The names of the page's rows and whether each carries the mark "$".
    std::vector<std::string> Page_Rows()
    {
        std::vector<std::string> rows;
        ST_GROUP_UI* page = Cmp_Page();
        if (!page) return rows;
        TParaM_Grid_FrameF* f = page->pGridFrame;
        for (int r = 1; r < f->strgPara->RowCount(); ++r) {
            rows.push_back(f->strgPara->Cells(f->nColName, r).toStdString());
            EXPECT_EQ(f->strgPara->Cells(f->nColMark, r).toStdString(), "$") << rows.back();
        }
        return rows;
    }
    // The owner of the copy the result page shows (null when it shows the work area).
    QObject* Copy_Owner()
    {
        ST_GROUP_UI* page = Cmp_Page();
        return page && page->pGridFrame ? page->pGridFrame->findChild<QObject*>("Cmp_Marked_Set") : nullptr;
    }
    std::string Name(int group, int index) { return Work(1, group, index)->Get_Name_Text(true, 3); }
    int Tabs_Captioned(const QString& caption)
    {
        int n = 0;
        for (int i = 0; i < editor->pgctlPara->count(); ++i) n += editor->pgctlPara->tabText(i) == caption;
        return n;
    }
    // The popup as the user opens it on the pages: whether it offers to close the page.
    bool Popup_Offers_Close()
    {
        QMenu* m = as_user::right_click(editor->pgctlPara, QPoint(10, 10));
        if (!m) return false;
        const bool offered = editor->CloseCmpResultPage1->isVisible();
        m->close();
        return offered;
    }

    testsupport::Temp_Dir files;
    std::unique_ptr<Qt_Form_Registry> own_registry;
    std::unique_ptr<TParaM_Editor_F> editor;
};

} // namespace editor_compare

// The parameter editor as a window: its caption, the buttons that follow the device's
// family and firmware, the help page of its first activation, closing that only minimises,
// and a destruction that ends the worker thread and lets go of the device.
#include "Editor_Test_Fixture.h"

#include "device/Help_Topics.h"
#include "main/TMain_F.h"
#include "param/CParaM_Thread.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

class EditorWindow : public editor_test::Editor_Fixture {};

TEST_F(EditorWindow, CaptionBackupButtonsAndPasswordFollowTheDevice)
{
    struct Case {
        int series;
        bool kip;
    };
    for (const Case c : {Case{7, false}, Case{18, true}}) {
        Open(c.series);
        editor->FormActivate();
        EXPECT_EQ(editor->windowTitle().toStdString(), "Parameter Editor" + dev->Get_Dev_Title_Text()) << c.series;
        for (QToolButton* b : {editor->tbGenManualBkF, editor->tbDownBkF, editor->tbDownCrisisBkF})
            EXPECT_EQ(b->isVisibleTo(editor.get()), c.kip) << c.series << " " << b->objectName().toStdString();
        // The password button follows the model's firmware flag for the password page.
        for (const bool pw : {false, true}) {
            dev->FW_ParaProtectdPW = pw;
            editor->FormActivate();
            EXPECT_EQ(editor->tbPW->isEnabled(), pw) << c.series;
        }
        EXPECT_EQ(TParaM_Editor_F::pActiveParaEditor, editor.get());
        // The pictures the tool bar and the grids draw come with the program.
        for (int i = 0; i < Para_Grid_Host::Grid_Icon_Count; ++i) EXPECT_FALSE(editor->Grid_Icon(i).isNull()) << i;
        EXPECT_FALSE(editor->Write_All_Icon().isNull());
        EXPECT_FALSE(editor->tbOpen->icon().isNull());
        EXPECT_EQ(dev->Get_ParaM_Worker(), &editor->ParaMWorker);
        EXPECT_EQ(editor->ParaMWorker.DevInf.Get_Dev01_Code(), dev->DevInf.Get_Dev01_Code());
        editor.reset();
        EXPECT_EQ(TParaM_Editor_F::pActiveParaEditor, nullptr);
    }
}

TEST_F(EditorWindow, TheFirstActivationOpensTheGroupHelpOnceAndRemembersIt)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 0);
    Open(7);
    editor->FormActivate();
    ASSERT_EQ(rec.helps.size(), 1u);
    EXPECT_NE(rec.helps[0].find(Help_Topic_Page(1028)), std::string::npos) << rec.helps[0];
    EXPECT_EQ(IniCfg::pAppIni->ReadInteger("WhatNew", "showed", 0), 1);
    editor->FormActivate();
    EXPECT_EQ(rec.helps.size(), 1u);
}

TEST_F(EditorWindow, ClosingMinimisesTheWindowWhichStaysWithItsDevice)
{
    Open(7);
    Main_F->Show_Tool_Form(editor.get());
    editor->FormActivate();
    auto* sub = qobject_cast<QMdiSubWindow*>(editor->parentWidget());
    ASSERT_NE(sub, nullptr);
    QPointer<TParaM_Editor_F> alive(editor.get());
    sub->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_EQ(TParaM_Editor_F::pActiveParaEditor, nullptr);
    // The main window's area would free the frame with the window: the test takes it back.
    editor->setParent(nullptr);
    delete sub;
}

TEST_F(EditorWindow, DestructionEndsTheThreadFirstAndLetsGoOfTheDevice)
{
    Open(7);
    // The window goes while its thread is inside an action: the action runs to its end,
    // then the thread ends.
    std::promise<void> entered;
    std::atomic<bool> destroying_seen{false}, finished{false};
    editor->pParaThread->Action_Test_Hook = [&](int32_t) {
        entered.set_value();
        // Held until the destruction has begun (its first pane line); bounded.
        auto destroying = [&] {
            const auto lines = rec.pane_lines();
            return std::any_of(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.find("MMETN EE 001") != std::string::npos; });
        };
        for (int i = 0; i < 3000 && !destroying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        destroying_seen = destroying();
        finished = true;
    };
    ASSERT_TRUE(editor->Thrd_Resume(CParaM_Thread::ACT_COMPARE_SA));
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    editor.reset();
    EXPECT_TRUE(destroying_seen) << "the action was still running when the window went";
    EXPECT_TRUE(finished) << "the destruction waited for the action";
    EXPECT_TRUE(Pane_Has("MMETN EE 001"));
    // The device no longer points into the freed window's data set.
    EXPECT_EQ(dev->Get_ParaM_Worker(), nullptr);
}

TEST_F(EditorWindow, EveryToolButtonSaysWhatItDoesInEnglish)
{
    for (const int series : {7, 18}) {
        Open(series);
        editor->FormActivate();   // the activation captions the window from the language files
        int checked = 0;
        for (QToolButton* b : editor->ToolBarPara->findChildren<QToolButton*>()) {
            // Qt's own overflow button is not one of the editor's.
            if (b->objectName().isEmpty() || b->objectName().startsWith("qt_")) continue;
            SCOPED_TRACE(b->objectName().toStdString());
            ++checked;
            EXPECT_FALSE(b->toolTip().trimmed().isEmpty());
            EXPECT_FALSE(b->icon().isNull() && b->text().isEmpty());
            for (const QChar ch : b->toolTip() + b->text()) EXPECT_LT(ch.unicode(), 0x3000);
        }
        EXPECT_GT(checked, 20) << series;
        EXPECT_EQ(editor->tbCopyPara->toolTip(), "Parameter Copy");
        EXPECT_EQ(editor->ToolButton5->toolTip(), "Parameter Copy");
        // The search group's separator does not repeat the "Search: " panel's caption.
        EXPECT_FALSE(editor->ToolButton6->isVisibleTo(editor.get()));
        EXPECT_EQ(editor->palSearch->text(), "Search: ");
        editor.reset();
    }
}

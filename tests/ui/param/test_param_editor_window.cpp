// The parameter editor as a window: its caption, the buttons that follow the device's
// family and firmware, the help page of its first activation, closing that only minimises,
// and a destruction that ends the worker thread and lets go of the device. The window is
// opened and brought to the front again by the device's "Parameter Editor" node, whose
// showing activates it.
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
#include <optional>
#include <thread>

class EditorWindow : public editor_test::Editor_Fixture {
protected:
    void SetUp() override
    {
        Editor_Fixture::SetUp();
        if (!HasFatalFailure()) tree.emplace();
    }
    void TearDown() override
    {
        tree.reset();
        Editor_Fixture::TearDown();
    }
    // The windows of the project's devices, opened from their nodes.
    Device* Add_Project_Device(int series, const std::string& name) { return tree->Add_Project_Device(series, name); }
    TParaM_Editor_F* Click_Editor_Node(Device* d) { return tree->Click_Editor_Node(d); }

    std::optional<editor_test::Tree_Editors> tree;
};

TEST_F(EditorWindow, CaptionBackupButtonsAndPasswordFollowTheDevice)
{
    struct Case {
        int series;
        bool kip;
    };
    for (const Case c : {Case{7, false}, Case{18, true}}) {
        Device* d = Add_Project_Device(c.series, c.kip ? "Line 4" : "Vel");
        QPointer<TParaM_Editor_F> e = Click_Editor_Node(d);
        ASSERT_TRUE(e) << c.series;
        EXPECT_EQ(e->windowTitle().toStdString(), "Parameter Editor" + d->Get_Dev_Title_Text()) << c.series;
        for (QToolButton* b : {e->tbGenManualBkF, e->tbDownBkF, e->tbDownCrisisBkF})
            EXPECT_EQ(b->isVisibleTo(e.data()), c.kip) << c.series << " " << b->objectName().toStdString();
        // The password button follows the model's firmware flag for the password page.
        for (const bool pw : {false, true}) {
            d->FW_ParaProtectdPW = pw;
            ASSERT_EQ(Click_Editor_Node(d), e.data());
            EXPECT_EQ(e->tbPW->isEnabled(), pw) << c.series;
        }
        EXPECT_EQ(TParaM_Editor_F::pActiveParaEditor, e.data());
        // The pictures the tool bar and the grids draw come with the program.
        for (int i = 0; i < Para_Grid_Host::Grid_Icon_Count; ++i) EXPECT_FALSE(e->Grid_Icon(i).isNull()) << i;
        EXPECT_FALSE(e->Write_All_Icon().isNull());
        EXPECT_FALSE(e->tbOpen->icon().isNull());
        EXPECT_EQ(d->Get_ParaM_Worker(), &e->ParaMWorker);
        EXPECT_EQ(e->ParaMWorker.DevInf.Get_Dev01_Code(), d->DevInf.Get_Dev01_Code());
        // The device leaves the project with its window.
        tree->Clear_Project();
        ASSERT_TRUE(as_user::wait_until([&] { return e.isNull(); }));
        EXPECT_EQ(TParaM_Editor_F::pActiveParaEditor, nullptr);
    }
}

TEST_F(EditorWindow, TheFirstActivationOpensTheGroupHelpOnceAndRemembersIt)
{
    IniCfg::pAppIni->WriteInteger("WhatNew", "showed", 0);
    Device* d = Add_Project_Device(7, "Vel");
    ASSERT_NE(Click_Editor_Node(d), nullptr);
    ASSERT_EQ(rec.helps.size(), 1u);
    EXPECT_NE(rec.helps[0].find(Help_Topic_Page(1028)), std::string::npos) << rec.helps[0];
    EXPECT_EQ(IniCfg::pAppIni->ReadInteger("WhatNew", "showed", 0), 1);
    ASSERT_NE(Click_Editor_Node(d), nullptr);
    EXPECT_EQ(rec.helps.size(), 1u);
}

TEST_F(EditorWindow, ClosingMinimisesTheWindowWhichStaysWithItsDevice)
{
    Device* d = Add_Project_Device(7, "Vel");
    QPointer<TParaM_Editor_F> e = Click_Editor_Node(d);
    ASSERT_TRUE(e);
    ASSERT_EQ(TParaM_Editor_F::pActiveParaEditor, e.data());
    auto* sub = qobject_cast<QMdiSubWindow*>(e->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(e);
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_EQ(TParaM_Editor_F::pActiveParaEditor, nullptr);
    EXPECT_EQ(editor_test::Tree_Editors::Editor_Of(d), e.data());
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
        // The activation of its opening captions the window from the language files.
        Device* d = Add_Project_Device(series, series == 18 ? "Line 4" : "Vel");
        QPointer<TParaM_Editor_F> e = Click_Editor_Node(d);
        ASSERT_TRUE(e) << series;
        int checked = 0;
        for (QToolButton* b : e->ToolBarPara->findChildren<QToolButton*>()) {
            // Qt's own overflow button is not one of the editor's.
            if (b->objectName().isEmpty() || b->objectName().startsWith("qt_")) continue;
            SCOPED_TRACE(b->objectName().toStdString());
            ++checked;
            EXPECT_FALSE(b->toolTip().trimmed().isEmpty());
            EXPECT_FALSE(b->icon().isNull() && b->text().isEmpty());
            for (const QChar ch : b->toolTip() + b->text()) EXPECT_LT(ch.unicode(), 0x3000);
        }
        EXPECT_GT(checked, 20) << series;
        EXPECT_EQ(e->tbCopyPara->toolTip(), "Parameter Copy");
        EXPECT_EQ(e->ToolButton5->toolTip(), "Parameter Copy");
        // The search group's separator does not repeat the "Search: " panel's caption.
        EXPECT_FALSE(e->ToolButton6->isVisibleTo(e.data()));
        EXPECT_EQ(e->palSearch->text(), "Search: ");
        tree->Clear_Project();
        ASSERT_TRUE(as_user::wait_until([&] { return e.isNull(); }));
    }
}

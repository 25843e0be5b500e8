// The message pane in a window of the test's own, laid out as the main window holds it
// (below a work area in a vertical splitter), with the Qt UI service delivering the
// core's lines and a log folder in a temporary folder.
#include "app/ErrMsg.h"
#include "app/God_Switches.h"
#include "app/Help_Service.h"
#include "app/Qt_UI_Service.h"
#include "app/TMessage_F.h"
#include "main/TMsg_Pane.h"
#include "platform/AppPaths.h"
#include "tests/support/Setting_Scope.h"
#include "tests/support/Temp_Dir.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

class Msg_Pane : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "Log");
        ui_in_use.emplace(service);
        desktop_open = Help_Service::Desktop_Open;
        Help_Service::Desktop_Open = [this](const QUrl& u) {
            opened.push_back(u);
            return true;
        };

        host = std::make_unique<QWidget>();
        host->resize(800, 400);
        auto* lay = new QVBoxLayout(host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        splitter = new QSplitter(Qt::Vertical, host.get());
        splitter->addWidget(new QWidget(splitter));
        pane = new TMsg_Pane(splitter, [this](int index) {
            images.push_back(index);
            return QIcon();
        });
        splitter->addWidget(pane);
        lay->addWidget(splitter);
        pane->Msg_Window_Click = [this] { ++msg_window_clicks; };
        pane->Attach_To(&service);
        host->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        host.reset();
        delete message;
        Help_Service::Desktop_Open = desktop_open;
        bDetailDebug = false;
        ui_in_use.reset();
    }

    QStringList lines() const { return pane->meErrMsg->toPlainText().split('\n', Qt::SkipEmptyParts); }
    // The splitter places its handle on its next layout pass.
    bool handle_shown() const
    {
        QApplication::processEvents();
        return !splitter->handle(1)->isHidden();
    }
    // A click of the mouse in the middle of a header section.
    void click_section(int section)
    {
        QWidget* vp = pane->hcMsg->viewport();
        const QPoint at(pane->hcMsg->sectionViewportPosition(section) + pane->hcMsg->sectionSize(section) / 2,
                        vp->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
    }
    std::vector<fs::path> saved_files() const
    {
        std::vector<fs::path> v;
        for (const auto& e : fs::directory_iterator(dir / "Log")) v.push_back(e.path());
        return v;
    }

    testsupport::Temp_Dir dir;
    testsupport::Folder_Scope folders{{.user = dir.path(), .log = dir / "Log"}};
    Qt_UI_Service service;
    std::optional<testsupport::Ui_Scope> ui_in_use;
    std::function<bool(const QUrl&)> desktop_open;
    std::vector<QUrl> opened;
    std::vector<int> images;
    int msg_window_clicks = 0;
    std::unique_ptr<QWidget> host;
    QSplitter* splitter = nullptr;
    TMsg_Pane* pane = nullptr;
    TMessage_F* message = nullptr;
};

} // namespace

TEST_F(Msg_Pane, FourSectionsWithTheirTextsImagesAndWidths)
{
    EXPECT_EQ(pane->objectName(), "paMsg");
    ASSERT_EQ(pane->hcMsg->count(), 4);
    const QString texts[4] = {"Log", "-", "", ""};
    const int image_index[4] = {-1, -1, 23, 18};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pane->Section_Text(i), texts[i]) << i;
        EXPECT_EQ(pane->Section_Image(i), image_index[i]) << i;
    }
    EXPECT_EQ(images, (std::vector<int>{23, 18}));
    EXPECT_EQ(pane->hcMsg->sectionSize(1), 25);
    EXPECT_EQ(pane->hcMsg->sectionSize(2), 28);
    EXPECT_EQ(pane->hcMsg->sectionSize(3), 22);
    EXPECT_EQ(pane->hcMsg->sectionResizeMode(2), QHeaderView::Fixed);
    EXPECT_EQ(pane->hcMsg->sectionResizeMode(3), QHeaderView::Fixed);
    // Section 0 takes the window's width less 30 and the other three.
    EXPECT_EQ(pane->hcMsg->sectionSize(0), 800 - 30 - 75);
    host->resize(640, 400);
    QApplication::processEvents();
    EXPECT_EQ(pane->hcMsg->sectionSize(0), 640 - 30 - 75);
    // A section resized by hand gives or takes the difference from section 0.
    pane->hcMsg->resizeSection(1, 45);
    EXPECT_EQ(pane->hcMsg->sectionSize(0), 640 - 30 - 95);
    // The pane's own width changes are no track events.
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(pane->meErrMsg->isReadOnly());
}

TEST_F(Msg_Pane, DraggingASectionBorderNamesTheSectionOncePerTrackEvent)
{
    QWidget* vp = pane->hcMsg->viewport();
    const int border = pane->hcMsg->sectionViewportPosition(2) - 1;   // the right edge of section 1
    const int y = vp->height() / 2;
    auto send = [vp](QEvent::Type t, int x, int y, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(t, QPointF(x, y), vp->mapToGlobal(QPointF(x, y)), b, bs, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseMove, border, y, Qt::NoButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, border, y, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, border + 5, y, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, border + 10, y, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, border + 10, y, Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(pane->hcMsg->sectionSize(1), 35);
    const QStringList l = lines();
    ASSERT_EQ(l.size(), 2) << l.join("|").toStdString();
    for (const QString& s : l) EXPECT_TRUE(s.startsWith('[') && s.endsWith("]:-")) << s.toStdString();
    // Width changes after the drag track nothing.
    host->resize(700, 400);
    QApplication::processEvents();
    EXPECT_EQ(lines().size(), 2);
}

TEST_F(Msg_Pane, HiddenPaneShowsAgainWithTheNextLineButNotWhenCleared)
{
    service.add_msg_line("[2024/3/5/14:07:09]:first");
    EXPECT_EQ(lines(), QStringList{"[2024/3/5/14:07:09]:first"});

    // The last section hides the pane and the splitter's handle with it.
    click_section(3);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_FALSE(handle_shown());
    // Alt+C clears without showing.
    // The pane's actions sit on the main window, whose own test presses Alt+C and opens its
    // menu; hosted alone here, they are triggered from code.
    pane->actClearMsg->trigger();   // hosted alone without the main window that carries its keys
    EXPECT_TRUE(pane->meErrMsg->toPlainText().isEmpty());
    EXPECT_TRUE(pane->isHidden());
    EXPECT_EQ(pane->actClearMsg->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));

    // Each way of writing shows it again: a time-stamped line of the core, a text as it
    // is, and the "Show Message" item.
    Add_Msg_Time("second");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(handle_shown());
    ASSERT_EQ(lines().size(), 1);
    EXPECT_TRUE(lines()[0].endsWith("]:second"));
    click_section(3);
    platform::ui().add_msg("  as it is");
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(lines().last(), "  as it is");
    click_section(3);
    pane->N19->trigger();   // hosted alone without the main window that carries its menu
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(handle_shown());

    // The third section clears, the first does nothing.
    click_section(0);
    EXPECT_EQ(lines().size(), 2);
    click_section(2);
    EXPECT_TRUE(pane->meErrMsg->toPlainText().isEmpty());
    EXPECT_TRUE(pane->isVisible());
}

TEST_F(Msg_Pane, SecondSectionOpensTheLogFolderOnlyInDetailDebug)
{
    ErrMsg::StartLog("test");
    const QString folder = QString::fromStdString(ErrMsg::Log_File_Path().parent_path().string());
    ASSERT_FALSE(folder.isEmpty());
    bDetailDebug = false;
    click_section(1);
    EXPECT_TRUE(opened.empty());
    bDetailDebug = true;
    click_section(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(folder));
    ErrMsg::EndLog("test");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(Msg_Pane, TwoSavesInOneSecondWriteOneFileHoldingBothNames)
{
    pane->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    pane->Add_Msg("first line");
    ASSERT_TRUE(pane->SaveMsg_Auto());
    // Through the UI service, as the core's callers save.
    ASSERT_TRUE(platform::ui().save_msg_auto());

    const fs::path file = dir / "Log/Msg_20240305-14-07-09.txt";
    EXPECT_EQ(saved_files(), std::vector<fs::path>{file});   // no second file, nothing left aside
    const std::string name_line = "[2024/3/5/14:07:09]:" + file.string();
    EXPECT_EQ(testsupport::read_bytes(file), "first line\n" + name_line + "\n" + name_line + "\n");
    EXPECT_EQ(msg_window_clicks, 0);
}

TEST_F(Msg_Pane, SaveWritesUtf8AndFailsWithoutTheLogFolder)
{
    message = new TMessage_F(nullptr);
    pane->Now = [] { return QDateTime(QDate(2025, 12, 31), QTime(23, 59, 58)); };
    const std::string text = "Stra\xc3\x9f" "e \xe6\xb8\xa9\xe5\xba\xa6 \xe2\x84\x83";
    pane->Add_Msg(text);
    ASSERT_TRUE(pane->SaveMsg_Auto());
    const fs::path file = dir / "Log/Msg_20251231-23-59-58.txt";
    EXPECT_EQ(testsupport::read_bytes(file), text + "\n[2025/12/31/23:59:58]:" + file.string() + "\n");

    // A missing folder is not created: the save fails, and the message window says so.
    fs::remove_all(dir / "Log");
    EXPECT_FALSE(pane->SaveMsg_Auto());
    EXPECT_FALSE(fs::exists(dir / "Log"));
    EXPECT_EQ(msg_window_clicks, 1);
    EXPECT_EQ(message->MemoMSG->toPlainText(), "SaveMsg_Auto() exception!");
}

TEST_F(Msg_Pane, LinesQueuedByAWorkerAfterThePaneIsGoneAreDropped)
{
    std::thread worker([] { platform::ui().add_msg_line("late"); });
    worker.join();
    host.reset();   // the pane leaves the service
    QApplication::processEvents();
    // Without a pane the service has nothing to save.
    EXPECT_FALSE(platform::ui().save_msg_auto());
}

// A text that writes its line breaks as "<br>" (any letter case) shows them as breaks in the
// pane, from the core's time-stamped lines and from texts shown as they are.
TEST_F(Msg_Pane, ATextsBrIsALineBreakInThePane)
{
    Add_Msg_Time("Failed to recover settings! <br><BR>Reading failed!");
    platform::ui().add_msg("Write failed!<Br>no answer");
    const QString shown = pane->meErrMsg->toPlainText();
    EXPECT_FALSE(shown.contains("<br>", Qt::CaseInsensitive)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Failed to recover settings! \n\nReading failed!")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Write failed!\nno answer")) << shown.toStdString();
}

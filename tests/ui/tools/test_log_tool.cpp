// The log tool on an offscreen display, opened from the main window's "Log Tool" item: the
// current log and a chosen file shown and saved back (No leaves the file, an unedited save
// gives the same bytes), the trace section cleared, the log folder handed to the desktop,
// and the frame logging of the device selected at the click.
#include "tests/ui/support/As_User.h"
#include "Communication/BASE_COMM.h"
#include "Communication/Comm_Defs.h"
#include "device/Device.h"
#include "app/Qt_App_Form_Registry.h"
#include "device/Selected_Device.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Scripted_Prompt.h"
#include "tests/ui/App_Fixture.h"
#include "tools/logtool/TLog_Tool_F.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <fstream>
#include <iterator>

using as_user::click;

namespace {

std::string bytes_of(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class LogTool : public App_Fixture {
protected:
    void SetUp() override
    {
        App_Fixture::SetUp();
        platform::set_ui(&rec);
        Main_F->show();
        // The menu and its item as the developer options' switches show them.
        Main_F->muVUZerod->menuAction()->setVisible(true);
        Main_F->LogTool1->setVisible(true);
        ASSERT_TRUE(as_user::menu(Main_F, "VUZerod", "Log Tool"));
        auto* reg = dynamic_cast<Qt_App_Form_Registry*>(App_Forms());
        ASSERT_NE(reg, nullptr);
        w = qobject_cast<TLog_Tool_F*>(reg->Window(App_Form_Kind::Log_Tool));
        ASSERT_FALSE(w.isNull());
        w->Open_Url = [this](const QUrl& u) {
            opened.push_back(u.toLocalFile().toStdString());
            return true;
        };
    }
    void TearDown() override
    {
        selectedDevice = nullptr;
        if (w) delete w.data();
        platform::set_ui(&ui);
        App_Fixture::TearDown();
    }
    testsupport::Recording_Ui rec;
    testsupport::Scripted_Prompt prompt;
    QPointer<TLog_Tool_F> w;
    std::vector<std::string> opened;
};

TEST_F(LogTool, CurrentLogClearedAndItsFolder)
{
    EXPECT_EQ(w->windowTitle(), "Log Tool");
    EXPECT_FALSE(w->CheckBox1->isChecked());
    ErrMsg::Log_Trace("first trace line of the test");
    click(w->Button2);
    EXPECT_EQ(w->Edit1->text().toStdString(), ErrMsg::Log_File_Path().string());
    EXPECT_TRUE(w->RichEdit1->toPlainText().contains("first trace line of the test"));

    prompt.expect_message(QMessageBox::No);
    click(w->Button5);
    click(w->Button2);
    EXPECT_TRUE(w->RichEdit1->toPlainText().contains("first trace line of the test"));
    prompt.expect_message(QMessageBox::Yes);
    click(w->Button5);
    click(w->Button2);
    EXPECT_FALSE(w->RichEdit1->toPlainText().contains("first trace line of the test"));

    click(w->Button4);
    EXPECT_EQ(opened, std::vector<std::string>{ErrMsg::Log_File_Path().parent_path().string()});
}

TEST_F(LogTool, ChosenFileSavedBack)
{
    const auto file = prog / "old.log";
    const std::string original = "[Trace]\n.1=caf\xe9 latin-1 byte\n.2=second\n";
    testsupport::write_bytes(file, original);
    prompt.expect_open_file(QString::fromStdString(file.string()));
    click(w->Button1);
    EXPECT_EQ(w->Edit1->text().toStdString(), file.string());
    // Saved without edits: the same bytes.
    prompt.expect_message(QMessageBox::Yes);
    click(w->Button3);
    EXPECT_EQ(bytes_of(file), original);
    // Edited, then No: untouched; Yes: the edited text.
    ASSERT_TRUE(as_user::type_into(w->RichEdit1, "[Trace]\n.1=edited\n"));
    prompt.expect_message(QMessageBox::No);
    click(w->Button3);
    EXPECT_EQ(bytes_of(file), original);
    prompt.expect_message(QMessageBox::Yes);
    click(w->Button3);
    EXPECT_EQ(bytes_of(file), "[Trace]\n.1=edited\n");
    // A missing file leaves the shown text and says why.
    prompt.expect_open_file(QString::fromStdString((prog / "none.log").string()));
    click(w->Button1);
    EXPECT_EQ(w->RichEdit1->toPlainText().toStdString(), "[Trace]\n.1=edited\n");
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_NE(rec.messages[0].find("none.log"), std::string::npos);
}

TEST_F(LogTool, ComLogActsOnTheDeviceSelectedAtTheClick)
{
    click(w->CheckBox1);
    EXPECT_EQ(rec.messages, std::vector<std::string>{"No device is selected!"});
    EXPECT_FALSE(w->CheckBox1->isChecked());

    Device a, b;
    ASSERT_TRUE(a.CreateComm(COM_TYPE_HCT));
    ASSERT_TRUE(b.CreateComm(COM_TYPE_HCT));
    selectedDevice = &a;
    click(w->CheckBox1);
    EXPECT_TRUE(a.Get_Comm()->bEnableLogTxRx);
    selectedDevice = &b;
    click(w->CheckBox1);   // off, on the device selected now
    EXPECT_TRUE(a.Get_Comm()->bEnableLogTxRx);
    EXPECT_FALSE(b.Get_Comm()->bEnableLogTxRx);
    click(w->CheckBox1);
    EXPECT_TRUE(b.Get_Comm()->bEnableLogTxRx);
    selectedDevice = nullptr;
}

} // namespace

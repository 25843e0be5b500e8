// The HLLT page's "save" of its configuration memo: the user's file is replaced whole, so
// a disk that fills part-way leaves the old file as it was and says the save failed.
#include "Scope/ScopeVel_Pages.h"
#include "tests/support/File_Size_Limit.h"
#include "tests/support/Recording_Ui.h"
#include "tests/support/Temp_Dir.h"
#include "tests/ui/Test_Log_Folder.h"
#include "tests/ui/support/As_User.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Each test shows the page, types the path of an existing file and a 1500-character memo into it,
// clicks Button13, then compares the file's bytes, the folder's entry count and the recorded
// messages.
class HlltPageSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        page.resize(700, 400);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        {
            std::ofstream(file, std::ios::binary) << old;
        }
        ASSERT_TRUE(as_user::type_into(page.Edit4, QString::fromStdString(file.string())));
        ASSERT_TRUE(as_user::type_into(page.Memo4, QString(1500, 'b')));
    }
    // Counts entries of any name, so a temporary file left beside the target would make it 2.
    std::size_t files_in_folder() const
    {
        return std::size_t(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()));
    }

    ui_test::Temp_Program_Folders folders;
    testsupport::Recording_Ui ui;
    testsupport::Temp_Dir dir;
    // Must stay below `dir`, since members are initialised in declaration order and this one reads
    // it.
    const std::filesystem::path file = dir / "MyScopeConfig.csv";
    const std::string old = std::string(4890, 'o');
    TScope_Page_HLLT_F page{nullptr};
};

TEST_F(HlltPageSave, AFullDiskKeepsTheOldFileAndSaysTheSaveFailed)
{
    {
        // 1024 is less than the 1502 bytes to be written (memo plus CR LF); the block confines the
        // limit to the click.
        testsupport::File_Size_Limit limit(1024);
        ASSERT_TRUE(as_user::click(page.Button13));
    }
    EXPECT_EQ(testsupport::read_bytes(file), old);
    EXPECT_EQ(files_in_folder(), 1u);
    ASSERT_EQ(ui.messages, std::vector<std::string>{"Failed to save the file!"});
}

TEST_F(HlltPageSave, ARoomyDiskTakesTheMemoEndedByCrLf)
{
    ASSERT_TRUE(as_user::click(page.Button13));
    EXPECT_TRUE(ui.messages.empty());
    // The new content is shorter than the old 4890 bytes, so overwriting without truncating would
    // leave a tail of 'o' and fail here.
    EXPECT_EQ(testsupport::read_bytes(file), std::string(1500, 'b') + "\r\n");
    EXPECT_EQ(files_in_folder(), 1u);
}

} // namespace

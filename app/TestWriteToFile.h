// Writes text line by line into a new file (an existing file is emptied). Each line
// ends in a single line feed. A file that cannot be opened makes every write a no-op,
// without an error; callers that need to know ask Good().
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

class TestWriteToFile {
public:
    explicit TestWriteToFile(const std::filesystem::path& file_name);
    ~TestWriteToFile();
    TestWriteToFile(const TestWriteToFile&) = delete;
    TestWriteToFile& operator=(const TestWriteToFile&) = delete;

    // Writes the bytes of the text and one line feed; false when the file is not open
    // or the write failed.
    bool Write_Text(const std::string& text);
    bool Is_Open() const { return fp != nullptr; }
    // True while the file is open and everything written so far reached it.
    bool Good();

    const std::filesystem::path& File_Name() const { return strFileName; }

private:
    std::filesystem::path strFileName;
    std::FILE* fp = nullptr;
    bool bFailed = false;
};

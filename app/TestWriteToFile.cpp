/*
 * Owns one C stream from construction to destruction and remembers the first write failure for
 * good.
 */
#include "app/TestWriteToFile.h"

TestWriteToFile::TestWriteToFile(const std::filesystem::path& file_name) : strFileName(file_name)
{
    fp = std::fopen(strFileName.c_str(), "wb");
}

TestWriteToFile::~TestWriteToFile()
{
    if (fp) std::fclose(fp);
}

bool TestWriteToFile::Write_Text(const std::string& text)
{
    if (!fp) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), fp) == text.size();
    // The line feed is attempted even after a short text write, since fputc stands left of the &&.
    ok = std::fputc('\n', fp) != EOF && ok;
    if (!ok) bFailed = true;
    return ok;
}

bool TestWriteToFile::Good()
{
    if (!fp) return false;
    // Buffered bytes can fail as late as the flush, so it comes before the verdict.
    if (std::fflush(fp) != 0 || std::ferror(fp)) bFailed = true;
    return !bFailed;
}

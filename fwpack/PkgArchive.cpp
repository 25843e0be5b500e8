/*
 * Reads and writes encrypted Zip packages through libarchive. Reading starts with OpenReader and
 * steps through the items with NextItem; the entry it hands out belongs to the reader and holds
 * its values just until the next header is read. Extraction to a folder makes two passes over the
 * package, one to check the paths and one to write. Creation runs from WritePackageArchive through
 * WriteZip to WriteEntry and ends with a rename. Helpers report failure as false or an empty
 * result, which the public functions pass on as -1 or nullopt.
 */
#include "fwpack/PkgArchive.h"

#include "fwpack/PkgSettings.h"
#include "fwpack/PkgText.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <system_error>

namespace fwpack {

namespace fs = std::filesystem;

namespace {

// Used both as libarchive's read block size and as the size of the copy buffers, so memory use
// here does not grow with an item's size.
constexpr size_t kBlockSize = 64 * 1024;

struct ReaderDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
// Freeing also closes an archive that is still open, but the result is dropped here. WriteZip
// therefore closes explicitly on its success path.
struct WriterDeleter {
    void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryDeleter {
    void operator()(archive_entry* e) const { archive_entry_free(e); }
};
using Reader = std::unique_ptr<archive, ReaderDeleter>;
using Writer = std::unique_ptr<archive, WriterDeleter>;
using Entry = std::unique_ptr<archive_entry, EntryDeleter>;

// Owns one descriptor; a negative value means none. Copying is deleted because two owners would
// close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    int get() const { return fd_; }
    // Closes now and reports whether the close succeeded (a failed close can lose written data).
    bool close()
    {
        const int fd = fd_;
        // Cleared before closing so that the destructor cannot close the number again, when it may
        // already belong to another file.
        fd_ = -1;
        return fd >= 0 && ::close(fd) == 0;
    }

private:
    int fd_;
};

// One write call may take only part of the data: of 65536 bytes it may accept 4096, and the loop
// then goes on with the remaining 61440.
bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too; retrying without progress could loop forever.
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Opens a package for reading through its central directory. Without a password the items can
// be listed but encrypted data cannot be read.
Reader OpenReader(const fs::path& file, std::string_view password)
{
    Reader a(archive_read_new());
    if (!a) return {};
    // Zip is the sole format enabled, so libarchive does not recognise other archive types.
    archive_read_support_format_zip_seekable(a.get());
    // libarchive refuses an empty passphrase, so none is added in that case. The std::string copy
    // supplies the terminating zero that a string_view does not promise.
    if (!password.empty() && archive_read_add_passphrase(a.get(), std::string(password).c_str()) != ARCHIVE_OK) return {};
    if (archive_read_open_filename(a.get(), file.c_str(), kBlockSize) != ARCHIVE_OK) return {};
    return a;
}

enum class Next { Item, End, Error };

Next NextItem(archive* a, archive_entry** entry)
{
    const int r = archive_read_next_header(a, entry);
    if (r == ARCHIVE_EOF) return Next::End;
    // A warning still leaves a usable entry, so it counts as an item. The remaining codes, among
    // them ARCHIVE_RETRY, end the walk as Error.
    if (r == ARCHIVE_OK || r == ARCHIVE_WARN) return Next::Item;
    return Next::Error;
}

bool ItemPath(archive_entry* e, std::string& path)
{
    const char* p = archive_entry_pathname_utf8(e);
    // The UTF-8 form is null when the stored name cannot be converted; the name as libarchive
    // otherwise gives it is used then, so path is not certain to be valid UTF-8.
    if (!p) p = archive_entry_pathname(e);
    if (!p) return false;
    path = p;
    return true;
}

// A hard link entry can carry the type of a regular file, so the type alone does not rule links
// out.
bool IsRegularFile(archive_entry* e)
{
    return archive_entry_filetype(e) == AE_IFREG && archive_entry_hardlink(e) == nullptr;
}

bool IsFolder(archive_entry* e)
{
    return archive_entry_filetype(e) == AE_IFDIR && archive_entry_hardlink(e) == nullptr;
}

// Gives 0 for an unset size as well as for an empty item. A caller that must tell them apart asks
// archive_entry_size_is_set itself, as ExtractAll does.
uint64_t ListedSize(archive_entry* e)
{
    return archive_entry_size_is_set(e) && archive_entry_size(e) > 0 ? static_cast<uint64_t>(archive_entry_size(e)) : 0;
}

// Where an item lands below the output folder. Stored paths come from outside: one that is
// absolute or climbs with ".." could write anywhere, so it has no place. Backslashes count as
// separators, as they do for packages made on Windows.
std::optional<fs::path> PlaceBelow(const fs::path& folder, std::string_view stored, fs::path& relative)
{
    std::string s(stored);
    for (auto& c : s)
        if (c == '\\') c = '/';
    // Tested after the replacement above, so a leading backslash is refused like a leading slash.
    if (s.empty() || s.front() == '/') return std::nullopt;
    relative.clear();
    size_t start = 0;
    // With "a/" the second round starts at 2, equal to the size, and sees an empty part; start
    // then becomes 3 and the loop ends.
    while (start <= s.size()) {
        size_t end = s.find('/', start);
        if (end == std::string::npos) end = s.size();
        const std::string_view part(s.data() + start, end - start);
        // Refused wherever it occurs, even in "a/../b", which would stay inside.
        if (part == "..") return std::nullopt;
        // Empty and "." parts are dropped: "a//./b\c" becomes a/b/c, and "./" leaves relative
        // empty, meaning the output folder itself.
        if (!part.empty() && part != ".") relative /= std::string(part);
        start = end + 1;
    }
    return folder / relative;
}

// Checks every item before anything is written: each must be a file or a folder placed below
// the output folder. Links are refused: a link stored in a package could point anywhere, and a
// later item written through it would land there.
bool AllItemsStayInside(const fs::path& packageFile, const fs::path& outputFolder)
{
    // Names and types come from the headers, so no password is needed for this pass.
    Reader a = OpenReader(packageFile, {});
    if (!a) return false;
    archive_entry* e = nullptr;
    for (;;) {
        const Next n = NextItem(a.get(), &e);
        if (n == Next::End) return true;
        if (n == Next::Error) return false;
        std::string stored;
        fs::path relative;
        if (!ItemPath(e, stored) || !PlaceBelow(outputFolder, stored, relative)) return false;
        if (IsFolder(e)) continue;
        // A file with an empty relative path would take the place of the output folder; a folder
        // item with one is harmless and was passed over above.
        if (!IsRegularFile(e) || relative.empty()) return false;
    }
}

// Copies the current item's data to a file. limit: the most bytes the item may hold.
bool ExtractItemToFile(archive* a, const fs::path& target, uint64_t limit)
{
    std::error_code ec;
    // Looks at the entry itself, not at what a link points to, so that a link is recognised and
    // removed below.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (fs::is_directory(st)) return false;
    // Replace whatever non-file lies there (a link among them) instead of writing through it.
    if (fs::exists(st) && !fs::is_regular_file(st) && !fs::remove(target, ec)) return false;
    // O_NOFOLLOW makes the open fail if a link appears at the target after the check above. An
    // existing regular file is emptied and reused.
    FileDescriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.get() < 0) return false;
    std::vector<uint8_t> buf(kBlockSize);
    uint64_t total = 0;
    for (;;) {
        const la_ssize_t n = archive_read_data(a, buf.data(), buf.size());
        if (n < 0) return false;
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        // Checked before the write. With a limit of 70000, a first block of 65536 is written; a
        // second of 5000 brings the total to 70536 and fails with none of it written. The partial
        // file stays on disk.
        if (total > limit) return false;
        if (!WriteAll(out.get(), buf.data(), static_cast<size_t>(n))) return false;
    }
    return out.close();
}

bool ExtractAll(const fs::path& packageFile, const fs::path& outputFolder, std::string_view password)
{
    // The whole package is checked first, so a bad path in the last item stops the extraction
    // before the first is written. The loop below repeats the checks because the package is opened
    // anew and may have changed. A failure there, such as a wrong password, leaves the items
    // already extracted in place.
    if (!AllItemsStayInside(packageFile, outputFolder)) return false;
    Reader a = OpenReader(packageFile, password);
    if (!a) return false;
    std::error_code ec;
    fs::create_directories(outputFolder, ec);
    if (ec) return false;
    archive_entry* e = nullptr;
    for (;;) {
        const Next n = NextItem(a.get(), &e);
        if (n == Next::End) return true;
        if (n == Next::Error) return false;
        std::string stored;
        fs::path relative;
        std::optional<fs::path> target;
        if (!ItemPath(e, stored) || !(target = PlaceBelow(outputFolder, stored, relative))) return false;
        if (IsFolder(e)) {
            fs::create_directories(*target, ec);
            if (ec) return false;
            continue;
        }
        if (!IsRegularFile(e) || relative.empty()) return false;
        // An item may lie in a folder that has no entry of its own in the package.
        fs::create_directories(target->parent_path(), ec);
        if (ec) return false;
        // Without a recorded size there is nothing to hold the data against; the 0 from ListedSize
        // would refuse the first byte.
        const uint64_t limit = archive_entry_size_is_set(e) ? ListedSize(e) : std::numeric_limits<uint64_t>::max();
        if (!ExtractItemToFile(a.get(), *target, limit)) return false;
    }
}

// Decrypts the first item in memory and throws the bytes away.
bool TestFirstItem(const fs::path& packageFile, std::string_view password)
{
    Reader a = OpenReader(packageFile, password);
    if (!a) return false;
    archive_entry* e = nullptr;
    if (NextItem(a.get(), &e) != Next::Item) return false;
    // An unencrypted item would read correctly with any password and so prove nothing.
    if (!archive_entry_is_encrypted(e) || !IsRegularFile(e)) return false;
    std::vector<uint8_t> buf(kBlockSize);
    // Traditional Zip encryption checks a password against very few bits up front, so a wrong one
    // can get past that. Reading to the end lets libarchive compare the checksum too, and a
    // mismatch comes back as a negative result.
    for (;;) {
        const la_ssize_t n = archive_read_data(a.get(), buf.data(), buf.size());
        if (n < 0) return false;
        if (n == 0) return true;
    }
}

bool WriteEntry(archive* a, const PackageEntry& item, std::vector<uint8_t>& buf)
{
    // O_NONBLOCK keeps the open from hanging on a named pipe that has no writer.
    FileDescriptor in(::open(item.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    // A source that is neither a file nor a folder, such as a pipe, is stored as an empty entry:
    // with size 0 the copy loop does not run.
    const uint64_t size = S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
    Entry e(archive_entry_new());
    if (!e) return false;
    archive_entry_set_pathname_utf8(e.get(), item.storedPath.c_str());
    archive_entry_set_filetype(e.get(), AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    // libarchive encrypts an entry only once data reaches it: an empty file is stored without
    // encryption (there is nothing to protect), which every Zip reader accepts.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(size));
    archive_entry_set_mtime(e.get(), st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    if (archive_write_header(a, e.get()) != ARCHIVE_OK) return false;
    // Exactly the size announced in the header: a file that shrinks meanwhile fails the build.
    uint64_t left = size;
    while (left > 0) {
        // Reading at most left bytes also ignores data appended to the file after fstat.
        const ssize_t n = ::read(in.get(), buf.data(), static_cast<size_t>(std::min<uint64_t>(left, buf.size())));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (archive_write_data(a, buf.data(), static_cast<size_t>(n)) != n) return false;
        left -= static_cast<uint64_t>(n);
    }
    // Finishing the entry flushes the compressor, so late write errors show up here.
    return archive_write_finish_entry(a) == ARCHIVE_OK;
}

// Leaves fd open, since archive_write_open_fd does not take it over; WritePackageArchive closes
// it. Entries are written in the table's key order and share one buffer.
bool WriteZip(int fd, const EntryTable& entries, std::string_view password)
{
    Writer a(archive_write_new());
    if (!a) return false;
    if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK) return false;
    if (archive_write_set_options(a.get(), "zip:compression=deflate,zip:compression-level=5,zip:encryption=zipcrypt") != ARCHIVE_OK)
        return false;
    if (archive_write_set_passphrase(a.get(), std::string(password).c_str()) != ARCHIVE_OK) return false;
    // A Zip archive ends with its central directory: no block padding after it.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    if (archive_write_open_fd(a.get(), fd) != ARCHIVE_OK) return false;
    std::vector<uint8_t> buf(kBlockSize);
    for (const auto& [key, item] : entries)
        if (!WriteEntry(a.get(), item, buf)) return false;
    // The central directory is written during this close, so without its success the archive is
    // incomplete.
    return archive_write_close(a.get()) == ARCHIVE_OK;
}

} // namespace

int WritePackageArchive(const EntryTable& entries, const fs::path& packagePath, std::string_view password)
{
    if (!IsValidPassword(password)) return -1;
    // For out/a.img the pattern is out/.a.img.XXXXXX. Staying in the same folder keeps the rename
    // within one file system, where it replaces the target in a single step.
    std::string temp = (packagePath.parent_path() / ("." + packagePath.filename().native() + ".XXXXXX")).native();
    // mkostemp overwrites the six X characters in temp, which afterwards holds the real name for
    // rename and unlink.
    FileDescriptor fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return -1;
    // mkostemp creates the file readable by its owner alone; this gives it ordinary file
    // permissions.
    bool ok = ::fchmod(fd.get(), 0644) == 0;
    ok = ok && WriteZip(fd.get(), entries, password);
    // close() stands first so that it runs even when ok is already false.
    ok = fd.close() && ok;
    ok = ok && ::rename(temp.c_str(), packagePath.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return -1;
    }
    return 0;
}

int ExtractPackage(const fs::path& packageFile, const fs::path& outputFolder, bool testOnly, std::string_view password)
{
    if (!IsValidPassword(password)) return -1;
    const bool ok = testOnly ? TestFirstItem(packageFile, password) : ExtractAll(packageFile, outputFolder, password);
    return ok ? 0 : -1;
}

int ExtractPackageToMemory(const fs::path& packageFile, uint8_t* buffer, std::string_view password)
{
    if (!IsValidPassword(password) || buffer == nullptr) return -1;
    Reader a = OpenReader(packageFile, password);
    if (!a) return -1;
    archive_entry* e = nullptr;
    Next n = NextItem(a.get(), &e);
    if (n != Next::Item || !archive_entry_is_encrypted(e)) return -1;
    std::vector<uint8_t> buf(kBlockSize);
    uint64_t offset = 0;
    for (; n == Next::Item; n = NextItem(a.get(), &e)) {
        // Folder items fail the call here, unlike in ExtractAll, which creates them.
        if (!IsRegularFile(e)) return -1;
        // The caller sized the buffer from the listing, which gives each size's low 32 bits.
        const uint64_t limit = static_cast<uint32_t>(ListedSize(e));
        uint64_t written = 0;
        for (;;) {
            const la_ssize_t got = archive_read_data(a.get(), buf.data(), buf.size());
            if (got < 0) return -1;
            if (got == 0) break;
            // Cannot wrap below zero, because written grows by take, which never exceeds room.
            const uint64_t room = limit - written;
            const size_t take = static_cast<size_t>(std::min<uint64_t>(room, static_cast<uint64_t>(got)));
            // With limit 100, 60 bytes written and 50 read, room is 40: 40 bytes are copied and
            // the check below then fails the call.
            std::memcpy(buffer + offset + written, buf.data(), take);
            written += take;
            if (take < static_cast<size_t>(got)) return -1;
        }
        // Advances by the bytes copied, not by the listed size, so items follow one another
        // without gaps.
        offset += written;
    }
    return n == Next::End ? 0 : -1;
}

std::optional<std::vector<PackageItem>> ListPackage(const fs::path& packageFile)
{
    Reader a = OpenReader(packageFile, {});
    if (!a) return std::nullopt;
    std::vector<PackageItem> items;
    archive_entry* e = nullptr;
    for (;;) {
        const Next n = NextItem(a.get(), &e);
        if (n == Next::End) return items;
        if (n == Next::Error) return std::nullopt;
        PackageItem item;
        // One item without a readable name voids the whole listing instead of being skipped.
        if (!ItemPath(e, item.path)) return std::nullopt;
        item.size = ListedSize(e);
        item.encrypted = archive_entry_is_encrypted(e) != 0;
        item.regularFile = IsRegularFile(e);
        items.push_back(std::move(item));
    }
}

// The records array must have room for every item, folders included; count is written, not read as
// a capacity. Both stay untouched when the listing fails.
int ReadPackageInfo(const fs::path& packageFile, PkgItemInfo* records, int32_t* count)
{
    if (records == nullptr || count == nullptr) return -1;
    const auto items = ListPackage(packageFile);
    if (!items || items->size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return -1;
    *count = static_cast<int32_t>(items->size());
    for (size_t i = 0; i < items->size(); ++i) {
        std::string_view path = (*items)[i].path;
        while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
        // Trailing separators are gone by now, so the folder item "a/b/" gives "b" rather than an
        // empty name.
        const size_t slash = path.find_last_of("/\\");
        if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
        const std::u16string name = Utf8ToUtf16(path);
        PkgItemInfo record {};
        // One place stays free, so the zero from the record's initialisation ends the name.
        const size_t len = std::min(name.size(), sizeof record.name - 1);  // longer names are cut
        // Keeps the low byte of each UTF-16 unit: U+00E9 becomes 0xE9, while U+4E2D becomes 0x2D.
        for (size_t k = 0; k < len; ++k) record.name[k] = static_cast<char>(name[k] & 0xFF);
        // Keeps the low 32 bits, as ExtractPackageToMemory does for its limit: 5368709120 is given
        // as 1073741824.
        record.size = static_cast<uint32_t>((*items)[i].size);
        records[i] = record;
    }
    return 0;
}

} // namespace fwpack

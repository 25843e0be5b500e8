// Where the program's files are. The program folder holds what ships with it (Language/,
// Data/, icons, help); the user data folder holds everything the program writes (APP.ini,
// logs, user files). The user data folder is the program folder when that is writable;
// otherwise $XDG_DATA_HOME/Vadoz_Soft (or ~/.local/share/Vadoz_Soft), seeded from the
// shipped defaults on first use. Tests point both at temporary folders.
#pragma once
#include <filesystem>
#include <string>

namespace platform {

struct AppPaths {
    static std::filesystem::path program_dir();
    static std::filesystem::path program_file();
    static std::filesystem::path user_dir();

    // Resolves a relative name written with either separator ("Data\\PFDD\\x.xml")
    // against the program folder / the user data folder.
    static std::filesystem::path program_path(const std::string& relative);
    static std::filesystem::path user_path(const std::string& relative);

    // A file the program both ships and writes (APP.ini): its place in the user data
    // folder, copied there from the program folder the first time.
    static std::filesystem::path seeded_user_file(const std::string& relative);
    // A folder the program both ships and writes into (Data/UDG): its place in the user
    // data folder, made there the first time from the shipped folder with the files it
    // holds (not its subfolders). Nothing is made when the program ships no such folder.
    static std::filesystem::path seeded_user_folder(const std::string& relative);

    // Overrides for tests and embedding; empty paths restore the defaults. Each returns the
    // override it replaces (empty: there was none), so that a caller can put it back.
    static std::filesystem::path set_program_dir(const std::filesystem::path& p);
    static std::filesystem::path set_user_dir(const std::filesystem::path& p);
};

// Joins a name that came from outside (user, file, drive) to a folder, refusing anything
// that would leave the folder (separators, "..", absolute paths, empty names) and names
// with control characters.
// Returns false (and leaves out alone) when the name is refused.
bool safe_join(const std::filesystem::path& folder, const std::string& name, std::filesystem::path& out);

} // namespace platform

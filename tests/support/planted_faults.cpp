// A program with one deliberate fault for each sanitizer build, run by
// check_sanitizer_report.sh: the report it draws must name this file and the fault's line.
// Without a symbolizer the runtimes print bare addresses, and every report of the tests
// and the fuzz runs would then be as blind.
#include <cstring>
#include <thread>

namespace {

int shared_count = 0;   // two threads change it with no lock

} // namespace

int main(int argc, char** argv)
{
    const char* kind = argc > 1 ? argv[1] : "";
    if (std::strcmp(kind, "heap-overflow") == 0) {
        char* const bytes = new char[4];
        const int past_the_end = argc + 2;   // 4: one past the last byte, unknown to the compiler
        const char c = bytes[past_the_end];   // planted: heap-overflow
        delete[] bytes;
        return c;
    }
    if (std::strcmp(kind, "race") == 0) {
        std::thread other([] { ++shared_count; });   // planted: race
        ++shared_count;   // planted: race
        other.join();
        return 0;
    }
    return 2;
}

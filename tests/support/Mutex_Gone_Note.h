// ThreadSanitizer knows a mutex by its address, and a std::mutex tells it nothing when it
// goes: the mutex of a test object on the stack lives on in the sanitizer's lock graph, and
// a later test's unrelated mutex made at the same address inherits its lock order. A
// whole-program run then reports an inversion between two tests' locks that never met (a
// test clock's lock, taken while the log holds its own to read the clock, and a link
// factory's lock of a later test, held while the link logs its close). Declared right after
// a mutex, this tells the sanitizer that the mutex is gone as the object goes; without
// ThreadSanitizer it does nothing.
#pragma once
#include <mutex>

#if defined(__SANITIZE_THREAD__)
#define VADOZ_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VADOZ_TEST_TSAN 1
#endif
#endif

#ifdef VADOZ_TEST_TSAN
extern "C" void __tsan_mutex_destroy(void* addr, unsigned flags);
#endif

namespace testsupport {

class Mutex_Gone_Note {
public:
    explicit Mutex_Gone_Note(std::mutex& m) : m_(m) {}
    ~Mutex_Gone_Note()
    {
#ifdef VADOZ_TEST_TSAN
        __tsan_mutex_destroy(&m_, 0);
#endif
    }
    Mutex_Gone_Note(const Mutex_Gone_Note&) = delete;
    Mutex_Gone_Note& operator=(const Mutex_Gone_Note&) = delete;

private:
    [[maybe_unused]] std::mutex& m_;   // told only to ThreadSanitizer
};

} // namespace testsupport

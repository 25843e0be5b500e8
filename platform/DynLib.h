// A shared library loaded at run time by name.
#pragma once
#include <string>

namespace platform {

class DynLib {
public:
    DynLib() = default;
    explicit DynLib(const std::string& name) { open(name); }
    ~DynLib() { close(); }
    DynLib(const DynLib&) = delete;
    DynLib& operator=(const DynLib&) = delete;

    bool open(const std::string& name);
    void close();
    bool is_open() const { return handle_ != nullptr; }
    void* symbol(const char* name) const;
    template <class F> F function(const char* name) const { return reinterpret_cast<F>(symbol(name)); }
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace platform

#include "platform/DynLib.h"

#include <dlfcn.h>

namespace platform {

bool DynLib::open(const std::string& name)
{
    close();
    handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* e = ::dlerror();
        error_ = e ? e : "dlopen failed";
        return false;
    }
    error_.clear();
    return true;
}

void DynLib::close()
{
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}

void* DynLib::symbol(const char* name) const
{
    if (!handle_) return nullptr;
    ::dlerror();
    return ::dlsym(handle_, name);
}

} // namespace platform

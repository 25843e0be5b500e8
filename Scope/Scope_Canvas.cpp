// The factory of the plots' canvases (see Scope_Canvas.h).
#include "Scope/Scope_Canvas.h"

#include "platform/Error.h"

#include <mutex>
#include <stdexcept>

namespace {
std::mutex g_factory_lock;
Scope_Canvas_Factory g_factory;
}

void Set_Scope_Canvas_Factory(Scope_Canvas_Factory factory)
{
    std::lock_guard lk(g_factory_lock);
    g_factory = std::move(factory);
}

std::unique_ptr<IScope_Canvas> Make_Scope_Canvas()
{
    // The factory is copied under the lock and called after its release, so a factory that takes
    // long, or that itself installs another, neither holds up other threads nor locks this mutex
    // twice.
    Scope_Canvas_Factory f;
    {
        std::lock_guard lk(g_factory_lock);
        f = g_factory;
    }
    if (!f) throw platform::app_error("No canvas factory is installed!");
    auto c = f();
    if (!c) throw platform::app_error("The canvas factory made no canvas!");
    return c;
}

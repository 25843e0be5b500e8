// A notice a hardware configuration gives when it ends. A window that shows a configuration
// it does not own (a parameter data set's) watches it and lets go of it before the memory
// goes. The watchers run on the thread that frees the configuration, from its destructor;
// a watcher may not touch the configuration any more once it has returned.
#pragma once
#include <functional>
#include <map>
#include <mutex>
#include <utility>

class HWC_End_Notice {
public:
    using Watcher = std::function<void()>;

    HWC_End_Notice() = default;
    // A copy of a configuration is a new configuration: it has no watchers.
    HWC_End_Notice(const HWC_End_Notice&) {}
    HWC_End_Notice& operator=(const HWC_End_Notice&) { return *this; }
    ~HWC_End_Notice()
    {
        std::map<int, Watcher> now;
        {
            std::lock_guard lk(mtx);
            now.swap(watchers);
        }
        for (auto& [id, w] : now)
            if (w) w();
    }

    // Adds a watcher; the id takes it away again.
    int Watch(Watcher w)
    {
        std::lock_guard lk(mtx);
        watchers.emplace(++last, std::move(w));
        return last;
    }
    void Unwatch(int id)
    {
        std::lock_guard lk(mtx);
        watchers.erase(id);
    }

private:
    std::mutex mtx;
    std::map<int, Watcher> watchers;
    int last = 0;
};

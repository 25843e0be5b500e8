#include "param/CModelInfo_V2.h"

#include <algorithm>

void CModelInfo_V2::Assign(const CModelInfo_V2& source)
{
    if (&source == this) return;
    nParaReadSource = source.nParaReadSource;
    strMemo = source.strMemo;
    ModelItemList.clear();
    ModelItemList.insert(ModelItemList.end(), source.ModelItemList.begin(), source.ModelItemList.end());
}

bool CModelInfo_V2::Setup(const std::vector<ModelItem>& list)
{
    // A slot is the text rounded down to 16 bytes plus 16, so a text of 1024 bytes or
    // more would need a slot above the readers' 1024.
    if (list.size() > kMaxItems) {
        strLastErr = "Model information holds " + std::to_string(list.size()) + " items, more than " +
                     std::to_string(kMaxItems) + "!";
        return false;
    }
    int64_t total = 0;
    for (const auto& item : list) {
        if (item.Title.size() >= kMaxSlot || item.Content.size() >= kMaxSlot) {
            strLastErr = "Model information text of " +
                         std::to_string(std::max(item.Title.size(), item.Content.size())) +
                         " bytes is too long (at most " + std::to_string(kMaxSlot - 1) + ")!";
            return false;
        }
        total += int64_t(item.Title.size() / 16 * 16) + int64_t(item.Content.size() / 16 * 16) + 48;
    }
    SID = 17;
    SSIZE = int32_t(total + 32);
    return true;
}

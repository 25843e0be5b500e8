#include "param/CModelInfo_V2.h"

void CModelInfo_V2::Assign(const CModelInfo_V2& source)
{
    if (&source == this) return;
    nParaReadSource = source.nParaReadSource;
    strMemo = source.strMemo;
    ModelItemList.clear();
    ModelItemList.insert(ModelItemList.end(), source.ModelItemList.begin(), source.ModelItemList.end());
}

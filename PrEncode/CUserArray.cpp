#include "PrEncode/CUserArray.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

CUserArray::CUserArray(int length)
{
    if (length <= 0) throw platform::app_error("Array Length Must Positive Number");
    comments.assign(size_t(length), std::string());
    values.assign(size_t(length), 0);
    arrayLength = length;
}

std::string CUserArray::Get_Comment(int index) const
{
    if (index < 0 || index >= arrayLength || size_t(index) >= comments.size()) return {};
    return comments[size_t(index)];
}

bool CUserArray::Set_Comment(int index, const std::string& text)
{
    if (index < 0 || index >= arrayLength || size_t(index) >= comments.size()) return false;
    comments[size_t(index)] = text;
    return true;
}

bool CUserArray::Clear()
{
    for (auto& c : comments) c.clear();
    for (auto& v : values) v = 0;
    return true;
}

bool CUserArray::Copy(const CUserArray& other)
{
    try {
        if (&other == this) return true;
        comments.clear();
        values.clear();
        arrayLength = 0;
        if (other.arrayLength < 1) throw platform::app_error("Size is null!");
        comments = other.comments;
        values = other.values;
        comments.resize(size_t(other.arrayLength));
        values.resize(size_t(other.arrayLength), 0);
        arrayLength = other.arrayLength;
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Last_Err_Text = e.what();
        ErrMsg::Log_Err(400, e.what(), ErrMsg::Name_At::Second);
        Add_Msg_Time(e.what());
        return false;
    }
}

bool CUserArray::Compare(const CUserArray&) const { return true; }

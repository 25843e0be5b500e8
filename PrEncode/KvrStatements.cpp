// The PR program object: allocation, header fields, element addresses and the statement
// list operations.
#include "PrEncode/KvrStatements.h"

#include "PrEncode/Pr_Fail.h"
#include "PrEncode/Pr_Numbers.h"

namespace {

constexpr int32_t Default_Data_Base = 9408;    // 0x24C0
constexpr int32_t Default_User_Base = 12160;   // 0x2F80
constexpr int32_t Default_Data_Size = 800;

// The element at a word address, truncated toward zero, or -1 outside 0..size-1.
int address_to_index(int address, int base, int size)
{
    const int64_t i = (int64_t(address) - int64_t(base)) / 2;
    return (i >= 0 && i < int64_t(size)) ? int(i) : -1;
}

int index_to_address(int index, int base, int size)
{
    if (index < 0 || index >= size) throw platform::app_error("[Alarm] : Address error!!");
    return int(int64_t(base) + 2 * int64_t(index));
}

bool serves(const KvrStatement& st, const std::string& number)
{
    for (const auto& part : pr_split_delimited(st.strPrIndex, '|'))
        if (part == number) return true;
    return false;
}

} // namespace

KvrStatements::KvrStatements() { Init(); }

KvrStatements::KvrStatements(int statementAddressHeader, int capacity, int userArraySize)
{
    Init();
    Create_Alocation(statementAddressHeader, capacity, userArraySize);
}

KvrStatements::~KvrStatements() { Free_Alocation(); }

bool KvrStatements::Init()
{
    try {
        prValueList.reset();
        prValueListCount = 0;
        capacity = 0;
        type_b_ver = 0;
        data_array_base_addr = user_array_base_addr = 0;
        data_array_size = user_array_size = 0;
        statementsList.reset();
        StatementAddressHeader = 0;
        StatementBinary.reset();
        iCompilerIndex = 0;
        UserData.reset();
        return true;
    } catch (const std::exception& e) {
        return pr_fail::report(e.what());
    }
}

bool KvrStatements::Create_Alocation(int statementAddressHeader, int capacity_, int userArraySize)
{
    try {
        if (!Free_Alocation()) throw platform::app_error("Free old allocations failed! ");
        statementsList.emplace();
        StatementAddressHeader = statementAddressHeader;
        if (capacity_ < 0) throw platform::app_error("The capacity must not be negative!");
        StatementBinary.emplace(size_t(capacity_), uint16_t(0));
        type_b_ver = 0;
        data_array_base_addr = Default_Data_Base;
        user_array_base_addr = Default_User_Base;
        data_array_size = Default_Data_Size;
        user_array_size = userArraySize;
        UserData = std::make_unique<CUserArray>(userArraySize);
        prValueList.reset();
        prValueListCount = 0;
        capacity = capacity_;
        iCompilerIndex = 0;
        return true;
    } catch (const std::exception& e) {
        return pr_fail::report(e.what());
    }
}

bool KvrStatements::Free_Alocation()
{
    try {
        statementsList.reset();
        UserData.reset();
        StatementBinary.reset();
        prValueList.reset();
        StatementAddressHeader = 0;
        capacity = 0;
        iCompilerIndex = 0;
        prValueListCount = 0;
        type_b_ver = 0;
        data_array_base_addr = user_array_base_addr = 0;
        data_array_size = user_array_size = 0;
        return true;
    } catch (const std::exception& e) {
        return pr_fail::report(e.what());
    }
}

bool KvrStatements::CleanData()
{
    try {
        if (statementsList) statementsList->clear();
        if (StatementBinary) std::fill(StatementBinary->begin(), StatementBinary->end(), uint16_t(0));
        if (UserData) UserData->Clear();
        prValueList.reset();
        iCompilerIndex = 0;
        return true;
    } catch (const std::exception& e) {
        return pr_fail::report(e.what());
    }
}

bool KvrStatements::Set_Type_B_Ver(int ver)
{
    type_b_ver = ver;
    return true;
}

bool KvrStatements::Get_Type_B_Ver(int& ver) const
{
    ver = type_b_ver;
    return true;
}

bool KvrStatements::Set_Data_Array(int base, int size)
{
    data_array_base_addr = base;
    data_array_size = size;
    return true;
}

bool KvrStatements::Get_Data_Array(int& base, int& size) const
{
    base = data_array_base_addr;
    size = data_array_size;
    return true;
}

bool KvrStatements::Set_User_Array(int base, int size)
{
    user_array_base_addr = base;
    user_array_size = size;
    return true;
}

bool KvrStatements::Get_User_Array(int& base, int& size) const
{
    base = user_array_base_addr;
    size = user_array_size;
    return true;
}

int16_t KvrStatements::Get_Data_Array_Size() const { return int16_t(data_array_size); }
int16_t KvrStatements::Get_User_Array_Size() const { return int16_t(user_array_size); }

int KvrStatements::Data_Index_To_Address(int index) const
{
    return index_to_address(index, data_array_base_addr, data_array_size);
}

int KvrStatements::User_Index_To_Address(int index) const
{
    return index_to_address(index, user_array_base_addr, user_array_size);
}

int KvrStatements::Data_Address_To_Index(int address) const
{
    return address_to_index(address, data_array_base_addr, data_array_size);
}

int KvrStatements::User_Address_To_Index(int address) const
{
    return address_to_index(address, user_array_base_addr, user_array_size);
}

KvrStatement* KvrStatements::GetStatement(int prNumber, bool create)
{
    try {
        const std::string number = std::to_string(prNumber);
        if (statementsList)
            for (auto& st : *statementsList)
                if (st && serves(*st, number)) return st.get();
        if (!create) return nullptr;
        if (!statementsList) throw platform::app_error("No statement list");
        statementsList->push_back(std::make_unique<KvrStatement>(prNumber));
        KvrStatement* made = statementsList->back().get();
        CompileStatement();
        return made;
    } catch (...) {
        pr_fail::unke();
        return nullptr;
    }
}

int KvrStatements::GetStatementIndex(int prNumber) const
{
    try {
        if (!statementsList) return -1;
        const std::string number = std::to_string(prNumber);
        for (size_t i = 0; i < statementsList->size(); ++i)
            if ((*statementsList)[i] && serves(*(*statementsList)[i], number)) return int(i);
        return -1;
    } catch (...) {
        pr_fail::unke();
        return -1;
    }
}

int KvrStatements::GetStatementIndex(int address, int notFound) const
{
    if (!statementsList) return notFound;
    for (size_t i = 0; i < statementsList->size(); ++i)
        if ((*statementsList)[i] && (*statementsList)[i]->headerAddress == address) return int(i);
    return notFound;
}

bool KvrStatements::ChangeStatementIndex(int prNumber, int position)
{
    try {
        const int serving = GetStatementIndex(prNumber);
        if (serving >= 0) (*statementsList)[size_t(serving)]->RemovePrNum(prNumber);
        if (!statementsList || position < 0 || size_t(position) >= statementsList->size())
            throw platform::app_error("List index out of bounds");
        (*statementsList)[size_t(position)]->AddPrNum(prNumber);
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

bool KvrStatements::ExchangePrIndex(int a, int b)
{
    try {
        // Both positions are looked up before anything changes, so when one statement
        // serves both numbers it ends with only a.
        const int ia = GetStatementIndex(a);
        const int ib = GetStatementIndex(b);
        if (ia >= 0) {
            (*statementsList)[size_t(ia)]->RemovePrNum(a);
            (*statementsList)[size_t(ia)]->AddPrNum(b);
        }
        if (ib >= 0) {
            (*statementsList)[size_t(ib)]->RemovePrNum(b);
            (*statementsList)[size_t(ib)]->AddPrNum(a);
        }
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

bool KvrStatements::AddNewStatement()
{
    try {
        if (!statementsList) throw platform::app_error("No statement list");
        statementsList->push_back(std::make_unique<KvrStatement>());
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

bool KvrStatements::DeleteStatement(int position)
{
    try {
        if (!statementsList || position < 0 || size_t(position) >= statementsList->size())
            throw platform::app_error("List index out of bounds");
        statementsList->erase(statementsList->begin() + position);
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

bool KvrStatements::CopyStatement(int from, int to)
{
    try {
        if (from == to) return true;
        const int n = statementsList ? int(statementsList->size()) : 0;
        if (from < 0 || from >= n || to < 0 || to >= n) return false;
        const KvrStatement& src = *(*statementsList)[size_t(from)];
        KvrStatement& dst = *(*statementsList)[size_t(to)];
        dst.Clear();
        for (const auto& e : src.items) dst.AddOperation(e.strOpA, e.strOpB, e.strOpC, e.strSymbol, e.isHex);
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

bool KvrStatements::MappingFromPrMode(std::span<const int32_t> paths)
{
    try {
        for (int n = 1; n <= 99; ++n) {
            const size_t def = size_t(2 * n);
            if (def + 1 >= paths.size()) break;
            if ((paths[def] & 0x0F) != 0x0B) continue;
            const int at = GetStatementIndex(paths[def + 1], -1);
            if (at >= 0)
                (*statementsList)[size_t(at)]->AddPrNum(n);
            else
                Add_Msg_Time("KvrStatements::MappingFromPrMode() Path" + std::to_string(n) +
                             " doesn't find the statement index!");
        }
        return true;
    } catch (...) {
        return pr_fail::unke();
    }
}

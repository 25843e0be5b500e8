#include "PrEncode/KvrStatements.h"

#include "app/ErrMsg.h"

namespace {

// Every failure of the list operations is reported the same way, with "UNKE".
bool fail_unke(const char* method, int line)
{
    ErrMsg::Last_Err_Text = "UNKE";
    ErrMsg::Log_Err(400, "UNKE", "", method, line);
    Add_Msg_Time("UNKE");
    return false;
}

} // namespace

bool KvrStatements::AddNewStatement()
{
    try {
        statementsList.push_back(std::make_unique<KvrStatement>());
        return true;
    } catch (...) {
        return fail_unke("KvrStatements::AddNewStatement", __LINE__);
    }
}

int KvrStatements::GetStatementIndex(int address, int notFound) const
{
    for (size_t i = 0; i < statementsList.size(); ++i)
        if (statementsList[i] && statementsList[i]->headerAddress == address) return int(i);
    return notFound;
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
                statementsList[size_t(at)]->AddPrNum(n);
            else
                Add_Msg_Time("KvrStatements::MappingFromPrMode() Path" + std::to_string(n) +
                             " doesn't find the statement index!");
        }
        return true;
    } catch (...) {
        return fail_unke("KvrStatements::MappingFromPrMode", __LINE__);
    }
}

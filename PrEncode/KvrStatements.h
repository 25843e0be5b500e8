// The PR program of one device data set: the ordered list of PR statements. The device
// hands it the drive's PR path table so that each statement learns which paths run it.
#pragma once
#include "PrEncode/KvrStatement.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class KvrStatements {
public:
    KvrStatements() = default;
    KvrStatements(const KvrStatements&) = delete;
    KvrStatements& operator=(const KvrStatements&) = delete;

    bool AddNewStatement();
    // The list position of the first statement whose headerAddress equals the address,
    // or notFound.
    int GetStatementIndex(int address, int notFound) const;

    // The path table holds two words per PR path (path n at 2n and 2n + 1). For each path
    // 1 to 99 of the statement type (low four bits of its first word 0xB), the statement
    // that starts at the address in the second word records the path number; a path whose
    // statement is missing is reported in the message pane and the others still map.
    // Paths beyond the end of the table are not looked at.
    bool MappingFromPrMode(std::span<const int32_t> paths);

    std::vector<std::unique_ptr<KvrStatement>> statementsList;
};

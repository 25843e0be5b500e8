// The PR program of one device data set: the ordered list of PR statements, the 16-bit
// program image the drive executes, and the user array that travels with it. The compiler
// turns the statements into the image, the disassembler turns an image from a drive or a
// file back into statements, and the mappings bind PR paths to statements.
//
// Image layout: word 0 is the used length n (counting word 0); words 1 to n-1 are the
// statements one after another, each its expressions' word groups and the end word 0xA100;
// the words from n to the capacity are not used and not cleared by compiling.
//
// The list, the image, the user array and the PR value list can each be absent (after Init
// or Free_Alocation) as well as empty. No operation throws except the address conversions:
// a failure is logged (code 400), shown in the message pane, kept as the last error text,
// and the operation returns false, none or -1.
#pragma once
#include "PrEncode/CUserArray.h"
#include "PrEncode/KvrStatement.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class KvrStatements {
public:
    KvrStatements();
    KvrStatements(int statementAddressHeader, int capacity, int userArraySize);
    ~KvrStatements();
    KvrStatements(const KvrStatements&) = delete;
    KvrStatements& operator=(const KvrStatements&) = delete;

    // Allocation. Init: everything zero or absent. Create_Alocation: a fresh empty program
    // of `capacity` zero words with the default array bases and sizes. Free_Alocation:
    // back to absent and zero. CleanData: no statements, zero words, cleared user array,
    // no PR value list; the allocation stays.
    bool Init();
    bool Create_Alocation(int statementAddressHeader, int capacity, int userArraySize);
    bool Free_Alocation();
    bool CleanData();

    bool Set_Type_B_Ver(int ver);
    bool Get_Type_B_Ver(int& ver) const;
    bool Set_Data_Array(int base, int size);
    bool Get_Data_Array(int& base, int& size) const;
    // Does not resize UserData.
    bool Set_User_Array(int base, int size);
    bool Get_User_Array(int& base, int& size) const;
    int16_t Get_Data_Array_Size() const;
    int16_t Get_User_Array_Size() const;
    // The word address of an element; raises "[Alarm] : Address error!!" outside the array.
    int Data_Index_To_Address(int index) const;
    int User_Index_To_Address(int index) const;
    // The element at a word address (truncated toward zero), or -1 outside the array.
    int Data_Address_To_Index(int address) const;
    int User_Address_To_Index(int address) const;

    // The first statement that serves the PR number; with `create` an unserved number gets
    // a new statement (and the whole list is compiled again).
    KvrStatement* GetStatement(int prNumber, bool create);
    // The list position of the statement serving the PR number, or -1.
    int GetStatementIndex(int prNumber) const;
    // The list position of the first statement whose headerAddress equals the address,
    // or notFound.
    int GetStatementIndex(int address, int notFound) const;
    bool ChangeStatementIndex(int prNumber, int position);
    bool ExchangePrIndex(int a, int b);
    bool AddNewStatement();
    bool DeleteStatement(int position);
    // Replaces the expressions of the statement at `to` by copies of those at `from`.
    bool CopyStatement(int from, int to);

    // Compiles the whole list into the image. A failed compile leaves every image word as
    // it was (the statements' addresses and times and iCompilerIndex show how far it got).
    bool CompileStatement();
    // Steps of the compiler: each writes its word group for the statement and returns
    // whether the image still has room after it.
    bool EncodeOpA(KvrStatement& st, const std::string& kind, const std::string& value);
    bool EncodeOperOpB(KvrStatement& st, const std::string& kind, const std::string& value,
                       const std::string& symbol);
    bool EncodeOpC(KvrStatement& st, const std::string& kind, const std::string& value);
    bool EncodeIfOpB(KvrStatement& st, const std::string& kind, const std::string& value);
    bool EncodeIf(KvrStatement& st, const std::string& symbol, const std::string& value);

    // Rebuilds the statement list from the image (the array bases and sizes must be the
    // drive's). Never reads beyond the capacity.
    bool Disassemble();

    // The path table holds two words per PR path (path n at 2n and 2n + 1). For each path
    // 1 to 99 of the statement type (low four bits of its first word 0xB), the statement
    // that starts at the address in the second word records the path number; a path whose
    // statement is missing is reported in the message pane and the others still map.
    // Paths beyond the end of the table are not looked at.
    bool MappingFromPrMode(std::span<const int32_t> paths);
    // Renumbers the jump targets first..first+count-1 of every condition by the map (old
    // number -> new number, -1 for a path that is gone, which becomes stop). Targets
    // outside the range or beyond the end of the map stay.
    bool JumpIndexMapping(std::span<const int32_t> map, int first, int count);
    // Per PR number 0..count-1 the headerAddress of the statement serving it (0: none);
    // none for a negative count.
    const std::vector<int32_t>* MappingToPrMode(int count);
    // Copies `count` words (clipped to the capacity and to the words given) into the image
    // from word 0 on; clipping to the capacity is logged with code 500.
    void CopyByteCodeFrom(std::span<const uint16_t> words, int count);
    bool Copy_Whole_Statements(const KvrStatements& other);
    // Equal header fields, the same parts present and the same image words; the summary
    // goes into the shared last-error text.
    bool Compare(const KvrStatements& other) const;

    // Diagnostic listings. Save_ByteCodes_As_Text raises "Write Title Error" when the file
    // cannot be written.
    bool Save_ByteCodes_As_Text(const std::filesystem::path& fileName) const;
    bool Save_As_Text_File(const std::filesystem::path& fileName) const;

    std::optional<std::vector<int32_t>> prValueList;
    int32_t prValueListCount = 0;
    int32_t capacity = 0;
    int32_t type_b_ver = 0;
    int32_t data_array_base_addr = 0;
    int32_t user_array_base_addr = 0;
    int32_t data_array_size = 0;
    int32_t user_array_size = 0;
    std::optional<std::vector<std::unique_ptr<KvrStatement>>> statementsList;
    int32_t StatementAddressHeader = 0;
    std::optional<std::vector<uint16_t>> StatementBinary;
    int32_t iCompilerIndex = 0;
    std::unique_ptr<CUserArray> UserData;

private:
    // Writes one word at iCompilerIndex into the image being compiled, while there is room.
    void Put_Word(uint16_t word);
    bool Has_Room() const;
    int Element_Address(const std::string& kind, const std::string& value) const;
    std::string Element_Operand(uint16_t address) const;

    // The image the encoders write: the compile's scratch copy while compiling.
    std::vector<uint16_t>* target_ = nullptr;
    std::vector<uint16_t> scratch_;
};

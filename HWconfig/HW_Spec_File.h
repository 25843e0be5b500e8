// The module catalogue "Data/HW Module Spec.csv": one module model a line (QIP code, model
// name, description, module type text, slot count) after a header line.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Module_Spec {
    std::string QIPCode;
    std::string ModelName;
    std::string Descr;
    std::string ModuleType;
    int32_t SlotCount = 0;
};

class HW_Spec_File {
public:
    // An empty name, or one naming no existing file, reads the catalogue beside the program.
    explicit HW_Spec_File(const std::string& fileName);
    ~HW_Spec_File();
    HW_Spec_File(const HW_Spec_File&) = delete;
    HW_Spec_File& operator=(const HW_Spec_File&) = delete;

    bool LoadSpecFile();
    bool ClearSpecList();
    bool GetSpec(int index, std::string& qipCode, int32_t& slotCount, std::string& moduleType,
                 std::string& descr, std::string& modelName);
    bool GetModelName(int index, std::string& modelName);
    bool GetModuleType(int index, std::string& moduleType);
    bool GetQIPByModelName(const std::string& modelName, std::string& qipCode);
    std::string GetErrText() const { return errText; }
    const std::string& FileName() const { return fileName; }

    std::vector<std::unique_ptr<Module_Spec>> specList;

    // Splits one catalogue line into its fields: commas only; a field that begins with a
    // double quote runs to its closing quote, with "" standing for one quote.
    static std::vector<std::string> Split_Line(const std::string& line);

private:
    const Module_Spec& Row_At(int index) const;

    std::string fileName;
    std::string errText;
};

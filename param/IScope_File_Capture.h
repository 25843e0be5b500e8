// What the file access (File_API) needs of the capture it loads a scope file into or
// exports: the version's reader, the two exports, the loaded file's name and the scope
// type given to every channel. The scope's capture controller implements it with its file
// readers and writers, so this layer names neither them nor the controller.
#pragma once
#include <cstdint>
#include <string>

class IScope_File_Capture {
public:
    // Reads the scope file at path, of the given version (0x1002 or 0x2001), into the
    // capture; false with the reader's failure text in why.
    virtual bool Scope_File_Read(uint16_t version, const std::string& path, std::string& why) = 0;
    // Writes the capture as a text table / into a spreadsheet workbook; false with the
    // writer's failure text in why.
    virtual bool Scope_File_Write_Text(const std::string& name, std::string& why) = 0;
    virtual bool Scope_File_Write_Workbook(const std::string& name, std::string& why) = 0;
    // Records the text as the capture's file name.
    virtual void Scope_File_Name(const std::string& text) = 0;
    // Gives every channel the capture's scope type (after a load).
    virtual void Scope_File_Assign_Types() = 0;

protected:
    ~IScope_File_Capture() = default;
};

// One user-defined group setup file: an XML document of the layout
//
//   <KVR_UDG_FILE Ver="1.0">
//     <UDG_Setup_List>
//       <UDG_Setup Name="..." GruopNum="n">          (only the first one is ever read)
//         <Group Name="..." ParaNum="m" [ShowType="..."]>
//           <PAR Name="P1.000" GID="1" PID="0"/>
//
// written without an XML declaration, because the reader takes the document's first node,
// whatever it is, as the root. The reader takes a setup's groups and a group's entries by
// position, whatever their names; the counts only say how many positions to read and never
// size anything, so a count larger than the children there fails the read instead of
// reserving memory. An entry's group and index come from its caption, never from its GID
// and PID attributes. Every operation catches what fails inside it and keeps the message
// (Get_Last_Error). User-interface thread only; no lock.
#pragma once
#include <memory>
#include <string>
#include <string_view>

class CUDG_SETUP;

namespace tinyxml2 {
class XMLDocument;
class XMLNode;
class XMLElement;
} // namespace tinyxml2

class CUDG_XML_FILE_DS {
public:
    CUDG_XML_FILE_DS();
    ~CUDG_XML_FILE_DS();
    CUDG_XML_FILE_DS(const CUDG_XML_FILE_DS&) = delete;
    CUDG_XML_FILE_DS& operator=(const CUDG_XML_FILE_DS&) = delete;

    // Loads an existing file ("The file doesn't exist!" when there is none). A file that is
    // not well-formed fails with the parser's message and leaves the object closed.
    bool Open_UDG_File(const std::string& path);
    // The same for a document already in memory (a file read elsewhere); `name` stands for
    // the file's path in sFileName.
    bool Open_UDG_Bytes(std::string_view bytes, const std::string& name);
    // Changes nothing: the document stays until the next open or the object's end.
    bool Close_UDG_File() { return true; }
    bool Is_Open() const;

    // Appends one "UDG_Setup" built from the setup to the open document and saves the file.
    bool Add_UDG_Setup(const CUDG_SETUP& setup);
    // Fills the setup (emptied first) from the "UDG_Setup" at that position of the list. A
    // failure leaves the groups read before it in the setup: callers discard it.
    bool Read_UDG_Setup(int index, CUDG_SETUP& setup);
    // Builds a new document holding the setup and saves it under the path, through a
    // temporary file renamed over any file there: a failed write leaves the old file.
    bool Create_UDG_File(const std::string& path, const CUDG_SETUP& setup);

    // The document as the writer saves it (no declaration, indented).
    std::string Document_Text() const;
    std::string Get_Last_Error() const { return sLastError; }

    std::string sFileName;   // the file last opened or created

private:
    bool Load(std::string_view bytes, const std::string& name);
    void Append_Setup(const CUDG_SETUP& setup);
    void Save();
    bool Fail(const std::string& text);

    std::unique_ptr<tinyxml2::XMLDocument> XmlDoc;   // null when none
    tinyxml2::XMLNode* RootNode = nullptr;           // the document's first node
    tinyxml2::XMLElement* SetupListNode = nullptr;   // the root's first "UDG_Setup_List", or null
    std::string sLastError;
};

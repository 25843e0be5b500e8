// The reader of one parameter field description file (PFDD, XML): it loads the whole
// file once and keeps the document for the requests of the device's field worker. Calls
// on one reader must not overlap.
#pragma once
#include <memory>
#include <string>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class CPara_Field_XML_Worker {
public:
    CPara_Field_XML_Worker();
    ~CPara_Field_XML_Worker();
    CPara_Field_XML_Worker(const CPara_Field_XML_Worker&) = delete;
    CPara_Field_XML_Worker& operator=(const CPara_Field_XML_Worker&) = delete;

    // True when the file loaded; "Failed to load the file!" otherwise.
    bool Open_XML_File(const std::string& path);
    bool Close_XML_File();

    const std::string& Get_Last_Error() const { return strLast_Error; }
    bool Has_Root() const { return pRoot_Element != nullptr; }
    // The loaded document's root element (none while nothing is loaded), for the field
    // worker's item-table and field-text readers.
    const tinyxml2::XMLElement* Get_Root_Element() const { return pRoot_Element; }

private:
    std::string strXML_File;
    std::unique_ptr<tinyxml2::XMLDocument> pXML_Doc;
    tinyxml2::XMLElement* pRoot_Element = nullptr;   // borrowed from pXML_Doc
    std::string strLast_Error;
};

// The reader of one parameter field description file (PFDD, XML): it loads the whole
// file once and keeps the document for the requests of the device's field worker: the
// field list of one parameter and the values of one item table. Calls on one reader must
// not overlap.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <unordered_map>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

class CPARA_FIELD;

class CPara_Field_XML_Worker {
public:
    CPara_Field_XML_Worker();
    ~CPara_Field_XML_Worker();
    CPara_Field_XML_Worker(const CPara_Field_XML_Worker&) = delete;
    CPara_Field_XML_Worker& operator=(const CPara_Field_XML_Worker&) = delete;

    // True when the file loaded; "Failed to load the file!" otherwise.
    bool Open_XML_File(const std::string& path);
    bool Close_XML_File();

    // The element of parameter group.index in the list of the axis ("Para_Fild_CP" for
    // 200, "Para_Fild_VP" for 100, "Para_Field2" otherwise), or none. GID and PID compare
    // as texts, and only the first group element of that number is searched (through an
    // index of the list made on its first look-up).
    const tinyxml2::XMLElement* Find_Para_Node(int32_t axis, int32_t group, int32_t index);
    // Fills the field with the descriptions of parameter group.index, one item per field
    // element in file order; a parameter the file does not describe gets the one "ALL"
    // edit item. False when a field's item table cannot be read or the parameter's lists
    // grow past Max_List_Values; the field then keeps the items read before the failing one.
    bool Parse_Para_Filed(int32_t axis, int32_t group, int32_t index, CPARA_FIELD& field);
    // The values of the item table of that name below "Content", in file order ("item": one
    // value, "item_pour": start to end inclusive); a missing table gives none and true.
    // False, with the list empty, when the table holds more than Max_List_Values.
    bool Parse_Table_Item_List(const std::string& table, std::vector<int32_t>& list);

    const std::string& Get_Last_Error() const { return strLast_Error; }
    bool Has_Root() const { return pRoot_Element != nullptr; }
    const std::string& Get_File_Path() const { return strXML_File; }

    // Most values one list, and one parameter's lists together, may hold: the file is
    // outside input, and one range must not fill the memory or a list box.
    static constexpr size_t Max_List_Values = 65536;

private:
    // The parameter elements of one list by the group and index numbers their GID and PID
    // texts print (texts no number prints are left out), made on first use.
    struct Para_Index {
        bool built = false;
        std::unordered_map<uint64_t, const tinyxml2::XMLElement*> params;
    };
    const Para_Index& Index_Of(int32_t axis);
    bool Fail(const std::string& text, const std::source_location& where = std::source_location::current());

    Para_Index Index[3];   // Para_Field2, Para_Fild_VP, Para_Fild_CP
    // The item tables read so far, by name: a table named by the fields of a thousand
    // parameters is read from the document once. Only tables that read whole are kept.
    std::unordered_map<std::string, std::vector<int32_t>> Tables;

    std::string strXML_File;
    std::unique_ptr<tinyxml2::XMLDocument> pXML_Doc;
    tinyxml2::XMLElement* pRoot_Element = nullptr;   // borrowed from pXML_Doc
    std::string strLast_Error;
};

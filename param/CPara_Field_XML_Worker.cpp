#include "param/CPara_Field_XML_Worker.h"

#include "app/ErrMsg.h"
#include "platform/Error.h"

#include <tinyxml2.h>

CPara_Field_XML_Worker::CPara_Field_XML_Worker() = default;

CPara_Field_XML_Worker::~CPara_Field_XML_Worker() { Close_XML_File(); }

bool CPara_Field_XML_Worker::Open_XML_File(const std::string& path)
{
    try {
        Close_XML_File();
        strXML_File = path;
        pXML_Doc = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        if (pXML_Doc->LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS)
            throw platform::app_error("Failed to load the file!");
        pRoot_Element = pXML_Doc->FirstChildElement();
        return true;
    } catch (const platform::app_error& e) {
        strLast_Error = e.what();
        ErrMsg::Log_Err(400, strLast_Error, "", "CPara_Field_XML_Worker::Open_XML_File", __LINE__);
        return false;
    }
}

// The document goes with the reader: nothing may read it afterwards.
bool CPara_Field_XML_Worker::Close_XML_File()
{
    pRoot_Element = nullptr;
    pXML_Doc.reset();
    return true;
}

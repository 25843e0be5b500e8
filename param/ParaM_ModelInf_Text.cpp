// The model-information box's text.
#include "param/ParaM_ModelInf_Text.h"

#include "param/CModelInfo_V2.h"

namespace para_editor {

// Builds the text in order: a source line chosen by nParaReadSource (1 drive, 2 file named in
// strMemo), a blank line, then the items in list order; an empty list adds nothing.
std::string Make_ModelInf_Text(const CModelInfo_V2& info)
{
    std::string text;
    switch (info.nParaReadSource) {
    case 1: text = "Parameter source : SERVO \n"; break;
    case 2: text = "Parameter source : File :" + info.strMemo + " \n"; break;
    default: text = "Parameter source : unknown \n"; break;
    }
    text += "\n";
    for (const CModelInfo_V2::ModelItem& item : info.ModelItemList)
        text += item.Title + " : " + item.Content + ", \n";
    return text;
}

} // namespace para_editor

// The text of the parameter editor's model-information box: where the data set's values
// came from (the drive, a named parameter file, or an unknown source), an empty line, then
// every model-information item as "title : content, ". A plain function of the core.
#pragma once
#include <string>

class CModelInfo_V2;

namespace para_editor {

// Lines end with "\n" (the box shows them as line breaks).
std::string Make_ModelInf_Text(const CModelInfo_V2& info);

} // namespace para_editor

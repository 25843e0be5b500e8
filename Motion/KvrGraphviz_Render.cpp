#include "Motion/KvrGraphviz.h"

std::string KvrGraphviz::DotText;
std::filesystem::path KvrGraphviz::OutFileName;
std::string KvrGraphviz::GvcLibrary = "libgvc.so.6";
std::string KvrGraphviz::CgraphLibrary = "libcgraph.so.6";
std::string KvrGraphviz::CdtLibrary = "libcdt.so.5";

bool KvrGraphviz::RenderToFile(const std::string& document, const std::filesystem::path& fileName)
{
    DotText = document;
    OutFileName = fileName;
    return RenderImg(fileName);
}

bool KvrGraphviz::RenderImg(const std::filesystem::path&) { return false; }

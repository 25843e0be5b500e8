// The flow chart of a PR program: the builders of its Graphviz (DOT) document and the
// renderer that turns a document into an SVG file. Static members only, one copy for the
// whole program, used from the user-interface thread one document at a time.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

class KvrGraphviz {
public:
    KvrGraphviz() = delete;

    // ---- Rendering (KvrGraphviz_Render.cpp) -------------------------------------------

    // The document and the output file of the last rendering request (UTF-8).
    static std::string DotText;
    static std::filesystem::path OutFileName;

    // The sonames of the three Graphviz libraries, loaded from the system's library path
    // for each rendering and unloaded after it. Tests replace them.
    static std::string GvcLibrary;      // "libgvc.so.6"
    static std::string CgraphLibrary;   // "libcgraph.so.6"
    static std::string CdtLibrary;      // "libcdt.so.5"

    // Keeps the request and renders it: RenderImg's result.
    static bool RenderToFile(const std::string& document, const std::filesystem::path& fileName);
    // Lays DotText out with "dot" and writes it as SVG to the file; true when the file
    // was written. A failure leaves an existing file as it was.
    static bool RenderImg(const std::filesystem::path& fileName);

    // ---- Flow-chart document (KvrGraphviz_Dot.cpp) -------------------------------------
};

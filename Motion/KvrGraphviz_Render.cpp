// Rendering a DOT document to SVG with the system's Graphviz, loaded for each rendering
// and unloaded after it, so that the program starts and runs without Graphviz and only
// the flow chart needs it.
#include "Motion/KvrGraphviz.h"

#include "app/ErrMsg.h"
#include "platform/DynLib.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <random>
#include <system_error>
#include <unistd.h>

std::string KvrGraphviz::DotText;
std::filesystem::path KvrGraphviz::OutFileName;
std::string KvrGraphviz::GvcLibrary = "libgvc.so.6";
std::string KvrGraphviz::CgraphLibrary = "libcgraph.so.6";
std::string KvrGraphviz::CdtLibrary = "libcdt.so.5";

namespace {

// The Graphviz entry points, with the library's types kept opaque.
using GvContext_Fn = void* (*)();
using AgMemRead_Fn = void* (*)(const char*);
using GvLayout_Fn = int (*)(void*, void*, const char*);
using GvRenderData_Fn = int (*)(void*, void*, const char*, char**, unsigned int*);
using GvFreeRenderData_Fn = void (*)(char*);
using GvFreeLayout_Fn = int (*)(void*, void*);
using AgClose_Fn = int (*)(void*);
using GvFreeContext_Fn = int (*)(void*);

const char* const kTracePrefix = "KvrGraphviz::RenderImg():";

// A library or entry point that is not there ends the rendering with this.
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What one rendering holds, released in a fixed order whatever happened: the layout, the
// graph, the context, the rendered text, then the libraries.
struct Session {
    platform::DynLib gvc, cgraph, cdt;
    void* context = nullptr;
    void* graph = nullptr;
    bool laid_out = false;
    char* svg = nullptr;

    // The rendered text goes back to Graphviz first, then the layout, the graph and the
    // context, and the libraries last.
    ~Session()
    {
        try {
            if (svg) entry<GvFreeRenderData_Fn>(gvc, "gvFreeRenderData")(svg);
            if (laid_out) entry<GvFreeLayout_Fn>(gvc, "gvFreeLayout")(context, graph);
            if (graph) entry<AgClose_Fn>(cgraph, "agclose")(graph);
            if (context) entry<GvFreeContext_Fn>(gvc, "gvFreeContext")(context);
        } catch (...) {
            // An entry point that was there when it was used is there when it is released.
        }
        gvc.close();
        cgraph.close();
        cdt.close();
    }

    // The libraries by soname only: a name with a folder in it could load anything.
    void load(platform::DynLib& lib, const std::string& soname)
    {
        if (soname.empty() || soname.find('/') != std::string::npos)
            throw Missing(" the library name \"" + soname + "\" is not a soname");
        if (!lib.open(soname)) throw Missing(" cannot load " + soname + ": " + lib.error());
    }

    // Looked up right before each call.
    template <class F> static F entry(const platform::DynLib& lib, const char* name)
    {
        auto f = lib.function<F>(name);
        if (!f) throw Missing(std::string(" entry point ") + name + " not found");
        return f;
    }
};

// Writes the SVG whole: a temporary file beside the output, renamed over the output only
// when it is complete, so a failed write leaves the old chart whole and no partial file
// behind; an output that is no regular file (a device node, a FIFO) is refused.
void write_file(const std::filesystem::path& file, const char* data, size_t size)
{
    std::string why;
    if (!platform::write_whole_file(file.string(), std::string_view(data, size), &why))
        throw platform::app_error("Cannot write " + file.string() + ": " + why);
}

} // namespace

bool KvrGraphviz::RenderToFile(const std::string& document, const std::filesystem::path& fileName)
{
    DotText = document;
    OutFileName = fileName;
    return RenderImg(fileName);
}

bool KvrGraphviz::RenderImg(const std::filesystem::path& fileName)
{
    try {
        Session s;
        s.load(s.gvc, GvcLibrary);
        s.load(s.cgraph, CgraphLibrary);
        s.load(s.cdt, CdtLibrary);   // nothing of it is called; it lives as long as the other two

        s.context = Session::entry<GvContext_Fn>(s.gvc, "gvContext")();
        if (!s.context) return false;
        // The document is UTF-8 already; Graphviz reads it up to its terminating NUL.
        const std::string text = DotText;
        s.graph = Session::entry<AgMemRead_Fn>(s.cgraph, "agmemread")(text.c_str());
        if (!s.graph) return false;
        if (Session::entry<GvLayout_Fn>(s.gvc, "gvLayout")(s.context, s.graph, "dot") != 0) return false;
        s.laid_out = true;
        unsigned int length = 0;
        if (Session::entry<GvRenderData_Fn>(s.gvc, "gvRenderData")(s.context, s.graph, "svg", &s.svg, &length) != 0)
            return false;
        if (!s.svg) return false;
        write_file(fileName, s.svg, length);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string(kTracePrefix) + e.what());
    } catch (...) {
        ErrMsg::Log_Trace(std::string(kTracePrefix) + " Unknown Exception");
    }
    return false;
}

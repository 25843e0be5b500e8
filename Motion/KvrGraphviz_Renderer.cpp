// vadoz_flowchart_render: lays a DOT document out with Graphviz's dot engine and writes
// it as SVG. The program runs it as a child process for each flow-chart rendering
// (KvrGraphviz_Render.cpp), so that a fault inside Graphviz -- some documents make it free
// memory twice when its layout is released -- ends this small process, never the program.
//
// Usage: vadoz_flowchart_render <gvc soname> <cgraph soname> <cdt soname>
// Descriptors: 0 the document (UTF-8), 3 the output file (written from its start), 4 a
// line saying why, for the failures the program logs.
// Exit status: 0 the SVG is written; 3 Graphviz refused the document (nothing logged, as a
// document the user can correct); 4 a library, an entry point or the output failed (the
// line on descriptor 4 says which). Any other end is a failure of the renderer itself.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int kDocumentFd = 0, kOutputFd = 3, kMessageFd = 4;
constexpr int kWritten = 0, kRefused = 3, kFailed = 4;

// The Graphviz entry points, with the library's types kept opaque.
using GvContext_Fn = void* (*)();
using AgMemRead_Fn = void* (*)(const char*);
using GvLayout_Fn = int (*)(void*, void*, const char*);
using GvRenderData_Fn = int (*)(void*, void*, const char*, char**, unsigned int*);
using GvFreeRenderData_Fn = void (*)(char*);
using GvFreeLayout_Fn = int (*)(void*, void*);
using AgClose_Fn = int (*)(void*);
using GvFreeContext_Fn = int (*)(void*);

// A library or entry point that is not there, or an output that cannot be written, ends
// the rendering with this text.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Library {
    void* handle = nullptr;
    ~Library()
    {
        if (handle) ::dlclose(handle);
    }
    // By soname only: a name with a folder in it could load anything.
    void load(const std::string& soname)
    {
        if (soname.empty() || soname.find('/') != std::string::npos)
            throw Failure(" the library name \"" + soname + "\" is not a soname");
        handle = ::dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* e = ::dlerror();
            throw Failure(" cannot load " + soname + ": " + (e ? e : "unknown error"));
        }
    }
    // Looked up right before each call.
    template <class F> F entry(const char* name) const
    {
        void* f = handle ? ::dlsym(handle, name) : nullptr;
        if (!f) throw Failure(std::string(" entry point ") + name + " not found");
        return reinterpret_cast<F>(f);
    }
};

// What one rendering holds, released in a fixed order whatever happened: the rendered
// text goes back to Graphviz first, then the layout, the graph and the context, and the
// libraries last (members are destroyed in reverse order).
struct Session {
    Library cdt, cgraph, gvc;
    void* context = nullptr;
    void* graph = nullptr;
    bool laid_out = false;
    char* svg = nullptr;

    ~Session()
    {
        try {
            if (svg) gvc.entry<GvFreeRenderData_Fn>("gvFreeRenderData")(svg);
            if (laid_out) gvc.entry<GvFreeLayout_Fn>("gvFreeLayout")(context, graph);
            if (graph) cgraph.entry<AgClose_Fn>("agclose")(graph);
            if (context) gvc.entry<GvFreeContext_Fn>("gvFreeContext")(context);
        } catch (...) {
            // An entry point that was there when it was used is there when it is released.
        }
    }
};

std::string read_document()
{
    std::string text;
    char buf[65536];
    for (;;) {
        const ssize_t k = ::read(kDocumentFd, buf, sizeof buf);
        if (k > 0) text.append(buf, size_t(k));
        else if (k == 0) return text;
        else if (errno != EINTR) throw Failure(std::string(" cannot read the document: ") + std::strerror(errno));
    }
}

void write_output(const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t k = ::write(kOutputFd, data + done, size - done);
        if (k > 0) done += size_t(k);
        else if (k < 0 && errno == EINTR) continue;
        else throw Failure(std::string(" cannot write the chart: ") + std::strerror(k < 0 ? errno : EIO));
    }
}

int render(const std::string& gvcName, const std::string& cgraphName, const std::string& cdtName)
{
    const std::string text = read_document();
    Session s;
    s.gvc.load(gvcName);
    s.cgraph.load(cgraphName);
    s.cdt.load(cdtName);   // nothing of it is called; it lives as long as the other two

    s.context = s.gvc.entry<GvContext_Fn>("gvContext")();
    if (!s.context) return kRefused;
    // The document is UTF-8 already; Graphviz reads it up to its terminating NUL.
    s.graph = s.cgraph.entry<AgMemRead_Fn>("agmemread")(text.c_str());
    if (!s.graph) return kRefused;
    if (s.gvc.entry<GvLayout_Fn>("gvLayout")(s.context, s.graph, "dot") != 0) return kRefused;
    s.laid_out = true;
    unsigned int length = 0;
    if (s.gvc.entry<GvRenderData_Fn>("gvRenderData")(s.context, s.graph, "svg", &s.svg, &length) != 0) return kRefused;
    if (!s.svg) return kRefused;
    write_output(s.svg, length);
    return kWritten;
}

void say(const std::string& why)
{
    const std::string line = why.substr(0, 1000) + "\n";
    [[maybe_unused]] const ssize_t k = ::write(kMessageFd, line.data(), line.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        say(" the renderer takes three library names");
        return kFailed;
    }
    try {
        return render(argv[1], argv[2], argv[3]);
    } catch (const std::exception& e) {
        say(e.what());
    } catch (...) {
        say(" Unknown Exception");
    }
    return kFailed;
}

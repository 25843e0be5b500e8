// Rendering a DOT document to SVG with the system's Graphviz. Graphviz runs in a child
// process, our own small program vadoz_flowchart_render beside the program, started for
// each rendering: the program starts and runs without Graphviz, and a fault inside
// Graphviz (some documents make it free memory twice when its layout is released) ends
// that child, never the program. The child writes the SVG into a temporary file beside
// the output, which is flushed and renamed over the output only when the child ended
// well.
//
// The child is started with fork and exec. The program has threads, so its forked copy
// runs only async-signal-safe calls (descriptor moves, exec) before exec: everything the
// child needs is made before the fork.
#include "Motion/KvrGraphviz.h"

#include "app/ErrMsg.h"
#include "platform/AppPaths.h"
#include "platform/Error.h"
#include "platform/WholeFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

std::string KvrGraphviz::DotText;
std::filesystem::path KvrGraphviz::OutFileName;
std::string KvrGraphviz::GvcLibrary = "libgvc.so.6";
std::string KvrGraphviz::CgraphLibrary = "libcgraph.so.6";
std::string KvrGraphviz::CdtLibrary = "libcdt.so.5";
std::filesystem::path KvrGraphviz::RendererProgram;

namespace {

const char* const kTracePrefix = "KvrGraphviz::RenderImg():";
const char* const kRendererName = "vadoz_flowchart_render";

// The renderer's exit statuses (KvrGraphviz_Renderer.cpp).
constexpr int kWritten = 0, kRefused = 3, kFailed = 4;
// The descriptors the renderer reads the document from, writes the SVG and its reason to.
constexpr int kDocumentFd = 0, kOutputFd = 3, kMessageFd = 4;

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

std::string errno_text(int e) { return std::strerror(e); }

// An anonymous in-memory file holding the text, read from its start: the child's input
// never blocks the program, whatever the child does with it.
int memory_file(const char* name, const std::string& text)
{
    const int fd = ::memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) throw platform::app_error(std::string(" cannot make the renderer's input: ") + errno_text(errno));
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t k = ::write(fd, text.data() + done, text.size() - done);
        if (k > 0) done += size_t(k);
        else if (k < 0 && errno == EINTR) continue;
        else {
            const int e = k < 0 ? errno : EIO;
            ::close(fd);
            throw platform::app_error(std::string(" cannot make the renderer's input: ") + errno_text(e));
        }
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// A copy of the descriptor numbered 10 or above, closed on exec: moved onto 0, 3 and 4 in
// the child, no source can be one of those targets.
int high_copy(int fd)
{
    const int c = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    if (c < 0) throw platform::app_error(std::string(" cannot start the renderer: ") + errno_text(errno));
    return c;
}

struct Child_End {
    int status = 0;        // the wait status
    std::string message;   // what the child said on its message descriptor
};

// Runs the renderer on the document, its SVG going to `output`, and waits for it to end.
Child_End run_renderer(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::string& document, int output)
{
    Fd doc(memory_file("vadoz-flowchart-dot", document));
    Fd msg(memory_file("vadoz-flowchart-why", std::string()));
    Fd doc_high(high_copy(doc.fd)), out_high(high_copy(output)), msg_high(high_copy(msg.fd));

    const std::string path = program.string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) throw platform::app_error(std::string(" cannot start the renderer: ") + errno_text(errno));
    if (pid == 0) {
        // The forked copy: async-signal-safe calls only, then exec.
        if (::dup2(doc_high.fd, kDocumentFd) < 0 || ::dup2(out_high.fd, kOutputFd) < 0 ||
            ::dup2(msg_high.fd, kMessageFd) < 0)
            ::_exit(126);
        // The program's other descriptors stay with the program.
        ::close_range(kMessageFd + 1, ~0U, 0);
        ::execve(argv[0], argv.data(), environ);
        ::_exit(127);
    }
    Child_End end;
    while (::waitpid(pid, &end.status, 0) < 0) {
        if (errno != EINTR) throw platform::app_error(std::string(" lost the renderer: ") + errno_text(errno));
    }
    char buf[1024];
    const ssize_t k = ::pread(msg.fd, buf, sizeof buf, 0);
    if (k > 0) end.message.assign(buf, size_t(k));
    while (!end.message.empty() && (end.message.back() == '\n' || end.message.back() == '\r')) end.message.pop_back();
    return end;
}

// The renderer beside the running program, unless one was named.
std::filesystem::path renderer_program()
{
    if (!KvrGraphviz::RendererProgram.empty()) return KvrGraphviz::RendererProgram;
    return platform::AppPaths::program_file().parent_path() / kRendererName;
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
        // The SVG goes into a temporary file of our own beside the output, so a failed
        // rendering leaves the old chart whole and no partial file behind; an output that
        // is no regular file (a device node, a FIFO) is refused before anything is done.
        platform::Whole_File out(fileName.string());
        if (out.Create().empty()) throw platform::app_error(" " + out.Error());

        const std::filesystem::path program = renderer_program();
        if (::access(program.c_str(), X_OK) != 0)
            throw platform::app_error(" cannot start the renderer " + program.string() + ": " + errno_text(errno));
        const Child_End end = run_renderer(program, {GvcLibrary, CgraphLibrary, CdtLibrary}, DotText, out.Fd());
        const int st = end.status;
        if (WIFEXITED(st) && WEXITSTATUS(st) == kRefused) return false;   // Graphviz refused the document
        if (WIFEXITED(st) && WEXITSTATUS(st) == kFailed)
            throw platform::app_error(end.message.empty() ? std::string(" the renderer failed") : end.message);
        if (WIFSIGNALED(st)) {
            const char* name = ::sigabbrev_np(WTERMSIG(st));
            throw platform::app_error(" the renderer " + program.string() + " was ended by signal " +
                                      std::to_string(WTERMSIG(st)) + (name ? std::string(" (SIG") + name + ")" : "") +
                                      "; the chart was not written");
        }
        if (!WIFEXITED(st) || WEXITSTATUS(st) != kWritten)
            throw platform::app_error(" the renderer " + program.string() + " ended with status " +
                                      std::to_string(WIFEXITED(st) ? WEXITSTATUS(st) : -1) +
                                      "; the chart was not written");
        std::string why;
        if (!out.Commit(&why)) throw platform::app_error(" Cannot write " + fileName.string() + ": " + why);
        return true;
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string(kTracePrefix) + e.what());
    } catch (...) {
        ErrMsg::Log_Trace(std::string(kTracePrefix) + " Unknown Exception");
    }
    return false;
}

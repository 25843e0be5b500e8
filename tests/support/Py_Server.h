// Runs a Python test server (Debian's /usr/bin/python3, which has the peers' packages)
// that prints the port it listens on as its first line and serves until its standard
// input closes, which this object does when it goes.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class Py_Server {
public:
    // script: a path relative to the source tree; args: its arguments.
    Py_Server(const std::string& script, const std::vector<std::string>& args)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        const std::string path = std::string(VADOZ_SOURCE_DIR) + "/" + script;
        std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>(path.c_str())};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execv("/usr/bin/python3", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        std::FILE* f = ::fdopen(out[0], "r");
        if (f && std::fscanf(f, "%d", &port_) != 1) port_ = 0;
        if (f) std::fclose(f);
    }
    ~Py_Server()
    {
        if (stdin_ >= 0) ::close(stdin_);
        if (pid_ > 0) {
            int st;
            ::waitpid(pid_, &st, 0);
        }
    }
    Py_Server(const Py_Server&) = delete;
    Py_Server& operator=(const Py_Server&) = delete;

    // 0 when the server did not start.
    uint16_t port() const { return static_cast<uint16_t>(port_); }

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int port_ = 0;
};

} // namespace testsupport

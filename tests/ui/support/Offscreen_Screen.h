// The offscreen display of a window test program, sized like a person's screen: the size
// in VADOZ_SCREEN ("1366x768"), or 1600 x 1000 without it, since on its own the offscreen
// display is 800 x 600 and clamps no window to it. Made before the program's application,
// whose display is fixed for the life of the process; a program given another platform
// keeps it untouched.
#pragma once
#include "tests/support/Temp_Dir.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testsupport {

class Offscreen_Screen {
public:
    struct Size {
        int width = 1600, height = 1000;
    };
    // The size the environment asks for.
    static Size Asked()
    {
        Size s;
        if (const char* size = std::getenv("VADOZ_SCREEN")) std::sscanf(size, "%dx%d", &s.width, &s.height);
        return s;
    }

    Offscreen_Screen()
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (std::strcmp(std::getenv("QT_QPA_PLATFORM"), "offscreen") != 0) return;
        const auto [width, height] = Asked();
        const std::string config = (folder_ / "screen.json").string();
        write_bytes(config, "{\"screens\":[{\"name\":\"screen\",\"x\":0,\"y\":0,\"width\":" + std::to_string(width) +
                                ",\"height\":" + std::to_string(height) +
                                ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
        ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
    }

private:
    Temp_Dir folder_;   // holds the display's description while the application reads it
};

} // namespace testsupport

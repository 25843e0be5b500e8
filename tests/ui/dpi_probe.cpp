// Prints the display scale the Qt UI service reports, for the window tests that run it
// under displays of their own making (one display per process).
#include "app/Qt_UI_Service.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Qt_UI_Service ui;
    std::printf("%.17g\n", ui.dpi_scale());
    return 0;
}

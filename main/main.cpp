// The program's entry point.
#include "app/Operation_Application.h"
#include "app/Qt_UI_Service.h"
#include "Scope/Scope_Qt_Canvas.h"
#include "main/App_Start.h"
#include "platform/UiService.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    Operation_Application app(argc, argv);
    QApplication::setApplicationName("Vadoz_Soft");
    Qt_UI_Service ui;
    platform::set_ui(&ui);
    Scope_Qt_Canvas::Install_Factory();
    QStringList args = QApplication::arguments();
    args.removeFirst();
    const int rc = App_Start::Run(args);
    platform::set_ui(nullptr);
    return rc;
}

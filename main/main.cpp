// The program's entry point.
#include "app/ErrMsg.h"
#include "app/Qt_UI_Service.h"
#include "app/Version_Info.h"
#include "main/TMain_F.h"
#include "platform/UiService.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Qt_UI_Service ui;
    platform::set_ui(&ui);
    try {
        QApplication::setApplicationName("Vadoz_Soft");
        QApplication::setApplicationDisplayName(QString::fromStdString("Norvik Vadoz-Soft(V7)-" + Get_App_Version()));
        QStringList args = QApplication::arguments();
        args.removeFirst();
        auto* main_form = new TMain_F(args);
        main_form->show();
        QApplication::exec();
        delete main_form;
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromStdString(e.what()));
    } catch (...) {
        QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString());
    }
    platform::set_ui(nullptr);
    return 0;
}

#include "QuelmarApp.h"

#include "QuelmarDlg.h"

CQuelmarApp::CQuelmarApp(int& argc, char** argv) : QApplication(argc, argv) {}

bool CQuelmarApp::InitInstance()
{
    CQuelmarDlg dlg;
    dlg.exec();
    return false;
}

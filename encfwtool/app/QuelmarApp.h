// The updater program: shows the main dialog modally and ends when it closes.
#pragma once
#include <QApplication>

class CQuelmarApp : public QApplication {
    Q_OBJECT
public:
    CQuelmarApp(int& argc, char** argv);
    // Shows the dialog; false, so the program ends whatever the dialog's result.
    bool InitInstance();
};

#include "QuelmarApp.h"

int main(int argc, char** argv)
{
    CQuelmarApp app(argc, argv);
    app.InitInstance();
    return 0;
}

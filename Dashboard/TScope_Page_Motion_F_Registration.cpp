// The scope window's motion page as the page its windows make.
#include "Dashboard/TScope_Page_Motion_F.h"

#include "app/Qt_App_Form_Registry.h"

void TScope_Page_Motion_F::Register_Maker()
{
    IScope_Motion_Page::Install_Maker([](QWidget* owner) -> IScope_Motion_Page* {
        return new TScope_Page_Motion_F(owner);
    });
}

// The communication tool as the COM_Tool window of the program-wide window registry.
#include "tools/comtool/TCOM_Tool_F_Registration.h"

#include "tools/comtool/TCOM_Tool_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_COM_Tool_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::COM_Tool, [](QWidget* owner) -> QWidget* { return new TCOM_Tool_F(owner); }, true);
}

// The engineering parameter tool as the Para_Tool window of the program-wide window registry.
#include "tools/engtools/TPara_Tool_F_Registration.h"

#include "tools/engtools/TPara_Tool_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_Para_Tool_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::Para_Tool, [](QWidget* owner) -> QWidget* { return new TPara_Tool_F(owner); });
}

// The RD parameter tool as the Para_RD_Tool window of the program-wide window registry.
#include "param/TParaM_RD_Tool_F_Registration.h"

#include "param/TParaM_RD_Tool_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_Para_RD_Tool_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::Para_RD_Tool, [](QWidget* owner) -> QWidget* { return new TParaM_RD_Tool_F(owner); },
                      true);
}

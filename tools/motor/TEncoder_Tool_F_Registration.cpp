// The encoder memory tool as the Encoder_Tool window of the program-wide window registry.
#include "tools/motor/TEncoder_Tool_F_Registration.h"

#include "tools/motor/TEncoder_Tool_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_Encoder_Tool_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::Encoder_Tool, [](QWidget* owner) -> QWidget* {
        return Encoder_Tool_F ? Encoder_Tool_F : new TEncoder_Tool_F(owner);
    }, true);
}

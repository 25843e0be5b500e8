// The add-device dialog as the AddDevice window of the program-wide window registry.
#include "main/TAddDevice_F_Registration.h"

#include "main/TAddDevice_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_AddDevice_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::AddDevice, [](QWidget* owner) -> QWidget* {
        // The window made at start-up serves until it has freed itself.
        return AddDevice_F ? AddDevice_F : new TAddDevice_F(owner);
    });
}

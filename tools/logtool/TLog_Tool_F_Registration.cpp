// The log tool as the Log_Tool window of the program-wide window registry.
#include "tools/logtool/TLog_Tool_F_Registration.h"

#include "tools/logtool/TLog_Tool_F.h"
#include "app/Qt_App_Form_Registry.h"

void Register_Log_Tool_Form(Qt_App_Form_Registry& registry)
{
    registry.Register(App_Form_Kind::Log_Tool, [](QWidget* owner) -> QWidget* { return new TLog_Tool_F(owner); }, true);
}

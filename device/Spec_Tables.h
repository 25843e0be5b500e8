// A seam for tests of the tables' failure path: when set, the hook runs inside every
// table after its base table and before its own values, with the method's name
// ("Spec_Setup_Wik"); a platform::app_error it throws fails that table as a failure of
// the table itself would. Not for use by the program.
#pragma once

using Spec_Table_Fault_Hook = void (*)(const char* method);
void Set_Spec_Table_Fault_Hook(Spec_Table_Fault_Hook hook);

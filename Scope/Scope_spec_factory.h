// The one keeper of the scope capability records: one record per scope spec type, built
// on the first request for that type and handed to every later caller, until
// Free_All_Spec at program close. Safe to call from any thread: one lock covers the
// look-up and the build, so a type is never built twice and nobody sees a record while it
// is being filled.
#pragma once
#include "Scope/Scope_spec.h"

#include <cstdint>
#include <string>
#include <vector>

class CSCOPE_SPEC_FACTORY {
public:
    CSCOPE_SPEC_FACTORY() = delete;

    // The record of the type; null only after a logged failure (nothing is kept then, so
    // the next request tries again). The pointer stays valid until Free_All_Spec.
    static const CSOPCE_SPEC* Get_Scope_Spec_By_Type(int32_t spec_type);
    // Destroys every record (the main window's close step, after the project is freed).
    static void Free_All_Spec();

    // The monitor-type id of a text in any letter case ("nor" gives 0, "cpu" 11); any
    // other text, blanks around included, gives 30. False (id untouched) only when the
    // conversion itself failed.
    static bool Convert_MonType_From_String_To_ID(std::string text, int32_t& id);

    // The records kept, in the order they were built.
    static std::vector<const CSOPCE_SPEC*> Spec_List();

    // Test seam: when set, called with the type before a record is built.
    static void (*Before_Build_Hook)(int32_t spec_type);
};

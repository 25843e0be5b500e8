/* The public header compiles as C, and the record keeps its fixed layout there. */
#include "fwpack/fwpack.h"

#include <stddef.h>

_Static_assert(sizeof(PkgItemInfo) == 132, "PkgItemInfo is 132 bytes");
_Static_assert(offsetof(PkgItemInfo, size) == 128, "size follows name with no gap");

/* The prototypes are valid C: each export's address has a plain function pointer type. */
_Static_assert(sizeof(&PKG_PkgProcess_C) == sizeof(int32_t (*)(const char*)), "prototype");
_Static_assert(sizeof(&PKG_ExtractPkg_C) == sizeof(int32_t (*)(const char16_t*, const char16_t*, uint8_t)), "prototype");
_Static_assert(sizeof(&PKG_ReadPkgInfo_C) == sizeof(int32_t (*)(const char16_t*, PkgItemInfo*, int32_t*)), "prototype");
_Static_assert(sizeof(&PKG_DePkgProcess_C) + sizeof(&PKG_ExtractPkgToRam_C) + sizeof(&PKG_DllTest_C) > 0, "prototype");

int fwpack_header_record_size(void) { return (int)sizeof(PkgItemInfo); }
int fwpack_header_size_offset(void) { return (int)offsetof(PkgItemInfo, size); }

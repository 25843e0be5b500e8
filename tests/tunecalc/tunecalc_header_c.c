/* The header must compile as C with the same layout checks. */
#include "tunecalc/tunecalc.h"

int32_t tunecalc_header_c_sizes(void) {
    return (int32_t)(sizeof(Cal_para) + sizeof(sPara) + sizeof(sParas));
}

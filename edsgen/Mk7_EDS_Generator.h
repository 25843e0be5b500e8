/* The EDS generator library: the generator window hands it the texts of its items, then
 * the item codes, and gets the sheet's text back in its own buffer. C calling convention;
 * one caller at a time (the library keeps the texts between the calls). */
#ifndef MK7_EDS_GENERATOR_H
#define MK7_EDS_GENERATOR_H
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Sets how many texts each list holds (0 ... 1024) and empties them. */
void Reset_String_Array_Size(int32_t size);
/* The text of item `index` of list 0 (inputs) or 1 (outputs): `length` bytes at `text`
 * (NUL-terminated). An unknown list or index, or a negative length, is ignored. */
void Set_String(int32_t list, int32_t index, const char* text, int32_t length);
/* Composes the sheet of `in_count` input codes and `out_count` output codes with the texts
 * set for them into `buffer` (`buffer_size` bytes) and its length into `*length`.
 * 0: done; 1: the text would not fit (nothing written, *length 0); 2: a null pointer or
 * a negative count or size; 3: a count above 1024 or another failure. */
uint8_t CreateEDS(const uint16_t* in_codes, int32_t in_count, const uint16_t* out_codes, int32_t out_count,
                  char* buffer, int32_t buffer_size, int32_t* length);

#ifdef __cplusplus
}
#endif
#endif

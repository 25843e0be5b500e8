/* fwpack: firmware packages for the Kip and Pyx multi-axis drives.
 *
 * A package is a Zip archive named ".img": Deflate, every entry encrypted with the package
 * password, one top folder holding the firmware images and "pkg_meta.txt". The password is a
 * setting read from "fwpack.ini" beside the library when it is loaded; while it is missing or
 * not 32 printable ASCII characters, every export that touches a package returns -1.
 *
 * Every export returns 0 for success and -1 for a failure (PKG_DllTest_C returns 123). The
 * library runs on the caller's thread and keeps no pointer to an argument after it returns.
 * Narrow texts are zero-terminated UTF-8; wide texts are zero-terminated UTF-16.
 *
 * Fixed folders below the program folder (the folder of the executable of the calling process,
 * not the library's own folder):
 *   package/      PKG_PkgProcess_C writes the package here; it must exist
 *   tmp/          PKG_PkgProcess_C writes "pkg_meta.txt" here (created when missing)
 *   fw_binaries/  PKG_DePkgProcess_C extracts packages here (created when missing)
 */
#ifndef FWPACK_FWPACK_H
#define FWPACK_FWPACK_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One package item as PKG_ReadPkgInfo_C lists it: 132 bytes, no gap between the fields. */
typedef struct PkgItemInfo {
    /* Last component of the item's stored path, one byte per UTF-16 unit (its low 8 bits),
     * zero-terminated. Names longer than 127 characters are cut to 127. */
    char name[128];
    /* Low 32 bits of the item's unpacked size in bytes. */
    uint32_t size;
} PkgItemInfo;

/* Builds a package from the files directly inside sourceFolder (sub-folders are left out) into
 * <program folder>/package/<name>.img, the name made from the images' versions and trailer.
 * Prints its progress to standard output. 0, or -1 when the package could not be written. */
int32_t PKG_PkgProcess_C(const char* sourceFolder);

/* Extracts the whole package into <program folder>/fw_binaries and deletes the extracted
 * "pkg_meta.txt" of the folder named by the package file's stem. 0, or -1. */
int32_t PKG_DePkgProcess_C(const char* packageFile);

/* testOnly == 0: extracts the whole package below outputFolder (created when missing).
 * testOnly != 0: checks that the first item is encrypted and decrypts it in memory with the
 * package password; outputFolder is not used. 0, or -1 on any failure.
 * Items whose stored path would leave outputFolder ("..", absolute paths) and link items are
 * refused: the package is then not extracted at all. */
int32_t PKG_ExtractPkg_C(const char16_t* packageFile, const char16_t* outputFolder, uint8_t testOnly);

/* Writes the unpacked contents of all items into buffer, back to back in item order.
 * The caller must size buffer from a prior listing: it must hold the sum of the `size` fields
 * that PKG_ReadPkgInfo_C reports for the same package. The first item must be encrypted.
 * 0, or -1 (bytes already copied then stay in buffer). */
int32_t PKG_ExtractPkgToRam_C(const char16_t* packageFile, uint8_t* buffer);

/* Stores the number of items through count and one record per item, in item order, into
 * records. The caller must size records from a prior listing: one record per item of the
 * package. Needs no password to read the items. 0, or -1. */
int32_t PKG_ReadPkgInfo_C(const char16_t* packageFile, PkgItemInfo* records, int32_t* count);

/* Self-test. strings points to two consecutive C++ std::string objects (std::string[2]) of the
 * same C++ standard library and ABI as the library (libstdc++, new string ABI): the first is set
 * to "123", the second to "456". Always returns 123. */
int32_t PKG_DllTest_C(void* strings);

#ifdef __cplusplus
}
#endif

#endif /* FWPACK_FWPACK_H */

// The two words of a PR path: where path n lives among the drive's parameters, the fields
// of its definition word (eight nibbles, written 0xDCBAUZYX from the lowest: TYPE, the Y
// options, ACC, DEC, SPD, DLY, nibble C, SEL) and the data-word values that carry more than
// one number (a write path's source parameter, the per-axis values of the helical and
// circular types). Plain functions without state, for the PR editor's windows and the
// flow chart.
#pragma once
#include <array>
#include <cstdint>

// Path types (bits 0-3 of the definition word).
enum PrPathType : int {
    PR_TYPE_NONE = 0,
    PR_TYPE_SPEED = 1,
    PR_TYPE_POSITION = 2,         // stops when done
    PR_TYPE_POSITION_NEXT = 3,    // runs the next path when done
    PR_TYPE_LINEAR = 4,           // linear interpolation, three axes
    PR_TYPE_FEED_RATE = 5,
    PR_TYPE_JUMP = 7,
    PR_TYPE_WRITE = 8,
    PR_TYPE_INDEX_POSITION = 0xA,
    PR_TYPE_STATEMENT = 0xB,
    PR_TYPE_GCODE = 0xD,
    PR_TYPE_HELICAL = 0xE,
    PR_TYPE_CIRCULAR = 0xF,
};

// Path n: definition word P6.(2n) below path 50, P7.(2n-100) from path 50 on; the data
// word is index + 1 of the same group. Any number is converted; callers keep the path
// within 0 to the model's path count.
void CVT_PathNo_To_GPID(int path, int& group, int& index);

// The fields of a definition word. Unpack_PathDef fills every field from the word with the
// same shifts and masks whatever the type; Pack_PathDef writes only the fields of the
// type it packs, each cut to its width. Several fields share bits, by type:
//   bit 5      autoRun (types 1, 5, 8) or overlap (types 2, 3, 4, 0xA, 0xE, 0xF);
//   bit 6      unitRom: UNIT of type 1 (PUU per second), ROM of type 8;
//   bits 6-7   cmdDir: CMD of types 2, 3, 4, 0xF (0 ABS, 1 REL, 2 INC, 3 CAP), DIR of
//              type 0xA (0 forward, 1 backward, 2 shortest);
//   bits 16-19 spd; type 0xD keeps its G-code file number there (list position + 1);
//   bits 24-27 c: the overlap code of types 4, 0xD, 0xE, 0xF (see Pr_Overlap_Percent);
//              its single bits are tenth (types 2, 3: " x 0.1" speed), slow (type 0xA,
//              bit 24) and autoSecond (type 0xA, bit 26), and type 8's destKind (bit 24,
//              0 parameter, 1 data array) and srcKind (bits 26-27: 0 value, 1 parameter,
//              2 data array, 3 monitor variable);
//   bits 8-19  type 8's destination: destGroup (bits 16-19) and destIndex (bits 8-15) for
//              a parameter, destArray (bits 8-19) for a data-array cell.
struct PrPathDef {
    int type = 0;           // TYPE, bits 0-3
    bool ins = false;       // INS, bit 4
    bool autoRun = false;   // AUTO, bit 5
    bool overlap = false;   // OVLP, bit 5
    bool unitRom = false;   // UNIT / ROM, bit 6
    int cmdDir = 0;         // CMD / DIR, bits 6-7
    int acc = 0;            // ACC, bits 8-11: P5.(020+acc)
    int dec = 0;            // DEC, bits 12-15: P5.(020+dec)
    int spd = 0;            // SPD, bits 16-19: P5.(060+spd)
    int dly = 0;            // DLY, bits 20-23: P5.(040+dly)
    int c = 0;              // nibble C, bits 24-27
    unsigned sel = 0;       // SEL, bits 28-31 (read unsigned: 0xF is 15)
    bool tenth = false;     // bit 24
    bool slow = false;      // bit 24
    bool autoSecond = false;// bit 26
    int destKind = 0;       // bit 24
    int srcKind = 0;        // bits 26-27
    int destGroup = 0;      // bits 16-19
    int destIndex = 0;      // bits 8-15
    int destArray = 0;      // bits 8-19
};

// Type 8's destination kinds and source kinds.
enum PrWriteDest : int { PR_DEST_PARAM = 0, PR_DEST_ARRAY = 1 };
enum PrWriteSource : int { PR_SRC_VALUE = 0, PR_SRC_PARAM = 1, PR_SRC_ARRAY = 2, PR_SRC_MONITOR = 3 };

PrPathDef Unpack_PathDef(uint32_t word);

// The definition word of the fields' type. A statement path (type 0xB) carries no
// options: its word is 0x0B, or 0x1B when the drive reports statement version 1. Type 0
// is the word 0. Types without options of their own (6, 9, 0xC) keep TYPE and DLY.
uint32_t Pack_PathDef(const PrPathDef& fields, int statementVersion);

// Type 8's data word for a source parameter (group x 256 + index) and back.
uint32_t Pack_WriteSourceParam(int group, int index);
void Unpack_WriteSourceParam(uint32_t data, int& group, int& index);
// Type 8's data word for a source data-array cell: the address cut to 12 bits.
uint32_t Pack_WriteSourceArray(int address);

// The overlap of nibble C in percent (0, 10, 20, 25, 30, 35, 40, 45, 50, 55, 65, 70, 75,
// 80, 90, 100 for codes 0 to 0xF); -1 for a code outside 0 to 0xF.
int Pr_Overlap_Percent(int code);

// The three per-axis values (axis X, Y, Z = values 0, 1, 2) of a helical path (type 0xE):
// value 1 holds DATA Y in bits 1-15 and the initial angle in bits 17-31 (bits 0 and 16
// clear), so value 1 = Y x 2 + angle x 0x20000; values 0 and 2 are DATA X and DATA Z.
struct PrHelicalValues {
    int32_t dataX = 0;
    int dataY = 0;          // 0 to 0x7FFF
    int angle = 0;          // 0 to 0x7FFF
    int32_t dataZ = 0;
};
std::array<uint32_t, 3> Pack_HelicalValues(const PrHelicalValues& v);
PrHelicalValues Unpack_HelicalValues(const std::array<uint32_t, 3>& values);

// The three per-axis values of a circular path (type 0xF): value 0 is DATA X, values 1 and
// 2 hold DATA Y and DATA Z doubled (the doubling wraps at 32 bits); unpacking halves them.
struct PrCircularValues {
    int32_t dataX = 0;
    int32_t dataY = 0;
    int32_t dataZ = 0;
};
std::array<uint32_t, 3> Pack_CircularValues(const PrCircularValues& v);
PrCircularValues Unpack_CircularValues(const std::array<uint32_t, 3>& values);

// The two words of a PR path.
#include "Motion/PR_Path.h"

// Path 49 gives P6.98 with its data word at P6.99, and path 50 starts again at P7.0.
void CVT_PathNo_To_GPID(int path, int& group, int& index)
{
    if (path <= 49) {
        group = 6;
        index = 2 * path;
    } else {
        group = 7;
        index = 2 * path - 100;
    }
}

// Shared bits are read into every field that uses them, so check type before trusting a field. For
// 0x00353212 this gives type 2, ins set, acc 2, dec 3, spd 5 and dly 3, but also destIndex 0x32
// and destArray 0x532, which mean something only for type 8.
PrPathDef Unpack_PathDef(uint32_t word)
{
    PrPathDef f;
    f.type = static_cast<int>(word & 0xF);
    f.ins = (word >> 4) & 1;
    f.autoRun = (word >> 5) & 1;
    // Both names hold the same bit here, but packing reads just one of them, chosen by type. Code
    // that changes the option before packing must set the one its type uses.
    f.overlap = f.autoRun;
    f.unitRom = (word >> 6) & 1;
    f.cmdDir = static_cast<int>((word >> 6) & 3);
    f.acc = static_cast<int>((word >> 8) & 0xF);
    f.dec = static_cast<int>((word >> 12) & 0xF);
    f.spd = static_cast<int>((word >> 16) & 0xF);
    f.dly = static_cast<int>((word >> 20) & 0xF);
    f.c = static_cast<int>((word >> 24) & 0xF);
    // The word is unsigned, so the shift brings in zeros and no mask is needed.
    f.sel = word >> 28;
    f.tenth = (word >> 24) & 1;
    f.slow = f.tenth;
    f.autoSecond = (word >> 26) & 1;
    f.destKind = static_cast<int>((word >> 24) & 1);
    f.srcKind = static_cast<int>((word >> 26) & 3);
    f.destGroup = static_cast<int>((word >> 16) & 0xF);
    f.destIndex = static_cast<int>((word >> 8) & 0xFF);
    f.destArray = static_cast<int>((word >> 8) & 0xFFF);
    return f;
}

namespace {

// The cast comes before the mask, so a negative or oversized value is cut to its low bits and
// cannot spill into the neighbouring field: with mask 0xF, -1 becomes 15 and 16 becomes 0.
uint32_t bits(int value, unsigned mask, unsigned shift) { return (static_cast<uint32_t>(value) & mask) << shift; }
uint32_t bit(bool value, unsigned shift) { return value ? (1u << shift) : 0u; }

} // namespace

// The word is built up from zero by OR, so bits the type does not use come out clear. Unpacking
// and packing again can therefore change a word: 0x27, a jump with bit 5 set, comes back as 0x07.
uint32_t Pack_PathDef(const PrPathDef& f, int statementVersion)
{
    const int type = f.type & 0xF;
    if (type == PR_TYPE_NONE) return 0;
    // Returns before DLY is added, so a delay set in the fields is dropped for a statement path.
    if (type == PR_TYPE_STATEMENT) return statementVersion == 1 ? 0x1B : 0x0B;

    uint32_t w = static_cast<uint32_t>(type);

    // Y options
    switch (type) {
    case PR_TYPE_SPEED:
    case PR_TYPE_WRITE:
        w |= bit(f.ins, 4) | bit(f.autoRun, 5) | bit(f.unitRom, 6);
        break;
    case PR_TYPE_POSITION:
    case PR_TYPE_POSITION_NEXT:
    case PR_TYPE_LINEAR:
    case PR_TYPE_CIRCULAR:
    case PR_TYPE_INDEX_POSITION:
        w |= bit(f.ins, 4) | bit(f.overlap, 5) | bits(f.cmdDir, 3, 6);
        break;
    case PR_TYPE_HELICAL:
        w |= bit(f.ins, 4) | bit(f.overlap, 5);
        break;
    case PR_TYPE_FEED_RATE:
        w |= bit(f.autoRun, 5);
        break;
    case PR_TYPE_JUMP:
        w |= bit(f.ins, 4);
        break;
    default:
        break;
    }

    // ACC, DEC, SPD (the G-code file number for type 0xD), DLY
    switch (type) {
    case PR_TYPE_SPEED:
    case PR_TYPE_FEED_RATE:
    case PR_TYPE_GCODE:
        w |= bits(f.acc, 0xF, 8) | bits(f.dec, 0xF, 12);
        // Types 1 and 5 share this case but leave bits 16-19 clear, whatever spd holds.
        if (type == PR_TYPE_GCODE) w |= bits(f.spd, 0xF, 16);
        break;
    case PR_TYPE_POSITION:
    case PR_TYPE_POSITION_NEXT:
    case PR_TYPE_LINEAR:
    case PR_TYPE_INDEX_POSITION:
    case PR_TYPE_HELICAL:
    case PR_TYPE_CIRCULAR:
        w |= bits(f.acc, 0xF, 8) | bits(f.dec, 0xF, 12) | bits(f.spd, 0xF, 16);
        break;
    default:
        break;
    }
    // Written for each type that gets this far. Bits 20-23 lie between type 8's destination and
    // nibble C, so they clash with neither.
    w |= bits(f.dly, 0xF, 20);

    // Nibble C, SEL and type 8's destination
    switch (type) {
    case PR_TYPE_POSITION:
    case PR_TYPE_POSITION_NEXT:
        w |= bit(f.tenth, 24);
        break;
    case PR_TYPE_LINEAR:
    case PR_TYPE_HELICAL:
    case PR_TYPE_CIRCULAR:
        w |= bits(f.c, 0xF, 24) | bits(static_cast<int>(f.sel), 0xF, 28);
        break;
    case PR_TYPE_GCODE:
        w |= bits(f.c, 0xF, 24);
        break;
    case PR_TYPE_INDEX_POSITION:
        w |= bit(f.slow, 24) | bit(f.autoSecond, 26);
        break;
    case PR_TYPE_WRITE:
        // The ACC, DEC and SPD switch skips this type, which leaves bits 8-19 clear for the
        // destination. Destination P5.39 adds 0x52700.
        w |= bits(f.destKind, 1, 24) | bits(f.srcKind, 3, 26);
        if (f.destKind == PR_DEST_ARRAY)
            w |= bits(f.destArray, 0xFFF, 8);
        else
            w |= bits(f.destGroup, 0xF, 16) | bits(f.destIndex, 0xFF, 8);
        break;
    default:
        break;
    }
    return w;
}

// P5.39 becomes 0x527, which is 5 x 256 + 39 = 1319.
uint32_t Pack_WriteSourceParam(int group, int index) { return bits(group, 0xF, 8) | bits(index, 0xFF, 0); }

void Unpack_WriteSourceParam(uint32_t data, int& group, int& index)
{
    group = static_cast<int>((data >> 8) & 0xF);
    index = static_cast<int>(data & 0xFF);
}

uint32_t Pack_WriteSourceArray(int address) { return bits(address, 0xFFF, 0); }

int Pr_Overlap_Percent(int code)
{
    // The steps are uneven (55 is followed by 65, 80 by 90), so the percentage is looked up rather
    // than calculated.
    static constexpr int percent[16] = {0, 10, 20, 25, 30, 35, 40, 45, 50, 55, 65, 70, 75, 80, 90, 100};
    if (code < 0 || code > 0xF) return -1;
    return percent[code];
}

std::array<uint32_t, 3> Pack_HelicalValues(const PrHelicalValues& v)
{
    // DATA Y 3 with angle 2 gives 0x6 | 0x40000 = 0x40006. Each is cut to 15 bits, so a larger Y
    // cannot reach the angle.
    return {static_cast<uint32_t>(v.dataX), bits(v.dataY, 0x7FFF, 1) | bits(v.angle, 0x7FFF, 17),
            static_cast<uint32_t>(v.dataZ)};
}

PrHelicalValues Unpack_HelicalValues(const std::array<uint32_t, 3>& values)
{
    PrHelicalValues v;
    v.dataX = static_cast<int32_t>(values[0]);
    v.dataY = static_cast<int>((values[1] >> 1) & 0x7FFF);
    // Bit 16 falls away with the shift, and the 15 bits left need no mask.
    v.angle = static_cast<int>(values[1] >> 17);
    v.dataZ = static_cast<int32_t>(values[2]);
    return v;
}

std::array<uint32_t, 3> Pack_CircularValues(const PrCircularValues& v)
{
    // The doubling is done unsigned, where wrapping is defined; a signed overflow would not be. -3
    // becomes 0xFFFFFFFA.
    return {static_cast<uint32_t>(v.dataX), static_cast<uint32_t>(v.dataY) * 2u, static_cast<uint32_t>(v.dataZ) * 2u};
}

PrCircularValues Unpack_CircularValues(const std::array<uint32_t, 3>& values)
{
    PrCircularValues v;
    v.dataX = static_cast<int32_t>(values[0]);
    // Made signed before the shift so that the sign survives: 0xFFFFFFFA is -6 and gives -3. A
    // value whose doubling wrapped does not come back: 0x40000000 returns as -0x40000000.
    v.dataY = static_cast<int32_t>(values[1]) >> 1;
    v.dataZ = static_cast<int32_t>(values[2]) >> 1;
    return v;
}

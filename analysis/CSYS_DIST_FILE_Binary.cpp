// The binary analysis file: a 128-byte header, the section table and five sections of
// settings, measurement information, parameter snapshot, raw samples and vibration points,
// each a multiple of 16 bytes, little-endian, laid out byte for byte as other readers of the
// format (plantsim's) expect. Every count read from a file is checked against the bytes
// that are there before anything is allocated or looped over.
#include "analysis/BODE_DS.h"
#include "analysis/Bin_Field_IO.h"
#include "analysis/CSYS_DIST_FILE.h"

#include "app/ErrMsg.h"
#include "app/Version_Info.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <stdexcept>

using analysis_io::Field_Error;
using analysis_io::padding_of;

namespace {

// Saves one Bode line as a binary analysis file and loads such a file back into a line. Saving
// computes the whole layout first, because the table at the front already holds the address of
// every later section, then writes straight through and commits. Loading reads the table and
// visits the sections in table order, filling the line as it goes. Section 1 must precede section
// 2, whose fields depend on the low-frequency flag, and section 2 must precede section 4, which
// needs its counts. Both directions throw on the first failing field and turn that into strErrMsg,
// a log entry and false.
constexpr int kParNo = 33;

// The parameter records of section 3: label, group, index and the line's member.
struct Par_Record {
    // Goes into the error texts alone; in the file a record is identified by group and index.
    const char* label;
    uint16_t group, index;
    int32_t BODE_DS::*member;
};

// The order here is the order in the file. Loading matches on group and index instead, so records
// may arrive in another order. P2-31 and P2-32 are stored in section 2 as well, and whichever
// section is read later decides their value.
const Par_Record kRecords[kParNo] = {
    {"P1-37", 1, 37, &BODE_DS::nP137},   {"P2-00", 2, 0, &BODE_DS::nP200},    {"P2-02", 2, 2, &BODE_DS::nP202},
    {"P2-04", 2, 4, &BODE_DS::nP204},    {"P2-06", 2, 6, &BODE_DS::nP206},    {"P2-23", 2, 23, &BODE_DS::nP223},
    {"P2-24", 2, 24, &BODE_DS::nP224},   {"P2-25", 2, 25, &BODE_DS::nP225},   {"P2-26", 2, 26, &BODE_DS::nP226},
    {"P2-43", 2, 43, &BODE_DS::nP243},   {"P2-44", 2, 44, &BODE_DS::nP244},   {"P2-45", 2, 45, &BODE_DS::nP245},
    {"P2-46", 2, 46, &BODE_DS::nP246},   {"P2-49", 2, 49, &BODE_DS::nP249},   {"P2-98", 2, 98, &BODE_DS::nP298},
    {"P2-99", 2, 99, &BODE_DS::nP299},   {"P2-101", 2, 101, &BODE_DS::nP2101}, {"P2-102", 2, 102, &BODE_DS::nP2102},
    {"P2-31", 2, 31, &BODE_DS::nP231},   {"P2-32", 2, 32, &BODE_DS::nP232},   {"P2-89", 2, 89, &BODE_DS::nP289},
    {"P2-94", 2, 94, &BODE_DS::nP294},   {"P1-89", 1, 89, &BODE_DS::nP189},   {"P1-90", 1, 90, &BODE_DS::nP190},
    {"P1-91", 1, 91, &BODE_DS::nP191},   {"P1-92", 1, 92, &BODE_DS::nP192},   {"P1-93", 1, 93, &BODE_DS::nP193},
    {"P1-94", 1, 94, &BODE_DS::nP194},   {"H1-05", 8, 5, &BODE_DS::nH105},    {"H1-07", 8, 7, &BODE_DS::nH107},
    {"PM-00", 10, 0, &BODE_DS::nPM00},   {"PM-33", 10, 33, &BODE_DS::nPM33},  {"PM-49", 10, 49, &BODE_DS::nPM49},
};

std::string sec_text(int i, const char* what)
{
    return "Sec[" + std::to_string(i) + "] " + what;
}

// The section lengths of a line as the writer lays them out.
struct Layout {
    int64_t len[6];
    int64_t addr[6];
};

// Must agree byte for byte with what the saving code emits, since the table is written from these
// numbers before the sections exist. Each length includes the 16-byte section header. With 1000
// points, one channel takes 4000 bytes plus 16 of padding, so two channels and the header make
// 8048, which is 48 + 32 * 250.
Layout layout_of(int n1, bool low, int n2, int v)
{
    Layout l{};
    l.len[0] = 112;
    l.len[1] = 144;
    l.len[2] = 144;
    l.len[3] = 48 + 16 * ((8 * kParNo) / 16);
    // The 33 records fill 264 bytes and 8 of padding brings them to 272; with the header and the
    // 16-byte count row that is 304.
    l.len[4] = 48 + 32 * ((4 * int64_t(n1)) / 16) + (low ? 32 + 32 * ((4 * int64_t(n2)) / 16) : 0);
    l.len[5] = 32 + 16 * int64_t(v);
    l.addr[0] = 128;
    // Sections follow one another without gaps: 128, 240, 384, 528 and 832 for the first five,
    // whatever the sample counts are.
    for (int i = 1; i < 6; ++i) l.addr[i] = l.addr[i - 1] + l.len[i - 1];
    return l;
}

// Reads a round's sample blocks into arrays made to be written whole (their first n
// points unset until then): a read that fails on the way leaves those points zero.
template <class Read>
void read_samples(std::initializer_list<Bode_Array*> arrays, int n, Read read)
{
    try {
        read();
    } catch (...) {
        for (Bode_Array* a : arrays)
            if (*a && n > 0) std::memset(a->get(), 0, sizeof(double) * size_t(n));
        // Passed on unchanged, so the caller still reports the field that failed.
        throw;
    }
}

} // namespace

bool CSYS_DIST_FILE::Save_SysDisFileBinary_V1003(const std::string& file_name, const BODE_DS& line)
{
    try {
        analysis_io::Field_Writer w(file_name);
        if (!w.Create()) throw Field_Error{"Write Parameter File Init Failed !"};
        // A round without a px_re array counts as empty, whatever its nSize says. The count also
        // governs raw_px and raw_py, which must therefore hold at least as many points.
        const int n1 = line.normalFreqData.px_re ? line.normalFreqData.nSize : 0;
        const bool low = line.bFreqLow;
        const int n2 = low && line.lowFreqData.px_re ? line.lowFreqData.nSize : 0;
        const VibrationPoints& vp = line.vibPoints;
        // Limited to the room of the arrays, so the loop over the points stays inside them.
        const int v = vp.Is_Empty() ? 0 : std::min(vp.nCount, vp.nRoom);
        if (n1 < 0 || n2 < 0) throw Field_Error{"Sec[4] Data write error !"};

        // Header.
        w.u16(0x6A31, "PAR FILE CODE write error !");
        w.u16(0x1003, "S/W Version ID write error !");
        w.u16(0, "S/W Version ID write error !");
        w.u32(uint32_t(line.devInf.Get_Dev01_Code()), "S/W DeviceID write error !");
        w.u16(uint16_t(line.devInf.Get_Dev2()), "S/W DeviceID write error !");
        w.u16(1, "S/W DeviceID write error !");
        w.u16(0, "Write Header Reserverd Blank I error !");
        // Zero-filled first, so a short version text is padded with zeros; a longer one is cut at
        // 32 bytes and then has no terminator.
        char ver[32] = {};
        const std::string version = Get_App_Version();
        std::memcpy(ver, version.data(), std::min<size_t>(32, version.size()));
        w.bytes(ver, 32, "Write Header Software Ver Error !");
        w.zeros(80, "Write Header Reserverd Blank error !");

        const Layout l = layout_of(n1, low, n2, v);
        // Section 0, the table.
        w.u16(0, "Sec[0] ID write error !");
        w.u32(uint32_t(l.len[0]), "Sec[0] Size write error !");
        w.i16(6, "Sec[0] Sec. No. write error !");
        w.zeros(8, "Sec[0] Blank error !");
        for (int i = 0; i < 6; ++i) {
            // The temporary string lives until the end of the whole call, which keeps the pointer
            // valid while the field is written.
            w.u16(uint16_t(i), sec_text(i, "ID write error !").c_str());
            w.u32(uint32_t(l.addr[i]), sec_text(i, "Addr. write error !").c_str());
            w.zeros(10, sec_text(i, "Blank error !").c_str());
        }
        auto section_header = [&](int id) {
            w.u16(uint16_t(id), sec_text(id, "ID write error !").c_str());
            w.u32(uint32_t(l.len[id]), sec_text(id, "Size write error !").c_str());
            w.zeros(10, sec_text(id, "Blank error !").c_str());
        };
        // Section 1, the settings.
        section_header(1);
        // The same value is written again as BodeType further down; loading discards this one and
        // takes the later.
        w.i32(line.nBodeType, "Sec[1] BodeOpt write error !");
        w.i32(line.nRatedCurrent, "Sec[1] RatedCurrent write error !");
        w.i32(line.nCH1_idx, "Sec[1] CH1IDX write error !");
        w.i32(line.nCH2_idx, "Sec[1] CH2IDX write error !");
        w.i32(line.nPow, "Sec[1] SizePower write error !");
        w.i32(line.nCatchPoints, "Sec[1] CatchPoints write error !");
        w.i32(line.nBodeType, "Sec[1] BodeType write error !");
        w.u16(2, "Sec[1] CH_NO write error !");
        w.u16(low ? 1 : 0, "Sec[1] LowFreq write error !");
        w.zeros(96, "Sec[1] Blank II error !");
        // Section 2, the measurement information.
        section_header(2);
        w.i32(line.nP231, "Sec[2] P2-31 write error !");
        w.i32(line.nP232, "Sec[2] P2-32 write error !");
        w.i32(line.nH100, "Sec[2] H1-00 write error !");
        w.i32(line.nH101, "Sec[2] H1-01 write error !");
        char bar[16] = {};
        // strnlen stops at 16, so a full-length code is stored without a terminator, which the
        // loading side allows for.
        std::memcpy(bar, line.barcode, strnlen(line.barcode, 16));
        w.bytes(bar, 16, "Write Sec[2] BarCode Error !");
        w.i32(line.nSampleFrq, "Sec[2] nSampleFrq write error !");
        w.i32(n1, "Sec[2] nCatchPoints1 write error !");
        // Both branches write 8 bytes, so the fields that follow keep their offsets with or
        // without a low-frequency round.
        if (low) {
            w.i32(n2, "Sec[2] nCatchPoints2 write error !");
            w.zeros(4, "Sec[2] Blank II error !");
        } else {
            w.zeros(8, "Sec[2] Blank II error !");
        }
        char when[32] = {};
        // Copying at most 31 bytes leaves the last byte zero, so the stored text is terminated.
        std::memcpy(when, line.timeText.data(), std::min<size_t>(31, line.timeText.size()));
        w.bytes(when, 32, "Write Sec[2] asSampleTime Error !");
        w.zeros(48, "Sec[2] Blank III error !");
        // Section 3, the parameter snapshot.
        section_header(3);
        w.i16(kParNo, "Sec[3] Parameter No error !");
        w.zeros(14, "Sec[3] Blank error !");
        for (const Par_Record& r : kRecords) {
            const std::string text = std::string("Sec[3] ") + r.label + " write error !";
            w.u16(r.group, text.c_str());
            w.u16(r.index, text.c_str());
            w.i32(line.*r.member, text.c_str());
        }
        w.zeros(size_t(padding_of(8 * kParNo)), "Sec[3] Blank error !");
        // Section 4, the raw samples of each round.
        section_header(4);
        // Stores the raw samples as whole numbers, then pads to a 16-byte boundary. An empty round
        // still writes 16 zero bytes per channel, as layout_of counts them.
        auto block = [&](const Bode_Array& a, int n) {
            w.i32_block(a.get(), n, "Sec[4] Data write error !");
            w.zeros(size_t(padding_of(4 * int64_t(n))), "Sec[4] Blank error !");
        };
        block(line.normalFreqData.raw_px, n1);
        block(line.normalFreqData.raw_py, n1);
        if (low) {
            block(line.lowFreqData.raw_px, n2);
            block(line.lowFreqData.raw_py, n2);
        }
        // Section 5, the vibration points.
        section_header(5);
        w.i16(int16_t(v), "Sec[5] Vibration Points Size write error !");
        w.zeros(14, "Sec[5] Blank error !");
        for (int k = 0; k < v; ++k) {
            // Frequencies and levels go in as 32-bit integers, so their fractions do not survive
            // saving and loading.
            w.i32(Trunc_To_Int32(vp.dValleyFrq[k], 0), "Sec[5] write FreqLow error !");
            w.i32(Trunc_To_Int32(vp.dValleyMag[k], 0), "Sec[5] write dBLow error !");
            w.i32(Trunc_To_Int32(vp.dPeakFrq[k], 0), "Sec[5] write FreqHigh error !");
            w.i32(Trunc_To_Int32(vp.dPeakMag[k], 0), "Sec[5] write dBHigh error !");
        }
        // Has to stay the last step: a failure thrown before it leaves the target as it was.
        if (!w.Commit()) throw Field_Error{"File Close Error !"};
        return true;
    } catch (const Field_Error& e) {
        strErrMsg = e.text;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
    ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::First);
    return false;
}

// Fills the line in place, so a failure midway leaves the sections read so far in it, with bReady
// false and the vibration points freed.
bool CSYS_DIST_FILE::Open_SysDisFileBinary_V1003_Temp(const std::string& file_name, BODE_DS& line)
{
    // Declared outside the try block so that the failure path can still close it.
    analysis_io::Field_Reader r;
    try {
        line.vibPoints.Free_Storage();
        const bool opened = r.Open(file_name);
        line.bReady = false;
        if (!opened) throw Field_Error{"Write Parameter File Init Failed !"};
        r.seek(0, "Seek fp to the first byte Error !");
        r.u16("Read File Code error !");
        r.u16("Read File Ver error !");
        r.u16("Read Flag error !");
        const uint32_t dev = r.u32("Read Seier ID error !");
        const uint16_t dev2 = r.u16("Read Dev2 error !");
        line.devInf.Set_Dev_ID_By_Code(int32_t(dev), int16_t(dev2));
        // The header fields read so far take 12 bytes; 116 more reach the section table at byte
        // 128.
        r.skip(116, "Seek fp of Header Blank Error !");

        if (r.u16("Read Sec0 : Sec ID error !") != 0) throw Field_Error{"Unknown Secetion ID!"};
        r.u32("Read Sec0 : SecSize error !");
        const int16_t count = r.i16("Read Sec0 : Sec. No. error !");
        // ids and addrs below hold 10 entries. Saving writes 6, and up to four more are tolerated
        // because unknown section ids fall through the switch.
        if (count < 0 || count > 10) throw Field_Error{"Read Sec0 : Sec. No. error !"};
        r.skip(8, "Seek fp of Sec0 Blank Error !");
        uint16_t ids[10];
        uint32_t addrs[10];
        for (int i = 0; i < count; ++i) {
            ids[i] = r.u16("Read Sec0 :Sec[n] ID error !");
            addrs[i] = r.u32("Read Sec0 :Sec[n] Addr. error !");
            r.skip(10, "Seek fp of Sec0 for each Sec. Blank Error !");
        }

        // The round sizes of section 2 are kept here until section 4 makes their arrays, so a
        // round's nSize never disagrees with its arrays.
        int n1 = 0, n2 = 0;
        // Both flags guard the link between sections 2 and 4: samples cannot be read without
        // counts, and counts without samples fail at the end.
        bool counts_set = false, samples_read = false;
        for (int i = 0; i < count; ++i) {
            const std::string is = std::to_string(i);
            const int64_t start = addrs[i];
            // Seeking to the table's address, instead of reading on, allows gaps between sections
            // and bytes after their known fields.
            r.seek(start, "Seek fp of Sec" + is + " to Sec. begin addr. Error !");
            const uint16_t id = r.u16("Read Sec" + is + " : Sec ID error !");
            // The section must carry the id its table entry promised; otherwise the address points
            // at something else.
            if (id != ids[i]) throw Field_Error{"Unknown Secetion ID!"};
            r.u32("Read Sec" + is + " : SecSize error !");
            r.skip(10, "Seek fp of Sec" + is + " Blank Error !");
            // Counted from the section's start to the end of the file, not by the section's stated
            // size. It is an upper bound that keeps a count from causing huge allocations; the
            // field reads still fail by themselves where the bytes run out.
            const int64_t room = r.Remaining_From(start);
            switch (id) {
            case 1: {
                r.i32("Read Sec1 : BodeOpt error !");
                line.nRatedCurrent = r.i32("Read Sec1 : nRatedCurrent error !");
                line.nCH1_idx = r.i32("Read Sec1 : CH1 Idx error !");
                line.nCH2_idx = r.i32("Read Sec1 : CH2 Idx error !");
                line.nPow = r.i32("Read Sec1 : power error !");
                const int32_t catch_points = r.i32("Read Sec1 : nCatchPoints error !");
                // Multiplied in 64 bits, since a count of 600 million times 4 would overflow an
                // int. The line takes the count only after this check.
                if (catch_points < 0 || 4 * int64_t(catch_points) > room)
                    throw Field_Error{"Read Sec1 : nCatchPoints error !"};
                line.nCatchPoints = catch_points;
                line.nBodeType = r.i32("Read Sec1 : nBodeType error !");
                r.skip(2, "Seek fp of Sec1 Blank Error !");
                line.bFreqLow = r.u16("Read Sec1 : LowFreq error !") == 1;
                r.skip(96, "Seek fp of Sec1 Blank Error !");
                break;
            }
            case 2: {
                line.nP231 = r.i32("Read Sec2 : P2-31 error !");
                line.nP232 = r.i32("Read Sec2 : P2-32 error !");
                line.nH100 = r.i32("Read Sec2 : nH100 error !");
                line.nH101 = r.i32("Read Sec2 : nH101 error !");
                char bar[16];
                r.bytes(bar, 16, "Read Sec2 : BarCode error !");
                // Cleared whole, so that a shorter code leaves no tail of the previous one.
                std::memset(line.barcode, 0, sizeof line.barcode);
                std::memcpy(line.barcode, bar, strnlen(bar, 16));
                line.nSampleFrq = r.i32("Read Sec2 : nSampleFrq error !");
                n1 = r.i32("Read Sec2 : nCatchPoints error !");
                // A point needs 8 bytes, 4 for each of the two channels. The samples lie in
                // section 4, which this bound from section 2 covers when section 4 comes later in
                // the file.
                if (n1 < 0 || 8 * int64_t(n1) > room) throw Field_Error{"Read Sec2 : nCatchPoints error !"};
                // Relies on the flag from section 1; without that section the line's earlier value
                // decides.
                if (line.bFreqLow) {
                    n2 = r.i32("Read Sec2 : nCatchPoints error !");
                    if (n2 < 0 || 8 * (int64_t(n1) + n2) > room) throw Field_Error{"Read Sec2 : nCatchPoints error !"};
                    r.skip(4, "Seek fp of Sec2 Blank Error !");
                } else {
                    n2 = 0;
                    r.skip(8, "Seek fp of Sec2 Blank Error !");
                }
                counts_set = true;
                // One byte more than the field, so a text filling all 32 bytes is still
                // terminated.
                char when[33] = {};
                r.bytes(when, 32, "Read Sec2 : Time error !");
                line.timeText = std::string(when, strnlen(when, 32));
                r.skip(48, "Seek fp of Sec2 Blank Error !");
                break;
            }
            case 3: {
                const int16_t par_no = r.i16("Read Sec3 : Data No error !");
                if (par_no < 0 || 8 * int64_t(par_no) > room) throw Field_Error{"Read Sec3 : Data No error !"};
                line.ParNo = par_no;
                r.skip(14, "Seek fp of Sec3 Blank I Error !");
                bool pm33 = false, pm49 = false;
                for (int k = 0; k < par_no; ++k) {
                    const uint16_t g = r.u16("Read Sec3 : Par. G error !");
                    const uint16_t p = r.u16("Read Sec3 : Par. P error !");
                    const int32_t value = r.i32("Read Sec3 : Par. Val. error !");
                    // Records with an unknown group and index are passed over; if one appears
                    // twice, the later value stays.
                    for (const Par_Record& rec : kRecords)
                        if (rec.group == g && rec.index == p) {
                            line.*rec.member = value;
                            break;
                        }
                    pm33 |= g == 10 && p == 33;
                    pm49 |= g == 10 && p == 49;
                }
                // 33 records take 264 bytes and 8 of padding; 34 take 272 and a full 16, because
                // the padding is never 0.
                r.skip(padding_of(8 * int64_t(par_no)), "Seek fp of Sec3 Blank II Error !");
                // Files without PM-33 or PM-49 get the H1-07 value. This waits until after the
                // loop because H1-07 may come anywhere among the records.
                if (!pm33) line.nPM33 = line.nH107;
                if (!pm49) line.nPM49 = line.nH107;
                break;
            }
            case 4: {
                if (!counts_set) throw Field_Error{"Read Sec2 : nCatchPoints error !"};
                // The rounds and the line must hold every sample the blocks give.
                if (n1 > line.nCatchPoints || 8 * (int64_t(n1) + n2) > room)
                    throw Field_Error{"Read Sec2 : nCatchPoints error !"};
                // The arrays the samples go into are made to be written whole (their first
                // n1 or n2 points); every other point of every array is 0.
                if (!line.normalFreqData.CreateDataArray(n1, true))
                    throw Field_Error{"Read Sec4 : CreateDataArray() failed !"};
                // The line's arrays are sized by nCatchPoints, not n1, which is why n1 must not
                // exceed it.
                if (!line.InitDataArray(line.nCatchPoints, n1)) throw Field_Error{"Read Sec4 : InitDataArray() failed !"};
                SysDistData& hi = line.normalFreqData;
                // One pass fills the round's working and raw arrays and the line's own copy, so
                // the three start out identical. If the second channel fails, the first is zeroed
                // with it.
                read_samples({&hi.px_re, &hi.py_re, &hi.raw_px, &hi.raw_py, &line.px_re, &line.py_re}, n1, [&] {
                    r.i32_block(hi.px_re.get(), n1, "Read Sec4 : Data error !", hi.raw_px.get(), line.px_re.get());
                    r.skip(padding_of(4 * int64_t(n1)), "Seek fp of Sec4 Blank I Error !");
                    r.i32_block(hi.py_re.get(), n1, "Read Sec4 : Data error !", hi.raw_py.get(), line.py_re.get());
                    r.skip(padding_of(4 * int64_t(n1)), "Seek fp of Sec4 Blank I Error !");
                });
                // The low-frequency round goes to its own arrays and is not copied into the
                // line's.
                if (line.bFreqLow) {
                    SysDistData& lo = line.lowFreqData;
                    if (!lo.CreateDataArray(n2, true)) throw Field_Error{"Read Sec4 : CreateDataArray() failed !"};
                    read_samples({&lo.px_re, &lo.py_re, &lo.raw_px, &lo.raw_py}, n2, [&] {
                        r.i32_block(lo.px_re.get(), n2, "Read Sec4 : Data error !", lo.raw_px.get());
                        r.skip(padding_of(4 * int64_t(n2)), "Seek fp of Sec4 Blank I Error !");
                        r.i32_block(lo.py_re.get(), n2, "Read Sec4 : Data error !", lo.raw_py.get());
                        r.skip(padding_of(4 * int64_t(n2)), "Seek fp of Sec4 Blank I Error !");
                    });
                }
                samples_read = true;
                break;
            }
            case 5: {
                const int16_t v = r.i16("Read Sec5: Size(Vibration Points) Error !");
                // Checked before Set_Size, so a negative count or one larger than the file could
                // hold makes no arrays.
                if (v < 0 || 16 * int64_t(v) > room) throw Field_Error{"Read Sec5: Size(Vibration Points) Error !"};
                line.vibPoints.Set_Size(v);
                r.skip(14, "Seek fp of Sec5 Blank 14 Error !");
                for (int k = 0; k < v; ++k) {
                    line.vibPoints.dValleyFrq[k] = r.i32("Read Sec5: FreqLow Error !");
                    line.vibPoints.dValleyMag[k] = r.i32("Read Sec5: dBLow Error !");
                    line.vibPoints.dPeakFrq[k] = r.i32("Read Sec5: FreqHigh Error !");
                    line.vibPoints.dPeakMag[k] = r.i32("Read Sec5: dBHigh Error !");
                }
                break;
            }
            default: break;
            }
        }
        // Counts without a sample section would otherwise pass as a complete line.
        if (counts_set && !samples_read) throw Field_Error{"Read Sec4 : Data error !"};
        // Set before closing on purpose of order: everything has been read by now, so a close that
        // fails still leaves a usable line.
        line.bReady = true;
        if (!r.Close()) throw Field_Error{"File Close Error !"};
        return true;
    } catch (const Field_Error& e) {
        strErrMsg = e.text;
    } catch (const std::exception& e) {
        strErrMsg = e.what();
    }
    // A failed close is told apart by its text, so that wording must match the one thrown above.
    // It returns false as well, but keeps bReady and the vibration points.
    if (strErrMsg != "File Close Error !") {
        line.bReady = false;
        line.vibPoints.Free_Storage();
    }
    r.Close();
    ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::First);
    return false;
}

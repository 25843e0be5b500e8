// The .onetouch file (code 0x8A30, version 0x1000): one analysis line (identity, options,
// parameter snapshot, raw samples) and the bridge's calibration block, proposal sets and
// curves, in sections placed by the table's offsets. Every count read is checked against
// the bytes there before anything is allocated or looped over.
#include "analysis/BODE_DS.h"
#include "analysis/Bin_Field_IO.h"
#include "analysis/CSysPrediction_Bridge.h"

#include "app/ErrMsg.h"
#include "app/Version_Info.h"

#include <algorithm>
#include <cstring>

using analysis_io::Field_Error;
using analysis_io::padding_of;

namespace {

struct Snap_Entry {
    const char* label;
    uint16_t group, index;
    int32_t BODE_DS::*member;
};

// The 35 entries of section 3.
const Snap_Entry kSnapshot[35] = {
    {"P1-37", 1, 37, &BODE_DS::nP137},   {"P2-00", 2, 0, &BODE_DS::nP200},    {"P2-02", 2, 2, &BODE_DS::nP202},
    {"P2-04", 2, 4, &BODE_DS::nP204},    {"P2-06", 2, 6, &BODE_DS::nP206},    {"P2-23", 2, 23, &BODE_DS::nP223},
    {"P2-24", 2, 24, &BODE_DS::nP224},   {"P2-25", 2, 25, &BODE_DS::nP225},   {"P2-26", 2, 26, &BODE_DS::nP226},
    {"P2-43", 2, 43, &BODE_DS::nP243},   {"P2-44", 2, 44, &BODE_DS::nP244},   {"P2-45", 2, 45, &BODE_DS::nP245},
    {"P2-46", 2, 46, &BODE_DS::nP246},   {"P2-49", 2, 49, &BODE_DS::nP249},   {"P2-98", 2, 98, &BODE_DS::nP298},
    {"P2-99", 2, 99, &BODE_DS::nP299},   {"P2-101", 2, 101, &BODE_DS::nP2101}, {"P2-102", 2, 102, &BODE_DS::nP2102},
    {"P2-31", 2, 31, &BODE_DS::nP231},   {"P2-32", 2, 32, &BODE_DS::nP232},   {"P2-89", 2, 89, &BODE_DS::nP289},
    {"P2-94", 2, 94, &BODE_DS::nP294},   {"P1-89", 1, 89, &BODE_DS::nP189},   {"P1-90", 1, 90, &BODE_DS::nP190},
    {"P1-91", 1, 91, &BODE_DS::nP191},   {"P1-92", 1, 92, &BODE_DS::nP192},   {"P1-93", 1, 93, &BODE_DS::nP193},
    {"P1-94", 1, 94, &BODE_DS::nP194},   {"P2-95", 2, 95, &BODE_DS::nP295},   {"P2-96", 2, 96, &BODE_DS::nP296},
    {"P2-97", 2, 97, &BODE_DS::nP297},   {"P2-100", 2, 100, &BODE_DS::nP2100}, {"P2-103", 2, 103, &BODE_DS::nP2103},
    {"H1-05", 8, 5, &BODE_DS::nH105},    {"H1-07", 8, 7, &BODE_DS::nH107},
};

std::string sec(int n, const std::string& item)
{
    return "Sec[" + std::to_string(n) + "] " + item;
}

int64_t floor16(int64_t b)
{
    return b / 16 * 16;
}

} // namespace

bool CSysPrediction_Bridge::Save_OneTouch_File(const std::string& file_name, const BODE_DS& line)
{
    return Write_OneTouch_File(file_name, line);
}

bool CSysPrediction_Bridge::Write_OneTouch_File(const std::string& file_name, const BODE_DS& line)
{
    const int32_t L = stCalPara.bode_length > 0 ? stCalPara.bode_length : 0;
    const bool full = nResult == 0;
    auto fail = [&](const std::string& text) {
        strErrMsg = text;
        ErrMsg::Last_Err_Text = text;
        ErrMsg::Log_Err(404, text, "CSysPrediction_Bridge::Write_OneTouch_File", "", __LINE__);
        return false;
    };
    if (full && (pOpenLoopMag.size() < size_t(L) || pOpenLoopPhs.size() < size_t(L) || nPredictRows < kSets ||
                 pPredictMag.size() < size_t(kSets) * L || pPredictPhs.size() < size_t(kSets) * L))
        return fail("Write One Touch File Failed! \nNo prediction curves!");
    analysis_io::Field_Writer w(file_name);
    if (!w.Create()) return fail("Write Parameter File Init Failed !");
    try {
        const int n1 = line.normalFreqData.px_re ? line.normalFreqData.nSize : 0;
        const int n2 = line.lowFreqData.px_re ? line.lowFreqData.nSize : 0;
        const int count = full ? 10 : 7;
        const int ids[10] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 12};
        int64_t size[13] = {};
        size[0] = 16 + 16 * count;
        size[1] = size[2] = 144;
        size[3] = 320;
        size[7] = 2 * floor16(4 * int64_t(n1)) + 48;
        size[8] = 2 * floor16(4 * int64_t(n2)) + 48;
        size[9] = 144;
        size[10] = 16 + 5 * 288;
        size[11] = 2 * floor16(8 * int64_t(L)) + 48;
        size[12] = 10 * (floor16(8 * int64_t(L)) + 16) + 16;
        int64_t offset[13] = {};
        offset[0] = 128;
        for (int k = 1; k < count; ++k) offset[ids[k]] = offset[ids[k - 1]] + size[ids[k - 1]];

        w.u16(0x8A30, "PAR FILE CODE write error !");
        w.u16(0x1000, "S/W Version ID write error !");
        w.i32(line.devInf.Get_Dev01_Code(), "S/W DeviceID write error !");
        w.i16(int16_t(line.devInf.Get_Dev2()), "S/W DeviceID write error !");
        w.zeros(6, "S/W Reserved block error !");
        w.i32(line.devInf.nVer, "S/W Firm write error !");
        w.i32(line.devInf.nSubVer, "S/W 1 word write error !");
        w.i32(nResult, "Exe_state write error !");
        w.zeros(4, "S/W Reserved block error !");
        w.i32(nDllInfo, "S/W One touch version error !");
        w.zeros(12, "S/W Reserved block error !");
        char ver[32] = {};
        const std::string version = Get_App_Version_Text();
        std::memcpy(ver, version.data(), std::min<size_t>(32, version.size()));
        w.bytes(ver, 32, "Write Header Software Ver Error !");
        w.zeros(48, "Write Header Reserverd Blank error !");

        w.u16(0, sec(0, "ID write error !").c_str());
        w.u32(uint32_t(size[0]), sec(0, "Size write error !").c_str());
        w.u16(uint16_t(count), sec(0, "Sec. No. write error !").c_str());
        w.zeros(8, sec(0, "Blank error !").c_str());
        for (int k = 0; k < count; ++k) {
            w.u16(uint16_t(ids[k]), sec(k, "ID write error !").c_str());
            w.u32(uint32_t(offset[ids[k]]), sec(k, "Addr. write error !").c_str());
            w.zeros(10, sec(k, "Blank error !").c_str());
        }
        auto header = [&](int id) {
            w.u16(uint16_t(id), sec(id, "ID write error !").c_str());
            w.u32(uint32_t(size[id]), sec(id, "Size write error !").c_str());
            w.zeros(10, sec(id, "Blank error !").c_str());
        };
        header(1);
        w.i32(line.nBodeType, "Sec[1] BodeOpt write error !");
        w.i32(line.nRatedCurrent, "Sec[1] RatedCurrent write error !");
        w.i32(line.nCH1_idx, "Sec[1] CH1IDX write error !");
        w.i32(line.nCH2_idx, "Sec[1] CH2IDX write error !");
        w.i32(line.nPow, "Sec[1] SizePower write error !");
        w.i32(line.nCatchPoints, "Sec[1] CatchPoints write error !");
        w.i32(line.nBodeType, "Sec[1] BodeType write error !");
        w.u16(2, "Sec[1] CH_NO write error !");
        w.u16(line.bFreqLow ? 1 : 0, "Sec[1] LowFreq write error !");
        w.zeros(96, "Sec[1] Blank II error !");
        header(2);
        w.i32(line.nP231, "Sec[2] P2-31 write error !");
        w.i32(line.nP232, "Sec[2] P2-32 write error !");
        w.i32(line.nH100, "Sec[2] H1-00 write error !");
        w.i32(line.nH101, "Sec[2] H1-01 write error !");
        w.bytes(line.barcode, 16, "Write Sec[2] BarCode Error !");
        w.i32(line.nSampleFrq, "Sec[2] nSampleFrq write error !");
        w.i32(n1, "Sec[2] nCatchPoints1 write error !");
        w.i32(n2, "Sec[2] nCatchPoints2 write error !");
        w.zeros(4, "Sec[2] Blank II error !");
        w.zeros(80, "Sec[2] Blank III error !");
        header(3);
        w.u16(35, "Sec[3] Parameter No error !");
        w.zeros(14, "Sec[3] Blank error !");
        for (const Snap_Entry& e : kSnapshot) {
            const std::string text = sec(3, std::string(e.label) + " write error !");
            w.u16(e.group, text.c_str());
            w.u16(e.index, text.c_str());
            w.i32(line.*e.member, text.c_str());
        }
        w.zeros(size_t(padding_of(35 * 8)), "Sec[3] Blank error !");
        auto samples = [&](int id, const SysDistData& round, int n) {
            header(id);
            const std::string text = sec(id, "Data write error !"), blank = sec(id, "Blank error !");
            w.i32_block(round.raw_px.get(), n, text.c_str());
            w.zeros(size_t(padding_of(4 * int64_t(n))), blank.c_str());
            w.i32_block(round.raw_py.get(), n, text.c_str());
            w.zeros(size_t(padding_of(4 * int64_t(n))), blank.c_str());
        };
        samples(7, line.normalFreqData, n1);
        samples(8, line.lowFreqData, n2);
        header(9);
        const Cal_para& c = stCalPara;
        const int32_t data9[10] = {c.inertia_ratio_estimate, c.bode_length,     c.tuning_mode, c.drive_type,
                                   c.smooth_rank,            c.P2_49_value,     c.sample_frequency,
                                   c.low_bode_length,        c.low_length,      c.high_length};
        for (int k = 0; k < 10; ++k) w.i32(data9[k], sec(9, "Data " + std::to_string(k + 1) + " write error !").c_str());
        w.f64(c.motor_inertia, "Sec[9] Data 11 write error !");
        w.f64(c.inertia_fit_quality, "Sec[9] Data 12 write error !");
        w.i32(Api.info_func(1), "Sec[9] Data 13 write error !");
        w.zeros(68, "Sec[9] Blank error !");
        if (full) {
            header(10);
            for (int s = 0; s < kSets; ++s) {
                w.i32(s, "Sec[10] Data 1 write error !");
                w.i32(32, "Sec[10] Data 2 write error !");
                w.i32(stParas.para[s].set_status, "Sec[10] Data 2 write error !");
                w.zeros(4, "Sec[10] Blank error !");
                for (int k = 0; k < 32; ++k) {
                    w.u16(uint16_t(nParaGroup[k]), "Sec[10] Data 3 write error !");
                    w.u16(uint16_t(nParaIndex[k]), "Sec[10] Data 3 write error !");
                    w.i32(*pParaValuePtr[s][k], "Sec[10] Data 3 write error !");
                }
                w.zeros(size_t(padding_of(32 * 8)), "Sec[10] Blank error !");
            }
            header(11);
            w.f64_block(pOpenLoopMag.data(), L, "Sec[11] Data 1 error !");
            w.zeros(size_t(padding_of(8 * int64_t(L))), "Sec[11] Blank error !");
            w.f64_block(pOpenLoopPhs.data(), L, "Sec[11] Data 2 error !");
            w.zeros(size_t(padding_of(8 * int64_t(L))), "Sec[11] Blank error !");
            header(12);
            w.f64_block(pPredictMag.data(), kSets * L, "Sec[12] Data 1 error !");
            w.zeros(size_t(padding_of(8 * int64_t(kSets) * L)), "Sec[12] Blank error !");
            w.f64_block(pPredictPhs.data(), kSets * L, "Sec[12] Data 2 error !");
            w.zeros(size_t(padding_of(8 * int64_t(kSets) * L)), "Sec[12] Blank error !");
        }
        if (!w.Commit()) return fail("File Close Error !");
        return true;
    } catch (const Field_Error& e) {
        return fail("Write One Touch File Failed! \n" + e.text);
    } catch (const std::exception& e) {
        return fail("Write One Touch File Failed! \n" + std::string(e.what()));
    }
}

bool CSysPrediction_Bridge::Open_OneTouch_File(const std::string& file_name, BODE_DS& line)
{
    try {
        analysis_io::Field_Reader r;
        if (!r.Open(file_name)) throw Field_Error{"Write Parameter File Init Failed !"};
        r.seek(0, "Seek fp to the first byte Error !");
        if (r.u16("Read File Code error !") != 0x8A30) throw Field_Error{"Unmatch File type"};
        const uint16_t version = r.u16("Read File Ver error !");
        if (!r.Close()) throw Field_Error{"File Close Error !"};
        if (version != 0x1000) throw Field_Error{"Can't Read this file in this software version"};
    } catch (const Field_Error& e) {
        strErrMsg = e.text;
        ErrMsg::Last_Err_Text = e.text;
        ErrMsg::Log_Err(404, e.text, ErrMsg::Name_At::First);
        return false;
    }
    return Read_OneTouch_File_V1000(file_name, line);
}

bool CSysPrediction_Bridge::Read_OneTouch_File_V1000(const std::string& file_name, BODE_DS& line)
{
    analysis_io::Field_Reader r;
    std::string failure;
    try {
        line.bReady = false;
        if (!r.Open(file_name)) throw Field_Error{"Write Parameter File Init Failed !"};
        r.seek(0, "Seek fp to the first byte Error !");
        r.u16("Read File Code error !");
        r.u16("Read File Ver error !");
        const int32_t dev = r.i32("Read Seier ID error !");
        const int16_t dev2 = r.i16("Read Dev2 error !");
        line.devInf.Set_Dev_ID_By_Code(dev, dev2);
        r.skip(22, "Seek fp of Header Blank Error !");
        nDllInfo = r.i32("Read version error !");
        r.skip(92, "Seek fp of Header Blank Error !");

        if (r.u16("Read Sec0 : Sec ID error !") != 0) throw Field_Error{"Unknown Secetion ID!"};
        r.u32("Read Sec0 : SecSize error !");
        const uint16_t count = r.u16("Read Sec0 : Sec. No. error !");
        if (count > 10) throw Field_Error{"Read Sec0 : Sec. No. error !"};
        r.skip(8, "Seek fp of Sec0 Blank Error !");
        uint16_t ids[10];
        uint32_t addrs[10];
        for (int k = 0; k < count; ++k) {
            ids[k] = r.u16("Read Sec0 :Sec[n] ID error !");
            addrs[k] = r.u32("Read Sec0 :Sec[n] Addr. error !");
            r.skip(10, "Seek fp of Sec0 for each Sec. Blank Error !");
        }
        int n1 = 0, n2 = 0, sets = 0;
        for (int k = 0; k < count; ++k) {
            const std::string ks = std::to_string(k);
            const int64_t start = addrs[k];
            r.seek(start, "Seek fp of Sec" + ks + " to Sec. begin addr. Error !");
            const uint16_t id = r.u16("Read Sec" + ks + " : Sec ID error !");
            if (id != ids[k]) throw Field_Error{"Unknown Secetion ID!"};
            r.u32("Read Sec" + ks + " : SecSize error !");
            r.skip(10, "Seek fp of Sec" + ks + " Blank Error !");
            const int64_t room = r.Remaining_From(start);
            const std::string is = std::to_string(id);
            switch (id) {
            case 1:
                r.i32("Read Sec1 : BodeOpt error !");
                line.nRatedCurrent = r.i32("Read Sec1 : nRatedCurrent error !");
                line.nCH1_idx = r.i32("Read Sec1 : CH1 Idx error !");
                line.nCH2_idx = r.i32("Read Sec1 : CH2 Idx error !");
                line.nPow = r.i32("Read Sec1 : power error !");
                line.nCatchPoints = r.i32("Read Sec1 : nCatchPoints error !");
                line.nBodeType = r.i32("Read Sec1 : nBodeType error !");
                r.skip(2, "Seek fp of Sec1 Blank Error !");
                line.bFreqLow = r.u16("Read Sec1 : LowFreq error !") == 1;
                r.skip(96, "Seek fp of Sec1 Blank Error !");
                break;
            case 2: {
                line.nP231 = r.i32("Read Sec2 : P2-31 error !");
                line.nP232 = r.i32("Read Sec2 : P2-32 error !");
                line.nH100 = r.i32("Read Sec2 : nH100 error !");
                line.nH101 = r.i32("Read Sec2 : nH101 error !");
                r.bytes(line.barcode, 16, "Read Sec2 : BarCode error !");
                line.nSampleFrq = r.i32("Read Sec2 : nSampleFrq error !");
                n1 = r.i32("Read Sec2 : nCatchPoints error !");
                n2 = r.i32("Read Sec2 : nCatchPoints error !");
                // Both rounds' samples follow in later sections of this file.
                if (n1 < 0 || n2 < 0 || 8 * (int64_t(n1) + n2) > room) throw Field_Error{"Read Sec2 : nCatchPoints error !"};
                r.skip(84, "Seek fp of Sec2 Blank Error !");
                break;
            }
            case 3: {
                const uint16_t par_no = r.u16("Read Sec3 : Data No error !");
                if (8 * int64_t(par_no) > room) throw Field_Error{"Read Sec3 : Data No error !"};
                line.ParNo = int16_t(par_no);
                r.skip(14, "Seek fp of Sec3 Blank I Error !");
                for (int e = 0; e < par_no; ++e) {
                    const uint16_t g = r.u16("Read Sec3 : Par. G error !");
                    const uint16_t p = r.u16("Read Sec3 : Par. P error !");
                    const int32_t v = r.i32("Read Sec3 : Par. Val. error !");
                    for (const Snap_Entry& s : kSnapshot)
                        if (s.group == g && s.index == p) {
                            line.*s.member = v;
                            break;
                        }
                }
                r.skip(padding_of(8 * int64_t(par_no)), "Seek fp of Sec3 Blank II Error !");
                break;
            }
            case 7:
            case 8: {
                const bool normal = id == 7;
                const int n = normal ? n1 : n2;
                if (8 * int64_t(n) > room) throw Field_Error{"Read Sec" + is + " : Data error !"};
                SysDistData& round = normal ? static_cast<SysDistData&>(line.normalFreqData) : line.lowFreqData;
                if (!round.CreateDataArray(n)) throw Field_Error{"Read Sec" + is + " : CreateDataArray() failed !"};
                if (normal) {
                    if (!line.InitDataArray(n)) throw Field_Error{"Read Sec7 : InitDataArray() failed !"};
                    for (Bode_Array* a : {&line.px_re, &line.px_im, &line.py_re, &line.py_im, &line.fx_re, &line.fx_im,
                                          &line.fy_re, &line.fy_im, &line.raw_px, &line.raw_py, &line.sys_mag,
                                          &line.sys_phs, &line.sys_frq, &line.sys_frq_log, &line.h_re, &line.h_im,
                                          &line.sys_phs_work, &line.sys_phs_mod, &line.sys_mag_smooth})
                        std::fill_n(a->get(), line.nSize, 0.0);
                }
                r.i32_block(round.px_re.get(), n, "Read Sec" + is + " : Data error !");
                r.skip(padding_of(4 * int64_t(n)), "Seek fp of Sec" + is + " Blank I Error !");
                r.i32_block(round.py_re.get(), n, "Read Sec" + is + " : Data error !");
                r.skip(padding_of(4 * int64_t(n)), "Seek fp of Sec" + is + " Blank I Error !");
                for (int i = 0; i < n; ++i) {
                    round.raw_px[i] = round.px_re[i];
                    round.raw_py[i] = round.py_re[i];
                    if (normal) line.px_re[i] = round.px_re[i], line.py_re[i] = round.py_re[i];
                }
                break;
            }
            case 9: {
                int32_t d[10];
                for (int i = 0; i < 10; ++i) d[i] = r.i32("Read Sec9 : Data " + std::to_string(i + 1) + " error !");
                Cal_para& c = stCalPara;
                c.inertia_ratio_estimate = d[0], c.bode_length = d[1], c.tuning_mode = d[2], c.drive_type = d[3];
                c.smooth_rank = d[4], c.P2_49_value = d[5], c.sample_frequency = d[6], c.low_bode_length = d[7];
                c.low_length = d[8], c.high_length = d[9];
                c.motor_inertia = r.f64("Read Sec9 : Data 11 error !");
                c.inertia_fit_quality = r.f64("Read Sec9 : Data 12 error !");
                sets = r.i32("Read Sec9 : Data 13 error !");
                if (sets < 0 || sets > kSets) throw Field_Error{"Read Sec9 : Data 13 error !"};
                if (c.bode_length < 0) throw Field_Error{"Read Sec9 : Data 2 error !"};
                r.skip(68, "Seek fp of Sec9 Blank I Error !");
                // The file stores no frequency grid: none is kept that would not match.
                pBodeFrequency.clear();
                break;
            }
            case 10:
                for (int b = 0; b < sets; ++b) {
                    const int32_t index = r.i32("Read Sec10 : Data 1 error !");
                    if (index < 0 || index >= kSets) throw Field_Error{"Read Sec10 : Data 1 error !"};
                    const int32_t entries = r.i32("Read Sec10 : Data 2 error !");
                    if (entries < 0 || 8 * int64_t(entries) > room) throw Field_Error{"Read Sec10 : Data 2 error !"};
                    stParas.para[index].set_status = r.i32("Read Sec10 : Data 2 error !");
                    r.skip(4, "Seek fp of Sec10 Blank II Error !");
                    for (int e = 0; e < entries; ++e) {
                        const uint16_t g = r.u16("Read Sec10 : Par. G error !");
                        const uint16_t p = r.u16("Read Sec10 : Par. P error !");
                        const int32_t v = r.i32("Read Sec10 : Par. Val. error !");
                        for (int t = 0; t < 32; ++t)
                            if (uint16_t(nParaGroup[t]) == g && uint16_t(nParaIndex[t]) == p) {
                                *pParaValuePtr[index][t] = v;
                                break;
                            }
                    }
                    r.skip(padding_of(8 * int64_t(entries)), "Seek fp of Sec10 Blank II Error !");
                }
                break;
            case 11: {
                const int32_t L = stCalPara.bode_length;
                if (L < 0 || 16 * int64_t(L) > room) throw Field_Error{"Seek fp of Sec11 data 2  Error !"};
                Alloc_OpenLoop_Curves(L);
                r.f64_block(pOpenLoopMag.data(), L, "Seek fp of Sec11 data 2  Error !");
                r.skip(padding_of(8 * int64_t(L)), "Seek fp of Sec11 Blank II Error !");
                r.f64_block(pOpenLoopPhs.data(), L, "Seek fp of Sec11 data 2  Error !");
                r.skip(padding_of(8 * int64_t(L)), "Seek fp of Sec11 Blank II Error !");
                break;
            }
            case 12: {
                const int32_t L = stCalPara.bode_length;
                const int64_t values = int64_t(sets) * (L > 0 ? L : 0);
                if (L < 0 || 16 * values > room) throw Field_Error{"Read Sec12 : Data error !"};
                if (!Alloc_Prediction_Curves(sets, L)) throw Field_Error{"Read Sec12 : " + strErrMsg};
                r.f64_block(pPredictMag.data(), int(values), "Read Sec12 : Data error !");
                r.skip(padding_of(8 * values), "Seek fp of Sec12 Blank II Error !");
                r.f64_block(pPredictPhs.data(), int(values), "Read Sec12 : Data error !");
                r.skip(padding_of(8 * values), "Seek fp of Sec12 Blank II Error !");
                break;
            }
            default: break;
            }
        }
        line.bReady = true;
        if (!r.Close()) {
            failure = "File Close Error !";
        } else {
            return true;
        }
    } catch (const Field_Error& e) {
        failure = "Read One Touch File Failed! \n" + e.text;
        line.bReady = false;
    } catch (const std::exception& e) {
        failure = "Read One Touch File Failed! \n" + std::string(e.what());
        line.bReady = false;
    }
    if (!r.Close() && failure.rfind("Read One", 0) == 0) failure = "File Close Error !";
    strErrMsg = failure;
    ErrMsg::Last_Err_Text = failure;
    ErrMsg::Log_Err(404, failure, ErrMsg::Name_At::First);
    return false;
}

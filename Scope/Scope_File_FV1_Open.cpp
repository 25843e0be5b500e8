// Opening a version 0x1002 file: the file object reads and checks the bytes; here its
// values move into the capture controller and its channel items. A load that fails
// halfway leaves the controller as far as it got; the caller shows the failure.
#include "Scope/Scope_File_FV1.h"

#include "Scope/CSCOPE_WORKER.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "param/CFileObj.h"
#include "param/File_API.h"
#include "platform/CodePage.h"
#include "platform/Error.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Turns a scope capture file, plain or packed in an archive, into the state of a capture
// controller. Load_Scope_File picks the file to read by its extension, hands it to
// Load_Scope_Data_Scp_V1002 and then adjusts the channels' monitor commands. The inner loader
// copies the capture settings first, because InitScp takes the scope type and low-rate period from
// them, and then fills channel items record by record. Both return false with the reason in
// strLastErr, and the outer one wraps the inner one's text in its own.
constexpr const char* kSection = "ScopeVel_F";

// Takes everything from the last dot, so "run.SCP " gives ".SCP ", is cut to four characters and
// comes back as ".scp". A name without a dot gives an empty text, which the caller refuses as an
// unsupported format.
std::string trimmed_lower_extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    const size_t b = ext.find_first_not_of(" \t");
    const size_t e = ext.find_last_not_of(" \t");
    ext = b == std::string::npos ? std::string() : ext.substr(b, e - b + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The scale factor, stored as the eight bytes of a little-endian binary64.
double scaler_of(const ST_SCP_CH_INFO& rec)
{
    // Byte 7 goes in first and ends up highest, whatever the machine's own byte order: 1.0 is
    // stored as six zero bytes, then F0, 3F, and gives 0x3FF0000000000000.
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | rec.CH_Flag[i];
    double v = 0.0;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Carries the line of the refusing call. Each call passes __LINE__ itself, since inside the lambda
// it would name the lambda's line.
struct Load_Failure {
    std::string text;
    int line;
};

} // namespace

bool Scope_File_FV1::Load_Scope_File(CSCOPE_WORKER* worker, const std::string& fileName)
{
    try {
        const auto refuse = [](const std::string& text, int line) { throw Load_Failure{text, line}; };
        std::error_code ec;
        // With the error code overload a path that cannot be examined does not throw; it counts as
        // not existing.
        if (!std::filesystem::exists(fileName, ec))
            refuse(IniCfg::Get_Msg(kSection, 32, "File not Existed ! :") + fileName, __LINE__);
        const std::string ext = trimmed_lower_extension(fileName);
        // An archive's scope part stays in the shared work folder until it has been read.
        std::unique_lock<std::recursive_mutex> folder(File_API::Work_Folder_Lock(), std::defer_lock);
        std::string path;
        if (ext == ".scp") {
            path = fileName;
        } else if (ext == ".parscp") {
            // Taken before the extraction, so another holder of this lock cannot replace the
            // extracted file before it is read. If a refusal throws, the unique_lock's destructor
            // releases it.
            folder.lock();
            path = File_API::ExtractParScpFile(fileName, 1);
            if (path == "0") refuse("Unable to extract the *.parscp file!", __LINE__);
        } else {
            refuse(IniCfg::Get_Msg(kSection, 33, "Don't support this file format!"), __LINE__);
        }
        // A null worker is refused in this call, so the code below may use the pointer unchecked.
        if (!Load_Scope_Data_Scp_V1002(worker, path)) refuse(strLastErr, __LINE__);
        if (folder.owns_lock()) folder.unlock();

        // A failed decision is only logged; the load still succeeds.
        if (!worker->Is_HLLT_Type() && !worker->Is_HLT_Type()) {
            if (!worker->Decide_All_CH_32bit_By_MonItem_Set())
                Add_Msg_Time("Calling Decide_All_CH_32bit_By_MonItem_Set() failed!");
        }
        // Runs after the 32-bit decision, which therefore still sees command 50 where the file had
        // it.
        for (int32_t i = 0; i < worker->Get_CH_Count(); ++i) {
            CSCP_CHITEM_II* ch = worker->Get_CH(i);
            if (ch && ch->Get_MonCmd() == 50) ch->Set_MonCmd(9);
        }
        // The name the caller gave is kept, so a capture from an archive carries the archive's
        // name and not that of the extracted part.
        worker->Set_Scp_File_Name(fileName);
        return true;
    } catch (const Load_Failure& f) {
        strLastErr = "LogMsg: " + f.text + " in [" + __FILE__ + "]::Scope_File_FV1::Load_Scope_File #Line" +
                     std::to_string(f.line);
        Add_Msg_Time(std::string(" Error :") + strLastErr + " [" + __FILE__ + "]::Scope_File_FV1::Load_Scope_File ");
        return false;
    } catch (const std::exception& e) {
        strLastErr = std::string("LogMsg: ") + e.what() + " in [" + __FILE__ +
                     "]::Scope_File_FV1::Load_Scope_File #Line" + std::to_string(__LINE__);
        Add_Msg_Time(std::string(" Error :") + strLastErr + " [" + __FILE__ + "]::Scope_File_FV1::Load_Scope_File ");
        return false;
    }
}

bool Scope_File_FV1::Load_Scope_Data_Scp_V1002(CSCOPE_WORKER* worker, const std::string& path)
{
    strLastErr.clear();
    std::unique_ptr<CFileObj> file;
    // Logs the bare message, closes the file object and leaves the localized heading plus the
    // message in strLastErr. It returns false so that each exit can be written as "return
    // fail(...)".
    const auto fail = [&](const std::string& msg) {
        Add_Msg_Time("C Error : " + msg + " [" + __FILE__ + "]::Scope_File_FV1::Load_Scope_Data_Scp_V1002 ");
        file.reset();
        strLastErr = IniCfg::Get_Msg(kSection, 2, "Load Scope Data File Error !") + "\n\n" + msg;
        return false;
    };
    try {
        if (!worker) return fail("No capture to load into!");
        file = std::make_unique<CFileObj>(path);
        const CFileObj& f = *file;
        if (!f.bOpened) return fail(ErrMsg::Last_Msg_Text.get_own());
        if (uint16_t(f.sFileCodeID) != 0x6630)
            return fail(IniCfg::Get_Msg(kSection, 34, "This file is NOT Vadoz Series Scope File! Open Failed!"));

        worker->nSubFlag = f.sSubFlag;
        worker->nTriggerType = int16_t(f.sTriggerType);
        worker->nTriggerLevel = int32_t(f.nTriggerLevel);
        worker->nCatchFreq = int16_t(f.sCatchFreq);
        worker->nCatchPoints = int16_t(f.sCatchPoints);
        worker->ScpSec = int16_t(f.sScpSec[0]);
        worker->ScpType = int16_t(f.sScpSec[1]);
        worker->nScpAux = int16_t(f.sScpSec[2]);
        worker->nLowRatePeriod = int16_t(f.sScpSec[3]);

        // The firmware version and sub-version stay the controller's own.
        worker->DevInf_Scp.Set_Dev_ID_By_Code(int32_t(f.nDeviceID), int16_t(f.sMachineType));
        worker->DevInf_Scp.nRL = int16_t(f.sHeadReserved);

        // Slots start unused; the loop below marks again those for which the file has a record.
        worker->Set_All_CH_Used(false);
        if (!worker->InitScp(worker->DevInf_Scp, worker->ScpType, worker->nLowRatePeriod))
            return fail(ErrMsg::Last_Msg_Text.get_own());
        worker->asTitle = platform::to_utf8(f.pTitle, platform::ansi_code_page());

        std::vector<uint8_t> tags;
        for (size_t i = 0; i < f.pChInfo.size(); ++i) {
            const ST_SCP_CH_INFO& rec = f.pChInfo[i];
            // Channel numbers in the file count from 1: CH_N 3 goes to slot 2, and CH_N 0 gives -1
            // and is skipped. Samples and marks are indexed by the record's position i, not by the
            // slot.
            const int32_t s = int32_t(rec.CH_N) - 1;
            CSCP_CHITEM_II* ch = s < 0 ? nullptr : worker->Get_CH(s);
            if (!ch) continue;
            // Emptied first, so that the count compared after the push covers this file's samples
            // alone.
            ch->DataQue->Reset();
            if (worker->ScpType == 1) return fail("Don't support A_CONTINUE_SCP!");

            // A file without a data or mark section gives its channels no samples, and
            // samples without marks count as received.
            if (i < f.pData.size() && !f.pData[i].empty()) {
                const std::vector<int32_t>& d = f.pData[i];
                // Each tag starts as 1 and the marks overwrite only as far as they reach: five
                // samples with marks 1, 0, 1 get tags 1, 0, 1, 1, 1. The separate byte array is
                // needed because vector<bool> has no plain array to pass on.
                tags.assign(d.size(), 1);
                if (i < f.pBoolMark.size()) {
                    const std::vector<bool>& m = f.pBoolMark[i];
                    const size_t k = std::min(m.size(), d.size());
                    for (size_t j = 0; j < k; ++j) tags[j] = m[j] ? 1 : 0;
                }
                ch->DataQue->Push_Int_Array_With_Tags(d.data(), int(d.size()), tags.data());
                // A queue the file's scope type and length size too small (or not at all)
                // keeps only the last samples: that is a damaged file, not a loaded one.
                const int64_t kept = ch->DataQue->nCount.load();
                // For example, 1000 samples of which the queue holds 800 fail here, before the
                // channel is marked as used.
                if (kept != int64_t(d.size()))
                    return fail("CH" + std::to_string(rec.CH_N) + " keeps " + std::to_string(kept) + " of the file's " +
                                std::to_string(d.size()) + " samples!");
            }
            ch->Used = true;
            ch->Show = true;
            ch->ScpType = worker->ScpType;
            // Comes before the assignments below, so the record's own format, name, scale and
            // flags stand over anything the setup puts there. An address channel gets 1 in place
            // of the record's nIdx_Ex.
            ch->Setup_Mon_Item_Short(rec.nAxis, ch->Is_Address_CH() ? 1 : rec.nIdx_Ex, rec.nIdx_32bit);
            ch->asFormat = rec.FormatText;
            ch->asChName = rec.ItemName;
            ch->Scaler = scaler_of(rec);
            ch->Set_CH_Flag(int32_t(rec.ChFlag));
            ch->FloatType = rec.isShowInFloat;
            // A 32-bit channel shares its axis, monitor type and command with its pair, if it has
            // one. Should the pair's slot have a later record of its own, that record sets it up
            // again.
            if (ch->Is_32bit()) {
                if (CSCP_CHITEM_II* pair = worker->Get_Pair_CH(s)) {
                    pair->Set_32bit(true);
                    pair->nAxis = ch->nAxis;
                    pair->nMonType = ch->Get_MonType();
                    pair->Set_MonCmd(ch->Get_MonCmd());
                }
            }
        }
        file.reset();
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

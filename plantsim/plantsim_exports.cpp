// The six C entry points. Each turns every failure into its own status: nothing is thrown
// across this boundary.
#include "plantsim.h"

#include "Bodeplot_Tunning.h"
#include "Dit_Reader.h"
#include "FindGMPM.h"
#include "Pipeline.h"
#include "Response_Blocks.h"

using namespace plantsim;

extern "C" {

// A false return and an exception from Dit_Read reach the caller as the same 0, so the two cannot
// be told apart from the status.
uint8_t Dit_Reader_DynamicIO(const char* path, SampleRow* const* rows, DitParamVector* params)
{
    // A refused file is a plain 0, without a report.
    try {
        return Dit_Read(path, rows, params) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int32_t Timeseries_To_Sys_Plant_Pipeline_DynamicIO(SampleRow* const* samples, const int32_t* drive_values,
                                                   const PipelineInfo* info, PlantResponseRow* const* result)
{
    try {
        // The check has to come before *info is bound to a reference in the call below, and it
        // sits inside the try so that a null record ends as kPipelineFailed like other errors.
        if (!info)
            throw std::invalid_argument("pipeline: no info record");
        // The cast only adds const: samples are read through pointers to const rows, while the
        // result rows stay writable.
        return Run_Pipeline(RowTable<const SampleRow>::pointers(const_cast<const SampleRow* const*>(samples)),
                            drive_values, *info, RowTable<PlantResponseRow>::pointers(result));
    } catch (const std::exception& e) {
        report_exception(e);
        return kPipelineFailed;
    } catch (...) {
        // Something thrown that is not a std::exception carries no known text, so a fixed one is
        // reported.
        report_exception("unknown exception");
        return kPipelineFailed;
    }
}

// Shared body of both Bode-plot entry points. RowTable hides whether the rows lie in one array or
// behind a table of pointers, so the null checks and the failure status exist once.
static int32_t bodeplot(RowTable<const PlantPoint> plant, const LoopTuningParams* tuning, const LoopDriveInfo* drive,
                        uint32_t n, uint32_t drive_type, RowTable<LoopResponseRow> result)
{
    try {
        if (!tuning || !drive)
            throw std::invalid_argument("Bode-plot tuning: null record");
        // Only the low 16 bits of drive_type are used: 0x10002 arrives as 2.
        return Bodeplot_Compute(plant, *tuning, *drive, n, uint16_t(drive_type & 0xFFFFu), result);
    } catch (const std::exception& e) {
        report_exception(e);
        return kBodeFailed;
    } catch (...) {
        report_exception("unknown exception");
        return kBodeFailed;
    }
}

int32_t Bodeplot_Tunning(const PlantPoint* plant, const LoopTuningParams* tuning, const LoopDriveInfo* drive,
                         uint32_t n, uint32_t drive_type, LoopResponseRow* result)
{
    // Here plant and result are each one unbroken array of rows.
    return bodeplot(RowTable<const PlantPoint>::contiguous(plant), tuning, drive, n, drive_type,
                    RowTable<LoopResponseRow>::contiguous(result));
}

int32_t Bodeplot_Tunning_DynamicIO(const PlantPoint* const* plant, const LoopTuningParams* tuning,
                                   const LoopDriveInfo* drive, uint32_t n, uint32_t drive_type,
                                   LoopResponseRow* const* result)
{
    // Here each entry of plant and result is a pointer to a row of its own.
    return bodeplot(RowTable<const PlantPoint>::pointers(plant), tuning, drive, n, drive_type,
                    RowTable<LoopResponseRow>::pointers(result));
}

// Shared body of both margin entry points. The status of FindGMPM_Compute is passed on unchanged;
// an exception becomes kMarginsFailed.
static int32_t find_margins(RowTable<const BodePoint> rows, uint32_t n, MarginPair* result)
{
    try {
        return FindGMPM_Compute(rows, n, result);
    } catch (const std::exception& e) {
        report_exception(e);
        return kMarginsFailed;
    } catch (...) {
        report_exception("unknown exception");
        return kMarginsFailed;
    }
}

int32_t FindGMPM(const BodePoint* rows, uint32_t n, MarginPair* result)
{
    return find_margins(RowTable<const BodePoint>::contiguous(rows), n, result);
}

int32_t FindGMPM_DynamicIO(const BodePoint* const* rows, uint32_t n, MarginPair* result)
{
    return find_margins(RowTable<const BodePoint>::pointers(rows), n, result);
}

} // extern "C"

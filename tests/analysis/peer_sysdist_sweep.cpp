// A whole round of the run controller on the simulated drive's sweep against scipy
// (label peer): the drive's chirp through the fixture plant, read back from the channel
// queues, must be scipy.signal.chirp and lfilter of the same model, and the round's line
// must show scipy.signal.freqz's magnitude and phase of that model at its frequencies,
// and vibration points at the resonance and anti-resonance scipy finds on that curve.
#include "tests/analysis/sysdist_stream_rig.h"
#include "tests/support/Peer_Process.h"
#include "tests/support/Temp_Dir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace analysis_test;

namespace {

const std::string kSweepScript = std::string(ANALYSIS_TEST_DIR) + "/analysis_peer.py";

void put_f64(const testsupport::Temp_Dir& dir, const std::string& name, const std::vector<double>& v)
{
    std::ofstream o(dir / (name + ".f64"), std::ios::binary);
    o.write(reinterpret_cast<const char*>(v.data()), std::streamsize(v.size() * sizeof(double)));
}

std::vector<double> queue_values(const CSCP_CHITEM_II* ch, int n)
{
    std::vector<double> v(static_cast<size_t>(n), 0.0);
    uint8_t tag = 0;
    for (int i = 0; i < n; ++i) ch->DataQue->Get_At(i, v[size_t(i)], tag);
    return v;
}

std::vector<double> array_values(const double* a, int n) { return {a, a + n}; }

TEST_F(SysDistRun, SweptLineMatchesScipyOfThePlantModel)
{
    CSysDist_Worker& w = *worker;
    const int n = 4096;
    w.HzRange = {true, 20, 2000, n, 100, 12, n};
    w.nRatedCurrent = 60;
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_NO_FATAL_FAILURE(start_sweep());
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.BodeA.nCatchPoints));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Process_Dist_Normal_Done()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();
    const BODE_DS& a = w.BodeA;
    ASSERT_TRUE(a.bReady);
    ASSERT_EQ(a.nSize, n);
    w.BodeA.DoSmoothMag(w.FineAdjust.nSmoothMagLevel);
    ASSERT_TRUE(w.BodeA.DoFindVibration(w.FineAdjust.nVibHigh, w.FineAdjust.nVibLow));

    testsupport::Temp_Dir dir;
    const sim::Sim_SysDist::Sweep s = sweep.sweep();
    EXPECT_EQ(std::make_tuple(s.first_cmd, s.level, s.f0, s.f1, s.points), std::make_tuple(1, 60, 20, 2000, n));
    put_f64(dir, "setup", {double(s.f0), double(s.f1), double(s.points), double(a.nSampleFrq),
                       sweep.amplitude_per_percent * s.level});
    put_f64(dir, "ch1", queue_values(w.ScpWorker_SysDist.Get_CH(0), n));
    put_f64(dir, "ch2", queue_values(w.ScpWorker_SysDist.Get_CH(1), n));
    put_f64(dir, "frq", array_values(a.sys_frq.get(), n));
    put_f64(dir, "mag", array_values(a.sys_mag.get(), n));
    put_f64(dir, "phs", array_values(a.sys_phs.get(), n));
    const VibrationPoints& v = a.vibPoints;
    put_f64(dir, "peaks", array_values(v.dPeakFrq.get(), v.nCount));
    put_f64(dir, "valleys", array_values(v.dValleyFrq.get(), v.nCount));
    const auto r = testsupport::run_program(
        {"/usr/bin/python3", kSweepScript, "sweep", dir.path().string(), SysDistRun::plant_file()});
    ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.out << r.err;
}

} // namespace

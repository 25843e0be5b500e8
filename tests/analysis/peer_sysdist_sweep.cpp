// A whole round of the run controller on the simulated drive's sweep against scipy
// (label peer): the drive's chirp through the fixture plant, read back from the channel
// queues, must be scipy.signal.chirp and lfilter of the same model, and the round's line
// must show scipy.signal.freqz's magnitude and phase of that model at its frequencies,
// and vibration points at the resonance and anti-resonance scipy finds on that curve.
// A one-touch prediction run on the drive's rigid body: numpy finds the body's inertia
// ratio again in the two captures as the prediction scaled them (torque and speed, with
// the motor inertia the prediction took), and an estimate the library reports as found
// must be that ratio.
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

// The one-touch prediction as its window runs it: a low-frequency run in prediction mode
// on a rigid body of motor inertia x 4 (ratio 3), then the prediction with level 2.
TEST_F(SysDistRun, OneTouchCapturesCarryTheRigidBodysInertiaRatio)
{
    CSysDist_Worker& w = *worker;
    const double ratio = 3.0, jm = 1e-4, kt = 0.8;
    sweep.rigid = {ratio, jm, kt, 2097152.0};
    {
        std::lock_guard lk(drive.lock());
        // This drive gives its motor data in the PM group: PM-34 jm (1e-7 kg m^2), PM-33 kt
        // (1e-3 Nm/A).
        drive.model().set_param(1, -3, 34, 1000);
        drive.model().set_param(1, -3, 33, 800);
    }
    w.bPredictionMode = true;
    w.bLowFreq = true;
    w.nQueue_Samples = 70000;   // the prediction's own range: 65536 points, then 32768
    ASSERT_NO_FATAL_FAILURE(prepare_and_enter());
    ASSERT_NO_FATAL_FAILURE(start_sweep());
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.BodeA.nCatchPoints + w.SpecSysDist.nLowFreqSkip));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Process_Round1_Done_of_LowFreq()) << w.Get_Axis_Error_Text();
    ASSERT_NO_FATAL_FAILURE(wait_samples(w.bode_2nd.nCatchPoints + w.SpecSysDist.nLowFreqSkip));
    ASSERT_TRUE(w.Do_Stop_SysDist_Scan()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Process_Round2_Done_of_LowFreq()) << w.Get_Axis_Error_Text();
    ASSERT_TRUE(w.Do_Recover_From_SysDist()) << w.Get_Axis_Error_Text();

    CSysPrediction_Bridge& br = w.Process_Final_PredictionControl(2, 1);
    const Cal_para& cal = br.stCalPara;
    // The library's time-domain estimate wants slow motion and its frequency fallback an
    // anti-resonance: a swept rigid body gives neither, so it may refuse (21 to 25, its
    // inertia refusals), but never report another ratio as found.
    EXPECT_TRUE(br.nResult == 0 || (br.nResult >= 21 && br.nResult <= 25)) << br.nResult << " " << br.strErrMsg;
    EXPECT_DOUBLE_EQ(cal.motor_inertia, jm);
    EXPECT_EQ(cal.sample_frequency, w.BodeA.nSampleFrq);
    ASSERT_EQ(cal.high_length, 65536);
    ASSERT_EQ(cal.low_length, 16384);

    testsupport::Temp_Dir dir;
    put_f64(dir, "setup", {double(cal.sample_frequency), cal.motor_inertia, ratio,
                           double(cal.inertia_ratio_estimate) / 10, double(br.nResult)});
    put_f64(dir, "torque_high", br.pTorqueHigh);
    put_f64(dir, "speed_high", br.pSpeedHigh);
    put_f64(dir, "torque_low", br.pTorqueLow);
    put_f64(dir, "speed_low", br.pSpeedLow);
    const auto r = testsupport::run_program({"/usr/bin/python3", kSweepScript, "rigid_body", dir.path().string()});
    ASSERT_EQ(r.exit_code, 0) << r.describe << "\n" << r.out << r.err;
}

} // namespace

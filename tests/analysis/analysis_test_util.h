// Lines and channels made up for the frequency-response tests.
#pragma once
#include "analysis/BODE_DS.h"
#include "stream/CQueue_Short.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "tests/support/Test_Folders.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace analysis_test {

inline ::testing::Environment* const folders_environment = testsupport::program_folders_environment("analysis");
using testsupport::Log_Capture;

// A scope channel whose queue holds the values 0, 1, 2, ... (times a factor, plus base).
inline std::unique_ptr<CSCP_CHITEM_II> counting_channel(int n, double base = 0, double factor = 1)
{
    auto ch = std::make_unique<CSCP_CHITEM_II>();
    ch->DataQue->Create_Buffer(n);
    for (int i = 0; i < n; ++i) ch->DataQue->Push(base + factor * i);
    return ch;
}

// A line of n points on the axis fs × i / n whose response is given per point directly in
// the transforms (Y = 1, X = H), so CalcFreq and CalcMagPhs can run without DO_fft.
inline void line_with_response(BODE_DS& line, int n, int fs, int fmax,
                               const std::function<void(double f, double& re, double& im)>& h)
{
    line.InitDataArray(n);
    line.nSampleFrq = fs;
    line.nHzE = fmax;
    line.CalcFreq();
    for (int i = 0; i < n; ++i) {
        double re = 0, im = 0;
        h(line.sys_frq[i], re, im);
        line.fx_re[i] = re;
        line.fx_im[i] = im;
        line.fy_re[i] = 1;
        line.fy_im[i] = 0;
        line.px_re[i] = line.px_im[i] = line.py_re[i] = line.py_im[i] = 0;
    }
}

// A ready line whose magnitude curve is given (axis fs × i / n), for the searches.
inline void line_with_mag(BODE_DS& line, int n, int fs, const std::function<double(double f)>& mag)
{
    line.InitDataArray(n);
    line.nSampleFrq = fs;
    line.CalcFreq();
    for (int i = 0; i < n; ++i) {
        line.px_re[i] = line.px_im[i] = line.py_re[i] = line.py_im[i] = 0;
        line.sys_mag[i] = mag(line.sys_frq[i]);
        line.sys_phs[i] = line.sys_phs_mod[i] = 0;
        line.sys_mag_smooth[i] = 0;
    }
    line.bReady = true;
}

} // namespace analysis_test

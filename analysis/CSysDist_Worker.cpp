// The run controller's object: construction, binding to a device and axis, the per-model
// settings, the active-line choice and the small texts the window shows.
#include "analysis/CSysDist_Worker.h"

#include "app/ErrMsg.h"
#include "device/Device.h"

#include <cstdio>

bool SPEC_SYSDIST::Setup_By_Spec_Type(int spec_type)
{
    struct Row {
        bool from_pm, half_rate, vib_elim;
        int32_t skip, round2;
    };
    Row r{true, true, true, 15, 65};   // 300, 301 and every type not listed
    switch (spec_type) {
    case 200: r = {false, false, true, 0, 1}; break;
    case 201: r = {false, false, false, 0, 1}; break;
    case 302: r = {true, true, false, 0, 65}; break;
    case 303: r = {false, false, true, 0, 1}; break;
    default: break;
    }
    bMotorParaFromPM = r.from_pm;
    bLowFreqHalfRate = r.half_rate;
    bVibrationElimination = r.vib_elim;
    nLowFreqSkip = r.skip;
    nRound2_H228 = r.round2;
    return true;
}

void ST_HZ_RANGE::Debug_Print_Content() const
{
    ErrMsg::Log_Trace("     ST_HZ_RANGE HZ Range >>>>>>");
    char text[200];
    std::snprintf(text, sizeof text,
                  "     ST_HZ_RANGE: nHzS=%d, nHzE=%d, nHzInc=%d, nHzOffset=%d, nPower=%d, nCatchPoint=%d", nHzS,
                  nHzE, nHzInc, nHzOffset, nPower, nCatchPoint);
    ErrMsg::Log_Trace(text);
}

void ST_FINE_ADJUST::Show() const
{
    ErrMsg::Log_Trace("     ST_FINE_ADJUST: bSystemModelToOpenLoop=" + std::to_string(bSystemModelToOpenLoop ? 1 : 0) +
                      ", nSmoothMagLevel=" + std::to_string(nSmoothMagLevel) +
                      ", nVibHigh=" + std::to_string(nVibHigh) + ", nVibLow=" + std::to_string(nVibLow));
}

CSysDist_Worker::CSysDist_Worker()
{
    BodeA.TotChNo = 0;
    init_obj();
}

CSysDist_Worker::~CSysDist_Worker()
{
    BodeA.TotChNo = 0;
    ScpWorker_SysDist.Free_CH();
}

bool CSysDist_Worker::init_obj()
{
    Trace(" Enter CSysDist_Worker::init_obj()");
    BodeA.nLineID = 1;
    BodeB.nLineID = 2;
    bode_2nd.nLineID = 3;
    bPredictionMode = false;
    BodeA.TotChNo = 8;
    BodeA.nQueSize = 400000;
    BodeA.vibPoints.Set_Size(3);
    pBodeWork = &BodeA;
    return Setup_Backup_Para_Stroage();
}

void CSysDist_Worker::Set_Device(Device* d)
{
    dev = d;
    SpecSysDist.Setup_By_Spec_Type(d ? d->Spec_Tune.nSysDist_Spec_ID : 300);
    Module_Function.Set_Device(d);
    ScpWorker_SysDist.Bind_Device(d);
}

void CSysDist_Worker::Set_Axis(int32_t axis)
{
    nAxis = axis;
    Module_Function.Set_Axis(axis);
}

BODE_DS* CSysDist_Worker::Select_Active_Bode()
{
    if (BodeA.bReady) pBodeWork = &BodeA;
    else if (BodeB.bReady) pBodeWork = &BodeB;
    else pBodeWork = &BodeA;
    return pBodeWork;
}

std::string CSysDist_Worker::Get_Axis_Error_Text() const
{
    return "Axis[" + std::to_string(nAxis) + "]:" + strErrMsg;
}

std::string CSysDist_Worker::Get_Info_Text() const
{
    return "Type=" + std::to_string(nType) + ",LowFreq=" + (bLowFreq ? "1" : "0") +
           ", RatedCurrent=" + std::to_string(nRatedCurrent);
}

bool CSysDist_Worker::Is_CurveFit_Applicable() const
{
    return bEnableCurveFit && !bPredictionMode && nType == 2 && !DevInf.Is_Linear_Motor();
}

bool CSysDist_Worker::Fail(const std::string& text, const std::source_location& where)
{
    strErrMsg = text;
    ErrMsg::Log_Err(404, strErrMsg, ErrMsg::Name_At::Split, where);
    return false;
}

void CSysDist_Worker::Trace(const std::string& text, const std::source_location& where) const
{
    ErrMsg::Log_Err(200, text, ErrMsg::Name_At::Split, where);
}

void CSysDist_Worker::Trace(const char* method, const std::string& text, int line) const
{
    ErrMsg::Log_Err(200, text, "CSysDist_Worker", method, line);
}

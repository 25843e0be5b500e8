// The spectrum and RMS worker of one scope capture: for every channel the magnitude
// spectrum of a power-of-two window of samples and the RMS value of a sample range, and
// the axis scaling with which the FFT window draws the spectrum and turns mouse positions
// back into bin, frequency and amplitude. It reads the channel items and queues of a
// capture controller it does not own and never changes their samples.
//
// The samples are copied under the capture's queue read guard (pollers parked, the link's
// scope lock held), each channel only as far as it holds samples, with zeros after its
// last one; everything else runs on the user-interface thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CSCOPE_WORKER;

// Scaling of one plot axis: axis units per bin (or per magnitude unit), the axis values at
// the first and last shown position, their span, the grid step and the grid value from
// which the ticks are counted.
struct SCALER_UNIT_DS {
    double scaler_unit = 0.0;
    double dValueS = 0.0;
    double dValueE = 0.0;
    double dSpanRange = 0.0;
    double dUnitValue = 0.0;
    double dBaseGrid = 0.0;
};

class CScopeFFT_Worker {
public:
    CScopeFFT_Worker();
    ~CScopeFFT_Worker();
    CScopeFFT_Worker(const CScopeFFT_Worker&) = delete;
    CScopeFFT_Worker& operator=(const CScopeFFT_Worker&) = delete;

    // Binds the capture, fixes N from the base channel's FFT range (cut to its recorded
    // samples) and copies N samples of every used and shown channel. Raises
    // platform::app_error "Scope Worker object is NULL!" or "Data is not ready!"; false
    // (with "Out of Memory !" as the program's last error) only when memory runs out.
    bool Init_Array(CSCOPE_WORKER* worker);
    // Transforms every channel (mean removed) into magnitudes and finds FFTV_Min/Max.
    bool DO_FFT();
    // RMS of every used and shown channel over start..end (inclusive), the range cut to
    // the base channel's samples. False when no capture is bound, it has no base channel
    // or the cut range is empty.
    bool Calc_RMS(int32_t start, int32_t end);
    double Get_RMS(int32_t ch, bool scaled) const;
    bool Is_FFT_Ready() const;
    // Fixes the shown bins and values and both axis scalings; false (fields set so far
    // kept) when a value that would become a scale is not finite.
    bool Set_Draw_Range(int32_t start, int32_t end, double minV, double maxV);
    double Get_Freq_Per_Point() const;
    double Get_Y_Scaler() const;
    double Pixel_To_Point(int32_t x) const;
    double Pixel_To_Freq(int32_t x) const;
    double Pixel_To_Amp(int32_t y) const;
    bool Free_Array();
    bool Free_RMS_Array();
    void Debug_Print(const std::string& tag) const;

    // Read by the window.
    CSCOPE_WORKER* Get_Scope_Worker() const { return pScpWorker; }
    int32_t Get_Channel_Count() const { return int32_t(Magnitudes.size()); }
    // The N/2 magnitudes of a channel; null when there are none.
    const float* Get_Magnitudes(int32_t ch) const;
    const float* Get_Transform(int32_t ch) const;
    const float* Get_Input(int32_t ch) const;
    bool Is_RMS_Ready() const { return !RMS_Result.empty(); }
    void Set_Draw_Rect(int32_t left, int32_t top, int32_t right, int32_t bottom);

    int32_t nFFT_Point_Size = 0;
    int32_t nFFTDataSize = 0;
    double FFTV_Min = 0.0;
    double FFTV_Max = 0.0;
    int32_t nRMS_Point_Size = 0;
    bool bUseOriginalScale = false;
    SCALER_UNIT_DS X_Axis;
    SCALER_UNIT_DS Y_Axis;
    int32_t nLeft = 40, nTop = 0, nRight = 0, nBottom = 0;
    double ROD_maxV = 0.0, ROD_minV = 0.0;
    double ROD_start = 0.0, ROD_end = 0.0;
    double dPixelPerPoint = 0.0;
    double dPixelPerValue = 0.0;
    std::string asErrText;

private:
    struct Engine;
    CSCOPE_WORKER* pScpWorker = nullptr;   // not owned
    std::unique_ptr<Engine> pEngine;
    std::vector<std::vector<float>> Input;
    std::vector<std::vector<float>> Transform;
    std::vector<std::vector<float>> Magnitudes;
    std::vector<std::vector<float>> RMS_Samples;
    std::vector<double> RMS_Result;

    void Find_FFT_Max_Min();
};

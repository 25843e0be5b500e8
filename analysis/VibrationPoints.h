// The valley and peak pairs of a Bode line: each point is an anti-resonance (valley of
// the magnitude) followed by the resonance (peak) after it, in increasing frequency.
#pragma once
#include <cstdint>
#include <memory>

class VibrationPoints {
public:
    VibrationPoints() = default;
    ~VibrationPoints() { Free_Storage(); }
    VibrationPoints(const VibrationPoints&) = delete;
    VibrationPoints& operator=(const VibrationPoints&) = delete;

    std::unique_ptr<double[]> dValleyMag;
    std::unique_ptr<double[]> dPeakMag;
    std::unique_ptr<double[]> dValleyFrq;
    std::unique_ptr<double[]> dPeakFrq;
    int nCount = 0;
    std::unique_ptr<int32_t[]> nValleyIdx;
    std::unique_ptr<int32_t[]> nPeakIdx;
    uint8_t bDragging = 0;
    uint8_t bDragValley = 0;
    int nDragIdx = 0;
    // Room of the lists (7 after a search, nCount after Set_Size); 0 without lists.
    int nRoom = 0;

    void Free_Storage();
    // Six zero-filled lists of n entries, nCount = n (a negative n makes empty lists).
    void Set_Size(int n);
    bool Is_Empty() const { return !dValleyMag; }
    // Stores the dropped point of a drag into the valley or peak of the dragged pair.
    bool Commit_Dragged_Point(double frequency, double magnitude);
};

// The pair search on a searched (smoothed) curve s with the reported magnitudes m, up to
// the limit frequency; fills the lists (room 7) and answers the validity of what it found.
bool Find_Vibration_Pairs(const double* s, const double* f, const double* m, int limit_hz, int count,
                          double high, double low, VibrationPoints& out);

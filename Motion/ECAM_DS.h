// The per-device E-CAM store. The device creates it with itself and frees it with
// itself; the cam tables and their operations come with the E-CAM editor.
#pragma once

class ECAM_DS {
public:
    ECAM_DS() = default;
    virtual ~ECAM_DS() = default;
    ECAM_DS(const ECAM_DS&) = delete;
    ECAM_DS& operator=(const ECAM_DS&) = delete;
};

// The E-CAM editor's fast point input as the ECAM_FastInput kind of a device's window
// registry.
#pragma once

void Register_ECAM_FastInput_Form();

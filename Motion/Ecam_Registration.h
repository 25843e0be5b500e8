// The E-CAM editor as the ECAM kind of a device's window registry.
#pragma once

void Register_ECAM_Form();

// The EtherCAT diagnosis window as the EtherCAT_Diagnosis kind of a device's window
// registry.
#pragma once

void Register_EtherCAT_Diagnosis_Form();

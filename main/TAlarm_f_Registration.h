// The alarm window's registration with the device's window registry (kind Alarm): its
// maker, activation, and the refresh the status panel asks for ("Show").
#pragma once

void Register_Alarm_Form();

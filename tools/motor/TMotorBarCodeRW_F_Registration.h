// The MotorBarCodeRW kind of every device's window registry.
#pragma once

void Register_MotorBarCodeRW_Form();

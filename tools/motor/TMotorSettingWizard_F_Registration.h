// The MotorSettingWizard kind of every device's window registry.
#pragma once

void Register_MotorSettingWizard_Form();

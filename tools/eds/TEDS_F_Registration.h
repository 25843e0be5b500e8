// The EDS generator window as the EDS kind of a device's window registry.
#pragma once

void Register_EDS_Form();

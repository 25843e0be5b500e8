// The link window as the Communication kind of a device's window registry: made for the
// device, activated by the registry's activation, redrawn from the link's state by the
// refresh and when the link drops.
#pragma once

void Register_Communication_Form();

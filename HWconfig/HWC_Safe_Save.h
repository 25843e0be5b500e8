// Saving a hardware configuration XML file so that a failed write never leaves half a file
// over a good one: the file is written beside the target under a temporary name, read back
// as XML with every module present, and only then renamed over the target.
#pragma once
#include <filesystem>
#include <string>

class HWconfig_Worker;

// True when the target now holds the whole file; on failure the target is as it was, the
// temporary file is gone and `error` says why.
bool Save_HWconfigXML_Replacing(HWconfig_Worker& worker, const std::filesystem::path& target, std::string& error);

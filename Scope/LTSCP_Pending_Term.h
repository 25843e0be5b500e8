// A long-term term written but not yet on the disk: its file writer and the temporary file
// beside the term's name. The scope window writes the term under the queues' read guard
// (the write reads the rings the receive thread fills) and commits it after the guard, so
// the receive thread never waits for the disk's flush.
#pragma once
#include "Scope/CScope_File_FV2001.h"
#include "platform/WholeFile.h"

#include <string>
#include <utility>

struct LTSCP_Pending_Term {
    explicit LTSCP_Pending_Term(std::string path) : out(std::move(path)) {}
    CScope_File_FV2001 file;
    platform::Whole_File out;
};

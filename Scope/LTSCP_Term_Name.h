// The file name of one long-term capture term.
#pragma once
#include "Scope/CSCP_BUFFER_SCP_DS.h"

#include <string>

// asDir + asDefName + "-LTerm(F<nFileCnt, 6 digits>)-<yyyy>-<mm>-<dd>-<h>-<m>-<s>-<ms>.scp",
// the date and time being `now` (days since 1899-12-30, local time).
std::string LTSCP_Term_File_Name(const LONG_TERM_SCP_DS& lt, double now);

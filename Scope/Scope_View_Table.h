// The table of the samples on screen: each used channel's samples from its view start,
// one row per sample of the first used channel that holds samples, in fixed columns of 35
// characters. Written whole or not at all.
#pragma once
#include <string>

class CSCOPE_WORKER;

enum class View_Table_Result {
    Written,
    No_Data_CH,      // no used channel holds samples: nothing written
    Cant_Open,       // the file could not be made
    Write_Failed,    // a row could not be written (or the file not completed)
    Failed           // another error; its text in `why`
};

// The first line is `first_line` (the program's version text and name) ended by a line
// feed alone; the labels, the heading and the rows end with CR LF. A channel holding fewer
// samples from its view start than the rows is blank beyond them. The caller holds the
// queues still (no capture streams, the read guard taken).
View_Table_Result Write_Scope_View_Table(CSCOPE_WORKER* worker, const std::string& name,
                                         const std::string& first_line, std::string& why);

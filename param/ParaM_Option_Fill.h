// How the option dialog's read and compare pages and the parameter editor's current page
// fill the worker thread's option records. The windows keep only their controls: they
// hand what those hold (check states, texts, chosen indexes) to these functions, show a
// thrown platform::app_error's text, and request the action only after a fill returned.
// A record that a fill left with an error may be filled in part; it is reset by the next
// fill anyway.
#pragma once
#include "param/ParaM_Action_Options.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- the dialog's read page -------------------------------------------------------------
struct ParaM_Read_Page_Input {
    // "Read the current group of the current axis"; otherwise "Read the following optins".
    bool current_page = true;
    // The station ids of the axes checked on the page (used by the second choice).
    std::vector<int32_t> checked_axes;
};
// Resets the record and fills it: the current page gives read type 101, which the editor
// resolves (ParaM_Resolve_Current_Page); the other choice gives type 1 with the checked
// axes and every group id of the data set's first drive-module unit. Then the dialog's
// device and data set. Throws "Get default ParaM_Unit failed!!" without such a unit and
// "Get all group id failed!" when that unit has no groups.
void ParaM_Fill_Read_Opt(const ParaM_Read_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                         CPARAM_READ_OPT& rec);

// ---- the editor's current page ----------------------------------------------------------
enum class ParaM_Page_Kind {
    Group,            // one parameter group on its axes
    UDG,              // a user-defined group on its axes
    Compare_Result,   // the report of a compare
    Other,            // anything else (no page, a help page ...)
};
struct ParaM_Editor_Page {
    ParaM_Page_Kind kind = ParaM_Page_Kind::Other;
    std::vector<int32_t> axes;       // station ids the page shows
    int32_t gid = 0;                 // the group of a group page
    CUDG_GROUP* udg = nullptr;       // the group of a user-defined-group page (not owned)
};
// What the editor does with a filled read record before every read request: a record of
// type 101 takes the axes and groups from the page the editor shows (a group page: type
// 1 with the page's axes and its group; a user-defined-group page: type 2 with the page's
// axes and that group), any other type stays as filled. Then the editor's device and
// data set, for every read. Throws "The current page is the compared result page!" or
// "The activated page error!" when type 101 meets another page.
void ParaM_Resolve_Current_Page(const ParaM_Editor_Page& page, DEVICE_MODULE* device, CParaM_Worker* worker,
                                CPARAM_READ_OPT& rec);

// ---- the dialog's two compare pages -----------------------------------------------------
struct ParaM_Cmp_Side_Input {
    int32_t source_index = 0;   // chosen source: 0 work area, 1 drive, 2 file
    int32_t value_index = 0;    // chosen values: 0 current, 1 default
    std::string file_name;      // the chosen file of source 2
    std::string axis_text;      // the one-axis page's choice for this side; empty: none
};
struct ParaM_Cmp_Page_Input {
    // The page that compares the same axes on both sides; otherwise the page that
    // compares one axis with another.
    bool same_axes = true;
    ParaM_Cmp_Side_Input source, target;
    std::vector<std::string> checked_axes;   // the same-axes page's checked axis texts
};
// The station an axis text names, between "[" and "]" as the dialog lists axes ("Axis[2]");
// -3 when it names none.
int32_t ParaM_Station_From_Axis_Text(const std::string& text);
// Resets the record and fills both sides: source type and value type (the choice + 1),
// the dialog's device, the dialog's data set for the work area, the file for a file
// source; the axes of the page. Throws "Please select at lease one axis to compare!",
// "please select an axis for the source parameters!", "please select an axis for the
// target parameters!" or "The selected axis is error!".
void ParaM_Fill_Cmp_Opt(const ParaM_Cmp_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                        CPARM_CMP_MA_OPT& rec);

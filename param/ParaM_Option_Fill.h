// How the option dialog's read, write, compare and copy pages and the parameter editor's
// current page fill the worker thread's option records. The windows keep only their controls: they
// hand what those hold (check states, texts, chosen indexes) to these functions, show a
// thrown platform::app_error's text, and request the action only after a fill returned.
// A record that a fill left with an error may be filled in part; it is reset by the next
// fill anyway.
#pragma once
#include "param/ParaM_Action_Options.h"

#include <cstdint>
#include <string>
#include <vector>

// The station an axis text names: after trimming and in any case, "CM" is the control
// module (200) and "PM" the power module (100); otherwise the whole number between the
// first "[" and the first "]" ("Axis[12] " gives 12). -1 for a text naming no station.
int32_t Cvt_Ax_String_To_ID(const std::string& text);

// ---- the dialog's read page -------------------------------------------------------------
struct ParaM_Read_Page_Input {
    // "Read the current group of the current axis"; otherwise "Read the following optins".
    bool current_page = true;
    // The station ids of the axes checked on the page (used by the second choice).
    std::vector<int32_t> checked_axes;
};
// Resets the record and fills it: the current page gives read type 101, which the editor
// resolves (ParaM_Resolve_Current_Page); the other choice gives type 1 with the checked
// axes and every group of the data set's first drive-module unit that the device shows for
// that unit's station (every group without a device). Then the dialog's device and data
// set. Throws "Please select at least one axis!" when no axis is checked, "Get default
// ParaM_Unit failed!!" without such a unit and "Get all group id failed!" when the device
// shows none of that unit's groups.
void ParaM_Fill_Read_Opt(const ParaM_Read_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                         CPARAM_READ_OPT& rec);

// ---- the dialog's write page ------------------------------------------------------------
struct ParaM_Write_Page_Input {
    bool kip = false;         // a device of the Kip family: the page lists its units
    int32_t write_kind = 1;   // the chosen group option, 0 to 3; -1 none
    // The unit list's texts ("CM", "PM", "Axis[%d] ") with their check marks.
    std::vector<std::string> unit_texts;
    std::vector<bool> unit_checked;
};
// The stations and the write kind of a write: on a Kip-family device the checked units in
// list order (a text containing "CM" is 200, one containing "PM" 100, any other names its
// station between brackets), on any other device the single station 0. Throws "Please
// select a writing option!" without a write kind, "The selected axis is error!" for a
// checked text naming no station and "Please select at least one axis!" when a Kip-family
// device has no unit checked.
void ParaM_Fill_Write_Opt(const ParaM_Write_Page_Input& in, std::vector<int32_t>& stations, int32_t& write_kind);

// The target axes of the read and copy pages: the station of every checked entry of the
// target list ("Axis[%d]") whose position is not the chosen source position (-1: none),
// in list order. Throws "The selected axis is error!" for a checked text naming no station.
std::vector<int32_t> ParaM_Checked_Target_Axes(const std::vector<std::string>& texts, const std::vector<bool>& checked,
                                              int source_index);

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
// Resets the record and fills both sides: source type and value type (the choice + 1),
// the dialog's device, the dialog's data set for the work area, the file for a file
// source; the axes of the page, each text's station by Cvt_Ax_String_To_ID (so the
// control and power modules compare too). The record has no compare kind: the page it
// came from shows in the sides' axis lists. Throws "Please select at lease one axis to compare!",
// "please select an axis for the source parameters!", "please select an axis for the
// target parameters!" or "The selected axis is error!".
void ParaM_Fill_Cmp_Opt(const ParaM_Cmp_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* worker,
                        CPARM_CMP_MA_OPT& rec);

// ---- the dialog's copy page -------------------------------------------------------------
// One grid row: its copy source cell ("DM Axis[k]", or a text without "[" for none) and
// its groups cell (the all-groups caption, or group texts such as "P0-XX, PM-XX, ").
struct ParaM_Copy_Row {
    std::string source;
    std::string groups;
};
struct ParaM_Copy_Page_Input {
    bool write_to_drive = false;   // "copy, then write to the device"
    bool page_active = true;       // the copy page is the dialog's active page
    bool from_work_area = true;    // the source is the work area (else a file)
    // The all-groups caption as the grid shows it (translated or not).
    std::string all_groups_caption;
    std::vector<ParaM_Copy_Row> rows;   // grid rows 1 .. n
};
// Resets the record and fills it from the grid. Row r stands for the work area's r-th
// drive-module unit and "DM Axis[k]" for the local copy's k-th, each by its station, so a
// Kip drive whose axes are stations 3 and 5 copies between those. Each row gives one pair
// with its target's station; a row without a source, or (from the work area) whose source
// is its own unit, keeps source -3 and no groups: it copies nothing. A groups cell
// containing "All" or equal to the all-groups caption means the target unit's copy
// groups (the normal groups the device shows, then PM when shown; every group without a
// device); otherwise each comma-separated part containing "PM" is -3 and any other part
// is the whole number after its "P" (a part without one is left out). Without the copy
// page active only the write flag and the device are set. Throws "The selected axis is
// error!" for a row or source naming no unit of its data set.
void ParaM_Fill_Copy_Opt(const ParaM_Copy_Page_Input& in, DEVICE_MODULE* device, CParaM_Worker* work_area,
                         CParaM_Worker* local_copy, CPARAM_COPY_AXIS_OPT& rec);

// The field registry of DEVICE_SPEC: every member the model tables assign, by name, in
// the order and blocks of the specification export, with the block separators between
// them. The export walks it to write a section; tests walk it to compare two records
// field by field.
#pragma once
#include "device/Device_spec.h"

#include <string>
#include <variant>
#include <vector>

using Spec_Member = std::variant<std::monostate,   // a block separator
                                 int DEVICE_SPEC::*, bool DEVICE_SPEC::*, double DEVICE_SPEC::*,
                                 std::string DEVICE_SPEC::*, std::vector<int> DEVICE_SPEC::*,
                                 std::vector<ST_PARA_ID> DEVICE_SPEC::*>;

struct Spec_Field {
    const char* key;      // the member's name, or the block separator's key
    Spec_Member member;
    bool exported;        // false: carried by the tables, left out of the export
    bool is_separator() const { return std::holds_alternative<std::monostate>(member); }
};

// Export order: BLK_SPEC1, BLK_ATTR, ... BLK_SW_TOOL.
const std::vector<Spec_Field>& Spec_Field_Registry();
const Spec_Field* Spec_Find_Field(const std::string& key);

// The value as the export writes it: integers in decimal, bools 0/1, reals truncated
// toward zero, texts unchanged, parameter lists "<no-group-index>..." and group lists
// "<group>...". A separator gives its 26 hyphens.
std::string Spec_Field_Text(const DEVICE_SPEC& spec, const Spec_Field& field);

extern const char* const SPEC_BLOCK_SEPARATOR;

// A caller's row table in either of its two forms: one contiguous array of rows, or an array of
// pointers to rows that need not lie together (the DynamicIO form).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace plantsim {

template <class Row>
class RowTable {
public:
    static RowTable contiguous(Row* rows) { return RowTable(rows, nullptr); }
    static RowTable pointers(Row* const* rows) { return RowTable(nullptr, rows); }

    Row& operator[](std::size_t i) const { return pointers_ ? *pointers_[i] : rows_[i]; }

    // A table of n rows must have somewhere to point; checked before anything is read or written.
    void require(std::size_t n, const char* what) const
    {
        if (n == 0)
            return;
        if (pointers_) {
            for (std::size_t i = 0; i < n; ++i)
                if (!pointers_[i])
                    throw std::invalid_argument(std::string(what) + ": null row pointer");
        } else if (!rows_) {
            throw std::invalid_argument(std::string(what) + ": null row table");
        }
    }

private:
    RowTable(Row* rows, Row* const* pointers) : rows_(rows), pointers_(pointers) {}
    Row* rows_;
    Row* const* pointers_;
};

} // namespace plantsim

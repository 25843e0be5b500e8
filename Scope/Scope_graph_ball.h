// The ball-bar plot of the ball-bar window: the shared plot surface without hover values
// or drag reports. The window draws the diagram from its ball-bar sets (CCBALLBAR, whose
// view maps the points to this plot's picture).
#pragma once
#include "Scope/Scope_graph_base.h"

class CSCOPE_GRAPH_Ball final : public CSCOPE_GRAPH_Base {
public:
    int32_t OnMouseMove(int32_t X, int32_t Y) override;
};

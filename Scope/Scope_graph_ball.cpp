// The ball-bar plot's own mouse: nothing to report while the pointer moves.
#include "Scope/Scope_graph_ball.h"

int32_t CSCOPE_GRAPH_Ball::OnMouseMove(int32_t, int32_t) { return 0; }

#include "Motion/KvrGraphviz.h"

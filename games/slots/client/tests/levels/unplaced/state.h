// The fixture's state, over the base.
#pragma once
#include "base.h"
int state();

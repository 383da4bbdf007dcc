// A test may include anything.
#include "part.h"
#include "state.h"

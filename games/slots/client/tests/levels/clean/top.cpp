// The fixture's top, over the state.
#include "state.h"
int top()
{
    return state();
}

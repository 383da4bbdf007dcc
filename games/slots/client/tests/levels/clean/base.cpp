// A source above its header: it may include the state.
#include "base.h"
#include "state.h"
int base()
{
    return 1;
}

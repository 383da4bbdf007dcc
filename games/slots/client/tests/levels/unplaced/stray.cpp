// A source that no row of the table names.
#include "base.h"

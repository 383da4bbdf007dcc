// A header at the bottom that includes the state above it.
#pragma once
#include "state.h"

// A header of a folder at the bottom.
#pragma once
#include "base.h"

// The fixture's base.
#pragma once
int base();

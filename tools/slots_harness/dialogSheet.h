// The harness's dialog sheet: every dialog of the slots client drawn from
// the shipped archives, one picture each, and a contact sheet.
//
//   slots_harness --dialogs DIR [--window]
//   slots_harness --dialog NAME --shot FILE [--window]
//
// Without --window the frames are drawn off screen (any video driver, the
// dummy one included); with it they are read back from the X server.
#pragma once

namespace slotsharness {

// Whether the command line asks for the sheet.
bool wantsDialogSheet(int argc, char** argv);
int runDialogSheet(int argc, char** argv);

} // namespace slotsharness

// Variant manifests of a theme archive: the same entries cut short or with
// a header record the theme must refuse, for the tests of archive checks.
#pragma once

// themegen variant MANIFEST OUT [entries=N] [headerversion=N] [headeras=TYPE]
// Returns the exit status.
int makeVariant(int argc, char** argv);

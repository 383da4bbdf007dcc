// Holder of the standard-library precompiled header (qv_apply_pch in
// cmake/QvHelpers.cmake): compiled only so that the header is built with the
// flags of the targets that reuse it. The entry point lets the same source
// serve the holder that is a program.
int main()
{
    return 0;
}

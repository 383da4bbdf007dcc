// A small shared library for the module tests.
extern "C" __attribute__((visibility("default"))) int qvTestValue()
{
    return 42;
}

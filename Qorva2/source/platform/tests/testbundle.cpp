// A small plug-in bundle for the module tests; counts its initialisations.
static int initCount = 0;

extern "C" __attribute__((visibility("default"))) void InitBundle()
{
    ++initCount;
}

extern "C" __attribute__((visibility("default"))) int bundleInitCount()
{
    return initCount;
}

extern "C" __attribute__((visibility("default"))) int qvTestValue()
{
    return 7;
}

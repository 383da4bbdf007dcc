// Holder of the test programs' precompiled header: a program that does
// nothing, compiled with the test programs' flags.
int main()
{
    return 0;
}

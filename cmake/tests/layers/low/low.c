/* Returns the constant 1 and depends on no argument or state. */
int low(void)
{
    return 1;
}

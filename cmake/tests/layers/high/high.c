/* Returns the constant 2 and depends on no argument or state. */
int high(void)
{
    return 2;
}

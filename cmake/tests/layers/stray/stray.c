/* Returns the constant 4 and depends on no argument or state. */
int stray(void)
{
    return 4;
}

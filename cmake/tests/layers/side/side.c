/* Returns the constant 3 and depends on no argument or state. */
int side(void)
{
    return 3;
}

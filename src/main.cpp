#include <cstdio>

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    std::puts("ZanthMirova: the player and editor are not built yet.");
    return 0;
}

#include <cstdio>

int main()
{
    std::puts("Quorvex: the window is not built yet.");
    return 0;
}

#include <cstdio>

int main() {
    std::puts("swipequest-info");
    return 0;
}

#include <cstdio>
int main() { std::puts("nightnursery"); return 0; }

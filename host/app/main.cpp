#include <cstdio>
int main() { std::puts("quorin-host"); return 0; }

// Prints a line and then writes through a null pointer: what any test
// program of ours does when it crashes, for crash_is_reported.sh.
#include <cstdio>

int main() {
  std::printf("about to crash\n");
  std::fflush(stdout);
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

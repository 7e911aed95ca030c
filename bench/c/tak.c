/* Takeuchi's function on machine integers, the floor for the tak benchmark: (tak 24 16 8). */
#include <stdio.h>
#include <stdlib.h>

static int tak(int x, int y, int z) {
  if (!(y < x)) return z;
  return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y));
}

int main(int argc, char** argv) {
  int size = argc > 1 ? atoi(argv[1]) : 8;
  printf("%d\n", tak(3 * size, 2 * size, size));
  return 0;
}

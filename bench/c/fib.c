/* Doubly recursive Fibonacci numbers on machine integers, the floor for the fib benchmark. */
#include <stdio.h>
#include <stdlib.h>

static long fib(long n) {
  if (n < 2) return n;
  return fib(n - 1) + fib(n - 2);
}

int main(int argc, char** argv) {
  long size = argc > 1 ? atol(argv[1]) : 30;
  printf("%ld\n", fib(size));
  return 0;
}

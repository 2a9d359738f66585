// A logging library that lacks LOG_destroy, to check how its loader copes.
#include <stdint.h>

extern "C" __attribute__((visibility("default"))) int32_t LOG_open_multithreaded(const char*,
                                                                                 const char*, int,
                                                                                 int, int) {
  return 1;
}

extern "C" __attribute__((visibility("default"))) int32_t LOG_signal(int32_t, const char*) {
  return 0;
}

// Preloaded into the program by the tests: with GLIMO_FAIL_THREAD=N in the environment, the
// N-th thread the process asks for cannot be made (EAGAIN), as under a tight `ulimit -v`.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const auto real = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
  static std::atomic<int> calls{0};
  const char* n = std::getenv("GLIMO_FAIL_THREAD");
  if (n != nullptr && ++calls == std::atoi(n)) return EAGAIN;
  return real(thread, attr, start, arg);
}

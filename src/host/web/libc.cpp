// What this emscripten's C library lacks or gets wrong, over what it has.
#include <emscripten.h>
#include <unistd.h>
// Its header takes size_t from one included before it.
#include <sys/random.h>

#include <algorithm>
#include <cstddef>

// getentropy gives at most 256 bytes a call.
extern "C" ssize_t getrandom(void* buffer, size_t size, unsigned) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  for (size_t done = 0; done < size;) {
    const size_t part = std::min<size_t>(size - done, 256);
    if (::getentropy(bytes + done, part) != 0) return -1;
    done += part;
  }
  return static_cast<ssize_t>(size);
}

// Emscripten's own answers yes for node's standard streams even when they go to a file or a pipe;
// node's tty module knows. A page has no terminal.
EM_JS(int, kelpy_web_isatty, (int fd), {
  if (typeof process == "undefined" || !process.versions || !process.versions.node) return 0;
  return require("tty").isatty(fd) ? 1 : 0;
});

extern "C" int isatty(int fd) {
  return kelpy_web_isatty(fd);
}

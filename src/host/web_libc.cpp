// What this emscripten's C library declares but lacks, over what it has.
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

// Any bytes as a PCX picture: decoded, checked and drawn.
#include <cstddef>
#include <cstdint>

#include "gfx/picture.h"
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kelpy::fuzzing::FuzzPicture(kelpy::gfx::DecodePcx, data, size);
}

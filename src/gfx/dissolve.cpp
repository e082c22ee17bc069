// The page filled with the drawing colour in a scattered order: a maximal-length linear feedback shift
// register visits every number from 1 to 2^bits - 1 once, and each number up to the pixel count names a
// pixel. The work is split into steps with a pause after each so that the display shows it happen.
#include <cstdint>
#include <iterator>
#include <vector>

#include "gfx/kit.h"
#include "host/host.h"

namespace kelpy {
namespace {

constexpr int kSteps = 64;

struct Register {
  int bits;
  uint32_t taps;  // feedback mask of a maximal-length register of that many bits
};

constexpr Register kRegisters[] = {{16, 0xD008}, {17, 0x12000}, {18, 0x20400}, {19, 0x40023}, {20, 0x90000}};

// The smallest register whose period covers `count` pixels (every mode has between 2^15 and 2^20).
Register RegisterFor(uint32_t count) {
  for (const Register& r : kRegisters) {
    if ((uint32_t{1} << r.bits) - 1 >= count) return r;
  }
  return kRegisters[std::size(kRegisters) - 1];
}

}  // namespace

void GfxDissolve(int pause) {
  if (!gfx::Drawable()) return;
  gfx::Page& page = gfx::ActivePage();
  const auto count = static_cast<uint32_t>(page.Size());
  const uint8_t colour = gfx::StoreColour(gfx::State().colour);
  const Register reg = RegisterFor(count);
  const uint32_t period = (uint32_t{1} << reg.bits) - 1;
  const uint32_t per_step = (period + kSteps - 1) / kSteps;
  uint32_t value = 1;
  for (uint32_t done = 0; done < period;) {
    for (uint32_t i = 0; i < per_step && done < period; ++i, ++done) {
      if (value <= count) page[value - 1] = colour;
      value = (value >> 1) ^ ((value & 1) ? reg.taps : 0);
    }
    // The page was taken once, before the first step; each step is a change the display has to show.
    gfx::MarkChanged();
    host::Wait(static_cast<uint32_t>(pause < 0 ? 0 : pause));
  }
}

}  // namespace kelpy

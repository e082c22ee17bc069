// What the processor offers beyond the instructions every x86-64 has.
#pragma once

namespace kelpy::host {

// Whether the processor has AVX2 and the system saves its registers; false off x86.
bool ProcessorHasAvx2();

}  // namespace kelpy::host

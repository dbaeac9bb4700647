// Writing a kept picture back: the pixels a drawing wrote (mask 0xFF) take
// the values it wrote, every other pixel (mask 0x00) stays as it is. Every
// mask byte is 0x00 or 0xFF, and a value is 0 where its mask is.
#pragma once
#include <cstddef>
#include <cstdint>

void write_masked(uint8_t* __restrict to, const uint8_t* __restrict value, const uint8_t* __restrict written,
                  size_t count);
// The same for a block of rows: count bytes of each row, the page's rows
// page_stride apart, the kept ones kept_stride apart.
void write_masked_rows(uint8_t* __restrict to, size_t page_stride, const uint8_t* __restrict value,
                       const uint8_t* __restrict written, size_t kept_stride, size_t count, size_t rows);

// The widest steps the build and the processor have are used: 32 bytes
// (AVX2), 16 (SSE2, every x86-64) or one. set_masked_steps refuses (false)
// steps that are missing; the tests use it to check each kind.
enum class MaskedSteps { bytes, sse2, avx2 };
bool set_masked_steps(MaskedSteps steps);

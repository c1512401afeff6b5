#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// The CRC-32 used by zip and PNG (reflected polynomial 0xEDB88320); Compute("123456789") is
// 0xCBF43926.
class Crc32 {
 public:
  static uint32_t Compute(std::string_view bytes);
};

}  // namespace engine

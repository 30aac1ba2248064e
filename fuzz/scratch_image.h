// The scratch files a fuzz target hands the engines: each input is written
// to an image file of this process's own, which a drive letter then names.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzing {

// "/tmp/restavo_<target>_fuzz_<pid>": the stem of this process's scratch files.
inline std::string ScratchPrefix(const char* target) {
  return std::string("/tmp/restavo_") + target + "_fuzz_" + std::to_string(getpid());
}

// Writes `size` bytes to `path`; false when the file cannot be written whole.
inline bool WriteImage(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, file) == size;
  std::fclose(file);
  return ok;
}

}  // namespace fuzzing

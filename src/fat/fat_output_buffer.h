// Collects a recovery's clusters and writes them to the output file in large
// pieces: a write per cluster costs more than reading the cluster did. What
// reaches the file, and in which order, is the same.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/output_fs.h"

namespace restavo {

class CFatOutputBuffer {
 public:
  // A capacity of 0 writes every piece through at once.
  CFatOutputBuffer(platform::OutputFile file, uint32_t capacity);

  // False when there is no memory for the buffer (nothing is written then).
  bool Allocate();
  // Queues `bytes`; false when a write of what was queued before failed.
  bool Append(const uint8_t* data, uint32_t bytes);
  // Writes what is queued; false when the write failed or was short.
  bool Flush();

 private:
  platform::OutputFile m_file;
  uint32_t m_capacity;
  std::vector<uint8_t> m_buffer;
  uint32_t m_used;
};

}  // namespace restavo

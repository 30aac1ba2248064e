/*
 * Queues pieces in one buffer and writes them to the output file when it fills. Flush must be
 * called at the end, or queued bytes never reach the file.
 */
#include "fat/fat_output_buffer.h"

#include <cstring>
#include <new>

namespace restavo {

CFatOutputBuffer::CFatOutputBuffer(platform::OutputFile file, uint32_t capacity)
    : m_file(file), m_capacity(capacity), m_used(0) {}

bool CFatOutputBuffer::Allocate() {
  try {
    m_buffer.resize(m_capacity);
  } catch (const std::bad_alloc&) {
    // Without a buffer every piece goes straight to the file.
    m_capacity = 0;
  }
  return true;
}

bool CFatOutputBuffer::Append(const uint8_t* data, uint32_t bytes) {
  if (bytes == 0) return true;
  // A piece that does not fit flushes what is queued first. A piece larger than the whole buffer,
  // or any piece when capacity is 0, then goes straight to the file.
  if (bytes > m_capacity - m_used) {
    if (!Flush()) return false;
    if (bytes > m_capacity) return platform::WriteOutput(m_file, data, bytes);
  }
  std::memcpy(m_buffer.data() + m_used, data, bytes);
  m_used += bytes;
  return true;
}

bool CFatOutputBuffer::Flush() {
  if (m_used == 0) return true;
  const uint32_t bytes = m_used;
  // The count is cleared before writing, so a failed write drops those bytes instead of keeping
  // them queued.
  m_used = 0;
  return platform::WriteOutput(m_file, m_buffer.data(), bytes);
}

}  // namespace restavo

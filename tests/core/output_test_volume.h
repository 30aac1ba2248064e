// An engine stand-in for the recovery tests.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "operations/recover_job.h"
#include "platform/output_fs.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace test {

// An engine stand-in: writes "<reference>:" followed by the size in bytes of
// 'x' to the output path, or fails for the references it is told to: the
// volume part way (leaving a partial file) or the output (leaving nothing).
class CFakeVolume : public CDiskVolume {
 public:
  struct Call {
    uint64_t reference;
    uint64_t size;
    std::string path;
    bool streams;
  };

  bool Recover(uint32_t referenceLow, uint32_t referenceHigh, uint32_t sizeLow, uint32_t sizeHigh,
               const char* outputPath, bool recoverStreams, CRecoverJob* job) override {
    const uint64_t reference = (static_cast<uint64_t>(referenceHigh) << 32) | referenceLow;
    const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    m_calls.push_back({reference, size, outputPath, recoverStreams});
    if (m_stopAfterCall && job != nullptr && job->m_pStop != nullptr) job->m_pStop->store(true);
    // An output that refuses the file (a full disk): the output's error is set, nothing stands.
    if (m_outputFailing.count(reference) != 0) {
      platform::CreateOutputFile((std::string(outputPath) + ".missing\\file").c_str());
      return false;
    }
    const platform::OutputFile file = platform::CreateOutputFile(outputPath);
    if (file == platform::kNoFile) return false;
    std::string bytes = std::to_string(reference) + ":";
    if (m_failing.count(reference) == 0) bytes += std::string(static_cast<size_t>(sizeLow), 'x');
    platform::WriteOutput(file, bytes.data(), static_cast<uint32_t>(bytes.size()));
    platform::CloseOutput(file);
    return m_failing.count(reference) == 0;
  }

  std::vector<Call> m_calls;
  std::set<uint64_t> m_failing;
  std::set<uint64_t> m_outputFailing;
  bool m_stopAfterCall = false;
};

}  // namespace test
}  // namespace restavo

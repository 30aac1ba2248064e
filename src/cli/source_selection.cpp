/*
 * Reads --partition and --offset into a SourceSelection. SetSourceSelection stores it in the
 * file-wide g_selection, and CurrentSourceSelection returns that copy; g_selection starts as the
 * whole source.
 */
#include "cli/source_selection.h"

#include <cctype>

#include "cli/cli_arguments.h"
#include "cli/cli_language.h"

namespace restavo {
namespace cli {

namespace {

SourceSelection g_selection;

// A plain decimal number that fits; no sign, no suffix, no blanks.
bool ParseDecimal(const std::string& text, uint64_t limit, uint64_t* value) {
  // More than 20 digits cannot fit in 64 bits.
  if (text.empty() || text.size() > 20) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // This checks result*10+digit <= limit without overflowing. With UINT32_MAX, "4294967296"
    // fails at its last digit: 429496729 > (4294967295-6)/10 = 429496728.
    if (result > (limit - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

}  // namespace

bool ParseSourceSelection(const ParsedArguments& parsed, SourceSelection* selection, std::string* error) {
  *selection = SourceSelection();
  // ParseDecimal writes only on success, so after any failure the selection stays the whole
  // source.
  auto partition = parsed.values.find("--partition");
  auto offset = parsed.values.find("--offset");
  if (partition != parsed.values.end() && offset != parsed.values.end()) {
    *error = Say("give --partition or --offset, not both", "请只给 --partition 或 --offset 其中之一");
    return false;
  }
  if (partition != parsed.values.end()) {
    uint64_t number = 0;
    // 0 means no partition, so numbering starts at 1.
    if (!ParseDecimal(partition->second, UINT32_MAX, &number) || number == 0) {
      *error = SayFormatted("--partition takes a partition number from 1, not '%s'",
                            "--partition 需要从 1 起的分区编号，而不是“%s”", partition->second.c_str());
      return false;
    }
    selection->partition = static_cast<uint32_t>(number);
  }
  if (offset != parsed.values.end()) {
    // The offset is capped at INT64_MAX, the largest signed byte count.
    if (!ParseDecimal(offset->second, INT64_MAX, &selection->offset)) {
      *error = SayFormatted("--offset takes a byte count, not '%s'", "--offset 需要字节数，而不是“%s”",
                            offset->second.c_str());
      return false;
    }
    selection->atOffset = true;
  }
  return true;
}

void SetSourceSelection(const SourceSelection& selection) { g_selection = selection; }

const SourceSelection& CurrentSourceSelection() { return g_selection; }

}  // namespace cli
}  // namespace restavo

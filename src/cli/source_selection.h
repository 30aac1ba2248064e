// Which volume of a source the commands read: the source as a whole (a volume
// image or device), one partition of a whole disk's table (--partition N), or
// the volume that starts at a byte offset (--offset BYTES).
#pragma once

#include <cstdint>
#include <string>

namespace restavo {
namespace cli {

struct ParsedArguments;

struct SourceSelection {
  uint32_t partition = 0;  // from 1, as the partition listing numbers them; 0 for none
  bool atOffset = false;
  uint64_t offset = 0;
  bool Whole() const { return partition == 0 && !atOffset; }
};

// Reads --partition and --offset from `parsed`. False with `error` set on a
// bad number or when both are given.
bool ParseSourceSelection(const ParsedArguments& parsed, SourceSelection* selection, std::string* error);

// The selection that sessions opened from now on use (the whole source until set).
void SetSourceSelection(const SourceSelection& selection);
const SourceSelection& CurrentSourceSelection();

}  // namespace cli
}  // namespace restavo

// Command-line parsing shared by the commands: options may stand anywhere
// among the operands ("--" ends them), "--name=value" and "--name value" both
// work, and the options every command takes are handled here.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "volume/disk_volume.h"

namespace restavo {
namespace cli {

struct ParsedArguments {
  std::vector<std::string> operands;
  std::set<std::string> flags;                  // given switches, e.g. "--deleted-only"
  std::map<std::string, std::string> values;    // given options with a value, e.g. "--fs"
  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
};

// Splits `args` by the switches and valued options a command accepts (the
// common ones below are added). False with `error` set on an unknown option or
// a missing value.
bool ParseArguments(const Arguments& args, std::set<std::string> switches, std::set<std::string> valued,
                    ParsedArguments* parsed, std::string* error);

// The common options: "--fs fat|exfat|ntfs" (kFsNone when absent), "--codepage CP"
// (the code page of 8.3 names, natively), "--debug" (the debug log), "--deep"
// (the deep scan) and
// "--partition N" / "--offset BYTES" (which volume of the source). False with
// `error` set on a bad value. Applies --codepage, --debug and the volume
// choice (for the sessions opened after it) at once.
bool ApplyCommonOptions(const ParsedArguments& parsed, FsType* forcedFs, std::string* error);

// Whether the last ApplyCommonOptions asked for the deep scan ("--deep"); the
// sessions opened after it scan that way.
bool DeepScanChosen();

// A catalogue identifier as the id column of list prints it (decimal, 32 bits).
bool ParseCatalogueId(const std::string& text, uint32_t* id);

// The help text lines about the common options.
extern const char kCommonOptionsHelp[];

}  // namespace cli
}  // namespace restavo

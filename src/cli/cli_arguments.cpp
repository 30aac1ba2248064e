/*
 * Splits a command's arguments into operands, switches and valued options. It then applies the
 * options shared by every command to process-wide state: the 8.3 code page, the source selection,
 * the deep-scan flag and the debug log. Sessions read that state when they open and scan.
 * ApplyCommonOptions therefore has to run before a CCatalogueSession is opened.
 */
#include "cli/cli_arguments.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <iconv.h>
#endif

#include "cli/cli_language.h"
#include "cli/source_selection.h"
#include "diagnostics/debug_log.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

namespace {
// Overwritten by each ApplyCommonOptions and read by each Scan.
bool g_deepScan = false;
}  // namespace

bool DeepScanChosen() { return g_deepScan; }

const char kCommonOptionsHelp[] =
    "  --fs fat|exfat|ntfs\n"
    "                     read SOURCE as this file system instead of detecting it\n"
    "  --codepage CP      code page of FAT 8.3 names (default 936; e.g. 437, 850)\n"
    "  --partition N      read partition N of a whole-disk SOURCE (as listed for the disk)\n"
    "  --offset BYTES     read the volume that starts BYTES into SOURCE\n"
    "  --deep             deep scan: also look through free space and unnamed MFT records\n"
    "                     for deleted entries the file system no longer leads to; they\n"
    "                     are listed under placeholder folders at the top of the tree\n"
    "  --debug            write the recovery trace to _log.txt in the current folder\n"
    "  --help             show this help\n";

int UsageError(const std::string& message) {
  std::fprintf(stderr, "restavo-cli: %s\n", message.c_str());
  return 2;
}

// The sets are taken by value, so adding the common options here leaves the caller's sets
// unchanged.
bool ParseArguments(const Arguments& args, std::set<std::string> switches, std::set<std::string> valued,
                    ParsedArguments* parsed, std::string* error) {
  switches.insert({"--debug", "--deep", "--help"});
  valued.insert({"--fs", "--codepage", "--partition", "--offset"});
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is shorter than 2 characters, so it counts as an operand; this lets extract take
    // "-" as OUTFILE. After "--" every argument is an operand.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed->operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "-h") {
      parsed->flags.insert("--help");
      continue;
    }
    // The name is cut at the first '='. "--fs=ntfs" gives "--fs". "--deep=1" is not a valued name,
    // and the whole text is not a switch, so it is rejected as unknown.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (valued.count(name) != 0) {
      if (equals != std::string::npos) {
        parsed->values[name] = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken as the value even when it starts with '-'. A repeated option
        // keeps its last value.
        parsed->values[name] = args[++i];
      } else {
        *error = SayFormatted("option %s needs a value", "选项 %s 需要一个值", name.c_str());
        return false;
      }
    } else if (switches.count(arg) != 0) {
      parsed->flags.insert(arg);
    } else {
      *error = SayFormatted("unknown option '%s' (try --help)", "未知的选项“%s”（请看 --help）", arg.c_str());
      return false;
    }
  }
  return true;
}

// Options are applied in order: file system, code page, source selection, deep scan, debug. An
// error stops the later steps, but the earlier ones stay applied.
bool ApplyCommonOptions(const ParsedArguments& parsed, FsType* forcedFs, std::string* error) {
  *forcedFs = kFsNone;
  auto fs = parsed.values.find("--fs");
  if (fs != parsed.values.end()) {
    if (fs->second == "fat") {
      *forcedFs = kFsFat;
    } else if (fs->second == "ntfs") {
      *forcedFs = kFsNtfs;
    } else if (fs->second == "exfat") {
      *forcedFs = kFsExfat;
    } else {
      *error = SayFormatted("--fs takes fat, exfat or ntfs, not '%s'", "--fs 只接受 fat、exfat 或 ntfs，而不是“%s”",
                            fs->second.c_str());
      return false;
    }
  }
  auto codePage = parsed.values.find("--codepage");
  if (codePage != parsed.values.end()) {
    std::string name = codePage->second;
    if (name.empty()) {
      *error = Say("--codepage needs a code page", "--codepage 需要一个代码页");
      return false;
    }
    bool digits = true;
    for (char c : name) digits = digits && std::isdigit(static_cast<unsigned char>(c)) != 0;
    // An all-digit code page gets "CP" in front, so "850" becomes "CP850". Any other name, such as
    // "UTF-8", is passed as given.
    if (digits) name = "CP" + name;
#ifndef _WIN32
    // Opening a conversion from the page to UTF-8 checks that iconv knows the name; the handle is
    // closed at once.
    iconv_t probe = iconv_open("UTF-8", name.c_str());
    if (probe == reinterpret_cast<iconv_t>(-1)) {
      *error = SayFormatted("unknown code page '%s'", "未知的代码页“%s”", codePage->second.c_str());
      return false;
    }
    iconv_close(probe);
#endif
    // Only the native build converts 8.3 names; on Windows the system's OEM
    // code page decides and the option changes nothing.
    platform::SetOemCodePage(name);
  }
  SourceSelection selection;
  if (!ParseSourceSelection(parsed, &selection, error)) return false;
  SetSourceSelection(selection);
  g_deepScan = parsed.Has("--deep");
  if (parsed.Has("--debug")) {
    const char* const argv[] = {"restavo-cli", "debug"};
    // The debug log is set up as if the program had been run as "restavo-cli debug".
    ApplyDebugArguments(g_debugLog, 2, argv);
  }
  return true;
}

// Only plain decimal digits are accepted, with no sign or spaces. Ten digits can exceed 32 bits,
// so the value is checked: "4294967295" is accepted and "4294967296" is refused.
bool ParseCatalogueId(const std::string& text, uint32_t* id) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
  if (value > 0xFFFFFFFFull) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

}  // namespace cli
}  // namespace restavo

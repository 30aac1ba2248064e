// restavo-cli: the command-line front end over the same core as the GUI.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli_language.h"
#include "cli/commands.h"
#include "cli/stderr_prompt.h"
#include "cli/terminal.h"
#include "platform/local_time.h"

namespace {

// The version line goes to stdout as it stands, newline included, and main returns 0 before any
// other setup runs.
const char kVersion[] = "restavo-cli 2.5\n";

const char kUsage[] =
    "Usage: restavo-cli COMMAND [OPTIONS] SOURCE ...\n"
    "\n"
    "Finds existing and deleted files on a FAT12/16/32 or NTFS volume and writes them back out.\n"
    "SOURCE is a disk image or a block device (on Windows also a drive letter such as D:).\n"
    "The source is only ever read.\n"
    "\n"
    "Commands:\n"
    "  list [--deleted-only] [--recoverable MIN] [--body] SOURCE [FOLDER]\n"
    "                                        print the catalogue as tab-separated values\n"
    "                                        (--body: as a timeline body file)\n"
    "  extract SOURCE ID OUTFILE|- [--streams]\n"
    "                                        write one catalogued file exactly as the engine reads it\n"
    "  recover [OPTIONS] SOURCE PATH...      recover files and folders into an output folder\n"
    "  recover [OPTIONS] --all|--id ID,... SOURCE\n"
    "\n"
    "Every command takes --fs fat|exfat|ntfs (skip detection), --codepage CP (8.3 names),\n"
    "--deep (also search free space and unnamed MFT records for lost entries) and\n"
    "--debug (trace recoveries to _log.txt). Run 'restavo-cli COMMAND --help' for more.\n"
    "Exit status: 0 success, 1 something could not be read or recovered, 2 bad arguments\n"
    "or an unusable source, 130 interrupted. --version prints the version.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace restavo::cli;
  // --version and --help are only looked for as the first argument, so in `restavo-cli list
  // --version` it is handed to the list command instead.
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return 0;
  }
  if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    // With no command at all, the usage is an error: it goes to stderr with exit status 2. Asked
    // for with --help or -h, it goes to stdout with status 0.
    std::fputs(kUsage, argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  // The time zone, stdout buffering and the stderr prompt are set up once here, before dispatch,
  // so each command runs with them already in place.
  restavo::platform::SettleLocalTimeZone();
  BufferStdout();
  // Message boxes of the engines become lines on stderr; the run goes on.
  InstallStderrPrompt();
  const std::string command = argv[1];
  // The command's own arguments start after the command name; argv[0] and argv[1] are not passed
  // on.
  const Arguments args(argv + 2, argv + argc);
  if (command == "list") return RunList(args);
  if (command == "extract") return RunExtract(args);
  if (command == "recover") return RunRecover(args);
  // Any other command name is a usage error that names the command as it was given.
  return UsageError(SayFormatted("unknown command '%s' (try --help)", "未知的命令“%s”（请看 --help）", command.c_str()));
}

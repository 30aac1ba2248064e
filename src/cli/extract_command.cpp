// restavo-cli extract: one catalogued file, exactly as the engine recovers it.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdio>
#include <cstdlib>

#include "cli/catalogue_session.h"
#include "cli/catalogue_walk.h"
#include "cli/cli_arguments.h"
#include "cli/recover_volume_guard.h"
#include "cli/scan_progress.h"
#include "operations/recover_job.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

namespace {

const char kExtractHelp[] =
    "Usage: restavo-cli extract [OPTIONS] SOURCE ID OUTFILE\n"
    "\n"
    "Scans SOURCE, then writes the file with catalogue identifier ID (the id column of\n"
    "list) to OUTFILE exactly as the engine reads it back: no times are set and nothing\n"
    "is asked. Exit status 1 when the engine cannot recover the file.\n"
    "\n"
    "Options:\n"
    "  --streams          NTFS: also write the file's named streams to OUTFILE:NAME.\n"
    "                     On Windows these are alternate data streams of OUTFILE; on\n"
    "                     Linux \":\" is an ordinary character, so each stream becomes a\n"
    "                     separate file beside OUTFILE.\n"
    "  --force            write even when OUTFILE lies on the volume being read\n"
    "OUTFILE may not be a disk (a block device).\n";

// The folder OUTFILE goes into, for the same-volume check.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// A disk as OUTFILE would take the file's bytes over whatever the disk holds.
bool IsDisk(const std::string& path) {
#ifdef _WIN32
  return path.compare(0, 4, "\\\\.\\") == 0;
#else
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
#endif
}

bool ParseId(const std::string& text, uint32_t* id) {
  if (text.empty() || text.size() > 10) return false;
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (*end != '\0' || text[0] == '-' || text[0] == '+' || value > 0xFFFFFFFFull) return false;
  *id = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

int RunExtract(const Arguments& args) {
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, {"--streams", "--force"}, {}, &parsed, &error)) return UsageError(error);
  if (parsed.Has("--help")) {
    std::fputs(kExtractHelp, stdout);
    std::fputs(kCommonOptionsHelp, stdout);
    return 0;
  }
  FsType forced = kFsNone;
  if (!ApplyCommonOptions(parsed, &forced, &error)) return UsageError(error);
  if (parsed.operands.size() != 3) return UsageError("extract takes SOURCE ID OUTFILE (try extract --help)");
  const std::string& source = parsed.operands[0];
  uint32_t id = 0;
  if (!ParseId(parsed.operands[1], &id)) return UsageError("'" + parsed.operands[1] + "' is not a catalogue id");
  const std::string output = parsed.operands[2];
  if (IsSameFile(output, source)) return UsageError("OUTFILE is the source itself; the source is never written");
  if (IsDisk(output)) return UsageError("OUTFILE " + output + " is a disk; extract writes files only");

  CCatalogueSession session;
  if (!session.Open(source, forced, &error)) return UsageError(error);
  if (!parsed.Has("--force") && OutputLiesOnSource(source, FolderOf(output)))
    return UsageError("OUTFILE " + output + " lies on " + source +
                      ", the volume being read: writing there can overwrite the deleted data being recovered. "
                      "Choose another volume, or give --force to write there anyway");
  session.Scan();
  const FileMatch match = FindFileById(session.Folders(), id);
  if (match.file == nullptr) {
    if (session.Folders().Find(id) != nullptr) return UsageError("id " + parsed.operands[1] + " is a folder, not a file");
    return UsageError("no file with id " + parsed.operands[1] + " in " + source);
  }

  StopFlag stop(false);
  CScanProgressBar progress("extracting");
  CRecoverJob job;
  job.m_pStop = &stop;
  job.m_pProgress = &progress;
  job.m_sourceFsType = session.FileSystem();
  job.m_sourceDrive = session.DriveLetter();
  job.m_recoverStreams = parsed.Has("--streams");
  const CFileEntry& file = *match.file;
  const std::string outputPath = platform::Utf8ToCatalogue(output);
  const bool written = session.Volume()->Recover(
      static_cast<uint32_t>(file.m_reference), static_cast<uint32_t>(file.m_reference >> 32),
      static_cast<uint32_t>(file.m_size), static_cast<uint32_t>(file.m_size >> 32), outputPath.c_str(),
      job.m_recoverStreams, &job);
  progress.Finish();
  if (!written) {
    std::fprintf(stderr, "restavo-cli: the engine could not recover id %u to %s\n", static_cast<unsigned>(id),
                 output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace cli
}  // namespace restavo

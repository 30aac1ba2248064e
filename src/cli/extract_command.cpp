// restavo-cli extract: one catalogued file, exactly as the engine recovers it.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cli/catalogue_session.h"
#include "cli/catalogue_walk.h"
#include "cli/cli_arguments.h"
#include "cli/cli_language.h"
#include "cli/interrupt_scope.h"
#include "cli/recover_volume_guard.h"
#include "cli/scan_progress.h"
#include "operations/recover_job.h"
#include "output/staged_output.h"
#include "platform/output_fs.h"
#include "platform/same_file.h"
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
    "OUTFILE may not be a disk (a block device). OUTFILE \"-\" writes the file to standard\n"
    "output. OUTFILE gets its name only when complete: an interrupted extract (exit\n"
    "status 130) or a failed one leaves nothing under it. A file cut short by an\n"
    "unreadable part of the volume keeps what was read, in OUTFILE or on standard\n"
    "output, and exits 1. A deleted FAT file whose first cluster another file uses now\n"
    "is overwritten: nothing is written and the exit status is 1.\n";

// Copies `path` to standard output; false when a read or a write failed.
bool CopyToStdout(const std::string& path) {
  // Copies in 64 KiB chunks until fread returns 0. A short write stops the copy at once.
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
#ifdef _WIN32
  // Binary mode keeps Windows from translating line ends in the recovered bytes.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::vector<char> buffer(1 << 16);
  bool ok = true;
  for (;;) {
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
    if (got == 0) break;
    if (std::fwrite(buffer.data(), 1, got, stdout) != got) {
      ok = false;
      break;
    }
  }
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  // The flush result counts too, so a failed write still in the buffer is reported.
  return std::fflush(stdout) == 0 && ok;
}

// A folder for the copy that goes to standard output.
std::string TemporaryFolder() {
#ifdef _WIN32
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(sizeof(folder), folder);
  // Falls back to the current folder when GetTempPathA fails or needs a larger buffer.
  return length > 0 && length < sizeof(folder) ? std::string(folder) : std::string(".\\");
#else
  const char* folder = std::getenv("TMPDIR");
  // TMPDIR when it is set and not empty, else /tmp, always ending in '/'.
  return std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/";
#endif
}

// The folder OUTFILE goes into, for the same-volume check.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  // "out.bin" gives ".", "/out.bin" gives "/", and "dir/out.bin" gives "dir".
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// A disk as OUTFILE would take the file's bytes over whatever the disk holds.
bool IsDisk(const std::string& path) {
#ifdef _WIN32
  // On Windows any "\\.\" device path counts as a disk.
  return path.compare(0, 4, "\\\\.\\") == 0;
#else
  struct stat info;
  // Only a block device counts; a path that does not exist yet passes.
  return ::stat(path.c_str(), &info) == 0 && S_ISBLK(info.st_mode);
#endif
}

}  // namespace

// The order is: parse and apply options, check OUTFILE against the source, open, check that
// OUTFILE is not on the source volume, scan, find the file by id, recover into a staged path, then
// commit, copy or discard by outcome.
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
  if (parsed.operands.size() != 3) return UsageError(Say("extract takes SOURCE ID OUTFILE (try extract --help)",
                                                             "extract 需要 SOURCE ID OUTFILE（请看 extract --help）"));
  const std::string& source = parsed.operands[0];
  uint32_t id = 0;
  if (!ParseCatalogueId(parsed.operands[1], &id)) return UsageError(SayFormatted("'%s' is not a catalogue id", "“%s”不是目录编号", parsed.operands[1].c_str()));
  const std::string output = parsed.operands[2];
  const bool toStdout = output == "-";
  // The source is compared with OUTFILE before anything is opened.
  if (!toStdout && platform::IsSameFile(output, source)) return UsageError(Say("OUTFILE is the source itself; the source is never written", "OUTFILE 就是来源本身；来源永远不会被写入"));
  if (!toStdout && IsDisk(output)) return UsageError(SayFormatted("OUTFILE %s is a disk; extract writes files only", "OUTFILE %s 是磁盘；extract 只写入文件", output.c_str()));

  CCatalogueSession session;
  if (!session.Open(source, forced, &error)) return UsageError(error);
  // The folder is checked, not OUTFILE, because OUTFILE need not exist yet. --force skips only
  // this check.
  if (!toStdout && !parsed.Has("--force") && OutputLiesOnSource(source, FolderOf(output)))
    return UsageError(SayFormatted("OUTFILE %s lies on %s, the volume being read: writing there can overwrite the deleted "
                                   "data being recovered. Choose another volume, or give --force to write there anyway",
                                   "OUTFILE %s 位于正在读取的卷 %s 上：写入那里可能会覆盖正要恢复的已删除数据。"
                                   "请选择另一个卷，或给出 --force 仍然写入那里",
                                   output.c_str(), source.c_str()));
  // The scan's result code is not checked: the id is looked up in whatever the scan catalogued.
  session.Scan();
  const FileMatch match = FindFileById(session.Folders(), id);
  if (match.file == nullptr) {
    // Whether the id is a folder is checked only after no file matched, so that the error names
    // the right kind of entry.
    if (session.Folders().Find(id) != nullptr)
      return UsageError(SayFormatted("id %s is a folder, not a file", "编号 %s 是文件夹，不是文件", parsed.operands[1].c_str()));
    return UsageError(SayFormatted("no file with id %s in %s", "编号为 %s 的文件不在 %s 中", parsed.operands[1].c_str(),
                                   source.c_str()));
  }

  CInterruptScope interruptScope;
  CScanProgressBar progress("extracting");
  CRecoverJob job;
  job.m_pStop = &InterruptFlag();
  job.m_pProgress = &progress;
  job.m_sourceFsType = session.FileSystem();
  job.m_sourceDrive = session.DriveLetter();
  job.m_recoverStreams = parsed.Has("--streams");
  const CFileEntry& file = *match.file;
  job.m_fileDeleted = file.m_deleted;
  // For standard output the file is staged in the temporary folder and copied out afterwards.
  // Otherwise OUTFILE is converted to the catalogue's encoding.
  const std::string outputPath = toStdout ? TemporaryFolder() + "extract" : platform::Utf8ToCatalogue(output);
  CStagedOutput staged(outputPath);
  // Standard output has no named streams, so --streams is ignored with "-".
  const bool streams = job.m_recoverStreams && !toStdout;
  // Cleared so that the error read after Recover comes only from this recovery's writes.
  platform::ResetOutputError();
  // The 64-bit reference and size are passed as low and high halves. A size of 0x100000010 goes as
  // low 0x10 and high 1.
  const bool written = session.Volume()->Recover(
      static_cast<uint32_t>(file.m_reference), static_cast<uint32_t>(file.m_reference >> 32),
      static_cast<uint32_t>(file.m_size), static_cast<uint32_t>(file.m_size >> 32), staged.Path().c_str(),
      streams, &job);
  const DWORD outputError = platform::LastOutputError();
  progress.Finish();
  const std::string shown = toStdout ? std::string(Say("standard output", "标准输出")) : output;
  // An interrupt wins over every other outcome: even a finished file is discarded, and the exit
  // status is kInterruptedExitStatus.
  if (InterruptFlag().load()) {
    staged.Discard(job.m_outputStreams);
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("interrupted; nothing was written to %s", "已中断；未写入 %s", shown.c_str()).c_str());
    return kInterruptedExitStatus;
  }
  // A deleted FAT file whose first cluster is in use again writes nothing, so the staged output is
  // dropped.
  if (!written && job.m_firstClusterReused) {
    staged.Discard(job.m_outputStreams);
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("id %u cannot be recovered: its first cluster is now used by another file; nothing "
                              "was written to %s",
                              "id %u 无法恢复：它的第一个簇现在已被另一个文件使用；未写入 %s",
                              static_cast<unsigned>(id), shown.c_str())
                     .c_str());
    return 1;
  }
  // Cut short by the volume (a bad cluster): what was read is kept, on
  // standard output as in a file, and said to be incomplete.
  if (!written && outputError == 0 &&
      platform::GetAttributes(staged.Path().c_str()) != platform::kInvalidFileAttributes) {
    // A partial file is kept only when the staged file exists and no write failed. If keeping it
    // fails, the next block discards it and reports the failure.
    const bool kept = toStdout ? CopyToStdout(staged.Path()) : staged.Commit(outputPath, job.m_outputStreams);
    // The staged copy for standard output is temporary and removed once copied.
    if (toStdout) staged.Discard({});
    if (kept) {
      std::fprintf(stderr, "restavo-cli: %s\n",
                   SayFormatted("%s is incomplete: the volume could not be read to its end; what was read is kept",
                                "%s 不完整：无法读到卷上该文件的结尾；已保留读出的部分", shown.c_str())
                       .c_str());
      return 1;
    }
  }
  if (!written) {
    staged.Discard(job.m_outputStreams);
    // A write error is reported with the system's text; otherwise the engine simply could not
    // recover the file.
    if (outputError != 0)
      std::fprintf(stderr, "restavo-cli: %s\n",
                   SayFormatted("cannot write %s: %s", "无法写入 %s：%s", shown.c_str(),
                                platform::CatalogueToUtf8(platform::SystemErrorText(outputError)).c_str())
                       .c_str());
    else
      std::fprintf(stderr, "restavo-cli: %s\n",
                   SayFormatted("id %u could not be recovered from %s", "id %u：无法从 %s 恢复",
                                static_cast<unsigned>(id), source.c_str())
                       .c_str());
    return 1;
  }
  // Success to standard output copies the staged file and then removes it; a failed copy exits 1.
  if (toStdout) {
    const bool copied = CopyToStdout(staged.Path());
    staged.Discard({});
    if (!copied) {
      std::fprintf(stderr, "restavo-cli: %s\n",
                   Say("cannot write to standard output", "无法写入标准输出"));
      return 1;
    }
    return 0;
  }
  if (!staged.Commit(outputPath, job.m_outputStreams)) {
    // The rename error is read before Discard, which could change the last output error.
    const DWORD renameError = platform::LastOutputError();
    staged.Discard(job.m_outputStreams);
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("cannot write %s: %s", "无法写入 %s：%s", output.c_str(),
                              platform::CatalogueToUtf8(platform::SystemErrorText(renameError)).c_str())
                     .c_str());
    return 1;
  }
  return 0;
}

}  // namespace cli
}  // namespace restavo

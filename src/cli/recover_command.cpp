// restavo-cli recover: what the GUI's recover command does, from the command
// line. Each PATH, written as `list` prints it, is recovered the way the GUI
// recovers a row of the file list (a file, deleted or not) or a folder of the
// tree (its deleted files and, recursively, its subfolders).
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue/folder_entry.h"
#include "cli/catalogue_session.h"
#include "cli/catalogue_walk.h"
#include "cli/cli_language.h"
#include "cli/cli_arguments.h"
#include "cli/interrupt_scope.h"
#include "cli/listed_text.h"
#include "operations/recover_folder.h"
#include "cli/recover_progress.h"
#include "cli/recover_prompt.h"
#include "cli/recover_volume_guard.h"
#include "cli/terminal.h"
#include "operations/recover_job.h"
#include "operations/recover_run.h"
#include "operations/recover_run_state.h"
#include "output/file_system_helpers.h"
#include "output/output_path.h"
#include "output/output_record.h"
#include "platform/text_codec.h"


namespace restavo {
namespace cli {

namespace {

// Printed to stdout by `recover --help`, followed by the options every command shares; no source
// is opened or scanned then.
const char kRecoverHelp[] =
    "Usage: restavo-cli recover [OPTIONS] SOURCE PATH...\n"
    "\n"
    "Scans SOURCE and writes the files named by each PATH into an output folder.\n"
    "PATH is written exactly as `list` prints it. A file is recovered whether it is deleted\n"
    "or not. A folder contributes its deleted files and, recursively, its subfolders; a\n"
    "deleted folder is always created, a folder that still exists only when it holds a\n"
    "deleted file somewhere below it. \".\" (the root) writes straight into the output folder.\n"
    "\n"
    "Options:\n"
    "  --out DIR          the output folder (default ./recovered), created when missing\n"
    "  --structure        put each item below its folder path from the root (the GUI's\n"
    "                     \"save directory structure\")\n"
    "  --streams          also write NTFS alternate data streams\n"
    "  --existing MODE    output files that already exist: number (default: write under\n"
    "                     the first free name \"NAME (2).EXT\"), skip (keep them) or\n"
    "                     overwrite\n"
    "  --overwrite        the same as --existing overwrite\n"
    "  --all              every deleted file of the catalogue, the files of placeholder\n"
    "                     folders (whose parent is gone) included; no PATH is needed\n"
    "  --id ID[,ID...]    the files with these catalogue ids (the id column of list)\n"
    "  --verbose          show the engines' read diagnostics in full\n"
    "  --damaged MODE     names with lost characters (\"?\"): rename (default: every \"?\"\n"
    "                     becomes \"_\"), skip (leave such items out) or skip-all (the\n"
    "                     window's \"skip all\": from the first one on, no damaged name is\n"
    "                     handled; every other file is still recovered)\n"
    "  --force            write even when the output folder lies on the volume being read\n"
    "                     (this can overwrite the deleted data being recovered)\n"
    "\n"
    "The source is only ever read. Each recovered file gets the catalogued modification\n"
    "time; on Windows the creation time as well (Linux file systems do not let a program\n"
    "set a creation time). The stream \"file:stream\" is written, natively, as a separate\n"
    "file of that name beside \"file\"; on Windows as the file's own stream.\n"
    "A new file is written under its own name and removed again when its copy fails or\n"
    "the run is interrupted; a file that replaces one already there is written under a\n"
    "temporary name in its folder and takes the name only when complete, so the file that\n"
    "stood there survives. A file cut short by an unreadable part of the volume keeps what\n"
    "was read and is reported. A deleted FAT file whose first cluster another file uses\n"
    "now is overwritten: nothing is written for it and it counts as failed. A file that\n"
    "fails does not end the run: the files after it are still recovered. Output folders\n"
    "the run made that nothing ended up in are removed again.\n"
    "Messages go to stderr (in Chinese when LANG or LC_MESSAGES starts with zh), and a\n"
    "last line accounts for every file asked for: \"12 recovered, 1 failed, 2 written under\n"
    "numbered names, 0 skipped\" (those written under numbered names are among the\n"
    "recovered), and \", 3 not attempted (stopped)\" when the run ended early.\n"
    "Exit status: 0 everything asked for was done, 1 something failed or was not\n"
    "attempted, 2 bad arguments or an unusable source, 130 interrupted (Ctrl-C).\n"
    "\n";

// Installs a prompt for the length of a scope. On destruction it reinstalls whatever SetUserPrompt
// returned when the prompt was installed, so the prompt stays in place until RunRecover returns by
// any path. Copying is deleted so the restore happens only once.
class CPromptScope {
 public:
  explicit CPromptScope(CUserPrompt* prompt) : m_previous(SetUserPrompt(prompt)) {}
  ~CPromptScope() { SetUserPrompt(m_previous); }
  CPromptScope(const CPromptScope&) = delete;
  CPromptScope& operator=(const CPromptScope&) = delete;

 private:
  CUserPrompt* m_previous;
};

// Arguments come in the system code page on Windows (the catalogue's own) and
// as UTF-8 elsewhere.
std::string ArgumentToCatalogue(const std::string& argument) {
#ifdef _WIN32
  return argument;
#else
  return platform::Utf8ToCatalogue(argument);
#endif
}

// A PATH as the listing prints it (UTF-8, escaped) in the catalogue's code page.
std::string ListedPathToCatalogue(const std::string& argument) {
#ifdef _WIN32
  // On Windows the argument arrives in the catalogue's code page. It is turned into UTF-8 first,
  // where UnescapeListed works, and then back again.
  return platform::Utf8ToCatalogue(UnescapeListed(platform::CatalogueToUtf8(argument)));
#else
  return platform::Utf8ToCatalogue(UnescapeListed(argument));
#endif
}

// One thing to recover, found either by path or by id; `path` is only used to name it in messages.
struct Target {
  std::string path;                     // as given
  const FolderItemPath* folder = nullptr;  // a folder item, or the file's folder
  const CFileEntry* file = nullptr;     // null for a folder
};

// --overwrite alone gives kOverwrite, and neither option gives kNumber. Otherwise --existing
// decides, but next to --overwrite only `--existing overwrite` is allowed, so `--overwrite
// --existing skip` is an error.
bool ParseExisting(const ParsedArguments& parsed, ExistingPolicy* policy, std::string* error) {
  const auto value = parsed.values.find("--existing");
  *policy = parsed.Has("--overwrite") ? ExistingPolicy::kOverwrite : ExistingPolicy::kNumber;
  if (value == parsed.values.end()) return true;
  if (parsed.Has("--overwrite") && value->second != "overwrite") {
    *error = SayFormatted("--overwrite and --existing %s contradict each other", "--overwrite 与 --existing %s 相互矛盾",
                          value->second.c_str());
    return false;
  }
  if (value->second == "number") {
    *policy = ExistingPolicy::kNumber;
  } else if (value->second == "skip") {
    *policy = ExistingPolicy::kSkip;
  } else if (value->second == "overwrite") {
    *policy = ExistingPolicy::kOverwrite;
  } else {
    *error = Say("--existing takes number, skip or overwrite", "--existing 只接受 number、skip 或 overwrite");
    return false;
  }
  return true;
}

// "--id 5,7,9": every id given, in order.
bool ParseIds(const ParsedArguments& parsed, std::vector<uint32_t>* ids, std::string* error) {
  // Each piece between commas, empty pieces included, must pass ParseCatalogueId. For "5,7,9" the
  // pieces are "5", "7" and "9"; the last runs to the end because no comma follows it. Ids are
  // appended to whatever *ids already holds, and duplicates are kept.
  const auto given = parsed.values.find("--id");
  if (given != parsed.values.end()) {
    const std::string& list = given->second;
    size_t start = 0;
    for (;;) {
      const size_t comma = list.find(',', start);
      const std::string text = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      uint32_t id = 0;
      if (!ParseCatalogueId(text, &id)) {
        *error = SayFormatted("'%s' is not a catalogue id", "“%s”不是目录编号", text.c_str());
        return false;
      }
      ids->push_back(id);
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return true;
}

bool ParseDamaged(const ParsedArguments& parsed, DamagedNamePolicy* policy, std::string* error) {
  const auto value = parsed.values.find("--damaged");
  // No --damaged at all means rename, the same as giving rename explicitly.
  if (value == parsed.values.end() || value->second == "rename") {
    *policy = DamagedNamePolicy::kRename;
  } else if (value->second == "skip") {
    *policy = DamagedNamePolicy::kSkip;
  } else if (value->second == "skip-all") {
    *policy = DamagedNamePolicy::kSkipAll;
  } else {
    *error = Say("--damaged takes rename, skip or skip-all", "--damaged 只接受 rename、skip 或 skip-all");
    return false;
  }
  return true;
}

// The output folder as the GUI makes it from the options: trimmed, in the
// catalogue's code page, ending in a backslash.
bool OutputRoot(const ParsedArguments& parsed, std::string* root, std::string* error) {
  const auto value = parsed.values.find("--out");
  std::string text = ArgumentToCatalogue(value != parsed.values.end() ? value->second : "recovered");
  // The trimming helpers work in place on a NUL-terminated buffer, so the text is copied into one
  // first. For example, `  out  ` becomes `out` with a backslash appended.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  TrimLeadingBlanks(buffer.data());
  TrimTrailingBlanks(buffer.data());
  *root = buffer.data();
  // A value made only of blanks trims to nothing and is refused.
  if (root->empty()) {
    *error = Say("--out needs a folder", "--out 需要一个文件夹");
    return false;
  }
  if (!EndsInSeparator(*root)) *root += '\\';
  return true;
}

// The folder or file at `path` (catalogue text) into *target; false when neither is there.
bool FindAsListed(const std::vector<FolderItemPath>& items, const std::string& path, Target* target) {
  // A folder with that path wins over a file with the same path.
  if (const FolderItemPath* folder = FindFolderItem(items, path)) {
    target->folder = folder;
    return true;
  }
  // The folder item the file was found under: an earlier folder may have the
  // same path (a folder deleted and made again).
  const FileMatch match = FindFileByPath(items, path);
  if (match.file == nullptr || match.item == nullptr) return false;
  target->folder = match.item;
  target->file = match.file;
  return true;
}

// Finds each PATH in the catalogue; false (after saying which) when one is not there.
bool ResolveTargets(const std::vector<std::string>& paths, const std::vector<FolderItemPath>& items,
                    const std::string& source, std::vector<Target>* targets) {
  bool allFound = true;
  for (const std::string& given : paths) {
    std::string path = ListedPathToCatalogue(given);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Target target;
    target.path = given;
    // Paths are listed from "."; "dir/a.txt" and "/dir/a.txt" mean "./dir/a.txt"
    // unless a top-level placeholder folder goes by that path itself.
    const bool relative = !path.empty() && path != "." && path.compare(0, 2, "./") != 0;
    // Both "dir/a.txt" and "/dir/a.txt" become "./dir/a.txt". The path as written is tried first,
    // so the root-relative form is only a fallback.
    const std::string fromRoot = !relative ? path : (path[0] == '/' ? "." + path : "./" + path);
    if (!FindAsListed(items, path, &target) && !(relative && FindAsListed(items, fromRoot, &target))) {
      std::fprintf(stderr, "restavo-cli: %s\n",
                   SayFormatted("%s: no such file or folder in the catalogue of %s", "%s：%s 的目录中没有这个文件或文件夹",
                                given.c_str(), source.c_str())
                       .c_str());
      // The remaining paths are still looked up, so one run names every missing path at once.
      allFound = false;
      continue;
    }
    targets->push_back(target);
  }
  return allFound;
}

// Finds each id in the catalogue; false (after saying which) when one is no file there.
bool ResolveIds(const std::vector<uint32_t>& ids, const std::vector<FolderItemPath>& items, CFolderMap& folders,
                const std::string& source, std::vector<Target>* targets) {
  bool allFound = true;
  for (uint32_t id : ids) {
    // The file's folder must also be one of the listed items. The first item holding that folder
    // is taken; a file whose folder is in no item is reported missing, just like an unknown id.
    const FileMatch match = FindFileById(folders, id);
    const FolderItemPath* under = nullptr;
    for (const FolderItemPath& item : items) {
      if (match.folder != nullptr && item.folder == match.folder) {
        under = &item;
        break;
      }
    }
    if (match.file == nullptr || under == nullptr) {
      std::fprintf(stderr, "restavo-cli: %s\n",
                   SayFormatted("no file with id %u in the catalogue of %s", "编号为 %u 的文件不在 %s 的目录中",
                                static_cast<unsigned>(id), source.c_str())
                       .c_str());
      allFound = false;
      continue;
    }
    Target target;
    // Messages name an id target as, for example, "id 42".
    target.path = "id " + std::to_string(id);
    target.folder = under;
    target.file = match.file;
    targets->push_back(target);
  }
  return allFound;
}

// The files a target asks for: a file itself, a folder its deleted files
// and those of every folder below it.
unsigned AskedBy(const Target& target, CInMemoryTree& tree, CFolderMap& folders) {
  // A file target counts as one, deleted or not; a folder counts the deleted files below it. These
  // counts set the total the summary accounts for, and what is written off when a target is passed
  // over.
  return target.file != nullptr ? 1 : CountDeletedFilesBelow(tree, folders, target.folder->item);
}

// The folder `path` (ending in a backslash) stands in, or empty at the top.
std::string ParentFolder(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && path[end - 1] == '\\') --end;
  size_t cut = std::string::npos;
  // A character at a time: a second byte of a code page 936 character may be 0x5C.
  for (size_t at = 0; at < end; at += platform::CatalogueCharacterBytes(path.data(), at, end))
    if (path[at] == '\\') cut = at;
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The folders from `folder` up to the output root that this run made and
// that nothing ended up in.
void RemoveEmptyMadeFolders(std::string folder, const std::string& root) {
  // Walks up one folder at a time. It stops at the first folder that is not removed, or once the
  // output root itself has been tried. The root counts too, so a root this run made and left empty
  // is removed as well. A parent shorter than the root also ends the walk.
  while (folder.size() >= root.size() && RemoveIfMadeAndEmpty(folder)) {
    if (folder.size() == root.size()) break;
    folder = ParentFolder(folder);
  }
}

// Every top-level item: the root and the placeholder folders beside it.
void AddEveryTopLevelFolder(const std::vector<FolderItemPath>& items, std::vector<Target>* targets) {
  // For --all: each item without a parent becomes a folder target, named by its listed text.
  for (const FolderItemPath& item : items) {
    if (item.parent != kNoParent) continue;
    Target target;
    target.path = *item.text;
    target.folder = &item;
    targets->push_back(target);
  }
}

// A resolved target as the recovery run takes it.
RecoverTarget RunTarget(const Target& target) {
  // A folder target passes only its tree item; a file target also passes the folder id, the file
  // id and the file's name.
  if (target.file == nullptr) return RecoverTarget::Folder(target.folder->item);
  return RecoverTarget::File(target.folder->item, target.folder->id, target.file->m_id, target.file->m_name);
}

// Accounts for each target as the run ends it: what it asked for and was
// passed over, and the output folders made for it that nothing ended up in.
class CTargetAccounting : public CRecoverRunObserver {
 public:
  CTargetAccounting(const std::vector<Target>& targets, const std::vector<unsigned>& asked, CCliPrompt& prompt,
                    const std::string& outputRoot)
      : m_targets(targets), m_asked(asked), m_prompt(prompt), m_outputRoot(outputRoot) {}

  // Called by RunRecovery with the target's index into both vectors; these line up because both
  // were filled from targets in the same order. A passed-over target counts all its asked files as
  // failed or skipped, so the summary still adds up. Only kPathTooLong prints a line of its own,
  // which is why only it sets m_told.
  void TargetEnded(size_t index, TargetOutcome outcome, const std::string& folder) override {
    switch (outcome) {
      case TargetOutcome::kPathTooLong:
        std::fprintf(stderr, "restavo-cli: %s\n",
                     SayFormatted("%s: the output path is too long", "%s：输出路径太长", m_targets[index].path.c_str())
                         .c_str());
        m_prompt.FilesPassedOver(m_asked[index], FileOutcome::kFailed);
        m_failed = true;
        m_told = true;
        return;
      case TargetOutcome::kFolderFailed:
      case TargetOutcome::kNoFolder:
        m_prompt.FilesPassedOver(m_asked[index], FileOutcome::kFailed);
        m_failed = true;
        return;
      case TargetOutcome::kFolderSkipped:
        m_prompt.FilesPassedOver(m_asked[index], FileOutcome::kNameSkipped);
        return;
      case TargetOutcome::kFailed:
        m_failed = true;
        break;
      case TargetOutcome::kRecovered:
        break;
    }
    // Cleanup runs only for targets that ended normally and asked for at least one file. A folder
    // target with no deleted file below it leaves its folders alone.
    if (m_asked[index] > 0) RemoveEmptyMadeFolders(folder, m_outputRoot);
  }

  bool Failed() const { return m_failed; }
  bool Told() const { return m_told; }

 private:
  const std::vector<Target>& m_targets;
  const std::vector<unsigned>& m_asked;
  CCliPrompt& m_prompt;
  const std::string& m_outputRoot;
  bool m_failed = false;
  bool m_told = false;
};

}  // namespace

// Runs in a fixed order. First the options are checked; then the source is opened, the output
// placement checked, the volume scanned and every target resolved, all before RunRecovery is
// called, so each of these failures returns 2 first. Then the prompt, progress and interrupt
// handling are set up, the asked counts are summed, and RunRecovery does the writing.
int RunRecover(const Arguments& args) {
  ParsedArguments parsed;
  std::string error;
  if (!ParseArguments(args, {"--structure", "--streams", "--overwrite", "--force", "--all", "--verbose"},
                      {"--out", "--damaged", "--existing", "--id"}, &parsed, &error))
    return UsageError(error);
  if (parsed.Has("--help")) {
    std::fputs(kRecoverHelp, stdout);
    std::fputs(kCommonOptionsHelp, stdout);
    return 0;
  }
  FsType forced = kFsNone;
  if (!ApplyCommonOptions(parsed, &forced, &error)) return UsageError(error);
  DamagedNamePolicy damaged = DamagedNamePolicy::kRename;
  if (!ParseDamaged(parsed, &damaged, &error)) return UsageError(error);
  ExistingPolicy existing = ExistingPolicy::kNumber;
  if (!ParseExisting(parsed, &existing, &error)) return UsageError(error);
  std::vector<uint32_t> ids;
  if (!ParseIds(parsed, &ids, &error)) return UsageError(error);
  const bool all = parsed.Has("--all");
  // The first operand is SOURCE, and a second operand, --id or --all is needed as well, so
  // `recover disk.img` alone is a usage error.
  if (parsed.operands.empty() || (parsed.operands.size() < 2 && ids.empty() && !all))
    return UsageError(Say("recover takes SOURCE and at least one PATH, --id or --all (try recover --help)",
                          "recover 需要 SOURCE 以及至少一个 PATH、--id 或 --all（请看 recover --help）"));
  std::string outputRoot;
  if (!OutputRoot(parsed, &outputRoot, &error)) return UsageError(error);
  const std::string& source = parsed.operands[0];

  CCatalogueSession session;
  if (!session.Open(source, forced, &error)) return UsageError(error);
  // Checked after opening the source and before scanning, so a refused output folder costs no
  // scan. The message names the --out value as given, not the trimmed root.
  if (!parsed.Has("--force") && OutputLiesOnSource(source, outputRoot)) {
    const auto out = parsed.values.find("--out");
    const std::string folder = out != parsed.values.end() ? out->second : std::string("recovered");
    return UsageError(SayFormatted("the output folder %s lies on %s, the volume being read: writing there can "
                                   "overwrite the deleted data being recovered. Choose a folder on another volume, or "
                                   "give --force to write there anyway",
                                   "输出文件夹 %s 位于正在读取的卷 %s 上：写入那里可能会覆盖正要恢复的已删除数据。"
                                   "请选择另一个卷上的文件夹，或给出 --force 仍然写入那里",
                                   folder.c_str(), source.c_str()));
  }
  const uint32_t scanResult = session.Scan();
  bool failed = false;
  bool told = false;  // a failure was already explained on stderr
  // A scan that ends with any other code still leaves a catalogue to recover from, so the run goes
  // on, marked as failed and already explained. Zero and the one other accepted value pass without
  // a message.
  if (scanResult != 0 && scanResult != 0x05670000u) {
    std::fprintf(stderr, "restavo-cli: %s\n",
                 SayFormatted("the scan ended early (error 0x%08X); recovering from what it found",
                              "扫描提前结束（错误 0x%08X）；从已找到的内容中恢复", static_cast<unsigned>(scanResult))
                     .c_str());
    failed = true;
    told = true;
  }

  const std::vector<FolderItemPath> items = CollectFolderItems(session.Tree(), session.Folders());
  std::vector<Target> targets;
  const std::vector<std::string> paths(parsed.operands.begin() + 1, parsed.operands.end());
  // --all targets come first, then the PATHs in their given order, then the --id files; the run
  // goes through them in that order.
  if (all) AddEveryTopLevelFolder(items, &targets);
  // One unresolved PATH or id ends the command with status 2 before anything is recovered, after
  // every missing one has been named.
  if (!ResolveTargets(paths, items, source, &targets)) return 2;
  if (!ResolveIds(ids, items, session.Folders(), source, &targets)) return 2;

  CCliPrompt prompt(false, damaged);
  prompt.SetExistingPolicy(existing);
  prompt.SetVerbose(parsed.Has("--verbose"));
  CPromptScope promptScope(&prompt);
  CTerminalProgress progress(StderrIsTerminal());
  prompt.SetProgress(&progress);
  CInterruptScope interruptScope;
  // Cleared after the interrupt scope is in place, so a flag set earlier cannot stop the run
  // before it starts.
  InterruptFlag().store(false);
  std::atomic<bool> running(true);

  // What the run creates in the output answers the existence questions there.
  COutputRecord outputRecord;
  // The record stays installed until RunRecover returns, so it covers the whole run.
  COutputRecordScope recordScope(&outputRecord);
  CRecoverJob job;
  job.m_pStop = &InterruptFlag();
  job.m_pRunning = &running;
  job.m_pProgress = progress.Bar();
  job.m_pFrame = progress.Frame();
  job.m_sourceFsType = session.FileSystem();
  job.m_sourceDrive = session.DriveLetter();
  job.m_recoverStreams = parsed.Has("--streams");

  CInMemoryTree& tree = session.Tree();
  std::vector<unsigned> asked;
  unsigned askedInAll = 0;
  // Counted before the run, one count per target, in the same order as runTargets.
  for (const Target& target : targets) {
    asked.push_back(AskedBy(target, tree, session.Folders()));
    askedInAll += asked.back();
  }
  prompt.SetAsked(askedInAll);

  std::vector<RecoverTarget> runTargets;
  for (const Target& target : targets) runTargets.push_back(RunTarget(target));
  // The accounting keeps references to targets, asked and outputRoot, and all of them outlive
  // RunRecovery.
  CTargetAccounting accounting(targets, asked, prompt, outputRoot);
  const RecoverRunCatalogue catalogue{&tree, &session.Folders(), nullptr};
  RunRecovery(catalogue, session.Volume(), job, outputRoot, parsed.Has("--structure"), runTargets, &accounting);
  // Failures from the scan and from the run add up; neither clears the other.
  failed = failed || accounting.Failed();
  told = told || accounting.Told();
  progress.Finish();
  running.store(false);

  // Checked after Finish has cleared the progress line, so the interruption message starts on a
  // fresh line.
  const bool interrupted = InterruptFlag().load();
  if (interrupted) {
    std::fprintf(stderr, "%s\n",
                 Say("restavo-cli: interrupted; the file being written was removed, run again to complete",
                     "restavo-cli：已中断；正在写入的文件已删除，再次运行即可完成"));
    told = true;
  }
  // Printed only when a failure has been explained nowhere else: not by the scan, a too-long path,
  // the interruption or a prompt error.
  if (failed && !told && !prompt.SawError()) {
    // Output folders beyond the platform's limit are refused without a message of their own.
    std::fprintf(stderr, "%s\n",
                 SayFormatted("restavo-cli: not everything could be recovered: an output folder could not be "
                              "made (folder paths are limited to %u bytes)",
                              "restavo-cli：未能全部恢复：无法创建输出文件夹（文件夹路径限 %u 字节）",
                              static_cast<unsigned>(kMaxFolderPath))
                     .c_str());
  }
  // The summary line is always printed, after an interruption too.
  std::fprintf(stderr, "%s\n", prompt.Summary().c_str());
  if (job.m_inUseClusterFiles > 0) std::fprintf(stderr, "%s\n", InUseClustersSummary(job.m_inUseClusterFiles).c_str());
  if (interrupted) return kInterruptedExitStatus;
  // Interruption outranks everything else; otherwise any failure, prompt error or file not
  // attempted gives 1.
  return failed || prompt.SawError() || prompt.NotAttempted() > 0 ? 1 : 0;
}

}  // namespace cli
}  // namespace restavo

/*
 * CCliPrompt answers the recovery's prompts without asking anyone: questions are answered from the
 * existing-file and damaged-name policies, and message boxes become one-line stderr messages.
 * FileSettled and FilesPassedOver feed the counts that Summary and NotAttempted report.
 * m_failureTold links FileSettled to ShowMessage: once a failure has been told with its reason,
 * the "cannot recover" box that follows it is dropped. Tell clears the progress line before each
 * message, and every error path sets m_sawError for SawError.
 */
#include "cli/recover_prompt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli_language.h"
#include "cli/listed_text.h"
#include "cli/recover_progress.h"
#include "output/damaged_name.h"
#include "platform/output_fs.h"
#include "platform/resource_strings.h"
#include "platform/text_codec.h"

namespace restavo {
namespace cli {

namespace {

// The system's error texts end in a line break of their own.
std::string WithoutTrailingBreaks(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Engine diagnostics span lines; on one line they stay together.
std::string OnOneLine(std::string text) {
  // Trailing breaks go first, so a final newline does not leave a trailing space.
  text = WithoutTrailingBreaks(text);
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      // Each run of line breaks and spaces after text becomes one space: "Read failed\r\n  Sector:
      // 5\n" gives "Read failed Sector: 5".
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (c != ' ' || out.empty() || out.back() != ' ') {
      out += c;
    }
  }
  return out;
}

// True when `text` is string `id` filled with one argument, which goes to *argument.
bool IsFilledString(const std::string& text, unsigned id, std::string* argument) {
  // The format is split at its first %s. The text matches when it starts with the part before it
  // and ends with the part after it, and the argument is what lies between: "A %s B" and "A x\y B"
  // give "x\y".
  const std::string format = LoadResString(id);
  const size_t hole = format.find("%s");
  // A format with no %s never matches.
  if (hole == std::string::npos) return false;
  const std::string before = format.substr(0, hole);
  const std::string after = format.substr(hole + 2);
  // Without this check the prefix and suffix could overlap and the substring length below would
  // wrap.
  if (text.size() < before.size() + after.size()) return false;
  if (text.compare(0, before.size(), before) != 0) return false;
  if (text.compare(text.size() - after.size(), after.size(), after) != 0) return false;
  *argument = text.substr(before.size(), text.size() - before.size() - after.size());
  return true;
}

std::string ErrorText(DWORD error) { return WithoutTrailingBreaks(platform::SystemErrorText(error)); }

}  // namespace

std::string ShownPath(const std::string& cataloguePath) {
  // On Windows the backslashes stay as they are.
  std::string path = ForTerminal(platform::CatalogueToUtf8(cataloguePath));
#ifndef _WIN32
  // Output paths are built with backslashes; show them the way this system writes paths.
  for (char& c : path)
    if (c == '\\') c = '/';
#endif
  return path;
}

void CCliPrompt::Tell(const std::string& line) {
  // Clearing the progress line and flushing stdout first keeps the message off the bar's line and
  // behind any stdout text already written.
  if (m_progress != nullptr) m_progress->Clear();
  std::fflush(stdout);
  std::fprintf(stderr, "restavo-cli: %s\n", line.c_str());
}

int CCliPrompt::ShowMessage(const char* text, const char* caption, UINT flags) {
  // As in Win32 message boxes, the low four bits of flags hold the button set and the next four
  // hold the icon.
  const bool isError = (flags & 0xF0u) == MB_ICONERROR;
  if (isError) m_sawError = true;
  const bool question = (flags & 0x0Fu) == MB_YESNO;
  // Only a yes/no question under the overwrite policy gets Yes; other questions get No and every
  // other box gets OK.
  const int answer = question ? (m_existing == ExistingPolicy::kOverwrite ? IDYES : IDNO) : IDOK;
  const std::string raw = text != nullptr ? text : "";
  std::string argument;
  if (IsFilledString(raw, IDS_CANNOT_RECOVER, &argument) || IsFilledString(raw, IDS_FIRST_CLUSTER_REUSED, &argument)) {
    // The file's own line said what happened, and why.
    if (m_failureTold) {
      m_failureTold = false;
      return answer;
    }
    Tell(SayFormatted("%s: could not be recovered", "%s：无法恢复", ShownPath(argument).c_str()));
    return answer;
  }
  // A box under the error caption is taken to be a folder that could not be made; its text is the
  // system's reason.
  if (caption != nullptr && LoadResString(IDS_ERROR_CAPTION) == caption) {
    // The system's reason for a folder that could not be made.
    const std::string reason = OnOneLine(platform::CatalogueToUtf8(raw));
    // The folder is named only when SetOutputFolder or OutputFolderChosen gave one.
    if (!m_outputFolder.empty())
      Tell(SayFormatted("cannot create the output folder %s: %s", "无法创建输出文件夹 %s：%s",
                        ShownPath(m_outputFolder).c_str(), reason.c_str()));
    else
      Tell(SayFormatted("cannot create an output folder: %s", "无法创建输出文件夹：%s", reason.c_str()));
    return answer;
  }
  if (isError && !question) {
    // An engine's read diagnostics: what happened first, its raw text last.
    const std::string diagnostics = ForTerminal(platform::CatalogueToUtf8(raw));
    // Clusters with no place on disk are read at the wrapped all-ones sector:
    // the tail of a compressed unit (or a run list cut short).
    if (raw.find("Sector: 0xffffffffffffffff") != std::string::npos && !m_verbose) {
      // Without --verbose this diagnostic is told as compression. With --verbose it falls through
      // to the full diagnostics below.
      Tell(SayFormatted("the file is compressed (NTFS compression) and cannot be recovered by this version (%s)",
                        "该文件是压缩的（NTFS 压缩），此版本无法恢复（%s）", OnOneLine(diagnostics).c_str()));
      return answer;
    }
    if (m_verbose) {
      // Verbose keeps the diagnostics' own line breaks, on the lines after the heading.
      Tell(Say("the volume could not be read:", "无法读取卷：") + std::string("\n") + diagnostics);
    } else {
      Tell(SayFormatted("the volume could not be read (%s)", "无法读取卷（%s）",
                        ForTerminal(OnOneLine(platform::CatalogueToUtf8(raw))).c_str()));
    }
    return answer;
  }
  // Any other box is told as its text flattened to one line.
  Tell(ForTerminal(OnOneLine(platform::CatalogueToUtf8(raw))));
  return answer;
}

// The skip policies return before newName is touched.
int CCliPrompt::AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) {
  // The recovery tells how each file settled (a skipped one included): it is counted there.
  if (m_damaged == DamagedNamePolicy::kSkipAll) return kDamagedNameSkipAll;
  if (m_damaged == DamagedNamePolicy::kSkip) return kDamagedNameSkip;
  const std::string proposal = ProposeNewName(damagedName != nullptr ? damagedName : "");
  // The copy needs room for the terminator: a 9-character proposal needs newNameSize of at least
  // 10. Otherwise the file is skipped, not truncated.
  if (!IsUsableName(proposal) || proposal.size() + 1 > newNameSize) return kDamagedNameSkip;
  std::memcpy(newName, proposal.c_str(), proposal.size() + 1);
  return kDamagedNameRename;
}

// kNumber and any unlisted value give a numbered name.
ExistingFileAnswer CCliPrompt::AskExistingFile(const char*) {
  switch (m_existing) {
    case ExistingPolicy::kOverwrite:
      return ExistingFileAnswer::kOverwrite;
    case ExistingPolicy::kSkip:
      return ExistingFileAnswer::kSkip;
    case ExistingPolicy::kNumber:
    default:
      return ExistingFileAnswer::kNumbered;
  }
}

void CCliPrompt::FileSettled(const char* wanted, const char* written, FileOutcome outcome, DWORD error) {
  const std::string wantedPath = ShownPath(wanted != nullptr ? wanted : "");
  const std::string writtenPath = ShownPath(written != nullptr ? written : "");
  switch (outcome) {
    case FileOutcome::kRecovered:
      ++m_counts.recovered;
      // A written path that differs from the wanted one means the file went under a numbered name;
      // it counts as both recovered and numbered.
      if (writtenPath != wantedPath) {
        ++m_counts.numbered;
        Tell(SayFormatted("%s exists; written as %s", "%s 已存在；已写为 %s", wantedPath.c_str(),
                          writtenPath.c_str()));
      }
      break;
    case FileOutcome::kSkipped:
      ++m_counts.skipped;
      Tell(SayFormatted("%s exists; kept as it is (skipped)", "%s 已存在；保留原文件（跳过）", wantedPath.c_str()));
      break;
    case FileOutcome::kIncomplete:
      ++m_counts.failed;
      m_sawError = true;
      // The engine's "cannot recover" box for this file follows; this keeps it from being told
      // twice.
      m_failureTold = true;
      Tell(SayFormatted("%s is incomplete: the volume could not be read to its end; what was read is kept",
                        "%s 不完整：无法读到卷上该文件的结尾；已保留读出的部分", writtenPath.c_str()));
      break;
    case FileOutcome::kFailed:
      ++m_counts.failed;
      m_sawError = true;
      m_failureTold = true;
      // A nonzero error is the system's reason for a failed write of the output; zero means the
      // volume side failed.
      if (error != 0)
        Tell(SayFormatted("cannot write %s: %s", "无法写入 %s：%s", wantedPath.c_str(), ErrorText(error).c_str()));
      else
        Tell(SayFormatted("%s: could not be recovered from the volume", "%s：无法从卷中恢复", wantedPath.c_str()));
      break;
    // Counted silently: the skip was decided in AskDamagedName.
    case FileOutcome::kNameSkipped:
      ++m_counts.skipped;
      break;
    case FileOutcome::kFirstClusterReused:
      ++m_counts.failed;
      m_sawError = true;
      m_failureTold = true;
      Tell(SayFormatted("%s: cannot be recovered: its first cluster is now used by another file; nothing was written",
                        "%s：无法恢复：它的第一个簇现在已被另一个文件使用；未写入任何内容", wantedPath.c_str()));
      break;
    case FileOutcome::kInterrupted:
      break;  // not attempted: the run was stopped
  }
}

// Failed outcomes add to failed and every other outcome to skipped; m_sawError is set only when at
// least one failed file is passed over.
void CCliPrompt::FilesPassedOver(unsigned count, FileOutcome outcome) {
  if (outcome == FileOutcome::kFailed) {
    m_counts.failed += count;
    if (count > 0) m_sawError = true;
  } else {
    m_counts.skipped += count;
  }
}

unsigned CCliPrompt::NotAttempted() const {
  const unsigned settled = m_counts.recovered + m_counts.failed + m_counts.skipped;
  // Asked 10 with 7 settled gives 3. Settled beyond asked (m_asked still 0, say) gives 0, not a
  // wrapped count.
  return m_asked > settled ? m_asked - settled : 0;
}

void CCliPrompt::FileStarting(const char*, uint64_t bytes) {
  if (m_progress != nullptr) m_progress->StartFile(bytes);
}

std::string CCliPrompt::Summary() const {
  std::string summary =
      SayFormatted("%u recovered, %u failed, %u written under numbered names, %u skipped",
                   "%u 个已恢复，%u 个失败，%u 个以编号名称写入，%u 个跳过", m_counts.recovered, m_counts.failed,
                   m_counts.numbered, m_counts.skipped);
  // The not-attempted part appears only when some files went unattempted.
  if (NotAttempted() > 0)
    summary += SayFormatted(", %u not attempted (stopped)", "，%u 个未尝试（已停止）", NotAttempted());
  return summary;
}

std::string InUseClustersSummary(unsigned files) {
  return SayFormatted("%u written with overwritten clusters (in use by other files now; written as they stand)",
                      "%u 个以已被覆盖的簇写入（这些簇现属其他文件；按原样写出）", files);
}

}  // namespace cli
}  // namespace restavo

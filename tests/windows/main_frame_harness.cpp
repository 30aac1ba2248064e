/*
 * Drives the application's real main window from a test: it builds one CMainFrame on registry
 * settings with a recording prompt, sends it commands as WM_COMMAND and reads the drive list, tree
 * and list back through their control messages. Waits use PumpUntil, which dispatches messages
 * until a condition on the frame's state holds, with a time limit as the only fallback.
 * CFrameSession swaps in the recording prompt when it is built and puts the earlier one back when
 * it is destroyed. Further helpers capture windows as BMP files, empty scratch folders, run built
 * programs and compare two output folders file by file.
 */
#include "windows/main_frame_harness.h"

#include <objbase.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "app/drive_combo.h"
#include "app/files_list_view.h"
#include "app/files_tree_view.h"
#include "resource.h"
#include "settings/application_settings.h"
#include "support/test_paths.h"
#include "windows/settings_registry_test.h"

namespace restavo {
namespace test {

// Splits the variable's value on whitespace and keeps each word of the form letter, colon, name.
// For example, "S:FAT T:NTFS" gives {'S',"FAT"} and {'T',"NTFS"}. A word that is too short, such
// as "S:", or has no colon second, such as "SS:x", is dropped. An unset variable gives an empty
// list.
std::vector<MappedSample> MappedSamples(const char* variable) {
  std::vector<MappedSample> samples;
  const char* text = std::getenv(variable);
  if (text == nullptr) return samples;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word.size() >= 3 && word[1] == ':') samples.push_back({word[0], word.substr(2)});
  }
  return samples;
}

char SampleDrive(const std::string& name) {
  for (const MappedSample& sample : MappedSamples())
    if (sample.name == name) return sample.letter;
  return 0;
}

int CRecordingPrompt::ShowMessage(const char* text, const char*, UINT flags) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_messages.push_back(text != nullptr ? text : "");
  // MB_TYPEMASK keeps only the button set. Only yes/no questions get the answer the test
  // configured; every other box is answered IDOK.
  const UINT buttons = flags & MB_TYPEMASK;
  if (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) return m_yesNo;
  return IDOK;
}

int CRecordingPrompt::AskDamagedName(const char* damagedName, char* newName, size_t newNameSize) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_damagedNames.push_back(damagedName != nullptr ? damagedName : "");
  // The reply is written only for a rename answer and a usable buffer. For any other answer the
  // caller gets the answer code alone, and the name is still recorded.
  if (m_damaged == kDamagedNameRename && newName != nullptr && newNameSize > 0) {
    // Without a name of its own, the one restavo-cli --damaged rename makes.
    std::string name = m_newName;
    if (name.empty() && damagedName != nullptr) {
      name = damagedName;
      for (char& c : name)
        if (c == '?') c = '_';
    }
    // snprintf truncates to newNameSize - 1 characters and always terminates the string. For
    // example, "A?B.TXT" with no name set becomes "A_B.TXT".
    std::snprintf(newName, newNameSize, "%s", name.c_str());
  }
  return m_damaged;
}

std::vector<std::string> CRecordingPrompt::Messages() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_messages;
}

std::vector<std::string> CRecordingPrompt::DamagedNames() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_damagedNames;
}

void CRecordingPrompt::AnswerYesNo(int answer) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_yesNo = answer;
}

void CRecordingPrompt::AnswerDamagedName(int answer, const std::string& newName) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_damaged = answer;
  m_newName = newName;
}

// The elapsed time is taken with unsigned subtraction, so it stays correct when GetTickCount
// wraps. The wait wakes on any queued input or after 50 ms. `done` is checked again after every
// dispatched message, so the function returns as soon as the state changes.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs) {
  const DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > limitMs) return false;
    // The timeout only bounds a wait on a change that posts no message.
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      // The frame posts a quit message when it is destroyed; the test goes on.
      if (message.message == WM_QUIT) continue;
      ::TranslateMessage(&message);
      ::DispatchMessageA(&message);
      if (done()) return true;
    }
  }
  // Reached only when `done` held at the top of the loop.
  return true;
}

void PumpPending() {
  MSG message;
  // Bounded: a window that invalidates itself as it paints would never let
  // the queue run dry.
  for (int dispatched = 0; dispatched < 100000 && ::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++dispatched) {
    if (message.message == WM_QUIT) continue;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

// Walks the tree depth-first with an explicit stack instead of recursion. Each sibling run is
// pushed in reverse, so the first sibling is popped first. For a root A with children B and C, A
// becomes row 0, then B becomes row 1 with parent 0, B's subtree follows, and C comes after it,
// also with parent 0.
std::vector<TreeRow> ReadTree(HWND tree) {
  std::vector<TreeRow> rows;
  struct Pending {
    HTREEITEM item;
    size_t parent;
  };
  std::vector<Pending> stack;
  auto pushSiblings = [&](HTREEITEM first, size_t parent) {
    std::vector<HTREEITEM> siblings;
    for (HTREEITEM item = first; item != nullptr; item = TreeView_GetNextSibling(tree, item)) siblings.push_back(item);
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) stack.push_back({*it, parent});
  };
  pushSiblings(TreeView_GetRoot(tree), SIZE_MAX);
  while (!stack.empty()) {
    const Pending next = stack.back();
    stack.pop_back();
    char text[1024] = {};
    TVITEMA item = {};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_HANDLE;
    item.hItem = next.item;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ::SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    rows.push_back({next.item, text, item.iImage, item.lParam, next.parent});
    // The row just added is the parent of the children pushed here, so its index is rows.size() -
    // 1.
    pushSiblings(TreeView_GetChild(tree, next.item), rows.size() - 1);
  }
  return rows;
}

bool ListRow::operator==(const ListRow& other) const {
  for (int i = 0; i < 4; ++i)
    if (columns[i] != other.columns[i]) return false;
  return image == other.image;
}

std::vector<ListRow> ReadList(HWND list) {
  std::vector<ListRow> rows;
  const int count = static_cast<int>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    ListRow row;
    for (int column = 0; column < 4; ++column) {
      char text[1024] = {};
      LVITEMA item = {};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = sizeof(text);
      ::SendMessageA(list, LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
      row.columns[column] = text;
    }
    LVITEMA item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = index;
    // Stays -1 when the control fills in no image.
    item.iImage = -1;
    ::SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    row.image = item.iImage;
    rows.push_back(row);
  }
  return rows;
}

std::string Describe(const ListRow& row) {
  return row.columns[0] + " | " + row.columns[1] + " | " + row.columns[2] + " | " + row.columns[3] + " | image " +
         std::to_string(row.image);
}

// Installs the recording prompt first and keeps the earlier one so the destructor can restore it.
// Settings are loaded before the frame is created so the frame starts from the stored values.
CFrameSession::CFrameSession(CRecordingPrompt* prompt) : m_previousPrompt(SetUserPrompt(prompt)) {
  // Function-local static: OLE and the common control classes are initialised once per test
  // process, however many sessions are created.
  static const bool started = [] {
    ::OleInitialize(nullptr);
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES | ICC_USEREX_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
    return true;
  }();
  (void)started;
  m_app.m_hInstance = ::GetModuleHandleA(nullptr);
  LoadApplicationSettings(m_storage);
  auto* frame = new CMainFrame;
  m_app.m_pMainWnd = frame;
  // On failure the frame object is deleted only if it never got a window. m_hFrame stays null, so
  // Created() reports false.
  if (!frame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | CFrameWnd::FWS_ADDTOTITLE)) {
    if (frame->m_hWnd == nullptr) delete frame;
    m_app.m_pMainWnd = nullptr;
    return;
  }
  m_pFrame = frame;
  m_hFrame = frame->m_hWnd;
  frame->ShowWindow(SW_SHOW);
  frame->UpdateWindow();
  PumpUntil([] { return true; });
}

// The steps run in a fixed order. The window closes first, then the settings are transferred while
// m_storage still exists, then the pointers to that storage are cleared, and the prompt is
// restored. The final drain stops a leftover quit message from reaching the next test's pump.
CFrameSession::~CFrameSession() {
  Close();
  m_app.m_pMainWnd = nullptr;
  // The settings keys must not keep a storage that is going away.
  g_appSettings.TransferAll(true);
  g_appSettings.m_storage = nullptr;
  g_guiSettings.m_storage = nullptr;
  SetUserPrompt(m_previousPrompt);
  // Whatever the closed frame left in the queue (its quit message).
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// Returns null once the window is gone, because Frame() checks Alive().
HWND CFrameSession::TreeHandle() const {
  CMainFrame* frame = Frame();
  return frame != nullptr && frame->TreeView() != nullptr ? frame->TreeView()->m_hWnd : nullptr;
}

HWND CFrameSession::ListHandle() const {
  CMainFrame* frame = Frame();
  return frame != nullptr && frame->ListView() != nullptr ? frame->ListView()->m_hWnd : nullptr;
}

bool CFrameSession::SelectDrive(char letter) {
  CMainFrame* frame = Frame();
  if (frame == nullptr || frame->DriveCombo() == nullptr) return false;
  CDriveCombo& combo = *frame->DriveCombo();
  for (int index = 0; index < combo.GetCount(); ++index) {
    LPARAM data = 0;
    // The low byte of each entry's item data holds its drive letter.
    if (!combo.GetItemData(index, &data) || static_cast<char>(data & 0xFF) != letter) continue;
    combo.SetCurSel(index);
    // SetCurSel does not notify the parent, so CBN_SELCHANGE is sent by hand, as a user's pick
    // would send it.
    HWND parent = ::GetParent(combo.m_hWnd);
    ::SendMessageA(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo.m_hWnd), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(combo.m_hWnd));
    return true;
  }
  return false;
}

std::string CFrameSession::DriveText(char letter) const {
  CMainFrame* frame = Frame();
  if (frame == nullptr || frame->DriveCombo() == nullptr) return std::string();
  HWND combo = frame->DriveCombo()->m_hWnd;
  const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int index = 0; index < count; ++index) {
    char text[300] = {};
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT | CBEIF_LPARAM;
    item.iItem = index;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ::SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    if (static_cast<char>(item.lParam & 0xFF) == letter) return text;
  }
  return std::string();
}

void CFrameSession::Command(UINT id) {
  // A notify code of 0 makes the command look like a menu or accelerator command. Nothing is sent
  // to a window that is already destroyed.
  if (Alive()) ::SendMessageA(m_hFrame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

bool CFrameSession::Scan(char letter) {
  if (!SelectDrive(letter)) return false;
  Command(ID_OPEN_PARTITION);
  // Fails if the frame disappeared during the scan, even though the wait itself ended.
  return PumpUntil([this] { return Frame() == nullptr || !Frame()->IsScanning(); }) && Alive();
}

bool CFrameSession::ShowFolder(HTREEITEM item) {
  HWND tree = TreeHandle();
  if (tree == nullptr) return false;
  TreeView_SelectItem(tree, item);
  // The wait also ends if the frame goes away, so the caller has to check the frame separately.
  return PumpUntil([this, item] {
    return Frame() == nullptr || Frame()->CurrentItemShown() == reinterpret_cast<TreeItem>(item);
  });
}

bool CFrameSession::Close() {
  if (!Alive()) return true;
  ::PostMessageA(m_hFrame, WM_CLOSE, 0, 0);
  const bool closed = PumpUntil([this] { return !::IsWindow(m_hFrame); });
  // m_pFrame is cleared only when the window really went. After a timeout the session still points
  // at the frame.
  if (closed) m_pFrame = nullptr;
  return closed;
}

bool CFrameSession::SaveScreenshot(const std::string& path) {
  if (!Alive()) return false;
  return SaveWindowScreenshot(m_hFrame, path);
}

// Copies pixels from the screen DC at the window's rectangle, so whatever is drawn over the window
// at that moment is captured too. A positive biHeight makes a bottom-up DIB, which is the row
// order a BMP file stores.
bool SaveWindowScreenshot(HWND window, const std::string& path) {
  ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  PumpUntil([] { return true; });
  RECT rect;
  ::GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  ::SelectObject(memory, old);
  // Each 24-bit row is padded to a multiple of 4 bytes. For width 101: 101 * 3 = 303, and (303 +
  // 3) & ~3 = 304 bytes per row.
  const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) & ~3u);
  const DWORD imageBytes = stride * static_cast<DWORD>(height);
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;
  header.bfOffBits = sizeof(header) + sizeof(info.bmiHeader);
  header.bfSize = header.bfOffBits + imageBytes;
  bool written = false;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    written = std::fwrite(&header, sizeof(header), 1, out) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof(info.bmiHeader), 1, out) == 1 &&
              std::fwrite(bits, 1, imageBytes, out) == imageBytes;
    std::fclose(out);
  }
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(nullptr, screen);
  return written;
}

namespace {
// `folder` must end in a backslash. The contents are removed recursively, but the folder itself is
// kept. The read-only flag is cleared before deleting, because DeleteFile refuses read-only files.
void RemoveContents(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string path = folder + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      RemoveContents(path + "\\");
      ::RemoveDirectoryA(path.c_str());
    } else {
      ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileA(path.c_str());
    }
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}
}  // namespace

std::string FreshDir(const std::string& name) {
  const std::string folder = ScratchDir(name) + "\\";
  RemoveContents(folder);
  return folder;
}

bool FrameResourcesPresent() {
  constexpr WORD kToolBarType = 241;  // RT_TOOLBAR
  return ::FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(kToolBarType)) != nullptr;
}

void ForgetStoredSettings() { DeleteVelmarkKey(); }

int RunBuiltProgram(const std::string& relativePath, const std::string& arguments) {
  // The program path is quoted so that a build directory containing spaces stays one argument.
  const std::string program = HostPath(std::string(RESTAVO_BINARY_DIR) + "/" + relativePath);
  std::string commandLine = "\"" + program + "\" " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // CreateProcessA may modify its command line, so it gets a writable copy rather than the
  // string's own buffer.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
    return -1;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return static_cast<int>(code);
}

namespace {

// Folders are stored under their relative path with a trailing backslash and a value-initialised
// OutputFile, so their time is 0 and their bytes are empty. Files get the two halves of the
// FILETIME joined into one 64-bit number. A file that cannot be opened is still listed, with empty
// bytes.
void CollectFiles(const std::string& root, const std::string& below, std::map<std::string, OutputFile>* files) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((root + below + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    const std::string relative = below + name;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*files)[relative + "\\"] = OutputFile{};
      CollectFiles(root, relative + "\\", files);
      continue;
    }
    OutputFile file;
    file.modified = (static_cast<uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                    found.ftLastWriteTime.dwLowDateTime;
    if (FILE* in = std::fopen((root + relative).c_str(), "rb")) {
      char buffer[65536];
      size_t count;
      while ((count = std::fread(buffer, 1, sizeof(buffer), in)) > 0) file.bytes.append(buffer, count);
      std::fclose(in);
    }
    (*files)[relative] = file;
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

}  // namespace

std::map<std::string, OutputFile> OutputOf(const std::string& folder) {
  std::map<std::string, OutputFile> files;
  CollectFiles(folder, "", &files);
  return files;
}

void ExpectSameOutput(const std::string& window, const std::string& cli) {
  // Both name lists are joined into strings first, so a mismatch shows every name at once. The
  // ASSERT then stops the test before shown.at() could throw on a missing name.
  const std::map<std::string, OutputFile> shown = OutputOf(window), expected = OutputOf(cli);
  std::string shownNames, expectedNames;
  for (const auto& entry : shown) shownNames += entry.first + "\n";
  for (const auto& entry : expected) expectedNames += entry.first + "\n";
  ASSERT_EQ(shownNames, expectedNames);
  for (const auto& entry : expected) {
    SCOPED_TRACE(entry.first);
    const OutputFile& file = shown.at(entry.first);
    EXPECT_EQ(file.bytes.size(), entry.second.bytes.size());
    // The bytes are compared with EXPECT_TRUE so that a failure does not print whole file
    // contents.
    EXPECT_TRUE(file.bytes == entry.second.bytes);
    EXPECT_EQ(file.modified, entry.second.modified);
  }
}

}  // namespace test
}  // namespace restavo

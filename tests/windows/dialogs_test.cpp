// The damaged-name and recover-options dialogs, run modally from their
// templates and answered through the dialog seam: what they propose, what
// they refuse with which message, and what they store.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/bad_name_dialog.h"
#include "app/recover_dialog.h"
#include "platform/resource_strings.h"
#include "settings/application_settings.h"
#include "settings/registry_storage.h"
#include "windows/main_frame_harness.h"

namespace restavo {
namespace {

// What the seam does with the next dialog: type into one edit box, press one
// button, then Cancel in case the press left the dialog open.
struct Script {
  int editId = 0;
  std::string text;
  int button = IDOK;
  std::string proposed;  // what the new-name box held when the dialog opened
  int recoverStreams = -1;
};
Script g_script;

void RunScript(CDialog* dialog) {
  HWND window = dialog->m_hWnd;
  char proposed[300] = "";
  ::GetDlgItemTextA(window, IDC_NEW_NAME, proposed, sizeof(proposed));
  g_script.proposed = proposed;
  g_script.recoverStreams = static_cast<int>(::IsDlgButtonChecked(window, IDC_RECOVER_STREAMS));
  if (g_script.editId != 0) ::SetDlgItemTextA(window, g_script.editId, g_script.text.c_str());
  ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(g_script.button, BN_CLICKED), 0);
  ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousPrompt = SetUserPrompt(&m_prompt);
    m_previousObserver = CDialog::SetInitObserver(&RunScript);
  }
  void TearDown() override {
    CDialog::SetInitObserver(m_previousObserver);
    SetUserPrompt(m_previousPrompt);
  }
  test::CRecordingPrompt m_prompt;
  CUserPrompt* m_previousPrompt = nullptr;
  CDialog::InitObserver m_previousObserver = nullptr;
};

TEST_F(DialogTest, DamagedNameDialogProposesChecksAndAnswers) {
  struct Case {
    const char* typed;
    int button;
    INT_PTR result;
    unsigned message;  // string shown, 0 for none
  };
  const Case cases[] = {
      {"a_b_.txt", IDOK, IDOK, 0},
      {"", IDOK, IDCANCEL, IDS_NAME_EMPTY},             // refused, the dialog stays open
      {"a:b.txt", IDOK, IDCANCEL, IDS_NAME_INVALID},
      {"a+b.txt", IDOK, IDCANCEL, IDS_NAME_INVALID},
      {"\xd6\xd0\xce\xc4.txt", IDOK, IDOK, 0},           // a code page 936 name is a good name
      {"a:b.txt", IDCANCEL, IDCANCEL, 0},               // skip: no check
      {"a:b.txt", IDC_SKIP_ALL, IDC_SKIP_ALL, 0},        // skip all: no check
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\" button " + std::to_string(c.button));
    g_script = Script{IDC_NEW_NAME, c.typed, c.button, "", -1};
    size_t before = m_prompt.Messages().size();
    CBadNameDialog dialog;
    dialog.m_damagedName = "a?b?.txt";
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(g_script.proposed, "a_b_.txt");
    std::vector<std::string> messages = m_prompt.Messages();
    if (c.message == 0) {
      EXPECT_EQ(messages.size(), before);
    } else {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(messages.back(), LoadResString(c.message));
    }
    if (c.result == IDOK) {
      EXPECT_EQ(dialog.m_newName, c.typed);
    }
  }
}

TEST_F(DialogTest, RecoverDialogWarnsAsksAndStoresTheFolderAsEntered) {
  // The options key on the test prefix's registry, as start-up attaches it.
  CRegistryStorage storage;
  LoadApplicationSettings(storage);
  const std::string scratch = test::FreshDir("recover-dialog");
  const std::string missing = scratch + "not there";
  struct Case {
    std::string typed;
    int yesNo;
    INT_PTR result;
    std::vector<unsigned> asked;
  };
  const std::vector<Case> cases = {
      {"  " + scratch + "  ", IDYES, IDOK, {}},                       // exists, another drive: no question
      {missing, IDNO, IDCANCEL, {61215}},                             // No keeps the dialog open
      {missing, IDYES, IDOK, {61215}},                                // Yes closes; nothing is created
      {"", IDYES, IDOK, {61215}},                                     // empty: no same-disk warning
      {"x:\\out", IDNO, IDCANCEL, {61205}},                           // the scanned drive, lower case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    g_script = Script{IDC_OUTPUT_FOLDER, c.typed, IDOK, "", -1};
    m_prompt.AnswerYesNo(c.yesNo);
    size_t before = m_prompt.Messages().size();
    CRecoverDialog dialog('X');
    EXPECT_EQ(dialog.DoModal(), c.result);
    std::vector<std::string> messages = m_prompt.Messages();
    ASSERT_EQ(messages.size(), before + c.asked.size());
    for (size_t i = 0; i < c.asked.size(); ++i) EXPECT_EQ(messages[before + i], LoadResString(c.asked[i]));
    if (c.result == IDOK) {
      CSectionLock lock(g_appSettings.m_lock);
      EXPECT_EQ(g_appSettings.m_strRecoverOutputFolder, c.typed) << "stored as entered, spaces and all";
    }
  }
  EXPECT_EQ(::GetFileAttributesA(missing.c_str()), INVALID_FILE_ATTRIBUTES) << "the dialog creates nothing";
  g_appSettings.m_storage = nullptr;
  g_guiSettings.m_storage = nullptr;
}

}  // namespace
}  // namespace restavo

// Not a check but a picture: tests/gui/list_screenshot.sh runs this disabled
// test to show the list with Chinese names and a sort arrow on the screen,
// takes a screenshot and closes the window (Alt+F4), which ends the test.
#include <gtest/gtest.h>

#include "windows/cool_list_test_host.h"

namespace restavo {
namespace test {
namespace {

// A window nobody closes is closed after a minute, so the test cannot hang.
void CALLBACK CloseForgottenHost(HWND, UINT, UINT_PTR, DWORD) {
  if (HWND host = ::FindWindowA(nullptr, "List test host")) ::PostMessageA(host, WM_CLOSE, 0, 0);
}

TEST(CoolListScreenshot, DISABLED_ShowsTheListUntilClosed) {
  CListTestHost host(true);
  ASSERT_TRUE(host.Ready());
  host.List().SetResourceInstance(::GetModuleHandleA(nullptr));
  ASSERT_TRUE(host.List().SetSortImages(IDB_TEST_SORT_DESCENDING, IDB_TEST_SORT_ASCENDING));
  host.Fill({
      {"\xce\xc4\xb5\xb5.txt", 5520, 20230510, "txt"},                 // 文档.txt
      {"\xd5\xd5\xc6\xac.jpg", 123456, 20221111, "jpg"},               // 照片.jpg
      {"\xd2\xf4\xc0\xd6", 0, 20180707, "\xce\xc4\xbc\xfe\xbc\xd0"},   // 音乐, 文件夹
      {"\xb1\xa8\xb8\xe6.doc", 999, 20240229, "doc"},                  // 报告.doc
      {"\xca\xfd\xbe\xdd\xb1\xb8\xb7\xdd.zip", 77000, 20200101, "zip"},  // 数据备份.zip
      {"readme.txt", 300, 20210105, "txt"},
  });
  host.List().SetSortOrder(1);  // by name, descending: the order-1 arrow
  host.List().SelectOnly(1);
  ::SetFocus(host.ListWindow());

  const UINT_PTR timer = ::SetTimer(nullptr, 0, 60000, CloseForgottenHost);
  MSG message;
  while (::IsWindow(host.Frame()) && ::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  ::KillTimer(nullptr, timer);
}

}  // namespace
}  // namespace test
}  // namespace restavo

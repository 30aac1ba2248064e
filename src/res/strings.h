/* The program's string table: one RESTAVO_STRING(id, text) per entry, UTF-8.
   The resource script turns it into the STRINGTABLE; natively it is the table
   LoadResString reads. Keep this file plain C preprocessor input: it is read
   by windres as well as by the C++ compiler. A double quote inside a text is
   written \x22 and a line break \n, escapes both of them read the same way. */
RESTAVO_STRING(128, "Restavo 2.5")
RESTAVO_STRING(32771, "打开所选分区")
RESTAVO_STRING(32772, "停止操作")
RESTAVO_STRING(32777, "仅显示已删除的文件")
RESTAVO_STRING(32778, "还原")
RESTAVO_STRING(32782, "停止恢复")
RESTAVO_STRING(32785, "打开网站")
RESTAVO_STRING(57344, "Restavo")
RESTAVO_STRING(57345, "程序已准备就绪")
RESTAVO_STRING(57664, "关于本程序")
RESTAVO_STRING(57665, "退出本程序")
RESTAVO_STRING(57667, "显示帮助内容")
RESTAVO_STRING(59392, "查看工具栏")
RESTAVO_STRING(59393, "查看状态栏")
RESTAVO_STRING(61204, "文件 \x22%s\x22 已存在。覆盖它吗？")
RESTAVO_STRING(61205, "警告：恢复到同一个磁盘可能会引起数据的永久性丢失。\nContinue?")
RESTAVO_STRING(61206, "新的文件名不能为空。请输入新的文件名。")
RESTAVO_STRING(61207, "无效的文件名。")
RESTAVO_STRING(61212, "https://github.com/velmark/restavo")
RESTAVO_STRING(61214, "Restavo 无法获取存取磁盘的请求。请确认在您的计算机上您有管理员的权限或联系您的系统管理员。")
RESTAVO_STRING(61215, "指定的文件夹不存在。您想要创建它吗？")
RESTAVO_STRING(61216, "无法恢复文件 \x22%s\x22。")
RESTAVO_STRING(61217, "错误")
RESTAVO_STRING(61218, "当前在该卷磁盘上的文件系统得不到有效支持。")

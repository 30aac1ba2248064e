/* The program's string table: one RESTAVO_STRING(id, text) per entry, UTF-8.
   The resource script turns it into the STRINGTABLE; natively it is the table
   LoadResString reads. Keep this file plain C preprocessor input: it is read
   by windres as well as by the C++ compiler. A double quote inside a text is
   written \x22, the one escape both of them read the same way. */
RESTAVO_STRING(128, "Restavo 2.5")
RESTAVO_STRING(57344, "Restavo")
RESTAVO_STRING(57345, "程序已准备就绪")
RESTAVO_STRING(61204, "文件 \x22%s\x22 已存在。覆盖它吗？")
RESTAVO_STRING(61206, "新的文件名不能为空。请输入新的文件名。")
RESTAVO_STRING(61207, "无效的文件名。")
RESTAVO_STRING(61214, "Restavo 无法获取存取磁盘的请求。请确认在您的计算机上您有管理员的权限或联系您的系统管理员。")
RESTAVO_STRING(61216, "无法恢复文件 \x22%s\x22。")
RESTAVO_STRING(61217, "错误")
RESTAVO_STRING(61218, "当前在该卷磁盘上的文件系统得不到有效支持。")
/* The main window's own texts: toolbar button labels, status texts and the
   messages of the scan run. */
RESTAVO_STRING(61300, "打开分区")
RESTAVO_STRING(61301, "停止操作")
RESTAVO_STRING(61302, "    恢复    ")
RESTAVO_STRING(61303, "停止恢复")
RESTAVO_STRING(61304, " 仅显示已删除 ")
RESTAVO_STRING(61305, "    帮助    ")
RESTAVO_STRING(61306, "    网站    ")
RESTAVO_STRING(61310, "恢复文件 \x22%s\x22")
RESTAVO_STRING(61311, "已完成")
RESTAVO_STRING(61312, "无法打开分区。")
RESTAVO_STRING(61320, "名称")
RESTAVO_STRING(61321, "大小")
RESTAVO_STRING(61322, "修改日期")
RESTAVO_STRING(61323, "创建日期")
RESTAVO_STRING(61313, "为恢复选择路径")

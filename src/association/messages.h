// The texts the association actions end with. UTF-8 here, GBK bytes in the
// program (-fexec-charset=GBK).
#pragma once

#include <string>

namespace messages {

inline constexpr char kAddSucceeded[] = "文件关联成功，请注销系统，查看";
inline constexpr char kAddFailed[] = "文件关联失败，请以管理员身份运行后重试";
inline constexpr char kRemoveSucceeded[] = "文件关联清除成功，请注销系统，查看";
inline constexpr char kRemoveFailed[] = "文件关联清除失败，请以管理员身份运行后重试";
inline constexpr char kInvalidExtension[] = "文件后缀无效，请填写不带“.”的后缀，例如 txt";
inline constexpr char kExecutableType[] = "不能修改系统可执行文件类型的关联";
inline constexpr char kProgramTextCutOff[] = "关联的程序不完整：末尾只有半个汉字，请重新填写，或点“打开”选择程序";

// After kAddFailed when the undo of what Add wrote failed too: what it left
// is recorded, and Remove takes it away.
inline constexpr char kUndoUnfinishedNote[] = "已写入的部分未能全部撤销，请稍后点“解除关联”完成撤销。";

inline std::string AddFailedUndoUnfinished() { return std::string(kAddFailed) + "\n" + kUndoUnfinishedNote; }

// Lines after the success text of Add, each on a line of its own.
inline constexpr char kPerUserNote[] = "没有修改本机文件关联的权限，此关联已写入当前用户的设置，仅对当前用户有效。";

inline std::string WindowsChoiceNote(const std::string& ext, const std::string& progId) {
  return "注意：Windows 为 ." + ext + " 文件保留了用户自己选择的打开方式（" + progId +
         "），它优先于此关联。如需更改，请打开“设置 → 应用 → 默认应用”，"
         "或右击文件选择“打开方式 → 选择其他应用”，选中要用的程序并勾选“始终使用此应用打开”。";
}

// Add stopped before writing anything because the icons folder is not one
// this program may write in.
inline std::string UnsafeIconFolder(const std::string& folder) {
  return "文件关联失败：图标文件夹“" + folder +
         "”不能安全使用（它是链接、不是文件夹，或不属于管理员），注册表未作修改。请删除或检查该文件夹后重试。";
}

inline std::string PerUserTieNote(const std::string& ext, const std::string& progId) {
  return "注意：当前用户自己的设置把 ." + ext + " 关联到了 " + progId + "，对当前用户而言它优先于本机的关联。";
}

}  // namespace messages

// The texts the association actions end with. UTF-8 here, GBK bytes in the
// program (-fexec-charset=GBK).
#pragma once

#include <string>
#include <vector>

namespace messages {

inline constexpr char kAddSucceeded[] = "文件关联成功，请注销系统，查看";
inline constexpr char kAddFailed[] = "文件关联失败，请以管理员身份运行后重试";
inline constexpr char kRemoveSucceeded[] = "文件关联清除成功，请注销系统，查看";
inline constexpr char kRemoveFailed[] = "文件关联清除失败，请以管理员身份运行后重试";
inline constexpr char kRemoveMachinePartRefused[] =
    "当前用户的文件关联已清除；本机（所有用户）的关联没有权限清除，请“以管理员身份运行”本程序后再点“解除关联”。";
inline constexpr char kExecutableType[] = "不能修改系统可执行文件类型的关联";
inline constexpr char kProgramTextCutOff[] = "关联的程序不完整：末尾只有半个汉字，请重新填写，或点“打开”选择程序";
inline constexpr char kProgramTextStrayQuote[] =
    "关联的程序中引号（\"）的位置不对：程序的路径里不能有引号，请改正后重试，或点“打开”选择程序";
inline constexpr char kProgramEmpty[] = "没有填写关联的程序，什么也没有修改。请填写关联的程序，或点“打开”选择程序";

// One refusal a mistake in the extension, each naming what is wrong.
inline constexpr char kExtensionEmpty[] = "没有填写关联的文件后缀，请填写不带“.”或“。”的后缀，例如 txt";
inline constexpr char kExtensionLeadingDot[] = "文件后缀前面不要写“.”或“。”，例如请填写 txt，不要填写 .txt";
inline constexpr char kExtensionForbiddenCharacter[] =
    "文件后缀含有文件名中不能使用的字符（\\ / : * ? \" < > | 或控制字符），请删去后重试";
inline constexpr char kExtensionTooLong[] = "文件后缀太长，注册表无法保存，请填写较短的后缀";
inline constexpr char kExtensionNotText[] = "文件后缀含有无法识别的字符（不是有效的简体中文 GBK 文字），请重新填写";
inline constexpr char kExtensionTrailingSpaceOrDot[] =
    "文件后缀末尾不能是空格或“.”：Windows 会去掉文件名末尾的空格和“.”，不会有文件带这样的后缀，请删去后重试";

// After kAddFailed when the undo of what Add wrote failed too: what it left
// is recorded, and Remove takes it away.
inline constexpr char kUndoUnfinishedNote[] = "已写入的部分未能全部撤销，请稍后点“解除关联”完成撤销。";

inline std::string AddFailedUndoUnfinished() { return std::string(kAddFailed) + "\n" + kUndoUnfinishedNote; }

// Lines after the success text of Add, each on a line of its own.
inline constexpr char kPerUserNote[] = "没有修改本机文件关联的权限，此关联已写入当前用户的设置，仅对当前用户有效。";

// Asked under the text of Add when Windows' own choice names another
// program; "是" opens Windows' Default apps settings.
inline constexpr char kOpenDefaultAppsQuestion[] = "是否现在打开 Windows 的“默认应用”设置？";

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

inline std::string ProgramNotFoundNote(const std::string& program) {
  return "注意：找不到关联的程序“" + program + "”，在它存在之前，打开这类文件会失败。";
}

inline std::string IconNotShownNote(const std::string& icon) {
  return "注意：图标文件“" + icon + "”不是本程序能读取的图标或图片，这类文件将显示默认图标。";
}

// others: the extensions besides ext whose keys name the same type, with
// their dots; more: there are others beyond those.
inline std::string SharedTypeNote(const std::string& type, const std::vector<std::string>& others, bool more) {
  std::string list;
  for (const std::string& other : others) list += (list.empty() ? "" : "、") + other;
  return "注意：类型 " + type + " 也用于 " + list + (more ? " 等" : "") +
         "文件，它们的打开方式和图标也随之改变；“解除关联”会全部恢复。";
}

inline std::string WindowsMayAskNote(const std::string& ext) {
  return "注意：还有其他程序登记了打开 ." + ext +
         " 文件，Windows 可能在第一次双击这类文件时询问用哪个应用打开；届时选中此程序并勾选“始终使用此应用打开”即可固定。";
}

inline std::string NothingOfOursNote(const std::string& ext) {
  return "本程序没有找到它为 ." + ext + " 添加的关联，没有作任何更改。";
}

}  // namespace messages

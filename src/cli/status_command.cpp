/*
 * Prints one status line per extension operand: each operand is checked, its layered association
 * state is read from the registry, and StatusText renders that state. A refused or unreadable
 * extension does not stop the rest, and the exit code is the gravest one met.
 */
#include "association/association_state.h"
#include "association/wide_text.h"
#include "cli/commands.h"
#include "cli/output_lines.h"

namespace {

std::wstring Whose(const LayeredItem& item) {
  // Names the layer that fromUser reports the item as taken from: the current user or the machine.
  return item.fromUser() ? L"当前用户" : L"本机";
}

// One line: the type and where it sits, whose it is, the command, the icon,
// and what overrides it for this user.
std::wstring StatusText(const AssociationState& state) {
  if (!state.present()) {
    std::wstring text = L"没有关联";
    if (!state.windowsChoice.empty()) text += L"；Windows 自己的选择是 " + WideFromAnsi(state.windowsChoice);
    return text;
  }
  const ItemState& type = state.type.effective();
  const ItemState& command = state.command.effective();
  const ItemState& icon = state.icon.effective();
  std::wstring text = L"类型 " + state.typeName + L"（" + Whose(state.type) + L"，" +
                      (type.ours ? L"本程序的关联" : L"其他程序的关联") + L"）";
  text += L"，打开命令 " + ValueOrNone(command.exists, command.text);
  // Flags an open command changed by another program only when the type itself is this program's.
  if (type.ours && command.exists && !command.ours) text += L"（已被其他程序改动）";
  text += L"，图标 " + ValueOrNone(icon.exists, icon.text);
  if (type.ours && icon.exists && !icon.ours && !icon.text.empty()) text += L"（非本程序所写）";
  // The user's own tie hides the machine's association from this user.
  if (state.type.fromUser() && state.type.machine.exists && !NamesSameKey(state.type.machine.text, state.typeName)) {
    text += L"；当前用户的设置优先于本机的 " + state.type.machine.text;
  }
  if (!state.windowsChoice.empty()) {
    text += L"；Windows 自己的选择 " + WideFromAnsi(state.windowsChoice) + L" 优先于此关联";
  }
  return text;
}

}  // namespace

ExitCode RunStatus(const Operands& operands, ConsoleOutput& out) {
  ExitCode code = kExitDone;
  for (const std::string& extUtf8 : operands) {
    std::string ext;
    if (!UsableExtension(extUtf8, out, &ext)) {
      code = Worse(code, kExitRefused);
      continue;
    }
    AssociationState state;
    if (ReadAssociationState(ext, &state) != ERROR_SUCCESS) {
      out.Line(ExtensionLabel(extUtf8) + L"无法读取注册表");
      code = Worse(code, kExitFailed);
      continue;
    }
    out.Line(ExtensionLabel(extUtf8) + StatusText(state));
  }
  return code;
}

#include <windows.h>

#include "association/association_rules.h"
#include "association/association_state.h"
#include "association/file_handle.h"
#include "association/made_icons.h"
#include "association/program_command.h"
#include "association/program_icon_value.h"
#include "association/wide_text.h"
#include "cli/commands.h"
#include "cli/output_lines.h"
#include "cli/profile_load.h"

namespace {

// Add names an icon or cursor file as it is; of any other picture it makes
// an icon file of its own for the extension.
bool IsIconOrCursorFile(const std::string& path) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  unsigned char head[4] = {};
  DWORD read = 0;
  if (!file.valid() || !ReadFile(file.get(), head, sizeof head, &read, nullptr) || read != sizeof head) return false;
  return head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
}

// Whether DefaultIcon holds what Add would leave for this icon. A picture's
// made icon file stands for the picture: which picture it was made from is
// not kept, so any made file of the extension counts as the same.
bool IconMatches(const std::string& ext, const std::string& icon, const ItemState& current) {
  if (!current.exists) return false;
  if (NamesSameKey(current.text, WideFromAnsi(icon)) || NamesSameKey(current.text, WideFromAnsi(ProgramIconValue(icon))))
    return true;
  return NamesMadeIconFormOf(ext, current.text) && !IsIconOrCursorFile(icon);
}

// Prints one line per difference; the exit code of this entry.
ExitCode CheckEntry(const AnsiEntry& entry, ConsoleOutput& out) {
  const std::wstring label = ExtensionLabel(entry.extUtf8);
  AssociationState state;
  if (ReadAssociationState(entry.ext, &state) != ERROR_SUCCESS) {
    out.Line(label + L"无法读取注册表");
    return kExitFailed;
  }
  std::string command;
  if (const char* refusal = BuildOpenCommand(entry.program, &command)) {
    out.Line(label + OneLine(refusal));
    return kExitRefused;
  }
  const std::wstring type = WideFromAnsi(ProgramTypeName(entry.ext));
  ExitCode code = kExitDone;
  const auto differs = [&](const std::wstring& text) {
    out.Line(label + text);
    code = kExitDifferences;
  };
  if (!state.present()) {
    differs(L"没有关联，应为类型 " + type);
  } else if (!NamesSameKey(state.typeName, type)) {
    differs(L"类型是 " + state.typeName + (state.type.fromUser() ? L"（当前用户的设置）" : L"（本机）") +
            L"，应为 " + type);
  } else {
    const ItemState& current = state.command.effective();
    const std::wstring expected = WideFromAnsi(command);
    if (!current.exists || current.text != expected) {
      differs(L"打开命令是 " + ValueOrNone(current.exists, current.text) + L"，应为 " + expected);
    }
    const ItemState& icon = state.icon.effective();
    if (!entry.icon.empty() && !IconMatches(entry.ext, entry.icon, icon)) {
      differs(L"图标是 " + ValueOrNone(icon.exists, icon.text) + L"，应为 " + WideFromAnsi(entry.icon));
    }
  }
  if (!state.windowsChoice.empty()) {
    differs(L"Windows 自己的选择 " + WideFromAnsi(state.windowsChoice) + L" 优先于此关联，需在“设置 → 应用 → 默认应用”中更改");
  }
  return code;
}

}  // namespace

// Reads only: nothing is written, whatever it finds.
ExitCode RunCheck(const Operands& operands, ConsoleOutput& out) {
  LoadedProfile profile;
  if (ExitCode loaded = LoadProfile(operands[0], out, &profile)) return loaded;
  PrintRepeatedSections(profile, out);
  ExitCode code = kExitDone;
  for (const AnsiEntry& entry : profile.entries) code = Worse(code, CheckEntry(entry, out));
  return code;
}

/*
 * Builds a profile from the machine's current associations. Each extension operand is read from
 * the registry and turned into an entry whose program is the stored open command without its
 * document argument. The entries are then written as one profile file, and any extension that
 * cannot be exported leaves the file unwritten.
 */
#include "association/association_state.h"
#include "cli/command_program.h"
#include "cli/commands.h"
#include "cli/output_lines.h"
#include "cli/profile.h"
#include "cli/profile_file.h"
#include "cli/utf8_text.h"

namespace {

// The entry that, applied, makes this association again; another exit code
// (the reason printed) when there is none to make.
ExitCode EntryFor(const std::string& extUtf8, ConsoleOutput& out, ProfileEntry* entry) {
  const std::wstring label = ExtensionLabel(extUtf8);
  std::string ext;
  if (!UsableExtension(extUtf8, out, &ext)) return kExitRefused;
  AssociationState state;
  if (ReadAssociationState(ext, &state) != ERROR_SUCCESS) {
    out.Line(label + L"无法读取注册表");
    return kExitFailed;
  }
  const ItemState& command = state.command.effective();
  // An association with no effective open command, or an empty one, yields no program, and
  // WriteProfile refuses an empty program anyway.
  if (!state.present() || !command.exists || command.text.empty()) {
    out.Line(label + L"没有关联（或没有打开命令），无法导出");
    return kExitRefused;
  }
  entry->ext = extUtf8;
  entry->program = ProgramOfCommand(Utf8FromWide(command.text));
  const ItemState& icon = state.icon.effective();
  entry->icon = icon.exists ? Utf8FromWide(icon.text) : std::string();
  return kExitDone;
}

}  // namespace

// Written only when every extension could be: a profile that silently lacks
// one would set up a machine without it.
ExitCode RunExport(const Operands& operands, ConsoleOutput& out) {
  // Expects the path as the first operand, followed by the extensions.
  const std::string& path = operands[0];
  std::vector<ProfileEntry> entries;
  ExitCode code = kExitDone;
  for (size_t i = 1; i < operands.size(); ++i) {
    ProfileEntry entry;
    const ExitCode one = EntryFor(operands[i], out, &entry);
    code = Worse(code, one);
    if (one != kExitDone) continue;
    bool repeated = false;
    // Keeps the first of several operands that name one extension in differing ASCII case: "txt
    // TXT" exports a single section.
    for (const ProfileEntry& earlier : entries) repeated = repeated || SameExtension(earlier.ext, entry.ext);
    if (!repeated) entries.push_back(std::move(entry));
  }
  const std::wstring file = L"配置文件 " + WideFromUtf8(path);
  // Worse keeps the gravest code, so one refused and one unreadable extension give kExitFailed.
  if (code != kExitDone) {
    out.Line(file + L" 未写入");
    return code;
  }
  std::string bytes;
  if (!WriteProfile(entries, &bytes)) {
    out.Line(file + L" 未写入：某个关联的值含有配置文件的一行写不下的字符（换行或首尾空格）");
    return kExitRefused;
  }
  if (!WriteProfileFile(WideFromUtf8(path), bytes)) {
    out.Line(file + L" 无法写入");
    return kExitFailed;
  }
  for (const ProfileEntry& entry : entries) out.Line(ExtensionLabel(entry.ext) + L"已导出到" + file);
  return kExitDone;
}

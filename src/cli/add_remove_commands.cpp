/*
 * Runs the /add and /remove commands. Each UTF-8 operand is first converted to the ANSI code page,
 * and one that cannot be converted stops the command with a refusal line before any action runs.
 * Otherwise the action's message becomes one output line, labelled with the extension as it was
 * typed.
 */
#include "association/association.h"
#include "association/association_rules.h"
#include "association/messages.h"
#include "cli/commands.h"
#include "cli/output_lines.h"
#include "cli/utf8_text.h"

namespace {

// The window's own edit boxes take only what the ANSI code page can hold.
bool AnsiOperand(const std::string& extUtf8, const std::string& text, const wchar_t* what, ConsoleOutput& out,
                 std::string* ansi) {
  if (AnsiFromUtf8(text, ansi)) return true;
  out.Line(ExtensionLabel(extUtf8) + what + L"含有简体中文（GBK）编码以外的字符，未做任何修改");
  return false;
}

}  // namespace

bool UsableExtension(const std::string& extUtf8, ConsoleOutput& out, std::string* ext) {
  // A failed conversion gets the not-text message; otherwise ExtensionRefusal decides, and nullptr
  // means the extension is usable.
  const char* refusal = AnsiFromUtf8(extUtf8, ext) ? ExtensionRefusal(*ext) : messages::kExtensionNotText;
  if (refusal) out.Line(ExtensionLabel(extUtf8) + OneLine(refusal));
  return refusal == nullptr;
}

ExitCode RunAdd(const Operands& operands, ConsoleOutput& out) {
  const std::string& extUtf8 = operands[0];
  std::string ext, program, icon;
  // Short-circuit order: the first operand that fails prints its own line and stops the command.
  // The icon is checked only when it was given.
  if (!AnsiOperand(extUtf8, extUtf8, L"后缀", out, &ext) || !AnsiOperand(extUtf8, operands[1], L"程序", out, &program) ||
      (operands.size() > 2 && !AnsiOperand(extUtf8, operands[2], L"图标", out, &icon))) {
    return kExitRefused;
  }
  const ActionResult result = AddAssociationResult(ext, program, icon);
  out.Line(ExtensionLabel(extUtf8) + OneLine(result.message));
  return ExitCodeOf(result.outcome);
}

ExitCode RunRemove(const Operands& operands, ConsoleOutput& out) {
  const std::string& extUtf8 = operands[0];
  std::string ext;
  if (!AnsiOperand(extUtf8, extUtf8, L"后缀", out, &ext)) return kExitRefused;
  const ActionResult result = RemoveAssociationResult(ext);
  out.Line(ExtensionLabel(extUtf8) + OneLine(result.message));
  return ExitCodeOf(result.outcome);
}

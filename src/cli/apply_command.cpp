#include "association/association.h"
#include "cli/commands.h"
#include "cli/output_lines.h"
#include "cli/profile_load.h"

// Each extension on its own, as "添加关联" would do it: one that fails or is
// refused leaves the others to be done, and is itself all or nothing.
ExitCode RunApply(const Operands& operands, ConsoleOutput& out) {
  LoadedProfile profile;
  if (ExitCode loaded = LoadProfile(operands[0], out, &profile)) return loaded;
  PrintRepeatedSections(profile, out);
  ExitCode code = kExitDone;
  for (const AnsiEntry& entry : profile.entries) {
    const ActionResult result = AddAssociationResult(entry.ext, entry.program, entry.icon);
    out.Line(ExtensionLabel(entry.extUtf8) + OneLine(result.message));
    code = Worse(code, ExitCodeOf(result.outcome));
  }
  return code;
}

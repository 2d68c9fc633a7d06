// Fuzz entry point of the extension check and the open-command rules. The
// bytes up to the first NUL are the extension, the rest is the program text;
// bit 0 of the last byte says whether the program names an existing file.
//
// An extension the check lets through must make item texts that split into
// exactly the keys meant, with the default value; the open command must
// carry the program whole and end in the quoted %1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "association/association_rules.h"
#include "association/item_path.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireDefaultValueOf(const std::string& item, const std::string& key) {
  const ItemPath path = SplitItemPath(item);
  Require(path.key == key);
  Require(path.valueName.empty());
}

void CheckItems(std::string_view ext) {
  const std::string type = ProgramTypeName(ext);
  Require(NamesProgramTypeOf(type, ext));
  RequireDefaultValueOf(ExtensionItem(ext), "." + std::string(ext));
  RequireDefaultValueOf(DefaultIconItem(ext), type + "\\DefaultIcon");
  RequireDefaultValueOf(OpenCommandItem(ext), type + "\\shell\\open\\command");
  RequireDefaultValueOf(OpenKeyItem(ext), type + "\\shell\\open");
  RequireDefaultValueOf(ShellKeyItem(ext), type + "\\shell");
  RequireDefaultValueOf(ProgramTypeItem(ext), type);
}

void CheckOpenCommand(std::string_view program, bool namesExistingFile) {
  const std::string command = OpenCommand(program, namesExistingFile);
  const std::string_view tail = "  \"%1\"";
  Require(command.size() >= tail.size() && command.compare(command.size() - tail.size(), tail.size(), tail) == 0);
  const std::string_view head(command.data(), command.size() - tail.size());
  const bool quotedHere = head.size() == program.size() + 2 && head.front() == '"' && head.back() == '"' &&
                          head.substr(1, program.size()) == program;
  Require(head == program || quotedHere);
  const bool wantQuotes = namesExistingFile && program.find(' ') != std::string_view::npos &&
                          (program.empty() || program.front() != '"');
  Require(quotedHere == wantQuotes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  const std::string_view ext = bytes.substr(0, nul);
  const std::string_view program = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);

  const ExtensionCheck check = CheckExtension(ext);
  if (check != ExtensionCheck::kInvalid) {
    Require(!ext.empty() && ext.front() != '.');
    CheckItems(ext);
  }
  CheckOpenCommand(program, size > 0 && (data[size - 1] & 1) != 0);
  return 0;
}

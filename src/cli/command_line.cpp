/*
 * Runs the program in command mode. It splits the wide command line into UTF-8 arguments, parses
 * them, and hands the operands to the matching Run function, whose exit code it returns. An
 * argument fault prints one line plus a pointer to the usage, and counts as a refusal. All output
 * goes through one ConsoleOutput made for the run.
 */
#include "cli/command_line.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/utf8_text.h"

namespace {

struct LocalFreer {
  // CommandLineToArgvW returns one block that must be freed with LocalFree; this deleter does that
  // when argv leaves scope.
  void operator()(LPWSTR* p) const { LocalFree(p); }
};

// The arguments after the program's name, split as Windows splits them, in
// UTF-8: the wide command line holds what the ANSI one would lose.
std::vector<std::string> Arguments() {
  int count = 0;
  std::unique_ptr<LPWSTR, LocalFreer> argv(CommandLineToArgvW(GetCommandLineW(), &count));
  std::vector<std::string> args;
  // A failed split gives no arguments, which ParseArguments turns into a missing-value fault.
  if (!argv) return args;
  // Index 0 is the program's own name.
  for (int i = 1; i < count; ++i) args.push_back(Utf8FromWide(argv.get()[i]));
  return args;
}

void PrintUsage(ConsoleOutput& out) {
  for (const wchar_t* line : {
           L"用法：",
           L"  tarnova.exe /add 后缀 程序 [图标]      与“添加关联”相同",
           L"  tarnova.exe /remove 后缀               与“解除关联”相同",
           L"  tarnova.exe /status 后缀...            显示各后缀现在的关联",
           L"  tarnova.exe /apply 配置文件            添加配置文件中的每个关联",
           L"  tarnova.exe /check 配置文件            与配置文件比较，列出每处不同，不做修改",
           L"  tarnova.exe /export 配置文件 后缀...   把各后缀现在的关联写成配置文件",
           L"配置文件：每个后缀一段，如 [txt]，下面是 program=程序 和可选的 icon=图标；以 ; 开头的行是注释。",
           L"退出码：0 完成（/check：没有不同）；1 拒绝（参数、配置文件、后缀或程序有误，未做修改）；",
           L"        2 失败（注册表或文件）；3 /check 发现不同。",
       }) {
    out.Line(line);
  }
}

ExitCode PrintFault(ArgumentFault fault, const std::string& offending, ConsoleOutput& out) {
  const std::wstring what = WideFromUtf8(offending);
  switch (fault) {
    // kNone prints only the usage hint; every path through here exits as refused.
    case ArgumentFault::kNone: break;
    case ArgumentFault::kUnknownOption: out.Line(L"未知的选项：" + what); break;
    case ArgumentFault::kMissingValue: out.Line(L"缺少参数：" + what); break;
    case ArgumentFault::kTooMany: out.Line(L"多余的参数：" + what); break;
  }
  out.Line(L"tarnova.exe /? 显示用法");
  return kExitRefused;
}

}  // namespace

bool HasCommandLineArguments() { return HasArgumentsAfterProgramName(GetCommandLineW()); }

int RunCommandLine() {
  ConsoleOutput out;
  Invocation invocation;
  ArgumentFault fault = ArgumentFault::kNone;
  std::string offending;
  // When there are no arguments at all, offending stays empty, so the missing-value line names
  // nothing.
  if (!ParseArguments(Arguments(), &invocation, &fault, &offending)) return PrintFault(fault, offending, out);
  const Operands& operands = invocation.operands;
  switch (invocation.kind) {
    case CommandKind::kUsage: PrintUsage(out); return kExitDone;
    case CommandKind::kAdd: return RunAdd(operands, out);
    case CommandKind::kRemove: return RunRemove(operands, out);
    case CommandKind::kStatus: return RunStatus(operands, out);
    case CommandKind::kApply: return RunApply(operands, out);
    case CommandKind::kCheck: return RunCheck(operands, out);
    case CommandKind::kExport: return RunExport(operands, out);
  }
  // Reached only for a kind value outside the enumerators.
  return kExitRefused;
}

/*
 * Opens the Default apps settings page through a swappable function pointer that tests replace and
 * nullptr restores.
 */
#include "ui/default_apps.h"

namespace {

decltype(&ShellExecuteExA) inUse = ShellExecuteExA;

}  // namespace

void OpenDefaultAppsSettings() {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = kDefaultAppsSettings;
  info.nShow = SW_SHOWNORMAL;
  // The result is ignored: nothing more follows either way.
  inUse(&info);
}

void UseShellExecute(decltype(&ShellExecuteExA) shellExecute) { inUse = shellExecute ? shellExecute : ShellExecuteExA; }

/*
 * Sends the shell one association-changed notice through a swappable pointer, so tests can replace
 * SHChangeNotify with a counter.
 */
#include "association/shell_notification.h"

#include <windows.h>
#include <shlobj.h>

namespace {

void RealNotification() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); }

void (*inUse)() = RealNotification;

}  // namespace

void NotifyShellAssociationsChanged() { inUse(); }

void UseShellNotification(void (*notify)()) { inUse = notify ? notify : RealNotification; }

// Telling the shell that associations changed, so Explorer refreshes its
// icons and verbs without a log-off. Behind a pointer because under Wine one
// notification takes some 40 ms: long batches of associations in tests put a
// counter in its place.
#pragma once

void NotifyShellAssociationsChanged();

// Makes notify what NotifyShellAssociationsChanged calls (nullptr: the real
// SHChangeNotify again). Only for tests, with no action running.
void UseShellNotification(void (*notify)());

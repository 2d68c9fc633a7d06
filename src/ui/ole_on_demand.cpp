#include "ui/ole_on_demand.h"

#include <windows.h>
#include <ole2.h>

namespace {

// Only the GUI thread starts and ends OLE: no lock needed.
bool gStarted = false;

}  // namespace

void InitializeOleOnce() {
  if (gStarted) return;
  // A failure leaves the dialog to do without, as it would at start-up.
  gStarted = SUCCEEDED(OleInitialize(nullptr));
}

void UninitializeOleIfStarted() {
  if (!gStarted) return;
  gStarted = false;
  OleUninitialize();
}

/*
 * Shows task-modal boxes under one caption with activation kept, and for action results may ask
 * whether to open Default apps settings.
 */
#include "ui/information_box.h"

#include <windows.h>

#include <string>

#include "association/messages.h"
#include "ui/default_apps.h"
#include "ui/kept_activation.h"

namespace {

int ShowBox(const char* text, UINT buttons) {
  // Made before the box, so its destructor, run after MessageBoxA returns, gives activation and
  // focus back once the box is gone.
  KeptActivation keepTheKeyboard;
  return MessageBoxA(nullptr, text, kInformationCaption, buttons | MB_TASKMODAL);
}

}  // namespace

void ShowInformation(const char* text) { ShowBox(text, MB_OK); }

void ShowActionResult(const ActionResult& result) {
  if (!result.windowsChoiceElsewhere) {
    ShowInformation(result.message.c_str());
    return;
  }
  const std::string question = result.message + "\n\n" + messages::kOpenDefaultAppsQuestion;
  if (ShowBox(question.c_str(), MB_YESNO) == IDYES) OpenDefaultAppsSettings();
}

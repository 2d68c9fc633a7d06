#include "ui/information_box.h"

#include <windows.h>

#include "ui/kept_activation.h"

void ShowInformation(const char* text) {
  KeptActivation keepTheKeyboard;
  MessageBoxA(nullptr, text, kInformationCaption, MB_OK | MB_TASKMODAL);
}

// The box that tells the user how an association action went.
#pragma once

#include "association/action_result.h"

// Task-modal, no owner, caption "信息：", one OK button, no icon. Returns
// once the box is closed, however it was closed.
void ShowInformation(const char* text);

// Shows what an action ended with. When Windows' own choice names another
// program, the same box asks under the text whether to open Windows'
// Default apps settings, with 是 and 否; 是 opens them (a failure to open
// them is ignored: the association is made all the same). Otherwise as
// ShowInformation.
void ShowActionResult(const ActionResult& result);

// The caption, also for tests that look for the box.
inline constexpr char kInformationCaption[] = "信息：";

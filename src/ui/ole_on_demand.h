// OLE for the GUI thread, started when something first needs it (the
// open-file dialog) instead of at start-up: most runs never show the
// dialog, and starting OLE is a noticeable part of the time until the
// window appears. GUI thread only.
#pragma once

// OleInitialize the first time; later calls do nothing.
void InitializeOleOnce();

// OleUninitialize if InitializeOleOnce started OLE; otherwise nothing.
void UninitializeOleIfStarted();

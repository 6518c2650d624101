// What the browser gives the program: vibration for haptics, the storage of the preference
// folder (IndexedDB), and the page's view of how the run ended.
#pragma once

#include "platform/services/Haptics.h"

namespace platform {
class Engine;
}

namespace app::web {

// The engine archer_probe() reads (app/web/WebProbe.cpp); set once the game runs.
extern platform::Engine* g_probedEngine;

// The Vibration API where the browser has it; nothing elsewhere.
class VibrationHaptics : public platform::Haptics {
 public:
  void PlayRigidImpact() override;
};

// Copies the preference folder to IndexedDB in the background.
void SyncStorage();
// The reason the last copy failed, once, or nullptr.
const char* TakeSyncFailure();
// Tells the page the run is over, with its exit code.
void ReportExit(int code);

}  // namespace app::web

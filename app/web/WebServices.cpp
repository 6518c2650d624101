#include "app/web/WebServices.h"

#include <emscripten.h>

#include <string>

namespace app::web {
namespace {

std::string g_syncFailure;
bool g_syncFailed = false;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void archer_storage_sync_failed(const char* why) {
  g_syncFailure = why;
  g_syncFailed = true;
}

EM_JS(void, archer_vibrate, (int ms), {
  if (typeof navigator !== 'undefined' && typeof navigator.vibrate === 'function') navigator.vibrate(ms);
});

// One copy at a time; a write during a copy asks for one more after it. A copy replaces what the
// browser holds, so none is made when the stored progress could not be read at start: the store
// the game runs on is then a fresh one, and copying it would wipe the player's progress.
EM_JS(void, archer_sync_storage, (), {
  if (Module.archerStorageUnread) {
    var why = 'the stored progress could not be read: ' + Module.archerStorageUnread;
    ccall('archer_storage_sync_failed', null, ['string'], [why]);
    return;
  }
  var s = Module.archerStorage || (Module.archerStorage = { busy: false, again: false, copies: 0 });
  if (s.busy) { s.again = true; return; }
  s.busy = true;
  FS.syncfs(false, function (err) {
    s.busy = false;
    s.copies++;
    if (err) {
      console.error('archer-arena: progress could not be stored in the browser:', err);
      var why = "the browser's storage refused the copy: " + String(err && err.message || err);
      ccall('archer_storage_sync_failed', null, ['string'], [why]);
    }
    if (s.again) { s.again = false; _archer_sync_storage_again(); }
  });
});

extern "C" EMSCRIPTEN_KEEPALIVE void archer_sync_storage_again() { archer_sync_storage(); }

EM_JS(void, archer_report_exit, (int code), {
  if (Module.onGameExit) Module.onGameExit(code);
});

void VibrationHaptics::PlayRigidImpact() { archer_vibrate(30); }

void SyncStorage() { archer_sync_storage(); }

// Clears the flag but keeps the text, so the returned pointer holds until the next failure
// overwrites it.
const char* TakeSyncFailure() {
  if (!g_syncFailed) return nullptr;
  g_syncFailed = false;
  return g_syncFailure.c_str();
}

void ReportExit(int code) { archer_report_exit(code); }

}  // namespace app::web

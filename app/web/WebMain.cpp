// archer-arena in the browser: the page's arguments (Module.arguments) as on the command line, the
// preference store in the folder the page keeps in IndexedDB, and one frame per animation frame.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>

#include "app/Options.h"
#include "app/Runner.h"
#include "app/web/WebServices.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/SqlitePrefStore.h"

namespace {

struct WebRun {
  app::Options options;
  std::unique_ptr<app::Session> session;
  uint64_t syncedCommits = 0;
};

WebRun* g_run = nullptr;

// Every commit is copied to the browser's storage before the next frame.
void SyncCommits(WebRun& run) {
  if (platform::SqlitePrefStore* prefs = run.session->fileStore()) {
    if (prefs->commits() != run.syncedCommits) {
      run.syncedCommits = prefs->commits();
      app::web::SyncStorage();
    }
    if (const char* failure = app::web::TakeSyncFailure()) prefs->FailSaving(failure);
  }
}

// A page going out of sight may be the last the game hears of it (a tab closed or reloaded, a
// phone putting the browser away) and draws no frame while hidden: the game is told at once, and
// what it saves then is on its way to the browser's storage straight away.
EM_BOOL VisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  WebRun& run = *g_run;
  run.session->engine().ApplicationPause(event->hidden != 0);
  SyncCommits(run);
  return EM_FALSE;
}

void Frame(void*) {
  WebRun& run = *g_run;
  const bool more = run.session->Frame();
  SyncCommits(run);
  if (more) return;
  emscripten_cancel_main_loop();
  const int code = run.session->Finish();
  app::web::SyncStorage();
  app::web::ReportExit(code);
}

}  // namespace

int main(int argc, char** argv) {
  g_run = new WebRun();
  if (auto code = app::ParseOptions(argc, argv, g_run->options, std::cout, std::cerr)) return *code;
  g_run->session = std::make_unique<app::Session>(g_run->options, std::cout, std::cerr);
  if (auto failed = g_run->session->Start()) {
    app::web::ReportExit(*failed);
    return *failed;
  }
  g_run->session->engine().SetHaptics(std::make_unique<app::web::VibrationHaptics>());
  app::web::g_probedEngine = &g_run->session->engine();
  if (g_run->options.headless) {
    // Headless (under node: tests, benchmarks) every frame runs at once, as on the desktop.
    while (g_run->session->Frame()) {
    }
    return g_run->session->Finish();
  }
  // The browser calls Frame once per animation frame from now on; main returns and the page lives.
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, VisibilityChanged);
  emscripten_set_main_loop_arg(Frame, nullptr, 0, false);
  return 0;
}

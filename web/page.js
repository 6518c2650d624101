// The page around the game: checks for WebGL2, keeps the browser's own gestures (scrolling,
// zooming, selection, the long-press menu) off the canvas, and starts the game's module with its
// preference folder kept in IndexedDB, in one page at a time. Sound starts on the first touch (SDL
// resumes the audio context then); SDL pauses the game while the page is hidden.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var message = document.getElementById('message');
  // Says the game is on its way until its first frame is drawn: the download (several megabytes)
  // takes a while on a phone's connection, and a blank page looks broken.
  var loading = document.getElementById('loading');

  function show(text) {
    loading.style.display = 'none';
    canvas.style.display = 'none';
    message.textContent = text;
    message.style.display = 'flex';
  }

  var probe = document.createElement('canvas').getContext('webgl2');
  if (!probe) {
    show('Archer Arena needs WebGL 2, which this browser does not offer (or has turned off). ' +
         'Please open the page in an up-to-date browser with hardware acceleration on.');
    window.archerArena = { webgl2: false };
    return;
  }

  var stop = function (e) { e.preventDefault(); };
  ['contextmenu', 'selectstart', 'dragstart', 'gesturestart', 'dblclick'].forEach(function (type) {
    document.addEventListener(type, stop, { passive: false });
  });
  // No scrolling or pinch-zoom: every finger belongs to the game.
  document.addEventListener('touchmove', stop, { passive: false });

  // What the browser test and a curious player can read.
  var state = window.archerArena = { webgl2: true, frames: 0, started: 0, firstFrame: 0, exitCode: null, log: [] };
  function countFrames(now) {
    if (state.started) {
      if (!state.firstFrame && state.frames > 0) state.firstFrame = now;
    }
    requestAnimationFrame(countFrames);
  }
  requestAnimationFrame(countFrames);

  // What fails before the first frame (a download cut off or refused) is thrown where the page
  // cannot catch it; left alone, the page would say "Loading" for ever.
  function failedLoading() {
    if (!state.frames) show('Archer Arena could not be loaded. Please check the connection and reload the page.');
  }
  window.addEventListener('error', failedLoading);
  window.addEventListener('unhandledrejection', failedLoading);

  window.Module = {
    canvas: canvas,
    arguments: ['--prefs', '/prefs/prefs.sqlite3'],
    storageFolder: '/prefs',
    print: function (text) { console.log(text); state.log.push(text); },
    printErr: function (text) { console.warn(text); state.log.push(text); },
    onRuntimeInitialized: function () { state.started = performance.now(); },
    onGameExit: function (code) { state.exitCode = code; },
    onAbort: function (what) { show('Archer Arena stopped: ' + what); },
  };
  // Frames the game drew (each main-loop run draws one).
  window.Module.preMainLoop = function () {
    if (!state.frames) loading.style.display = 'none';
    state.frames++;
  };

  function load() {
    var script = document.createElement('script');
    script.src = 'archer-arena.js';
    script.onerror = function () { show('Archer Arena could not be loaded. Please reload the page.'); };
    document.body.appendChild(script);
  }

  // One page at a time plays on the stored progress: each page runs on its own copy and copies it
  // back whole after every change, so a second page would silently undo what the first one saved.
  // A second page waits for the first one to close and says why; the message waits a second, as a
  // reload's new page waits briefly for the old one to go. Browsers without locks (or a page that
  // is neither https nor from this machine) just start.
  if (!navigator.locks) {
    load();
    return;
  }
  var toldToWait = false;
  var waiting = setTimeout(function () {
    toldToWait = true;
    show('Archer Arena is already open in another tab or window. It starts here as soon as that one is closed.');
  }, 1000);
  navigator.locks.request('archer-arena-progress', function () {
    clearTimeout(waiting);
    if (toldToWait) {
      message.style.display = 'none';
      canvas.style.display = '';
      loading.style.display = 'flex';
    }
    load();
    // Held for as long as the page lives.
    return new Promise(function () {});
  });
})();

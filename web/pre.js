// Runs before the game's module starts: loads the navigation module (Recast/Detour compiled on
// its own, from npm) and, on a page, brings the preference folder back from IndexedDB. main
// waits for both.
// Under node a runner may hand settings in (web/run-headless.mjs): a CommonJS file has its own Module.
Module.preRun = Module.preRun || [];
if (typeof globalThis.archerModule == 'object') {
  var given = globalThis.archerModule;
  Module.arguments = given.arguments;
  Module.preRun = Module.preRun.concat(given.preRun || []);
}
Module.preRun.push(function () {
  addRunDependency('navigation');
  var url = ENVIRONMENT_IS_NODE
    ? require('url').pathToFileURL(require('path').join(__dirname, 'recast-navigation.node.mjs')).href
    : new URL('recast-navigation.wasm.js', document.baseURI).href;
  import(url).then(function (m) { return m.default(); }).then(function (recast) {
    Module.recast = recast;
    removeRunDependency('navigation');
  }, function (e) {
    abort('cannot load the navigation module: ' + e);
  });
  if (Module.storageFolder) {
    var folder = Module.storageFolder;
    FS.mkdir(folder);
    FS.mount(IDBFS, {}, folder);
    addRunDependency('storage');
    FS.syncfs(true, function (err) {
      // Without the stored copy the game starts fresh, and must not copy that fresh store over the
      // progress it could not read: the game's saving then fails and says so (WebServices.cpp).
      if (err) {
        console.error('archer-arena: the stored progress could not be read:', err);
        Module.archerStorageUnread = String(err && err.message || err);
      }
      removeRunDependency('storage');
    });
  }
});

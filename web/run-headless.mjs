// Runs the wasm program under node as the native one runs: node web/run-headless.mjs BUILD ARGS...
// The program sees only its packed files and a memory file system; an input script named with
// --input is copied in under the same path first.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [folder, ...args] = process.argv.slice(2);
const i = args.indexOf('--input');
const input = i >= 0 && args[i + 1] ? { at: path.resolve(args[i + 1]), text: readFileSync(args[i + 1]) } : null;
if (input) args[i + 1] = input.at;
globalThis.archerModule = {
  arguments: args,
  preRun: [(m) => {
    if (!input) return;
    m.FS.mkdirTree(path.dirname(input.at));
    m.FS.writeFile(input.at, input.text);
  }],
};
// The program finds its packed files beside it.
process.chdir(path.resolve(folder));
createRequire(import.meta.url)(path.resolve('archer-arena.js'));

// The web build's figures, side by side on this machine: the wasm's size gzipped, the first frame
// on localhost, frames a second in headless Chromium at 720x1280 during a fight in which the hero
// keeps shooting, and a long headless run in wasm (node) against the native program.
// Usage: node bench/web-figures.mjs WEB_BUILD NATIVE_BUILD [FRAMES]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { launch, openGame, sleep } from '../web/browser-game.mjs';
import { startServer } from '../web/serve.mjs';

const [web = 'build-web', native = 'build', frames = '36000'] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);

const wasm = readFileSync(path.join(web, 'archer-arena.wasm'));
console.log(`wasm: ${(wasm.length / 1e6).toFixed(2)} MB, ${(gzipSync(wasm, { level: 9 }).length / 1e6).toFixed(2)} MB gzipped`);

// The page's animation frames, from a callback of its own beside the game's: how far apart they
// came (a frame that took too long pushes the next one to the following refresh).
function startIntervals(page) {
  return page.evaluate(() => {
    window.figureIntervals = [];
    window.figureWork = [];
    let last = 0;
    const tick = (t) => {
      // The game's frame ran before this callback, in the same animation frame.
      window.figureWork.push(performance.now() - t);
      if (last) window.figureIntervals.push(t - last);
      last = t;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}
async function intervals(page) {
  const v = (await page.evaluate(() => window.figureIntervals)).sort((a, b) => a - b);
  const w = (await page.evaluate(() => window.figureWork)).sort((a, b) => a - b);
  const work = `the game's own part of a frame (on the page's thread): median ${w[w.length >> 1].toFixed(1)} ms, ` +
    `p99 ${w[Math.floor(w.length * 0.99)].toFixed(1)} ms`;
  const mean = v.reduce((a, b) => a + b, 0) / v.length;
  const late = v.filter((d) => d > 25).length;
  return `between frames: mean ${mean.toFixed(2)} ms, p99 ${v[Math.floor(v.length * 0.99)].toFixed(1)} ms, ` +
    `${late} of ${v.length} over 25 ms (a refresh missed); ${work}`;
}

const server = await startServer(web, 0, '127.0.0.1');
const profile = mkdtempSync(path.join(os.tmpdir(), 'archer-arena-figures-'));
const browser = await launch(profile);
try {
  const view = { width: 720, height: 1280, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
  const { game, firstFrameMs } = await openGame(browser, `http://127.0.0.1:${server.address().port}/index.html`, view);
  console.log(`first frame: ${firstFrameMs} ms after the page was asked for`);
  await game.tapWidget('/UI/Menu/Shop/Damage');
  await game.tapWidget('/UI/Menu/StartButton');
  await game.waitFor('the steering step', (p) => p.tutorialSteer && p.timeScale === 0);
  await game.drag({ x: 360, y: 940 }, 160, 0, 20);
  await game.waitFor('the steering step done', (p) => !p.tutorialSteer && p.boss);
  // Shooting all along: arrows, warriors around the boss, its attacks.
  await startIntervals(game.page);
  const start = await game.frames();
  const t0 = Date.now();
  while (Date.now() - t0 < 20000) {
    const p = await game.probe();
    if (p.boss) await game.tap(await game.toPage(p.boss[0], p.boss[1]));
    await sleep(100);
  }
  const fps = ((await game.frames()) - start) / ((Date.now() - t0) / 1000);
  console.log(`fight at 720x1280: ${fps.toFixed(1)} frames a second; ${await intervals(game.page)}`);
  const shot = path.join(os.tmpdir(), 'archer-arena-figures-fight.png');
  await game.page.screenshot({ path: shot });
  console.log(`the fight's last frame: ${shot}`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}

// The same headless run, native and wasm, one after the other.
const args = ['--headless', '--autoplay', 'aim', '--seed', '3', '--frames', frames, '--prefs'];
function timed(cmd, argv) {
  const t = process.hrtime.bigint();
  execFileSync(cmd, argv, { stdio: ['ignore', 'ignore', 'ignore'] });
  return Number(process.hrtime.bigint() - t) / 1e9;
}
const db = path.join(os.tmpdir(), `archer-figures-${process.pid}.db`);
const nativeSeconds = timed(path.join(native, 'archer-arena'), [...args, db]);
rmSync(db, { force: true });
rmSync(`${db}-wal`, { force: true });
const wasmSeconds = timed('node', ['--no-experimental-fetch', path.join(here, '../web/run-headless.mjs'), web, ...args, '/tmp/figures.db']);
console.log(`${frames} headless frames: native ${nativeSeconds.toFixed(1)} s, wasm ${wasmSeconds.toFixed(1)} s (${(wasmSeconds / nativeSeconds).toFixed(2)}x)`);

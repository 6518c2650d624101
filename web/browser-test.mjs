// The browser test: headless Chromium (software WebGL2) opens the built page as a 360x640 phone at
// pixel ratio 2 with touch, and plays through the DevTools protocol's touches as a player would:
// the tutorial (buy, FIGHT, steer, shoot), then a fight in which arrows lower the boss's bar;
// after a reload the stored progress is still there. Screenshots go to ARCHER_SHOTS (default:
// BUILD/shots). Prints "N passed, N failed"; exit 1 when any check failed.
// Usage: node web/browser-test.mjs BUILD_FOLDER
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from './serve.mjs';

const folder = process.argv[2] || 'build-web';
const shots = process.env.ARCHER_SHOTS || path.join(folder, 'shots');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const VIEW = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
mkdirSync(shots, { recursive: true });

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function launch(profile, extraArgs = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio', ...extraArgs],
  });
}

// The page's side: frames drawn, and the game's probe (app/web/WebProbe.cpp).
class Game {
  constructor(page) {
    this.page = page;
    this.nextId = 1;
  }
  frames() { return this.page.evaluate(() => window.archerArena.frames); }
  probe() { return this.page.evaluate(() => JSON.parse(Module.ccall('archer_probe', 'string', [], []))); }
  async waitFrames(n, timeoutMs = 60000) {
    const until = (await this.frames()) + n;
    const end = Date.now() + timeoutMs;
    while ((await this.frames()) < until) {
      if (Date.now() > end) throw new Error(`fewer than ${n} frames in ${timeoutMs} ms`);
      await sleep(10);
    }
  }
  async waitFor(what, test, timeoutMs = 60000) {
    const end = Date.now() + timeoutMs;
    for (;;) {
      const p = await this.probe();
      if (test(p)) return p;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
      await this.waitFrames(2);
    }
  }
  // Game pixels (from the bottom-left of the drawable) to page points.
  async toPage(x, y) {
    const { screen } = await this.probe();
    return { x: (x * VIEW.width) / screen[0], y: ((screen[1] - y) * VIEW.height) / screen[1] };
  }
  async touch(type, points) {
    const cdp = this.cdp || (this.cdp = await this.page.createCDPSession());
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }
  // A finger down at a page point, held for some frames (moving by dx, dy), then lifted.
  async drag(at, dx, dy, frames) {
    const id = this.nextId++;
    await this.touch('touchStart', [{ x: at.x, y: at.y, id }]);
    await this.waitFrames(2);
    for (let i = 1; i <= frames; ++i) {
      await this.touch('touchMove', [{ x: at.x + (dx * i) / frames, y: at.y + (dy * i) / frames, id }]);
      await this.waitFrames(1);
    }
    await this.touch('touchEnd', []);
    await this.waitFrames(2);
  }
  async tap(at) { await this.drag(at, 0, 0, 1); }
  async tapWidget(pathName) {
    const p = await this.waitFor(`${pathName} on screen`, (q) => q.widgets && q.widgets[pathName]);
    await this.tap(await this.toPage(...p.widgets[pathName]));
  }
  // Shoots at the boss until its bar is below `below` or the time runs out; the lowest bar seen.
  async shootBoss(below, timeoutMs) {
    const end = Date.now() + timeoutMs;
    let lowest = 1;
    while (Date.now() < end) {
      const p = await this.probe();
      if (typeof p.bossBar === 'number') lowest = Math.min(lowest, p.bossBar);
      if (lowest < below || (p.widgets && (p.widgets['/UI/WinWindow'] || p.widgets['/UI/LoseWindow']))) break;
      if (p.boss) await this.tap(await this.toPage(p.boss[0], p.boss[1]));
      await this.waitFrames(12);
    }
    return lowest;
  }
}

async function openGame(browser, url) {
  const page = await browser.newPage();
  await page.setViewport(VIEW);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const game = new Game(page);
  await page.waitForFunction(() => window.archerArena && window.archerArena.frames > 0, { timeout: 60000 });
  return { page, game, firstFrameMs: Date.now() - started };
}

async function main() {
  const server = await startServer(folder, 0, '127.0.0.1');
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = mkdtempSync(path.join(os.tmpdir(), 'archer-arena-chromium-'));
  const browser = await launch(profile);
  try {
    const { page, game, firstFrameMs } = await openGame(browser, url);
    check('the page has a WebGL2 context', await page.evaluate(() => window.archerArena.webgl2 === true));
    const before = await game.frames();
    await sleep(1000);
    const perSecond = (await game.frames()) - before;
    check('frames keep coming', perSecond >= 10, `${perSecond} frames in 1 s; first frame after ${firstFrameMs} ms`);
    const first = await game.probe();
    check('the canvas is drawn at the pixel ratio', first.screen[0] === 720 && first.screen[1] === 1280, first.screen.join('x'));
    await page.screenshot({ path: path.join(shots, 'menu.png') });

    // The tutorial: one purchase, FIGHT, steer when asked, shoot.
    const coins = first.prefs.Coins;
    await game.tapWidget('/UI/Menu/Shop/Damage');
    const bought = await game.waitFor('the purchase', (p) => p.prefs.LevelDamage > first.prefs.LevelDamage, 10000).catch(() => null);
    check('a tap on the shop buys the upgrade', bought !== null, bought ? `coins ${coins} -> ${bought.prefs.Coins}` : '');
    await game.tapWidget('/UI/Menu/StartButton');
    const fighting = await game.waitFor('the fight', (p) => !p.widgets['/UI/Menu'], 10000).catch(() => null);
    check('FIGHT starts the fight', fighting !== null);
    const asked = await game.waitFor('the steering step', (p) => p.tutorialSteer && p.timeScale === 0, 30000).catch(() => null);
    if (check('the tutorial asks to steer', asked !== null)) {
      await page.screenshot({ path: path.join(shots, 'tutorial-steer.png') });
      await game.drag({ x: 180, y: 520 }, 80, 0, 20);
      const steered = await game.waitFor('time running again', (p) => p.timeScale > 0, 10000).catch(() => null);
      check('steering with a finger goes on with the tutorial', steered !== null);
    }
    // Steering and shooting at once: the first finger steers, the second shoots.
    const p = await game.probe();
    if (p.boss) {
      const aim = await game.toPage(p.boss[0], p.boss[1]);
      await game.touch('touchStart', [{ x: 180, y: 540, id: 90 }]);
      await game.waitFrames(2);
      await game.touch('touchStart', [{ x: 180, y: 540, id: 90 }, { x: aim.x, y: aim.y, id: 91 }]);
      await game.waitFrames(3);
      await game.touch('touchEnd', [{ x: 180, y: 540, id: 90 }]);
      await game.touch('touchEnd', []);
      await game.waitFrames(3);
    }
    const startBar = (await game.probe()).bossBar;
    const lowest = await game.shootBoss(startBar - 0.05, 90000);
    await page.screenshot({ path: path.join(shots, 'fight.png') });
    check("arrows lower the boss's bar", lowest < startBar, `${startBar} -> ${lowest}`);

    // The stored progress survives a reload.
    const stored = (await game.probe()).prefs;
    await sleep(500);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.archerArena && window.archerArena.frames > 0, { timeout: 60000 });
    const after = (await game.probe()).prefs;
    check('the stored progress is there after a reload', after.LevelDamage === stored.LevelDamage && after.Coins === stored.Coins,
      `LevelDamage ${after.LevelDamage}, Coins ${after.Coins}`);
    await page.screenshot({ path: path.join(shots, 'after-reload.png') });
    await page.close();

    // Without WebGL2 the page says so instead of staying blank.
    const bare = await launch(mkdtempSync(path.join(os.tmpdir(), 'archer-arena-chromium-')), ['--disable-webgl2']);
    try {
      const plain = await bare.newPage();
      await plain.setViewport(VIEW);
      await plain.goto(url, { waitUntil: 'load' });
      const text = await plain.evaluate(() => document.getElementById('message').textContent);
      check('without WebGL2 the page says what is missing', /WebGL 2/.test(text), text.slice(0, 60));
      await plain.screenshot({ path: path.join(shots, 'no-webgl2.png') });
    } finally {
      await bare.close();
    }
  } catch (e) {
    check('the browser test ran to its end', false, e.message);
  } finally {
    await browser.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
}

await main();

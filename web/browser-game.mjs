// Headless Chromium with software WebGL2 driving the built page through touches: shared by the
// browser test (web/browser-test.mjs) and the web figures (bench/web-figures.mjs).
import puppeteer from 'puppeteer-core';

const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
// A phone held upright: 360x640 points at pixel ratio 2.
export const VIEW = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function launch(profile, extraArgs = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--mute-audio', ...extraArgs],
  });
}

// The page's side: frames drawn, and the game's probe (app/web/WebProbe.cpp).
export class Game {
  constructor(page, view = VIEW) {
    this.page = page;
    this.view = view;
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
    return { x: (x * this.view.width) / screen[0], y: ((screen[1] - y) * this.view.height) / screen[1] };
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

export async function openGame(browser, url, view = VIEW) {
  const page = await browser.newPage();
  await page.setViewport(view);
  page.on('pageerror', (e) => console.log(`page error: ${e.message}`));
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  const game = new Game(page, view);
  await page.waitForFunction(() => window.archerArena && window.archerArena.frames > 0, { timeout: 60000 });
  return { page, game, firstFrameMs: Date.now() - started };
}


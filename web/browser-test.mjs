// The browser test: headless Chromium (software WebGL2) opens the built page as a 360x640 phone at
// pixel ratio 2 with touch, and plays through the DevTools protocol's touches as a player would:
// the tutorial (buy, FIGHT, steer, shoot), then a fight in which arrows lower the boss's bar;
// after a reload the stored progress is still there, and a second page waits for the first one.
// Screenshots go to ARCHER_SHOTS (default: BUILD/shots). Prints "N passed, N failed"; exit 1 when
// any check failed.
// Usage: node web/browser-test.mjs BUILD_FOLDER
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Game, VIEW, launch, openGame, sleep } from './browser-game.mjs';
import { startServer } from './serve.mjs';

const folder = process.argv[2] || 'build-web';
const shots = process.env.ARCHER_SHOTS || path.join(folder, 'shots');
mkdirSync(shots, { recursive: true });

let passed = 0;
let failed = 0;
function check(name, ok, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ` (${detail})` : ''}`);
  return ok;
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
    await sleep(2000);
    const fps = ((await game.frames()) - before) / 2;
    check('frames keep coming', fps > 0, `${fps} frames a second; first frame ${firstFrameMs} ms after the page was asked for`);
    const first = await game.probe();
    check('the canvas is drawn at the pixel ratio', first.screen[0] === 720 && first.screen[1] === 1280, first.screen.join('x'));
    await page.screenshot({ path: path.join(shots, 'menu.png') });

    // The tutorial: one purchase, FIGHT, steer when asked, shoot.
    const coins = first.prefs.Coins;
    await game.tapWidget('/UI/Menu/Shop/Damage');
    const bought = await game.waitFor('the purchase', (p) => p.prefs.LevelDamage > first.prefs.LevelDamage).catch(() => null);
    check('a tap on the shop buys the upgrade', bought !== null, bought ? `coins ${coins} -> ${bought.prefs.Coins}` : '');
    await game.tapWidget('/UI/Menu/StartButton');
    const fighting = await game.waitFor('the fight', (p) => !p.widgets['/UI/Menu']).catch(() => null);
    check('FIGHT starts the fight', fighting !== null);
    const asked = await game.waitFor('the steering step', (p) => p.tutorialSteer && p.timeScale === 0, 30000).catch(() => null);
    if (check('the tutorial asks to steer', asked !== null)) {
      await page.screenshot({ path: path.join(shots, 'tutorial-steer.png') });
      // On the joystick's place, as the tutorial's hand shows.
      await game.drag({ x: 180, y: 470 }, 80, 0, 20);
      const steered = await game.waitFor('the steering step done', (p) => !p.tutorialSteer).catch(() => null);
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

    // A hidden page holds the game still; shown again it goes on.
    const setHidden = (hidden) => page.evaluate((h) => {
      Object.defineProperty(document, 'hidden', { value: h, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    const running = (await game.probe()).timeScale;
    await setHidden(true);
    const held = await game.waitFor('the pause', (q) => q.timeScale === 0, 20000).catch(() => null);
    await setHidden(false);
    const resumed = await game.waitFor('the game going on', (q) => q.timeScale === running, 20000).catch(() => null);
    check('a hidden page pauses the game and showing it resumes', held !== null && resumed !== null, `time scale ${running}`);

    // The stored progress survives a reload.
    const stored = (await game.probe()).prefs;
    await sleep(500);
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => window.archerArena && window.archerArena.frames > 0, { timeout: 60000 });
    const after = (await game.probe()).prefs;
    check('the stored progress is there after a reload', after.LevelDamage === stored.LevelDamage && after.Coins === stored.Coins,
      `LevelDamage ${after.LevelDamage}, Coins ${after.Coins}`);
    await page.screenshot({ path: path.join(shots, 'after-reload.png') });

    // A second page while the game is open does not start on a copy of its own, which it would
    // copy back over what the first page saves: it says the game is open elsewhere, and once the
    // first page is closed it starts on the progress that page left.
    const second = await browser.newPage();
    await second.setViewport(VIEW);
    await second.goto(url, { waitUntil: 'load' });
    const waits = await second.waitForFunction(() => /already open/.test(document.getElementById('message').textContent),
      { timeout: 20000 }).then(() => true, () => false);
    const framesMeanwhile = await second.evaluate(() => window.archerArena.frames);
    check('a second page waits while the game is open, saying so', waits && framesMeanwhile === 0,
      `${framesMeanwhile} frames drawn meanwhile`);
    await second.screenshot({ path: path.join(shots, 'second-page.png') });
    await page.close();
    const took = await second.waitForFunction(() => window.archerArena.frames > 0, { timeout: 60000 }).then(() => true, () => false);
    const taken = took ? (await new Game(second).probe()).prefs : {};
    const messageAfter = await second.evaluate(() => getComputedStyle(document.getElementById('message')).display);
    check('the second page starts on the stored progress once the first is closed', took && messageAfter === 'none' &&
      taken.LevelDamage === stored.LevelDamage && taken.Coins === stored.Coins,
      `LevelDamage ${taken.LevelDamage}, Coins ${taken.Coins}`);

    // The boss falls and the page is hidden before the win window opens (a phone switching apps,
    // where the browser may be closed without a word): the win is stored as the page goes.
    let latest = stored;  // the progress in the browser's storage from here on
    if (took) {
      const secondGame = new Game(second);
      await secondGame.tapWidget('/UI/Menu/StartButton');
      await secondGame.waitFor('the second fight', (q) => q.boss && q.timeScale === 1 && !q.widgets['/UI/Menu'], 30000).catch(() => null);
      const lowest = await secondGame.shootBoss(0.0001, 240000);
      const fallen = await secondGame.waitFor('the fall', (q) => q.bossHealth <= 0, 20000).catch(() => null);
      await second.evaluate(() => {
        Object.defineProperty(document, 'hidden', { value: true, configurable: true });
        Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
        document.dispatchEvent(new Event('visibilitychange'));
      });
      await sleep(500);
      await second.reload({ waitUntil: 'load' });
      await second.waitForFunction(() => window.archerArena && window.archerArena.frames > 0, { timeout: 60000 });
      const won = (await secondGame.probe()).prefs;
      check('a win is stored when the page is hidden before its window opens', fallen !== null &&
        won.SkinBoss === taken.SkinBoss + 1 && won.Coins === taken.Coins + 100,
        `bar ${lowest}; SkinBoss ${taken.SkinBoss} -> ${won.SkinBoss}, Coins ${taken.Coins} -> ${won.Coins}`);
      latest = won;
    }
    await second.close();

    // A start at which the browser's storage cannot be read (it fails once, then works again)
    // runs on a fresh store, says that progress cannot be saved, and leaves the stored progress
    // as it was for the next start.
    const unread = await browser.newPage();
    await unread.setViewport(VIEW);
    await unread.evaluateOnNewDocument(() => {
      const open = IDBFactory.prototype.open;
      let refused = false;
      IDBFactory.prototype.open = function (...args) {
        if (!refused) {
          refused = true;
          throw new DOMException('the storage is busy', 'UnknownError');
        }
        return open.apply(this, args);
      };
    });
    await unread.goto(url, { waitUntil: 'load' });
    await unread.waitForFunction(() => window.archerArena && window.archerArena.frames > 0, { timeout: 60000 });
    const unreadGame = new Game(unread);
    const told = await unread.waitForFunction(() => window.archerArena.log.some((l) => /progress cannot be saved/.test(l)),
      { timeout: 20000 }).then(() => true, () => false);
    const fresh = (await unreadGame.probe()).prefs;
    check('storage that cannot be read at start: the page says progress cannot be saved', told, `LevelDamage ${fresh.LevelDamage}`);
    await unread.screenshot({ path: path.join(shots, 'storage-unread.png') });
    await unread.close();
    const again = await openGame(browser, url);
    const kept = (await again.game.probe()).prefs;
    check('storage that could not be read is not overwritten', kept.LevelDamage === latest.LevelDamage &&
      kept.Coins === latest.Coins && kept.TutorialEnd === latest.TutorialEnd,
      `LevelDamage ${kept.LevelDamage}, Coins ${kept.Coins}, TutorialEnd ${kept.TutorialEnd}`);
    await again.page.close();

    // While the game downloads the page says it is loading, until the first frame; a download
    // cut off says the game could not be loaded instead of leaving the page at "Loading".
    const shown = (p) => p.evaluate(() => ['loading', 'message'].map((id) => {
      const e = document.getElementById(id);
      return !e || getComputedStyle(e).display === 'none' ? '' : e.textContent;
    }));
    for (const cut of [false, true]) {
      const slow = await browser.newPage();
      await slow.setViewport(VIEW);
      await slow.setRequestInterception(true);
      let held = null;
      const heldBack = new Promise((resolve) => {
        slow.on('request', (r) => {
          if (!r.url().endsWith('/archer-arena.data')) return r.continue();
          held = r;
          resolve();
        });
      });
      await slow.goto(url, { waitUntil: 'load' });
      await heldBack;
      const [whileLoading] = await shown(slow);
      if (!cut) await slow.screenshot({ path: path.join(shots, 'loading.png') });
      if (!cut) {
        await held.continue();
        await slow.waitForFunction(() => window.archerArena.frames > 0, { timeout: 60000 });
        const [loadingAfter, messageAfter] = await shown(slow);
        check('the page says it is loading until the first frame', /Loading/.test(whileLoading) && !loadingAfter && !messageAfter,
          `"${whileLoading}", then "${loadingAfter}"`);
      } else {
        await held.abort('connectionreset');
        const told = await slow.waitForFunction(() => /could not be loaded/.test(document.getElementById('message').textContent),
          { timeout: 20000 }).then(() => true, () => false);
        const [loadingAfter, messageAfter] = await shown(slow);
        check('a download cut off says the game could not be loaded', told && !loadingAfter, messageAfter.slice(0, 60));
        await slow.screenshot({ path: path.join(shots, 'load-failed.png') });
      }
      await slow.close();
    }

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

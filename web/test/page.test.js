// The real page in headless Chromium, played as a person plays it: keys sent
// through the DevTools protocol, the canvas read back and held against the
// desktop game's pictures of the same keys (tests/tools/route_pictures.cpp).
// Run by scripts/web.sh test, which sets:
//   COTA_WEB_SITE      the built site
//   COTA_PICTURES      the desktop pictures of web/test/route.txt (NAME-0.png, NAME-1.png)
//   COTA_DESKTOP       the desktop program, for the end lines of replays
//   COTA_SHOTS         where the page's screenshots go
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const browserKit = require('./browser.js');

const ROOT = path.resolve(__dirname, '../..');
const SITE = process.env.COTA_WEB_SITE;
const PICTURES = process.env.COTA_PICTURES;
const DESKTOP = process.env.COTA_DESKTOP;
const SHOTS = process.env.COTA_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'cota-shots-'));
const ROUTE = path.join(__dirname, 'route.txt');
const RECORDINGS = path.join(ROOT, 'tests/data/recordings');

const { press } = browserKit;
const SETTLE_MS = 4000;  // the longest a fade or a phase takes to come round

let env;
let base;

test.before(async () => {
  for (const [name, value] of Object.entries({ COTA_WEB_SITE: SITE, COTA_PICTURES: PICTURES, COTA_DESKTOP: DESKTOP }))
    assert.ok(value && fs.existsSync(value), `${name} must name what scripts/web.sh test builds`);
  fs.mkdirSync(SHOTS, { recursive: true });
  env = await browserKit.start(SITE);
  base = env.base;
});

test.after(async () => {
  if (env) await env.close();
});

// A page of its own browser context (its own IndexedDB), with its console kept.
async function newPage(width = 1280, height = 720) {
  return browserKit.newPage(await env.browser.createBrowserContext(), width, height);
}

// Loads the page and waits for the title; the milliseconds it took.
async function open(page, query = '') {
  await browserKit.open(page, base + 'index.html' + query);
  return page.evaluate(() => window.cota.firstFrame);
}

// How many pixels of the canvas differ from the nearer of a shot's two
// desktop pictures (drawn at the window's size, each picture pixel a block).
async function difference(page, shot) {
  const refs = [0, 1].map(p => 'data:image/png;base64,' +
    fs.readFileSync(path.join(PICTURES, `${shot}-${p}.png`)).toString('base64'));
  return page.evaluate(async urls => {
    const canvas = document.getElementById('canvas');
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let best = Infinity;
    for (const url of urls) {
      const img = new Image();
      img.src = url;
      await img.decode();
      const off = document.createElement('canvas');
      off.width = img.width;
      off.height = img.height;
      const ctx = off.getContext('2d');
      ctx.drawImage(img, 0, 0);
      const want = ctx.getImageData(0, 0, img.width, img.height).data;
      if (canvas.width % img.width || canvas.height % img.height) return -1;
      const sx = canvas.width / img.width;
      const sy = canvas.height / img.height;
      let diff = 0;
      for (let y = 0; y < canvas.height; y++)
        for (let x = 0; x < canvas.width; x++) {
          const g = (y * canvas.width + x) * 4;
          const w = (Math.floor(y / sy) * img.width + Math.floor(x / sx)) * 4;
          if (got[g] !== want[w] || got[g + 1] !== want[w + 1] || got[g + 2] !== want[w + 2]) diff++;
        }
      best = Math.min(best, diff);
    }
    return best;
  }, refs);
}

async function saveCanvas(page, file) {
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(path.join(SHOTS, file), Buffer.from(url.split(',')[1], 'base64'));
}

// The canvas comes to show the desktop's picture (fades and the animation
// phase come round on the page's own time), and is kept as a screenshot.
async function expectPicture(page, shot, file = shot) {
  const until = Date.now() + SETTLE_MS;
  let diff;
  do {
    diff = await difference(page, shot);
    if (diff === 0) break;
    await new Promise(r => setTimeout(r, 40));
  } while (Date.now() < until);
  await saveCanvas(page, `${file}.png`);
  assert.strictEqual(diff, 0, `${shot}: ${diff} pixels differ from the desktop picture (page's in ${SHOTS}/${file}.png)`);
}

function route() {
  return fs.readFileSync(ROUTE, 'utf8').split('\n').map(l => l.trim().split(/\s+/)).filter(w => w[0] && w[0][0] !== '#');
}

function desktopEndLine(file) {
  return execFileSync(DESKTOP, ['--replay', file, '--headless'], { encoding: 'utf8' }).trim();
}

async function replayEnd(page) {
  await page.waitForFunction(() => window.cota && window.cota.replayEnd, { timeout: 120000 });
  return page.evaluate(() => window.cota.replayEnd);
}

test('the page fits 1280x720 and 800x600 with sharp whole-multiple pixels and keeps the keys to the game', async () => {
  for (const [width, height] of [[1280, 720], [800, 600]]) {
    const page = await newPage(width, height);
    await open(page);
    const box = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      const keys = document.getElementById('keys').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height, backing: c.width, rendering: getComputedStyle(c).imageRendering,
        keysBottom: keys.bottom, focused: document.activeElement === c, help: document.querySelector('#keys a').href,
        title: document.querySelector('h1').textContent };
    });
    assert.strictEqual(box.title, 'Crypt of the Ash Tyrant');
    assert.ok(box.focused, 'the canvas has the keyboard focus');
    assert.ok(Number.isInteger((box.w * 2) / box.backing) || box.w === box.backing / 2, `canvas ${box.w} px wide`);
    assert.strictEqual(box.w * 3, box.h * 4);
    assert.strictEqual(box.rendering, 'pixelated');
    assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.w <= width && box.y + box.h <= height, 'the canvas is on screen');
    assert.ok(box.keysBottom <= height, 'the line of keys is on screen');
    assert.match(box.help, /help\.html$/);
    // Arrows and Space go to the game and never scroll the page.
    await press(page, 'ArrowDown');
    await press(page, ' ');
    await press(page, 'PageDown');
    assert.strictEqual(await page.evaluate(() => window.scrollY), 0);
    await page.screenshot({ path: path.join(SHOTS, `page-${width}x${height}.png`) });
    await page.browserContext().close();
  }
});

test('a name typed, Return, a walk, the spell menu, F1 and a death draw the desktop pictures; the run is kept', async () => {
  const page = await newPage();
  await open(page);
  for (const [what, arg, count] of route()) {
    if (what === 'type') for (const c of arg) await press(page, c);
    else if (what === 'key') await press(page, arg, Number(count || 1));
    else if (what === 'shot') await expectPicture(page, arg);
  }
  await page.screenshot({ path: path.join(SHOTS, 'page-after-death.png') });
  // The run went to IndexedDB and is listed with its recording.
  await page.waitForFunction(() => window.cota.synced > 0, { timeout: 10000 });
  const listed = await page.$$eval('#recordings a[download]', as => as.map(a => a.textContent));
  assert.strictEqual(listed.length, 1);
  assert.match(listed[0], /^\d{8}-\d{6}-doomed\.rec$/);

  // After a reload the runs file and the recording are still there, and F2 shows the run.
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
  const runs = await page.evaluate(() => new TextDecoder().decode(Module.FS.readFile('/data/cota/runs.tsv')));
  const line = runs.split('\n').find(l => l.includes('\tdoomed\t'));
  assert.ok(line && line.includes('\tdied\t'), `runs.tsv after the reload:\n${runs}`);
  assert.deepStrictEqual(await page.$$eval('#recordings a[download]', as => as.map(a => a.textContent)), listed);
  await expectPicture(page, 'start', 'start-after-reload');
  await press(page, 'F2');
  await new Promise(r => setTimeout(r, 300));
  await saveCanvas(page, 'bestruns-after-reload.png');
  assert.ok(await difference(page, 'start') > 1000, 'F2 shows the best runs over the title');
  assert.strictEqual(await page.evaluate(() => window.cota.ended), null);
  // The kept recording replays on the page to the desktop's end line.
  const kept = path.join(os.tmpdir(), `cota-kept-${process.pid}.rec`);
  fs.writeFileSync(kept, await page.evaluate(n => new TextDecoder().decode(Module.FS.readFile('/data/cota/recordings/' + n)), listed[0]));
  await page.click('#recordings li a:not([download])');
  assert.strictEqual(await replayEnd(page), desktopEndLine(kept));
  fs.rmSync(kept);
  await page.browserContext().close();
});

test('?name= types the name on the title and leaves Return to the player', async () => {
  const page = await newPage();
  await open(page, '?name=doomed');
  await expectPicture(page, 'title', 'title-from-address');
  await press(page, 'Return');
  await expectPicture(page, 'game', 'game-from-address');
  await page.browserContext().close();
});

test('settings come from the address; a bad one is named in the console and skipped', async () => {
  const page = await newPage();
  await open(page, '?confirm_quit=1&vi_keys=7');
  await expectPicture(page, 'start', 'start-with-settings');
  const named = page.consoleLines.find(l => l.startsWith('page address, vi_keys=7:'));
  assert.strictEqual(named, "page address, vi_keys=7: bad value '7' for vi_keys (0 to 1) (skipped)");
  // confirm_quit took: Escape asks first, x plays on.
  await press(page, 'Escape');
  await new Promise(r => setTimeout(r, 300));
  await saveCanvas(page, 'quit-question.png');
  await press(page, 'x');
  await new Promise(r => setTimeout(r, 300));
  assert.strictEqual(await page.evaluate(() => window.cota.ended), null, 'the game is still running');
  await press(page, 'Escape');
  await press(page, 'z');
  // Yes to it: the game ends, and the title of a new one comes back.
  await page.waitForFunction(() => window.cota.games === 1, { timeout: 10000 });
  assert.strictEqual(await page.evaluate(() => window.cota.ended), null);
  await expectPicture(page, 'start', 'start-after-quit');
  await page.browserContext().close();
});

test('a committed recording dropped on the page ends with the end line of cota --replay --headless', async () => {
  const file = path.join(RECORDINGS, 'early-death.rec');
  const page = await newPage();
  await open(page);
  const text = fs.readFileSync(file, 'utf8');
  await page.evaluate((name, body) => {
    const dt = new DataTransfer();
    dt.items.add(new File([body], name, { type: 'text/plain' }));
    for (const type of ['dragenter', 'dragover', 'drop'])
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, path.basename(file), text);
  assert.strictEqual(await replayEnd(page), desktopEndLine(file));
  await saveCanvas(page, 'replay-dropped.png');
  await page.browserContext().close();
});

test('recordings chosen with the file button replay too: a victory, and chests, card rewards and rests', async () => {
  for (const name of ['victory.rec', 'rests.rec']) {
    const file = path.join(RECORDINGS, name);
    const page = await newPage();
    await open(page);
    const input = await page.$('#pick');
    await input.uploadFile(file);
    assert.strictEqual(await replayEnd(page), desktopEndLine(file), name);
    await saveCanvas(page, `replay-${path.basename(name, '.rec')}.png`);
    await page.browserContext().close();
  }
});

test('?hints=1 turns the hints on and the Hints switch remembers them; the sound starts with a key, F5 stays the game\'s', async () => {
  const page = await newPage();
  const settings = () => page.evaluate(() => {
    try {
      return Module.FS.readFile('/page-address/cota/settings.ini', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  });
  await open(page);
  assert.strictEqual(await page.evaluate(() => document.getElementById('hints').checked), false);
  assert.strictEqual(await settings(), '');
  await open(page, '?hints=1');
  assert.strictEqual(await page.evaluate(() => document.getElementById('hints').checked), true);
  assert.match(await settings(), /^hints = 1$/m);
  // Without the address, the switch remembers.
  await open(page);
  assert.strictEqual(await page.evaluate(() => document.getElementById('hints').checked), true);
  assert.match(await settings(), /^hints = 1$/m);
  // The sound starts with the first key; F5 mutes it in the game, and the
  // page neither reloads nor loses the game.
  const first = await page.evaluate(() => window.cota.firstFrame);
  await page.focus('#canvas');
  await press(page, 'a');
  await new Promise(r => setTimeout(r, 300));
  assert.strictEqual(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
  await press(page, 'F5');
  await new Promise(r => setTimeout(r, 500));
  assert.strictEqual(await page.evaluate(() => window.cota.firstFrame), first, 'the page was reloaded');
  // Off again: the game starts afresh without them.
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#hints')]);
  await page.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
  assert.strictEqual(await page.evaluate(() => document.getElementById('hints').checked), false);
  assert.doesNotMatch(await settings(), /hints/);
  await page.browserContext().close();
});

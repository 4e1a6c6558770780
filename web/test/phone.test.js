// The page on a phone and the page that never ends, in headless Chromium: a
// run played by taps alone at 390x844 (touch, mobile, three device pixels to
// a CSS pixel), Escape and the quit question back to the title, replays
// without a reload, whole device pixels at every scale and in fullscreen,
// the site offline on a second visit and compressed on the wire.
// Run by scripts/web.sh test, which sets COTA_WEB_SITE and COTA_SHOTS.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { start, PHONE } = require('./browser.js');

const SITE = process.env.COTA_WEB_SITE;
const SHOTS = process.env.COTA_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'cota-shots-'));
const RECORDINGS = path.join(__dirname, '../../tests/data/recordings');
const SCENE = { TITLE: 1, GAME: 2, SPELLMENU: 3, HELP: 10, QUITASK: 11, LEAVEASK: 15, RESUMELIST: 16 };
const CELL = 12;  // game pixels of a map square

let site;

test.before(async () => {
  assert.ok(SITE && fs.existsSync(SITE), 'COTA_WEB_SITE must name the built site');
  fs.mkdirSync(SHOTS, { recursive: true });
  site = await start(SITE);
});
test.after(async () => { if (site) await site.close(); });

const pause = ms => new Promise(r => setTimeout(r, ms));

// A page of its own browser context (its own storage), closed however the
// test ends: a page left open would put the next one in the background.
async function withPage(viewport, body) {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(viewport);
    page.consoleLines = [];
    page.on('console', m => page.consoleLines.push(m.text()));
    page.on('pageerror', e => page.consoleLines.push(`page error: ${e.message}`));
    await body(page);
  } finally {
    await context.close();
  }
}

async function open(page, query = '') {
  await page.goto(site.base + 'index.html' + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
}

async function scene(page, want, what) {
  await page.waitForFunction(s => window.cota.scene === s, { timeout: 10000 }, want)
    .catch(async () => assert.fail(`${what}: scene ${await page.evaluate(() => window.cota.scene)}, not ${want}`));
}

// A tap on the bar's button of that label.
async function tapButton(page, label) {
  const buttons = await page.$$('#touchbar button');
  for (const b of buttons)
    if (await b.evaluate(e => e.textContent) === label) {
      await b.tap();
      await pause(150);
      return;
    }
  assert.fail(`no "${label}" on the bar: ${await page.$$eval('#touchbar button', bs => bs.map(b => b.textContent))}`);
}

// A tap on the canvas at game pixel (x, y).
async function tapGame(page, x, y) {
  const r = await page.$eval('#canvas', c => {
    const b = c.getBoundingClientRect();
    return { x: b.x, y: b.y, k: b.width / 320 };
  });
  await page.touchscreen.tap(r.x + x * r.k, r.y + y * r.k);
  await pause(150);
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
}

async function canvasPicture(page) { return page.evaluate(() => document.getElementById('canvas').toDataURL()); }

// Nothing wider than the screen, every button of the bar a finger's size.
async function checkLayout(page, width) {
  const got = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth,
    buttons: [...document.querySelectorAll('#touchbar button, #name-form:not([hidden]) button')]
      .map(b => b.getBoundingClientRect()).map(r => [r.width, r.height]),
    cut: [...document.querySelectorAll('#bar *, #stage *')].filter(e => e.offsetParent && e.getBoundingClientRect().right > innerWidth + 0.5).map(e => e.id || e.tagName),
  }));
  assert.ok(got.scroll <= width, `the page is ${got.scroll} px wide in ${width}`);
  assert.deepStrictEqual(got.cut, [], 'nothing of the page is cut off');
  for (const [w, h] of got.buttons) assert.ok(w >= 44 && h >= 44, `a button of ${w}x${h} CSS px`);
}

// The canvas's size in device pixels: a whole multiple of 320x240.
async function wholePixels(page) {
  const got = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { w: r.width * devicePixelRatio, h: r.height * devicePixelRatio, backing: document.getElementById('canvas').width };
  });
  const k = Math.round(got.w) / 320;
  assert.ok(Math.abs(got.w - Math.round(got.w)) < 0.01 && Number.isInteger(k) && k >= 1, `canvas ${got.w} device px wide`);
  assert.ok(Math.abs(got.h - 240 * k) < 0.01, `canvas ${got.h} device px high for ${got.w} wide`);
  return { k, backing: got.backing };
}

test('a run played by taps alone on a phone: name, Start, travel, a fight, a card, help, leave, continue', async () => {
  await withPage(PHONE, async page => {
    await open(page);
    await scene(page, SCENE.TITLE, 'the title');
    await checkLayout(page, PHONE.width);
    assert.strictEqual((await wholePixels(page)).k, 3, 'a 390 px phone at 3 device pixels has room for 960x720');
    assert.ok(await page.$eval('#name-form', f => !f.hidden), 'the title shows the name field');
    assert.ok(await page.$eval('#keys', k => k.offsetParent === null), 'no line of keys on a touch screen');

    // The soft keyboard types into the field; what is not in a name never reaches the game.
    await page.tap('#name-field');
    await page.keyboard.type('Doo-med', { delay: 40 });
    assert.strictEqual(await page.$eval('#name-field', f => f.value), 'doomed');
    await pause(700);
    await shot(page, 'phone-title-named');
    await page.tap('#start');
    await scene(page, SCENE.GAME, 'Start');
    await pause(1200);
    await shot(page, 'phone-game');
    assert.deepStrictEqual(await page.$$eval('#touchbar button', bs => bs.map(b => b.textContent)),
      ['Wait', 'Spells', 'Log', 'Help', 'Leave']);
    assert.ok(await page.$eval('#name-form', f => f.hidden), 'no name field in the dungeon');
    await checkLayout(page, PHONE.width);

    // Travel: a tap on a square walks there; the camera keeps the hero in
    // the middle of the map. One up, then along the corridor to the right,
    // where the cakes of this name's first floor come from.
    const hero = [13 * CELL + 6, 9 * CELL + 6];
    const before = await canvasPicture(page);
    await tapGame(page, hero[0], hero[1] - CELL);
    await pause(400);
    assert.notStrictEqual(await canvasPicture(page), before, 'the tap moved the hero');
    for (let i = 0; i < 3; i++) {
      await tapGame(page, hero[0] + 4 * CELL, hero[1]);
      await pause(900);
    }
    await shot(page, 'phone-travel');

    // A fight: the cakes come to the hero who waits.
    let struck = false;
    for (let i = 0; i < 19 && !struck; i++) {
      await tapButton(page, 'Wait');
      struck = await page.evaluate(() => window.cota.log.some(l => / hits /.test(l)));
    }
    assert.ok(struck, `a monster fought the hero: ${await page.evaluate(() => window.cota.log.join(' | '))}`);
    assert.ok(await page.$eval('#spoken', s => s.textContent.length > 0), 'the live region speaks the log');
    await shot(page, 'phone-fight');

    // The spell menu from the bar: its arrows, then the card played.
    await tapButton(page, 'Spells');
    await scene(page, SCENE.SPELLMENU, 'Spells');
    assert.deepStrictEqual(await page.$$eval('#touchbar button', bs => bs.map(b => b.textContent)),
      ['\u2190', '\u2192', 'Play', 'Back', 'Help', 'Leave']);
    await shot(page, 'phone-spellmenu');
    await tapButton(page, 'Play');
    await scene(page, SCENE.GAME, 'Play');
    assert.ok(await page.evaluate(() => window.cota.log.some(l => l.startsWith('spell: '))), 'the card was played');

    await tapButton(page, 'Help');
    await scene(page, SCENE.HELP, 'Help');
    await pause(300);
    await shot(page, 'phone-help');
    await tapButton(page, 'Close');
    await scene(page, SCENE.GAME, 'Close');

    // Leave, then continue the run from F3's list.
    await tapButton(page, 'Leave');
    await scene(page, SCENE.LEAVEASK, 'Leave');
    await tapButton(page, 'Yes');
    await scene(page, SCENE.TITLE, 'Yes');
    await pause(800);
    await tapButton(page, 'Continue');
    await scene(page, SCENE.RESUMELIST, 'Continue');
    await pause(300);
    await shot(page, 'phone-resumelist');
    await tapButton(page, 'Continue');
    await scene(page, SCENE.GAME, 'the continued run');
    await pause(1200);
    await shot(page, 'phone-continued');
    assert.strictEqual(await page.evaluate(() => window.cota.ended), null);
    const errors = page.consoleLines.filter(l => l.startsWith('page error'));
    assert.deepStrictEqual(errors, []);
  });
});

test('no horizontal scroll at 360 px, on the title and in the dungeon', async () => {
  await withPage({ ...PHONE, width: 360, height: 740 }, async page => {
    await open(page, '?name=narrow');
    await checkLayout(page, 360);
    await pause(900);
    await page.tap('#start');
    await scene(page, SCENE.GAME, 'Start');
    await checkLayout(page, 360);
    await shot(page, 'phone-360');
  });
});

test('Escape on the title and yes to the quit question bring back the title as a new program has it', async () => {
  await withPage({ width: 1280, height: 720 }, async page => {
    await open(page, '?confirm_quit=1');
    await page.keyboard.press('Escape');
    await scene(page, SCENE.QUITASK, 'Escape asks');
    await page.keyboard.press('z');
    await page.waitForFunction(() => window.cota.games === 1, { timeout: 10000 });
    await scene(page, SCENE.TITLE, 'after yes');
    // A new game: the name typed before is gone, the title takes a new one.
    for (const c of 'again') await page.keyboard.press(c), await pause(80);
    await page.keyboard.press('Enter');
    await scene(page, SCENE.GAME, 'a new game after the quit');
    await page.keyboard.press('Escape');
    await scene(page, SCENE.QUITASK, 'Escape in the run asks');
    await page.keyboard.press('z');
    await page.waitForFunction(() => window.cota.games === 2, { timeout: 10000 });
    await scene(page, SCENE.TITLE, 'after quitting a run');
    await pause(500);
    await shot(page, 'title-after-quit');
    assert.strictEqual(await page.evaluate(() => window.cota.ended), null, 'the program never ends');
    // The quit run was kept, and F3 offers it.
    await page.waitForFunction(() => Module.FS.readdir('/data/cota/recordings').some(n => n.endsWith('-again.rec')));
  });
});

test('a new program after one whose sound played leaves the old sound device nothing to call', async () => {
  await withPage({ width: 1280, height: 720 }, async page => {
    await open(page, '?confirm_quit=1');
    await page.focus('#canvas');
    await page.keyboard.press('a');  // the sound starts with a key
    await pause(300);
    assert.strictEqual(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
    for (let n = 1; n <= 30; n++) {
      await page.waitForFunction(() => Module.SDL2 && Module.SDL2.audio && Module.SDL2.audio.scriptProcessorNode,
        { timeout: 10000 });
      await page.evaluate(() => { (window.oldNodes = window.oldNodes || []).push(Module.SDL2.audio.scriptProcessorNode); });
      await page.keyboard.press('Escape');
      await scene(page, SCENE.QUITASK, `Escape asks (${n})`);
      await page.keyboard.press('z');
      await page.waitForFunction(k => window.cota.games === k, { timeout: 10000 }, n);
      await scene(page, SCENE.TITLE, `the title of program ${n + 1}`);
    }
    // A buffer the old node still asked for would go to a freed device.
    assert.deepStrictEqual(await page.evaluate(() => window.oldNodes.map(x => x.onaudioprocess)),
      new Array(30).fill(null));
    assert.ok(!page.consoleLines.some(l => l.startsWith('page error')), page.consoleLines.join('\n'));
  });
});

test('a replay starts without a reload and ends on the page with Play and Replay again', async () => {
  await withPage({ width: 1280, height: 720 }, async page => {
    await open(page);
    await page.evaluate(() => { window.sameDocument = true; });
    const input = await page.$('#pick');
    await input.uploadFile(path.join(RECORDINGS, 'early-death.rec'));
    await page.waitForFunction(() => window.cota.replayEnd, { timeout: 120000 });
    const end = await page.evaluate(() => window.cota.replayEnd);
    assert.match(end, /^died floor \d+ level \d+ moves \d+$/);
    assert.ok(await page.evaluate(() => window.sameDocument), 'the page was not reloaded');
    const note = await page.$eval('#note', n => ({ text: n.textContent, top: n.getBoundingClientRect().top }));
    assert.ok(note.text.includes(`early-death.rec: ${end}`), note.text);
    assert.ok(note.top >= 0 && note.top < 720, 'the note is in view');
    await page.screenshot({ path: path.join(SHOTS, 'replay-end-note.png') });
    // Replay again: the same end once more.
    const games = await page.evaluate(() => window.cota.games);
    await page.click('#note button[title^="Watch"]');
    await page.waitForFunction(n => window.cota.games === n + 1 && window.cota.replayEnd, { timeout: 120000 }, games);
    assert.strictEqual(await page.evaluate(() => window.cota.replayEnd), end);
    // Play: the title, and a game as any other.
    await page.click('#note button[title^="Leave"]');
    await page.waitForFunction(n => window.cota.games === n + 2 && window.cota.replaying === '', { timeout: 10000 },
      games);
    await scene(page, SCENE.TITLE, 'Play');
    assert.ok(await page.evaluate(() => window.sameDocument), 'the page was not reloaded');
  });
});

test('a replay that leaves its recording says where on the page, with Replay again', async () => {
  // The second move turned: its check no longer matches the game's.
  const text = fs.readFileSync(path.join(RECORDINGS, 'v2-early-death.rec'), 'utf8');
  const at = text.indexOf('k ^r\n');
  const edited = path.join(os.tmpdir(), `cota-edited-${process.pid}.rec`);
  fs.writeFileSync(edited, text.slice(0, at) + 'k ^d\n' + text.slice(at + 5));
  try {
    await withPage({ width: 1280, height: 720 }, async page => {
      await open(page);
      await (await page.$('#pick')).uploadFile(edited);
      await page.waitForFunction(() => window.cota.replayEnd, { timeout: 60000 });
      assert.strictEqual(await page.evaluate(() => window.cota.replayEnd), 'out of sync at move 2');
      const note = await page.$eval('#note', n => n.textContent);
      assert.match(note, /out of sync at move 2.*Replay again/);
      await page.screenshot({ path: path.join(SHOTS, 'replay-out-of-sync.png') });
    });
  } finally {
    fs.rmSync(edited, { force: true });
  }
});

test('whole device pixels: ?scale=3, a screen of 1.5 device pixels, and fullscreen', async () => {
  // The largest whole multiple that the room beside the page's bars holds.
  const largest = page => page.evaluate(() => {
    const h = id => document.getElementById(id).offsetHeight;
    const room = document.fullscreenElement ? [innerWidth, innerHeight - h('touchbar')]
      : [document.documentElement.clientWidth, innerHeight - h('bar') - h('keys') - h('touchbar')];
    return Math.floor(Math.min(room[0] * devicePixelRatio / 320, room[1] * devicePixelRatio / 240));
  });
  for (const [viewport, query] of [[{ width: 1280, height: 720 }, '?scale=3'],
    [{ width: 1280, height: 720, deviceScaleFactor: 1.5 }, ''], [{ width: 1280, height: 800 }, '?scale=3']]) {
    await withPage(viewport, async page => {
      await open(page, query);
      const got = await wholePixels(page);
      assert.strictEqual(got.k, await largest(page), `${JSON.stringify(viewport)} ${query}`);
      assert.ok(got.k >= 2);
      if (query) assert.strictEqual(got.backing, 960, 'the game draws at scale 3');
    });
  }
  // Fullscreen, by the button and by the game's F11.
  await withPage({ width: 1280, height: 800 }, async page => {
    await open(page, '?scale=3');
    for (const how of ['button', 'F11']) {
      if (how === 'button') await page.click('#fullscreen');
      else await page.keyboard.press('F11');
      await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
      await pause(300);
      const got = await wholePixels(page);
      assert.strictEqual(got.k, await largest(page), `fullscreen by the ${how}`);
      await page.evaluate(() => document.exitFullscreen());
      await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
    }
  });
});

function get(file, encoding) {
  return new Promise((resolve, reject) => {
    http.get(site.base + file, { headers: { 'Accept-Encoding': encoding } }, res => {
      const parts = [];
      res.on('data', d => parts.push(d));
      res.on('end', () => resolve({ headers: res.headers, length: Buffer.concat(parts).length }));
    }).on('error', reject);
  });
}

test('the served files travel compressed, the page loads them so, and a browser that takes none gets them plain', async () => {
  const raw = fs.statSync(path.join(SITE, 'cota.wasm')).size;
  for (const [asked, sent] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['br;q=0, gzip', 'gzip'], ['identity', undefined]]) {
    const got = await get('cota.wasm', asked);
    assert.strictEqual(got.headers['content-encoding'], sent, asked);
    assert.strictEqual(got.headers['content-type'], 'application/wasm');
    assert.ok(sent ? got.length < raw / 2 : got.length === raw, `${asked}: ${got.length} bytes of ${raw}`);
  }
  await withPage({ width: 1280, height: 720 }, async page => {
    await open(page);
    const wasm = await page.evaluate(() => performance.getEntriesByType('resource')
      .filter(e => e.name.endsWith('cota.wasm')).map(e => [e.encodedBodySize, e.decodedBodySize])[0]);
    assert.ok(wasm && wasm[0] > 0 && wasm[0] < wasm[1] / 2, `cota.wasm: ${wasm}`);
  });
});

test('a second visit loads and plays with the network off', async () => {
  await withPage({ width: 1280, height: 720 }, async page => {
    await open(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null || window.cota.offline,
      { timeout: 20000 });
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.setOfflineMode(true);
    await open(page, '?name=offline');
    await pause(1200);
    await page.keyboard.press('Enter');
    await scene(page, SCENE.GAME, 'offline');
    await page.screenshot({ path: path.join(SHOTS, 'offline-game.png') });
    // One cache, of this build.
    const cached = await page.evaluate(async () => (await caches.keys()).filter(n => n.startsWith('cota-')));
    assert.strictEqual(cached.length, 1);
    await page.setOfflineMode(false);
  });
});

// The runs kept in the browser, tried as they are lost: two tabs of the site,
// a huge file chosen or dropped, a full disk (a tiny quota set through the
// DevTools protocol), a save held up, a reload a second after a move,
// lasting storage asked and refused, and the runs exported to a tar file and
// imported elsewhere.
// Run by scripts/web.sh test, which sets COTA_WEB_SITE (the built site) and
// COTA_SHOTS (where screenshots go).
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { start, newPage, open, press, sleep } = require('./browser.js');

const SITE = process.env.COTA_WEB_SITE;
const SHOTS = process.env.COTA_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'cota-shots-'));
const LIMIT = 4 * 1024 * 1024;  // recording::FILE_LIMIT

let env;
let tmp;

test.before(async () => {
  assert.ok(SITE && fs.existsSync(SITE), 'COTA_WEB_SITE must name the site scripts/web.sh builds');
  fs.mkdirSync(SHOTS, { recursive: true });
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'cota-storage-'));
  env = await start(SITE);
});

test.after(async () => {
  if (env) await env.close();
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

const url = (query = '') => env.base + 'index.html' + query;

// The files of the game's data folder in memory: { 'cota/runs.tsv': text, ... }.
function keptFiles(page) {
  return page.evaluate(() => {
    const FS = Module.FS;
    const out = {};
    const walk = dir => {
      for (const n of FS.readdir(dir)) {
        if (n === '.' || n === '..') continue;
        const p = dir + '/' + n;
        if (FS.isDir(FS.stat(p).mode)) walk(p);
        else out[p.slice('/data/'.length)] = new TextDecoder().decode(FS.readFile(p));
      }
    };
    walk('/data');
    return out;
  });
}

// What IndexedDB holds for the data folder, read straight from it: { path: text }.
function savedFiles(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/data');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const out = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(out);
          return;
        }
        if (c.value.contents) out[c.key.slice('/data/'.length)] = new TextDecoder().decode(c.value.contents);
        c.continue();
      };
    };
  }));
}

const recordingsOf = files => Object.keys(files).filter(n => n.startsWith('cota/recordings/')).sort();

// A run begun on the page: the name typed from the address, Return, some turns waited.
// `atTitle` runs before Return.
async function beginRun(page, name, steps = 2, atTitle = async () => {}) {
  // The page types the name once the title's fade is over; its keys are counted.
  await page.evaluateOnNewDocument(() => {
    window.typedKeys = 0;
    document.addEventListener('keydown', e => { if (!e.isTrusted) window.typedKeys++; }, true);
  });
  await open(page, url(`?name=${name}`));
  await page.waitForFunction(n => window.typedKeys >= n, { timeout: 10000 }, name.length);
  await sleep(200);
  await atTitle();
  await press(page, 'Return');
  // Keys pressed while the screen fades into the dungeon do nothing.
  for (let tries = 0; (await movesOf(page)) < steps; tries++) {
    assert.ok(tries < 60, `${steps} turns waited`);
    await press(page, 'z');
  }
}

// The turns in the recording of the run in play.
function movesOf(page) {
  return page.evaluate(() => {
    const dir = '/data/cota/recordings';
    let most = 0;
    try {
      for (const n of Module.FS.readdir(dir).filter(x => x.endsWith('.rec'))) {
        const text = new TextDecoder().decode(Module.FS.readFile(dir + '/' + n));
        most = Math.max(most, (text.match(/^k /gm) || []).length);
      }
    } catch (e) { /* no recordings yet */ }
    return most;
  });
}

// The tab shows that another one plays (polled by time: a tab in the
// background draws no frames to poll by).
function waitingTab(page) {
  return page.waitForFunction(() => document.getElementById('elsewhere').hidden === false,
    { timeout: 15000, polling: 100 });
}

async function visible(page, selector) {
  return page.$eval(selector, e => !e.hidden && e.getBoundingClientRect().height > 0);
}

test('a second tab waits with "The game is open in another tab", erases nothing and takes the game over on a click', async () => {
  const context = await env.browser.createBrowserContext();
  const one = await newPage(context);
  await beginRun(one, 'twotabs');
  await one.waitForFunction(() => window.cota.synced > 0, { timeout: 5000 });
  const two = await newPage(context);
  await two.goto(url(), { waitUntil: 'load' });
  await waitingTab(two);
  assert.strictEqual(await two.$eval('#elsewhere p', p => p.textContent), 'The game is open in another tab');
  // An idle second tab once erased the first tab's runs within five seconds.
  await sleep(6000);
  assert.strictEqual(await two.evaluate(() => window.cota.firstFrame), 0, 'the second tab did not start a game');
  const saved = recordingsOf(await savedFiles(two));
  assert.strictEqual(saved.length, 1, `saved: ${saved}`);
  assert.match(saved[0], /-twotabs\.rec$/);
  await two.screenshot({ path: path.join(SHOTS, 'second-tab.png') });
  // The first tab plays on, and its next steps are saved, beside a file it never had.
  const before = (await savedFiles(one))[saved[0]];
  await two.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/data');
    req.onsuccess = () => {
      const tx = req.result.transaction('FILE_DATA', 'readwrite');
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206,
        contents: new TextEncoder().encode('kept by another\n') }, '/data/cota/recordings/other.rec');
      tx.oncomplete = () => resolve(req.result.close());
      tx.onerror = () => reject(tx.error);
    };
  }));
  await one.bringToFront();
  await press(one, 'z', 2);
  await one.waitForFunction(n => window.cota.synced > n, { timeout: 5000 }, await one.evaluate(() => window.cota.synced));
  const after = (await savedFiles(one))[saved[0]];
  assert.ok(after.length > before.length && after.startsWith(before), 'the first tab saves its steps');
  assert.strictEqual((await savedFiles(one))['cota/recordings/other.rec'], 'kept by another\n');

  // "Play here": the first tab saves, stops and waits; the second plays with its runs.
  await two.bringToFront();
  await two.click('#take-over');
  await two.waitForFunction(() => window.cota.firstFrame > 0, { timeout: 30000 });
  await waitingTab(one);
  assert.strictEqual(await one.evaluate(() => window.cota.firstFrame), 0, 'the first tab stopped its game');
  const kept = await keptFiles(two);
  assert.strictEqual(kept[saved[0]], after, 'the second tab has the first tab\'s recording');
  assert.strictEqual(kept['cota/recordings/other.rec'], 'kept by another\n');
  await sleep(1500);
  await press(two, 'F3');
  await sleep(500);
  await two.screenshot({ path: path.join(SHOTS, 'second-tab-took-over-F3.png') });
  await one.screenshot({ path: path.join(SHOTS, 'first-tab-after-take-over.png') });
  await context.close();
});

test('without Web Locks the tabs agree through a BroadcastChannel', async () => {
  const context = await env.browser.createBrowserContext();
  const tab = async () => {
    const page = await newPage(context);
    await page.evaluateOnNewDocument(() => { delete Navigator.prototype.locks; });
    return page;
  };
  const one = await tab();
  await open(one, url());
  const two = await tab();
  await two.goto(url(), { waitUntil: 'load' });
  await waitingTab(two);
  assert.strictEqual(await two.evaluate(() => navigator.locks), undefined);
  await two.click('#take-over');
  await two.waitForFunction(() => window.cota.firstFrame > 0, { timeout: 30000 });
  await waitingTab(one);
  assert.strictEqual(await one.evaluate(() => window.cota.firstFrame), 0, 'the first tab stopped its game');
  await context.close();
});

test('a chosen or dropped file larger than 4 MB is refused by its size before it is read', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await newPage(context);
  await open(page, url());
  // A sparse 200 MB file: reading it would take 200 MB of the tab's memory.
  const big = path.join(tmp, 'huge.rec');
  fs.writeFileSync(big, '');
  fs.truncateSync(big, 200 * 1024 * 1024);
  await (await page.$('#pick')).uploadFile(big);
  await page.waitForFunction(() => /larger than/.test(document.getElementById('status').textContent), { timeout: 5000 });
  assert.strictEqual(await page.$eval('#status', e => e.textContent),
    'huge.rec: larger than 4 MB (200.0 MB, 209715200 bytes)');
  // One byte past the limit, dropped.
  await page.evaluate(size => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(size)], 'past.rec', { type: 'text/plain' }));
    for (const type of ['dragenter', 'dragover', 'drop'])
      document.body.dispatchEvent(new DragEvent(type, { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, LIMIT + 1);
  await page.waitForFunction(() => /past\.rec/.test(document.getElementById('status').textContent), { timeout: 5000 });
  assert.strictEqual(await page.$eval('#status', e => e.textContent), 'past.rec: larger than 4 MB (4.0 MB, 4194305 bytes)');
  await page.screenshot({ path: path.join(SHOTS, 'file-too-large.png') });
  await press(page, 'Backspace');
  assert.strictEqual(await page.$eval('#status', e => e.textContent), '', 'a key puts the word away');
  // At the limit the size is no reason to refuse.
  assert.strictEqual(await page.evaluate(n => cotaStorage.tooLarge({ name: 'at.rec', size: n }), LIMIT), '');
  assert.strictEqual(await page.evaluate(() => window.cota.ended), null, 'the game plays on');
  assert.strictEqual(await page.evaluate(() => window.cota.replaying), '');
  await context.close();
});

test('a full disk is named on the page, and the next save after space came back saves it all', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await newPage(context);
  const cdp = await page.createCDPSession();
  const origin = env.base.replace(/\/$/, '');
  await beginRun(page, 'fulldisk', 2, () => cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 }));
  await page.waitForSelector('#saving:not([hidden])', { timeout: 10000 });
  const said = await page.$eval('#saving', e => e.textContent);
  assert.match(said, /^Your runs could not be saved: /);
  assert.ok(await visible(page, '#saving'));
  await page.screenshot({ path: path.join(SHOTS, 'save-failed.png') });
  // Space again: the next step's save writes the whole run so far.
  await cdp.send('Storage.overrideQuotaForOrigin', { origin });
  await press(page, 'z');
  await page.waitForSelector('#saving[hidden]', { timeout: 10000 });
  await sleep(1000);
  const kept = await keptFiles(page);
  const saved = await savedFiles(page);
  const names = recordingsOf(kept);
  assert.strictEqual(names.length, 1);
  assert.strictEqual(saved[names[0]], kept[names[0]]);
  await context.close();
});

test('a save held up for more than 5 s is named on the page, and the next one saves', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await newPage(context);
  await beginRun(page, 'heldup', 1);
  await page.waitForFunction(() => window.cota.synced > 0, { timeout: 5000 });
  // Another connection keeps a transaction of the same store busy for 7 s:
  // the page's saves queue behind it.
  await page.evaluate(() => new Promise(resolve => {
    const req = indexedDB.open('/data');
    req.onsuccess = () => {
      const store = req.result.transaction('FILE_DATA', 'readwrite').objectStore('FILE_DATA');
      const until = Date.now() + 7000;
      const spin = () => { if (Date.now() < until) store.get('-').onsuccess = spin; };
      spin();
      resolve();
    };
  }));
  const start = Date.now();
  await press(page, 'z');
  await page.waitForFunction(() => !document.getElementById('saving').hidden, { timeout: 10000, polling: 100 });
  assert.ok(Date.now() - start >= 4500, `named after ${Date.now() - start} ms`);
  assert.strictEqual(await page.$eval('#saving', e => e.textContent),
    'Your runs could not be saved: saving took longer than 5 s. The game tries again at the next move.');
  await page.waitForFunction(() => document.getElementById('saving').hidden, { timeout: 15000, polling: 100 });
  await sleep(500);
  const kept = await keptFiles(page);
  const name = recordingsOf(kept)[0];
  assert.strictEqual((await savedFiles(page))[name], kept[name]);
  await context.close();
});

test('a reload a second after a move keeps every move of the run', async () => {
  const context = await env.browser.createBrowserContext();
  const page = await newPage(context);
  await beginRun(page, 'reloaded', 3);
  // Turns waited into the page's seventh second (past a save every five
  // seconds), then a second without a key, then the reload.
  while (await page.evaluate(() => performance.now() - window.cota.firstFrame) < 6500) await press(page, 'z');
  await sleep(1000);
  const before = await keptFiles(page);
  const name = recordingsOf(before)[0];
  assert.ok(name, 'the run has a recording');
  await page.reload({ waitUntil: 'load' });
  await page.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
  const after = await keptFiles(page);
  assert.strictEqual(after[name], before[name], 'the recording after the reload is the one before it');
  assert.ok((after[name].match(/^k /gm) || []).length >= 3, `the steps are in it:\n${after[name]}`);
  await press(page, 'F3');
  await sleep(500);
  await page.screenshot({ path: path.join(SHOTS, 'reloaded-F3.png') });
  await context.close();
});

test('lasting storage is asked for; a refusal is said on the page', async () => {
  for (const setting of ['denied', 'granted']) {
    const context = await env.browser.createBrowserContext();
    const cdp = await env.browser.target().createCDPSession();
    await cdp.send('Browser.setPermission', { permission: { name: 'persistent-storage' }, setting,
      origin: env.base.replace(/\/$/, ''), browserContextId: context.id });
    const page = await newPage(context);
    await beginRun(page, 'lasting', 1);
    await page.waitForFunction(() => window.cota.synced > 0, { timeout: 5000 });
    await sleep(500);
    const shown = await visible(page, '#lasting');
    assert.strictEqual(shown, setting === 'denied', `${setting}: the note is ${shown ? 'shown' : 'hidden'}`);
    if (shown) await page.screenshot({ path: path.join(SHOTS, 'lasting-refused.png'), fullPage: true });
    await cdp.detach();
    await context.close();
  }
});

// The file "Export runs" downloads, taken from the download folder.
async function exportRuns(page, context) {
  const dir = fs.mkdtempSync(path.join(tmp, 'download-'));
  const cdp = await env.browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir, browserContextId: context.id });
  await page.click('#export');
  let file;
  for (let i = 0; i < 100 && !file; i++) {
    await sleep(100);
    file = fs.readdirSync(dir).find(n => n.endsWith('.tar'));
  }
  await cdp.detach();
  assert.ok(file, 'a .tar file was downloaded');
  return path.join(dir, file);
}

test('"Export runs" downloads the data folder as a tar file; "Import runs" merges it and keeps what was there', async () => {
  const a = await env.browser.createBrowserContext();
  const from = await newPage(a);
  await beginRun(from, 'exported', 2);
  await press(from, 'Escape');
  await from.waitForFunction(() => window.cota.synced > 0 && window.cota.lines.length >= 0, { timeout: 5000 });
  await sleep(1500);
  const exported = await keptFiles(from);
  assert.ok(exported['cota/runs.tsv'] && exported['cota/runs.tsv'].includes('\texported\t'), 'the run is kept');
  const tarFile = await exportRuns(from, a);
  assert.match(path.basename(tarFile), /^cota-runs-\d{8}-\d{6}\.tar$/);
  // The system's tar reads it back to the same files.
  const out = fs.mkdtempSync(path.join(tmp, 'untar-'));
  execFileSync('tar', ['-xf', tarFile, '-C', out]);
  for (const [name, text] of Object.entries(exported))
    assert.strictEqual(fs.readFileSync(path.join(out, name), 'utf8'), text, name);
  const name = recordingsOf(exported)[0];

  // Another browser with a run of its own, and a recording of the same name but other moves.
  const b = await env.browser.createBrowserContext();
  const to = await newPage(b);
  await beginRun(to, 'kepthere', 1);
  await press(to, 'Escape');
  await sleep(1500);
  const clash = 'cota-recording 1\nargs cota\nname other\n';
  await to.evaluate((n, text) => Module.FS.writeFile('/data/' + n, text), name, clash);
  const here = await keptFiles(to);
  for (let round = 0; round < 2; round++) {
    await (await to.$('#import')).uploadFile(tarFile);
    await to.waitForFunction(() => /^Imported /.test(document.getElementById('kept-note').textContent), { timeout: 5000 });
    const report = await to.$eval('#kept-note', e => e.textContent);
    if (round === 0) assert.match(report, /: 0 new files, 1 recording added beside one of the same name, 1 run added\.$/);
    else assert.match(report, /: 0 new files, 0 runs added, 1 already here\.$/, 'a second import adds nothing');
    await to.evaluate(() => { document.getElementById('kept-note').textContent = ''; });
  }
  // A tar file made by the system's tar (GNU's format, a name past 100 bytes) comes in too.
  const long = `cota/recordings/20261221-101010-${'long'.repeat(30)}.rec`;
  fs.writeFileSync(path.join(out, long), exported[name]);
  const made = path.join(tmp, 'made.tar');
  execFileSync('tar', ['-cf', made, '-C', out, 'cota']);
  await (await to.$('#import')).uploadFile(made);
  await to.waitForFunction(() => /^Imported /.test(document.getElementById('kept-note').textContent), { timeout: 5000 });
  assert.match(await to.$eval('#kept-note', e => e.textContent), /^Imported made\.tar: 1 new file, 0 runs added, 1 already here\.$/);
  await sleep(1000);
  await to.reload({ waitUntil: 'load' });
  await to.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
  const merged = await keptFiles(to);
  for (const n of recordingsOf(here)) assert.strictEqual(merged[n], here[n], `${n} is as it was`);
  const beside = name.replace(/\.rec$/, '-imported.rec');
  assert.strictEqual(merged[beside], exported[name], 'the imported recording is beside the one of its name');
  assert.strictEqual(merged[long], exported[name]);
  const runs = merged['cota/runs.tsv'].split('\n').filter(Boolean);
  assert.strictEqual(runs.length, 3, merged['cota/runs.tsv']);
  assert.ok(runs[1].includes('\tkepthere\t'));
  assert.ok(runs[2].includes('\texported\t') && runs[2].endsWith('\t' + path.basename(beside)), runs[2]);
  assert.deepStrictEqual(await to.$$eval('#recordings a[download]', as => as.map(x => x.textContent)).then(l => l.sort()),
    recordingsOf(merged).map(n => path.basename(n)));
  await to.screenshot({ path: path.join(SHOTS, 'imported.png'), fullPage: true });
  await a.close();
  await b.close();
});

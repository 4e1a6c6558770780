// The page served by a board, in headless Chromium: the board beside the
// game, the handle, today's run asked of the board and its recording sent
// there when the run is left. The board is a small stand-in on 127.0.0.1
// that serves the site under /play/ as cota-server --site does.
// Run by scripts/web.sh test, which sets COTA_WEB_SITE and COTA_SHOTS.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const SITE = process.env.COTA_WEB_SITE;
const SHOTS = process.env.COTA_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'cota-shots-'));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };
const TODAY = new Date().toISOString().slice(0, 10);

let browser;
let profile;
let board;
let base;
const got = { starts: [], runs: [] };

function json(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'application/json' }).end(JSON.stringify(body));
}

function standIn(req, res) {
  const url = new URL(req.url, 'http://localhost');
  let body = '';
  req.on('data', c => { body += c; });
  req.on('end', () => {
    if (url.pathname === '/api/daily') return json(res, 200, { date: TODAY, opens: TODAY + 'T00:00:00Z', closes: '' });
    if (url.pathname === '/api/board')
      return json(res, 200, { date: url.searchParams.get('date'), runs: got.runs.length
        ? [{ handle: 'ann', outcome: 'quit', floor: 1, level: 1, moves: 1, when: '', id: 1 }] : [] });
    if (url.pathname === '/api/starts' && req.method === 'POST') {
      got.starts.push(JSON.parse(body));
      return json(res, got.starts.length > 1 ? 409 : 200, { start: 7, date: TODAY, name: 'abcdefgh', seed: 1234 });
    }
    if (url.pathname === '/api/runs' && req.method === 'POST') {
      got.runs.push({ body, handle: req.headers['x-cota-handle'], key: req.headers['x-cota-key'],
        start: req.headers['x-cota-start'] });
      return json(res, 200, { outcome: 'quit', floor: 1, level: 1, moves: 1, rank: 1 });
    }
    const name = url.pathname === '/play/' ? '/play/index.html' : url.pathname;
    const file = path.join(SITE, path.normalize(name.replace(/^\/play\//, '/')));
    if (!name.startsWith('/play/') || !file.startsWith(SITE) || !TYPES[path.extname(file)] || !fs.existsSync(file))
      return res.writeHead(404).end();
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] }).end(fs.readFileSync(file));
  });
}

test.before(async () => {
  assert.ok(SITE && fs.existsSync(SITE), 'COTA_WEB_SITE must name the built site');
  fs.mkdirSync(SHOTS, { recursive: true });
  board = http.createServer(standIn);
  await new Promise(resolve => board.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${board.address().port}/play/`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cota-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, '--hide-scrollbars', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.COTA_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: true, pipe: true, timeout: 60000 });
});

test.after(async () => {
  if (browser) await browser.close();
  if (board) board.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

async function ready(page) {
  await page.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
}

async function until(what, test, ms = 15000, lines = []) {
  const end = Date.now() + ms;
  while (!(await test())) {
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; the console:\n${lines.join('\n')}`);
    await new Promise(r => setTimeout(r, 50));
  }
}

test('served by a board, the page plays its daily run and sends the run when it is left', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  await page.goto(base, { waitUntil: 'load' });
  await ready(page);
  assert.strictEqual(await page.$eval('#board', b => b.hidden), false, 'the board panel is shown');
  assert.strictEqual(await page.$eval('#board-date', d => d.textContent), TODAY);
  // Beside the game on a wide window, the game's picture left of it.
  const side = await page.$eval('#board', b => b.getBoundingClientRect().left);
  const canvasRight = await page.$eval('#canvas', c => c.getBoundingClientRect().right);
  assert.ok(canvasRight <= side, `the canvas (right ${canvasRight}) runs under the board (left ${side})`);

  await page.type('#board-handle', 'ann');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#board-form button')]);
  await ready(page);
  // The title's fade in takes no keys: the button again until the title
  // takes its F6.
  for (let i = 0; i < 20 && got.starts.length === 0; i++) {
    await page.click('#board-play');
    const end = Date.now() + 1000;
    while (got.starts.length === 0 && Date.now() < end) await new Promise(r => setTimeout(r, 50));
  }
  await until('the board\'s start', async () => got.starts.length === 1, 1000, lines);
  const key = await page.evaluate(() => localStorage.getItem('cota-board-key'));
  assert.match(key, /^[0-9a-f]{64}$/);
  assert.deepStrictEqual(got.starts[0], { handle: 'ann', key });
  await until('the run of the board\'s name', async () =>
    (await page.evaluate(() => window.cota.lines.join('\n'))).includes('seed: abcdefgh'));
  await new Promise(r => setTimeout(r, 1500));  // the fade into the dungeon
  await page.keyboard.press('ArrowRight');
  await new Promise(r => setTimeout(r, 200));
  await page.keyboard.press('F4');
  await new Promise(r => setTimeout(r, 200));
  await page.keyboard.press('z');
  // Sent as it is played, then whole when it is left: every earlier upload
  // is the beginning of the last.
  const whole = r => /\nend quit \d+ [0-9a-f]{8}\n$/.test(r.body);
  await until('the recording sent', async () => got.runs.some(whole));
  const sent = got.runs.find(whole);
  for (const r of got.runs.slice(0, got.runs.indexOf(sent)))
    assert.ok(sent.body.startsWith(r.body), 'a batch that is not the run\'s beginning');
  assert.strictEqual(sent.handle, 'ann');
  assert.strictEqual(sent.key, key);
  assert.strictEqual(sent.start, '7');
  assert.match(sent.body, new RegExp(`^cota-recording 2\\nargs cota\\nname abcdefgh\\ndaily ${TODAY}\\ncursor 0\\n`));
  assert.match(sent.body, /\ns 1234\n/);
  assert.match(sent.body, /\nend quit \d+ [0-9a-f]{8}\n$/);
  await until('the board brought up to date', async () =>
    (await page.$eval('#board-runs', b => b.textContent)).includes('ann'));
  const shot = await page.screenshot();
  fs.writeFileSync(path.join(SHOTS, 'board.png'), shot);
  assert.ok(!lines.some(l => l.startsWith('page error')), lines.join('\n'));
  await context.close();
});

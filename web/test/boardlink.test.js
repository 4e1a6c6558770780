// The page served by the board server (cota-server --site): a run on the
// board replays in the browser from the board page's link to the end line
// the desktop's headless replay gives. Run by scripts/web.sh test, which sets:
//   COTA_WEB_SITE      the built site
//   COTA_DESKTOP       the desktop program, for the end line of the replay
//   COTA_BOARD_SERVER  cota-server
//   COTA_MAKE_DAILY    the scripted player of a day's run (its images in COTA_DATA_DIR)
//   COTA_SHOTS         where the page's screenshots go
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { execFileSync, spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const SITE = process.env.COTA_WEB_SITE;
const DESKTOP = process.env.COTA_DESKTOP;
const SERVER = process.env.COTA_BOARD_SERVER;
const MAKE_DAILY = process.env.COTA_MAKE_DAILY;
const SHOTS = process.env.COTA_SHOTS || fs.mkdtempSync(path.join(os.tmpdir(), 'cota-shots-'));

let tmp, board, port, browser;

// One request to the board: its status and body.
function request(method, route, body = '', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: route, method, headers }, res => {
      let text = '';
      res.setEncoding('utf8');
      res.on('data', d => { text += d; });
      res.on('end', () => resolve({ status: res.statusCode, body: text }));
    });
    req.on('error', reject);
    req.setTimeout(60000, () => req.destroy(new Error('no answer')));
    req.end(body);
  });
}

test.before(async () => {
  for (const [name, value] of Object.entries({ COTA_WEB_SITE: SITE, COTA_DESKTOP: DESKTOP, COTA_BOARD_SERVER: SERVER,
    COTA_MAKE_DAILY: MAKE_DAILY }))
    assert.ok(value && fs.existsSync(value), `${name} must name what scripts/web.sh test builds`);
  fs.mkdirSync(SHOTS, { recursive: true });
  tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'cota-board-'));
  board = spawn(SERVER, ['--listen', '127.0.0.1:0', '--site', SITE, '--workers', '2'],
    { env: { ...process.env, XDG_DATA_HOME: tmp }, stdio: ['ignore', 'pipe', 'inherit'] });
  port = await new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('cota-server did not start')), 20000);
    board.stdout.on('data', d => {
      said += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
  });
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${path.join(tmp, 'profile')}`, '--hide-scrollbars',
    '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: process.env.COTA_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: true, pipe: true, timeout: 60000 });
});

test.after(async () => {
  if (browser) await browser.close();
  if (board) board.kill('SIGTERM');
  if (tmp) fs.rmSync(tmp, { recursive: true, force: true });
});

test('a run on the board replays in the browser from the board page', async () => {
  const key = 'ab'.repeat(32);
  const start = await request('POST', '/api/starts', JSON.stringify({ handle: 'webby', key }));
  assert.strictEqual(start.status, 200, start.body);
  const day = JSON.parse(start.body);
  const file = path.join(tmp, 'day.rec');
  // A sealed day's run that stays on floor 1, where the start leaves it.
  execFileSync(MAKE_DAILY, [day.name, String(day.seed), day.date, file, ...(day.sealed ? ['-1', '0', '-'] : [])],
    { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_RENDER_DRIVER: 'software' } });
  const sent = await request('POST', '/api/runs', fs.readFileSync(file), {
    'X-Cota-Handle': 'webby', 'X-Cota-Key': key, 'X-Cota-Start': String(day.start) });
  assert.strictEqual(sent.status, 200, sent.body);

  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'load' });
  const link = await page.$('a[href^="/play/?replay="]');
  assert.ok(link, 'the board page links the run to the browser build');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), link.click()]);
  await page.waitForFunction(() => window.cota && window.cota.replayEnd, { timeout: 120000 });
  const end = await page.evaluate(() => window.cota.replayEnd);
  const want = execFileSync(DESKTOP, ['--replay', file, '--headless'], { encoding: 'utf8' }).trim();
  assert.strictEqual(end, want);
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(path.join(SHOTS, 'board-replay.png'), Buffer.from(url.split(',')[1], 'base64'));
});

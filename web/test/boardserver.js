// What the tests of the page served by a board share: the real cota-server
// with --site in a folder of its own, one request to it, headless Chromium,
// and a day's run of its start played by the scripted player. Run by
// scripts/web.sh test, which sets:
//   COTA_WEB_SITE      the built site
//   COTA_DESKTOP       the desktop program, for the end line of the replay
//   COTA_BOARD_SERVER  cota-server
//   COTA_MAKE_DAILY    the scripted player of a day's run (its images in COTA_DATA_DIR)
//   COTA_SHOTS         where the page's screenshots go
'use strict';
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

// The board, the browser and their folder, once start() has made them.
const board = { tmp: '', port: 0, server: null, browser: null };

// One request to the board: its status and body.
function request(method, route, body = '', headers = {}) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port: board.port, path: route, method, headers }, res => {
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

// The server with `words` beside its own, and the browser.
async function start(prefix, words) {
  for (const [name, value] of Object.entries({ COTA_WEB_SITE: SITE, COTA_DESKTOP: DESKTOP, COTA_BOARD_SERVER: SERVER,
    COTA_MAKE_DAILY: MAKE_DAILY }))
    assert.ok(value && fs.existsSync(value), `${name} must name what scripts/web.sh test builds`);
  fs.mkdirSync(SHOTS, { recursive: true });
  board.tmp = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  board.server = spawn(SERVER, ['--listen', '127.0.0.1:0', '--site', SITE, '--workers', '2', ...words],
    { env: { ...process.env, XDG_DATA_HOME: board.tmp }, stdio: ['ignore', 'pipe', 'inherit'] });
  board.port = await new Promise((resolve, reject) => {
    let said = '';
    const timer = setTimeout(() => reject(new Error('cota-server did not start')), 20000);
    board.server.stdout.on('data', d => {
      said += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (m) { clearTimeout(timer); resolve(Number(m[1])); }
    });
  });
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${path.join(board.tmp, 'profile')}`, '--hide-scrollbars',
    '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  board.browser = await puppeteer.launch({ executablePath: process.env.COTA_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: true, pipe: true, timeout: 60000 });
}

async function stop() {
  if (board.browser) await board.browser.close();
  if (board.server) board.server.kill('SIGTERM');
  if (board.tmp) fs.rmSync(board.tmp, { recursive: true, force: true });
}

// The recording of a run of `day`, the start's answer, played by the
// scripted player into `file`. A sealed day's stays on floor 1, where the
// start leaves it.
function dayRun(day, file) {
  execFileSync(MAKE_DAILY, [day.name, String(day.seed), day.date, file, ...(day.sealed ? ['-1', '0', '-'] : [])],
    { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_RENDER_DRIVER: 'software' } });
  return fs.readFileSync(file, 'utf8');
}

module.exports = { board, request, start, stop, dayRun, DESKTOP, SHOTS };

// The page served by the board server (cota-server --site): a run on the
// board replays in the browser from the board page's link to the end line
// the desktop's headless replay gives. Run by scripts/web.sh test, with the
// variables boardserver.js names.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { board, request, start, stop, dayRun, DESKTOP, SHOTS } = require('./boardserver.js');

test.before(() => start('cota-board-', []));
test.after(stop);

test('a run on the board replays in the browser from the board page', async () => {
  const key = 'ab'.repeat(32);
  const start = await request('POST', '/api/starts', JSON.stringify({ handle: 'webby', key }));
  assert.strictEqual(start.status, 200, start.body);
  const day = JSON.parse(start.body);
  const file = path.join(board.tmp, 'day.rec');
  const sent = await request('POST', '/api/runs', dayRun(day, file), {
    'X-Cota-Handle': 'webby', 'X-Cota-Key': key, 'X-Cota-Start': String(day.start) });
  assert.strictEqual(sent.status, 200, sent.body);

  const page = await board.browser.newPage();
  await page.setViewport({ width: 1280, height: 720 });
  await page.goto(`http://127.0.0.1:${board.port}/`, { waitUntil: 'load' });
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

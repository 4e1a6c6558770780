// A run watched in the browser while it is played: two pages follow one
// run on the board server (cota-server --site) as its recording goes up in
// pieces, and both play it to the end line the desktop's headless replay
// gives. Run by scripts/web.sh test, with the variables boardserver.js names.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { board, request, start, stop, dayRun, DESKTOP, SHOTS } = require('./boardserver.js');

const pause = ms => new Promise(resolve => setTimeout(resolve, ms));

async function until(what, check, ms, lines) {
  const end = Date.now() + ms;
  while (!(await check())) {
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}; the console:\n${lines.join('\n')}`);
    await pause(100);
  }
}

test.before(() => start('cota-watch-', ['--rate', '0', '--handle-rate', '0']));
test.after(stop);

test('two pages watch one run while it is played, to its last move', async () => {
  const key = 'cd'.repeat(32);
  const start = await request('POST', '/api/starts', JSON.stringify({ handle: 'live', key }));
  assert.strictEqual(start.status, 200, start.body);
  const day = JSON.parse(start.body);
  const file = path.join(board.tmp, 'day.rec');
  const whole = dayRun(day, file);
  // As the game sends a run in play: whole lines up to a check, no end line.
  const lines = whole.split('\n');
  const checks = lines.map((l, i) => (l.startsWith('c ') ? i : -1)).filter(i => i >= 0);
  assert.ok(checks.length >= 12, `a run of ${checks.length} moves is too short to watch in pieces`);
  const prefixes = [1, 2, 3, 4].map(q => lines.slice(0, checks[Math.floor(checks.length * q / 5)] + 1).join('\n') + '\n');
  const upload = async text => {
    const sent = await request('POST', '/api/runs', text, {
      'X-Cota-Handle': 'live', 'X-Cota-Key': key, 'X-Cota-Start': String(day.start) });
    assert.strictEqual(sent.status, 200, sent.body);
    return JSON.parse(sent.body);
  };
  assert.strictEqual((await upload(prefixes[0])).outcome, 'stopped');

  // The board page offers the run to be watched.
  const watchers = [];
  for (let i = 0; i < 2; i++) {
    // One tab plays at a time in a browser's storage: a context each.
    const context = await board.browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const said = [];
    page.on('console', m => said.push(m.text()));
    const grown = [];
    page.on('response', r => { if (r.url().includes('.rec?after=') && r.status() === 200) grown.push(r.url()); });
    await page.goto(`http://127.0.0.1:${board.port}/`, { waitUntil: 'load' });
    const link = await page.$(`a[href="/play/?watch=${day.start}"]`);
    assert.ok(link, 'the board page links the run in play to be watched');
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), link.click()]);
    watchers.push({ context, page, said, grown });
  }
  for (const w of watchers) {
    await until('the replay to start, live', async () =>
      (await w.page.$eval('#note', n => n.textContent)).includes('live'), 60000, w.said);
  }
  // Each piece that goes up reaches both; the replays wait for more between.
  for (const text of prefixes.slice(1)) {
    await pause(1500);
    await upload(text);
  }
  await pause(3000);
  for (const w of watchers) {
    assert.strictEqual(await w.page.evaluate(() => window.cota.replayEnd), '', 'a replay ended before its run');
    assert.ok(w.grown.length >= 2, `the page got ${w.grown.length} pieces of the run as it grew`);
  }
  const live = await watchers[0].page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  fs.writeFileSync(path.join(SHOTS, 'watch-live.png'), Buffer.from(live.split(',')[1], 'base64'));
  // The run ends: both play to its last move and its end line.
  assert.notStrictEqual((await upload(whole)).outcome, 'stopped');
  const want = execFileSync(DESKTOP, ['--replay', file, '--headless'], { encoding: 'utf8' }).trim();
  for (const w of watchers) {
    await until('the end of the run', async () => (await w.page.evaluate(() => window.cota.replayEnd)) !== '',
      60000, w.said);
    assert.strictEqual(await w.page.evaluate(() => window.cota.replayEnd), want);
    assert.ok(!w.said.some(l => l.startsWith('page error')), w.said.join('\n'));
  }
  fs.writeFileSync(path.join(SHOTS, 'watch-end.png'), await watchers[1].page.screenshot());
  for (const w of watchers) await w.context.close();
});

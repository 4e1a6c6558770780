// What the page costs: the bytes a browser transfers (each file as the site
// holds it, gzipped and brotli'd, as serve.js sends it), the time from
// loading the page to the title's first picture in headless Chromium over
// fresh loads from 127.0.0.1, and what the page costs idle, from the DevTools
// protocol's performance metrics: the renderer's main thread busy
// (TaskDuration), its processor time (ThreadTime) and the whole renderer
// process's (ProcessTime), a second at a time, on the title and in the dungeon.
//   node measure.js SITE [LOADS [IDLE_SECONDS]]
'use strict';
const fs = require('fs');
const path = require('path');
const { start } = require('./browser.js');

const [site, loadsArg = '7', idleArg = '10'] = process.argv.slice(2);
if (!site || !/^\d+$/.test(loadsArg) || !/^\d+$/.test(idleArg)) {
  console.error('usage: node measure.js SITE [LOADS [IDLE_SECONDS]]');
  process.exit(2);
}

const kb = n => (n / 1024).toFixed(0) + ' KB';
const size = f => (fs.existsSync(path.join(site, f)) ? fs.statSync(path.join(site, f)).size : NaN);
const pause = ms => new Promise(r => setTimeout(r, ms));

function sizes() {
  const game = ['cota.wasm', 'cota.js', 'cota.data'];
  const page = ['index.html', 'keys.js', 'page.js', 'storage.js', 'onetab.js', 'session.js', 'fit.js', 'touch.js', 'style.css'];
  const sum = (files, suffix) => files.reduce((n, f) => n + size(f + suffix), 0);
  console.log('file              bytes   gzipped    brotli');
  for (const f of [...game, ...page])
    console.log(`${f.padEnd(12)} ${String(size(f)).padStart(10)} ${String(size(f + '.gz')).padStart(9)} ` +
      `${String(size(f + '.br')).padStart(9)}`);
  console.log(`wasm + js + data: ${kb(sum(game, ''))}, gzipped ${kb(sum(game, '.gz'))}, brotli ${kb(sum(game, '.br'))}; ` +
    `with the page's own files: gzipped ${kb(sum([...game, ...page], '.gz'))}, brotli ${kb(sum([...game, ...page], '.br'))}`);
}

async function loads(browser, base) {
  const times = [];
  for (let i = 0; i < Number(loadsArg); i++) {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.setViewport({ width: 1280, height: 720 });
    await tab.goto(base + 'index.html');
    await tab.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
    // From the start of the navigation, as performance.now() counts.
    times.push(await tab.evaluate(() => window.cota.firstFrame));
    await context.close();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`page load to the title: median ${median.toFixed(0)} ms over ${times.length} loads ` +
    `(${times[0].toFixed(0)} to ${times[times.length - 1].toFixed(0)} ms)`);
}

// The share of one core the page's main thread used over the idle seconds.
async function idleShare(tab) {
  const client = await tab.createCDPSession();
  await client.send('Performance.enable');
  const read = async () => {
    const { metrics } = await client.send('Performance.getMetrics');
    const m = Object.fromEntries(metrics.map(x => [x.name, x.value]));
    return { task: m.TaskDuration, script: m.ScriptDuration, cpu: m.ThreadTime, process: m.ProcessTime,
      at: m.Timestamp };
  };
  const a = await read();
  await pause(Number(idleArg) * 1000);
  const b = await read();
  const wall = b.at - a.at;
  const share = k => (100 * (b[k] - a[k])) / wall;
  return { task: share('task'), cpu: share('cpu'), process: share('process'),
    script: (1000 * (b.script - a.script)) / wall };
}

async function idle(browser, base) {
  const context = await browser.createBrowserContext();
  const tab = await context.newPage();
  await tab.setViewport({ width: 1280, height: 720 });
  await tab.goto(base + 'index.html?name=idle');
  await tab.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
  await pause(2000);  // the fade in and the typed name
  const title = await idleShare(tab);
  await tab.keyboard.press('Enter');
  await tab.waitForFunction(() => window.cota.scene === 2, { timeout: 10000 });
  await pause(2000);
  const dungeon = await idleShare(tab);
  await context.close();
  const line = r => `main thread busy ${r.task.toFixed(2)} % (processor ${r.cpu.toFixed(2)} %, ` +
    `${r.script.toFixed(1)} ms of script a second), the whole renderer's processor ${r.process.toFixed(1)} %`;
  console.log(`idle page, ${idleArg} s each, in % of a core:\n  title: ${line(title)}\n  dungeon: ${line(dungeon)}`);
}

async function main() {
  sizes();
  const s = await start(site);
  try {
    await loads(s.browser, s.base);
    await idle(s.browser, s.base);
  } finally {
    await s.close();
  }
}

main().catch(e => {
  console.error(`measure: ${e.message}`);
  process.exit(1);
});

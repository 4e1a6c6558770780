// What the page costs: the bytes a browser transfers (each file gzipped, as a
// server compresses it) and the time from loading the page to the title's
// first picture in headless Chromium, over fresh loads from 127.0.0.1.
//   node measure.js SITE [LOADS]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');
const { serve } = require('../serve.js');

const [site, loadsArg = '7'] = process.argv.slice(2);
if (!site || !/^\d+$/.test(loadsArg)) {
  console.error('usage: node measure.js SITE [LOADS]');
  process.exit(2);
}

function gzipped(file) {
  return zlib.gzipSync(fs.readFileSync(path.join(site, file)), { level: 9 }).length;
}

const kb = n => (n / 1024).toFixed(0) + ' KB';

async function main() {
  const game = ['cota.wasm', 'cota.js', 'cota.data'];
  const page = ['index.html', 'page.js', 'storage.js', 'onetab.js', 'style.css'];
  let total = 0;
  console.log('file            bytes   gzipped');
  for (const f of [...game, ...page]) {
    const raw = fs.statSync(path.join(site, f)).size;
    const gz = gzipped(f);
    if (game.includes(f)) total += gz;
    console.log(`${f.padEnd(12)} ${String(raw).padStart(8)}  ${String(gz).padStart(8)}`);
  }
  const pageTotal = page.reduce((n, f) => n + gzipped(f), 0);
  console.log(`wasm + js + data gzipped: ${kb(total)}; with the page's own files: ${kb(total + pageTotal)}`);

  const server = await new Promise(resolve => {
    const s = serve(site, 0, (srv, url) => resolve({ srv, url }));
    return s;
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cota-measure-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.COTA_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: true, pipe: true });
  const times = [];
  for (let i = 0; i < Number(loadsArg); i++) {
    const context = await browser.createBrowserContext();
    const tab = await context.newPage();
    await tab.setViewport({ width: 1280, height: 720 });
    await tab.goto(server.url + 'index.html');
    await tab.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
    // From the start of the navigation, as performance.now() counts.
    times.push(await tab.evaluate(() => window.cota.firstFrame));
    await context.close();
  }
  await browser.close();
  server.srv.close();
  fs.rmSync(profile, { recursive: true, force: true });
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`page load to the title: median ${median.toFixed(0)} ms over ${times.length} loads ` +
    `(${times[0].toFixed(0)} to ${times[times.length - 1].toFixed(0)} ms)`);
}

main().catch(e => {
  console.error(`measure: ${e.message}`);
  process.exit(1);
});

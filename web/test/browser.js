// Headless Chromium with a profile of its own, and the site served beside it,
// for the page's tests and the measuring scripts.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../serve.js');

// The site on 127.0.0.1 and a browser: { browser, base, close() }.
async function start(site, extraArgs = []) {
  const server = await new Promise(resolve => {
    const s = serve(site, 0, (srv, url) => resolve({ srv, url }));
    return s;
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cota-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, '--hide-scrollbars', '--mute-audio',
    ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.COTA_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: true, pipe: true, timeout: 60000 });
  return {
    browser,
    base: server.url,
    async close() {
      await browser.close();
      server.srv.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A phone: 390x844 CSS px at three device pixels each, touch, mobile.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

module.exports = { start, PHONE };

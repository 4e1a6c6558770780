// Headless Chromium around the built site for the page's tests: the site
// served on 127.0.0.1, a browser with a profile of its own, pages that keep
// their console, and keys pressed as the keyboard sends them.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../serve.js');

const KEYS = { Return: 'Enter', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Escape: 'Escape' };
const KEY_GAP_MS = 80;  // several frames: the game takes one key a frame

const sleep = ms => new Promise(r => setTimeout(r, ms));

// { base, browser, close() } for the site folder `site`.
async function start(site) {
  const env = {};
  env.server = await new Promise(resolve => {
    const server = serve(site, 0, (s, url) => {
      env.base = url;
      resolve(server);
    });
  });
  env.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cota-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', `--user-data-dir=${env.profile}`, '--hide-scrollbars', '--mute-audio'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  env.browser = await puppeteer.launch({ executablePath: process.env.COTA_CHROMIUM || '/usr/bin/chromium', args,
    ignoreDefaultArgs: true, pipe: true, timeout: 60000 });
  env.close = async () => {
    await env.browser.close();
    env.server.close();
    fs.rmSync(env.profile, { recursive: true, force: true });
  };
  return env;
}

// A page in `context` (a browser context is one site's storage, shared by its tabs).
async function newPage(context, width = 1280, height = 720) {
  const page = await context.newPage();
  await page.setViewport({ width, height });
  page.consoleLines = [];
  page.on('console', m => page.consoleLines.push(m.text()));
  page.on('pageerror', e => page.consoleLines.push(`page error: ${e.message}`));
  return page;
}

// Loads the page and waits for the game's first picture.
async function open(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.cota && window.cota.firstFrame > 0, { timeout: 30000 });
}

async function press(page, name, count = 1) {
  for (let i = 0; i < count; i++) {
    await page.keyboard.press(KEYS[name] || name);
    await sleep(KEY_GAP_MS);
  }
}

// A phone: 390x844 CSS px at three device pixels each, touch, mobile.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

module.exports = { start, newPage, open, press, sleep, PHONE };

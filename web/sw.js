// The site kept in the browser for play without a network: every file of
// this build in a cache named after the build, served from there first. A
// new build has a new name; once it is installed the old caches go.
'use strict';
const VERSION = '@COTA_SITE_VERSION@';
const CACHE = 'cota-' + VERSION;
const FILES = [@COTA_SITE_FILES@];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(cache => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(n => n.startsWith('cota-') && n !== CACHE).map(n => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The address's settings and name are the page's business, not the file's.
  event.respondWith(caches.open(CACHE)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(hit => hit || fetch(request)));
});

// The page offline: every file of the site is kept as it was last fetched,
// and served from there when the network cannot be reached. The network
// comes first, so an update of the site is seen at once and editor.js and
// editor.wasm always come from one build.
'use strict';

const CACHE = 'pose-editor-site';
const SITE = ['./', 'index.html', 'page.css', 'page.js', 'storage.js', 'files.js', 'input.js', 'start.js',
              'editor.js', 'editor.wasm', 'editor.data'];

self.addEventListener('install', e => {
  e.waitUntil(caches.open(CACHE).then(c => c.addAll(SITE)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', e => e.waitUntil(self.clients.claim()));

self.addEventListener('fetch', e => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page is one, whatever its address's parameters.
  const key = request.mode === 'navigate' ? './' : request;
  e.respondWith(fetch(request).then(response => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then(c => c.put(key, copy)).catch(() => {});
    }
    return response;
  }, () => caches.match(key, { ignoreSearch: true }).then(kept => kept || Response.error())));
});

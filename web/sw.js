// Keeps the page's files so it opens without the network: each request goes to the network
// first (a new build is seen at once) and falls back to the copy kept from the last visit.
'use strict';

const KEEP = 'glimo-page';
const FILES = ['./', 'index.html', 'page.css', 'page.js', 'glimo.js', 'glimo.wasm', 'glimo.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(KEEP).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    fetch(event.request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(KEEP).then((cache) => cache.put(event.request, copy));
        }
        return response;
      })
      .catch(() => caches.match(event.request)),
  );
});

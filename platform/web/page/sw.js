// The game's service worker: keeps one release of the game (every file under its content-hashed
// name, and the start page) in a cache of its own, so the game starts without the network and a
// repeat visit downloads nothing. A new release arrives as a new copy of this file (its list
// differs): it fills its own cache, takes over at once and drops the old release's cache; the
// pages still showing the old release are told to reload. The cloud's calls are never cached.
'use strict';
const release = '@RELEASE@';
const files = [/* @FILES@ */];
const cacheName = 'bingo-' + release;
// The start page comes from the network when it answers in time, so a new release is seen.
const startPageTimeoutMs = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll([new Request('./', { cache: 'no-cache' }), ...files]);
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('bingo-') && name !== cacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

function isStartPage(url) {
  const scope = new URL(self.registration.scope);
  return url.pathname === scope.pathname || url.pathname === scope.pathname + 'index.html';
}

// Only this release's cache is read here, and never created: an old worker still answering a
// page must not bring back the cache a new release just dropped.
async function startPage(request) {
  try {
    const answer = await Promise.race([
      fetch(request, { cache: 'no-cache' }),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('slow')), startPageTimeoutMs)),
    ]);
    if (answer.ok) return answer;
  } catch (e) {
    // offline or too slow: the cached page of this release
  }
  return (await caches.match('./', { cacheName })) || Response.error();
}

async function releaseFile(request) {
  const cached = await caches.match(request, { cacheName, ignoreSearch: true });
  if (cached) return cached;
  return fetch(request);
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;  // the cloud's calls go straight to it
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  if (request.mode === 'navigate' || isStartPage(url)) {
    event.respondWith(startPage(request));
    return;
  }
  const name = url.pathname.slice(new URL(self.registration.scope).pathname.length);
  if (files.includes(name)) event.respondWith(releaseFile(request));
});

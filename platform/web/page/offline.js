// The page's service worker: the page opens again without a network once it
// has been loaded. Its files are kept at installation; every request of this
// site goes to the site first, so a new build shows at once, and falls back
// on the copy kept from the last answer. A file is kept once, whatever the
// address's query: the arguments change what the program does, not the file.
'use strict';

const cacheName = 'decrypt-page';
const pageFiles = [
  './',
  'index.html',
  'decrypt.js',
  'decrypt.wasm',
  'hosts.dat',
  'page.js',
  'address.js',
  'program.js',
  'key_input.js',
  'screen_painter.js',
  'fitting.js',
  'spoken.js',
];

function fileOf(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  return url.href;
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(pageFiles)));
  self.skipWaiting();
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

async function answer(request) {
  try {
    const response = await fetch(request);
    if (response.ok) await (await caches.open(cacheName)).put(fileOf(request), response.clone());
    return response;
  } catch {
    return (await caches.match(fileOf(request))) ?? Response.error();
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method === 'GET' && new URL(request.url).origin === location.origin)
    event.respondWith(answer(request));
});

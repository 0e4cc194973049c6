// The page's server (tools/web_server.py), as tools/web.sh runs it: the
// build's Brotli and gzip twins to a browser that takes them, ETags and "304 Not
// Modified", and nothing but the page's own files.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { after, before, describe, test } = require('node:test');
const h = require('./harness');

let folder;
let server;

const Page = '<!doctype html><title>t</title>';

// A page of four files: one with both twins, one with a gzip twin alone,
// and one whose twin is older than the file (a build that stopped
// half-way): that twin is never sent.
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-served-'));
  fs.writeFileSync(path.join(folder, 'index.html'), Page);
  fs.writeFileSync(path.join(folder, 'index.html.gz'), zlib.gzipSync(Page));
  fs.writeFileSync(path.join(folder, 'index.html.br'), zlib.brotliCompressSync(Page));
  fs.writeFileSync(path.join(folder, 'style.css'), 'p {}');
  fs.writeFileSync(path.join(folder, 'style.css.gz'), zlib.gzipSync('p {}'));
  fs.writeFileSync(path.join(folder, 'app.js'), 'new');
  fs.writeFileSync(path.join(folder, 'app.js.gz'), zlib.gzipSync('old'));
  const past = new Date(Date.now() - 60000);
  fs.utimesSync(path.join(folder, 'app.js.gz'), past, past);
  fs.writeFileSync(path.join(folder, '.hidden.js'), 'secret');
  fs.mkdirSync(path.join(folder, 'sub'));
  fs.writeFileSync(path.join(folder, 'sub', 'inner.js'), 'inner');
  server = await h.startServer(folder);
});

after(() => {
  if (server) server.server.close();
  fs.rmSync(folder, { recursive: true, force: true });
});

function get(pathname, headers = {}) {
  const url = new URL(server.url);
  return new Promise((resolve, reject) => {
    const request = http.request({ host: url.hostname, port: url.port, path: pathname, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
    request.end();
  });
}

describe('the page\'s server', () => {
  test('sends the Brotli twin to a browser that takes Brotli, else the gzip twin, else the file itself', async () => {
    const unpack = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (body) => body };
    // Accept-Encoding -> what the page (both twins) and the style (a gzip twin alone) are sent as.
    const cases = [
      ['gzip, deflate, br, zstd', 'br', 'gzip'],
      ['br', 'br', 'none'],
      ['gzip', 'gzip', 'gzip'],
      ['br;q=0, gzip', 'gzip', 'gzip'],
      ['*', 'br', 'gzip'],
      ['*, br;q=0', 'gzip', 'gzip'],
      ['gzip;q=0, br;q=0.5', 'br', 'none'],
      [undefined, 'none', 'none'],
      ['identity', 'none', 'none'],
      ['gzip;q=0, identity', 'none', 'none'],
    ];
    const tags = new Map();
    for (const [accept, page, style] of cases) {
      const headers = accept === undefined ? {} : { 'Accept-Encoding': accept };
      for (const [pathname, coding, body, type] of [['/', page, Page, 'text/html; charset=utf-8'],
                                                    ['/style.css', style, 'p {}', 'text/css; charset=utf-8']]) {
        const answer = await get(pathname, headers);
        assert.equal(answer.status, 200);
        assert.equal(answer.headers['content-encoding'], coding === 'none' ? undefined : coding,
                     `${pathname} for ${accept}`);
        assert.equal(answer.headers['content-type'], type);
        assert.equal(answer.headers.vary, 'Accept-Encoding');
        assert.equal(answer.headers['cache-control'], 'no-cache');
        assert.equal(unpack[coding](answer.body).toString(), body, `${pathname} for ${accept}`);
        // Each form of a file has its own ETag, the same each time.
        const key = `${pathname} ${coding}`;
        if (!tags.has(key)) tags.set(key, answer.headers.etag);
        assert.equal(answer.headers.etag, tags.get(key));
      }
    }
    assert.equal(new Set(tags.values()).size, tags.size);
  });

  test('never sends a twin older than its file', async () => {
    const answer = await get('/app.js', { 'Accept-Encoding': 'gzip' });
    assert.equal(answer.headers['content-encoding'], undefined);
    assert.equal(answer.body.toString(), 'new');
  });

  test('answers "304 Not Modified" to the ETag it gave, with no body', async () => {
    const first = await get('/app.js');
    const again = await get('/app.js', { 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    assert.equal((await get('/app.js', { 'If-None-Match': '"other"' })).status, 200);
  });

  test('serves only the page\'s own files', async () => {
    const refused = ['/../../etc/passwd', '/%2e%2e/%2e%2e/etc/passwd', '/.hidden.js', '/sub/inner.js', '/sub%2finner.js',
                     '/missing.js', '/index.html.gz', '/index.html.br', '/folder/', '//etc/passwd'];
    for (const pathname of refused) {
      const answer = await get(pathname);
      assert.equal(answer.status, 404, `${pathname} is refused`);
      assert.ok(!/secret|inner|root:/.test(answer.body.toString()), `${pathname} shows nothing`);
    }
  });
});

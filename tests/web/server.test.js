// The page's server (tools/web_server.py), as tools/web.sh runs it: the
// build's gzip twins to a browser that takes them, ETags and "304 Not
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

// A page of three files, one with a gzip twin and one whose twin is older
// than the file (a build that stopped half-way): that twin is never sent.
before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-served-'));
  fs.writeFileSync(path.join(folder, 'index.html'), '<!doctype html><title>t</title>');
  fs.writeFileSync(path.join(folder, 'index.html.gz'), zlib.gzipSync('<!doctype html><title>t</title>'));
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
  test('sends the gzip twin to a browser that takes gzip, the file itself to one that does not', async () => {
    const packed = await get('/', { 'Accept-Encoding': 'gzip, deflate, br' });
    assert.equal(packed.status, 200);
    assert.equal(packed.headers['content-encoding'], 'gzip');
    assert.equal(packed.headers['content-type'], 'text/html; charset=utf-8');
    assert.equal(packed.headers.vary, 'Accept-Encoding');
    assert.equal(packed.headers['cache-control'], 'no-cache');
    assert.equal(zlib.gunzipSync(packed.body).toString(), '<!doctype html><title>t</title>');
    for (const accept of [undefined, 'identity', 'gzip;q=0, identity']) {
      const plain = await get('/index.html', accept ? { 'Accept-Encoding': accept } : {});
      assert.equal(plain.headers['content-encoding'], undefined, `no gzip for ${accept}`);
      assert.equal(plain.body.toString(), '<!doctype html><title>t</title>');
      assert.notEqual(plain.headers.etag, packed.headers.etag, 'each form has its own ETag');
    }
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
                     '/missing.js', '/index.html.gz', '/folder/', '//etc/passwd'];
    for (const pathname of refused) {
      const answer = await get(pathname);
      assert.equal(answer.status, 404, `${pathname} is refused`);
      assert.ok(!/secret|inner|root:/.test(answer.body.toString()), `${pathname} shows nothing`);
    }
  });
});

// The web archive as a host would serve it: unpacked, each file sent with
// the Content-Type its README's table gives, the gzip twin sent instead of a
// file when the browser takes gzip, and the page started in headless
// Chromium from there. TESSERA_WEB_ARCHIVE names the archive.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { after, before, test } = require('node:test');

const WebTests = path.join(__dirname, '..', 'web');
const h = require(path.join(WebTests, 'harness'));
const { chromium } = require(require.resolve('playwright-core', { paths: [WebTests] }));

const Archive = process.env.TESSERA_WEB_ARCHIVE;
const Chromium = process.env.TESSERA_CHROMIUM || '/usr/bin/chromium';
const ChromiumArgs = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
                      '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// Content types by name ending, as the archive's README tells a host.
function readmeTypes(readme) {
  const types = new Map();
  for (const [, ending, type] of readme.matchAll(/^ {4}(\.[a-z0-9]+) +(\S.*)$/gm)) types.set(ending, type);
  return types;
}

// A static host that does what the README asks; every answer is logged.
function startHost(dir, types) {
  const answers = [];
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let name = decodeURIComponent(url.pathname.slice(1));
    if (name === '' || name.endsWith('/')) name += 'index.html';
    const file = path.resolve(dir, name);
    const type = types.get(path.extname(name));
    const answer = (status, headers, body) => {
      answers.push({ name, status, type: headers['Content-Type'], encoding: headers['Content-Encoding'] });
      response.writeHead(status, headers);
      response.end(body);
    };
    if (!file.startsWith(dir + path.sep) || !type || !fs.existsSync(file)) {
      answer(404, { 'Content-Type': 'text/plain' }, 'not found');
      return;
    }
    const headers = { 'Content-Type': type, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    let body = fs.readFileSync(file);
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(file + '.gz')) {
      body = fs.readFileSync(file + '.gz');
      headers['Content-Encoding'] = 'gzip';
    }
    answer(200, headers, body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve({ server, answers, url: `http://127.0.0.1:${server.address().port}/` }));
  });
}

let scratch;
let page;
let host;
let browser;

before(async () => {
  assert.ok(Archive, 'TESSERA_WEB_ARCHIVE names the archive');
  scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-web-archive-'));
  execFileSync('unzip', ['-q', Archive, '-d', scratch]);
  const [top] = fs.readdirSync(scratch);
  page = path.join(scratch, top);
  host = await startHost(page, readmeTypes(fs.readFileSync(path.join(page, 'README.txt'), 'utf8')));
  browser = await chromium.launch({ executablePath: Chromium, args: ChromiumArgs, headless: true });
});

after(async () => {
  if (browser) await browser.close();
  if (host) host.server.close();
  if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
});

test('the page starts from the unpacked archive, every file it asks for there', async () => {
  const tab = await h.openPage(browser, host.url);
  await h.pressPlay(tab);
  await h.waitForState(tab, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen with its menu bar');

  const readme = fs.readFileSync(path.join(page, 'README.txt'), 'utf8');
  const worker = /The page registers (\S+)\s+as\s+its\s+service\s+worker/.exec(readme);
  const scope = await tab.evaluate(async (expected) => {
    if (!expected) return (await navigator.serviceWorker.getRegistration()) ? 'registered' : null;
    const ready = await Promise.race([navigator.serviceWorker.ready,
                                      new Promise((resolve) => setTimeout(resolve, 10000, null))]);
    return ready ? ready.scope : 'not ready';
  }, worker ? worker[1] : null);
  assert.equal(scope, worker ? host.url : null, 'the service worker controls the page\'s folder, or there is none');

  const problems = tab.problems;
  await tab.context().close();
  assert.deepEqual(problems, [], 'the page reported no errors');
  assert.deepEqual(host.answers.filter((a) => a.status !== 200), [], 'every file the page asked for was there');
  const asked = new Set(host.answers.map((a) => a.name));
  for (const name of ['index.html', 'tessera.js', 'tessera.wasm', ...(worker ? [worker[1]] : [])]) {
    assert.ok(asked.has(name), `asked for ${name}`);
  }
  const wasm = host.answers.find((a) => a.name === 'tessera.wasm');
  assert.deepEqual([wasm.type, wasm.encoding], ['application/wasm', 'gzip']);
});

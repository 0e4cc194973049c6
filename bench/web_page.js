// The web page's figures, measured in headless Chromium on this machine,
// against the page as tools/web.sh serves it (tools/web_server.py: the
// build's gzip twins, ETags):
//   - the bytes a first visitor downloads, counted on the wire (headers
//     included) between the browser and the server, from the navigation to
//     the title screen with the service worker's copy of every file made;
//   - the time from navigation to the Play button, and from Play to the
//     faded-in title screen (the game's own fade takes 0.46 s), median of
//     several first visits, and the same for a start with the network off
//     after one visit;
//   - what the page costs while the title screen waits: the main thread's
//     busy time, and how often a timer wakes the program.
// Build the page first (bash tools/web.sh --build-only) and install the
// tests' driver (bash tests/web/run.sh does both). Usage:
//   node bench/web_page.js [LOADS] [IDLE_SECONDS]
'use strict';

const net = require('node:net');
const h = require('../tests/web/harness');

const loads = Number(process.argv[2] || 10);
const idleSeconds = Number(process.argv[3] || 10);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// A pass-through between the browser and the server that counts what the
// server sends, so requests of the service worker count too.
function countingProxy(target) {
  const { hostname, port } = new URL(target);
  const counter = { bytes: 0, connections: 0 };
  const proxy = net.createServer((client) => {
    counter.connections += 1;
    const upstream = net.connect(Number(port), hostname);
    client.pipe(upstream);
    upstream.on('data', (chunk) => { counter.bytes += chunk.length; });
    upstream.pipe(client);
    const close = () => { client.destroy(); upstream.destroy(); };
    client.on('error', close);
    upstream.on('error', close);
    client.on('close', close);
    upstream.on('close', close);
  });
  return new Promise((resolve) => {
    proxy.listen(0, '127.0.0.1', () => resolve({ proxy, counter, url: `http://127.0.0.1:${proxy.address().port}/` }));
  });
}

// Play is pressed the moment it is offered, by the page itself.
function pressPlayWhenOffered() {
  document.addEventListener('DOMContentLoaded', () => {
    const play = document.getElementById('play');
    new MutationObserver(() => { if (!play.disabled) play.click(); }).observe(play, { attributes: true });
  });
}

async function titleTimes(page) {
  await page.waitForFunction(() => window.tessera.running && window.tessera.state() !== null, null, { timeout: 30000 });
  await h.waitUntilStill(page, 400);
  return page.evaluate(() => ({
    ready: window.tessera.readyAt, started: window.tessera.startedAt, title: window.tessera.lastFrameAt,
  }));
}

// Until the service worker has every file: its cache holds as many as it lists.
async function waitForOfflineCopy(page) {
  await page.waitForFunction(async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const kept = await (await caches.open(names[0])).keys();
    return kept.length >= 11;
  }, null, { timeout: 30000, polling: 100 });
}

async function firstVisit(browser, proxy) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  const transferred = new Map();
  cdp.on('Network.responseReceived', (event) => transferred.set(event.requestId, { url: event.response.url, bytes: 0 }));
  cdp.on('Network.loadingFinished', (event) => {
    const entry = transferred.get(event.requestId);
    if (entry) entry.bytes = event.encodedDataLength;
  });
  await page.addInitScript(pressPlayWhenOffered);
  const before = proxy.counter.bytes;
  await page.goto(proxy.url);
  const times = await titleTimes(page);
  await waitForOfflineCopy(page);
  // What is still on its way once the copy is made is counted too.
  await page.waitForTimeout(500);
  return { context, page, times, wire: proxy.counter.bytes - before, transferred: [...transferred.values()] };
}

async function offlineStart(visit) {
  const { context, page } = visit;
  await context.setOffline(true);
  await page.reload();
  const times = await titleTimes(page);
  await context.setOffline(false);
  return times;
}

async function idleCost(page) {
  // The title screen's last deadline passes about 5 s after Play (the kit's
  // own); from then on it waits for input alone.
  await page.waitForTimeout(5000);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const metric = async () => {
    const { metrics } = await cdp.send('Performance.getMetrics');
    return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
  };
  const before = await metric();
  const wakeupsBefore = await page.evaluate(() => window.tessera.timerWakeups);
  await page.waitForTimeout(idleSeconds * 1000);
  const after = await metric();
  const wakeupsAfter = await page.evaluate(() => window.tessera.timerWakeups);
  return {
    taskMs: (after.TaskDuration - before.TaskDuration) * 1000,
    scriptMs: (after.ScriptDuration - before.ScriptDuration) * 1000,
    wakeups: wakeupsAfter - wakeupsBefore,
  };
}

function report(what, times) {
  const ready = times.map((t) => t.ready);
  const afterPlay = times.map((t) => t.title - t.started);
  console.log(`${what}: navigation to Play offered median ${median(ready).toFixed(0)} ms ` +
              `(min ${Math.min(...ready).toFixed(0)}, max ${Math.max(...ready).toFixed(0)}); ` +
              `Play to the faded-in title median ${median(afterPlay).toFixed(0)} ms ` +
              `(min ${Math.min(...afterPlay).toFixed(0)}, max ${Math.max(...afterPlay).toFixed(0)}), ${times.length} loads`);
}

(async () => {
  const server = await h.startServer();
  const proxy = await countingProxy(server.url);
  const browser = await h.launchBrowser();
  try {
    const visits = [];
    const offline = [];
    for (let i = 0; i < loads; i += 1) {
      const visit = await firstVisit(browser, proxy);
      visits.push(visit);
      offline.push(await offlineStart(visit));
      if (i < loads - 1) await visit.context.close();
    }
    const first = visits[0];
    console.log('A first visit to the title screen, as the page loaded it (gzip):');
    let total = 0;
    for (const entry of first.transferred) {
      console.log(`  ${String(entry.bytes).padStart(8)}  ${new URL(entry.url).pathname}`);
      total += entry.bytes;
    }
    console.log(`  ${String(total).padStart(8)}  by the page`);
    const wire = visits.map((v) => v.wire);
    console.log(`  ${String(median(wire)).padStart(8)}  on the wire in all, the service worker's copy included ` +
                `(median of ${loads}; min ${Math.min(...wire)}, max ${Math.max(...wire)})`);
    report('First visit', visits.map((v) => v.times));
    report('Offline start', offline);
    const last = visits[visits.length - 1];
    const idle = await idleCost(last.page);
    console.log(`Idle at the title screen for ${idleSeconds} s: main thread busy ${idle.taskMs.toFixed(1)} ms ` +
                `(script ${idle.scriptMs.toFixed(1)} ms), ${idle.wakeups} timer wake-ups of the program`);
    await last.context.close();
  } finally {
    await browser.close();
    proxy.proxy.close();
    server.server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

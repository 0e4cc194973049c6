// The web page's figures, measured in headless Chromium on this machine:
//   - the bytes transferred for the page and everything it loads, served
//     compressed with gzip as a web server would serve them;
//   - the time from navigation to the title screen on localhost (Play pressed
//     as soon as it can be), median of several loads;
//   - what the page costs while the title screen waits: the main thread's
//     busy time, and how often a timer wakes the program.
// Build the page first (bash tools/web.sh --build-only) and install the
// tests' driver (bash tests/web/run.sh does both). Usage:
//   node bench/web_page.js [LOADS] [IDLE_SECONDS]
'use strict';

const h = require('../tests/web/harness');

const loads = Number(process.argv[2] || 10);
const idleSeconds = Number(process.argv[3] || 10);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function loadOnce(browser, url) {
  const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  const transferred = new Map();
  cdp.on('Network.responseReceived', (event) => transferred.set(event.requestId, { url: event.response.url, bytes: 0 }));
  cdp.on('Network.loadingFinished', (event) => {
    const entry = transferred.get(event.requestId);
    if (entry) entry.bytes = event.encodedDataLength;
  });
  // Play is pressed the moment it is offered, by the page itself.
  await page.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      const play = document.getElementById('play');
      new MutationObserver(() => { if (!play.disabled) play.click(); }).observe(play, { attributes: true });
    });
  });
  await page.goto(url);
  await page.waitForFunction(() => window.tessera.running && window.tessera.state() !== null);
  await h.waitUntilStill(page, 400);
  const times = await page.evaluate(() => ({
    ready: window.tessera.readyAt, started: window.tessera.startedAt, title: window.tessera.lastFrameAt,
  }));
  return { context, page, cdp, times, transferred: [...transferred.values()] };
}

async function idleCost(load) {
  const { page, cdp } = load;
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

(async () => {
  const server = await h.startServer();
  const browser = await h.launchBrowser();
  try {
    const results = [];
    for (let i = 0; i < loads; i += 1) {
      const load = await loadOnce(browser, server.url);
      results.push(load);
      if (i < loads - 1) await load.context.close();
    }
    const last = results[results.length - 1];
    console.log('Bytes transferred (gzip), first load:');
    let total = 0;
    for (const entry of results[0].transferred) {
      console.log(`  ${String(entry.bytes).padStart(8)}  ${new URL(entry.url).pathname}`);
      total += entry.bytes;
    }
    console.log(`  ${String(total).padStart(8)}  in all`);
    const title = results.map((r) => r.times.title);
    const ready = results.map((r) => r.times.ready);
    const afterPlay = results.map((r) => r.times.title - r.times.started);
    console.log(`Navigation to Play ready: median ${median(ready).toFixed(0)} ms`);
    console.log(`Navigation to the title screen (faded in, Play pressed when offered): median ${median(title).toFixed(0)} ms ` +
                `(min ${Math.min(...title).toFixed(0)}, max ${Math.max(...title).toFixed(0)}, ${loads} loads)`);
    console.log(`Play pressed to the title screen: median ${median(afterPlay).toFixed(0)} ms`);
    const idle = await idleCost(last);
    console.log(`Idle at the title screen for ${idleSeconds} s: main thread busy ${idle.taskMs.toFixed(1)} ms ` +
                `(script ${idle.scriptMs.toFixed(1)} ms), ${idle.wakeups} timer wake-ups of the program`);
    await last.context.close();
  } finally {
    await browser.close();
    server.server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

// The page's hints, measured in headless Chromium on this machine against the
// page as tools/web.sh serves it: the time from pressing H to the hint's
// outline on a fresh game of 4 x 4 and of 5 x 5 (H pressed 5 s after GO!,
// the difficulty chosen just before), with the solver's tables not kept in
// the browser yet (cold: a new profile's first visit, so they are built from
// the moment the difficulty is chosen) and kept (warm: the same profile
// reloaded); then H again at once after a slide off the hint's way, while
// the shortest way from the deal is measured (the first slide asks for it),
// and how long that measure took; and the page's solver's heaps (their
// WebAssembly memory: the browser's own measure of a worker needs a
// cross-origin isolated page): the most the hint worker and the builder
// held together, and the hint worker's at the end.
// Cold, the hint worker answers without the side's tables (not shortest)
// while the builder builds them: a cold 5 x 5 round builds both sides'
// tables, a minute or more here, and its measure waits for them.
// Build the page first (bash tools/web.sh --build-only) and install the
// tests' driver (bash tests/web/run.sh does both). Usage:
//   node bench/web_hints.js [ROUNDS] [SIDES]     e.g. node bench/web_hints.js 3 4
'use strict';

const h = require('../tests/web/harness');

const rounds = Number(process.argv[2] || 1);
const sides = (process.argv[3] || '4,5').split(',').map(Number);

// Where to click: the DIFFICULTY button and its items by side, GO!.
const DifficultyButton = { x: 188, y: 17 };
const DifficultyItem = { 3: { x: 209, y: 33 }, 4: { x: 209, y: 44 }, 5: { x: 209, y: 55 } };
const Go = { x: 260, y: 17 };
const PressAfterGoMs = 5000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

// The time from H going down to the status the outline comes with, in the
// page's own clock.
async function timedHint(page) {
  await page.evaluate(() => {
    window.hintTiming = { pressed: 0, shown: 0 };
    const listener = (event) => {
      if (event.code !== 'KeyH') return;
      window.removeEventListener('keydown', listener, { capture: true });
      window.hintTiming.pressed = performance.now();
      const look = () => {
        if (window.tessera.status.hint_tile) window.hintTiming.shown = performance.now();
        else setTimeout(look, 1);
      };
      look();
    };
    window.addEventListener('keydown', listener, { capture: true });
  });
  await page.keyboard.press('KeyH');
  await page.waitForFunction(() => window.hintTiming.shown > 0, null, { timeout: 600000, polling: 50 });
  return page.evaluate(() => window.hintTiming.shown - window.hintTiming.pressed);
}

// Where each arrow takes its tile from: Up slides the tile below the gap.
const ArrowSource = { ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [1, 0], ArrowRight: [-1, 0] };

// A slide of a tile other than the hinted one, so the next hint is asked of
// the solver; the first slide also asks for the shortest way from the deal.
async function slideOffTheHint(page, side) {
  const s = await h.state(page);
  let gap = null;
  for (let c = 0; c < side; c += 1) for (let r = 0; r < side; r += 1) if (s.board[c][r].Number === 0) gap = [c, r];
  const arrow = Object.keys(ArrowSource).find((key) => {
    const [c, r] = [gap[0] + ArrowSource[key][0], gap[1] + ArrowSource[key][1]];
    return c >= 0 && c < side && r >= 0 && r < side && s.board[c][r].Number !== s.hint_tile;
  });
  await page.keyboard.press(arrow);
  await h.waitForState(page, (st) => st.moves === s.moves + 1, 'the slide');
  await h.waitForSteadyBoard(page);
}

// Play, the side chosen, GO!, and H 5 s after it; then a slide and H again
// at once, while the shortest way from the deal is being measured.
async function hintTimes(page, side) {
  await h.pressPlay(page);
  await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen', 30000);
  await h.clickScreen(page, DifficultyButton.x, DifficultyButton.y);
  await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the DIFFICULTY menu');
  await h.clickScreen(page, DifficultyItem[side].x, DifficultyItem[side].y);
  await h.waitForState(page, (s) => s.GridSize === side && !s.menus.some((m) => m.Open), `a side of ${side}`);
  await h.clickScreen(page, Go.x, Go.y);
  const goAt = Date.now();
  await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible && s.TileWidth > 0, 'a new board');
  await h.waitForSteadyBoard(page);
  await page.waitForTimeout(Math.max(0, PressAfterGoMs - (Date.now() - goAt)));
  const ms = await timedHint(page);
  await slideOffTheHint(page, side);
  const afterSlideMs = await timedHint(page);
  // The measure of the deal: the newest measure answered.
  await page.waitForFunction(() => window.tessera.solver.took.filter((t) => t.kind === 'measure').length >= 2, null,
                             { timeout: 600000, polling: 100 });
  return page.evaluate(([first, second]) => {
    const solver = window.tessera.solver;
    const measures = solver.took.filter((t) => t.kind === 'measure');
    const hints = solver.took.filter((t) => t.kind === 'hint');
    return {
      shortest: hints.map((t) => (t.shortest ? 'shortest' : 'not shortest')),
      heap: solver.heap,
      ms: first,
      afterSlideMs: second,
      // The title screen's Easy asks for the goal of 3 x 3, the choice for the side's.
      tablesMs: measures[1].ms,
      measureMs: measures[measures.length - 1].ms,
      memory: solver.memory,
      tables: solver.tables.map((t) => `${t.name} ${t.event} (${t.by})`),
    };
  }, [ms, afterSlideMs]);
}

function report(what, figures) {
  const line = (values) => `median ${median(values).toFixed(0)} ms (min ${Math.min(...values).toFixed(0)}, ` +
                           `max ${Math.max(...values).toFixed(0)})`;
  const memory = Math.max(...figures.map((f) => f.memory));
  const heap = Math.max(...figures.map((f) => f.heap));
  const mib = (bytes) => (bytes / (1 << 20)).toFixed(1) + ' MiB';
  console.log(`${what}, ${figures.length} rounds:\n` +
              `  the side's tables made or read, from the choice, in ${line(figures.map((f) => f.tablesMs))}\n` +
              `  H 5 s after GO! to the outline ${line(figures.map((f) => f.ms))}\n` +
              `  H at once after a slide off the hint's way ${line(figures.map((f) => f.afterSlideMs))}\n` +
              `  the shortest way from the deal measured in ${line(figures.map((f) => f.measureMs))}\n` +
              `  the hints: ${figures[0].shortest.join(', ')}\n` +
              `  the workers' heaps at most ${mib(memory)} together, the hint worker's ${mib(heap)} at the end; ` +
              `their tables: ${figures[0].tables.join(', ')}`);
}

(async () => {
  const server = await h.startServer();
  const browser = await h.launchBrowser();
  try {
    for (const side of sides) {
      const cold = [];
      const warm = [];
      for (let round = 0; round < rounds; round += 1) {
        const context = await browser.newContext({ viewport: { width: 960, height: 720 } });
        const page = await h.openPage(browser, server.url, { context });
        cold.push(await hintTimes(page, side));
        // The tables are kept before the page goes.
        await page.waitForFunction((n) => window.tessera.solver.tables.filter((t) => t.event === 'kept').length >= n,
                                   side === 5 ? 3 : 2, { timeout: 120000, polling: 100 });
        await page.reload();
        warm.push(await hintTimes(page, side));
        await context.close();
      }
      report(`${side} x ${side}, cold`, cold);
      report(`${side} x ${side}, warm`, warm);
    }
  } finally {
    await browser.close();
    server.server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});

// What the page's tests share: the page's server for build/web/page on this
// machine only, Debian's Chromium driven headless by playwright-core (no
// browser of its own is downloaded), and helpers that play the game through
// real mouse, touch and key events and read the machine back through
// window.tessera.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { execFileSync, spawn } = require('node:child_process');
const { chromium } = require('playwright-core');

const Root = path.resolve(__dirname, '..', '..');
const PageDir = process.env.TESSERA_WEB_PAGE || path.join(Root, 'build', 'web', 'page');
const Chromium = process.env.TESSERA_CHROMIUM || '/usr/bin/chromium';
const Headless = process.env.TESSERA_HEADLESS || path.join(Root, 'build', 'release', 'frontends', 'headless', 'tessera-headless');
const ChromiumArgs = ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                      '--disable-sync', '--no-first-run'];

const ScreenWidth = 320;
const ScreenHeight = 200;

// Serves the page's folder on 127.0.0.1 at a free port with the project's own
// server (tools/web_server.py, as tools/web.sh serves it: the build's gzip
// twins, ETags, no-cache). Gives { server: { close() }, url }.
function startServer(dir = PageDir) {
  const child = spawn('/usr/bin/python3', [path.join(Root, 'tools', 'web_server.py'), '--port', '0', '--quiet', dir],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let errors = '';
  child.stderr.on('data', (chunk) => { errors += chunk; });
  return new Promise((resolve, reject) => {
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const newline = out.indexOf('\n');
      if (newline >= 0) resolve({ server: { close: () => child.kill() }, url: out.slice(0, newline).trim() });
    });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the page's server ended (${code}): ${errors}`)));
  });
}

function launchBrowser() {
  return chromium.launch({ executablePath: Chromium, args: ChromiumArgs, headless: true });
}

// A browser with a profile of its own in `folder` (not a private window),
// as one context.
function launchProfile(folder, options = {}) {
  return chromium.launchPersistentContext(folder, { executablePath: Chromium, args: ChromiumArgs, headless: true,
                                                    ...options });
}

// A page whose console errors and uncaught exceptions are collected in
// page.problems; `init` runs in the page before any of its scripts.
async function openPage(browser, url, { init, viewport = { width: 960, height: 720 }, context } = {}) {
  const owner = context || (await browser.newContext({ viewport }));
  const page = await owner.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push('console error: ' + message.text());
  });
  page.on('pageerror', (error) => page.problems.push('page error: ' + error.message));
  if (init) await page.addInitScript(init);
  await page.goto(url);
  return page;
}

async function pressPlay(page) {
  await page.waitForSelector('#play:enabled', { timeout: 20000 });
  await page.click('#play');
  await page.waitForFunction(() => window.tessera && window.tessera.running && window.tessera.state() !== null);
}

function state(page) {
  return page.evaluate(() => window.tessera.state());
}

// The title screen once its menu bar takes presses: the game's fade is over
// and its loop reads input (with the companion, its status says so; before
// that a key or a tap on the bar is lost, as the game clears its queue).
function waitForTitle(page, what = 'the title screen with its menu bar taking presses') {
  return waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500 && s.bar_shown !== false, what);
}

// Waits until `test(state)` holds for the game's state; gives the state.
async function waitForState(page, test, what, timeoutMs = 15000) {
  const started = Date.now();
  let last = null;
  for (;;) {
    last = await state(page);
    if (last && test(last)) return last;
    if (Date.now() - started > timeoutMs) {
      throw new Error(`waited ${timeoutMs} ms for ${what}; the state was ${JSON.stringify(summary(last))}`);
    }
    await page.waitForTimeout(25);
  }
}

// Waits until the machine's clock stands still (the game waits for input
// with nothing else due), after at least `afterMs` of clock time.
async function waitUntilStill(page, afterMs = 0, timeoutMs = 15000) {
  const started = Date.now();
  let previous = null;
  for (;;) {
    const now = await state(page);
    if (now && previous && now.clock_ms === previous.clock_ms && now.clock_ms >= afterMs) return now;
    if (Date.now() - started > timeoutMs) throw new Error('the game did not come to rest');
    previous = now;
    await page.waitForTimeout(250);
  }
}

// Waits until a started game's board has stopped changing (the shuffle and
// any slide are over): the same board in polls 200 ms apart.
async function waitForSteadyBoard(page, timeoutMs = 15000) {
  const started = Date.now();
  let previous = null;
  for (;;) {
    const now = await state(page);
    if (now && now.GameStarted && now.TileWidth > 0 && previous &&
        JSON.stringify(now.board) === JSON.stringify(previous.board)) return now;
    if (Date.now() - started > timeoutMs) throw new Error('the board did not come to rest');
    previous = now;
    await page.waitForTimeout(200);
  }
}

function summary(s) {
  if (!s) return s;
  const { board, buttons, menus, ...rest } = s;
  return rest;
}

// The page point over the middle of screen pixel (x, y).
async function pagePoint(page, x, y) {
  const box = await page.locator('#screen').boundingBox();
  return { x: box.x + ((x + 0.5) * box.width) / ScreenWidth, y: box.y + ((y + 0.5) * box.height) / ScreenHeight };
}

async function clickScreen(page, x, y, options = {}) {
  const point = await pagePoint(page, x, y);
  await page.mouse.move(point.x, point.y);
  await page.mouse.down(options);
  await page.waitForTimeout(30);
  await page.mouse.up(options);
}

// A phone's browser: a touch screen, no mouse, the page at its width.
const Phone = { portrait: { width: 390, height: 844 }, landscape: { width: 844, height: 390 } };

function phoneContext(browser, viewport = Phone.portrait) {
  return browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
}

// A finger's tap over the middle of screen pixel (x, y).
async function tapScreen(page, x, y) {
  const point = await pagePoint(page, x, y);
  await page.touchscreen.tap(point.x, point.y);
}

// Fingers moved over the page as the touch screen reports them: `strokes`
// is one list of page points for each finger, all of the same length; the
// fingers go down at their first points together, move through the rest
// and lift.
async function touchStrokes(page, strokes) {
  const cdp = await page.context().newCDPSession(page);
  const at = (step) => strokes.map((points, id) => ({ x: points[step].x, y: points[step].y, id }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let step = 1; step < strokes[0].length; step += 1) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(step) });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Page points from `from` to `to` (screen pixels) in `steps` even steps.
async function screenPath(page, from, to, steps = 6) {
  const points = [];
  for (let i = 0; i <= steps; i += 1) {
    points.push(await pagePoint(page, from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps));
  }
  return points;
}

// The screen as the headless runner shoots it after `script` (its shot
// command names the file SHOT): RGB triples, row by row. The game runs in a
// folder of its own holding `files` ({ name: { bytes, mode } }).
function headlessScreen(script, { gameArguments = [], files = {} } = {}) {
  const dir = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'tessera-web-'));
  try {
    const game = path.join(dir, 'game');
    fs.mkdirSync(game);
    for (const [name, file] of Object.entries(files)) {
      fs.writeFileSync(path.join(game, name), file.bytes);
      if (file.mode !== undefined) fs.chmodSync(path.join(game, name), file.mode);
    }
    const scriptPath = path.join(dir, 'script.txt');
    const shotPath = path.join(dir, 'shot.png');
    fs.writeFileSync(scriptPath, script.replace('SHOT', shotPath));
    try {
      execFileSync(Headless, ['--script', scriptPath, '--grace', '0', '--', ...gameArguments],
                   { stdio: 'pipe', cwd: game });
    } catch (error) {
      // The script ends before the program does: status 3 is expected.
      if (error.status !== 3) throw error;
    }
    const rgb = execFileSync('/usr/bin/python3', ['-c',
      'import sys\nfrom PIL import Image\nimage = Image.open(sys.argv[1]).convert("RGB")\n' +
      'sys.stdout.write("%d %d\\n" % image.size)\nsys.stdout.flush()\nsys.stdout.buffer.write(image.tobytes())',
      shotPath], { maxBuffer: 16 * 1024 * 1024 });
    const newline = rgb.indexOf(10);
    const [width, height] = rgb.subarray(0, newline).toString().split(' ').map(Number);
    return { width, height, rgb: rgb.subarray(newline + 1) };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The machine's screen as the kit holds it (no mouse cursor), or with
// `which` 'canvas' what the page put on its canvas (the cursor included).
async function pageScreen(page, which = 'screen') {
  const screen = await page.evaluate((name) => {
    const s = window.tessera[name]();
    return { width: s.width, height: s.height, rgb: Array.from(s.rgb) };
  }, which);
  return { width: screen.width, height: screen.height, rgb: Buffer.from(screen.rgb) };
}

// How many pixels differ, where the first one is, and the box around all.
function compareScreens(a, b, { withBox = false } = {}) {
  if (a.width !== b.width || a.height !== b.height) return { differing: -1, first: null };
  let differing = 0;
  let first = null;
  const box = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
  for (let i = 0; i < a.width * a.height; i += 1) {
    if (a.rgb[3 * i] !== b.rgb[3 * i] || a.rgb[3 * i + 1] !== b.rgb[3 * i + 1] || a.rgb[3 * i + 2] !== b.rgb[3 * i + 2]) {
      differing += 1;
      const x = i % a.width;
      const y = Math.floor(i / a.width);
      if (!first) first = { x, y };
      box.left = Math.min(box.left, x);
      box.top = Math.min(box.top, y);
      box.right = Math.max(box.right, x);
      box.bottom = Math.max(box.bottom, y);
    }
  }
  return withBox ? { differing, first, box: differing ? box : null } : { differing, first };
}

// The page's server and a headless browser for a test file: started before its
// tests, closed after them. Read `.server` and `.browser` inside the tests.
function serverAndBrowser() {
  const { after, before } = require('node:test');
  const shared = { server: null, browser: null };
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    if (shared.browser) await shared.browser.close();
    if (shared.server) shared.server.server.close();
  });
  return shared;
}

// The board as a GridSize x GridSize array of Numbers, [column][row].
function boardNumbers(s) {
  const size = s.GridSize;
  return s.board.slice(0, size).map((column) => column.slice(0, size).map((cell) => cell.Number));
}

module.exports = {
  PageDir, Headless, ScreenWidth, ScreenHeight,
  startServer, launchBrowser, serverAndBrowser, launchProfile, openPage, pressPlay, state, waitForState, waitForTitle, waitUntilStill, waitForSteadyBoard,
  clickScreen, pagePoint, Phone, phoneContext, tapScreen, touchStrokes, screenPath,
  headlessScreen, pageScreen, compareScreens, boardNumbers, summary,
};

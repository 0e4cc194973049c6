// The game in its web page, played in headless Chromium through real mouse
// and key events: start-up, menus, a game, the files kept in the browser's
// storage, the end and a new run, what the screen shows against the headless
// runner, and the page under a browser that lacks what it needs.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { describe, test } = require('node:test');
const h = require('./harness');

// Places on the screen (320 x 200 pixels).
const Project = { x: 40, y: 17 };
const Go = { x: 260, y: 17 };
const LoadItem = { x: 40, y: 35 };
const SaveItem = { x: 40, y: 44 };
const QuitItem = { x: 40, y: 66 };
const ProjectMenuKey = 1;

// The game's sounds: each voice file's one block of 8-bit samples, played
// at 1,000,000 / (256 - time constant) samples a second.
const VoiceFiles = fs.readdirSync(path.join(__dirname, '..', '..', 'assets'))
  .filter((name) => /^sound\d\.voc$/.test(name))
  .map((name) => {
    const voc = fs.readFileSync(path.join(__dirname, '..', '..', 'assets', name));
    const block = voc.readUInt16LE(20);
    const length = voc[block + 1] | (voc[block + 2] << 8) | (voc[block + 3] << 16);
    return { rate: Math.floor(1000000 / (256 - voc[block + 4])), samples: length - 2 };
  });

const shared = h.serverAndBrowser();

async function titlePage(options = {}) {
  const page = await h.openPage(shared.browser, shared.server.url + (options.query || ''), options);
  await pressPlayToTitle(page);
  return page;
}

async function pressPlayToTitle(page) {
  await h.pressPlay(page);
  await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen with its menu bar');
}

async function closePage(page) {
  const problems = page.problems;
  await page.context().close();
  assert.deepEqual(problems, [], 'the page reported no errors');
}

// The gap's cell and a tile next to it, on the board as laid out.
function gapAndNeighbour(s) {
  const size = s.GridSize;
  for (let c = 0; c < size; c += 1) {
    for (let r = 0; r < size; r += 1) {
      if (s.board[c][r].Number !== 0) continue;
      const neighbour = c > 0 ? [c - 1, r] : [c + 1, r];
      return { gap: [c, r], tile: neighbour };
    }
  }
  throw new Error('no gap on the board');
}

// The closing screen's question, in text mode, after the wipe.
async function waitForClosingPrompt(page) {
  await page.waitForFunction(() => /print out an order form\? \(Y\/N\):/.test(window.tessera.text() || ''), null,
                             { timeout: 20000 });
  assert.equal((await h.state(page)).mode, 'text');
}

async function startGame(page) {
  await h.clickScreen(page, Go.x, Go.y);
  await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible && s.TileWidth > 0, 'a new board');
  return h.waitForSteadyBoard(page);
}

async function slideNextToGap(page) {
  const before = await h.waitForSteadyBoard(page);
  const { gap, tile } = gapAndNeighbour(before);
  const cell = before.board[tile[0]][tile[1]];
  const number = cell.Number;
  await h.clickScreen(page, cell.X + Math.floor(before.TileWidth / 2), cell.Y + Math.floor(before.TileHeight / 2));
  const after = await h.waitForState(page, (s) => s.board[gap[0]][gap[1]].Number === number,
                                     `tile ${number} sliding into the gap`);
  assert.equal(after.board[tile[0]][tile[1]].Number, 0, 'the gap moved to where the tile was');
  return after;
}

describe('the page', () => {
  test('loads without console errors, offers Play, and shows the title screen once it is pressed', async () => {
    const page = await h.openPage(shared.browser, shared.server.url);
    await page.waitForSelector('#play:enabled', { timeout: 20000 });
    assert.equal(await page.isVisible('#play'), true);
    assert.equal(await page.evaluate(() => window.tessera.running), false, 'nothing runs before Play');
    await page.click('#play');
    const s = await h.waitForState(page, (st) => st.MenuVisible && st.clock_ms >= 500, 'the title screen');
    assert.equal(s.mode, 'graphics');
    assert.equal(s.PictureIndex, 1, 'Earth is the first picture');
    assert.equal(s.GameStarted, false);
    assert.equal(await page.isVisible('#cover'), false);
    // The start-up sound went to Web Audio whole, at its voice file's rate.
    const played = await page.evaluate(() => window.tessera.audio.played);
    assert.ok(played.length >= 1, 'a sound was played');
    for (const sound of played) assert.ok(VoiceFiles.some((voice) => voice.rate === sound.rate &&
                                                                        voice.samples === sound.length),
                                          `${JSON.stringify(sound)} is one of the voice files`);
    await closePage(page);
  });

  test('shows the same pixels as the headless runner on the still title screen', async () => {
    const page = await titlePage();
    await h.waitUntilStill(page, 500);
    const shown = await h.pageScreen(page);
    const shot = h.headlessScreen('wait 2000\nshot SHOT\n');
    assert.equal(shown.width, h.ScreenWidth);
    assert.equal(shown.height, h.ScreenHeight);
    assert.deepEqual(h.compareScreens(shown, shot), { differing: 0, first: null });
    // The canvas has the same pixels, but for the mouse cursor drawn over
    // them: at most its 12 x 19 arrow differs.
    const canvas = await h.pageScreen(page, 'canvas');
    const { box: cursor } = h.compareScreens(canvas, shot, { withBox: true });
    assert.ok(cursor === null || (cursor.right - cursor.left < 12 && cursor.bottom - cursor.top < 19),
              `the canvas differs beyond the cursor: ${JSON.stringify(cursor)}`);
    // The picture is shown at 4:3.
    const box = await page.locator('#screen').boundingBox();
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `canvas shape ${box.width} x ${box.height}`);
    await closePage(page);
  });

  test('takes the picture number from the query string', async () => {
    const page = await titlePage({ query: '?picture=3' });
    const s = await h.state(page);
    assert.equal(s.PictureIndex, 3);
    await closePage(page);
  });

  test('opens the PROJECT menu on a click', async () => {
    const page = await titlePage();
    await h.clickScreen(page, Project.x, Project.y);
    const s = await h.waitForState(page, (st) => st.menus.some((m) => m.Open), 'an open menu');
    const open = s.menus.filter((m) => m.Open);
    assert.equal(open.length, 1);
    assert.equal(open[0].Key, ProjectMenuKey, 'the PROJECT menu');
    assert.match(open[0].Items, /Load Session@Save Session@About@Quit@/);
    await closePage(page);
  });

  test('starts a game on GO!, slides a tile, and brings the menu bar back on Esc', async () => {
    const page = await titlePage();
    const started = await startGame(page);
    const numbers = h.boardNumbers(started).flat();
    assert.deepEqual([...numbers].sort((a, b) => a - b), [...Array(9).keys()], 'a 3 x 3 board of tiles 0 to 8');
    await slideNextToGap(page);
    await page.keyboard.press('Escape');
    await h.waitForState(page, (s) => s.MenuVisible, 'the menu bar after Esc');
    await closePage(page);
  });

  test('ends on Quit through the closing screen, and plays again from the start', async () => {
    const page = await titlePage();
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'an open menu');
    await h.clickScreen(page, QuitItem.x, QuitItem.y);
    await waitForClosingPrompt(page);
    await page.keyboard.press('KeyN');
    await page.waitForFunction(() => !window.tessera.running, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.tessera.exitCode), 0);
    assert.deepEqual(await page.evaluate(() => window.tessera.printed), [], 'nothing printed on "n"');
    await page.waitForSelector('#again', { state: 'visible' });
    await page.click('#again');
    await page.waitForFunction(() => window.tessera.running && window.tessera.runs === 2);
    const s = await h.waitForState(page, (st) => st.MenuVisible && st.clock_ms >= 500, 'the title screen again');
    assert.equal(s.GameStarted, false);
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (st) => st.menus.some((m) => m.Open), 'an open menu in the new run');
    await closePage(page);
  });

  test('sleeps while the title screen waits: no timer wakes the program, no frame is drawn', async () => {
    const page = await titlePage();
    await h.waitUntilStill(page, 500);
    const before = await page.evaluate(() => [window.tessera.timerWakeups, window.tessera.framesShown]);
    await page.waitForTimeout(1500);
    const after = await page.evaluate(() => [window.tessera.timerWakeups, window.tessera.framesShown]);
    assert.deepEqual(after, before);
    await closePage(page);
  });
});

describe('the page through what a browser does to it', () => {
  test('keeps the picture 4:3 and the clicks in place when the window is resized', async () => {
    const page = await titlePage();
    await page.setViewportSize({ width: 500, height: 900 });
    await page.waitForTimeout(100);
    const box = await page.locator('#screen').boundingBox();
    assert.ok(Math.abs(box.width - 500) <= 1, `fills the width: ${box.width}`);
    assert.ok(Math.abs(box.width / box.height - 4 / 3) < 0.01, `canvas shape ${box.width} x ${box.height}`);
    // Upright, the picture at the top and the panel right under it, the
    // rest of the height below them.
    assert.ok(box.y <= 1, `at the top: ${box.y}`);
    const panel = await page.locator('#panel').boundingBox();
    assert.ok(panel.y >= box.y + box.height && panel.y - (box.y + box.height) <= 16, 'the panel right under it');
    assert.ok(panel.y + panel.height < 900 - 100, 'room left below');
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open && m.Key === ProjectMenuKey), 'the PROJECT menu');
    await closePage(page);
  });

  test('goes on after the tab was frozen in the background', async () => {
    const page = await titlePage();
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Page.setWebLifecycleState', { state: 'frozen' });
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await cdp.send('Page.setWebLifecycleState', { state: 'active' });
    await startGame(page);
    await slideNextToGap(page);
    await closePage(page);
  });

  test('plays on silently after its audio context is lost, and revives it on the next click', async () => {
    const page = await titlePage();
    await page.evaluate(() => window.tessera.audio.context && window.tessera.audio.context.close());
    await h.clickScreen(page, Project.x, Project.y);   // a menu's sound, into a closed context
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'an open menu');
    await h.clickScreen(page, Project.x, Project.y);
    await startGame(page);
    await slideNextToGap(page);
    assert.equal(await page.evaluate(() => window.tessera.audio.context.state !== 'closed'), true,
                 'a click brought a new audio context');
    await closePage(page);
  });

  test('says so on the page when the browser has no WebAssembly', async () => {
    const page = await h.openPage(shared.browser, shared.server.url, { init: () => { delete window.WebAssembly; } });
    await page.waitForSelector('#message', { state: 'visible' });
    assert.match(await page.textContent('#message'), /needs WebAssembly/);
    assert.equal(await page.isVisible('#play'), false);
    await closePage(page);
  });

  // However the browser withholds its storage, the page says so and the
  // game runs; a game started in it plays.
  const withheldStorage = [
    ['switched off', () => {
      Object.defineProperty(window, 'indexedDB', {
        get() { throw new DOMException('storage is switched off', 'SecurityError'); },
      });
    }],
    ['failing to open', () => {
      IDBFactory.prototype.open = function () {
        const request = {};
        setTimeout(() => {
          request.error = new DOMException('the storage is refused', 'UnknownError');
          if (request.onerror) request.onerror();
        }, 10);
        return request;
      };
    }],
    ['never answering', () => {
      IDBFactory.prototype.open = function () { return {}; };
    }],
  ];
  for (const [how, init] of withheldStorage) {
    test(`says so on the page when storage is ${how}, and the game still runs`, async () => {
      const page = await titlePage({ init });
      await page.waitForSelector('#notice', { state: 'visible' });
      assert.match(await page.textContent('#notice'), /keeps no storage/);
      await page.click('#notice-close');
      assert.equal(await page.isVisible('#notice'), false);
      await startGame(page);
      await slideNextToGap(page);
      await closePage(page);
    });
  }
});

const Soon = 5000;

describe('the game\'s files and its end in the page', () => {
  async function save(page) {
    await page.keyboard.press('Escape');   // the menu bar back
    await h.waitForState(page, (s) => s.MenuVisible, 'the menu bar');
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.clickScreen(page, SaveItem.x, SaveItem.y);
  }

  test('keeps a saved game across a reload: Save Session, reload, Load Session', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await h.openPage(shared.browser, shared.server.url, { context });
    await h.pressPlay(page);
    await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen');
    await startGame(page);
    const played = await slideNextToGap(page);
    await save(page);
    await page.waitForFunction(async () => {
      const request = indexedDB.open('tessera');
      const db = await new Promise((resolve) => { request.onsuccess = () => resolve(request.result); });
      const names = await new Promise((resolve) => {
        const keys = db.transaction('files').objectStore('files').getAllKeys();
        keys.onsuccess = () => resolve(keys.result);
      });
      db.close();
      return names.includes('qorsave.dat');
    }, null, { timeout: Soon });

    await page.reload();
    await h.pressPlay(page);
    await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen after the reload');
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.clickScreen(page, LoadItem.x, LoadItem.y);
    const expected = JSON.stringify(h.boardNumbers(played));
    const loaded = await h.waitForState(page, (s) => s.GameStarted && JSON.stringify(h.boardNumbers(s)) === expected,
                                        'the saved board', Soon);
    assert.equal(loaded.MenuVisible, false);
    await closePage(page);
  });

  // The same clicks under the headless runner, with a read-only session file
  // that cannot be created over, show the same message box.
  test('shows "Disk Write Error" on Save when the storage is full, and plays on', async () => {
    const full = () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (...args) {
        if (window.tesseraStorageFull) throw new DOMException('the storage is full', 'QuotaExceededError');
        return put.apply(this, args);
      };
    };
    const page = await titlePage({ init: full });
    await startGame(page);
    await page.evaluate(() => { window.tesseraStorageFull = true; });
    await save(page);
    await page.waitForTimeout(1500);
    const shown = await h.pageScreen(page);
    const shot = h.headlessScreen(`wait 1000\nclick ${Go.x} ${Go.y}\nwait 3000\nkey esc\nwait 500\n` +
                                  `click ${Project.x} ${Project.y}\nwait 500\nclick ${SaveItem.x} ${SaveItem.y}\n` +
                                  'wait 1500\nshot SHOT\n',
                                  { files: { 'qorsave.dat': { bytes: 'kept', mode: 0o444 } } });
    assert.deepEqual(h.compareScreens(shown, shot), { differing: 0, first: null });
    const s = await h.state(page);
    assert.equal(s.GameStarted, true);
    await closePage(page);
  });

  test('reaches the closing screen on Quit and prints the order form on "Y"', async () => {
    const page = await titlePage({ init: () => { window.print = () => { window.tesseraPrinted = (window.tesseraPrinted || 0) + 1; }; } });
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.clickScreen(page, QuitItem.x, QuitItem.y);
    await waitForClosingPrompt(page);
    await page.keyboard.press('Shift+KeyY');
    await page.waitForFunction(() => !window.tessera.running, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.tessera.exitCode), 0);
    // The built-in order form, each line after five spaces, then the form feed.
    const form = fs.readFileSync(path.join(__dirname, '..', '..', 'assets', 'ODERFORM.TXT'), 'latin1');
    const lines = form.split('\x1a')[0].split('\r\n');
    if (lines[lines.length - 1] === '') lines.pop();
    const expected = lines.map((line) => ('     ' + line).slice(0, 255) + '\n').join('') + '\f\n';
    assert.deepEqual(await page.evaluate(() => window.tessera.printed), [expected], 'one print job: the order form');
    assert.equal(await page.evaluate(() => window.tesseraPrinted), 1, 'the print dialog opened once');
    assert.equal(await page.isVisible('#ended-lines'), false, 'nothing written after the answer');
    await closePage(page);
  });

  // The order form cannot be opened (a folder stands in its name's place):
  // the closing screen says so after the answer, and the end page keeps it.
  test('keeps the lines the closing screen writes after the answer above Play again', async () => {
    const formFolder = () => {
      let program;
      Object.defineProperty(window, 'createTessera', {
        configurable: true,
        set(value) { program = value; },
        get() {
          return program && ((options) => {
            // After the page's own, which makes the game's folder current.
            const pageReady = options.preRun;
            options.preRun = [(module) => {
              pageReady.forEach((ready) => ready(module));
              module.FS.mkdir('ODERFORM.TXT');
            }];
            return program(options);
          });
        },
      });
    };
    const page = await titlePage({ init: formFolder });
    await h.clickScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.clickScreen(page, QuitItem.x, QuitItem.y);
    await waitForClosingPrompt(page);
    await page.keyboard.press('KeyY');
    await page.waitForSelector('#again', { state: 'visible', timeout: 20000 });
    assert.deepEqual(await page.evaluate(() => window.tessera.printed), [], 'nothing printed');
    assert.equal(await page.textContent('#ended-lines'), 'Unable to find file: ODERFORM.TXT');
    const lines = await page.locator('#ended-lines').boundingBox();
    const again = await page.locator('#again').boundingBox();
    assert.ok(lines.y + lines.height <= again.y, 'the lines above Play again');
    await closePage(page);
  });
});

describe('the companion', () => {
  // Where each arrow takes its tile from: Up slides the tile below the gap.
  const ArrowSource = { ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [1, 0], ArrowRight: [-1, 0] };

  function gapOf(s) {
    for (let c = 0; c < s.GridSize; c += 1) {
      for (let r = 0; r < s.GridSize; r += 1) if (s.board[c][r].Number === 0) return [c, r];
    }
    throw new Error('no gap on the board');
  }

  test('counts moves and time in the title, slides the tile an arrow names, and peeks while Tab is held', async () => {
    const page = await titlePage();
    assert.equal(await page.title(), 'Tessera');
    await startGame(page);
    const before = await h.waitForSteadyBoard(page);
    assert.equal(before.game_on, true);
    assert.match(await page.title(), new RegExp(`^Tessera - Earth, Easy - ${before.moves} moves? - 0:0\\d$`));

    // The first arrow with a tile on its side of the gap.
    const [gc, gr] = gapOf(before);
    const arrow = Object.keys(ArrowSource).find((key) => {
      const [dc, dr] = ArrowSource[key];
      return gc + dc >= 0 && gc + dc < 3 && gr + dr >= 0 && gr + dr < 3;
    });
    const [dc, dr] = ArrowSource[arrow];
    const tile = before.board[gc + dc][gr + dr].Number;
    await page.keyboard.press(arrow);
    const after = await h.waitForState(page, (s) => s.board[gc][gr].Number === tile && s.moves === before.moves + 1,
                                       `${arrow} sliding tile ${tile} into the gap`);
    assert.equal(after.board[gc + dc][gr + dr].Number, 0);
    await page.waitForFunction((moves) => document.title.startsWith(`Tessera - Earth, Easy - ${moves} moves - `),
                               after.moves);

    const board = await h.pageScreen(page);
    await page.keyboard.down('Tab');
    await h.waitForState(page, (s) => s.peek, 'the peek');
    const peek = await h.pageScreen(page, 'overlay');
    assert.notEqual(h.compareScreens(peek, board).differing, 0, 'the whole picture over the board');
    assert.deepEqual(h.compareScreens(await h.pageScreen(page), board), { differing: 0, first: null },
                     'the game\'s screen is untouched');
    await page.keyboard.up('Tab');
    await h.waitForState(page, (s) => !s.peek, 'the board again');
    assert.deepEqual(h.compareScreens(await h.pageScreen(page, 'overlay'), board), { differing: 0, first: null });
    await closePage(page);
  });

  test('outlines a hint from the page\'s own solver, a tile beside the gap', async () => {
    const page = await titlePage();
    await startGame(page);
    const before = await h.waitForSteadyBoard(page);
    await page.keyboard.press('KeyH');
    const hinted = await h.waitForState(page, (s) => s.hint_tile !== 0, 'a hint', 20000);
    const [gc, gr] = gapOf(hinted);
    const beside = Object.values(ArrowSource)
      .map(([dc, dr]) => [gc + dc, gr + dr])
      .filter(([c, r]) => c >= 0 && c < 3 && r >= 0 && r < 3)
      .map(([c, r]) => hinted.board[c][r].Number);
    assert.ok(beside.includes(hinted.hint_tile), `tile ${hinted.hint_tile} is beside the gap`);
    assert.deepEqual(h.boardNumbers(hinted), h.boardNumbers(before), 'the board is as it was');
    assert.notEqual(h.compareScreens(await h.pageScreen(page, 'overlay'), await h.pageScreen(page)).differing, 0,
                    'the outline is drawn over the screen');
    await closePage(page);
  });

  // Moves of a shortest way from a 3 x 3 board (reading order, 0 the gap),
  // by breadth-first search.
  function shortestOfThree(board) {
    const goal = '1,2,3,4,5,6,7,8,0';
    const seen = new Map([[board.join(), 0]]);
    const queue = [board];
    for (let at = 0; at < queue.length; at += 1) {
      const cells = queue[at];
      const moves = seen.get(cells.join());
      if (cells.join() === goal) return moves;
      const gap = cells.indexOf(0);
      for (const [dc, dr] of Object.values(ArrowSource)) {
        const c = (gap % 3) + dc;
        const r = Math.floor(gap / 3) + dr;
        if (c < 0 || c > 2 || r < 0 || r > 2) continue;
        const next = cells.slice();
        [next[gap], next[r * 3 + c]] = [next[r * 3 + c], 0];
        if (!seen.has(next.join())) {
          seen.set(next.join(), moves + 1);
          queue.push(next);
        }
      }
    }
    throw new Error('no way to the goal');
  }

  function readingOrder(s) {
    const cells = [];
    for (let r = 0; r < s.GridSize; r += 1) for (let c = 0; c < s.GridSize; c += 1) cells.push(s.board[c][r].Number);
    return cells;
  }

  test('shows the tiles\' numbers and the moves to go from its buttons, and keeps both after a reload', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await h.openPage(shared.browser, shared.server.url, { context });
    await pressPlayToTitle(page);
    const numbers = page.locator('#numbers-button');
    const toGo = page.locator('#to-go-button');
    assert.equal(await numbers.isHidden(), true, 'no board, no Numbers');
    await startGame(page);
    assert.equal(await numbers.getAttribute('aria-pressed'), 'false');
    assert.equal(await toGo.getAttribute('aria-pressed'), 'false');
    assert.doesNotMatch(await page.title(), /to go/);

    const board = await h.pageScreen(page);
    await numbers.click();
    await h.waitForState(page, (s) => s.numbers, 'the numbers shown');
    await page.waitForFunction(() => document.getElementById('numbers-button').getAttribute('aria-pressed') === 'true');
    assert.notEqual(h.compareScreens(await h.pageScreen(page, 'overlay'), board).differing, 0, 'drawn over the board');
    assert.deepEqual(h.compareScreens(await h.pageScreen(page), board), { differing: 0, first: null },
                     'the game\'s screen is untouched');

    await toGo.click();
    const counted = await h.waitForState(page, (s) => s.to_go >= 0, 'the moves to go', 30000);
    assert.equal(counted.to_go, shortestOfThree(readingOrder(counted)));
    assert.equal(counted.to_go_exact, true);
    await page.waitForFunction(() => / - \d+ to go$/.test(document.title));
    assert.match(await page.locator('#status-line').textContent(), /\d+ to go/);
    assert.equal(await toGo.getAttribute('aria-pressed'), 'true');
    // After a slide, the count of the board it left.
    const slid = await slideNextToGap(page);
    const recounted = await h.waitForState(
      page, (s) => s.moves === slid.moves && s.to_go === shortestOfThree(readingOrder(slid)), 'the count after a slide',
      30000);
    assert.equal(Math.abs(recounted.to_go - counted.to_go), 1);

    await page.reload();
    await pressPlayToTitle(page);
    await startGame(page);
    await h.waitForState(page, (s) => s.numbers && s.to_go_shown && s.to_go >= 0, 'both choices kept', 30000);
    await page.waitForFunction(() => ['numbers-button', 'to-go-button'].every(
      (id) => document.getElementById(id).getAttribute('aria-pressed') === 'true'));
    assert.notEqual(h.compareScreens(await h.pageScreen(page, 'overlay'), await h.pageScreen(page)).differing, 0);
    // Off again, and so after the next reload too.
    await numbers.click();
    await h.waitForState(page, (s) => !s.numbers, 'the numbers gone');
    await page.reload();
    await pressPlayToTitle(page);
    await startGame(page);
    await h.waitForState(page, (s) => !s.numbers && s.to_go_shown, 'the numbers off, the count on');
    await closePage(page);
  });

  // The DIFFICULTY menu's button and its items, by the board's side.
  const DifficultyButton = { x: 188, y: 17 };
  const DifficultyItem = { 3: { x: 209, y: 33 }, 4: { x: 209, y: 44 }, 5: { x: 209, y: 55 } };
  const DifficultyMenuKey = 2;

  async function chooseSide(page, side) {
    await h.clickScreen(page, DifficultyButton.x, DifficultyButton.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open && m.Key === DifficultyMenuKey),
                         'the DIFFICULTY menu');
    await h.clickScreen(page, DifficultyItem[side].x, DifficultyItem[side].y);
    await h.waitForState(page, (s) => s.GridSize === side && !s.menus.some((m) => m.Open), `a side of ${side}`);
  }

  // What the page's solver told of the tables named `name`, in order.
  async function toldOf(page, name) {
    const { tables } = await page.evaluate(() => window.tessera.solver);
    return tables.filter((t) => t.name === name);
  }

  async function waitUntilKept(page, name) {
    await page.waitForFunction((n) => window.tessera.solver.tables.some((t) => t.name === n && t.event === 'kept'),
                               name, { timeout: 300000, polling: 100 });
  }

  // The solver's tables as the page's worker keeps them in IndexedDB: `how`
  // 'digest' gives the SHA-256 of the bytes kept under `name`; 'damage'
  // flips a bit in the middle, 'cut' keeps the first half, 'text' puts a
  // string in their place.
  function keptTables(page, name, how) {
    return page.evaluate(async ({ name, how }) => {
      const ask = (request) => new Promise((resolve, reject) => {
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const db = await ask(indexedDB.open('tessera-solver'));
      try {
        const store = (mode) => db.transaction('tables', mode).objectStore('tables');
        const bytes = await ask(store('readonly').get(name));
        if (how === 'digest') {
          const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
          return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
        }
        const middle = bytes.length >> 1;
        const spoilt = how === 'damage' ? bytes.slice() : how === 'cut' ? bytes.slice(0, middle) : 'not tables';
        if (how === 'damage') spoilt[middle] ^= 0x10;
        await ask(store('readwrite').put(spoilt, name));
        return null;
      } finally {
        db.close();
      }
    }, { name, how });
  }

  // What the page's solver told of the tables named `name` by `by` ('hints'
  // or 'builder'): the events, in order.
  async function eventsBy(page, name, by) {
    return (await toldOf(page, name)).filter((t) => t.by === by).map((t) => t.event);
  }

  // H on a fresh 4 x 4 game whose tables are not at hand: the answer comes
  // at once, not shortest, while the builder still builds them; once they
  // are handed over (`kept`: whether the storage kept them too) and the
  // builder is gone, the next hint, after a slide, is shortest.
  async function firstHintsOfAFour(page, kept) {
    await chooseSide(page, 4);
    await startGame(page);
    await page.keyboard.press('KeyH');
    await h.waitForState(page, (s) => s.hint_tile !== 0, 'the first hint', 60000);
    assert.match(await page.title(), / - near-shortest$/);
    await page.waitForFunction(() => window.tessera.solver.tables.some((t) => t.name === 'tables-4x4.bin' &&
                                                                       t.event === 'handed'),
                               null, { timeout: 300000, polling: 100 });
    await page.waitForFunction(() => !window.tessera.solver.building, null, { timeout: 30000 });
    const solver = await page.evaluate(() => window.tessera.solver);
    const hint = solver.took.find((t) => t.kind === 'hint');
    const built = solver.tables.find((t) => t.name === 'tables-4x4.bin' && t.event === 'built');
    assert.equal(hint.shortest, false);
    assert.ok(built && built.by === 'builder', 'the builder built the tables');
    assert.ok(hint.order < built.order, 'the hint was answered while the builder built');
    assert.deepEqual(await eventsBy(page, 'tables-4x4.bin', 'builder'), ['built', kept ? 'kept' : 'not kept']);
    assert.deepEqual(await eventsBy(page, 'tables-4x4.bin', 'hints'), ['handed'], 'handed over, not read');
    assert.equal(solver.builderHeap, 0, 'the builder went with its memory');

    await slideNextToGap(page);
    const asked = solver.took.filter((t) => t.kind === 'hint').length;
    await page.keyboard.press('KeyH');
    await page.waitForFunction((n) => window.tessera.solver.took.filter((t) => t.kind === 'hint').length > n, asked,
                               { timeout: 60000 });
    await h.waitForState(page, (s) => s.hint_tile !== 0, 'the next hint');
    const next = (await page.evaluate(() => window.tessera.solver)).took.filter((t) => t.kind === 'hint').pop();
    assert.equal(next.shortest, true, 'the hint after the build is shortest');
    assert.doesNotMatch(await page.title(), /near-shortest/);
  }

  test('answers the first hint of a 4 x 4 game at once while a builder makes its tables, keeps them and ' +
       'reads them back after a reload', async () => {
    const page = await titlePage();
    await firstHintsOfAFour(page, true);

    await page.reload();
    await pressPlayToTitle(page);
    await chooseSide(page, 4);
    const dealt = await startGame(page);
    await page.keyboard.press('KeyH');
    const hinted = await h.waitForState(page, (s) => s.hint_tile !== 0, 'a hint from the kept tables', 60000);
    assert.deepEqual(h.boardNumbers(hinted), h.boardNumbers(dealt), 'the board is as it was');
    const solver = await page.evaluate(() => window.tessera.solver);
    assert.equal(solver.took.find((t) => t.kind === 'hint').shortest, true);
    assert.deepEqual((await toldOf(page, 'tables-4x4.bin')).map((t) => `${t.by} ${t.event}`), ['hints read'],
                     'read, not built');
    await closePage(page);
  });

  test('hands the built tables over to the hint worker when the storage keeps none', async () => {
    // The workers' storage alone is switched off: the page's own saves are kept.
    const context = await shared.browser.newContext({ viewport: { width: 960, height: 720 } });
    await context.route('**/solver-worker.js', async (route) => {
      const response = await route.fetch();
      const refuse = 'Object.defineProperty(self, "indexedDB", { get() { ' +
                     'throw new DOMException("storage is switched off", "SecurityError"); } });\n';
      await route.fulfill({ status: 200, contentType: 'text/javascript', body: refuse + await response.text() });
    });
    const page = await h.openPage(shared.browser, shared.server.url, { context });
    await pressPlayToTitle(page);
    await firstHintsOfAFour(page, false);
    await closePage(page);
  });

  test('answers hints without the tables and fails the measures that wait for them when no builder starts',
       async () => {
    // The page's first worker is the hint worker; any later one, a builder, cannot start.
    const page = await titlePage({ init: () => {
      const RealWorker = window.Worker;
      let started = 0;
      window.Worker = function (url, options) {
        started += 1;
        if (started > 1) throw new DOMException('no more workers', 'SecurityError');
        return new RealWorker(url, options);
      };
    } });
    await chooseSide(page, 4);
    await startGame(page);
    await page.keyboard.press('KeyH');
    await h.waitForState(page, (s) => s.hint_tile !== 0, 'the first hint', 60000);
    assert.match(await page.title(), / - near-shortest$/);
    // The title screen's 3 x 3 goal, then the 4 x 4 one, which waited for the tables.
    await page.waitForFunction(() => window.tessera.solver.took.filter((t) => t.kind === 'measure').length >= 2,
                               null, { timeout: 30000 });
    const solver = await page.evaluate(() => window.tessera.solver);
    assert.match(solver.took.filter((t) => t.kind === 'measure')[1].error, /could not be made/);
    assert.equal(solver.building, false);
    await closePage(page);
  });

  test('says so once and builds again kept tables that are damaged, cut short or no tables at all', async () => {
    // The 3 x 3 tables, made for the title screen's Easy, stand for them all.
    const page = await titlePage();
    const name = 'tables-3x3.bin';
    await waitUntilKept(page, name);
    const whole = await keptTables(page, name, 'digest');
    const warnings = [];
    page.on('console', (message) => {
      if (message.type() === 'warning' && message.text().includes(name)) warnings.push(message.text());
    });
    for (const [how, why] of [['damage', /damaged/], ['cut', /truncated/], ['text', /not bytes/]]) {
      await keptTables(page, name, how);
      warnings.length = 0;
      await page.reload();
      await pressPlayToTitle(page);
      await waitUntilKept(page, name);
      const told = await toldOf(page, name);
      assert.deepEqual(told.map((t) => t.event), ['rejected', 'built', 'kept'], how);
      assert.match(told[0].why, why);
      assert.equal(warnings.length, 1, `one line said it: ${warnings.join(' | ')}`);
      assert.match(warnings[0], /of no use/);
      assert.equal(await keptTables(page, name, 'digest'), whole, 'replaced by whole tables');
    }
    await closePage(page);
  });

  test('follows hints to the win on a 3 x 3 board and then tells the shortest way\'s length', async () => {
    const page = await titlePage();
    let s = await startGame(page);
    for (let slides = 0; !s.won; slides += 1) {
      assert.ok(slides < 40, 'a 3 x 3 board needs at most 31 slides');
      await page.keyboard.press('KeyH');
      const hinted = await h.waitForState(page, (st) => st.hint_tile !== 0, 'a hint', 30000);
      const [gc, gr] = gapOf(hinted);
      const arrow = Object.keys(ArrowSource).find((key) => {
        const [dc, dr] = ArrowSource[key];
        const [c, r] = [gc + dc, gr + dr];
        return c >= 0 && c < 3 && r >= 0 && r < 3 && hinted.board[c][r].Number === hinted.hint_tile;
      });
      assert.ok(arrow, `the hinted tile ${hinted.hint_tile} is beside the gap`);
      await page.keyboard.press(arrow);
      s = await h.waitForState(page, (st) => st.moves === hinted.moves + 1, `tile ${hinted.hint_tile} slid`);
      if (!s.won) s = await h.waitForSteadyBoard(page);
    }
    await page.waitForFunction(() => / - shortest \d+/.test(document.title), null, { timeout: 30000 });
    const [, moves, shortest] = (await page.title()).match(/solved in (\d+) moves?.* - shortest (\d+)/);
    assert.equal(moves, shortest, 'the hints took the shortest way');
    assert.match(await page.locator('#status-line').textContent(), /shortest \d+/);
    await closePage(page);
  });

  test('leaves the game alone with ?companion=0: the arrows are the game\'s, the title stays', async () => {
    const page = await titlePage({ query: '?companion=0' });
    await startGame(page);
    const before = await h.waitForSteadyBoard(page);
    assert.equal(before.moves, undefined, 'no companion fields');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowLeft');
    await h.waitUntilStill(page, before.clock_ms + 500);
    assert.deepEqual(h.boardNumbers(await h.state(page)), h.boardNumbers(before));
    assert.equal(await page.title(), 'Tessera');
    await closePage(page);
  });
});

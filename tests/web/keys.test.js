// The game in its page without a mouse: a whole run by Playwright's keyboard
// alone (F10 and the arrows through the menus, Enter, F2, Save, Load, Quit,
// N), and a gamepad (a stand-in for navigator.getGamepads) that deals,
// slides, asks for a hint and takes the slide back. The page hands both to
// the program, whose companion gives the game what a mouse would.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');
const h = require('./harness');

const shared = h.serverAndBrowser();
const Long = 20000;

// Where each arrow takes its tile from: Up slides the tile below the gap.
const ArrowSource = { ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [1, 0], ArrowRight: [-1, 0] };

function gapOf(s) {
  for (let c = 0; c < s.GridSize; c += 1) {
    for (let r = 0; r < s.GridSize; r += 1) if (s.board[c][r].Number === 0) return [c, r];
  }
  throw new Error('no gap on the board');
}

// An arrow with a tile on its side of the gap, and that tile.
function arrowWithATile(s) {
  const [gc, gr] = gapOf(s);
  for (const [arrow, [dc, dr]] of Object.entries(ArrowSource)) {
    const c = gc + dc;
    const r = gr + dr;
    if (c >= 0 && c < s.GridSize && r >= 0 && r < s.GridSize) return { arrow, tile: s.board[c][r].Number, gap: [gc, gr] };
  }
  throw new Error('no tile beside the gap');
}

async function titlePage(options = {}) {
  const page = await h.openPage(shared.browser, shared.server.url + (options.query || ''), options);
  await h.pressPlay(page);
  await h.waitForTitle(page);
  return page;
}

async function closePage(page) {
  const problems = page.problems;
  await page.context().close();
  assert.deepEqual(problems, [], 'the page reported no errors');
}

// Keys, each waited for until the menus say `menu` after it.
async function keysTo(page, keys, menu) {
  for (const key of keys) await page.keyboard.press(key);
  return h.waitForState(page, (s) => s.menu === menu, `the menus at ${JSON.stringify(menu)} after ${keys.join(', ')}`);
}

async function slideByArrow(page) {
  const before = await h.waitForSteadyBoard(page);
  const { arrow, tile, gap } = arrowWithATile(before);
  await page.keyboard.press(arrow);
  return h.waitForState(page, (s) => s.board[gap[0]][gap[1]].Number === tile && s.moves === before.moves + 1,
                        `${arrow} sliding tile ${tile}`);
}

describe('the page by keys alone', () => {
  test('a whole run: Hard from the menus, F2, slides, Save, CONTINUE, Load, Quit and N', async () => {
    const page = await titlePage();
    await keysTo(page, ['F10'], 'PROJECT');
    await keysTo(page, ['ArrowRight', 'ArrowRight'], 'DIFFICULTY');
    await keysTo(page, ['ArrowDown', 'ArrowDown'], 'DIFFICULTY: Hard');
    const chosen = await keysTo(page, ['Enter'], '');
    assert.equal(chosen.Difficulty, 2);
    assert.equal(chosen.GameStarted, false);

    await page.keyboard.press('F2');
    await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible && s.GridSize === 4, 'a 4 x 4 board', Long);
    await slideByArrow(page);
    const played = await slideByArrow(page);

    await keysTo(page, ['F10'], 'PROJECT');
    await keysTo(page, ['ArrowDown', 'ArrowDown'], 'PROJECT: Save Session');
    await page.keyboard.press('Enter');
    await h.waitForState(page, (s) => s.menu === '' && s.MenuVisible, 'the game saved, the bar shown');
    // GO!'s CONTINUE hides the bar again; one more slide, which Load takes back.
    await keysTo(page, ['F10', 'ArrowLeft'], 'GO!');
    await keysTo(page, ['ArrowDown', 'ArrowDown'], 'GO!: CONTINUE');
    await page.keyboard.press('Enter');
    await h.waitForState(page, (s) => !s.MenuVisible && s.board_play, 'the board again');
    const moved = await slideByArrow(page);
    assert.notDeepEqual(h.boardNumbers(moved), h.boardNumbers(played));

    await keysTo(page, ['F10', 'ArrowDown'], 'PROJECT: Load Session');
    await page.keyboard.press('Enter');
    const expected = JSON.stringify(h.boardNumbers(played));
    const loaded = await h.waitForState(page, (s) => JSON.stringify(h.boardNumbers(s)) === expected && !s.MenuVisible,
                                        'the saved board', Long);
    assert.equal(loaded.moves, played.moves, 'the loaded game counts on from the save');

    await keysTo(page, ['F10', 'ArrowUp'], 'PROJECT: Quit');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => /print out an order form\? \(Y\/N\):/.test(window.tessera.text() || ''), null,
                               { timeout: Long });
    await page.keyboard.press('KeyN');
    await page.waitForFunction(() => !window.tessera.running, null, { timeout: Long });
    assert.equal(await page.evaluate(() => window.tessera.exitCode), 0);
    await closePage(page);
  });

  test('leaves F10 and F2 to the game with ?companion=0, which ignores them', async () => {
    const page = await titlePage({ query: '?companion=0' });
    const before = await h.state(page);
    for (const key of ['F10', 'ArrowDown', 'Enter', 'F2']) await page.keyboard.press(key);
    const after = await h.waitUntilStill(page, before.clock_ms + 1000);
    assert.equal(after.GameStarted, false);
    assert.deepEqual(after.menus.filter((m) => m.Open), []);
    await closePage(page);
  });
});

// A standard pad the page finds connected, whose buttons and sticks the test sets.
function padStandIn() {
  const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
  window.padStandIn = { id: 'stand-in', index: 0, connected: true, mapping: 'standard', timestamp: 0, buttons,
                        axes: [0, 0, 0, 0] };
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true,
                                                             value: () => [window.padStandIn, null, null, null] });
}

// Button `index` of the standard layout pressed and let go, each look taken
// by the page.
async function padPress(page, index) {
  for (const down of [true, false]) {
    const looks = await page.evaluate(() => window.tessera.gamepadLooks);
    await page.evaluate(([i, d]) => {
      window.padStandIn.buttons[i].pressed = d;
      window.padStandIn.buttons[i].value = d ? 1 : 0;
    }, [index, down]);
    await page.waitForFunction((n) => window.tessera.gamepadLooks > n, looks, { timeout: Long });
  }
}

const Pad = { A: 0, X: 2, LeftShoulder: 4, Back: 8, Up: 12, Down: 13, Left: 14, Right: 15 };
const PadArrow = { ArrowUp: Pad.Up, ArrowDown: Pad.Down, ArrowLeft: Pad.Left, ArrowRight: Pad.Right };

describe('the page with a gamepad', () => {
  test('Back deals, the d-pad slides, X hints and the left shoulder takes the slide back', async () => {
    const page = await titlePage({ init: padStandIn });
    await padPress(page, Pad.Back);
    await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible, 'a new board', Long);
    const dealt = await h.waitForSteadyBoard(page);

    const { arrow, tile, gap } = arrowWithATile(dealt);
    await padPress(page, PadArrow[arrow]);
    const slid = await h.waitForState(page, (s) => s.board[gap[0]][gap[1]].Number === tile &&
                                                   s.moves === dealt.moves + 1, `the d-pad sliding tile ${tile}`);

    await padPress(page, Pad.X);
    const hinted = await h.waitForState(page, (s) => s.hint_tile !== 0, 'a hint outlined', Long);
    assert.deepEqual(h.boardNumbers(hinted), h.boardNumbers(slid), 'a hint moves nothing');

    await padPress(page, Pad.LeftShoulder);
    const undone = await h.waitForState(page, (s) => JSON.stringify(h.boardNumbers(s)) ===
                                                     JSON.stringify(h.boardNumbers(dealt)), 'the slide taken back');
    assert.equal(undone.moves, dealt.moves);
    await closePage(page);
  });

  test('reads no pad with ?gamepad=0', async () => {
    const page = await titlePage({ init: padStandIn, query: '?gamepad=0' });
    const before = await h.state(page);
    await page.evaluate(() => { window.padStandIn.buttons[8].pressed = true; });
    const after = await h.waitUntilStill(page, before.clock_ms + 1000);
    assert.equal(after.GameStarted, false);
    assert.equal(await page.evaluate(() => window.tessera.gamepadLooks), 0);
    await closePage(page);
  });
});

// The page for a screen reader and for the keyboard alone: what its live
// region says (each slide, the hint's tile and way, the board read out, the
// closing question; nothing without the companion), and where the keyboard's
// focus goes (F6 and the skip link to the controls, Esc back, Tab the page's
// but on a game's board, never on nothing after Play again), played in
// headless Chromium with real key events.
'use strict';

const assert = require('node:assert/strict');
const { describe, test } = require('node:test');
const h = require('./harness');

const Project = { x: 40, y: 17 };
const Go = { x: 260, y: 17 };
const QuitItem = { x: 40, y: 66 };
// Where the tile that an arrow slides comes from, from the gap: [column, row].
const ArrowSource = { ArrowUp: [0, 1], ArrowDown: [0, -1], ArrowLeft: [1, 0], ArrowRight: [-1, 0] };
const ArrowWay = { ArrowUp: 'up', ArrowDown: 'down', ArrowLeft: 'left', ArrowRight: 'right' };

const shared = h.serverAndBrowser();

async function titlePage(query = '') {
  const page = await h.openPage(shared.browser, shared.server.url + query);
  await h.pressPlay(page);
  await h.waitForTitle(page);
  return page;
}

async function closePage(page) {
  const problems = page.problems;
  await page.context().close();
  assert.deepEqual(problems, [], 'the page reported no errors');
}

// GO!'s press reaches the board once the shuffle is over and may slide a
// tile: the game is left to come to rest, its clock standing still.
async function startGame(page) {
  await h.clickScreen(page, Go.x, Go.y);
  await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible && s.TileWidth > 0, 'a new board');
  await h.waitForSteadyBoard(page);
  return h.waitUntilStill(page);
}

// The board as a player reads it, from the game's own cells: rows of the
// tiles' numbers (their home places), 0 for the gap.
function rows(s) {
  const columns = h.boardNumbers(s);
  return columns[0].map((_, row) => columns.map((column) => column[row]));
}

function gapOf(s) {
  const board = rows(s);
  for (let row = 0; row < board.length; row += 1) {
    const column = board[row].indexOf(0);
    if (column >= 0) return [column, row];
  }
  throw new Error('no gap on the board');
}

// The arrows that slide a tile on this board, with the tile each slides.
function arrowsThatSlide(s) {
  const [gc, gr] = gapOf(s);
  const board = rows(s);
  return Object.entries(ArrowSource)
    .map(([arrow, [dc, dr]]) => ({ arrow, column: gc + dc, row: gr + dr }))
    .filter(({ column, row }) => column >= 0 && column < s.GridSize && row >= 0 && row < s.GridSize)
    .map(({ arrow, column, row }) => ({ arrow, tile: board[row][column] }));
}

function announced(page) {
  return page.evaluate(() => window.tessera.announced);
}

// Waits until the page has said `text` as its newest saying; gives all it said.
async function waitToHear(page, text) {
  try {
    await page.waitForFunction((words) => window.tessera.announced.slice(-1)[0] === words &&
                               document.getElementById('announcer').textContent === words, text, { timeout: 15000 });
  } catch (error) {
    const heard = await page.evaluate(() => ({ said: window.tessera.announced, status: window.tessera.status,
                                               region: document.getElementById('announcer').textContent }));
    throw new Error(`waited to hear "${text}": ${JSON.stringify(heard)}`);
  }
  return announced(page);
}

function focusedId(page) {
  return page.evaluate(() => (document.activeElement ? document.activeElement.id || document.activeElement.tagName : null));
}

function focusInControls(page) {
  return page.evaluate(() => document.getElementById('controls').contains(document.activeElement));
}

function movesText(moves) {
  return moves === 1 ? '1 move' : `${moves} moves`;
}

async function quitToQuestion(page) {
  if (!(await h.state(page)).MenuVisible) {
    await h.clickScreen(page, 160, 100, { button: 'right' });
    await h.waitForState(page, (s) => s.MenuVisible, 'the menu bar');
  }
  await h.clickScreen(page, Project.x, Project.y);
  await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
  await h.clickScreen(page, QuitItem.x, QuitItem.y);
  await page.waitForFunction(() => window.tessera.asking, null, { timeout: 20000 });
}

describe('the page for a screen reader', () => {
  test('tells each slide by its tile, way and moves, the hint\'s tile and way, and a burst of slides once', async () => {
    const page = await titlePage();
    let s = await startGame(page);
    assert.deepEqual(s.tiles, rows(s), 'the status gives the board as the player reads it');
    assert.equal(s.side, 3);

    const dealt = s.moves;
    const { arrow, tile } = arrowsThatSlide(s)[0];
    await page.keyboard.press(arrow);
    s = await h.waitForState(page, (st) => st.moves === dealt + 1, `${arrow} sliding tile ${tile}`);
    const slide = `${tile} ${ArrowWay[arrow]}, ${movesText(dealt + 1)}`;
    await waitToHear(page, slide);

    await page.keyboard.press('KeyH');
    s = await h.waitForState(page, (st) => st.hint_tile !== 0, 'a hint', 20000);
    const [gc, gr] = gapOf(s);
    const hinted = arrowsThatSlide(s).find(({ tile: t }) => t === s.hint_tile);
    assert.ok(hinted, `the hinted tile ${s.hint_tile} is beside the gap at ${gc}, ${gr}`);
    const said = await waitToHear(page, `Hint: slide ${s.hint_tile} ${ArrowWay[hinted.arrow]}`);
    assert.equal(said.filter((text) => text === slide).length, 1, `"${slide}" said once: ${JSON.stringify(said)}`);

    // A tile there and back at once: the last slide is told, nothing twice.
    const there = arrowsThatSlide(s)[0];
    const back = { ArrowUp: 'ArrowDown', ArrowDown: 'ArrowUp', ArrowLeft: 'ArrowRight', ArrowRight: 'ArrowLeft' }[there.arrow];
    await page.keyboard.press(there.arrow);
    await page.keyboard.press(back);
    await h.waitForState(page, (st) => st.moves === dealt + 3, 'two more slides');
    const all = await waitToHear(page, `${there.tile} ${ArrowWay[back]}, ${movesText(dealt + 3)}`);
    assert.equal(new Set(all).size, all.length, `nothing said twice: ${JSON.stringify(all)}`);
    await closePage(page);
  });

  test('reads the board as rows on D and on Describe, only while the board is shown', async () => {
    const page = await titlePage();
    // No board at the title: D is the game's and says nothing.
    await page.keyboard.press('KeyD');
    assert.equal(await page.isHidden('#describe-button'), true);
    const s = await startGame(page);
    const expected = rows(s).map((row, r) => `row ${r + 1}: ` + row.map((n) => (n ? String(n) : 'gap')).join(', '))
      .join('; ');
    assert.match(expected, /^row 1: .+; row 2: .+; row 3: .+$/);
    await page.keyboard.press('KeyD');
    await waitToHear(page, expected);

    // Describe is seen only with the keyboard's focus; Enter on it reads the board again.
    assert.ok((await page.locator('#describe-button').boundingBox()).width <= 1, 'unseen without the focus');
    await page.focus('#describe-button');
    assert.ok((await page.locator('#describe-button').boundingBox()).width > 40, 'seen with the focus');
    await page.evaluate(() => { document.getElementById('announcer').textContent = ''; });
    await page.keyboard.press('Enter');
    const said = await waitToHear(page, expected);
    assert.equal(said.filter((text) => text === expected).length, 2, 'said once for D, once for Describe');
    assert.deepEqual(h.boardNumbers(await h.state(page)), h.boardNumbers(s), 'nothing slid');
    await closePage(page);
  });

  test('asks the closing question aloud with its answers', async () => {
    const page = await titlePage();
    await quitToQuestion(page);
    await waitToHear(page, 'Print out an order form? Y for Yes, N for No.');
    await page.keyboard.press('KeyN');
    await page.waitForFunction(() => !window.tessera.running, null, { timeout: 20000 });
    assert.deepEqual(await page.evaluate(() => window.tessera.printed), []);
    await closePage(page);
  });

  test('tells the open menu and its lit item when the program names them, and nothing of menus otherwise', async () => {
    const page = await titlePage();
    if ('menu' in (await h.state(page))) {
      await page.keyboard.press('F10');
      await waitToHear(page, 'PROJECT');
      await page.keyboard.press('ArrowDown');
      await waitToHear(page, 'PROJECT: Load Session');
    } else {
      await h.clickScreen(page, Project.x, Project.y);
      await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
      await h.waitUntilStill(page);
      assert.deepEqual(await announced(page), [], 'no menu named: nothing said');
    }
    await closePage(page);
  });

  test('says nothing and leaves D, F6 and Tab to the game with ?companion=0', async () => {
    const page = await titlePage('?companion=0');
    await startGame(page);
    assert.equal(await page.isHidden('#skip-link'), true, 'no skip link');
    assert.equal(await page.isHidden('#describe-button'), true, 'no Describe');
    for (const key of ['KeyD', 'F6', 'Tab', 'ArrowUp']) await page.keyboard.press(key);
    assert.equal(await focusInControls(page), false, 'neither F6 nor Tab took the focus to the controls');
    await quitToQuestion(page);
    assert.deepEqual(await announced(page), []);
    assert.equal(await page.textContent('#announcer'), '');
    await closePage(page);
  });
});

describe('the page for the keyboard alone', () => {
  test('F6 goes to the controls and Esc back; Tab moves the focus but peeks on the board', async () => {
    const page = await titlePage();
    assert.equal(await focusedId(page), 'screen', 'the game has the focus once Play is pressed');
    // No board: Tab is the page's and reaches the controls; Esc goes back.
    await page.keyboard.press('Tab');
    assert.equal(await focusInControls(page), true, 'Tab from the game to the controls');
    await page.keyboard.press('Escape');
    assert.equal(await focusedId(page), 'screen');

    let s = await startGame(page);
    await page.keyboard.down('Tab');
    await h.waitForState(page, (st) => st.peek, 'the peek');
    assert.equal(await focusedId(page), 'screen', 'Tab on the board peeks, the focus stays');
    await page.keyboard.up('Tab');
    await h.waitForState(page, (st) => !st.peek, 'the board again');

    await page.keyboard.press('F6');
    assert.equal(await focusedId(page), 'menu-button', 'F6 to the first control');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focusedId(page), 'peek-button', 'the arrows move along the controls');
    await page.keyboard.press('Escape');
    assert.equal(await focusedId(page), 'screen', 'Esc back to the game');
    await page.keyboard.press('F6');
    await page.keyboard.press('F6');
    assert.equal(await focusedId(page), 'screen', 'F6 from the controls back to the game');
    await h.waitUntilStill(page);
    const still = await h.state(page);
    assert.equal(still.MenuVisible, false, 'no Esc reached the game');
    assert.deepEqual(h.boardNumbers(still), h.boardNumbers(s), 'no arrow reached the game');
    assert.equal(still.moves, s.moves);

    // From the game again, the arrows slide.
    await page.keyboard.press(arrowsThatSlide(still)[0].arrow);
    s = await h.waitForState(page, (st) => st.moves === still.moves + 1, 'a slide');
    await closePage(page);
  });

  test('the skip link, seen once it has the focus, goes to the controls', async () => {
    const page = await titlePage();
    await page.focus('#skip-link');
    const box = await page.locator('#skip-link').boundingBox();
    assert.ok(box.y >= 0 && box.height > 10, `on the screen: ${JSON.stringify(box)}`);
    await page.keyboard.press('Enter');
    assert.equal(await focusInControls(page), true);
    await closePage(page);
  });

  test('leaves the focus on a control when the one that had it goes, and on the game after Play again', async () => {
    const page = await titlePage();
    const s = await startGame(page);
    await page.keyboard.press(arrowsThatSlide(s)[0].arrow);
    await h.waitForState(page, (st) => st.moves === s.moves + 1 && st.can_undo, 'a move to take back');
    await page.waitForSelector('#undo-button', { state: 'visible' });
    // Menu, Peek, Hint, Undo: Enter on Undo takes a move back, and with the
    // last one (GO!'s press may have made one too) Undo is disabled.
    await page.keyboard.press('F6');
    for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowRight');
    assert.equal(await focusedId(page), 'undo-button');
    for (let moves = s.moves + 1; moves > 0; moves -= 1) {
      assert.equal(await focusedId(page), 'undo-button');
      await page.keyboard.press('Enter');
      await h.waitForState(page, (st) => st.moves === moves - 1, 'a move taken back');
    }
    await page.waitForFunction(() => document.getElementById('undo-button').disabled);
    assert.equal(await focusedId(page), 'menu-button', 'the focus on the first control left');

    await quitToQuestion(page);
    await page.keyboard.press('KeyN');
    await page.waitForSelector('#again', { state: 'visible', timeout: 20000 });
    assert.equal(await focusedId(page), 'again');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.tessera.running && window.tessera.runs === 2);
    assert.equal(await focusedId(page), 'screen', 'the game has the focus after Play again');
    await closePage(page);
  });
});

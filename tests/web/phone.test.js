// The page on a phone, played with a finger in headless Chromium emulating a
// touch screen (portrait 390 x 844, landscape 844 x 390): a whole run by
// taps and swipes and the panel's buttons, the layout, a pinch, and the page
// installed and started with the network off.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { describe, test } = require('node:test');
const h = require('./harness');

const Project = { x: 40, y: 17 };
const Go = { x: 260, y: 17 };
const LoadItem = { x: 40, y: 35 };
const SaveItem = { x: 40, y: 44 };
const QuitItem = { x: 40, y: 66 };
const MinTarget = 44;
// Set it to a folder to keep screenshots of the phone's layouts.
const ShotsDir = process.env.TESSERA_WEB_SHOTS;
const ProjectVersion = fs.readFileSync(path.join(__dirname, '..', '..', 'CMakeLists.txt'), 'utf8')
  .match(/project\(tessera VERSION ([0-9.]+)/)[1];

const shared = h.serverAndBrowser();

async function phonePage(viewport = h.Phone.portrait, url = shared.server.url) {
  const context = await h.phoneContext(shared.browser, viewport);
  return h.openPage(shared.browser, url, { context });
}

async function tapPlay(page) {
  await page.waitForSelector('#play:enabled', { timeout: 20000 });
  await page.tap('#play');
  await page.waitForFunction(() => window.tessera.running && window.tessera.state() !== null);
  return h.waitForTitle(page, 'the title screen');
}

async function closePage(page) {
  const problems = page.problems;
  await page.context().close();
  assert.deepEqual(problems, [], 'the page reported no errors');
}

async function shoot(page, name) {
  if (!ShotsDir) return;
  fs.mkdirSync(ShotsDir, { recursive: true });
  await page.screenshot({ path: path.join(ShotsDir, name + '.png') });
}

function gapOf(s) {
  for (let c = 0; c < s.GridSize; c += 1) {
    for (let r = 0; r < s.GridSize; r += 1) if (s.board[c][r].Number === 0) return [c, r];
  }
  throw new Error('no gap on the board');
}

// A tile beside the gap: its cell and the screen point in its middle.
function besideGap(s) {
  const [gc, gr] = gapOf(s);
  const [c, r] = gc > 0 ? [gc - 1, gr] : [gc + 1, gr];
  const cell = s.board[c][r];
  return { gap: [gc, gr], cell: [c, r], number: cell.Number,
           middle: { x: cell.X + Math.floor(s.TileWidth / 2), y: cell.Y + Math.floor(s.TileHeight / 2) } };
}

// The board once nothing has moved on it for longer than a slide takes
// (the press on GO! may slide a tile after the shuffle).
async function settledBoard(page, timeoutMs = 15000) {
  const started = Date.now();
  let since = Date.now();
  let last = null;
  for (;;) {
    const now = await h.state(page);
    const board = now && now.GameStarted && now.TileWidth > 0 ? JSON.stringify(now.board) : null;
    if (board === null || board !== last) {
      last = board;
      since = Date.now();
    } else if (Date.now() - since >= 600) {
      return now;
    }
    if (Date.now() - started > timeoutMs) throw new Error('the board did not settle');
    await page.waitForTimeout(50);
  }
}

async function tapGo(page) {
  await h.tapScreen(page, Go.x, Go.y);
  await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible && s.TileWidth > 0, 'a new board');
  return settledBoard(page);
}

async function shown(page, id) {
  return page.isVisible('#' + id);
}

async function tapButton(page, id) {
  const box = await page.locator('#' + id).boundingBox();
  assert.ok(box && box.width >= MinTarget && box.height >= MinTarget, `#${id} is at least 44 x 44: ${JSON.stringify(box)}`);
  await page.tap('#' + id);
}

async function waitForMenuBar(page, visible) {
  return h.waitForState(page, (s) => s.MenuVisible === visible && !s.menus.some((m) => m.Open),
                        visible ? 'the menu bar' : 'the board without the menu bar');
}

async function savedNames(page) {
  return page.evaluate(async () => {
    const request = indexedDB.open('tessera');
    const db = await new Promise((resolve) => { request.onsuccess = () => resolve(request.result); });
    const names = await new Promise((resolve) => {
      const keys = db.transaction('files').objectStore('files').getAllKeys();
      keys.onsuccess = () => resolve(keys.result);
    });
    db.close();
    return names;
  });
}

describe('the page on a phone', () => {
  test('plays a whole run by touch: taps, a swipe, Undo, Peek, Hint, Menu, Save, Load, Quit, No and Play again', async () => {
    const page = await phonePage();
    await tapPlay(page);
    for (const id of ['menu-button', 'peek-button', 'hint-button', 'undo-button', 'yes-button', 'no-button']) {
      assert.equal(await shown(page, id), false, `no ${id} on the title screen`);
    }
    const s0 = await tapGo(page);
    for (const id of ['menu-button', 'peek-button', 'hint-button', 'undo-button']) {
      assert.equal(await shown(page, id), true, `${id} in a game`);
    }
    assert.equal(await page.isDisabled('#undo-button'), !(await page.evaluate(() => window.tessera.status.can_undo)),
                 'Undo enabled while the program can undo, and only then');
    assert.equal(await page.getAttribute('#menu-button', 'aria-pressed'), 'false', 'Menu not pressed on the board');
    await page.waitForFunction((moves) => new RegExp(`^Earth, Easy \u00b7 ${moves} moves? \u00b7 0:0\\d$`)
      .test(document.getElementById('status-line').textContent), s0.moves);
    await shoot(page, 'portrait-game');

    // A tap slides the tile beside the gap, and the status line counts it.
    let tile = besideGap(s0);
    await h.tapScreen(page, tile.middle.x, tile.middle.y);
    const s1 = await h.waitForState(page, (s) => s.board[tile.gap[0]][tile.gap[1]].Number === tile.number &&
                                                 s.moves === s0.moves + 1, `tile ${tile.number} tapped into the gap`);
    await page.waitForFunction((moves) => document.getElementById('status-line').textContent.includes(`${moves} move`),
                               s1.moves);
    // No mouse arrow over the picture: the canvas is the screen with the
    // companion's layer, pixel for pixel.
    await settledBoard(page);
    assert.equal(await page.evaluate(() => window.tessera.cursorShown), false);
    assert.deepEqual(h.compareScreens(await h.pageScreen(page, 'canvas'), await h.pageScreen(page, 'overlay')),
                     { differing: 0, first: null }, 'the canvas shows no mouse arrow');

    // A swipe from a tile beside the gap towards it slides that tile, once.
    const s2 = await settledBoard(page);
    tile = besideGap(s2);
    const target = s2.board[tile.gap[0]][tile.gap[1]];
    const towards = { x: target.X + Math.floor(s2.TileWidth / 2), y: target.Y + Math.floor(s2.TileHeight / 2) };
    const halfWay = { x: (tile.middle.x + towards.x) / 2, y: (tile.middle.y + towards.y) / 2 };
    await h.touchStrokes(page, [await h.screenPath(page, tile.middle, halfWay)]);
    const s3 = await h.waitForState(page, (s) => s.board[tile.gap[0]][tile.gap[1]].Number === tile.number &&
                                                 s.moves === s2.moves + 1, `tile ${tile.number} swiped into the gap`);
    await page.waitForTimeout(800);
    assert.equal((await h.state(page)).moves, s3.moves, 'one slide for one swipe');

    // Undo takes the swiped tile back.
    await page.waitForSelector('#undo-button', { state: 'visible' });
    await tapButton(page, 'undo-button');
    const expectedBack = JSON.stringify(h.boardNumbers(s2));
    await h.waitForState(page, (s) => JSON.stringify(h.boardNumbers(s)) === expectedBack, 'the swipe taken back');
    await settledBoard(page);

    // Peek: a tap shows the whole picture until the next tap.
    await tapButton(page, 'peek-button');
    await h.waitForState(page, (s) => s.peek, 'the peek');
    assert.equal(await page.getAttribute('#peek-button', 'aria-pressed'), 'true');
    await page.waitForTimeout(500);
    assert.equal((await h.state(page)).peek, true, 'the peek stays after the finger lifted');
    await tapButton(page, 'peek-button');
    await h.waitForState(page, (s) => !s.peek, 'the board again');

    // Hint: the tile of the next move is outlined, and a screen reader hears it.
    await tapButton(page, 'hint-button');
    await h.waitForState(page, (s) => s.hint_tile !== 0, 'a hint', 20000);
    await page.waitForFunction(() => /Hint/.test(document.getElementById('announcer').textContent));

    // Menu brings the bar back, and shows itself pressed; Save keeps the game.
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, true);
    await page.waitForFunction(() => document.getElementById('menu-button').getAttribute('aria-pressed') === 'true');
    assert.equal(await shown(page, 'peek-button'), false, 'no Peek while the menu bar is shown');
    await h.tapScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.tapScreen(page, SaveItem.x, SaveItem.y);
    await page.waitForFunction(() => window.tessera.state().menus.every((m) => !m.Open));
    const saved = await h.state(page);
    for (let i = 0; i < 50 && !(await savedNames(page)).includes('qorsave.dat'); i += 1) await page.waitForTimeout(100);
    assert.ok((await savedNames(page)).includes('qorsave.dat'), 'the session is kept in the browser');

    // Menu with the bar shown goes back to the board; a slide changes it.
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, false);
    const s4 = await settledBoard(page);
    tile = besideGap(s4);
    await h.tapScreen(page, tile.middle.x, tile.middle.y);
    await h.waitForState(page, (s) => s.board[tile.gap[0]][tile.gap[1]].Number === tile.number, 'another slide');

    // Load brings the saved board back.
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, true);
    await h.tapScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.tapScreen(page, LoadItem.x, LoadItem.y);
    const expected = JSON.stringify(h.boardNumbers(saved));
    await h.waitForState(page, (s) => s.GameStarted && JSON.stringify(h.boardNumbers(s)) === expected, 'the saved board');

    // Quit, and No on the closing screen's question.
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, true);
    await h.tapScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.tapScreen(page, QuitItem.x, QuitItem.y);
    await page.waitForSelector('#no-button', { state: 'visible', timeout: 20000 });
    assert.match(await page.evaluate(() => window.tessera.text()), /order form\? \(Y\/N\):/);
    assert.equal(await shown(page, 'yes-button'), true);
    assert.equal(await shown(page, 'menu-button'), false, 'no Menu on the text screen');
    await shoot(page, 'portrait-closing');
    await tapButton(page, 'no-button');
    await page.waitForFunction(() => !window.tessera.running, null, { timeout: 20000 });
    assert.equal(await page.evaluate(() => window.tessera.exitCode), 0);
    assert.deepEqual(await page.evaluate(() => window.tessera.printed), [], 'nothing printed on No');

    await page.waitForSelector('#again', { state: 'visible' });
    await page.tap('#again');
    await page.waitForFunction(() => window.tessera.running && window.tessera.runs === 2);
    await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500 && !s.GameStarted, 'the title screen again');
    await closePage(page);
  });

  // The game's menus by the panel's buttons, each a thumb's size with its
  // name whole, on the screen of every size the page is laid out for.
  const menuViewports = [['portrait', h.Phone.portrait], ['landscape', h.Phone.landscape],
                         ['small phone', { width: 320, height: 568 }]];
  for (const [name, viewport] of menuViewports) {
    test(`works the game's menus by the panel's buttons: Mind Boggling, GO!, Quit and No (${name})`, async () => {
      const page = await phonePage(viewport);
      await tapPlay(page);
      const barMenu = (menu) => page.locator('#controls .bar-menu', { hasText: new RegExp(`^${menu}$`) });
      const barItem = (item) => page.locator('#controls .bar-item', { hasText: new RegExp(`^${item}$`) });
      const tapControl = async (locator, what) => {
        const box = await locator.boundingBox();
        assert.ok(box && box.width >= MinTarget && box.height >= MinTarget, `${what} is at least 44 x 44: ${JSON.stringify(box)}`);
        assert.ok(await locator.evaluate((b) => b.scrollWidth <= b.clientWidth), `${what}'s name fits it`);
        await locator.tap();
      };
      const shownItems = () => page.$$eval('#controls .bar-item:not([hidden])', (items) => items.map((b) => b.textContent));
      await page.waitForFunction(() => document.querySelectorAll('#controls .bar-menu:not([hidden])').length === 4);
      assert.deepEqual(await page.$$eval('#controls .bar-menu', (menus) => menus.map((b) => b.textContent)),
                       ['PROJECT', 'PICTURE', 'DIFFICULTY', 'GO!']);
      assert.deepEqual(await shownItems(), [], 'no items with no menu open');
      assert.equal(await shown(page, 'picture-button'), true, 'Your picture with no menu open');

      // DIFFICULTY opens on the game's screen too; its items drop over Your picture.
      await tapControl(barMenu('DIFFICULTY'), 'DIFFICULTY');
      await h.waitForState(page, (s) => s.menus.some((m) => m.Key === 2 && m.Open), 'the DIFFICULTY menu on the screen');
      await page.waitForFunction(() => document.querySelectorAll('#controls .bar-item:not([hidden])').length === 3);
      assert.deepEqual(await shownItems(), ['Easy', 'Hard', 'Mind Boggling']);
      assert.equal(await barMenu('DIFFICULTY').getAttribute('aria-expanded'), 'true');
      assert.equal(await barItem('Easy').getAttribute('aria-current'), 'true', 'the check mark on Easy');
      assert.equal(await shown(page, 'picture-button'), false, 'Your picture under the items');
      await shoot(page, `menu-${name}-difficulty`);
      await tapControl(barItem('Mind Boggling'), 'Mind Boggling');
      await h.waitForState(page, (s) => s.Difficulty === 3 && s.menus.every((m) => !m.Open), 'Mind Boggling chosen');
      await page.waitForFunction(() => document.querySelectorAll('#controls .bar-item:not([hidden])').length === 0);

      // Opened again, the check mark is on Mind Boggling; a second tap closes it.
      await tapControl(barMenu('DIFFICULTY'), 'DIFFICULTY');
      await page.waitForFunction(() => document.querySelectorAll('#controls .bar-item:not([hidden])').length === 3);
      assert.equal(await barItem('Mind Boggling').getAttribute('aria-current'), 'true');
      assert.equal(await barItem('Easy').getAttribute('aria-current'), null);
      await tapControl(barMenu('DIFFICULTY'), 'DIFFICULTY');
      await h.waitForState(page, (s) => s.menus.every((m) => !m.Open), 'the menu closed');

      // GO! deals a 5 x 5 board; the touch menu goes with the bar.
      await tapControl(barMenu('GO!'), 'GO!');
      await h.waitForState(page, (s) => s.GameStarted && s.GridSize === 5 && !s.MenuVisible, 'a 5 x 5 deal');
      await page.waitForFunction(() => document.querySelectorAll('#controls .bar-menu:not([hidden])').length === 0);
      await settledBoard(page);

      // Menu brings the bar back with the touch menu; PROJECT, Quit, and No.
      await tapButton(page, 'menu-button');
      await waitForMenuBar(page, true);
      await tapControl(barMenu('PROJECT'), 'PROJECT');
      await page.waitForFunction(() => document.querySelectorAll('#controls .bar-item:not([hidden])').length === 4);
      assert.deepEqual(await shownItems(), ['Load Session', 'Save Session', 'About', 'Quit']);
      assert.equal(await shown(page, 'menu-button'), false, 'Menu under the items');
      await tapControl(barItem('Quit'), 'Quit');
      await page.waitForSelector('#no-button', { state: 'visible', timeout: 20000 });
      assert.equal(await page.locator('#controls .bar-menu:not([hidden])').count(), 0, 'no touch menu on the text screen');
      await tapButton(page, 'no-button');
      await page.waitForFunction(() => !window.tessera.running, null, { timeout: 20000 });
      assert.equal(await page.evaluate(() => window.tessera.exitCode), 0);
      await closePage(page);
    });
  }

  test('leaves the touch menu out with a mouse', async () => {
    const page = await h.openPage(shared.browser, shared.server.url);
    await h.pressPlay(page);
    await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen');
    await page.waitForFunction(() => window.tessera.status.bar_shown);
    assert.equal(await page.locator('#controls .bar-menu:not([hidden])').count(), 0);
    await closePage(page);
  });

  test('tells a win by taps in the status line, to a screen reader and on the end page', async () => {
    const page = await phonePage(h.Phone.landscape);
    await tapPlay(page);
    let s = await tapGo(page);
    // Each move the one the hint outlines, until the picture is whole.
    for (let move = 0; move < 80 && !s.won; move += 1) {
      await tapButton(page, 'hint-button');
      const hinted = await h.waitForState(page, (st) => st.hint_tile !== 0, 'a hint', 20000);
      const [column, row] = [...Array(hinted.GridSize * hinted.GridSize).keys()]
        .map((i) => [Math.floor(i / hinted.GridSize), i % hinted.GridSize])
        .find(([c, r]) => hinted.board[c][r].Number === hinted.hint_tile);
      const cell = hinted.board[column][row];
      await h.tapScreen(page, cell.X + Math.floor(hinted.TileWidth / 2), cell.Y + Math.floor(hinted.TileHeight / 2));
      await h.waitForState(page, (st) => st.moves === hinted.moves + 1, `the hinted tile ${hinted.hint_tile} slid`);
      s = await settledBoard(page);
    }
    assert.equal(s.won, true, 'the hints solved the puzzle');
    await page.waitForFunction(() => window.tessera.status.won);
    const line = await page.textContent('#status-line');
    assert.match(line, new RegExp(`^Tap to go on \u00b7 Earth, Easy \u00b7 solved in ${s.moves} moves?\\b`));
    const lineBox = await page.locator('#status-line').boundingBox();
    const tapWords = await page.locator('#status-line .part').first().boundingBox();
    assert.ok(tapWords.y >= lineBox.y && tapWords.y + tapWords.height <= lineBox.y + lineBox.height + 0.5,
              `"Tap to go on" not cut off: ${JSON.stringify({ lineBox, tapWords })}`);
    await page.waitForFunction(() => /^Solved! Earth, Easy, solved in/.test(document.getElementById('announcer').textContent));
    await shoot(page, 'landscape-won');
    // The victory text scrolls until a tap; then the closing question.
    for (let i = 0; i < 60 && !(await page.evaluate(() => window.tessera.asking)); i += 1) {
      if (await page.evaluate(() => window.tessera.state().mode === 'graphics')) await h.tapScreen(page, 160, 100);
      await page.waitForTimeout(500);
    }
    await tapButton(page, 'no-button');
    await page.waitForSelector('#again', { state: 'visible', timeout: 20000 });
    assert.match(await page.textContent('#ended-result'), new RegExp(`Earth, Easy, solved in ${s.moves} moves?`));
    assert.match(await page.textContent('#status-line'), new RegExp(`^Earth, Easy, solved in ${s.moves} moves?`),
                 'the status line keeps the result of the game just won');
    await shoot(page, 'landscape-ended');
    await closePage(page);
  });

  test('holds Peek while the finger stays, and lets go with it', async () => {
    const page = await phonePage();
    await tapPlay(page);
    await tapGo(page);
    const box = await page.locator('#peek-button').boundingBox();
    const middle = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    const cdp = await page.context().newCDPSession(page);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: middle.x, y: middle.y }] });
    await h.waitForState(page, (s) => s.peek, 'the peek while held');
    await page.waitForTimeout(600);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await h.waitForState(page, (s) => !s.peek, 'the board once let go');
    await closePage(page);
  });

  test('offers Menu without the companion: the right button shows and hides the bar in a game', async () => {
    const page = await phonePage(h.Phone.portrait, shared.server.url + '?companion=0');
    await tapPlay(page);
    await tapGo(page);
    assert.equal(await shown(page, 'peek-button'), false, 'no Peek without the companion');
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, true);
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, false);
    await closePage(page);
  });

  test('keeps the controls in place, says what to do at the title, and offers Your picture after Play again', async () => {
    const page = await phonePage();
    await tapPlay(page);
    await page.waitForFunction(() => document.getElementById('status-line').textContent === 'Tap GO! to deal');
    assert.equal(await shown(page, 'picture-button'), true, 'Your picture at the title');
    const s0 = await tapGo(page);
    const boxes = async () => {
      const all = {};
      for (const id of ['menu-button', 'peek-button', 'hint-button', 'undo-button']) {
        all[id] = await page.locator('#' + id).boundingBox();
      }
      return all;
    };
    // Undo stands beside Hint from the deal on, disabled until there is a
    // move to take back; the first slide moves no button.
    const before = await boxes();
    for (const [id, box] of Object.entries(before)) assert.ok(box, `${id} shown on the board`);
    const canUndo = await page.evaluate(() => window.tessera.status.can_undo);
    assert.equal(await page.isDisabled('#undo-button'), !canUndo);
    const tile = besideGap(s0);
    await h.tapScreen(page, tile.middle.x, tile.middle.y);
    await h.waitForState(page, (s) => s.moves === s0.moves + 1, 'the first slide');
    await page.waitForSelector('#undo-button:enabled');
    assert.deepEqual(await boxes(), before, 'every button where it was');

    // Quit and No: the end page, its status line with no abandoned game.
    await tapButton(page, 'menu-button');
    await waitForMenuBar(page, true);
    await h.tapScreen(page, Project.x, Project.y);
    await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the PROJECT menu');
    await h.tapScreen(page, QuitItem.x, QuitItem.y);
    await page.waitForSelector('#no-button', { state: 'visible', timeout: 20000 });
    // The closing screen's lines as page text under the panel: the same
    // lines, in type large enough to read, wrapped rather than cut, with Yes
    // and No where they were.
    await page.waitForSelector('#screen-text', { state: 'visible' });
    const screenLines = (await page.evaluate(() => window.tessera.text())).split('\n').map((line) => line.trimEnd())
      .filter((line) => line !== '');
    const pageText = await page.textContent('#screen-text');
    assert.deepEqual(pageText.split('\n').filter((line) => line !== ''), screenLines, 'the text screen\'s lines');
    assert.match(pageText, /order form\? \(Y\/N\):/);
    const look = await page.evaluate(() => {
      const text = document.getElementById('screen-text');
      const style = getComputedStyle(text);
      return { fontSize: parseFloat(style.fontSize), select: style.userSelect, wraps: text.scrollWidth <= text.clientWidth };
    });
    assert.ok(look.fontSize >= 14, `readable type: ${look.fontSize}px`);
    assert.equal(look.select, 'text', 'the lines can be selected');
    assert.equal(look.wraps, true, 'long lines wrap');
    const text = await page.locator('#screen-text').boundingBox();
    const controls = await page.locator('#controls').boundingBox();
    assert.ok(text.y >= controls.y + controls.height, 'under the panel\'s buttons');
    assert.equal(await shown(page, 'yes-button'), true);
    await tapButton(page, 'no-button');
    await page.waitForSelector('#again', { state: 'visible', timeout: 20000 });
    assert.equal(await page.textContent('#status-line'), '', 'nothing of the abandoned game');
    assert.equal(await shown(page, 'screen-text'), false, 'the end page has the lines left to read');

    await page.tap('#again');
    await page.waitForFunction(() => window.tessera.running && window.tessera.runs === 2);
    await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500 && !s.GameStarted, 'the title screen again');
    await page.waitForSelector('#picture-button', { state: 'visible' });
    await page.waitForFunction(() => document.getElementById('status-line').textContent === 'Tap GO! to deal');
    await closePage(page);
  });

  // A notice (a picture refused) in the panel, clear of the picture, with a
  // Close a thumb can press; a newer one in the older one's place; gone by
  // itself after a while, or as a game starts.
  for (const [name, viewport] of [['portrait', h.Phone.portrait], ['landscape', h.Phone.landscape]]) {
    test(`shows a notice in the panel and closes it by itself (${name})`, async () => {
      const page = await phonePage(viewport);
      await tapPlay(page);
      const give = (file) => page.setInputFiles('#picture-file', { name: file, mimeType: 'image/png', buffer: Buffer.alloc(0) });
      await give('first.png');
      await page.waitForSelector('#notice', { state: 'visible' });
      assert.match(await page.textContent('#notice-text'), /first\.png.*empty/);
      const picture = await page.locator('#screen').boundingBox();
      const notice = await page.locator('#notice').boundingBox();
      const apart = notice.y >= picture.y + picture.height || notice.x >= picture.x + picture.width;
      assert.ok(apart, `the notice clear of the picture: ${JSON.stringify({ picture, notice })}`);
      assert.ok(notice.y + notice.height <= viewport.height && notice.x + notice.width <= viewport.width, 'on the screen');
      const close = await page.locator('#notice-close').boundingBox();
      assert.ok(close.width >= MinTarget && close.height >= MinTarget, `Close at least 44 x 44: ${JSON.stringify(close)}`);

      await page.waitForTimeout(4000);
      await give('second.png');
      await page.waitForFunction(() => /second\.png/.test(document.getElementById('notice-text').textContent));
      assert.equal(await page.locator('#notice').count(), 1, 'one notice');
      // The newer one has its own time: it outlasts the older one's.
      await page.waitForTimeout(5000);
      assert.equal(await shown(page, 'notice'), true, 'the newer notice still shown');
      await page.waitForSelector('#notice', { state: 'hidden', timeout: 6000 });

      await give('third.png');
      await page.waitForSelector('#notice', { state: 'visible' });
      await tapGo(page);
      assert.equal(await shown(page, 'notice'), false, 'a game closes the notice');
      await closePage(page);
    });
  }

  // A drag short of a third of the board's tile is a tap where it began;
  // longer, a swipe, on the large tiles of 3 x 3 as on the small of 5 x 5.
  test('tells a swipe from a tap by a third of the board\'s own tile, on 3 x 3 and 5 x 5', async () => {
    const DifficultyButton = { x: 188, y: 17 };
    const MindBoggling = { x: 209, y: 55 };
    for (const side of [3, 5]) {
      const page = await phonePage();
      await tapPlay(page);
      if (side === 5) {
        await h.tapScreen(page, DifficultyButton.x, DifficultyButton.y);
        await h.waitForState(page, (s) => s.menus.some((m) => m.Open), 'the DIFFICULTY menu');
        await h.tapScreen(page, MindBoggling.x, MindBoggling.y);
        await waitForMenuBar(page, true);
      }
      const s = await tapGo(page);
      assert.equal(s.GridSize, side);
      const canvas = await page.locator('#screen').boundingBox();
      const third = Math.min((s.TileWidth * canvas.width) / h.ScreenWidth, (s.TileHeight * canvas.height) / h.ScreenHeight) / 3;
      // Across the tile beside the gap, away from the gap's row: a tap
      // there slides the tile, a swipe that way slides nothing.
      for (const [factor, kind] of [[0.8, 'taps'], [1.25, 'swipes']]) {
        const board = await settledBoard(page);
        const tile = besideGap(board);
        const start = await h.pagePoint(page, tile.middle.x, tile.middle.y);
        const end = { x: start.x, y: start.y + (tile.middle.y < 100 ? 1 : -1) * factor * third };
        const path = [0, 1, 2, 3, 4].map((i) => ({ x: start.x, y: start.y + ((end.y - start.y) * i) / 4 }));
        const gestures = await page.evaluate(() => window.tessera.gestures);
        await h.touchStrokes(page, [path]);
        await page.waitForFunction(([taps, swipes]) => window.tessera.gestures.taps + window.tessera.gestures.swipes > taps + swipes,
                                   [gestures.taps, gestures.swipes]);
        const after = await page.evaluate(() => window.tessera.gestures);
        assert.equal(after[kind], gestures[kind] + 1, `${side} x ${side}: a drag of ${factor} of a third is one of the ${kind}`);
      }
      await closePage(page);
    }
  });

  // However the phone is held, from the smallest screen up, the picture is
  // 4:3 and as large as it can be, and the panel is all on the screen.
  const layouts = [
    ['portrait', h.Phone.portrait, 'below'],
    ['landscape', h.Phone.landscape, 'beside'],
    ['small portrait', { width: 320, height: 568 }, 'below'],
    ['small landscape', { width: 568, height: 320 }, 'beside'],
  ];
  for (const [name, viewport, where] of layouts) {
    test(`lays out the picture and the panel ${where} it at ${viewport.width} x ${viewport.height} (${name})`, async () => {
      const page = await phonePage(viewport);
      await tapPlay(page);
      await tapGo(page);
      const picture = await page.locator('#screen').boundingBox();
      const panel = await page.locator('#panel').boundingBox();
      assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, `the picture is 4:3: ${JSON.stringify(picture)}`);
      for (const box of [picture, panel]) {
        assert.ok(box.x >= 0 && box.y >= 0 && box.x + box.width <= viewport.width + 0.5 &&
                  box.y + box.height <= viewport.height + 0.5, `on the screen: ${JSON.stringify(box)}`);
      }
      for (const id of ['menu-button', 'peek-button', 'hint-button']) {
        const box = await page.locator('#' + id).boundingBox();
        assert.ok(box.width >= MinTarget && box.height >= MinTarget, `#${id} at least 44 x 44`);
        assert.ok(box.y + box.height <= viewport.height && box.x + box.width <= viewport.width, `#${id} on the screen`);
      }
      if (where === 'below') {
        assert.ok(Math.abs(picture.width - viewport.width) <= 1, 'the picture across the whole width');
        assert.ok(panel.y >= picture.y + picture.height, 'the panel below the picture');
        // At the top, the panel right under it: no black band in between or above.
        assert.ok(picture.y <= 1, `the picture at the top: ${JSON.stringify(picture)}`);
        assert.ok(panel.y - (picture.y + picture.height) <= 16, `the panel right under the picture: ${JSON.stringify(panel)}`);
      } else {
        assert.ok(panel.x >= picture.x + picture.width, 'the panel beside the picture');
        assert.ok(picture.height >= viewport.height - 1 || panel.x + panel.width >= viewport.width - 16,
                  'the picture as high as the screen, or as wide as the panel leaves it');
      }
      await shoot(page, name.replace(' ', '-'));
      await closePage(page);
    });
  }

  test('slides nothing on a pinch or a two-finger tap, and the mouse arrow comes back with a mouse', async () => {
    const page = await phonePage(h.Phone.landscape);
    await tapPlay(page);
    const before = await tapGo(page);
    const tile = besideGap(before);
    const [gc, gr] = tile.gap;
    const gapCell = before.board[gc][gr];
    const gapMiddle = { x: gapCell.X + Math.floor(before.TileWidth / 2), y: gapCell.Y + Math.floor(before.TileHeight / 2) };
    // Two fingers from the tile and the gap, spreading apart; then two
    // fingers tapping together.
    const spread = (from, dx) => ({ x: Math.min(319, Math.max(0, from.x + dx)), y: from.y });
    await h.touchStrokes(page, [await h.screenPath(page, tile.middle, spread(tile.middle, -60)),
                                await h.screenPath(page, gapMiddle, spread(gapMiddle, 60))]);
    await h.touchStrokes(page, [[await h.pagePoint(page, tile.middle.x, tile.middle.y)],
                                [await h.pagePoint(page, gapMiddle.x, gapMiddle.y)]]);
    await h.waitUntilStill(page, before.clock_ms + 500);
    const after = await h.state(page);
    assert.deepEqual(h.boardNumbers(after), h.boardNumbers(before), 'the board is as it was');
    assert.equal(after.moves, before.moves);
    assert.equal(after.MenuVisible, false);
    assert.deepEqual(await page.evaluate(() => window.tessera.gestures), { taps: 1, swipes: 0 },
                     'only the tap on GO! counted');
    // Nor does the page zoom or scroll under the fingers.
    const status = await page.locator('#status-line').boundingBox();
    const onStatus = { x: status.x + status.width / 2, y: status.y + status.height / 2 };
    for (let i = 0; i < 2; i += 1) await page.touchscreen.tap(onStatus.x, onStatus.y);
    await page.waitForTimeout(300);
    assert.deepEqual(await page.evaluate(() => [window.visualViewport.scale, window.scrollX, window.scrollY]), [1, 0, 0]);

    // A mouse brings the arrow back, drawn where the mouse is.
    const point = await h.pagePoint(page, 200, 150);
    await page.mouse.move(point.x, point.y);
    await page.waitForFunction(() => window.tessera.cursorShown);
    let arrow = null;
    for (let i = 0; i < 40 && !arrow; i += 1) {
      await page.waitForTimeout(50);
      arrow = h.compareScreens(await h.pageScreen(page, 'canvas'), await h.pageScreen(page, 'overlay'), { withBox: true }).box;
    }
    assert.ok(arrow && arrow.left >= 199 && arrow.top >= 149 && arrow.right - arrow.left < 12 && arrow.bottom - arrow.top < 19,
              `the arrow at the mouse: ${JSON.stringify(arrow)}`);
    await closePage(page);
  });
});

describe('the page installed and offline', () => {
  async function kept(page) {
    return page.evaluate(async () => {
      const names = await caches.keys();
      const files = {};
      for (const name of names) {
        const cache = await caches.open(name);
        files[name] = (await cache.keys()).map((request) => new URL(request.url).pathname).sort();
      }
      return files;
    });
  }

  async function waitForWorker(page) {
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
  }

  test('passes Chromium\'s installability check, with the manifest\'s icons', async () => {
    // A browser profile of its own: a private window installs nothing.
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-profile-'));
    const context = await h.launchProfile(profile, { viewport: h.Phone.portrait, isMobile: true, hasTouch: true });
    const page = await h.openPage(null, shared.server.url, { context });
    await page.waitForSelector('#play:enabled', { timeout: 20000 });
    await waitForWorker(page);
    const cdp = await page.context().newCDPSession(page);
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { errors, data } = await cdp.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.start_url, './');
    assert.ok(['standalone', 'fullscreen'].includes(manifest.display));
    const sizes = manifest.icons.map((icon) => `${icon.sizes} ${icon.purpose}`).sort();
    assert.deepEqual(sizes, ['192x192 any', '512x512 any', '512x512 maskable']);
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        return `${image.naturalWidth}x${image.naturalHeight}`;
      }, icon.src);
      assert.equal(size, icon.sizes, `${icon.src} is as large as the manifest says`);
    }
    await closePage(page);
    fs.rmSync(profile, { recursive: true, force: true });
  });

  test('starts and plays with the network off after one visit, hint included', async () => {
    const ownServer = await h.startServer();
    const page = await phonePage(h.Phone.portrait, ownServer.url);
    await page.waitForSelector('#play:enabled', { timeout: 20000 });
    await waitForWorker(page);
    const files = await kept(page);
    const names = Object.keys(files);
    assert.equal(names.length, 1, 'one cache');
    assert.match(names[0], new RegExp(`^tessera-${ProjectVersion.replace(/\./g, '\\.')}-[0-9a-f]{12}$`));
    for (const file of ['/', '/tessera.wasm', '/tessera.js', '/tessera-page.js', '/tessera.css', '/solver-worker.js',
                        '/tessera-solver.js', '/tessera-solver.wasm', '/manifest.webmanifest']) {
      assert.ok(files[names[0]].includes(file), `${file} is kept`);
    }
    // Every file the build put in the page's folder, each module and every
    // icon the manifest names included, is kept (the page itself as "/"),
    // and each but the pictures has its gzip and Brotli twins; only the
    // service worker is not kept.
    const built = fs.readdirSync(h.PageDir).filter((name) => !/\.(gz|br)$/.test(name) && name !== 'service-worker.js');
    assert.ok(built.filter((name) => name.endsWith('.js')).length > 10, `the page's modules are built: ${built}`);
    const manifest = JSON.parse(fs.readFileSync(path.join(h.PageDir, 'manifest.webmanifest'), 'utf8'));
    for (const icon of manifest.icons) {
      assert.ok(built.includes(icon.src), `${icon.src} is built`);
      assert.ok(files[names[0]].includes('/' + icon.src), `the manifest's ${icon.src} is kept`);
    }
    for (const name of built) {
      const file = name === 'index.html' ? '/' : '/' + name;
      assert.ok(files[names[0]].includes(file), `${file} is kept`);
      if (name.endsWith('.png')) continue;
      for (const twin of ['.gz', '.br']) {
        assert.ok(fs.existsSync(path.join(h.PageDir, name + twin)), `${name} has its ${twin} twin`);
      }
    }

    ownServer.server.close();
    await page.context().setOffline(true);
    await page.reload();
    await tapPlay(page);
    const s = await tapGo(page);
    const tile = besideGap(s);
    await h.tapScreen(page, tile.middle.x, tile.middle.y);
    await h.waitForState(page, (st) => st.board[tile.gap[0]][tile.gap[1]].Number === tile.number, 'a slide offline');
    await settledBoard(page);
    await tapButton(page, 'hint-button');
    await h.waitForState(page, (st) => st.hint_tile !== 0, 'a hint offline', 20000);
    await closePage(page);
  });

  test('takes a new build whole: its own cache, the old one gone, the page on the new files', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tessera-page-'));
    let ownServer = null;
    try {
      fs.cpSync(h.PageDir, folder, { recursive: true });
      ownServer = await h.startServer(folder);
      const page = await phonePage(h.Phone.portrait, ownServer.url);
      await page.waitForSelector('#play:enabled', { timeout: 20000 });
      await waitForWorker(page);
      const [oldCache] = Object.keys(await kept(page));

      // The next build: a page script that says so, and its worker.
      const next = (name, change) => {
        const file = path.join(folder, name);
        fs.writeFileSync(file, change(fs.readFileSync(file, 'utf8')));
        fs.rmSync(file + '.gz', { force: true });
        fs.rmSync(file + '.br', { force: true });
      };
      next('tessera-page.js', (text) => text + '\nwindow.tesseraBuild = "next";\n');
      next('service-worker.js', (text) => text.replace(/const Build = '([^']+)'/, "const Build = '$1-next'"));
      await page.reload();
      // The page finds the new worker and starts again on its files.
      let build = null;
      for (let i = 0; i < 100 && build !== 'next'; i += 1) {
        await page.waitForTimeout(100);
        build = await page.evaluate(() => window.tesseraBuild).catch(() => null);
      }
      assert.equal(build, 'next', 'the page runs the new build\'s script');
      assert.deepEqual(Object.keys(await kept(page)), [oldCache + '-next'], 'only the new build\'s cache is left');
      await closePage(page);
    } finally {
      if (ownServer) ownServer.server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });
});

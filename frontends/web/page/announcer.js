// What a screen reader hears of the game: the page's polite live region
// (#announcer) and the words put in it. Tiles are named by their home place
// in the whole picture, in reading order (1 top left), as the companion's
// status gives the board ("tiles", rows of home numbers, 0 for the gap).
// Without the companion the page knows nothing of the game and says nothing.
import { companionOff } from './query.js';

const region = document.getElementById('announcer');

// A slide or a lit menu item waits this long for the next one: a burst of
// slides, or a held arrow in a menu, says only where it ended.
const SettleMs = 400;
// Anything else is said at once, after the region was emptied (the same
// words again are still news).
const AtOnceMs = 50;
// How many sayings the page keeps for its tests (window.tessera.announced).
const KeptSayings = 40;

export const announcer = {
  said: [],
  timer: 0,
};

function say(text, waitMs) {
  if (companionOff || !text) return;
  clearTimeout(announcer.timer);
  region.textContent = '';
  announcer.timer = setTimeout(() => {
    announcer.timer = 0;
    region.textContent = text;
    announcer.said.push(text);
    if (announcer.said.length > KeptSayings) announcer.said.shift();
  }, waitMs);
}

// A new run says nothing of the last one's.
export function announcerForNewRun() {
  clearTimeout(announcer.timer);
  announcer.timer = 0;
  region.textContent = '';
}

// ------------------------------------------------------------ the words

// Where a number is on the board: { row, column } from 0, or null.
function placeOf(tiles, number) {
  for (let row = 0; row < tiles.length; row += 1) {
    const column = tiles[row].indexOf(number);
    if (column >= 0) return { row, column };
  }
  return null;
}

// The way a tile goes from one cell to the one beside it, or null.
function way(from, to) {
  if (!from || !to) return null;
  const across = to.column - from.column;
  const down = to.row - from.row;
  if (Math.abs(across) + Math.abs(down) !== 1) return null;
  if (across) return across > 0 ? 'right' : 'left';
  return down > 0 ? 'down' : 'up';
}

function sameSide(a, b) {
  return Array.isArray(a) && Array.isArray(b) && a.length > 0 && a.length === b.length &&
         a.every((row, i) => Array.isArray(b[i]) && row.length === b[i].length);
}

function movesText(moves) {
  return moves === 1 ? '1 move' : moves + ' moves';
}

// The slide from the board `before` to `after`: "7 left, 12 moves"; null
// when they are not one slide apart.
export function slideText(before, after, moves) {
  if (!sameSide(before, after)) return null;
  const changed = [];
  after.forEach((row, r) => row.forEach((number, c) => {
    if (before[r][c] !== number) changed.push(number);
  }));
  if (changed.length !== 2 || !changed.includes(0)) return null;
  const tile = changed.find((number) => number !== 0);
  const goes = way(placeOf(before, tile), placeOf(after, tile));
  return goes ? `${tile} ${goes}, ${movesText(moves)}` : null;
}

// The hinted tile and the way it slides, into the gap: "slide 7 left".
export function hintText(tiles, tile) {
  const goes = Array.isArray(tiles) ? way(placeOf(tiles, tile), placeOf(tiles, 0)) : null;
  return goes ? `slide ${tile} ${goes}` : null;
}

// The board read row by row: "row 1: 2, 3, gap; row 2: ...".
export function boardText(tiles) {
  if (!Array.isArray(tiles) || tiles.length === 0) return null;
  return tiles.map((row, r) => `row ${r + 1}: ` + row.map((n) => (n === 0 ? 'gap' : String(n))).join(', '))
    .join('; ');
}

export const ClosingQuestion = 'Print out an order form?';

// ------------------------------------------------------------ what is news

// What changed from the status `before` to `after` (web_set_status) that a
// player would want to hear, one saying for each change; `result` is the
// title's words for a win.
export function announceStatus(before, after, result) {
  if (after.won && !before.won) {
    say('Solved! ' + result, AtOnceMs);
  } else if (after.hint_tile && after.hint_tile !== before.hint_tile) {
    say('Hint: ' + (hintText(after.tiles, after.hint_tile) || 'the outlined tile slides next.'), AtOnceMs);
  } else if (Math.abs(after.moves - before.moves) === 1 && after.game_on) {
    const text = slideText(before.tiles, after.tiles, after.moves);
    if (text) say(text, SettleMs);
  } else if (after.thinking && !before.thinking) {
    say('Thinking about a hint.', AtOnceMs);
  }
  // The open menu and its lit item, as "DIFFICULTY: Hard" ("PROJECT" with
  // none lit, nothing while no menu is open), when the status names them.
  if (typeof after.menu === 'string' && after.menu && after.menu !== before.menu) say(after.menu, SettleMs);
}

// The board on request (Describe, D): only while a game's board is shown.
export function announceBoard(status) {
  if (status.board_play) say(boardText(status.tiles), AtOnceMs);
}

export function announceQuestion() {
  say(ClosingQuestion + ' Y for Yes, N for No.', AtOnceMs);
}

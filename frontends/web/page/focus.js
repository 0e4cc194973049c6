// The keyboard's way around the page while the game runs. Keys are the
// game's (input.js) but for these, with the companion on:
//   - F6, or the skip link, takes the focus to the page's controls, and F6
//     from them back to the game's canvas;
//   - on a control the keyboard brought the focus to, Esc goes back to the
//     canvas and the arrows move along the controls (a toolbar);
//   - Tab moves the focus as on any page, except while a game's board is
//     shown, where it is the game's key (it peeks);
//   - D reads the board out (as Describe does) while a game's board is shown;
//     the game has no use for it.
// A key the page takes never reaches the game, its release neither. Without
// the companion every key is the game's, as it always was. Whatever the
// companion, the focus is never left on nothing when the control that had it
// goes or a run starts.
import { announceBoard } from './announcer.js';
import { keepKeys } from './input.js';
import { companionOff } from './query.js';
import { run } from './run_state.js';
import { screen } from './screen.js';

const controls = document.getElementById('controls');
const skipLink = document.getElementById('skip-link');

// How the focus came to the control that has it: keys or a pointer. After
// a click or a tap the arrows and Esc are the game's again.
const focusCame = { byKeys: false, lastInput: 'pointer' };
window.addEventListener('keydown', () => { focusCame.lastInput = 'keys'; }, true);
window.addEventListener('pointerdown', () => {
  focusCame.lastInput = 'pointer';
  focusCame.byKeys = false;
}, true);
controls.addEventListener('focusin', () => { focusCame.byKeys = focusCame.lastInput === 'keys'; });

// The controls a key can reach now: shown and enabled.
function shownControls() {
  return [...controls.querySelectorAll('button')].filter((button) => !button.hidden && !button.disabled);
}

export function focusGame() {
  screen.focus({ preventScroll: true });
}

// The first control shown, or the canvas when none is.
export function focusControls() {
  const first = shownControls()[0];
  if (first) first.focus({ preventScroll: true });
  else focusGame();
}

// The controls were shown, hidden or disabled: one that went or was
// disabled while it had the focus hands it to the first one left.
export function focusAfterChange(focusedBefore) {
  if (focusedBefore && controls.contains(focusedBefore) && (focusedBefore.hidden || focusedBefore.disabled)) {
    focusControls();
  }
}

function moveAlong(from, step) {
  const shown = shownControls();
  const at = shown.indexOf(from);
  if (at < 0) return;
  shown[(at + step + shown.length) % shown.length].focus({ preventScroll: true });
}

const Along = { ArrowLeft: -1, ArrowUp: -1, ArrowRight: 1, ArrowDown: 1 };

function plain(event) {
  return !event.ctrlKey && !event.altKey && !event.metaKey;
}

// Whose key this is: 'page' (taken here), 'browser' (left to the browser:
// Tab moving the focus), or null (the game's).
export function keyOwner(event) {
  if (companionOff) return null;
  const focused = document.activeElement;
  const onControl = controls.contains(focused) && focusCame.byKeys;
  if (event.key === 'F6' && plain(event)) {
    if (controls.contains(focused)) focusGame();
    else focusControls();
    return 'page';
  }
  if (event.key === 'Tab' && !run.status.board_play) return 'browser';
  if (onControl && plain(event) && !event.shiftKey) {
    if (event.key === 'Escape') {
      focusGame();
      return 'page';
    }
    if (event.key in Along) {
      moveAlong(focused, Along[event.key]);
      return 'page';
    }
  }
  if ((event.key === 'd' || event.key === 'D') && plain(event) && run.status.board_play) {
    announceBoard(run.status);
    return 'page';
  }
  return null;
}

keepKeys(keyOwner);

skipLink.hidden = companionOff;
skipLink.addEventListener('click', (event) => {
  event.preventDefault();
  focusControls();
});

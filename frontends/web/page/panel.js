// The panel beside the picture: the status line, which shows the
// companion's title in its parts and what to do where the game does not say
// it; and buttons that do what a phone has no key or button for. The buttons of
// one screen (the board, the menu bar) keep their places while it shows: one
// that does nothing now is disabled, never taken away, so a second tap never
// lands on a button that slid under the finger.
// What is news in the status is told to a screen reader (announcer.js).
import { ClosingQuestion, announceBoard, announceQuestion, announceStatus, announcerForNewRun } from './announcer.js';
import { ButtonBit, ModifierBit } from './contract.js';
import { focusAfterChange } from './focus.js';
import { clickButton, holdPeek, input, touchMenu, typeKey } from './input.js';
import { pictures } from './own_picture.js';
import { companionOff } from './query.js';
import { machine } from './read_back.js';
import { closeNotice } from './messages.js';
import { NoStatus, run } from './run_state.js';
import { TextFrameWidth, display, textScreenShown } from './screen.js';

const statusLine = document.getElementById('status-line');
const controls = document.getElementById('controls');
// The game's menu bar for a finger: its four buttons, and below them the
// open menu's items, which drop over the row there as the game's menu drops
// over its screen.
const barMenus = [...document.querySelectorAll('#controls .bar-menu')];
const barItems = [...document.querySelectorAll('#controls .bar-item')];
const buttons = {
  menu: document.getElementById('menu-button'),
  peek: document.getElementById('peek-button'),
  hint: document.getElementById('hint-button'),
  undo: document.getElementById('undo-button'),
  describe: document.getElementById('describe-button'),
  numbers: document.getElementById('numbers-button'),
  toGo: document.getElementById('to-go-button'),
  yes: document.getElementById('yes-button'),
  no: document.getElementById('no-button'),
  picture: document.getElementById('picture-button'),
  builtIn: document.getElementById('built-in-button'),
};

export const panel = {
  // The text screen asks the closing question "(Y/N)" and waits.
  asking: false,
  // The result of the game just played, once won, for the end page; a new
  // deal forgets it.
  lastResult: '',
  // What the status line shows, joined, so it is built again only on a change.
  shown: '',
  // Whether the text screen showed when the buttons were last set (a new
  // run's first frame may be the first that is not).
  textShown: false,
  // Whether the mouse's arrow was shown then: a finger gets the touch menu.
  cursorShown: true,
};

// The title without the program's name, in its parts:
// ["Rocks, Hard", "34 moves", "2:05"].
export function statusParts(title) {
  const rest = String(title || '').replace(/^Tessera(?: - |$)/, '');
  return rest ? rest.split(' - ') : ['Tessera'];
}

// The parts one after another below the picture ("Rocks, Hard · 34 moves
// · 2:05"), one a line beside it.
export function showStatusLine(parts) {
  statusLine.textContent = '';
  const line = document.createElement('span');
  parts.forEach((part, i) => {
    if (i > 0) {
      const apart = document.createElement('span');
      apart.className = 'apart';
      apart.textContent = ' \u00b7 ';
      line.appendChild(apart);
    }
    const text = document.createElement('span');
    text.className = 'part';
    text.textContent = part;
    line.appendChild(text);
  });
  statusLine.appendChild(line);
}

// What the program said of itself (web_set_status).
export function setStatus(status) {
  const before = run.status;
  run.status = Object.assign({}, NoStatus, status);
  document.title = run.status.title;
  const parts = statusParts(run.status.title);
  if (run.status.game_on && !before.game_on) closeNotice();
  if (before.won && !run.status.won && run.status.game_on) panel.lastResult = '';
  refreshStatusLine();
  if (run.status.won && !before.won) panel.lastResult = parts.join(', ');
  announceStatus(before, run.status, panel.lastResult);
  updateControls();
}

// What the status line says now: the closing question while the text
// screen asks it; at the title, where GO! deals, how to deal (a finger taps,
// a mouse clicks or F2 is pressed); under a won game, that a tap ends the
// victory text; otherwise the companion's title.
export function statusLineParts() {
  if (panel.asking) return [ClosingQuestion];
  const status = run.status;
  const parts = statusParts(status.title);
  if (!run.active || companionOff || textScreenShown()) return parts;
  const finger = !display.cursorShown;
  // First, where a long result cut short at the foot still shows it.
  if (status.won) return [finger ? 'Tap to go on' : 'Click to go on'].concat(parts);
  if (!status.game_on) return [finger ? 'Tap GO! to deal' : 'Click GO! or press F2'];
  return parts;
}

function refreshStatusLine() {
  const parts = statusLineParts();
  if (parts.join('\n') === panel.shown) return;
  panel.shown = parts.join('\n');
  showStatusLine(parts);
}

// A frame was shown: the text screen may have come to ask its question, or
// have gone, or a finger or a mouse may have become the input.
export function frameShown(width) {
  const asking = width === TextFrameWidth && /\(Y\/N\)/.test(machine.text() || '');
  const textShown = width === TextFrameWidth;
  if (asking !== panel.asking || textShown !== panel.textShown || display.cursorShown !== panel.cursorShown) {
    const askedNow = asking && !panel.asking;
    panel.asking = asking;
    updateControls();
    if (askedNow) announceQuestion();
  }
  if (companionOff && run.active && !textShown) showMenuPressed(Boolean((machine.state() || {}).MenuVisible));
  refreshStatusLine();
}

// The buttons by screen. On the board: Menu, Peek, Hint and Undo, Undo
// disabled while there is no move to take back, Describe (seen only
// with the keyboard's focus), and Numbers and To go (pressed while their
// choice is on). With the menu bar: for a finger, the bar's four buttons
// (the open one's expanded) and the open menu's items, the difficulty
// chosen marked; Menu (pressed, as the bar is shown during a game), Your
// picture (where the picture is chosen, the title's bar included) and
// Built-in pictures, disabled while no own picture is in use, all three
// under an open menu's items. Yes and No while the closing screen asks.
// Without the companion nothing tells the page whether a game is on or
// what the bar holds: Menu is there all along (the right button, which
// does nothing before a game), and there are no own pictures and no
// touch menu.
export function updateControls() {
  const focused = document.activeElement;
  const status = run.status;
  panel.textShown = textScreenShown();
  panel.cursorShown = display.cursorShown;
  const graphics = run.active && !panel.asking && !panel.textShown;
  const play = graphics && status.board_play;
  const menus = status.bar_menus || [];
  const touchBar = graphics && !play && !companionOff && !display.cursorShown && status.bar_shown && menus.length > 0;
  const openMenu = touchBar ? menus[status.open_menu] : undefined;
  showTouchMenu(touchBar ? menus : [], status.open_menu, openMenu);
  controls.classList.toggle('touch-bar', touchBar);
  const underItems = Boolean(openMenu);
  buttons.menu.hidden = !(graphics && (status.game_on || companionOff)) || underItems;
  buttons.peek.hidden = !play;
  buttons.hint.hidden = !play;
  buttons.undo.hidden = !play;
  buttons.undo.disabled = !status.can_undo;
  buttons.describe.hidden = !play;
  buttons.numbers.hidden = !play;
  buttons.numbers.setAttribute('aria-pressed', status.numbers ? 'true' : 'false');
  buttons.toGo.hidden = !play;
  buttons.toGo.setAttribute('aria-pressed', status.to_go_shown ? 'true' : 'false');
  buttons.yes.hidden = !(run.active && panel.asking);
  buttons.no.hidden = !(run.active && panel.asking);
  buttons.picture.hidden = !(graphics && !play && !companionOff) || underItems;
  buttons.builtIn.hidden = buttons.picture.hidden;
  buttons.builtIn.disabled = !pictures.inUse;
  if (!companionOff) showMenuPressed(status.game_on && !status.board_play);
  if (!play) setPeek(false);
  focusAfterChange(focused);
}

// The bar's buttons by the game's names, and the open menu's items; a
// button's text is set only when it changes, so a screen reader is not told
// it again.
function showTouchMenu(menus, openIndex, openMenu) {
  barMenus.forEach((button, i) => {
    const menu = menus[i];
    button.hidden = !menu;
    if (!menu) return;
    setText(button, menu.name);
    button.setAttribute('aria-expanded', i === openIndex ? 'true' : 'false');
  });
  const items = openMenu ? openMenu.items : [];
  barItems.forEach((button, i) => {
    button.hidden = i >= items.length;
    if (button.hidden) return;
    setText(button, items[i]);
    const checked = openMenu.checked === i + 1;
    button.classList.toggle('checked', checked);
    if (checked) button.setAttribute('aria-current', 'true');
    else button.removeAttribute('aria-current');
  });
}

function setText(button, text) {
  if (button.textContent !== text) button.textContent = text;
}

function showMenuPressed(barShown) {
  const pressed = barShown ? 'true' : 'false';
  if (buttons.menu.getAttribute('aria-pressed') !== pressed) buttons.menu.setAttribute('aria-pressed', pressed);
}

function setPeek(on) {
  buttons.peek.setAttribute('aria-pressed', on ? 'true' : 'false');
  holdPeek(on ? 1 : 0);
}

// A new run: no question asked, no game won, nothing said yet.
export function panelForNewRun() {
  announcerForNewRun();
  panel.asking = false;
  setStatus(NoStatus);
  panel.lastResult = '';
}

// The run ended: the status line shows the result of the game just played
// when it was won, else nothing (an abandoned game's count is no news); the
// buttons go.
export function panelAtEnd() {
  panel.asking = false;
  panel.shown = panel.lastResult;
  showStatusLine(panel.lastResult ? [panel.lastResult] : []);
  peekPress.id = null;
  updateControls();
}

// Menu: with the board shown, Esc brings the menu bar back (as the key
// does); with the bar shown during a game, the right button hides it.
buttons.menu.addEventListener('click', () => {
  if (run.status.board_play) {
    typeKey('Escape', 'Escape');
  } else if (run.status.game_on || companionOff) {
    clickButton(ButtonBit.RightBit);
  }
});
barMenus.forEach((button, i) => button.addEventListener('click', () => touchMenu(i, 0)));
barItems.forEach((button, i) => button.addEventListener('click', () => {
  if (run.status.open_menu >= 0) touchMenu(run.status.open_menu, i + 1);
}));
buttons.hint.addEventListener('click', () => typeKey('KeyH', 'h'));
buttons.undo.addEventListener('click', () => typeKey('KeyZ', 'z', ModifierBit.CtrlBit));
buttons.describe.addEventListener('click', () => announceBoard(run.status));
// N and M, which the companion takes only on the board, where these show.
buttons.numbers.addEventListener('click', () => typeKey('KeyN', 'n'));
buttons.toGo.addEventListener('click', () => typeKey('KeyM', 'm'));
buttons.yes.addEventListener('click', () => typeKey('KeyY', 'y'));
buttons.no.addEventListener('click', () => typeKey('KeyN', 'n'));

// Peek: held down it shows the picture until let go; a short press (a tap)
// leaves it showing until the next one. Enter or Space toggle it.
const PeekHoldMs = 350;
const peekPress = { id: null, startedAt: 0, started: false };
buttons.peek.addEventListener('pointerdown', (event) => {
  if (peekPress.id !== null) return;
  event.preventDefault();
  buttons.peek.setPointerCapture(event.pointerId);
  peekPress.id = event.pointerId;
  peekPress.startedAt = performance.now();
  peekPress.started = input.peek === 0;
  setPeek(peekPress.started);
});
const peekLetGo = (event, cancelled) => {
  if (event.pointerId !== peekPress.id) return;
  peekPress.id = null;
  if (peekPress.started && (cancelled || performance.now() - peekPress.startedAt >= PeekHoldMs)) setPeek(false);
};
buttons.peek.addEventListener('pointerup', (event) => peekLetGo(event, false));
buttons.peek.addEventListener('pointercancel', (event) => peekLetGo(event, true));
buttons.peek.addEventListener('click', (event) => {
  // A pointer's press was handled when it went down.
  if (event.detail === 0 && peekPress.id === null) setPeek(input.peek === 0);
});

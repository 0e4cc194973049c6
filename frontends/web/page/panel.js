// The panel beside the picture: the status line, which shows the
// companion's title in its parts; a hidden live region that tells a screen
// reader of a win and a hint; and buttons that do what a phone has no key or
// button for, each shown only while it does something.
import { ButtonBit, ModifierBit } from './contract.js';
import { clickButton, holdPeek, input, typeKey } from './input.js';
import { pictures } from './own_picture.js';
import { companionOff } from './query.js';
import { machine } from './read_back.js';
import { NoStatus, run } from './run_state.js';
import { TextFrameWidth, textScreenShown } from './screen.js';

const statusLine = document.getElementById('status-line');
const announcer = document.getElementById('announcer');
const buttons = {
  menu: document.getElementById('menu-button'),
  peek: document.getElementById('peek-button'),
  hint: document.getElementById('hint-button'),
  undo: document.getElementById('undo-button'),
  yes: document.getElementById('yes-button'),
  no: document.getElementById('no-button'),
  picture: document.getElementById('picture-button'),
  builtIn: document.getElementById('built-in-button'),
};

export const panel = {
  // The text screen asks the closing question "(Y/N)" and waits.
  asking: false,
  // The result of this run's last win, for the end page.
  lastResult: '',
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

function announce(text) {
  // The same words again are still news: the region is emptied first.
  announcer.textContent = '';
  setTimeout(() => { announcer.textContent = text; }, 50);
}

// What the program said of itself (web_set_status).
export function setStatus(status) {
  const before = run.status;
  run.status = Object.assign({}, NoStatus, status);
  document.title = run.status.title;
  const parts = statusParts(run.status.title);
  if (parts.join() !== statusParts(before.title).join() && !panel.asking) showStatusLine(parts);
  if (run.status.won && !before.won) {
    panel.lastResult = parts.join(', ');
    announce('Solved! ' + panel.lastResult);
  } else if (run.status.hint_tile && run.status.hint_tile !== before.hint_tile) {
    announce('Hint: the outlined tile slides next.');
  } else if (run.status.thinking && !before.thinking) {
    announce('Thinking about a hint.');
  }
  updateControls();
}

// A frame was shown: the text screen may have come to ask its question, or
// have gone.
export function frameShown(width) {
  const asking = width === TextFrameWidth && /\(Y\/N\)/.test(machine.text() || '');
  if (asking === panel.asking) return;
  panel.asking = asking;
  updateControls();
  showStatusLine(asking ? ['Print out an order form?'] : statusParts(run.status.title));
}

// Each button shows while it does something: Menu during a game, Peek and
// Hint on its board, Undo when there is a move to take back, Yes and No
// while the closing screen asks, Your picture with the menu bar (where the
// picture is chosen) and Built-in pictures there too while an own picture
// is in use. Without the companion nothing tells the page whether a game is
// on: Menu is there all along (the right button, which does nothing before
// a game), and there are no own pictures.
export function updateControls() {
  const status = run.status;
  const graphics = run.active && !panel.asking && !textScreenShown();
  const play = graphics && status.board_play;
  buttons.menu.hidden = !(graphics && (status.game_on || companionOff));
  buttons.peek.hidden = !play;
  buttons.hint.hidden = !play;
  buttons.undo.hidden = !(play && status.can_undo);
  buttons.yes.hidden = !(run.active && panel.asking);
  buttons.no.hidden = !(run.active && panel.asking);
  buttons.picture.hidden = !(graphics && !play && !companionOff);
  buttons.builtIn.hidden = buttons.picture.hidden || !pictures.inUse;
  if (!play) setPeek(false);
}

function setPeek(on) {
  buttons.peek.setAttribute('aria-pressed', on ? 'true' : 'false');
  holdPeek(on ? 1 : 0);
}

// A new run: no question asked, no game won, nothing said yet.
export function panelForNewRun() {
  panel.asking = false;
  setStatus(NoStatus);
  panel.lastResult = '';
}

// The run ended: the status line shows the last title again and the buttons go.
export function panelAtEnd() {
  panel.asking = false;
  showStatusLine(statusParts(run.status.title));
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
buttons.hint.addEventListener('click', () => typeKey('KeyH', 'h'));
buttons.undo.addEventListener('click', () => typeKey('KeyZ', 'z', ModifierBit.CtrlBit));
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

// The player's mouse, keys and fingers as input for the program, queued
// until it looks (web_next_input), and the program's waits for it: the
// program is suspended in them and run on when input comes or time is up.
import { audio } from './audio.js';
import { ButtonBit, InputKind, ModifierBit } from './contract.js';
import { describe } from './describe.js';
import { showMessage } from './messages.js';
import { machine } from './read_back.js';
import { run } from './run_state.js';
import { AspectHeight, AspectWidth, ScreenHeight, ScreenWidth, screen, showCursor } from './screen.js';

const app = document.getElementById('app');
const stage = document.getElementById('stage');

// What the page queued for the program, and the program's wait for it.
export const input = {
  queue: [],
  waker: null,
  timer: 0,
  buttons: 0,
  middle: 0,      // the mouse's middle button
  peek: 0,        // the Peek button
  timerWakeups: 0,
  yields: new MessageChannel(),
};
input.yields.port1.onmessage = () => wake();

export function queueInput(record) {
  if (!run.active) return;
  const last = input.queue[input.queue.length - 1];
  // Pointer moves in a row: only the last place counts.
  if (record.kind === InputKind.PointerMoved && last && last.kind === InputKind.PointerMoved) {
    last.x = record.x;
    last.y = record.y;
  } else {
    input.queue.push(record);
  }
  wake();
}

function wake() {
  if (input.timer) {
    clearTimeout(input.timer);
    input.timer = 0;
  }
  const waker = input.waker;
  input.waker = null;
  if (waker) resume(waker);
}

// Runs the suspended program on from a callback of the page. Its end
// (Emscripten's ExitStatus) comes back here and is expected; anything else
// that stops it is shown.
export function resume(continuation) {
  try {
    continuation();
  } catch (error) {
    if (error && (error.name === 'ExitStatus' || error === 'unwind')) return;
    run.active = false;
    audio.stop();
    console.error(error);
    showMessage('Tessera stopped: ' + describe(error));
  }
}

export function wait(timeoutMs, waker) {
  if (input.queue.length > 0) {
    waker();
    return;
  }
  input.waker = waker;
  if (timeoutMs === 0) {
    input.yields.port2.postMessage(0);
  } else if (timeoutMs > 0) {
    input.timer = setTimeout(() => {
      input.timer = 0;
      input.timerWakeups += 1;
      wake();
    }, timeoutMs);
  }
}

// A new run starts with nothing queued and nothing held.
export function inputForNewRun() {
  input.queue = [];
  input.buttons = 0;
  input.middle = 0;
  input.peek = 0;
  touch.fingers.clear();
  touch.first = null;
}

// ------------------------------------------------------------ the mouse

// The screen pixel under a point of the page; points beside the picture
// clamp to its nearest edge.
function screenPoint(event) {
  const rect = screen.getBoundingClientRect();
  const x = Math.floor(((event.clientX - rect.left) * ScreenWidth) / Math.max(rect.width, 1));
  const y = Math.floor(((event.clientY - rect.top) * ScreenHeight) / Math.max(rect.height, 1));
  return {
    x: Math.min(ScreenWidth - 1, Math.max(0, x)),
    y: Math.min(ScreenHeight - 1, Math.max(0, y)),
  };
}

// The picture and the room around it take the pointer; the panel's
// buttons are their own.
function onPicture(event) {
  return event.target === screen || event.target === stage || event.target === app;
}

// A key typed and let go, as the keyboard would give it.
export function typeKey(code, key, modifiers = 0) {
  queueInput({ kind: InputKind.KeyPressed, code: code, key: key, modifiers: modifiers });
  queueInput({ kind: InputKind.KeyReleased, code: code, key: key, modifiers: modifiers });
}

// A tap on the panel's menu: the bar's button `menu` (0-based) with `item`
// 0, else item `item` of its open menu; the companion presses as a pointer
// would.
export function touchMenu(menu, item) {
  queueInput({ kind: InputKind.MenuTouched, x: menu, y: item });
}

// A click of the left or right button (ButtonBit), where the mouse is.
export function clickButton(bit) {
  queueInput({ kind: InputKind.ButtonsChanged, buttons: input.buttons | bit });
  queueInput({ kind: InputKind.ButtonsChanged, buttons: input.buttons });
}

// The companion's middle button: the mouse's or the Peek button's.
function sendMiddle() {
  queueInput({ kind: InputKind.MiddleButton, buttons: input.middle | input.peek });
}

// The Peek button held down (1) or let go (0).
export function holdPeek(value) {
  if (input.peek === value) return;
  const before = input.middle | input.peek;
  input.peek = value;
  if ((input.middle | input.peek) !== before) sendMiddle();
}

// The browser's `buttons` bit of the middle button.
const MiddleButtonBit = 4;

function mouseEvent(event) {
  if (!run.active || !onPicture(event)) return;
  const point = screenPoint(event);
  queueInput({ kind: InputKind.PointerMoved, x: point.x, y: point.y });
  // Left and right only.
  const buttons = event.buttons & (ButtonBit.LeftBit | ButtonBit.RightBit);
  if (buttons !== input.buttons) {
    input.buttons = buttons;
    queueInput({ kind: InputKind.ButtonsChanged, buttons: buttons });
  }
  // The middle button is the companion's (it peeks while held).
  const middle = event.buttons & MiddleButtonBit ? 1 : 0;
  if (middle !== input.middle) {
    const before = input.middle | input.peek;
    input.middle = middle;
    if ((input.middle | input.peek) !== before) sendMiddle();
  }
}

// ------------------------------------------------------------ touch

// A finger: a tap is a left click where it touched, given when it lifts
// having barely moved; a swipe slides the tile beside the gap its way (the
// companion's arrow key), once; two fingers at once do nothing at all.
// Nothing reaches the game while a finger moves, so a swipe is no click
// and a pinch no slide.
const Arrows = { left: 'ArrowLeft', right: 'ArrowRight', up: 'ArrowUp', down: 'ArrowDown' };
// A swipe moves more than a third of the shorter side of the board's tile
// (3 x 3: 106 x 66 screen pixels, 5 x 5: 64 x 40), on the page as the
// picture is shown; a tap less. With no board the smallest tile's.
const SmallestTile = { width: 64, height: 40 };

// The swipe's least length in CSS pixels, for the board on the screen now.
export function swipeThreshold() {
  const state = run.active ? machine.state() : null;
  const tile = state && state.TileWidth > 0 && state.TileHeight > 0
    ? { width: state.TileWidth, height: state.TileHeight } : SmallestTile;
  const rect = screen.getBoundingClientRect();
  const across = (tile.width * rect.width) / ScreenWidth;
  const down = (tile.height * rect.height) / ScreenHeight;
  return Math.min(across, down) / 3;
}
export const touch = {
  fingers: new Map(),   // pointerId -> { x, y, startX, startY } in page points
  first: null,          // the finger that began the gesture
  several: false,       // another finger came: the gesture does nothing
  taps: 0,              // counted for the tests (window.tessera.gestures)
  swipes: 0,
};

function fingerDown(event) {
  touch.fingers.set(event.pointerId, { x: event.clientX, y: event.clientY,
                                       startX: event.clientX, startY: event.clientY });
  if (touch.fingers.size === 1) {
    touch.first = event.pointerId;
    touch.several = false;
  } else {
    touch.several = true;
  }
}

function fingerMoved(event) {
  const finger = touch.fingers.get(event.pointerId);
  if (!finger) return;
  finger.x = event.clientX;
  finger.y = event.clientY;
}

function fingerUp(event, cancelled) {
  const finger = touch.fingers.get(event.pointerId);
  if (!finger) return;
  touch.fingers.delete(event.pointerId);
  const alone = !touch.several && !cancelled && event.pointerId === touch.first;
  if (touch.fingers.size === 0) touch.first = null;
  if (!alone || !run.active) return;
  const rect = screen.getBoundingClientRect();
  const dx = ((finger.x - finger.startX) * ScreenWidth) / Math.max(rect.width, 1);
  const dy = ((finger.y - finger.startY) * ScreenHeight) / Math.max(rect.height, 1);
  const threshold = swipeThreshold();
  if (Math.abs(finger.x - finger.startX) > threshold || Math.abs(finger.y - finger.startY) > threshold) {
    // The way it went most, in screen pixels of the 4:3 picture.
    const across = Math.abs(dx) * AspectHeight * ScreenWidth >= Math.abs(dy) * AspectWidth * ScreenHeight;
    const way = across ? (dx > 0 ? 'right' : 'left') : (dy > 0 ? 'down' : 'up');
    if (run.status.board_play) typeKey(Arrows[way], Arrows[way]);
    touch.swipes += 1;
    return;
  }
  const point = screenPoint({ clientX: finger.startX, clientY: finger.startY });
  queueInput({ kind: InputKind.PointerMoved, x: point.x, y: point.y });
  clickButton(ButtonBit.LeftBit);
  touch.taps += 1;
}

app.addEventListener('pointerdown', (event) => {
  audio.revive();
  if (!run.active || !onPicture(event)) return;
  event.preventDefault();
  app.setPointerCapture(event.pointerId);
  if (event.pointerType === 'touch') {
    showCursor(false);
    fingerDown(event);
  } else {
    showCursor(true);
    mouseEvent(event);
  }
});
app.addEventListener('pointermove', (event) => {
  if (event.pointerType === 'touch') {
    fingerMoved(event);
  } else {
    if (run.active && onPicture(event)) showCursor(true);
    mouseEvent(event);
  }
});
app.addEventListener('pointerup', (event) => {
  if (event.pointerType === 'touch') fingerUp(event, false);
  else mouseEvent(event);
});
app.addEventListener('pointercancel', (event) => {
  if (event.pointerType === 'touch') fingerUp(event, true);
  else mouseEvent(event);
});
// No menu on a right click or a long press, over the picture or the panel.
app.addEventListener('contextmenu', (event) => {
  if (run.active || event.target.closest('#panel')) event.preventDefault();
});

// ------------------------------------------------------------ keys

function modifierBits(event) {
  return (event.shiftKey ? ModifierBit.ShiftBit : 0) | (event.ctrlKey ? ModifierBit.CtrlBit : 0) |
         (event.altKey ? ModifierBit.AltBit : 0) |
         (event.getModifierState && event.getModifierState('CapsLock') ? ModifierBit.CapsLockBit : 0) |
         (event.getModifierState && event.getModifierState('NumLock') ? ModifierBit.NumLockBit : 0) |
         (event.metaKey ? ModifierBit.MetaBit : 0);
}

// Enter and Space on a button or link of the page press it; every other
// key, and those elsewhere, are the game's, but for the page's own.
function buttonKey(event) {
  return (event.key === 'Enter' || event.key === ' ') &&
         (event.target instanceof HTMLButtonElement || event.target instanceof HTMLAnchorElement);
}

// The page's own keys (focus.js): the judge says 'page' for a key the page
// takes, 'browser' for one it leaves to the browser, null for the game's.
let keyOwner = () => null;
export function keepKeys(judge) {
  keyOwner = judge;
}
// Keys the page took, until they are let go: their release is not the game's either.
const keptDown = new Set();
// F10 opens the game's menus, F2 is GO! (the companion's).
const MenuKeys = new Set(['F2', 'F10']);

window.addEventListener('keydown', (event) => {
  audio.revive();
  if (!run.active || event.isComposing || buttonKey(event)) return;
  const owner = keyOwner(event);
  if (owner) {
    keptDown.add(event.code);
    if (owner === 'page') event.preventDefault();
    return;
  }
  queueInput({ kind: InputKind.KeyPressed, code: event.code || '', key: event.key || '',
               modifiers: modifierBits(event) });
  // The game's keys stay in the game (Space would scroll, Tab move the
  // focus, F10 open the browser's menu); the browser keeps its shortcuts
  // and its other function keys.
  if (!event.ctrlKey && !event.metaKey && (!/^F\d+$/.test(event.code) || MenuKeys.has(event.code)))
    event.preventDefault();
});
// A key let go reaches only the companion (Tab peeks while held).
window.addEventListener('keyup', (event) => {
  if (keptDown.delete(event.code) || !run.active || event.isComposing || buttonKey(event)) return;
  queueInput({ kind: InputKind.KeyReleased, code: event.code || '', key: event.key || '',
               modifiers: modifierBits(event) });
});
// The window losing the keyboard: a key held now is never seen going up.
window.addEventListener('blur', () => {
  keptDown.clear();
  if (run.active) queueInput({ kind: InputKind.KeyReleased, code: 'Tab', key: 'Tab', modifiers: 0 });
});

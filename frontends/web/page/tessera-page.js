// The page around the game: it loads the module (tessera.js, tessera.wasm),
// starts a run when "Play" is pressed, and gives the running program what
// it asks for (web_library.js, named in the contract): the screen on the
// canvas, the mouse, touch and keyboard, Web Audio, the game's folder kept
// in the browser's storage, and the printer as the browser's print dialog.
// Beside the picture, buttons do what a phone has no key or button for, and
// a status line shows the companion's title; a screen reader hears the news
// of the game (announcer.js) and the keyboard reaches the buttons
// (focus.js). The player's own picture, chosen or dropped, is decoded by the
// browser and handed to the program. A service worker (service-worker.js)
// keeps the files for playing offline.
// window.tessera lets tests read the machine back.
//
// Each concern is a module of its own; this one joins them. It names every
// module, so the browser fetches them all at once rather than one level of
// imports after another. contract.js is the build's, written from
// page_contract.json.
import { announcer } from './announcer.js';
import { audio } from './audio.js';
import { checkedPage } from './contract.js';
import { focusGame } from './focus.js';
import { input, resume, touch, wait } from './input.js';
import { keepForOffline } from './offline.js';
import { pictures } from './own_picture.js';
import { gamepads } from './gamepad.js';
import { frameShown, panel, setStatus, updateControls } from './panel.js';
import { printer } from './printer.js';
import { machine } from './read_back.js';
import { run } from './run_state.js';
import { ended, prepare, startRun } from './runs.js';
import { canvasRgb, display, layout, showFrame } from './screen.js';
import { followTextScreen } from './screen_text.js';
import { hints } from './solver_broker.js';
import { records, storage } from './storage.js';
import './cp437.js';
import './describe.js';
import './messages.js';
import './query.js';
import './storage_db.js';

// What the program asks of the page (web_library.js).
const page = checkedPage({
  wait: wait,
  resume: resume,
  inputWaiting: () => input.queue.length > 0,
  nextInput: () => input.queue.shift() || null,
  showFrame: (rgba, width, height, letterbox) => {
    showFrame(rgba, width, height, letterbox);
    frameShown(width);
    followTextScreen();
  },
  soundAvailable: () => audio.available(),
  startSound: (samples, rate) => audio.start(samples, rate),
  stopSound: () => audio.stop(),
  printerWrite: (bytes) => printer.write(bytes),
  fileWritable: () => storage.writable(),
  fileWritten: (name, bytes) => storage.keep(name, bytes),
  fileRemoved: (name) => storage.remove(name),
  ended: ended,
  setTitle: (text) => { document.title = text; },
  setStatus: setStatus,
  requestHint: (board) => hints.request(board, 'hint'),
  requestMeasure: (board) => hints.request(board, 'measure'),
  takeHint: () => hints.take(),
  keepRecords: (files) => records.keep(files),
  heldPicture: () => pictures.held,
  takePicture: () => pictures.take(),
  pictureTaken: (refusal, replaced, name) => pictures.taken(refusal, replaced, name),
  ownPicturesInUse: (inUse) => {
    pictures.inUse = inUse;
    updateControls();
  },
});

window.tessera = {
  screen: () => machine.screen(),
  // The screen with the companion's layer over it (peek, a hint's outline).
  overlay: () => machine.overlay(),
  // The canvas the newest frame was put on, at the frame's own size, as RGB
  // triples: what the page shows, mouse cursor included, before scaling.
  canvas: () => canvasRgb(),
  state: () => (run.active ? machine.state() : run.finalState),
  text: () => (run.active ? machine.text() : run.finalText),
  get running() { return run.active; },
  // What the program last said for the panel (web_set_status).
  get status() { return Object.assign({}, run.status); },
  // Whether frames keep the program's mouse arrow (not while a finger is the input).
  get cursorShown() { return display.cursorShown; },
  get asking() { return panel.asking; },
  // What the page said to a screen reader, oldest first (the last 40).
  get announced() { return announcer.said.slice(); },
  get gestures() { return { taps: touch.taps, swipes: touch.swipes }; },
  get runs() { return run.count; },
  get exitCode() { return run.exitCode; },
  get framesShown() { return display.framesShown; },
  get lastFrameAt() { return display.lastFrameAt; },
  get readyAt() { return run.readyAt; },
  get startedAt() { return run.startedAt; },
  get timerWakeups() { return input.timerWakeups; },
  // Looks at the player's gamepad handed to the program.
  get gamepadLooks() { return gamepads.looks; },
  get printed() { return printer.jobs.slice(); },
  // The page's solver: what its workers told of their tables ({ name,
  // event: 'read', 'handed', 'built', 'rejected', 'kept' or 'not kept',
  // why, by: 'hints' or 'builder', order }), how long each answer took
  // ({ kind, ms, shortest, error, order }; `order` counts the entries of both
  // lists), the largest the two workers' heaps came to together, the hint
  // worker's present heap and the builder's (bytes; 0 for none), and
  // whether a builder is at work.
  get solver() {
    return { tables: hints.tables.slice(), took: hints.took.slice(), memory: hints.memory, heap: hints.heap,
             builderHeap: hints.builderHeap, building: hints.builder !== null };
  },
  // Whether an own picture stands in for a built-in one, as the program said.
  get ownPictureInUse() { return pictures.inUse; },
  get pictureNotices() { return pictures.notices; },
  audio: audio,
};

for (const button of [document.getElementById('play'), document.getElementById('again')]) {
  button.addEventListener('click', () => {
    audio.revive();
    startRun(page);
    // The button goes with its layer: the keys' focus is the game's.
    focusGame();
  });
}

layout();
// The module is fetched once the page has been painted: the first paint
// waits for none of it.
requestAnimationFrame(() => setTimeout(async () => {
  if (await prepare()) keepForOffline();
}, 0));

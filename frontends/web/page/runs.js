// The program's runs. The module is compiled once (fetched after the first
// paint) and instantiated for every run (Play, Play again), so each run
// starts from a fresh machine. When the program ends the last screen stays,
// and the end page shows the result of a game won in the run, the lines the
// program left to be read, and Play again.
import { audio } from './audio.js';
import { describe } from './describe.js';
import { input, inputForNewRun } from './input.js';
import { showMessage, showNotice } from './messages.js';
import { picturesForNewRun } from './own_picture.js';
import { panel, panelAtEnd, panelForNewRun } from './panel.js';
import { printer } from './printer.js';
import { companionEnvironment, gameArguments } from './query.js';
import { machine } from './read_back.js';
import { run } from './run_state.js';
import { followTextScreen, screenLines } from './screen_text.js';
import { hints } from './solver_broker.js';
import { fillFolders, storage } from './storage.js';

const cover = document.getElementById('cover');
const playButton = document.getElementById('play');
const coverLine = document.getElementById('status');
const endedLayer = document.getElementById('ended');
const endedText = document.getElementById('ended-text');
const endedResult = document.getElementById('ended-result');
const endedLines = document.getElementById('ended-lines');
const againButton = document.getElementById('again');

let wasmModule = null;

function loadScript(source) {
  return new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = source;
    script.onload = resolve;
    script.onerror = () => reject(new Error('cannot load ' + source));
    document.head.appendChild(script);
  });
}

async function compileModule() {
  const response = await fetch('tessera.wasm');
  if (!response.ok) throw new Error('cannot load tessera.wasm (' + response.status + ')');
  if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return WebAssembly.compile(await response.arrayBuffer());
}

// The module loaded and compiled, the storage opened, and Play offered;
// false when the program cannot run here.
export async function prepare() {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('Tessera needs WebAssembly, which this browser lacks or has switched off.');
    return false;
  }
  const storageOpened = storage.open();
  try {
    [wasmModule] = await Promise.all([compileModule(), loadScript('tessera.js')]);
    if (typeof window.createTessera !== 'function') throw new Error('tessera.js did not define the program');
  } catch (error) {
    showMessage('Tessera could not be loaded: ' + describe(error));
    return false;
  }
  if (!(await storageOpened)) {
    showNotice('This browser keeps no storage for this page (' + storage.refused +
               '): Save Session reports "Disk Write Error" and nothing is kept.');
  }
  coverLine.textContent = 'Sound plays once you press Play.';
  run.readyAt = performance.now();
  playButton.disabled = false;
  playButton.focus();
  return true;
}

// A run on a fresh instance of the module, whose calls into the page go to
// `page` (web_library.js).
export async function startRun(page) {
  cover.hidden = true;
  endedLayer.hidden = true;
  inputForNewRun();
  hints.forget();
  printer.bytes = [];
  picturesForNewRun();
  run.active = true;
  panelForNewRun();
  run.exitCode = null;
  run.finalState = null;
  run.finalText = null;
  run.count += 1;
  run.startedAt = performance.now();
  const kept = await storage.files();
  try {
    run.instance = await window.createTessera({
      page: page,
      arguments: gameArguments(),
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(wasmModule, imports).then(
          (instance) => receive(instance, wasmModule),
          (error) => showMessage('Tessera could not start: ' + describe(error)));
        return {};
      },
      preRun: [(module) => {
        run.instance = module;
        fillFolders(module.FS, kept);
        companionEnvironment(module.ENV);
      }],
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => {
        run.active = false;
        audio.stop();
        showMessage('Tessera stopped: ' + what);
      },
    });
  } catch (error) {
    run.active = false;
    showMessage('Tessera could not start: ' + describe(error));
  }
}

// The program ended with exit code `code` (web_end).
export function ended(code) {
  // The machine as the program left it, for the tests.
  run.finalState = machine.state();
  run.finalText = machine.text();
  run.active = false;
  run.exitCode = code;
  input.queue = [];
  audio.stop();
  printer.flush();
  endedText.textContent = code === 0 ? 'Tessera has ended.' : 'Tessera has ended (exit code ' + code + ').';
  endedResult.textContent = panel.lastResult ? 'Your last game: ' + panel.lastResult + '.' : '';
  endedResult.hidden = !panel.lastResult;
  // What the program wrote after the player's last key (the closing
  // screen's lines after the answer, a failed run's report) stays to be
  // read, as it stayed on the screen the program left behind.
  const leftLines = leftToRead(code) ? screenLines(run.finalText) : '';
  endedLines.textContent = leftLines;
  endedLines.hidden = !leftLines;
  panelAtEnd();
  followTextScreen();
  endedLayer.hidden = false;
  againButton.focus();
}

// Whether the ended program left text on its screen for the player.
function leftToRead(code) {
  const module = run.instance;
  if (!module || !run.finalState || run.finalState.mode !== 'text') return false;
  return code !== 0 || module._web_text_left_to_read() !== 0;
}

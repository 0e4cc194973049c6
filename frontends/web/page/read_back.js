// The running program read back without changing it (page_hooks.cpp): the
// screen as the headless runner's shots have it, the game's state as its
// dumps, and the text screen. The tests compare them with the headless
// runner; the page reads the text screen for the closing question.
import { cp437Char } from './cp437.js';
import { run } from './run_state.js';

// An image the program laid out at `at`: width and height as 32-bit
// little-endian words, then width x height RGB triples.
function rgbImage(module, at) {
  const heap = module.HEAPU8;
  const word = (offset) => heap[at + offset] | (heap[at + offset + 1] << 8) |
                           (heap[at + offset + 2] << 16) | (heap[at + offset + 3] << 24);
  const width = word(0);
  const height = word(4);
  return { width: width, height: height, rgb: heap.slice(at + 8, at + 8 + width * height * 3) };
}

// Each null while no module is there.
export const machine = {
  // The screen without the mouse cursor, as the headless runner's shots:
  // { width, height, rgb } with width x height RGB triples.
  screen() {
    return run.instance ? rgbImage(run.instance, run.instance._web_screen_rgb()) : null;
  },
  // The same with the companion's layer over it (peek, a hint's outline).
  overlay() {
    return run.instance ? rgbImage(run.instance, run.instance._web_overlay_rgb()) : null;
  },
  // The game's state as the headless runner's dump has it.
  state() {
    const module = run.instance;
    if (!module) return null;
    return JSON.parse(module.UTF8ToString(module._web_state_json()));
  },
  // The text screen, 25 lines of 80 characters.
  text() {
    const module = run.instance;
    if (!module) return null;
    const at = module._web_text_screen();
    const lines = [];
    for (let row = 0; row < 25; row += 1) {
      let line = '';
      for (let column = 0; column < 80; column += 1) line += cp437Char(module.HEAPU8[at + row * 80 + column]);
      lines.push(line);
    }
    return lines.join('\n');
  },
};

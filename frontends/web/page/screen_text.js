// The text screen as page text, on a screen too narrow for its 80 columns
// to be read on the picture (fewer than 8 CSS pixels a character): the same
// lines under the panel, in the page's own type, so they wrap, follow the
// browser's text size, scroll under a finger and can be selected. The
// picture of the screen stays above, and the panel's Yes and No with it.
import { machine } from './read_back.js';
import { run } from './run_state.js';
import { screen, textScreenShown } from './screen.js';

const TextColumns = 80;
const LeastReadableCharacter = 8;
const screenText = document.getElementById('screen-text');

// Lines of the text screen with what they hold: trailing blanks left off,
// blank lines before and after left out.
export function screenLines(text) {
  return String(text || '').split('\n').map((line) => line.replace(/\s+$/, ''))
    .join('\n').replace(/^\n+/, '').replace(/\n+$/, '');
}

// Whether the picture of the text screen is too small to read.
function tooNarrow() {
  return screen.getBoundingClientRect().width < TextColumns * LeastReadableCharacter;
}

// After each frame: shown, and kept to the screen's lines, while the text
// screen is up on a narrow picture with the panel below it.
export function followTextScreen() {
  const shown = run.active && textScreenShown() && document.getElementById('app').classList.contains('below') &&
                tooNarrow();
  if (shown) {
    const lines = screenLines(machine.text());
    if (screenText.textContent !== lines) screenText.textContent = lines;
  }
  if (screenText.hidden === shown) screenText.hidden = !shown;
}

// Turned or resized, the picture may have grown readable, or shrunk.
window.addEventListener('resize', followTextScreen);

// The program's screen on the page's canvas. A frame is put on a canvas at
// its own size, blown up on another by a whole number and smoothed down to
// the page's size, so pixels stay crisp at any size; the window around it is
// the frame's letterbox colour. The picture and the panel share the window.
import { run } from './run_state.js';

export const ScreenWidth = 320;
export const ScreenHeight = 200;
// The text screen's frame: 80 x 25 cells of 8 x 16.
export const TextFrameWidth = 640;
// The screen is shown at the 4:3 shape of the monitors it was made for.
export const AspectWidth = 4;
export const AspectHeight = 3;
// The largest side of the canvas the frame is blown up on before it is
// smoothed down to the page.
const MaxPrescaleSide = 8192;

const app = document.getElementById('app');
const panel = document.getElementById('panel');
export const screen = document.getElementById('screen');

// The frame as handed over, the canvas it is put on at its own size, and
// the canvas it is blown up on by a whole number before it is smoothed down
// to the page's size.
export const display = {
  source: document.createElement('canvas'),
  prescaled: document.createElement('canvas'),
  image: null,
  drawPending: false,
  hasFrame: false,
  letterbox: '#000000',
  framesShown: 0,
  lastFrameAt: 0,
  // The program's mouse arrow is drawn into its frames; while a finger is
  // the input it is left out (the frame is taken again without it), from
  // the start on a device that cannot hover.
  cursorShown: !window.matchMedia('(hover: none)').matches,
};

// Whether the newest frame is the text screen's.
export function textScreenShown() {
  return display.source.width === TextFrameWidth;
}

// The picture and the panel share the window: the panel goes below the
// picture or beside it, whichever leaves the picture larger (below in
// portrait, beside on a phone held sideways). The picture keeps 4:3 and
// whole CSS pixels; the panel keeps its size whatever it shows.
export function layout() {
  const style = getComputedStyle(app);
  // The room inside the window's padding, which differs between the two.
  const area = () => ({
    width: Math.max(1, app.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight)),
    height: Math.max(1, app.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)),
  });
  const gap = parseFloat(style.rowGap) || 0;
  const fit = (width, height) => {
    width = Math.max(1, Math.min(width, Math.floor((height * AspectWidth) / AspectHeight)));
    return { width: width, height: Math.max(1, Math.floor((width * AspectHeight) / AspectWidth)) };
  };

  app.classList.remove('beside');
  app.classList.add('below');
  const room = area();
  panel.style.width = room.width + 'px';
  let below = fit(room.width, room.height - panel.offsetHeight - gap);
  // Narrower, the panel may take another line.
  panel.style.width = below.width + 'px';
  below = fit(room.width, room.height - panel.offsetHeight - gap);

  app.classList.remove('below');
  app.classList.add('beside');
  panel.style.width = '';
  // Beside, the panel keeps a gap from the window's edge as well.
  const side = area();
  const beside = fit(side.width - panel.offsetWidth - 2 * gap, side.height);

  const useBelow = below.width * below.height >= beside.width * beside.height;
  app.classList.toggle('below', useBelow);
  app.classList.toggle('beside', !useBelow);
  const { width, height } = useBelow ? below : beside;
  panel.style.width = useBelow ? width + 'px' : '';
  screen.style.width = width + 'px';
  screen.style.height = height + 'px';
  app.classList.add('laid-out');
  const ratio = window.devicePixelRatio || 1;
  const backingWidth = Math.max(1, Math.round(width * ratio));
  const backingHeight = Math.max(1, Math.round(height * ratio));
  if (screen.width !== backingWidth || screen.height !== backingHeight) {
    screen.width = backingWidth;
    screen.height = backingHeight;
  }
  if (display.hasFrame) draw();
}

export function showFrame(rgba, width, height, letterbox) {
  if (!display.image || display.image.width !== width || display.image.height !== height) {
    display.image = new ImageData(width, height);
    display.source.width = width;
    display.source.height = height;
  }
  display.image.data.set(rgba);
  if (!display.cursorShown && width === ScreenWidth) takeFrameWithoutCursor();
  display.letterbox = '#' + (letterbox & 0xffffff).toString(16).padStart(6, '0');
  display.hasFrame = true;
  display.lastFrameAt = performance.now();
  drawSoon();
}

function drawSoon() {
  if (!display.drawPending) {
    display.drawPending = true;
    requestAnimationFrame(draw);
  }
}

// The graphics screen as shown, the companion's layer included, without
// the mouse arrow: the page's read-back of it, into the frame's pixels.
function takeFrameWithoutCursor() {
  const module = run.instance;
  if (!module || !display.image || display.image.width !== ScreenWidth) return;
  const at = module._web_overlay_rgb();
  const heap = module.HEAPU8;
  const pixels = display.image.data;
  for (let i = 0, from = at + 8; i < ScreenWidth * ScreenHeight; i += 1, from += 3) {
    pixels[4 * i] = heap[from];
    pixels[4 * i + 1] = heap[from + 1];
    pixels[4 * i + 2] = heap[from + 2];
    pixels[4 * i + 3] = 255;
  }
}

// A finger or a mouse became the input: the arrow goes or comes back.
export function showCursor(shown) {
  if (display.cursorShown === shown) return;
  display.cursorShown = shown;
  if (!shown && run.active && display.image && display.image.width === ScreenWidth) {
    takeFrameWithoutCursor();
    drawSoon();
  }
}

export function draw() {
  display.drawPending = false;
  if (!display.image) return;
  const source = display.source;
  source.getContext('2d').putImageData(display.image, 0, 0);
  app.style.background = display.letterbox;
  const target = screen.getContext('2d');
  // The least whole number that reaches the page's size both ways, so the
  // smoothing only ever shrinks.
  const largest = Math.max(1, Math.floor(MaxPrescaleSide / Math.max(source.width, source.height)));
  const factor = Math.min(largest, Math.max(1, Math.ceil(screen.width / source.width),
                                            Math.ceil(screen.height / source.height)));
  if (source.width * factor === screen.width && source.height * factor === screen.height) {
    target.imageSmoothingEnabled = false;
    target.drawImage(source, 0, 0, screen.width, screen.height);
  } else {
    const prescaled = display.prescaled;
    if (prescaled.width !== source.width * factor || prescaled.height !== source.height * factor) {
      prescaled.width = source.width * factor;
      prescaled.height = source.height * factor;
    }
    const blow = prescaled.getContext('2d');
    blow.imageSmoothingEnabled = false;
    blow.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    target.imageSmoothingEnabled = true;
    target.imageSmoothingQuality = 'high';
    target.drawImage(prescaled, 0, 0, screen.width, screen.height);
  }
  display.framesShown += 1;
}

// The canvas the newest frame was put on, at the frame's own size, as RGB
// triples: what the page shows, mouse cursor included, before scaling.
export function canvasRgb() {
  if (!display.image) return null;
  const { width, height } = display.source;
  const rgba = display.source.getContext('2d').getImageData(0, 0, width, height).data;
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; i += 1) {
    rgb[3 * i] = rgba[4 * i];
    rgb[3 * i + 1] = rgba[4 * i + 1];
    rgb[3 * i + 2] = rgba[4 * i + 2];
  }
  return { width, height, rgb };
}

window.addEventListener('resize', layout);
// Coming back to the tab: the newest frame is drawn at once.
document.addEventListener('visibilitychange', () => {
  if (document.visibilityState === 'visible' && display.hasFrame) draw();
});

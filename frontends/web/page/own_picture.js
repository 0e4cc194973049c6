// The player's own picture (Your picture, or a file dropped on the page)
// takes the place of the picture chosen now, from its next showing, in this
// run and the next. The browser decodes it: an image it shows is one the
// game takes, EXIF orientation honoured, an animation's first frame. The
// pixels wait here until the program takes them at its next look at the
// input (page_pictures.cpp), which turns them into a picture of its own.
import { InputKind, NameRoomBytes } from './contract.js';
import { describe } from './describe.js';
import { queueInput } from './input.js';
import { closeNotice, showNotice } from './messages.js';
import { companionOff } from './query.js';
import { run } from './run_state.js';
import { AspectHeight, AspectWidth } from './screen.js';

// A picture whose 4:3 area has twice this many columns or more is decoded
// smaller by a whole factor, as the window's JPEG decoder does: the
// screen's 320 columns are still averaged from no fewer than this.
const ColumnsToAverage = 640;
const LargestFactor = 8;

const pictureChooser = document.getElementById('picture-file');

export const pictures = {
  held: null,      // { name, width, height, rgba } for the program to take
  inUse: false,    // an own picture stands in for a built-in one
  notices: 0,      // counted for the tests (window.tessera.pictureNotices)

  take() {
    const picture = this.held;
    this.held = null;
    return picture;
  },

  // `name` as the program shows it.
  taken(refusal, replaced, name) {
    if (refusal) refuseShownPicture(name, refusal);
    else pictureNotice(name + ' takes the place of ' + replaced + ' from its next showing.');
  },
};

function pictureNotice(text) {
  pictures.notices += 1;
  showNotice(text);
}

function refuseShownPicture(shown, why) {
  pictureNotice('Cannot use \'' + shown + '\' as your picture: ' + why + '.');
}

// A picture refused before the program takes it: its name as the program
// shows names the player gave (never a control character). Without a run
// there is no program to ask, and the notice names no file.
function refusePicture(name, why) {
  const module = run.active ? run.instance : null;
  if (!module) return pictureNotice('Cannot use your picture: ' + why + '.');
  module.stringToUTF8(name, module._web_name_room(), NameRoomBytes);
  const shown = module.UTF8ToString(module._web_shown_name());
  refuseShownPicture(shown, why);
}

// The picture's size, as the browser reads it before it decodes a pixel.
function pictureSize(file) {
  return new Promise((resolve, reject) => {
    const url = URL.createObjectURL(file);
    const image = new Image();
    image.onload = () => {
      URL.revokeObjectURL(url);
      resolve({ width: image.naturalWidth, height: image.naturalHeight });
    };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error('not a picture'));
    };
    image.src = url;
  });
}

// The picture upright as RGBA pixels (not premultiplied), smaller by a
// whole factor when it is large.
async function decodePicture(file) {
  let bitmap;
  try {
    bitmap = await createImageBitmap(file, { imageOrientation: 'from-image' });
  } catch (error) {
    // A browser that knows no 'from-image' turns pictures upright unasked.
    if (!(error instanceof TypeError)) throw error;
    bitmap = await createImageBitmap(file);
  }
  try {
    const across = Math.min(bitmap.width, Math.floor((bitmap.height * AspectWidth) / AspectHeight));
    let factor = 1;
    while (factor < LargestFactor && across / (factor * 2) >= ColumnsToAverage) factor *= 2;
    const width = Math.max(1, Math.round(bitmap.width / factor));
    const height = Math.max(1, Math.round(bitmap.height / factor));
    const canvas = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(width, height)
      : Object.assign(document.createElement('canvas'), { width: width, height: height });
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(bitmap, 0, 0, width, height);
    const pixels = context.getImageData(0, 0, width, height).data;
    return { width: width, height: height, rgba: new Uint8Array(pixels.buffer, pixels.byteOffset, pixels.length) };
  } finally {
    bitmap.close();
  }
}

// A picture the player gave: decoded and held for the program, or refused
// in one line, changing nothing.
async function givePicture(file) {
  const name = file.name || 'the picture';
  if (!run.active) return refusePicture(name, 'Tessera takes it while it runs (press Play first)');
  if (companionOff) return refusePicture(name, 'this page plays without the companion (?companion=0)');
  if (file.size === 0) return refusePicture(name, 'the file is empty');
  const module = run.instance;
  const stillRunning = () => run.active && run.instance === module;
  let size;
  try {
    size = await pictureSize(file);
  } catch (error) {
    return refusePicture(name, 'it is no picture the browser can read');
  }
  if (!stillRunning()) return;
  const refusal = module.UTF8ToString(module._web_picture_size_refusal(size.width, size.height));
  if (refusal) return refusePicture(name, refusal);
  let picture;
  try {
    picture = await decodePicture(file);
  } catch (error) {
    console.warn('Tessera: ' + name + ' did not decode: ' + describe(error));
    return refusePicture(name, 'the browser cannot decode it (the file may be damaged or cut short)');
  }
  if (!stillRunning()) return;
  pictures.held = Object.assign({ name: name }, picture);
  queueInput({ kind: InputKind.PictureGiven });
}

// A new run holds no picture and has none in use until the program says so.
export function picturesForNewRun() {
  pictures.held = null;
  pictures.inUse = false;
}

document.getElementById('picture-button').addEventListener('click', () => pictureChooser.click());
pictureChooser.addEventListener('change', () => {
  const file = pictureChooser.files && pictureChooser.files[0];
  // The same file chosen again is a change again.
  pictureChooser.value = '';
  if (file) givePicture(file);
});
document.getElementById('built-in-button').addEventListener('click', () => {
  // A refusal of an own picture is old news once they are given up.
  closeNotice();
  queueInput({ kind: InputKind.BuiltInPictures });
});
// A file dragged over the page may be dropped anywhere on it.
const carriesFiles = (event) => event.dataTransfer && Array.from(event.dataTransfer.types || []).includes('Files');
window.addEventListener('dragover', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
window.addEventListener('drop', (event) => {
  if (!carriesFiles(event)) return;
  event.preventDefault();
  const file = event.dataTransfer.files[0];
  if (file) givePicture(file);
});

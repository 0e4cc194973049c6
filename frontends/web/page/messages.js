// What the page tells the player outside the game: a message in place of the
// game when it cannot go on, and a notice in the panel, under the buttons
// (beside the picture, in the status line's place), never over the game. A
// notice changes nothing: a newer one takes the older one's place, and it
// closes by itself after a while, when a game starts, or by its Close.
import { layout } from './screen.js';

// Long enough to read two lines twice.
export const NoticeShownMs = 8000;

const messageLayer = document.getElementById('message');
const noticeBar = document.getElementById('notice');
const notice = { timer: 0, shown: 0 };

export function showMessage(text) {
  messageLayer.textContent = text;
  messageLayer.hidden = false;
  document.getElementById('cover').hidden = true;
  document.getElementById('ended').hidden = true;
}

export function showNotice(text) {
  document.getElementById('notice-text').textContent = text;
  clearTimeout(notice.timer);
  notice.timer = setTimeout(closeNotice, NoticeShownMs);
  notice.shown += 1;
  if (noticeBar.hidden) {
    noticeBar.hidden = false;
    layout();
  }
}

export function closeNotice() {
  clearTimeout(notice.timer);
  if (noticeBar.hidden) return;
  noticeBar.hidden = true;
  layout();
}

// How many notices were shown, for the tests (window.tessera.notices).
export function noticesShown() {
  return notice.shown;
}

document.getElementById('notice-close').addEventListener('click', closeNotice);

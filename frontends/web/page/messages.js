// What the page tells the player outside the game: a message in place of the
// game when it cannot go on, and a notice at the foot of the page, which
// changes nothing.
const messageLayer = document.getElementById('message');
const noticeBar = document.getElementById('notice');

export function showMessage(text) {
  messageLayer.textContent = text;
  messageLayer.hidden = false;
  document.getElementById('cover').hidden = true;
  document.getElementById('ended').hidden = true;
}

export function showNotice(text) {
  document.getElementById('notice-text').textContent = text;
  noticeBar.hidden = false;
}

document.getElementById('notice-close').addEventListener('click', () => { noticeBar.hidden = true; });

// The player's own picture in the page, in headless Chromium: given through
// Your picture's file chooser and dropped on the page, shown on the board
// after GO! and named in the title, kept across a reload, Built-in pictures
// going back (kept too), and files that are no picture refused in one line
// that changes nothing.
'use strict';

const assert = require('node:assert/strict');
const zlib = require('node:zlib');
const { describe, test } = require('node:test');
const h = require('./harness');

const Go = { x: 260, y: 17 };
const Soon = 5000;

// The fixture: four flat quarters, so that whichever way the board is
// shuffled, each colour covers about a quarter of it.
const Quarters = [[224, 32, 32], [32, 192, 48], [40, 64, 224], [240, 224, 40]];
const FixtureWidth = 64;
const FixtureHeight = 48;
// A colour the fixture's first frame lacks (the animation's second frame).
const SecondFrame = [192, 64, 192];

const shared = h.serverAndBrowser();

// The fixture as a PNG, drawn and encoded by the browser.
async function quartersPng(page) {
  const bytes = await page.evaluate(async ({ quarters, width, height }) => {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d');
    quarters.forEach(([r, g, b], i) => {
      context.fillStyle = `rgb(${r}, ${g}, ${b})`;
      context.fillRect((i % 2) * (width / 2), Math.floor(i / 2) * (height / 2), width / 2, height / 2);
    });
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  }, { quarters: Quarters, width: FixtureWidth, height: FixtureHeight });
  return Buffer.from(bytes);
}

// The fixture as an animated GIF: the quarters, then a frame all of
// SecondFrame. Each pixel's code follows a clear code, so the codes stay
// 4 bits wide and no dictionary is needed.
function animatedGif() {
  const palette = [...Quarters, SecondFrame, [0, 0, 0], [0, 0, 0], [0, 0, 0]];
  const MinCodeSize = 3;
  const Clear = 8;
  const End = 9;
  const frame = (indexAt) => {
    const codes = [];
    for (let y = 0; y < FixtureHeight; y += 1) {
      for (let x = 0; x < FixtureWidth; x += 1) codes.push(Clear, indexAt(x, y));
    }
    codes.push(End);
    const packed = [];
    let bits = 0;
    let count = 0;
    for (const code of codes) {
      bits |= code << count;
      count += 4;
      while (count >= 8) {
        packed.push(bits & 0xff);
        bits >>= 8;
        count -= 8;
      }
    }
    if (count > 0) packed.push(bits & 0xff);
    const blocks = [];
    for (let at = 0; at < packed.length; at += 255) {
      const block = packed.slice(at, at + 255);
      blocks.push(block.length, ...block);
    }
    return [
      0x21, 0xf9, 4, 0, 20, 0, 0, 0,                 // shown for 0.2 s
      0x2c, 0, 0, 0, 0, FixtureWidth, 0, FixtureHeight, 0, 0,
      MinCodeSize, ...blocks, 0,
    ];
  };
  const quarterAt = (x, y) => (x < FixtureWidth / 2 ? 0 : 1) + (y < FixtureHeight / 2 ? 0 : 2);
  return Buffer.from([
    ...Buffer.from('GIF89a', 'latin1'), FixtureWidth, 0, FixtureHeight, 0, 0xf2, 0, 0,
    ...palette.flat(),
    0x21, 0xff, 11, ...Buffer.from('NETSCAPE2.0', 'latin1'), 3, 1, 0, 0, 0,   // loops for ever
    ...frame(quarterAt),
    ...frame(() => 4),
    0x3b,
  ]);
}

// A PNG that says it is 20000 x 10000 pixels and holds nothing of them.
function hugePng() {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k += 1) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => {
    let c = 0xffffffff;
    for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(20000, 0);
  header.writeUInt32BE(10000, 4);
  header[8] = 8;   // 8 bits a sample
  header[9] = 2;   // RGB
  return Buffer.concat([Buffer.from('\x89PNG\r\n\x1a\n', 'latin1'), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(Buffer.alloc(100))),
                        chunk('IEND', Buffer.alloc(0))]);
}

// How much of the screen is near each colour, as fractions.
async function colourShares(page, colours) {
  const screen = await h.pageScreen(page);
  const counts = colours.map(() => 0);
  for (let i = 0; i < screen.width * screen.height; i += 1) {
    colours.forEach(([r, g, b], k) => {
      if (Math.abs(screen.rgb[3 * i] - r) <= 12 && Math.abs(screen.rgb[3 * i + 1] - g) <= 12 &&
          Math.abs(screen.rgb[3 * i + 2] - b) <= 12) counts[k] += 1;
    });
  }
  return counts.map((count) => count / (screen.width * screen.height));
}

async function titleScreen(page) {
  await h.pressPlay(page);
  await h.waitForState(page, (s) => s.MenuVisible && s.clock_ms >= 500, 'the title screen with its menu bar');
}

async function startGame(page) {
  await h.clickScreen(page, Go.x, Go.y);
  await h.waitForState(page, (s) => s.GameStarted && !s.MenuVisible && s.TileWidth > 0, 'a new board');
  return h.waitForSteadyBoard(page);
}

// Asserts the board shows the fixture's quarters (and not `absent`), and the
// title and the status line name the picture.
async function assertFixtureBoard(page, name, absent = null) {
  await startGame(page);
  const shares = await colourShares(page, absent ? [...Quarters, absent] : Quarters);
  // The gap takes one of the nine tiles, the bottom right one of yellow.
  for (let k = 0; k < Quarters.length; k += 1) {
    assert.ok(shares[k] > 0.08, `quarter ${k} covers ${shares[k].toFixed(3)} of the board`);
  }
  const all = shares.slice(0, Quarters.length).reduce((sum, share) => sum + share, 0);
  assert.ok(all > 0.6, `the quarters cover ${all.toFixed(3)} of the board`);
  if (absent) assert.ok(shares[Quarters.length] < 0.01, `the second frame covers ${shares[Quarters.length]}`);
  const title = new RegExp(`^Tessera - ${name.replace('.', '\\.')}, Easy - \\d+ moves? - `);
  await page.waitForFunction((pattern) => new RegExp(pattern).test(document.title), title.source);
  assert.match(await page.textContent('#status-line'), new RegExp(`${name.replace('.', '\\.')}, Easy`));
}

// Asserts the board shows Earth again.
async function assertEarthBoard(page) {
  await startGame(page);
  const shares = await colourShares(page, Quarters);
  assert.ok(shares.every((share) => share < 0.05), `no quarter on Earth's board: ${shares}`);
  await page.waitForFunction(() => /^Tessera - Earth, Easy - /.test(document.title));
}

// The own pictures' files kept in the browser's storage: { name: bytes }.
async function keptPictures(page) {
  const kept = await page.evaluate(async () => {
    const request = indexedDB.open('tessera');
    const db = await new Promise((resolve) => { request.onsuccess = () => resolve(request.result); });
    const store = () => db.transaction('files').objectStore('files');
    const names = await new Promise((resolve) => {
      const keys = store().getAllKeys();
      keys.onsuccess = () => resolve(keys.result.filter((name) => name.startsWith('picture-')));
    });
    const files = {};
    for (const name of names) {
      files[name] = await new Promise((resolve) => {
        const get = store().get(name);
        get.onsuccess = () => resolve(Array.from(new Uint8Array(get.result)));
      });
    }
    db.close();
    return files;
  });
  return Object.fromEntries(Object.entries(kept).map(([name, bytes]) => [name, Buffer.from(bytes)]));
}

async function keptNames(page) {
  return Object.keys(await keptPictures(page)).sort();
}

// Gives a file through Your picture's file chooser.
async function choose(page, file) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#picture-button')]);
  assert.equal(chooser.isMultiple(), false);
  await chooser.setFiles(file);
}

// The page's next notice about a picture, once it came.
async function nextPictureNotice(page, before) {
  await page.waitForFunction((count) => window.tessera.pictureNotices > count, before, { timeout: Soon });
  return page.textContent('#notice-text');
}

async function closePage(page) {
  const problems = page.problems;
  await page.context().close();
  assert.deepEqual(problems, [], 'the page reported no errors');
}

describe('the player\'s own picture in the page', () => {
  test('takes a chosen picture for the board, keeps it across a reload, and Built-in pictures goes back for good',
       async () => {
    const context = await shared.browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await h.openPage(shared.browser, shared.server.url, { context });
    await titleScreen(page);
    assert.equal(await page.isVisible('#picture-button'), true, 'Your picture with the menu bar');
    assert.equal(await page.isVisible('#built-in-button'), true, 'Built-in pictures in its place with the menu bar');
    assert.equal(await page.isDisabled('#built-in-button'), true, 'and disabled while they are in use');

    const notices = await page.evaluate(() => window.tessera.pictureNotices);
    await choose(page, { name: 'tiles.png', mimeType: 'image/png', buffer: await quartersPng(page) });
    assert.match(await nextPictureNotice(page, notices), /^tiles\.png takes the place of Earth/);
    assert.equal(await page.evaluate(() => window.tessera.ownPictureInUse), true);
    await page.waitForSelector('#built-in-button:enabled');
    assert.deepEqual(await keptNames(page), ['picture-1.name', 'picture-1.pcx']);
    await assertFixtureBoard(page, 'tiles.png');
    assert.equal(await page.isVisible('#picture-button'), false, 'no Your picture on the board');

    await page.reload();
    await titleScreen(page);
    assert.equal(await page.evaluate(() => window.tessera.ownPictureInUse), true, 'kept across the reload');
    await assertFixtureBoard(page, 'tiles.png');

    await page.keyboard.press('Escape');
    await page.waitForSelector('#built-in-button:enabled');
    await page.click('#built-in-button');
    await page.waitForFunction(() => !window.tessera.ownPictureInUse, null, { timeout: Soon });
    assert.equal(await page.isDisabled('#built-in-button'), true);
    // Earth comes back from the next deal: until then the board shows the
    // player's picture, and the title and the status line name it.
    await page.waitForTimeout(500);
    assert.match(await page.evaluate(() => document.title), /^Tessera - tiles\.png, Easy - /);
    assert.match(await page.textContent('#status-line'), /tiles\.png, Easy/);
    for (let i = 0; i < 50 && (await keptNames(page)).length > 0; i += 1) await page.waitForTimeout(100);
    assert.deepEqual(await keptNames(page), [], 'the storage let the picture go');

    await page.reload();
    await titleScreen(page);
    assert.equal(await page.evaluate(() => window.tessera.ownPictureInUse), false);
    await assertEarthBoard(page);
    await closePage(page);
  });

  test('takes the first frame of an animated GIF dropped on the page', async () => {
    const page = await h.openPage(shared.browser, shared.server.url);
    await titleScreen(page);
    const notices = await page.evaluate(() => window.tessera.pictureNotices);
    const drop = await page.evaluateHandle((bytes) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(bytes)], 'moving.gif', { type: 'image/gif' }));
      return transfer;
    }, Array.from(animatedGif()));
    await page.dispatchEvent('#screen', 'dragover', { dataTransfer: drop });
    await page.dispatchEvent('#screen', 'drop', { dataTransfer: drop });
    assert.match(await nextPictureNotice(page, notices), /^moving\.gif takes the place of Earth/);
    await assertFixtureBoard(page, 'moving.gif', SecondFrame);
    await closePage(page);
  });

  // Each is refused in one line, and the own picture in use stays as it was.
  const badFiles = [
    ['text named as a PNG', 'x.png', Buffer.from('Not a picture at all, only words.\n'),
     /it is no picture the browser can read/],
    ['an empty file', 'empty.png', Buffer.alloc(0), /the file is empty/],
    ['a PNG cut short', 'cut.png', null, /the browser cannot decode it \(the file may be damaged or cut short\)/],
    ['a PNG of 200 megapixels', 'huge.png', hugePng(), /20000 x 10000 pixels, more than the 100 megapixels/],
  ];
  test('refuses files that are no picture it can use, in one line, and changes nothing', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await h.openPage(shared.browser, shared.server.url, { context });
    await titleScreen(page);
    const png = await quartersPng(page);
    let notices = await page.evaluate(() => window.tessera.pictureNotices);
    await choose(page, { name: 'tiles.png', mimeType: 'image/png', buffer: png });
    await nextPictureNotice(page, notices);
    const kept = await keptPictures(page);
    assert.equal(kept['picture-1.name'].toString(), 'tiles.png');
    assert.ok(kept['picture-1.pcx'].length > 128, 'the picture file is kept');

    for (const [what, name, bytes, why] of badFiles) {
      notices = await page.evaluate(() => window.tessera.pictureNotices);
      await choose(page, { name, mimeType: 'image/png', buffer: bytes || png.subarray(0, Math.floor(png.length / 2)) });
      const line = await nextPictureNotice(page, notices);
      assert.ok(line.startsWith(`Cannot use '${name}' as your picture: `), `${what}: ${line}`);
      assert.match(line, why, what);
      assert.ok(!line.includes('\n') && line.endsWith('.'), `${what}: one line`);
      await page.waitForTimeout(300);
      assert.equal(await page.evaluate(() => window.tessera.pictureNotices), notices + 1, `${what}: one notice`);
      assert.equal(await page.evaluate(() => window.tessera.ownPictureInUse), true, what);
    }
    assert.deepEqual(await keptPictures(page), kept, 'the kept files are as they were');
    await assertFixtureBoard(page, 'tiles.png');
    await closePage(page);
  });

  test('shows and keeps a name with what a terminal would obey clean', async () => {
    const context = await shared.browser.newContext({ viewport: { width: 960, height: 720 } });
    const page = await h.openPage(shared.browser, shared.server.url, { context });
    await titleScreen(page);
    const png = await quartersPng(page);
    const given = 'ctl\x1b[31mred\nnew\rline\x07';
    const shown = 'ctl\ufffd[31mred\ufffdnew\ufffdline\ufffd';
    let notices = await page.evaluate(() => window.tessera.pictureNotices);
    await choose(page, { name: given + '.png', mimeType: 'image/png', buffer: png });
    assert.equal(await nextPictureNotice(page, notices), shown + '.png takes the place of Earth from its next showing.');
    assert.equal((await keptPictures(page))['picture-1.name'].toString(), shown + '.png');
    await startGame(page);
    const titled = 'Tessera - ' + shown + '.png, Easy - ';
    await page.waitForFunction((start) => document.title.startsWith(start), titled);
    assert.ok((await page.textContent('#status-line')).includes(shown + '.png, Easy'));
    // Refused by the page itself, before the program takes it: clean too.
    await page.keyboard.press('Escape');
    await page.waitForSelector('#picture-button', { state: 'visible' });
    notices = await page.evaluate(() => window.tessera.pictureNotices);
    await choose(page, { name: given + '.txt.png', mimeType: 'image/png', buffer: Buffer.alloc(0) });
    assert.equal(await nextPictureNotice(page, notices), `Cannot use '${shown}.txt.png' as your picture: the file is empty.`);
    await closePage(page);
  });
});

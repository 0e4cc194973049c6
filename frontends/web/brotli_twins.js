// Writes a Brotli twin NAME.br beside each named file of the page folder,
// for servers that send the compressed file as it is (tools/web_server.py):
// browsers take Brotli over HTTPS and from this machine, and at its highest
// quality it is about an eighth smaller than gzip's best for the program.
// Node's own zlib, so the build needs nothing beyond what Emscripten does.
//   node brotli_twins.js PAGE_DIR FILE...
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [folder, ...files] = process.argv.slice(2);
if (!folder || files.length === 0) {
  console.error('brotli_twins.js: usage: node brotli_twins.js PAGE_DIR FILE...');
  process.exit(2);
}
for (const file of files) {
  const from = path.join(folder, file);
  let body;
  try {
    body = fs.readFileSync(from);
  } catch (error) {
    console.error(`brotli_twins.js: cannot read ${from}: ${error.message}`);
    process.exit(1);
  }
  const packed = zlib.brotliCompressSync(body, {
    params: {
      [zlib.constants.BROTLI_PARAM_MODE]: /\.(js|css|html|webmanifest)$/.test(file)
        ? zlib.constants.BROTLI_MODE_TEXT : zlib.constants.BROTLI_MODE_GENERIC,
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: zlib.constants.BROTLI_MAX_WINDOW_BITS,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: body.length,
    },
  });
  // Written whole under another name first, so a server never sends half a twin.
  const to = `${from}.br`;
  fs.writeFileSync(`${to}.part`, packed);
  fs.renameSync(`${to}.part`, to);
}

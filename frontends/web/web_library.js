// What the program asks of the page, each call named in the contract
// (page_contract.json, declared for the program in page_contract.h). Each
// function hands on to the page's object, Module.page (page/tessera-page.js),
// which owns the canvas, the input queue, the audio, the storage and the
// printer. The waiting ones suspend the program through Asyncify until the
// page calls back. PageContract (page_contract_library.js) holds the
// contract's numbers.
mergeInto(LibraryManager.library, {
  web_now_ms: function() {
    return performance.now();
  },

  // Suspends until the page has input, or timeout_ms passed (negative: no
  // timeout; 0: just a turn for the browser).
  web_wait: function(timeout_ms) {
    return Asyncify.handleSleep(function(wakeUp) {
      Module['page'].wait(timeout_ms, function() { wakeUp(0); });
    });
  },

  web_input_waiting: function() {
    return Module['page'].inputWaiting() ? 1 : 0;
  },

  // Fills the host's PageInput record; 0 when the queue is empty.
  web_next_input__deps: ['$PageContract'],
  web_next_input: function(record) {
    var input = Module['page'].nextInput();
    if (!input) return 0;
    var at = PageContract.InputRecord;
    var room = PageContract.InputRoom;
    HEAP32[(record + at.kind) >> 2] = input.kind;
    HEAP32[(record + at.x) >> 2] = input.x | 0;
    HEAP32[(record + at.y) >> 2] = input.y | 0;
    HEAP32[(record + at.buttons) >> 2] = input.buttons | 0;
    HEAP32[(record + at.modifiers) >> 2] = input.modifiers | 0;
    stringToUTF8(input.code || '', record + at.code, room.code);
    stringToUTF8(input.key || '', record + at.key, room.key);
    return 1;
  },

  web_show_frame: function(rgba, width, height, letterbox) {
    Module['page'].showFrame(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, letterbox >>> 0);
  },

  web_sound_available: function() {
    return Module['page'].soundAvailable() ? 1 : 0;
  },

  web_sound_start: function(samples, count, rate) {
    Module['page'].startSound(HEAPU8.subarray(samples, samples + count), rate >>> 0);
  },

  web_sound_stop: function() {
    Module['page'].stopSound();
  },

  web_printer_write: function(bytes, count) {
    return Module['page'].printerWrite(HEAPU8.slice(bytes, bytes + count)) ? 1 : 0;
  },

  // The local time as hour, minute, second and hundredths, a byte each from
  // the top.
  web_time_of_day: function() {
    var now = new Date();
    var hundredths = Math.min(99, Math.floor(now.getMilliseconds() / 10));
    return ((now.getHours() << 24) | (now.getMinutes() << 16) | (now.getSeconds() << 8) | hundredths) >>> 0;
  },

  web_file_writable: function(name) {
    var fileName = UTF8ToString(name);
    return Asyncify.handleSleep(function(wakeUp) {
      var page = Module['page'];
      page.fileWritable(fileName).then(function(ok) { page.resume(function() { wakeUp(ok ? 1 : 0); }); },
                                       function() { page.resume(function() { wakeUp(0); }); });
    });
  },

  web_file_written__deps: ['$FS'],
  web_file_written: function(name) {
    var fileName = UTF8ToString(name);
    var bytes = null;
    try {
      bytes = FS.readFile(fileName);
    } catch (e) {
      bytes = null;
    }
    return Asyncify.handleSleep(function(wakeUp) {
      var page = Module['page'];
      var resume = function() { page.resume(function() { wakeUp(0); }); };
      page.fileWritten(fileName, bytes).then(resume, resume);
    });
  },

  // A file of the game's folder that is gone: its kept copy goes too.
  web_file_removed: function(name) {
    var fileName = UTF8ToString(name);
    return Asyncify.handleSleep(function(wakeUp) {
      var page = Module['page'];
      var resume = function() { page.resume(function() { wakeUp(0); }); };
      page.fileRemoved(fileName).then(resume, resume);
    });
  },

  web_end: function(code) {
    Module['page'].ended(code);
  },

  // The companion's: the page's title, a hint or a measure asked of the
  // page's solver (1 when it took it, 0 when there is none), the answer it
  // gave, and the records' folder to keep.
  web_set_title: function(title) {
    Module['page'].setTitle(UTF8ToString(title));
  },

  // What the page's buttons and status line follow: the companion's status
  // as a JSON object (companion/status_json.h), of which the page reads
  // title, game_on, board_play (a game is on and its board shown: the menu
  // bar hidden, no menu open), thinking, won, hint_tile (the tile outlined,
  // 0 for none), can_undo, moves, side and tiles (the board's rows of home
  // numbers) and menu. A status the page cannot read is left out, so the
  // page keeps the last one it had.
  web_set_status: function(json) {
    var text = UTF8ToString(json);
    var status;
    try {
      status = JSON.parse(text);
    } catch (e) {
      console.warn('Tessera: a status the page cannot read: ' + text);
      return;
    }
    Module['page'].setStatus(status);
  },

  web_hint_post: function(board, cells) {
    return Module['page'].requestHint(Array.from(HEAP32.subarray(board >> 2, (board >> 2) + cells))) ? 1 : 0;
  },

  web_measure_post: function(board, cells) {
    return Module['page'].requestMeasure(Array.from(HEAP32.subarray(board >> 2, (board >> 2) + cells))) ? 1 : 0;
  },

  web_take_hint__deps: ['$PageContract'],
  web_take_hint: function(board, cells, moves, room, shortest, measure) {
    var answer = Module['page'].takeHint();
    if (!answer) return PageContract.NoHintWaiting;
    var asked = answer.board || [];
    HEAP32.set(asked.slice(0, PageContract.BoardCellsMost), board >> 2);
    HEAP32[cells >> 2] = Math.min(asked.length, PageContract.BoardCellsMost);
    HEAP32[shortest >> 2] = answer.shortest ? 1 : 0;
    HEAP32[measure >> 2] = answer.kind === 'measure' ? 1 : 0;
    if (!answer.moves || answer.moves.length > room) return -1;
    HEAP32.set(answer.moves, moves >> 2);
    return answer.moves.length;
  },

  // The player's own picture, decoded by the page (page_pictures.cpp): its
  // size (0 when the page holds none), then its pixels and name, copied into
  // the program's memory; `rgba` null lets it go uncopied.
  web_picture_waiting: function(width, height) {
    var picture = Module['page'].heldPicture();
    if (!picture) return 0;
    HEAP32[width >> 2] = picture.width;
    HEAP32[height >> 2] = picture.height;
    return 1;
  },

  web_take_picture: function(rgba, name, room) {
    var picture = Module['page'].takePicture();
    if (!picture) return;
    if (rgba) HEAPU8.set(picture.rgba, rgba);
    stringToUTF8(picture.name, name, room);
  },

  // How the picture went: why it cannot be used, or '' and the built-in
  // picture whose place it takes; and its name as a notice shows it.
  web_picture_taken: function(refusal, replaced, name) {
    Module['page'].pictureTaken(UTF8ToString(refusal), UTF8ToString(replaced), UTF8ToString(name));
  },

  web_own_pictures_in_use: function(inUse) {
    Module['page'].ownPicturesInUse(inUse !== 0);
  },

  web_keep_records__deps: ['$FS'],
  web_keep_records: function(folder) {
    var path = UTF8ToString(folder);
    var files = {};
    try {
      FS.readdir(path).forEach(function(name) {
        if (name === '.' || name === '..') return;
        try {
          files[name] = FS.readFile(path + '/' + name, { encoding: 'utf8' });
        } catch (e) {}
      });
    } catch (e) {}
    Module['page'].keepRecords(files);
  },
});

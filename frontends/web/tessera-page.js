// The page around the game: it loads the module (tessera.js, tessera.wasm),
// starts a run when "Play" is pressed, and gives the running program what
// web_library.js asks for: the screen on the canvas, the mouse, touch and
// keyboard, Web Audio, the game's folder kept in the browser's storage, and
// the printer as the browser's print dialog. Beside the picture, buttons do
// what a phone has no key or button for, and a status line shows the
// companion's title. The player's own picture, chosen or dropped, is decoded
// by the browser and handed to the program. A service worker
// (service-worker.js) keeps the files for playing offline. window.tessera
// lets tests read the machine back.
'use strict';

(function () {
  const ScreenWidth = 320;
  const ScreenHeight = 200;
  // The text screen's frame: 80 x 25 cells of 8 x 16.
  const TextFrameWidth = 640;
  // The screen is shown at the 4:3 shape of the monitors it was made for.
  const AspectWidth = 4;
  const AspectHeight = 3;
  // The largest side of the canvas the frame is blown up on before it is
  // smoothed down to the page.
  const MaxPrescaleSide = 8192;
  const StorageName = 'tessera';
  const StorageVersion = 1;
  const FilesStore = 'files';
  const ProbeStore = 'probe';
  const FolderPath = '/tessera';
  const StorageAnswerMs = 3000;

  const $ = (id) => document.getElementById(id);
  const app = $('app');
  const stage = $('stage');
  const screen = $('screen');
  const panel = $('panel');
  const statusLine = $('status-line');
  const cover = $('cover');
  const playButton = $('play');
  const coverLine = $('status');
  const endedLayer = $('ended');
  const endedText = $('ended-text');
  const endedResult = $('ended-result');
  const endedLines = $('ended-lines');
  const againButton = $('again');
  const messageLayer = $('message');
  const noticeBar = $('notice');
  const printout = $('printout');
  const announcer = $('announcer');
  const buttons = {
    menu: $('menu-button'),
    peek: $('peek-button'),
    hint: $('hint-button'),
    undo: $('undo-button'),
    yes: $('yes-button'),
    no: $('no-button'),
    picture: $('picture-button'),
    builtIn: $('built-in-button'),
  };
  const pictureChooser = $('picture-file');

  // ------------------------------------------------------------ messages

  function showMessage(text) {
    messageLayer.textContent = text;
    messageLayer.hidden = false;
    cover.hidden = true;
    endedLayer.hidden = true;
  }

  function showNotice(text) {
    $('notice-text').textContent = text;
    noticeBar.hidden = false;
  }
  $('notice-close').addEventListener('click', () => { noticeBar.hidden = true; });

  function describe(error) {
    if (!error) return 'unknown error';
    if (error.name && error.message) return error.name + ': ' + error.message;
    return String(error.message || error);
  }

  // ------------------------------------------------------------ the screen

  // The frame as handed over, the canvas it is put on at its own size, and
  // the canvas it is blown up on by a whole number before it is smoothed down
  // to the page's size: pixels stay crisp at any size.
  const display = {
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
    // The text screen asks the closing question "(Y/N)" and waits.
    asking: false,
  };

  // The picture and the panel share the window: the panel goes below the
  // picture or beside it, whichever leaves the picture larger (below in
  // portrait, beside on a phone held sideways). The picture keeps 4:3 and
  // whole CSS pixels; the panel keeps its size whatever it shows.
  function layout() {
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

  function showFrame(rgba, width, height, letterbox) {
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
    const asking = width === TextFrameWidth && /\(Y\/N\)/.test(hooks.text() || '');
    if (asking !== display.asking) {
      display.asking = asking;
      updateControls();
      showStatusLine(asking ? ['Print out an order form?'] : statusParts(pageStatus.title));
    }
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
  function showCursor(shown) {
    if (display.cursorShown === shown) return;
    display.cursorShown = shown;
    if (!shown && run.active && display.image && display.image.width === ScreenWidth) {
      takeFrameWithoutCursor();
      if (!display.drawPending) {
        display.drawPending = true;
        requestAnimationFrame(draw);
      }
    }
  }

  function draw() {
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

  // ------------------------------------------------------------ input

  // What the page queued for the program, and the program's wait for it.
  const input = {
    queue: [],
    waker: null,
    timer: 0,
    buttons: 0,
    middle: 0,      // the mouse's middle button
    peek: 0,        // the Peek button
    timerWakeups: 0,
    yields: new MessageChannel(),
  };
  input.yields.port1.onmessage = () => wake();

  function queueInput(record) {
    if (!run.active) return;
    const last = input.queue[input.queue.length - 1];
    // Pointer moves in a row: only the last place counts.
    if (record.kind === 0 && last && last.kind === 0) {
      last.x = record.x;
      last.y = record.y;
    } else {
      input.queue.push(record);
    }
    wake();
  }

  function wake() {
    if (input.timer) {
      clearTimeout(input.timer);
      input.timer = 0;
    }
    const waker = input.waker;
    input.waker = null;
    if (waker) resume(waker);
  }

  // Runs the suspended program on from a callback of the page. Its end
  // (Emscripten's ExitStatus) comes back here and is expected; anything else
  // that stops it is shown.
  function resume(continuation) {
    try {
      continuation();
    } catch (error) {
      if (error && (error.name === 'ExitStatus' || error === 'unwind')) return;
      run.active = false;
      audio.stop();
      console.error(error);
      showMessage('Tessera stopped: ' + describe(error));
    }
  }

  function wait(timeoutMs, waker) {
    if (input.queue.length > 0) {
      waker();
      return;
    }
    input.waker = waker;
    if (timeoutMs === 0) {
      input.yields.port2.postMessage(0);
    } else if (timeoutMs > 0) {
      input.timer = setTimeout(() => {
        input.timer = 0;
        input.timerWakeups += 1;
        wake();
      }, timeoutMs);
    }
  }

  // The screen pixel under a point of the page; points beside the picture
  // clamp to its nearest edge.
  function screenPoint(event) {
    const rect = screen.getBoundingClientRect();
    const x = Math.floor(((event.clientX - rect.left) * ScreenWidth) / Math.max(rect.width, 1));
    const y = Math.floor(((event.clientY - rect.top) * ScreenHeight) / Math.max(rect.height, 1));
    return {
      x: Math.min(ScreenWidth - 1, Math.max(0, x)),
      y: Math.min(ScreenHeight - 1, Math.max(0, y)),
    };
  }

  // The picture and the room around it take the pointer; the panel's
  // buttons are their own.
  function onPicture(event) {
    return event.target === screen || event.target === stage || event.target === app;
  }

  // A key typed and let go, as the keyboard would give it.
  function typeKey(code, key, modifiers = 0) {
    queueInput({ kind: 2, code: code, key: key, modifiers: modifiers });
    queueInput({ kind: 3, code: code, key: key, modifiers: modifiers });
  }

  // The companion's middle button: the mouse's or the Peek button's.
  function sendMiddle() {
    queueInput({ kind: 4, buttons: input.middle | input.peek });
  }

  function mouseEvent(event) {
    if (!run.active || !onPicture(event)) return;
    const point = screenPoint(event);
    queueInput({ kind: 0, x: point.x, y: point.y });
    // Left and right only.
    const buttons = event.buttons & 3;
    if (buttons !== input.buttons) {
      input.buttons = buttons;
      queueInput({ kind: 1, buttons: buttons });
    }
    // The middle button is the companion's (it peeks while held).
    const middle = event.buttons & 4 ? 1 : 0;
    if (middle !== input.middle) {
      const before = input.middle | input.peek;
      input.middle = middle;
      if ((input.middle | input.peek) !== before) sendMiddle();
    }
  }

  // A finger: a tap is a left click where it touched, given when it lifts
  // having barely moved; a swipe slides the tile beside the gap its way (the
  // companion's arrow key), once; two fingers at once do nothing at all.
  // Nothing reaches the game while a finger moves, so a swipe is no click
  // and a pinch no slide.
  const Arrows = { left: 'ArrowLeft', right: 'ArrowRight', up: 'ArrowUp', down: 'ArrowDown' };
  // A swipe moves more than a third of the smallest board's tile (5 x 5:
  // 64 x 40 screen pixels); a tap less.
  const SwipeX = 64 / 3;
  const SwipeY = 40 / 3;
  const touch = {
    fingers: new Map(),   // pointerId -> { x, y, startX, startY } in page points
    first: null,          // the finger that began the gesture
    several: false,       // another finger came: the gesture does nothing
    taps: 0,              // counted for the tests (window.tessera.gestures)
    swipes: 0,
  };

  function fingerDown(event) {
    touch.fingers.set(event.pointerId, { x: event.clientX, y: event.clientY,
                                         startX: event.clientX, startY: event.clientY });
    if (touch.fingers.size === 1) {
      touch.first = event.pointerId;
      touch.several = false;
    } else {
      touch.several = true;
    }
  }

  function fingerMoved(event) {
    const finger = touch.fingers.get(event.pointerId);
    if (!finger) return;
    finger.x = event.clientX;
    finger.y = event.clientY;
  }

  function fingerUp(event, cancelled) {
    const finger = touch.fingers.get(event.pointerId);
    if (!finger) return;
    touch.fingers.delete(event.pointerId);
    const alone = !touch.several && !cancelled && event.pointerId === touch.first;
    if (touch.fingers.size === 0) touch.first = null;
    if (!alone || !run.active) return;
    const rect = screen.getBoundingClientRect();
    const dx = ((finger.x - finger.startX) * ScreenWidth) / Math.max(rect.width, 1);
    const dy = ((finger.y - finger.startY) * ScreenHeight) / Math.max(rect.height, 1);
    if (Math.abs(dx) > SwipeX || Math.abs(dy) > SwipeY) {
      // The way it went most, in screen pixels of the 4:3 picture.
      const across = Math.abs(dx) * AspectHeight * ScreenWidth >= Math.abs(dy) * AspectWidth * ScreenHeight;
      const way = across ? (dx > 0 ? 'right' : 'left') : (dy > 0 ? 'down' : 'up');
      if (pageStatus.board_play) typeKey(Arrows[way], Arrows[way]);
      touch.swipes += 1;
      return;
    }
    const point = screenPoint({ clientX: finger.startX, clientY: finger.startY });
    queueInput({ kind: 0, x: point.x, y: point.y });
    queueInput({ kind: 1, buttons: input.buttons | 1 });
    queueInput({ kind: 1, buttons: input.buttons });
    touch.taps += 1;
  }

  app.addEventListener('pointerdown', (event) => {
    audio.revive();
    if (!run.active || !onPicture(event)) return;
    event.preventDefault();
    app.setPointerCapture(event.pointerId);
    if (event.pointerType === 'touch') {
      showCursor(false);
      fingerDown(event);
    } else {
      showCursor(true);
      mouseEvent(event);
    }
  });
  app.addEventListener('pointermove', (event) => {
    if (event.pointerType === 'touch') {
      fingerMoved(event);
    } else {
      if (run.active && onPicture(event)) showCursor(true);
      mouseEvent(event);
    }
  });
  app.addEventListener('pointerup', (event) => {
    if (event.pointerType === 'touch') fingerUp(event, false);
    else mouseEvent(event);
  });
  app.addEventListener('pointercancel', (event) => {
    if (event.pointerType === 'touch') fingerUp(event, true);
    else mouseEvent(event);
  });
  // No menu on a right click or a long press, over the picture or the panel.
  app.addEventListener('contextmenu', (event) => {
    if (run.active || event.target.closest('#panel')) event.preventDefault();
  });

  function modifierBits(event) {
    return (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0) |
           (event.getModifierState && event.getModifierState('CapsLock') ? 8 : 0) |
           (event.getModifierState && event.getModifierState('NumLock') ? 16 : 0) |
           (event.metaKey ? 32 : 0);
  }

  // Enter and Space on a button of the page press it; every other key, and
  // those elsewhere, are the game's.
  function buttonKey(event) {
    return (event.key === 'Enter' || event.key === ' ') && event.target instanceof HTMLButtonElement;
  }

  window.addEventListener('keydown', (event) => {
    audio.revive();
    if (!run.active || event.isComposing || buttonKey(event)) return;
    queueInput({ kind: 2, code: event.code || '', key: event.key || '', modifiers: modifierBits(event) });
    // The game's keys stay in the game (Space would scroll, Tab move the
    // focus); the browser keeps its shortcuts and function keys.
    if (!event.ctrlKey && !event.metaKey && !/^F\d+$/.test(event.code)) event.preventDefault();
  });
  // A key let go reaches only the companion (Tab peeks while held).
  window.addEventListener('keyup', (event) => {
    if (!run.active || event.isComposing || buttonKey(event)) return;
    queueInput({ kind: 3, code: event.code || '', key: event.key || '', modifiers: modifierBits(event) });
  });
  // The window losing the keyboard: a key held now is never seen going up.
  window.addEventListener('blur', () => {
    if (run.active) queueInput({ kind: 3, code: 'Tab', key: 'Tab', modifiers: 0 });
  });

  // ------------------------------------------------------------ companion

  // Hints and measures (the shortest way from a dealt board, for the title
  // after a win) are thought out by a worker of the page's own
  // (solver-worker.js), so the game and the page keep their pace meanwhile;
  // the answers wait here for the program (web_take_hint), which is woken for
  // each. Every request gets its answer, an error when the worker fails.
  // That worker never builds the 4 x 4 and 5 x 5 tables: when it wants a
  // side's, a builder (the same script) is started for them, one at a time,
  // whose tables are passed on to it as they come, and which is ended once
  // they are kept, so that the build's memory goes with it (a WebAssembly
  // memory only grows: 4 x 4 tables take 12 MB, their build some 50 MB more).
  const hints = {
    worker: null,
    broken: false,
    answers: [],
    asked: new Map(),   // id -> { kind, board, run } sent to the worker, not answered yet
    run: 0,             // answers to an earlier run's requests go to no one
    next: 1,
    builder: null,      // the worker building tables, while it does
    building: 0,        // the side it builds
    unbuildable: false, // a builder failed: none is started again
    wanted: [],         // { side, names } the hint worker wants, for the builder after this one
    handed: new Set(),  // names of the tables the builder handed over
    tables: [],         // what the workers told of their tables, for the tests and figures
    took: [],           // { kind, ms, shortest, error } from each request to its answer, for the figures
    told: 0,            // counts the entries of both, which carry it as `order`
    memory: 0,          // the largest the workers' solver heaps came to together, in bytes
    heap: 0,            // the present hint worker's, 0 for none
    builderHeap: 0,     // the present builder's, 0 for none

    request(board, kind) {
      if (this.broken || typeof Worker !== 'function') return false;
      try {
        if (!this.worker) this.start();
        const id = this.next++;
        this.asked.set(id, { kind: kind, board: board, run: this.run, at: performance.now() });
        this.worker.postMessage({ id: id, kind: kind, board: board });
        return true;
      } catch (error) {
        console.warn('Tessera: no hint solver beside the page: ' + describe(error));
        this.broken = true;
        return false;
      }
    },

    start() {
      this.worker = new Worker('solver-worker.js');
      this.worker.onmessage = (event) => this.heard(event.data || {}, false);
      this.worker.onerror = (event) => {
        event.preventDefault();
        console.warn('Tessera: the hint solver stopped: ' + (event.message || 'an error'));
        this.broken = true;
        this.worker = null;
        this.heap = 0;
        // The questions are answered with none, so they are not waited for.
        for (const [id, asked] of this.asked) {
          this.answer({ id: id, kind: asked.kind, board: asked.board, error: 'no solver' });
        }
      };
    },

    heard(message, fromBuilder) {
      if (fromBuilder) this.builderHeap = message.memory || 0;
      else this.heap = message.memory || 0;
      this.memory = Math.max(this.memory, this.heap + this.builderHeap);
      if (message.kind === 'tables') {
        this.tables.push({ name: message.name, event: message.event, why: message.why,
                           by: fromBuilder ? 'builder' : 'hints', order: this.told++ });
        if (message.bytes) this.handOver(message.name, message.bytes);
      } else if (message.kind === 'wanted') {
        this.want(message.side, message.names || []);
      } else if (message.kind === 'built') {
        if (message.error) this.buildFailed(message.error);
        else this.builderDone();
      } else {
        this.answer(message);
      }
    },

    handOver(name, bytes) {
      this.handed.add(name);
      if (this.worker) this.worker.postMessage({ kind: 'tables', name: name, bytes: bytes }, [bytes]);
    },

    // The hint worker lacks `names` for boards of `side`: a builder makes
    // them, unless one is making them already or has handed them over (the
    // worker may ask before it has them). A 5 x 5 build makes 4 x 4 first.
    want(side, names) {
      if (names.every((name) => this.handed.has(name))) return;
      if (this.unbuildable) {
        if (this.worker) this.worker.postMessage({ kind: 'unbuilt', side: side });
        return;
      }
      if (this.builder) {
        if (this.building < side) this.wanted.push({ side: side, names: names });
        return;
      }
      try {
        this.builder = new Worker('solver-worker.js');
      } catch (error) {
        this.buildFailed(describe(error));
        return;
      }
      this.building = side;
      this.builder.onmessage = (event) => this.heard(event.data || {}, true);
      this.builder.onerror = (event) => {
        event.preventDefault();
        this.buildFailed(event.message || 'an error');
      };
      this.builder.postMessage({ kind: 'build', side: side });
    },

    endBuilder() {
      if (this.builder) this.builder.terminate();
      this.builder = null;
      this.builderHeap = 0;
    },

    // Its tables are kept and handed over: it goes, with the build's memory.
    builderDone() {
      this.endBuilder();
      for (const { side, names } of this.wanted.splice(0)) this.want(side, names);
    },

    // Measures waiting for the tables fail rather than wait for good.
    buildFailed(why) {
      console.warn('Tessera: the solver\'s tables could not be built: ' + why);
      const sides = [this.building, ...this.wanted.splice(0).map((wanted) => wanted.side)];
      this.endBuilder();
      this.unbuildable = true;
      for (const side of sides) if (this.worker) this.worker.postMessage({ kind: 'unbuilt', side: side });
    },

    answer(message) {
      const asked = this.asked.get(message.id);
      if (!asked) return;
      this.asked.delete(message.id);
      this.took.push({ kind: asked.kind, ms: performance.now() - asked.at, shortest: message.shortest === true,
                       error: message.error, order: this.told++ });
      if (asked.run !== this.run) return;
      this.answers.push(message);
      queueInput({ kind: 5 });
    },

    // A new run asks anew.
    forget() {
      this.answers = [];
      this.run += 1;
    },

    take() {
      return this.answers.shift() || null;
    },
  };

  // The companion's records live in the program's /state/tessera while it
  // runs and in the browser's local storage between runs.
  const RecordsFolder = '/state/tessera';
  const RecordsKey = 'tessera.records.';
  const records = {
    load(fs) {
      fs.mkdirTree(RecordsFolder);
      try {
        for (let i = 0; i < window.localStorage.length; i += 1) {
          const key = window.localStorage.key(i);
          if (key && key.startsWith(RecordsKey)) {
            fs.writeFile(RecordsFolder + '/' + key.slice(RecordsKey.length), window.localStorage.getItem(key));
          }
        }
      } catch (error) {
        console.warn('Tessera: the records could not be read: ' + describe(error));
      }
    },
    keep(files) {
      try {
        for (const [name, text] of Object.entries(files)) window.localStorage.setItem(RecordsKey + name, text);
      } catch (error) {
        console.warn('Tessera: the records could not be kept: ' + describe(error));
      }
    },
  };

  // The query's companion settings as the program's environment:
  // ?companion=0 plays without it, ?shuffle=fresh deals new boards.
  function companionEnvironment(env) {
    const query = new URLSearchParams(window.location.search);
    if (query.get('companion') === '0') env.TESSERA_COMPANION = '0';
    if (query.has('shuffle')) env.TESSERA_SHUFFLE = query.get('shuffle');
  }

  // ------------------------------------------------------------ own picture

  // The player's own picture (Your picture, or a file dropped on the page)
  // takes the place of the picture chosen now, from its next showing, in this
  // run and the next. The browser decodes it: an image it shows is one the
  // game takes, EXIF orientation honoured, an animation's first frame. The
  // pixels wait here until the program takes them at its next look at the
  // input (page_pictures.cpp), which turns them into a picture of its own.
  // A picture whose 4:3 area has twice this many columns or more is decoded
  // smaller by a whole factor, as the window's JPEG decoder does: the
  // screen's 320 columns are still averaged from no fewer than this.
  const ColumnsToAverage = 640;
  const LargestFactor = 8;
  const pictures = {
    held: null,      // { name, width, height, rgba } for the program to take
    taking: '',      // the name of the picture the program took last
    inUse: false,    // an own picture stands in for a built-in one
    notices: 0,      // counted for the tests (window.tessera.pictureNotices)

    take() {
      const picture = this.held;
      this.held = null;
      if (picture) this.taking = picture.name;
      return picture;
    },

    taken(refusal, replaced) {
      if (refusal) refusePicture(this.taking, refusal);
      else pictureNotice(this.taking + ' takes the place of ' + replaced + ' from its next showing.');
    },
  };

  function pictureNotice(text) {
    pictures.notices += 1;
    showNotice(text);
  }

  function refusePicture(name, why) {
    pictureNotice('Cannot use \'' + name + '\' as your picture: ' + why + '.');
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
    queueInput({ kind: 6 });
  }

  buttons.picture.addEventListener('click', () => pictureChooser.click());
  pictureChooser.addEventListener('change', () => {
    const file = pictureChooser.files && pictureChooser.files[0];
    // The same file chosen again is a change again.
    pictureChooser.value = '';
    if (file) givePicture(file);
  });
  buttons.builtIn.addEventListener('click', () => queueInput({ kind: 7 }));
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

  // ------------------------------------------------------------ the panel

  // What the program last said of itself (web_set_status).
  const NoStatus = { title: 'Tessera', game_on: false, board_play: false, thinking: false, won: false,
                     can_undo: false, hint_tile: 0 };
  let pageStatus = NoStatus;
  // The result of this run's last win, for the end page.
  let lastResult = '';

  // The title without the program's name, in its parts:
  // ["Rocks, Hard", "34 moves", "2:05"].
  function statusParts(title) {
    const rest = String(title || '').replace(/^Tessera(?: - |$)/, '');
    return rest ? rest.split(' - ') : ['Tessera'];
  }

  // The parts one after another below the picture ("Rocks, Hard · 34 moves
  // · 2:05"), one a line beside it.
  function showStatusLine(parts) {
    statusLine.textContent = '';
    const line = document.createElement('span');
    parts.forEach((part, i) => {
      if (i > 0) {
        const apart = document.createElement('span');
        apart.className = 'apart';
        apart.textContent = ' \u00b7 ';
        line.appendChild(apart);
      }
      const text = document.createElement('span');
      text.className = 'part';
      text.textContent = part;
      line.appendChild(text);
    });
    statusLine.appendChild(line);
  }

  function announce(text) {
    // The same words again are still news: the region is emptied first.
    announcer.textContent = '';
    setTimeout(() => { announcer.textContent = text; }, 50);
  }

  function setStatus(status) {
    const before = pageStatus;
    pageStatus = Object.assign({}, NoStatus, status);
    document.title = pageStatus.title;
    const parts = statusParts(pageStatus.title);
    if (parts.join() !== statusParts(before.title).join() && !display.asking) showStatusLine(parts);
    if (pageStatus.won && !before.won) {
      lastResult = parts.join(', ');
      announce('Solved! ' + lastResult);
    } else if (pageStatus.hint_tile && pageStatus.hint_tile !== before.hint_tile) {
      announce('Hint: the outlined tile slides next.');
    } else if (pageStatus.thinking && !before.thinking) {
      announce('Thinking about a hint.');
    }
    updateControls();
  }

  // Each button shows while it does something: Menu during a game, Peek and
  // Hint on its board, Undo when there is a move to take back, Yes and No
  // while the closing screen asks, Your picture with the menu bar (where the
  // picture is chosen) and Built-in pictures there too while an own picture
  // is in use. Without the companion nothing tells the page whether a game is
  // on: Menu is there all along (the right button, which does nothing before
  // a game), and there are no own pictures.
  const companionOff = new URLSearchParams(window.location.search).get('companion') === '0';
  function updateControls() {
    const graphics = run.active && !display.asking && display.source.width !== TextFrameWidth;
    const play = graphics && pageStatus.board_play;
    buttons.menu.hidden = !(graphics && (pageStatus.game_on || companionOff));
    buttons.peek.hidden = !play;
    buttons.hint.hidden = !play;
    buttons.undo.hidden = !(play && pageStatus.can_undo);
    buttons.yes.hidden = !(run.active && display.asking);
    buttons.no.hidden = !(run.active && display.asking);
    buttons.picture.hidden = !(graphics && !play && !companionOff);
    buttons.builtIn.hidden = buttons.picture.hidden || !pictures.inUse;
    if (!play) setPeek(false);
  }

  function setPeek(on) {
    const value = on ? 1 : 0;
    buttons.peek.setAttribute('aria-pressed', on ? 'true' : 'false');
    if (input.peek === value) return;
    const before = input.middle | input.peek;
    input.peek = value;
    if ((input.middle | input.peek) !== before) sendMiddle();
  }

  // Menu: with the board shown, Esc brings the menu bar back (as the key
  // does); with the bar shown during a game, the right button hides it.
  buttons.menu.addEventListener('click', () => {
    if (pageStatus.board_play) {
      typeKey('Escape', 'Escape');
    } else if (pageStatus.game_on || companionOff) {
      queueInput({ kind: 1, buttons: input.buttons | 2 });
      queueInput({ kind: 1, buttons: input.buttons });
    }
  });
  buttons.hint.addEventListener('click', () => typeKey('KeyH', 'h'));
  buttons.undo.addEventListener('click', () => typeKey('KeyZ', 'z', 2));
  buttons.yes.addEventListener('click', () => typeKey('KeyY', 'y'));
  buttons.no.addEventListener('click', () => typeKey('KeyN', 'n'));

  // Peek: held down it shows the picture until let go; a short press (a tap)
  // leaves it showing until the next one. Enter or Space toggle it.
  const PeekHoldMs = 350;
  const peekPress = { id: null, startedAt: 0, started: false };
  buttons.peek.addEventListener('pointerdown', (event) => {
    if (peekPress.id !== null) return;
    event.preventDefault();
    buttons.peek.setPointerCapture(event.pointerId);
    peekPress.id = event.pointerId;
    peekPress.startedAt = performance.now();
    peekPress.started = input.peek === 0;
    setPeek(peekPress.started);
  });
  const peekLetGo = (event, cancelled) => {
    if (event.pointerId !== peekPress.id) return;
    peekPress.id = null;
    if (peekPress.started && (cancelled || performance.now() - peekPress.startedAt >= PeekHoldMs)) setPeek(false);
  };
  buttons.peek.addEventListener('pointerup', (event) => peekLetGo(event, false));
  buttons.peek.addEventListener('pointercancel', (event) => peekLetGo(event, true));
  buttons.peek.addEventListener('click', (event) => {
    // A pointer's press was handled when it went down.
    if (event.detail === 0 && peekPress.id === null) setPeek(input.peek === 0);
  });

  // ------------------------------------------------------------ sound

  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  const audio = {
    context: null,
    source: null,
    played: [],   // { rate, length } of each sound handed to Web Audio

    available() {
      return !!AudioContextClass;
    },

    // In a click or key press: a context may start or resume only then.
    revive() {
      if (!AudioContextClass) return;
      try {
        if (!this.context || this.context.state === 'closed') this.context = new AudioContextClass();
        if (this.context.state !== 'running') this.context.resume().catch(() => {});
      } catch (error) {
        console.warn('Tessera: no sound: ' + describe(error));
        this.context = null;
      }
    },

    start(samples, rate) {
      this.stop();
      const context = this.context;
      if (!context || context.state === 'closed') return;
      try {
        if (context.state !== 'running') context.resume().catch(() => {});
        let buffer;
        try {
          buffer = context.createBuffer(1, Math.max(1, samples.length), rate);
          const data = buffer.getChannelData(0);
          for (let i = 0; i < samples.length; i += 1) data[i] = (samples[i] - 128) / 128;
        } catch (rateRefused) {
          // A rate the browser does not take: resampled to the context's own.
          const count = Math.max(1, Math.round((samples.length * context.sampleRate) / rate));
          buffer = context.createBuffer(1, count, context.sampleRate);
          const data = buffer.getChannelData(0);
          for (let i = 0; i < count; i += 1) {
            data[i] = (samples[Math.min(samples.length - 1, Math.floor((i * rate) / context.sampleRate))] - 128) / 128;
          }
        }
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.start();
        this.source = source;
        this.played.push({ rate: buffer.sampleRate, length: buffer.length });
      } catch (error) {
        // A lost context: the game plays on silently until it is revived.
        console.warn('Tessera: a sound could not be played: ' + describe(error));
        this.source = null;
      }
    },

    stop() {
      const source = this.source;
      this.source = null;
      if (!source) return;
      try {
        source.stop();
        source.disconnect();
      } catch (error) {
        // Already ended or its context is gone: nothing plays either way.
      }
    },
  };

  // ------------------------------------------------------------ storage

  // The game's folder lives in the program's memory (Emscripten's file
  // system) while it runs; every file it writes is kept in IndexedDB when it
  // is closed, and put back into the folder at the start of the next run.
  const storage = {
    db: null,
    refused: null,   // why the browser keeps nothing, once that is known
    opening: null,

    open() {
      if (!this.opening) this.opening = this.connect();
      return this.opening;
    },

    connect() {
      return new Promise((resolve) => {
        let settled = false;
        const refuse = (why) => {
          if (settled) return;
          settled = true;
          this.refused = why;
          resolve(false);
        };
        let request;
        try {
          if (!window.indexedDB) return refuse('this browser has no IndexedDB');
          request = window.indexedDB.open(StorageName, StorageVersion);
        } catch (error) {
          return refuse(describe(error));
        }
        // A storage that never answers must not keep Play from being offered.
        const silence = setTimeout(() => refuse('the storage did not answer'), StorageAnswerMs);
        request.onupgradeneeded = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains(FilesStore)) db.createObjectStore(FilesStore);
          if (!db.objectStoreNames.contains(ProbeStore)) db.createObjectStore(ProbeStore);
        };
        request.onsuccess = () => {
          clearTimeout(silence);
          if (settled) {
            request.result.close();
            return;
          }
          settled = true;
          this.db = request.result;
          // Another tab upgrading the store: this one lets go.
          this.db.onversionchange = () => this.db.close();
          resolve(true);
        };
        request.onerror = () => {
          clearTimeout(silence);
          refuse(describe(request.error));
        };
        request.onblocked = () => {
          clearTimeout(silence);
          refuse('the storage is held by another tab');
        };
      });
    },

    transaction(store, mode, work) {
      return new Promise((resolve, reject) => {
        let result;
        try {
          const transaction = this.db.transaction(store, mode);
          result = work(transaction.objectStore(store));
          transaction.oncomplete = () => resolve(result && 'result' in result ? result.result : undefined);
          transaction.onerror = () => reject(transaction.error);
          transaction.onabort = () => reject(transaction.error || new Error('the storage refused the write'));
        } catch (error) {
          reject(error);
        }
      });
    },

    // Every kept file, as [name, bytes] pairs.
    async files() {
      if (!(await this.open())) return [];
      try {
        const names = await this.transaction(FilesStore, 'readonly', (store) => store.getAllKeys());
        const contents = await this.transaction(FilesStore, 'readonly', (store) => store.getAll());
        return names.map((name, i) => [String(name), new Uint8Array(contents[i])]);
      } catch (error) {
        console.warn('Tessera: the kept files could not be read: ' + describe(error));
        return [];
      }
    },

    // Before the game creates a file or opens one for writing: whether the
    // storage takes a write at all (it is there, allowed and not full).
    async writable() {
      if (!(await this.open())) return false;
      try {
        await this.transaction(ProbeStore, 'readwrite', (store) => store.put(new Uint8Array(512), 'write'));
        return true;
      } catch (error) {
        showNotice('The browser\'s storage refuses to keep files (' + describe(error) + '): saving is not possible.');
        return false;
      }
    },

    async keep(name, bytes) {
      if (!bytes || !(await this.open())) return;
      try {
        await this.transaction(FilesStore, 'readwrite', (store) => store.put(bytes, name));
      } catch (error) {
        showNotice('The browser\'s storage did not keep ' + name + ' (' + describe(error) + '): it lasts only for this run.');
      }
    },

    // A file gone from the game's folder goes from the storage too.
    async remove(name) {
      if (!(await this.open())) return;
      try {
        await this.transaction(FilesStore, 'readwrite', (store) => store.delete(name));
      } catch (error) {
        showNotice('The browser\'s storage did not let ' + name + ' go (' + describe(error) + '): it comes back next run.');
      }
    },
  };

  // ------------------------------------------------------------ printer

  // Code page 437's upper half, for the printer's bytes.
  const Cp437High =
    '\u00c7\u00fc\u00e9\u00e2\u00e4\u00e0\u00e5\u00e7\u00ea\u00eb\u00e8\u00ef\u00ee\u00ec\u00c4\u00c5' +
    '\u00c9\u00e6\u00c6\u00f4\u00f6\u00f2\u00fb\u00f9\u00ff\u00d6\u00dc\u00a2\u00a3\u00a5\u20a7\u0192' +
    '\u00e1\u00ed\u00f3\u00fa\u00f1\u00d1\u00aa\u00ba\u00bf\u2310\u00ac\u00bd\u00bc\u00a1\u00ab\u00bb' +
    '\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556\u2555\u2563\u2551\u2557\u255d\u255c\u255b\u2510' +
    '\u2514\u2534\u252c\u251c\u2500\u253c\u255e\u255f\u255a\u2554\u2569\u2566\u2560\u2550\u256c\u2567' +
    '\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256b\u256a\u2518\u250c\u2588\u2584\u258c\u2590\u2580' +
    '\u03b1\u00df\u0393\u03c0\u03a3\u03c3\u00b5\u03c4\u03a6\u0398\u03a9\u03b4\u221e\u03c6\u03b5\u2229' +
    '\u2261\u00b1\u2265\u2264\u2320\u2321\u00f7\u2248\u00b0\u2219\u00b7\u221a\u207f\u00b2\u25a0\u00a0';

  // The printer collects a job's bytes; a form feed (or the end of the
  // program) hands the job to the browser's print dialog.
  const printer = {
    bytes: [],
    jobs: [],

    write(chunk) {
      for (const byte of chunk) this.bytes.push(byte);
      if (chunk.includes(12)) setTimeout(() => this.flush(), 0);
      return true;
    },

    flush() {
      if (this.bytes.length === 0) return;
      let text = '';
      for (const byte of this.bytes) {
        if (byte === 13) continue;
        text += byte >= 128 ? Cp437High[byte - 128] : String.fromCharCode(byte);
      }
      this.bytes = [];
      this.jobs.push(text);
      printout.textContent = '';
      for (const pageText of text.split('\f')) {
        if (pageText.trim() === '') continue;
        const page = document.createElement('div');
        page.className = 'page';
        page.textContent = pageText;
        printout.appendChild(page);
      }
      window.dispatchEvent(new CustomEvent('tessera-print', { detail: text }));
      try {
        window.print();
      } catch (error) {
        showNotice('The order form could not be printed (' + describe(error) + ').');
      }
    },
  };

  // ------------------------------------------------------------ runs

  const run = {
    active: false,
    readyAt: 0,      // when Play could first be pressed (ms since the navigation)
    startedAt: 0,    // when the newest run was started
    instance: null,
    count: 0,
    exitCode: null,
    finalState: null,
    finalText: null,
  };

  // What the program asks of the page (web_library.js).
  const page = {
    wait: wait,
    resume: resume,
    inputWaiting: () => input.queue.length > 0,
    nextInput: () => input.queue.shift() || null,
    showFrame: showFrame,
    soundAvailable: () => audio.available(),
    startSound: (samples, rate) => audio.start(samples, rate),
    stopSound: () => audio.stop(),
    printerWrite: (bytes) => printer.write(bytes),
    fileWritable: () => storage.writable(),
    fileWritten: (name, bytes) => storage.keep(name, bytes),
    fileRemoved: (name) => storage.remove(name),
    ended: ended,
    setTitle: (text) => { document.title = text; },
    setStatus: setStatus,
    requestHint: (board) => hints.request(board, 'hint'),
    requestMeasure: (board) => hints.request(board, 'measure'),
    takeHint: () => hints.take(),
    keepRecords: (files) => records.keep(files),
    heldPicture: () => pictures.held,
    takePicture: () => pictures.take(),
    pictureTaken: (refusal, replaced) => pictures.taken(refusal, replaced),
    ownPicturesInUse: (inUse) => {
      pictures.inUse = inUse;
      updateControls();
    },
  };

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

  // The command line's picture number: ?picture=2 is "tessera 2".
  function gameArguments() {
    const picture = new URLSearchParams(window.location.search).get('picture');
    return picture === null ? [] : [picture];
  }

  async function startRun() {
    cover.hidden = true;
    endedLayer.hidden = true;
    input.queue = [];
    input.buttons = 0;
    input.middle = 0;
    input.peek = 0;
    touch.fingers.clear();
    touch.first = null;
    hints.forget();
    printer.bytes = [];
    pictures.held = null;
    pictures.inUse = false;
    display.asking = false;
    run.active = true;
    setStatus(NoStatus);
    lastResult = '';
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
          const fs = module.FS;
          fs.mkdir(FolderPath);
          for (const [name, bytes] of kept) {
            try {
              fs.writeFile(FolderPath + '/' + name, bytes);
            } catch (error) {
              console.warn('Tessera: the kept file ' + name + ' was left out: ' + describe(error));
            }
          }
          fs.chdir(FolderPath);
          records.load(fs);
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

  function ended(code) {
    // The machine as the program left it, for the tests.
    run.finalState = hooks.state();
    run.finalText = hooks.text();
    run.active = false;
    run.exitCode = code;
    input.queue = [];
    audio.stop();
    printer.flush();
    endedText.textContent = code === 0 ? 'Tessera has ended.' : 'Tessera has ended (exit code ' + code + ').';
    endedResult.textContent = lastResult ? 'Your last game: ' + lastResult + '.' : '';
    endedResult.hidden = !lastResult;
    // What the program wrote after the player's last key (the closing
    // screen's lines after the answer, a failed run's report) stays to be
    // read, as it stayed on the screen the program left behind.
    const leftLines = leftToRead(code) ? screenLines(run.finalText) : '';
    endedLines.textContent = leftLines;
    endedLines.hidden = !leftLines;
    display.asking = false;
    showStatusLine(statusParts(pageStatus.title));
    peekPress.id = null;
    updateControls();
    endedLayer.hidden = false;
    againButton.focus();
  }

  // Whether the ended program left text on its screen for the player.
  function leftToRead(code) {
    const module = run.instance;
    if (!module || !run.finalState || run.finalState.mode !== 'text') return false;
    return code !== 0 || module._web_text_left_to_read() !== 0;
  }

  // The text screen's lines with what they hold, blank ones before and after
  // left out.
  function screenLines(text) {
    return String(text || '').split('\n').map((line) => line.replace(/\s+$/, ''))
      .join('\n').replace(/^\n+/, '').replace(/\n+$/, '');
  }

  // ------------------------------------------------------------ reading back

  // An image the program laid out at `at`: width and height as 32-bit
  // little-endian words, then width x height RGB triples.
  function rgb_image(module, at) {
    const heap = module.HEAPU8;
    const word = (offset) => heap[at + offset] | (heap[at + offset + 1] << 8) |
                             (heap[at + offset + 2] << 16) | (heap[at + offset + 3] << 24);
    const width = word(0);
    const height = word(4);
    return { width: width, height: height, rgb: heap.slice(at + 8, at + 8 + width * height * 3) };
  }

  const hooks = {
    // The screen without the mouse cursor, as the headless runner's shots:
    // { width, height, rgb } with width x height RGB triples.
    screen() {
      return run.instance ? rgb_image(run.instance, run.instance._web_screen_rgb()) : null;
    },
    overlay() {
      return run.instance ? rgb_image(run.instance, run.instance._web_overlay_rgb()) : null;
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
        for (let column = 0; column < 80; column += 1) {
          const byte = module.HEAPU8[at + row * 80 + column];
          line += byte >= 128 ? Cp437High[byte - 128] : String.fromCharCode(byte);
        }
        lines.push(line);
      }
      return lines.join('\n');
    },
  };

  window.tessera = {
    screen: () => hooks.screen(),
    // The screen with the companion's layer over it (peek, a hint's outline).
    overlay: () => hooks.overlay(),
    // The canvas the newest frame was put on, at the frame's own size, as RGB
    // triples: what the page shows, mouse cursor included, before scaling.
    canvas: () => {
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
    },
    state: () => (run.active ? hooks.state() : run.finalState),
    text: () => (run.active ? hooks.text() : run.finalText),
    get running() { return run.active; },
    // What the program last said for the panel (web_set_status).
    get status() { return Object.assign({}, pageStatus); },
    // Whether frames keep the program's mouse arrow (not while a finger is the input).
    get cursorShown() { return display.cursorShown; },
    get asking() { return display.asking; },
    get gestures() { return { taps: touch.taps, swipes: touch.swipes }; },
    get runs() { return run.count; },
    get exitCode() { return run.exitCode; },
    get framesShown() { return display.framesShown; },
    get lastFrameAt() { return display.lastFrameAt; },
    get readyAt() { return run.readyAt; },
    get startedAt() { return run.startedAt; },
    get timerWakeups() { return input.timerWakeups; },
    get printed() { return printer.jobs.slice(); },
    // The page's solver: what its workers told of their tables ({ name,
    // event: 'read', 'handed', 'built', 'rejected', 'kept' or 'not kept',
    // why, by: 'hints' or 'builder', order }), how long each answer took
    // ({ kind, ms, shortest, error, order }; `order` counts the entries of both
    // lists), the largest the two workers' heaps came to together, the hint
    // worker's present heap and the builder's (bytes; 0 for none), and
    // whether a builder is at work.
    get solver() {
      return { tables: hints.tables.slice(), took: hints.took.slice(), memory: hints.memory, heap: hints.heap,
               builderHeap: hints.builderHeap, building: hints.builder !== null };
    },
    // Whether an own picture stands in for a built-in one, as the program said.
    get ownPictureInUse() { return pictures.inUse; },
    get pictureNotices() { return pictures.notices; },
    audio: audio,
  };

  // ------------------------------------------------------------ offline

  // The service worker (service-worker.js) keeps this build's files, so the
  // page starts without the network after one visit. A newer build it finds
  // takes over at once while no run has started, and the page starts again
  // on the new files; once a run has started it waits for the next visit.
  const offline = { registered: false, problem: null };
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    const container = navigator.serviceWorker;
    const replacing = !!container.controller;
    let reloading = false;
    container.addEventListener('controllerchange', () => {
      if (!replacing || reloading || run.count > 0) return;
      reloading = true;
      window.location.reload();
    });
    const takeOver = (worker) => {
      if (worker && replacing && run.count === 0) worker.postMessage('take-over');
    };
    container.register('service-worker.js').then((registration) => {
      offline.registered = true;
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        if (!worker) return;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      });
    }, (error) => {
      offline.problem = describe(error);
      console.warn('Tessera: the page is not kept for offline play: ' + offline.problem);
    });
  }

  // ------------------------------------------------------------ start-up

  async function prepare() {
    if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
      showMessage('Tessera needs WebAssembly, which this browser lacks or has switched off.');
      return;
    }
    const storageOpened = storage.open();
    try {
      [wasmModule] = await Promise.all([compileModule(), loadScript('tessera.js')]);
      if (typeof window.createTessera !== 'function') throw new Error('tessera.js did not define the program');
    } catch (error) {
      showMessage('Tessera could not be loaded: ' + describe(error));
      return;
    }
    if (!(await storageOpened)) {
      showNotice('This browser keeps no storage for this page (' + storage.refused +
                 '): Save Session reports "Disk Write Error" and nothing is kept.');
    }
    coverLine.textContent = 'Sound plays once you press Play.';
    run.readyAt = performance.now();
    playButton.disabled = false;
    playButton.focus();
    keepForOffline();
  }

  playButton.addEventListener('click', () => {
    audio.revive();
    startRun();
  });
  againButton.addEventListener('click', () => {
    audio.revive();
    startRun();
  });
  window.addEventListener('resize', layout);
  // Coming back to the tab: the newest frame is drawn at once.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && display.hasFrame) draw();
  });

  layout();
  // The module is fetched once the page has been painted: the first paint
  // waits for none of it.
  requestAnimationFrame(() => setTimeout(prepare, 0));
})();

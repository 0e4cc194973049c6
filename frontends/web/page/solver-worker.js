// The page's solver, beside the game: tessera-solver.wasm in two workers
// the page starts from this script. What is thought out, in what order and
// with which tables is the solver's own (solver_worker.cpp, with the hint
// policy of companion/hint_policy.h, the window's too); this script carries
// the messages and moves the tables' bytes between the browser's storage
// and the solver.
//
// The hint worker thinks out hints and measures. Each request
//   { id, kind: 'hint' | 'measure', board }
// is answered with { id, kind, board, moves, shortest } (or { id, kind,
// board, error }). The solver's tables are kept in the browser's storage
// (IndexedDB, database tessera-solver) and read before a board of their size
// is worked on. It builds the 3 x 3 tables itself (milliseconds), never the
// 4 x 4 or 5 x 5 ones: their build takes tens of seconds and its memory stays
// with its worker for good (a WebAssembly memory only grows). While a side's
// are neither kept, made nor handed over, a hint is answered at once without
// them (not shortest), a measure waits, and the worker says
//   { kind: 'wanted', side, names }   (the tables it lacks)
// The page then starts the builder, this script given
//   { kind: 'build', side }
// which reads what is kept, builds the rest and hands each over as soon as
// it is made, as { kind: 'tables', name, event: 'built', bytes } (4 x 4's
// before 5 x 5's); the page passes the bytes on to the hint worker in the
// same form, so they reach it even when the storage keeps nothing. The
// builder keeps them in the storage once all are built, then says
// { kind: 'built', side }, and the page ends it.
// The page answers { kind: 'unbuilt', side } when no builder can make them:
// the waiting measures then fail.
// What a worker does with its tables is told as { kind: 'tables', name,
// event: 'read' | 'handed' | 'built' | 'rejected' | 'kept' | 'not kept',
// why }. Every message carries `memory`, the worker's solver heap in bytes.
import createTesseraSolver from './tessera-solver.js';
import { describe } from './describe.js';
import { openDatabase, transact } from './storage_db.js';

const TablesDatabase = 'tessera-solver';
const TablesVersion = 1;
const TablesStore = 'tables';

// ------------------------------------------------------------ kept tables

// The tables in IndexedDB. A storage that is missing, refused or full is
// said once; the tables are then built in memory on every visit.
const kept = {
  opening: null,
  db: undefined,   // once open: the database, or null for none
  said: false,

  refuse(why) {
    if (this.said) return;
    this.said = true;
    console.warn('Tessera: the solver\'s tables are not kept in this browser (' + why +
                 '); they are built anew on each visit.');
  },

  open() {
    if (!this.opening) {
      this.opening = openDatabase(TablesDatabase, TablesVersion, [TablesStore]).then((opened) => {
        if (!opened.db) this.refuse(opened.refused);
        this.db = opened.db || null;
        return this.db;
      });
    }
    return this.opening;
  },

  transaction(db, mode, work) {
    return transact(db, TablesStore, mode, work);
  },

  // What is kept under `name` (bytes, or whatever else was put there), or
  // null.
  async read(name) {
    const db = await this.open();
    if (!db) return null;
    try {
      const value = await this.transaction(db, 'readonly', (store) => store.get(name));
      return value === undefined ? null : value;
    } catch (error) {
      console.warn('Tessera: the solver\'s tables ' + name + ' could not be read (' + describe(error) +
                   '); building them again.');
      return null;
    }
  },

  // Begun at once when the storage is open, so that forget() and keep()
  // are done in the order they are called.
  keep(name, bytes) {
    if (this.db === undefined) return this.open().then(() => this.keep(name, bytes));
    if (!this.db) return Promise.resolve().then(() => tell({ kind: 'tables', name: name, event: 'not kept' }));
    return this.transaction(this.db, 'readwrite', (store) => store.put(bytes, name)).then(() => {
      tell({ kind: 'tables', name: name, event: 'kept' });
    }, (error) => {
      this.refuse(describe(error));
      tell({ kind: 'tables', name: name, event: 'not kept', why: describe(error) });
    });
  },

  // A copy of no use goes at once, so that a failed write of the rebuilt
  // tables leaves nothing to be refused again. Begun at once when the
  // storage is open, as keep() is, so the two are done in their order.
  forget(name) {
    if (this.db === undefined) return this.open().then(() => this.forget(name));
    if (!this.db) return Promise.resolve();
    // The rebuilt tables replace it, or it is refused again next time.
    return this.transaction(this.db, 'readwrite', (store) => store.delete(name)).catch(() => {});
  },
};

// ------------------------------------------------------------ the solver

// A board's cells: 5 x 5 at most.
const MostCells = 25;

let solver = null;   // the module, once it has started
let building = false;
// The builder's writes to the storage, in order, once it has built all its
// tables: a write begun during the build could not end before it, and the
// hint worker's reads of the storage would wait for it.
const afterBuild = [];

function tell(message, transfer) {
  message.memory = solver ? solver.HEAPU8.length : 0;
  self.postMessage(message, transfer || []);
}

function afterTheBuild(write) {
  if (building) afterBuild.push(write);
  else write();
}

// What the solver says goes to the page (`tell`); what it builds is kept,
// and kept tables of no use are dropped (keep, forget).
const started = createTesseraSolver({
  tell: tell,
  keep: (name, bytes) => afterTheBuild(() => kept.keep(name, bytes)),
  forget: (name) => afterTheBuild(() => kept.forget(name)),
}).then((module) => {
  solver = module;
  return module._malloc(MostCells * 4);   // the board asked about
});

// Copies `bytes` into the room the solver gives for the tables `name`
// (`giving`: worker_table_read or worker_table_handed); a value that is not
// bytes is said to be none.
function giveTables(giving, name, value) {
  const bytes = value instanceof Uint8Array ? value : value instanceof ArrayBuffer ? new Uint8Array(value) : null;
  const room = solver.ccall(giving, 'number', ['string', 'number'], [name, bytes ? bytes.length : -1]);
  if (room && bytes) solver.HEAPU8.set(bytes, room);
}

// Reads from the storage the tables a board of `side` needs that the solver
// has neither made nor been handed over.
async function readTables(side) {
  const names = solver.UTF8ToString(solver._worker_tables_to_read(side)).split('\n').filter(Boolean);
  for (const name of names) {
    const value = await kept.read(name);
    if (value !== null) giveTables('worker_table_read', name, value);
  }
}

// ------------------------------------------------------------ the builder

async function build(side) {
  building = true;
  try {
    await started;
    await readTables(side);
    solver._worker_build(side);
    await Promise.all(afterBuild.splice(0).map((write) => write()));
    tell({ kind: 'built', side: side });
  } catch (error) {
    tell({ kind: 'built', side: side, error: describe(error) });
  }
}

// ------------------------------------------------------------ the requests

let thinking = false;

// Thinks out what the solver takes next, one board at a time: it reads the
// tables that board needs first, and the requests that come meanwhile are
// let in before the next is chosen. A solver that fails (out of memory)
// is the worker's error: the page answers what it asked with none.
async function next() {
  if (thinking) return;
  thinking = true;
  try {
    const side = solver._worker_next();
    if (side < 0) return;
    await readTables(side);
    solver._worker_think();
  } catch (error) {
    setTimeout(() => { throw error; });
    return;
  } finally {
    thinking = false;
  }
  setTimeout(next, 0);
}

self.onmessage = async (event) => {
  const message = event.data || {};
  if (message.kind === 'build') {
    build(message.side);
    return;
  }
  let cells;
  try {
    cells = await started;
  } catch (error) {
    if (message.kind === 'hint' || message.kind === 'measure') {
      tell({ id: message.id, kind: message.kind, board: message.board,
             error: 'the solver could not start: ' + describe(error) });
    }
    return;
  }
  if (message.kind === 'tables') {
    giveTables('worker_table_handed', message.name, message.bytes);
    solver._worker_tables_came();
  } else if (message.kind === 'unbuilt') {
    solver._worker_tables_unbuilt();
  } else {
    const kind = message.kind === 'measure' ? 'measure' : 'hint';
    const board = message.board;
    if (!Array.isArray(board) || board.length > MostCells) {
      tell({ id: message.id, kind: kind, board: board, error: 'not a board' });
      return;
    }
    solver.HEAP32.set(board, cells >> 2);
    solver._worker_ask(kind === 'measure' ? 1 : 0, message.id, cells, board.length);
  }
  next();
};

// The page's solver, beside the game: tessera-solver.wasm in two workers
// the page starts from this script.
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

// The longest answer: a 5 x 5 solution is far shorter.
const MovesRoom = 4096;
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

let solver = null;   // the module, once it has started
let job = null;      // what the request in hand notes of its tables
let building = false;
// The builder's writes to the storage, in order, once it has built all its
// tables: a write begun during the build could not end before it, and the
// hint worker's reads of the storage would wait for it.
const afterBuild = [];

function tell(message, transfer) {
  message.memory = solver ? solver.HEAPU8.length : 0;
  self.postMessage(message, transfer || []);
}

const started = createTesseraSolver({
  // Tables the solver built, having been offered none of use: kept, and by
  // the builder handed over too (this copy goes to the page).
  tableBuilt: (name, bytes) => {
    if (!building) {
      tell({ kind: 'tables', name: name, event: 'built' });
      kept.keep(name, bytes);
      return;
    }
    afterBuild.push(() => kept.keep(name, bytes));
    const copy = bytes.slice();
    tell({ kind: 'tables', name: name, event: 'built', bytes: copy.buffer }, [copy.buffer]);
  },
  // Kept tables that are damaged, cut short or of another solver's making:
  // never used, built again and replaced.
  tableRejected: (name, why) => {
    console.warn('Tessera: the solver\'s tables ' + name + ' kept in this browser are of no use (' + why +
                 '); building them again.');
    tell({ kind: 'tables', name: name, event: 'rejected', why: why });
    if (job) job.rejected.push(name);
    if (building) afterBuild.push(() => kept.forget(name));
    else kept.forget(name);
  },
}).then((module) => {
  solver = module;
  return {
    cells: module._malloc(25 * 4),
    moves: module._malloc(MovesRoom * 4),
    shortest: module._malloc(4),
  };
});

// What solver_measure returns when the side's tables are not at hand.
const TablesWanted = -2;

// Tables the builder handed over, by name, until the solver takes them.
const handed = new Map();

function sideOf(board) {
  const side = Math.round(Math.sqrt(board.length));
  return side * side === board.length && side >= 3 && side <= 5 ? side : 0;
}

function tableNames(side) {
  return side ? solver.UTF8ToString(solver._solver_table_names(side)).split('\n').filter(Boolean) : [];
}

function tableMade(side, index) {
  return solver._solver_table_made(side, index) !== 0;
}

// Hands the solver what is at hand of the tables a board of `side` needs
// and it has not made yet (it checks them before use): handed over, else
// kept. The names offered and whence ('handed' or 'read').
async function offerTables(names, side) {
  const offered = [];
  for (let index = 0; index < names.length; index += 1) {
    const name = names[index];
    if (tableMade(side, index)) {
      handed.delete(name);   // built twice (a 5 x 5 build makes 4 x 4's again when none are kept)
      continue;
    }
    const whence = handed.has(name) ? 'handed' : 'read';
    const value = whence === 'handed' ? handed.get(name) : await kept.read(name);
    if (value === null) continue;
    const bytes = value instanceof Uint8Array ? value : value instanceof ArrayBuffer ? new Uint8Array(value) : null;
    const at = bytes ? solver._solver_table_room(side, index, bytes.length) : 0;
    if (!at) {
      solver.tableRejected(name, bytes ? 'far larger than any tables' : 'not bytes at all');
      continue;
    }
    solver.HEAPU8.set(bytes, at);
    offered.push({ name: name, index: index, whence: whence });
  }
  return offered;
}

// Tells what the solver took of the offered tables. Handed-over tables it
// did not take wait for the next request.
function taken(offered, side, rejected) {
  for (const { name, index, whence } of offered) {
    // Of no use, and built in their place (3 x 3's) or wanted of the builder.
    if (rejected.includes(name)) {
      handed.delete(name);
      continue;
    }
    if (!tableMade(side, index)) continue;
    handed.delete(name);
    tell({ kind: 'tables', name: name, event: whence });
  }
}

async function work(kind, board) {
  let room;
  try {
    room = await started;
  } catch (error) {
    return { error: 'the solver could not start: ' + describe(error) };
  }
  if (!Array.isArray(board) || board.length > 25) return { error: 'not a board' };
  const side = sideOf(board);
  const names = tableNames(side);
  const offered = await offerTables(names, side);
  solver.HEAP32.set(board, room.cells >> 2);
  const solve = kind === 'measure' ? solver._solver_measure : solver._solver_hint;
  job = { rejected: [] };
  const rejected = job.rejected;
  let count;
  try {
    count = solve(room.cells, board.length, room.moves, MovesRoom, room.shortest);
  } finally {
    job = null;
  }
  taken(offered, side, rejected);
  const lacking = side >= 4 ? names.filter((name, index) => !tableMade(side, index) && !handed.has(name)) : [];
  if (lacking.length > 0) tell({ kind: 'wanted', side: side, names: lacking });
  if (count === TablesWanted) return { wanting: true };
  if (count < 0) return { error: solver.UTF8ToString(solver._solver_error()) };
  const at = room.moves >> 2;
  return {
    moves: Array.from(solver.HEAP32.subarray(at, at + count)),
    shortest: solver.HEAP32[room.shortest >> 2] !== 0,
  };
}

// ------------------------------------------------------------ the builder

async function build(side) {
  building = true;
  try {
    await started;
    const names = tableNames(side);
    const offered = await offerTables(names, side);
    job = { rejected: [] };
    solver._solver_build(side);
    taken(offered, side, job.rejected);
    job = null;
    await Promise.all(afterBuild.splice(0).map((write) => write()));
    tell({ kind: 'built', side: side });
  } catch (error) {
    tell({ kind: 'built', side: side, error: describe(error) });
  }
}

// ------------------------------------------------------------ the requests

// Requests not yet worked on, by kind. Hints go first: a measure starts only
// when no hint waits. A measure in hand runs to its end, as nothing can stop
// a search in the worker: the game's deals are measured in tens of
// milliseconds once the tables are made, but a rare hard 4 x 4 board, or a
// 5 x 5 one that uses its whole budget, may hold a hint up for seconds.
// Of the requests of a kind that wait together only the newest board is
// worked on, and its answer goes to each of them: the program shows only the
// newest answer, and it waits for one to every request. Measures whose
// side's tables are not at hand wait apart, until tables are handed over.
const waiting = { hint: [], measure: [] };
const parked = [];
let handovers = 0;   // tables handed over so far
let busy = false;

async function next() {
  if (busy) return;
  const kind = waiting.hint.length > 0 ? 'hint' : waiting.measure.length > 0 ? 'measure' : null;
  if (!kind) return;
  busy = true;
  const requests = waiting[kind].splice(0);
  const board = requests[requests.length - 1].board;
  const handedBefore = handovers;
  let answer;
  try {
    answer = await work(kind, board);
  } catch (error) {
    answer = { error: describe(error) };
  }
  // Tables handed over during the work may be the ones it lacked.
  if (answer.wanting && handovers !== handedBefore) waiting.measure.unshift(...requests);
  else if (answer.wanting) parked.push(...requests);
  else for (const request of requests) tell(Object.assign({ id: request.id, kind: kind, board: board }, answer));
  busy = false;
  // Requests that came during the search are let in before the next is chosen.
  setTimeout(next, 0);
}

self.onmessage = (event) => {
  const message = event.data || {};
  if (message.kind === 'build') {
    build(message.side);
  } else if (message.kind === 'tables') {
    handed.set(message.name, new Uint8Array(message.bytes));
    handovers += 1;
    // The waiting measures try again, before any that came since.
    waiting.measure.unshift(...parked.splice(0));
    next();
  } else if (message.kind === 'unbuilt') {
    for (const request of parked.splice(0)) {
      tell({ id: request.id, kind: 'measure', board: request.board, error: 'the solver\'s tables could not be made' });
    }
  } else {
    waiting[message.kind === 'measure' ? 'measure' : 'hint'].push({ id: message.id, board: message.board });
    next();
  }
};

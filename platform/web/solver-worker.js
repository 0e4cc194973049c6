// The page's solver, beside the game: tessera-solver.wasm thinks out hints
// and measures here while the game plays on in the page. Each request
//   { id, kind: 'hint' | 'measure', board }
// is answered with { id, kind, board, moves, shortest } (or { id, kind,
// board, error }). The solver's tables are kept in the browser's storage
// (IndexedDB, database tessera-solver) and read before a board of their size
// is worked on, so only the first visit builds them; what the worker does
// with them is told as { kind: 'tables', name, event: 'read' | 'built' |
// 'rejected' | 'kept' | 'not kept', why }. Every message carries `memory`,
// the solver's heap in bytes.
'use strict';

importScripts('tessera-solver.js');

// The longest answer: a 5 x 5 solution is far shorter.
const MovesRoom = 4096;
const TablesDatabase = 'tessera-solver';
const TablesVersion = 1;
const TablesStore = 'tables';
// A storage that never answers must not hold the hints up.
const StorageAnswerMs = 3000;

function describe(error) {
  if (!error) return 'unknown error';
  if (error.name && error.message) return error.name + ': ' + error.message;
  return String(error.message || error);
}

// ------------------------------------------------------------ kept tables

// The tables in IndexedDB. A storage that is missing, refused or full is
// said once; the tables are then built in memory on every visit.
const kept = {
  opening: null,
  said: false,

  refuse(why) {
    if (this.said) return;
    this.said = true;
    console.warn('Tessera: the solver\'s tables are not kept in this browser (' + why +
                 '); they are built anew on each visit.');
  },

  open() {
    if (!this.opening) this.opening = this.connect();
    return this.opening;
  },

  connect() {
    return new Promise((resolve) => {
      let settled = false;
      const settle = (db, why) => {
        if (settled) {
          if (db) db.close();
          return;
        }
        settled = true;
        if (!db) this.refuse(why);
        resolve(db);
      };
      let request;
      try {
        if (!self.indexedDB) return settle(null, 'there is no IndexedDB');
        request = self.indexedDB.open(TablesDatabase, TablesVersion);
      } catch (error) {
        return settle(null, describe(error));
      }
      const silence = setTimeout(() => settle(null, 'the storage did not answer'), StorageAnswerMs);
      request.onupgradeneeded = () => {
        if (!request.result.objectStoreNames.contains(TablesStore)) request.result.createObjectStore(TablesStore);
      };
      request.onsuccess = () => {
        clearTimeout(silence);
        const db = request.result;
        // A newer page upgrading the store: this one lets go.
        db.onversionchange = () => db.close();
        settle(db);
      };
      request.onerror = () => {
        clearTimeout(silence);
        settle(null, describe(request.error));
      };
      request.onblocked = () => {
        clearTimeout(silence);
        settle(null, 'the storage is held by another tab');
      };
    });
  },

  transaction(db, mode, work) {
    return new Promise((resolve, reject) => {
      try {
        const transaction = db.transaction(TablesStore, mode);
        const request = work(transaction.objectStore(TablesStore));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () => reject(transaction.error || new Error('the storage refused it'));
      } catch (error) {
        reject(error);
      }
    });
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

  async keep(name, bytes) {
    const db = await this.open();
    if (!db) return tell({ kind: 'tables', name: name, event: 'not kept' });
    try {
      await this.transaction(db, 'readwrite', (store) => store.put(bytes, name));
      tell({ kind: 'tables', name: name, event: 'kept' });
    } catch (error) {
      this.refuse(describe(error));
      tell({ kind: 'tables', name: name, event: 'not kept', why: describe(error) });
    }
  },

  // A copy of no use goes at once, so that a failed write of the rebuilt
  // tables leaves nothing to be refused again.
  async forget(name) {
    const db = await this.open();
    if (!db) return;
    try {
      await this.transaction(db, 'readwrite', (store) => store.delete(name));
    } catch (error) {
      // The rebuilt tables replace it, or it is refused again next time.
    }
  },
};

// ------------------------------------------------------------ the solver

let solver = null;   // the module, once it has started
let job = null;      // what the request in hand notes of its tables

function tell(message) {
  message.memory = solver ? solver.HEAPU8.length : 0;
  self.postMessage(message);
}

const started = createTesseraSolver({
  // Tables the solver built, having been offered none of use: kept.
  tableBuilt: (name, bytes) => {
    tell({ kind: 'tables', name: name, event: 'built' });
    kept.keep(name, bytes);
  },
  // Kept tables that are damaged, cut short or of another solver's making:
  // never used, built again and replaced.
  tableRejected: (name, why) => {
    console.warn('Tessera: the solver\'s tables ' + name + ' kept in this browser are of no use (' + why +
                 '); building them again.');
    tell({ kind: 'tables', name: name, event: 'rejected', why: why });
    if (job) job.rejected.push(name);
    kept.forget(name);
  },
}).then((module) => {
  solver = module;
  return {
    cells: module._malloc(25 * 4),
    moves: module._malloc(MovesRoom * 4),
    shortest: module._malloc(4),
  };
});

// Names of the tables made in this worker: they are not read again.
const made = new Set();

function sideOf(board) {
  const side = Math.round(Math.sqrt(board.length));
  return side * side === board.length && side >= 3 && side <= 5 ? side : 0;
}

// Hands the solver whatever is kept of the tables a board of `side` needs
// and it has not made yet (it checks them before use); the names offered.
async function offerKeptTables(names, side) {
  const offered = [];
  for (let index = 0; index < names.length; index += 1) {
    if (made.has(names[index])) continue;
    const value = await kept.read(names[index]);
    if (value === null) continue;
    const bytes = value instanceof Uint8Array ? value : value instanceof ArrayBuffer ? new Uint8Array(value) : null;
    const at = bytes ? solver._solver_table_room(side, index, bytes.length) : 0;
    if (!at) {
      solver.tableRejected(names[index], bytes ? 'far larger than any tables' : 'not bytes at all');
      continue;
    }
    solver.HEAPU8.set(bytes, at);
    offered.push(names[index]);
  }
  return offered;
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
  const names = side ? solver.UTF8ToString(solver._solver_table_names(side)).split('\n').filter(Boolean) : [];
  const offered = await offerKeptTables(names, side);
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
  if (count < 0) return { error: solver.UTF8ToString(solver._solver_error()) };
  for (const name of names) made.add(name);
  for (const name of offered) {
    if (!rejected.includes(name)) tell({ kind: 'tables', name: name, event: 'read' });
  }
  const at = room.moves >> 2;
  return {
    moves: Array.from(solver.HEAP32.subarray(at, at + count)),
    shortest: solver.HEAP32[room.shortest >> 2] !== 0,
  };
}

// ------------------------------------------------------------ the requests

// Requests not yet worked on, by kind. Hints go first: a measure starts only
// when no hint waits. A measure in hand runs to its end, as nothing can stop
// a search in the worker: the game's deals are measured in tens of
// milliseconds once the tables are made, but a rare hard 4 x 4 board, or a
// 5 x 5 one that uses its whole budget, may hold a hint up for seconds.
// Of the requests of a kind that wait together only the newest board is
// worked on, and its answer goes to each of them: the program shows only the
// newest answer, and it waits for one to every request.
const waiting = { hint: [], measure: [] };
let busy = false;

async function next() {
  if (busy) return;
  const kind = waiting.hint.length > 0 ? 'hint' : waiting.measure.length > 0 ? 'measure' : null;
  if (!kind) return;
  busy = true;
  const requests = waiting[kind].splice(0);
  const board = requests[requests.length - 1].board;
  let answer;
  try {
    answer = await work(kind, board);
  } catch (error) {
    answer = { error: describe(error) };
  }
  for (const request of requests) tell(Object.assign({ id: request.id, kind: kind, board: board }, answer));
  busy = false;
  // Requests that came during the search are let in before the next is chosen.
  setTimeout(next, 0);
}

self.onmessage = (event) => {
  const { id, kind, board } = event.data || {};
  waiting[kind === 'measure' ? 'measure' : 'hint'].push({ id: id, board: board });
  next();
};

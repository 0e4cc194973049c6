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
import { InputKind } from './contract.js';
import { describe } from './describe.js';
import { queueInput } from './input.js';

// The workers are modules: they import the solver and the storage's opener.
const WorkerScript = 'solver-worker.js';
const WorkerOptions = { type: 'module' };

export const hints = {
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
    this.worker = new Worker(WorkerScript, WorkerOptions);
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
      this.builder = new Worker(WorkerScript, WorkerOptions);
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
    queueInput({ kind: InputKind.HintAnswered });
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

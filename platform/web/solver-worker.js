// The page's solver, beside the game: each message { id, board } is answered
// with { id, board, moves } (or { id, board, error }), thought out by
// tessera-solver.wasm while the game plays on in the page.
'use strict';

importScripts('tessera-solver.js');

// The longest answer: a 5 x 5 solution is far shorter.
const MovesRoom = 4096;

const ready = createTesseraSolver().then((solver) => {
  const cells = solver._malloc(25 * 4);
  const moves = solver._malloc(MovesRoom * 4);
  return (board) => {
    if (!Array.isArray(board) || board.length > 25) return { error: 'not a board' };
    solver.HEAP32.set(board, cells >> 2);
    const count = solver._solver_solve(cells, board.length, moves, MovesRoom);
    if (count === -1) return { error: 'this board cannot be solved' };
    if (count < 0) return { error: 'the solution is too long' };
    return { moves: Array.from(solver.HEAP32.subarray(moves >> 2, (moves >> 2) + count)) };
  };
});

self.onmessage = (event) => {
  const { id, board } = event.data || {};
  ready.then((solve) => {
    let answer;
    try {
      answer = solve(board);
    } catch (error) {
      answer = { error: String(error && error.message || error) };
    }
    self.postMessage(Object.assign({ id: id, board: board }, answer));
  }, (error) => {
    self.postMessage({ id: id, board: board, error: 'the solver could not start: ' + String(error) });
  });
};

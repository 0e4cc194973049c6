// The run of the program that every part of the page looks at: whether one
// is on, its module, how it ended, and what the program last said of itself.

// What the program says before it has said anything (web_set_status).
export const NoStatus = Object.freeze({ title: 'Tessera', game_on: false, board_play: false, thinking: false,
                                        won: false, can_undo: false, hint_tile: 0, moves: 0, side: 0, tiles: [],
                                        numbers: false, to_go_shown: false, to_go: -1, bar_shown: false,
                                        open_menu: -1, bar_menus: [] });

export const run = {
  active: false,
  readyAt: 0,      // when Play could first be pressed (ms since the navigation)
  startedAt: 0,    // when the newest run was started
  instance: null,
  count: 0,
  exitCode: null,
  finalState: null,
  finalText: null,
  status: NoStatus,   // what the program last said of itself, which the panel follows
};

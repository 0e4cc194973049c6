// The page's query: ?picture=2 is the game's command line ("tessera 2");
// ?companion=0 plays without the companion, ?shuffle=fresh deals new boards
// and ?gamepad=0 reads no gamepad, as the program's environment.

// Without the companion nothing tells the page whether a game is on, and
// there are no own pictures.
export const companionOff = new URLSearchParams(window.location.search).get('companion') === '0';

// The page does not even look for a gamepad (gamepad.js).
export const gamepadOff = new URLSearchParams(window.location.search).get('gamepad') === '0';

export function gameArguments() {
  const picture = new URLSearchParams(window.location.search).get('picture');
  return picture === null ? [] : [picture];
}

export function companionEnvironment(env) {
  const query = new URLSearchParams(window.location.search);
  if (query.get('companion') === '0') env.TESSERA_COMPANION = '0';
  if (query.has('shuffle')) env.TESSERA_SHUFFLE = query.get('shuffle');
  if (query.has('gamepad')) env.TESSERA_GAMEPAD = query.get('gamepad');
}

// The player's gamepad: the browser's Gamepad API, read once an animation
// frame while a pad is connected. Each look that differs from the last is
// handed to the program (web_gamepad) and the program told through the input
// queue; what the buttons and sticks mean (keys, the pointer, repeats) is the
// program's own mapping, the window's too. ?gamepad=0 reads none.
import { InputKind } from './contract.js';
import { queueInput } from './input.js';
import { gamepadOff } from './query.js';
import { run } from './run_state.js';

// The standard layout's buttons the program maps; 6 and 7 are the triggers,
// whose values it reads too.
const ButtonCount = 17;
const LeftTrigger = 6;
const RightTrigger = 7;
const LetGo = [0, 0, 0, 0, 0, 0, 0];

export const gamepads = {
  polling: false,
  looks: 0,     // handed to the program, for the tests
  last: null,   // the last look handed over, as text
  run: 0,       // ... to this run
};

function connectedPad() {
  const pads = navigator.getGamepads ? navigator.getGamepads() : [];
  for (const pad of pads) if (pad && pad.connected) return pad;
  return null;
}

// [buttons as bits, left x, left y, right x, right y, left trigger, right trigger]
function lookAt(pad) {
  let buttons = 0;
  for (let i = 0; i < Math.min(ButtonCount, pad.buttons.length); ++i) if (pad.buttons[i].pressed) buttons |= 1 << i;
  const axis = (i) => (i < pad.axes.length && Number.isFinite(pad.axes[i]) ? pad.axes[i] : 0);
  const trigger = (i) => (i < pad.buttons.length && Number.isFinite(pad.buttons[i].value) ? pad.buttons[i].value : 0);
  return [buttons, axis(0), axis(1), axis(2), axis(3), trigger(LeftTrigger), trigger(RightTrigger)];
}

function poll() {
  const pad = connectedPad();
  // A pad unplugged lets go of everything it held.
  const look = pad ? lookAt(pad) : LetGo;
  const text = look.join(',');
  if (run.active && run.instance) {
    if (gamepads.run !== run.count) {
      gamepads.run = run.count;
      gamepads.last = LetGo.join(',');
    }
    if (text !== gamepads.last) {
      gamepads.last = text;
      run.instance._web_gamepad(...look);
      queueInput({ kind: InputKind.GamepadLooked });
      gamepads.looks += 1;
    }
  }
  if (pad) {
    requestAnimationFrame(poll);
  } else {
    gamepads.polling = false;
  }
}

function startPolling() {
  if (gamepadOff || gamepads.polling) return;
  gamepads.polling = true;
  requestAnimationFrame(poll);
}

window.addEventListener('gamepadconnected', startPolling);
// A pad the browser already knows of.
startPolling();

// The program's sounds through Web Audio: each voice file's samples become a
// buffer at the file's own rate. A context may start or resume only in a
// click or a key press; one that is suspended or lost is resumed or made
// anew at the next, and until then the game plays on silently.
import { describe } from './describe.js';

const AudioContextClass = window.AudioContext || window.webkitAudioContext;

export const audio = {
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

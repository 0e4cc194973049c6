"""The seven sound effects, synthesised for 8-bit playback at 11,111 Hz.

Every partial stays below 5 kHz (the rate's limit is 5.55 kHz), each sound
starts and ends with a short fade so that it never clicks, and the loudest
sample is scaled to a fixed peak well inside the 8-bit range. Noise comes
from a fixed-seed generator of our own, so every run gives the same bytes.

The lengths are the sample counts the game was timed with.
"""

import math

import numpy as np

from .voc import SAMPLE_RATE

RATE = SAMPLE_RATE
TOP_FREQUENCY = 5000.0
PEAK = 0.86                 # of the 8-bit half range


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semitone, rest = semitone + 1, rest[1:]
    elif rest.startswith("b"):
        semitone, rest = semitone - 1, rest[1:]
    semitone += 12 * (int(rest) - 4)
    return 440.0 * 2.0 ** (semitone / 12.0)


class Noise:
    """A 32-bit linear congruential generator: white noise in -1..1 that is
    the same on every machine."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def uniform(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0

    def samples(self, count):
        return np.array([self.uniform() for _ in range(count)])


def seconds(count):
    return np.arange(count) / RATE


def length_of(duration):
    return int(round(duration * RATE))


class Mix:
    """A buffer that sounds are added into at given times."""

    def __init__(self, sample_count):
        self.buffer = np.zeros(sample_count)

    def add(self, start_seconds, sound, gain=1.0):
        start = int(round(start_seconds * RATE))
        end = min(start + len(sound), len(self.buffer))
        if end > start:
            self.buffer[start:end] += gain * sound[:end - start]


def partials(frequency, duration, amplitudes, decays=None, ratios=None, phase=0.0):
    """Sum of sine partials; those above the top frequency are left out."""
    t = seconds(length_of(duration))
    out = np.zeros(len(t))
    for number, amplitude in enumerate(amplitudes):
        ratio = ratios[number] if ratios else number + 1
        if frequency * ratio >= TOP_FREQUENCY:
            continue
        wave = amplitude * np.sin(2 * math.pi * frequency * ratio * t + phase * number)
        if decays:
            wave *= np.exp(-t / decays[number])
        out += wave
    return out


def attack(sound, duration):
    count = min(len(sound), max(1, length_of(duration)))
    ramp = np.ones(len(sound))
    ramp[:count] = 0.5 - 0.5 * np.cos(np.linspace(0, math.pi, count))
    return sound * ramp


def release(sound, duration):
    count = min(len(sound), max(1, length_of(duration)))
    ramp = np.ones(len(sound))
    ramp[len(sound) - count:] = 0.5 + 0.5 * np.cos(np.linspace(0, math.pi, count))
    return sound * ramp


def bell(frequency, duration=1.2, brightness=1.0):
    """A struck metal bar: inharmonic partials, the high ones dying first."""
    ratios = [1.0, 2.0, 2.76, 4.07, 5.40]
    amplitudes = [1.0, 0.35 * brightness, 0.45 * brightness, 0.2 * brightness, 0.12 * brightness]
    decays = [duration / 2.5, duration / 4, duration / 6, duration / 10, duration / 14]
    return attack(partials(frequency, duration, amplitudes, decays, ratios), 0.003)


def pluck(frequency, duration=1.0):
    """A plucked string: harmonics falling off in level and in time."""
    count = 14
    amplitudes = [1.0 / (k + 1) ** 1.3 for k in range(count)]
    decays = [duration / (2.0 + 1.2 * k) for k in range(count)]
    return attack(partials(frequency, duration, amplitudes, decays), 0.004)


def brass(frequency, duration, vibrato=0.0):
    """A brass-like tone that brightens as it swells and darkens as it
    fades: the harmonics' levels follow a power of the envelope."""
    t = seconds(length_of(duration))
    swell = np.minimum(1.0, t / 0.05)
    fade = np.clip((duration - t) / 0.12, 0.0, 1.0)
    envelope = swell * fade * (0.85 + 0.15 * np.exp(-t / 0.15))
    wobble = vibrato * np.sin(2 * math.pi * 5.5 * t) * np.minimum(1.0, t / 0.3)
    phase = 2 * math.pi * frequency * np.cumsum(1.0 + wobble) / RATE
    out = np.zeros(len(t))
    for k in range(1, 20):
        if frequency * k >= TOP_FREQUENCY:
            break
        # Upper harmonics fall away above 1.5 kHz, as a horn's bell does;
        # without that the tone turns into a buzz.
        mellow = 1.0 / (1.0 + (frequency * k / 1500.0) ** 2)
        out += np.sin(k * phase) / k * mellow * envelope ** (1.0 + 0.6 * (k - 1))
    return out


def one_pole_lowpass(signal, cutoffs):
    """One-pole low-pass whose cut-off (Hz, a value per sample) may move."""
    coefficients = 1.0 - np.exp(-2 * math.pi * np.asarray(cutoffs) / RATE)
    coefficients = np.broadcast_to(coefficients, signal.shape)
    out = np.empty_like(signal)
    level = 0.0
    for index, (value, coefficient) in enumerate(zip(signal.tolist(), coefficients.tolist())):
        level += coefficient * (value - level)
        out[index] = level
    return out


def band(signal, low_cutoffs, high_cutoffs):
    """Gentle band-pass: the difference of two low-passes."""
    return one_pole_lowpass(signal, high_cutoffs) - one_pole_lowpass(signal, low_cutoffs)


def resonant_band(signal, centres, quality):
    """Two-pole band-pass (the usual biquad, unity gain at the peak) whose
    centre frequency may move per sample; it rings at the centre, so a
    moving centre is heard as a sweep."""
    centres = np.broadcast_to(np.asarray(centres, dtype=float), signal.shape)
    out = np.empty_like(signal)
    x1 = x2 = y1 = y2 = 0.0
    for index, (value, centre) in enumerate(zip(signal.tolist(), centres.tolist())):
        omega = 2 * math.pi * min(centre, 0.45 * RATE) / RATE
        alpha = math.sin(omega) / (2 * quality)
        norm = 1.0 + alpha
        b0, a1, a2 = alpha / norm, -2 * math.cos(omega) / norm, (1 - alpha) / norm
        y = b0 * (value - x2) - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, value, y1, y
        out[index] = y
    return out


def compress(signal, drive):
    """Soft saturation that lifts the quiet parts against the peaks, so a
    clattering effect is not drowned by the others."""
    return np.tanh(drive * signal / float(np.max(np.abs(signal))))


def room(sound, length=0.6, level=0.25, seed=7):
    """A little space around a dry sound: convolution with a burst of
    decaying noise, smoothed so the tail is soft rather than hissy."""
    noise = Noise(seed).samples(length_of(length))
    noise = one_pole_lowpass(noise, 2500.0)
    t = seconds(len(noise))
    response = noise * np.exp(-t / (length / 5))
    response[: length_of(0.012)] = 0.0          # the first echo arrives a little late
    response *= level / math.sqrt(float(np.sum(response ** 2)))
    size = 1 << (len(sound) + len(response)).bit_length()
    wet = np.fft.irfft(np.fft.rfft(sound, size) * np.fft.rfft(response, size), size)
    return sound + wet[: len(sound)]


def finish(signal, sample_count, fade_in=0.004, fade_out=0.03):
    """Exact length, click-free ends, the fixed peak, 8-bit unsigned."""
    out = np.zeros(sample_count)
    out[: min(len(signal), sample_count)] = signal[:sample_count]
    out = release(attack(out, fade_in), fade_out)
    peak = float(np.max(np.abs(out)))
    if peak > 0:
        out *= PEAK / peak
    return np.clip(np.round(128 + 127 * out), 0, 255).astype(np.uint8)


# --- The effects ----------------------------------------------------------


def sparkle():
    """Code 1, Mind Boggling and the start of the victory: a rising run of
    bells, quick as a wand's flourish."""
    count = 11136
    mix = Mix(count)
    run = ["C5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7"]
    for step, name in enumerate(run):
        mix.add(0.045 * step, bell(note(name), 0.8, brightness=0.7), 0.5 + 0.05 * step)
    # A soft shimmer under the run, a fifth apart and slowly beating.
    t = seconds(count)
    shimmer = (np.sin(2 * math.pi * note("C6") * t) + np.sin(2 * math.pi * note("G6") * 1.003 * t))
    shimmer *= np.clip(t / 0.3, 0, 1) * np.exp(-t / 0.35) * 0.18
    mix.add(0.0, shimmer)
    return finish(room(mix.buffer, 0.5, 0.3), count, fade_out=0.12)


def lets_go():
    """Code 2, a new game, GO! and back to the menu: a swoosh rising into a
    bright strummed chord."""
    count = 22613
    mix = Mix(count)
    swoosh_length = 0.42
    t = seconds(length_of(swoosh_length))
    noise = Noise(22).samples(len(t))
    centre = 250.0 * (3800.0 / 250.0) ** (t / swoosh_length)
    swoosh = resonant_band(noise, centre, 3.0)
    swoosh *= np.sin(math.pi * t / swoosh_length) ** 2
    mix.add(0.0, swoosh, 1.4)
    for step, name in enumerate(["C4", "G4", "C5", "E5", "G5", "C6"]):
        mix.add(0.36 + 0.022 * step, pluck(note(name), 1.7), 0.55)
    mix.add(0.36, bell(note("C6"), 1.4, 0.6), 0.35)
    return finish(room(mix.buffer, 0.7, 0.3), count, fade_out=0.25)


def overture():
    """Code 3, start-up, while the title appears: a warm chord swells and a
    bell melody rises over it."""
    count = 48043
    mix = Mix(count)
    duration = count / RATE
    t = seconds(count)
    swell = np.clip(t / 1.1, 0, 1) ** 2 * np.clip((duration - t) / 1.6, 0, 1)
    pad = np.zeros(count)
    for name, level in [("C3", 0.5), ("G3", 0.4), ("E4", 0.35), ("B4", 0.18), ("D5", 0.16)]:
        frequency = note(name)
        for detune in (0.997, 1.003):
            # A few soft harmonics per voice: an organ-like warmth.
            for k, amplitude in [(1, 1.0), (2, 0.3), (3, 0.12)]:
                if frequency * k < TOP_FREQUENCY:
                    pad += level * amplitude * np.sin(2 * math.pi * frequency * detune * k * t + k)
    mix.add(0.0, pad * swell * 0.25)
    melody = [(0.35, "G5"), (0.7, "C6"), (1.05, "E6"), (1.55, "D6"), (1.9, "G5"),
              (2.3, "C6"), (2.65, "B5"), (3.0, "C6")]
    for start, name in melody:
        last = name == melody[-1][1] and start == melody[-1][0]
        mix.add(start, bell(note(name), 1.3 if last else 0.9, 0.8), 0.5)
    mix.add(3.0, bell(note("G5"), 1.3, 0.6), 0.25)
    return finish(room(mix.buffer, 0.9, 0.35), count, fade_in=0.05, fade_out=0.5)


def farewell():
    """Code 4, Quit and the end of the victory: a falling cadence that comes
    to rest."""
    count = 18231
    mix = Mix(count)
    for start, name, level in [(0.0, "G5", 0.6), (0.18, "E5", 0.6), (0.36, "D5", 0.55),
                               (0.56, "C5", 0.7)]:
        mix.add(start, bell(note(name), 1.1, 0.7), level)
    mix.add(0.56, pluck(note("C4"), 1.0), 0.45)
    mix.add(0.56, pluck(note("G3"), 1.0), 0.3)
    return finish(room(mix.buffer, 0.7, 0.3), count, fade_out=0.3)


def fanfare():
    """Code 5, Hard and the victory fanfare: a short brass call."""
    count = 31456
    mix = Mix(count)
    calls = [(0.0, "G4", 0.11), (0.13, "G4", 0.11), (0.26, "G4", 0.11),
             (0.40, "C5", 0.34), (0.78, "G4", 0.16), (0.97, "C5", 1.55)]
    for start, name, duration in calls:
        mix.add(start, brass(note(name), duration, vibrato=0.004 if duration > 1 else 0.0), 0.6)
    # The other voices join on the long last note.
    for name, level in [("E5", 0.45), ("G5", 0.4), ("C4", 0.45)]:
        mix.add(0.97, brass(note(name), 1.55, vibrato=0.004), level)
    return finish(room(mix.buffer, 0.8, 0.35), count, fade_out=0.35)


def clack(pitch, length=0.09, seed=1):
    """One wooden tile set down: two damped body modes and a short scrape."""
    body = partials(pitch, length, [1.0, 0.55], [length / 4, length / 7], [1.0, 2.31])
    t = seconds(len(body))
    hit = Noise(seed).samples(len(body)) * np.exp(-t / 0.004)
    return attack(body + 0.7 * one_pole_lowpass(hit, 3000.0), 0.001)


def slide(length, seed):
    """A tile pushed across the board: a soft band of noise rising and
    falling with the push."""
    t = seconds(length_of(length))
    noise = Noise(seed).samples(len(t))
    sweep = 900.0 + 700.0 * np.sin(math.pi * t / length)
    return band(noise, sweep * 0.7, sweep * 1.6) * np.sin(math.pi * t / length) ** 1.5


def shuffle():
    """Code 6, the new board laid out and shuffled: tiles dealt onto the
    board, a busy clatter of slides, then the last few settling."""
    count = 61861
    mix = Mix(count)
    chance = Noise(66)
    # Dealing: the tiles go down one after another, gathering speed.
    moment = 0.0
    for number in range(14):
        pitch = 620.0 + 180.0 * (chance.uniform() + 1.0)
        mix.add(moment, clack(pitch, seed=100 + number), 0.8)
        moment += 0.16 - 0.007 * number
    # Shuffling: quick slides, each ending against its neighbour.
    while moment < 3.9:
        length = 0.07 + 0.03 * (chance.uniform() + 1.0)
        mix.add(moment, slide(length, seed=int(moment * 1000)), 0.55)
        pitch = 700.0 + 200.0 * (chance.uniform() + 1.0)
        mix.add(moment + length * 0.85, clack(pitch, 0.06, seed=int(moment * 997)), 0.5)
        moment += length + 0.02 + 0.02 * (chance.uniform() + 1.0)
    # Settling: a few last, slower moves fading away.
    for number, gap in enumerate([0.18, 0.24, 0.32, 0.45]):
        level = 0.45 - 0.08 * number
        mix.add(moment, slide(0.12, seed=900 + number), level)
        mix.add(moment + 0.11, clack(640.0 - 20 * number, 0.09, seed=950 + number), level + 0.1)
        moment += gap + 0.12
    return finish(compress(room(mix.buffer, 0.35, 0.22), 2.0), count, fade_out=0.25)


def click():
    """Code 7, menu clicks: a crisp tick with a small pitched ring."""
    count = 5717
    mix = Mix(count)
    mix.add(0.0, clack(1500.0, 0.05, seed=77), 0.8)
    mix.add(0.0, bell(note("E6"), 0.22, 0.4), 0.35)
    return finish(room(mix.buffer, 0.25, 0.2), count, fade_out=0.08)


EFFECTS = {1: sparkle, 2: lets_go, 3: overture, 4: farewell, 5: fanfare, 6: shuffle, 7: click}

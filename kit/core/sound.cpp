// The sound channel: one digitised-sound channel of a Sound Blaster-like card
// playing one voice block at a time in the background. Playback is a span of
// clock time, samples x sample period; the host is told when it starts and
// stops and does the audible part.
#include <climits>
#include <cstdint>

#include "kit/core/clock.h"
#include "kit/core/internal.h"
#include "kit/core/voice.h"

namespace kit::core {
namespace {

constexpr int CardDevice = 1;
constexpr uint16_t ChannelOnDefaultDevice = 0x0001;
constexpr int64_t NsPerMicrosecond = 1000;

struct Channel {
    bool ready = false;  // sound_init succeeded and no close since
    bool playing = false;
    SoundRequest* request = nullptr;  // the game's record, written while playing
    VoiceBlock block;
    uint32_t start_position = 0;
    int64_t start_ns = 0;
    int64_t end_ns = INT64_MAX;
    // The answer of the last status poll: a poll that gives the same answer
    // again found nothing new.
    bool last_status_busy = false;
};

Channel channel;

bool valid_channel(uint16_t code) { return code == ChannelOnDefaultDevice || code == SoundChannel; }

int64_t sample_period_ns() { return (256 - channel.block.time_constant) * NsPerMicrosecond; }

// Keeps the request's play position in step with the clock.
void update_position(int64_t now_ns) {
    int64_t elapsed = (now_ns - channel.start_ns) / sample_period_ns();
    int64_t position = channel.start_position + elapsed;
    if (position > channel.block.count) position = channel.block.count;
    channel.request->Position = static_cast<uint32_t>(position);
}

void stop(bool early) {
    if (!channel.playing) return;
    if (early) {
        update_position(clock_ns());
    } else {
        channel.request->Position = channel.block.count;
        channel.request->Passes = 0;
    }
    channel.playing = false;
    channel.request = nullptr;
    channel.end_ns = INT64_MAX;
    host().sound_stopped(early);
}

}  // namespace

void reset_sound() { channel = Channel{}; }

void on_sound_clock(int64_t now_ns) {
    if (channel.playing && now_ns >= channel.end_ns) stop(false);
}

int64_t sound_deadline_ns() { return channel.playing ? channel.end_ns : INT64_MAX; }

}  // namespace kit::core

namespace kit {
using namespace kit::core;

int sound_detect() {
    charge(CallNs);
    return settings().sound_present ? Ok : ErrNoDevice;
}

int sound_init(int device) {
    charge(CallNs);
    note_activity();
    if (device != CardDevice) return ErrArgument;
    if (!settings().sound_present) return ErrNoDevice;
    channel.ready = true;
    return Ok;
}

int sound_status(uint16_t channel_code) {
    charge(PollNs);
    if (!valid_channel(channel_code)) {
        note_activity();
        return ErrArgument;
    }
    bool busy = channel.playing;
    if (busy) update_position(clock_ns());
    if (busy == channel.last_status_busy)
        note_idle_poll();
    else
        note_activity();
    channel.last_status_busy = busy;
    return busy ? 1 : 0;
}

int play_sound(SoundRequest& request, uint32_t start, uint16_t passes, int wait_flag) {
    charge(CallNs);
    note_activity();
    // The card has one channel: a new request takes it over, and a refused
    // one leaves it idle, so a caller waiting for the channel never waits on
    // a sound it could not start.
    stop(true);
    if (!channel.ready) return ErrNoDevice;
    if (request.Tag != SoundRequestTag || !valid_channel(request.Channel)) return ErrArgument;
    // Each image is played once from `start`; repeats are not modelled.
    if (passes != 1 || (wait_flag != 0 && wait_flag != 1)) return ErrArgument;
    VoiceBlock block;
    if (int result = parse_voice(request.Data, request.Size, block); result != Ok) return result;
    if (start >= block.count) return ErrArgument;

    request.Passes = passes;
    request.Position = start;
    request.StartPosition = start;
    request.Working = block.count;
    channel.playing = true;
    channel.request = &request;
    channel.block = block;
    channel.start_position = start;
    channel.start_ns = clock_ns();
    channel.end_ns = channel.start_ns + static_cast<int64_t>(block.count - start) * sample_period_ns();
    host().sound_started(block.samples + start, block.count - start, voice_rate(block.time_constant),
                         request.Size);
    if (wait_flag == 0) wait_ns(channel.end_ns - clock_ns());
    return Ok;
}

int sound_close(int device) {
    charge(CallNs);
    note_activity();
    if (device != CardDevice) return ErrArgument;
    if (!settings().sound_present) return ErrNoDevice;
    stop(true);
    channel.ready = false;
    return Ok;
}

}  // namespace kit

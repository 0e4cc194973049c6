// The queue of sound effects. Game code only queues codes; the pump starts
// the oldest one whenever the channel is idle, so sounds follow one another
// in order, never overlap and never cut each other short.
#include "media/sound_queue.h"

#include "media/assets.h"
#include "kit/kit.h"

bool SoundAvailable = false;
PString SoundQueue;

namespace {

// Device 1 (the card), channel 1 (digitised sound): every status query and
// every play request goes to it.
constexpr uint16_t SoundChannelCode = kit::SoundChannel;
constexpr int SoundDevice = 1;

// The one play request, reused for every sound. The kit keeps a reference to
// it and writes into it while a sound plays, so it is filled only when the
// channel is idle.
kit::SoundRequest Request;

bool Channel_Busy() { return kit::sound_status(SoundChannelCode) != 0; }

// A code outside the table describes no sound; the kit refuses to play it.
AssetRef Sound_Asset(uint8_t code) {
    if (code < SoundTable.size()) return SoundTable[code];
    return AssetRef{nullptr, 0};
}

}  // namespace

void Reset_Sound_Queue() {
    SoundAvailable = false;
    SoundQueue = PString();
    Request = kit::SoundRequest{};
}

void Init_Sound() { SoundAvailable = kit::sound_detect() == 0 && kit::sound_init(SoundDevice) == 0; }

void UnInit_Sound() {
    if (SoundAvailable) kit::sound_close(SoundDevice);
}

void Queue_Sound(uint8_t code) {
    // A full queue loses the new code.
    if (SoundQueue.length() < PString::MaxLength) SoundQueue += static_cast<char>(code);
}

void Play_Queued_Sound() {
    if (!SoundAvailable) {
        // Without a card the queue still drains, one code a call.
        if (!SoundQueue.empty()) SoundQueue.erase(1, 1);
        return;
    }
    if (Channel_Busy()) return;
    if (SoundQueue.empty()) return;

    const auto code = static_cast<uint8_t>(SoundQueue.at(1));
    SoundQueue.erase(1, 1);

    const AssetRef sound = Sound_Asset(code);
    Request.Tag = kit::SoundRequestTag;
    Request.Channel = SoundChannelCode;
    Request.Reserved = 0;
    Request.Size = sound.Size;
    Request.Data = sound.Address;
    Request.Passes = 0;
    Request.Position = 0;
    // The kit's own fields from StartPosition on are left as they are.
    kit::play_sound(Request, 0, 1, 1);
}

void Wait_For_Sound() {
    if (!SoundAvailable) return;
    while (Channel_Busy()) {
    }
}

// The router from key events to what the two Windows hooks deliver, per capture mode, and the
// macro editing model recording through it.

#include "model/evdev_keys.h"
#include "model/key_event_router.h"
#include "model/macro_editor.h"
#include "model/media_keys.h"
#include "platform/fakes.h"
#include "skin/core/language_table.h"

#include <gtest/gtest.h>

#include <linux/input-event-codes.h>

#include <vector>

namespace kovrel {
namespace {

using Path = HookEvent::Path;
// Short aliases keep the case tables below on one line per case.
constexpr KeyTransition kPress = KeyTransition::Press;
constexpr KeyTransition kRepeat = KeyTransition::Repeat;
constexpr KeyTransition kRelease = KeyTransition::Release;
constexpr CaptureMode kRecording = CaptureMode::MacroRecording;
constexpr CaptureMode kSingleKey = CaptureMode::SingleKey;

// The flags word has the repeat count 1 in the low 16 bits, the scan code in bits 16 to 23, the
// extended bit at 24, the previous-state bit at 30 (set for repeat and release) and the release
// bit at 31. Right Ctrl release is 0x80000000 + 0x40000000 + 0x01000000 + (0x1D << 16) + 1 =
// 0xC11D0001.
TEST(KeyEventRouter, TheFlagsWordCarriesScanCodeExtendedBitPreviousStateAndRelease) {
    struct Case {
        std::uint32_t code;
        KeyTransition transition;
        std::uint32_t flags;
    };
    const Case cases[] = {
        {KEY_A, kPress, 0x001E0001},           {KEY_A, kRepeat, 0x401E0001},
        {KEY_A, kRelease, 0xC01E0001},         {KEY_RIGHTCTRL, kPress, 0x011D0001},
        {KEY_RIGHTCTRL, kRelease, 0xC11D0001}, {KEY_NUMLOCK, kRepeat, 0x41450001},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ThreadHookFlags(WindowsKeyOfEvdev(c.code), c.transition), c.flags)
            << "code " << c.code;
    }
}

TEST(KeyEventRouter, EachKeyTakesItsHookPerMode) {
    struct Case {
        std::uint32_t code;
        KeyboardState state;
        KeyTransition transition;
        Path recording;
        Path singleKey;
    };
    const Case cases[] = {
        // Ordinary keys: the thread hook, every transition.
        {KEY_A, {}, kPress, Path::Thread, Path::Thread},
        {KEY_A, {}, kRepeat, Path::Thread, Path::Thread},
        {KEY_A, {}, kRelease, Path::Thread, Path::Thread},
        {KEY_RIGHTALT, {}, kPress, Path::Thread, Path::Thread},
        // Windows keys: the low-level hook in both modes.
        {KEY_LEFTMETA, {}, kPress, Path::LowLevel, Path::LowLevel},
        {KEY_LEFTMETA, {}, kRepeat, Path::LowLevel, Path::LowLevel},
        {KEY_RIGHTMETA, {}, kRelease, Path::LowLevel, Path::LowLevel},
        // Application key: the thread hook while recording, the low-level hook when capturing.
        {KEY_COMPOSE, {}, kPress, Path::Thread, Path::LowLevel},
        {KEY_COMPOSE, {}, kRelease, Path::Thread, Path::LowLevel},
        // Synthetic-press keys: only the release is delivered.
        {KEY_SYSRQ, {}, kPress, Path::None, Path::None},
        {KEY_SYSRQ, {}, kRepeat, Path::None, Path::None},
        {KEY_SYSRQ, {}, kRelease, Path::Thread, Path::Thread},
        {KEY_SYSRQ, {.alt = true}, kPress, Path::None, Path::None},
        {KEY_SYSRQ, {.alt = true}, kRelease, Path::Thread, Path::Thread},
        {KEY_HANJA, {}, kPress, Path::None, Path::None},
        {KEY_HANJA, {}, kRelease, Path::Thread, Path::Thread},
        {KEY_HANGEUL, {}, kPress, Path::None, Path::None},
        {KEY_HANGEUL, {}, kRelease, Path::Thread, Path::Thread},
        // Keys without a key id are not delivered.
        {KEY_F14, {}, kPress, Path::None, Path::None},
    };
    // Each key is routed in both capture modes from the same translated key, so a row fixes the
    // path per mode.
    for (const Case& c : cases) {
        const WindowsKey key = WindowsKeyOfEvdev(c.code, c.state);
        EXPECT_EQ(RouteKeyEvent(key, c.transition, kRecording).path, c.recording)
            << "code " << c.code << " transition " << int(c.transition);
        EXPECT_EQ(RouteKeyEvent(key, c.transition, kSingleKey).path, c.singleKey)
            << "code " << c.code << " transition " << int(c.transition);
    }

    // What each hook gets.
    const HookEvent thread = RouteKeyEvent(WindowsKeyOfEvdev(KEY_RIGHTSHIFT), kRepeat, kRecording);
    // The thread hook gets the generic Shift 0x10. The flags 0x40360001 are scan code 0x36, not
    // extended, with the previous-state bit set because this is a repeat.
    EXPECT_EQ(thread.virtualKey, 0x10u);
    EXPECT_EQ(thread.flags, 0x40360001u);
    const HookEvent low = RouteKeyEvent(WindowsKeyOfEvdev(KEY_COMPOSE), kRelease, kSingleKey);
    // The low-level hook gets the Application key's virtual key and a key-up for the release.
    EXPECT_EQ(low.virtualKey, 0x5Du);
    EXPECT_FALSE(low.keyDown);
    // A repeat reaches the low-level hook as key down.
    EXPECT_TRUE(RouteKeyEvent(WindowsKeyOfEvdev(KEY_RIGHTMETA), kRepeat, kSingleKey).keyDown);
}

// Each media entry is built by hand with the extended bit and the low byte of its id as scan code.
// No transition in either mode gets a path, and the final check repeats this through the real
// translation.
TEST(KeyEventRouter, MediaKeysAreNeverDelivered) {
    for (const MediaKey& media : MediaKeys()) {
        WindowsKey key;
        key.key = media.key;
        key.scanCode = static_cast<std::uint8_t>(media.key & 0xFF);
        key.extended = true;
        key.virtualKey = key.lowLevelVirtualKey = media.virtualKey;
        for (KeyTransition t : {kPress, kRepeat, kRelease}) {
            for (CaptureMode mode : {kRecording, kSingleKey}) {
                EXPECT_EQ(RouteKeyEvent(key, t, mode).path, Path::None) << media.languageEntry;
            }
        }
    }
    EXPECT_EQ(RouteKeyEvent(WindowsKeyOfEvdev(KEY_VOLUMEUP), kPress, kSingleKey).path, Path::None);
}

TEST(KeyEventRouter, HeldKeysMakeAPressOfAKeyAlreadyDownARepeat) {
    HeldKeys held;
    // Key numbers are tracked by the value given. A press of a key already down becomes a repeat,
    // a release forgets the key, a release of an unseen key stays a release, a first repeat marks
    // the key down, and Clear forgets every key.
    EXPECT_EQ(held.Classify(38, kPress), kPress);
    EXPECT_EQ(held.Classify(38, kPress), kRepeat);
    EXPECT_EQ(held.Classify(39, kPress), kPress); // another key
    EXPECT_EQ(held.Classify(38, kRepeat), kRepeat);
    EXPECT_EQ(held.Classify(38, kRelease), kRelease);
    EXPECT_FALSE(held.IsDown(38));
    EXPECT_EQ(held.Classify(38, kPress), kPress);
    EXPECT_EQ(held.Classify(40, kRelease), kRelease); // a release of a key never seen down
    EXPECT_EQ(held.Classify(41, kRepeat), kRepeat);   // a repeat first: the key is down now
    EXPECT_TRUE(held.IsDown(41));
    held.Clear();
    EXPECT_EQ(held.Classify(38, kPress), kPress);
    EXPECT_FALSE(held.IsDown(39));
}

// A sink that writes down what it was given.
struct RecordingSink : HookEventSink {
    // Returning true reports the event as handled, which DeliverHookEvent passes back to its
    // caller.
    bool OnThreadHookEvent(std::uint32_t virtualKey, std::uint32_t flags) override {
        calls.push_back({true, virtualKey, flags, false});
        return true;
    }
    bool OnLowLevelHookEvent(std::uint32_t virtualKey, bool keyDown) override {
        calls.push_back({false, virtualKey, 0, keyDown});
        return true;
    }
    // One entry per sink call: thread says which hook was called, flags stays 0 for low-level
    // calls and keyDown stays false for thread calls.
    struct Call {
        bool thread;
        std::uint32_t virtualKey;
        std::uint32_t flags;
        bool keyDown;
    };
    std::vector<Call> calls;
};

// A Path::None event makes DeliverHookEvent return false without calling the sink, so the Print
// Screen press adds no entry and only two calls are recorded.
TEST(KeyEventRouter, DeliveryCallsTheHookOfThePath) {
    RecordingSink sink;
    EXPECT_TRUE(
        DeliverHookEvent(RouteKeyEvent(WindowsKeyOfEvdev(KEY_A), kPress, kRecording), sink));
    EXPECT_TRUE(DeliverHookEvent(
        RouteKeyEvent(WindowsKeyOfEvdev(KEY_LEFTMETA), kRelease, kRecording), sink));
    EXPECT_FALSE(
        DeliverHookEvent(RouteKeyEvent(WindowsKeyOfEvdev(KEY_SYSRQ), kPress, kRecording), sink));
    // ASSERT stops the test before calls[1] is read when fewer calls arrived.
    ASSERT_EQ(sink.calls.size(), 2u);
    EXPECT_TRUE(sink.calls[0].thread);
    EXPECT_EQ(sink.calls[0].virtualKey, 0x41u);
    EXPECT_EQ(sink.calls[0].flags, 0x001E0001u);
    EXPECT_FALSE(sink.calls[1].thread);
    EXPECT_EQ(sink.calls[1].virtualKey, 0x5Bu);
    EXPECT_FALSE(sink.calls[1].keyDown);
}

// The macro editing model fed through the router, as the editor window feeds it.
class RecordingThroughTheRouter : public ::testing::Test {
protected:
    // StartRecording(0) refers to the macro that AddMacro just added to the freshly emptied
    // configuration, so these steps must run in this order.
    RecordingThroughTheRouter() {
        ResetLanguageTable();
        store.Replace(EmptyConfiguration());
        editor.Open(true);
        editor.AddMacro();
        editor.StartRecording(0);
    }
    // One key event at a time; true when swallowed.
    bool Key(std::uint32_t code, KeyTransition transition, std::uint64_t now,
             KeyboardState state = {}) {
        // A new set of hooks is made per event with that event's time, so each event's time is
        // passed in explicitly.
        MacroRecordingHooks hooks(editor, now);
        return DeliverHookEvent(
            RouteKeyEvent(WindowsKeyOfEvdev(code, state), transition, kRecording), hooks);
    }
    // One recorded row: key id, state (0 for press, 1 for release in the cases below) and delay.
    struct Row {
        KeyId key;
        std::uint16_t state;
        std::uint32_t delay;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> Rows() const {
        std::vector<Row> rows;
        for (const MacroAction& a : editor.Rows()) {
            rows.push_back({a.key, a.state, a.delay});
        }
        return rows;
    }

    // Members are built in declaration order: services first, then store, then editor, which takes
    // store by reference.
    platform::FakeServices services;
    ConfigurationStore store;
    MacroEditor editor{store};
};

// The ten repeats are swallowed but add no rows. The press row's delay is 1000 - 100 = 900, and
// the last row has 0.
TEST_F(RecordingThroughTheRouter, AHeldKeyRecordsOnePressAndItsRelease) {
    EXPECT_TRUE(Key(KEY_A, kPress, 100));
    for (int i = 1; i <= 10; ++i) {
        EXPECT_TRUE(Key(KEY_A, kRepeat, 100 + 500 + 33 * i)); // swallowed, not recorded
    }
    EXPECT_TRUE(Key(KEY_A, kRelease, 1000));
    EXPECT_EQ(Rows(), (std::vector<Row>{{0x01E, 0, 900}, {0x01E, 1, 0}}));
}

TEST_F(RecordingThroughTheRouter, PrintScreenRecordsASyntheticPressAndItsRelease) {
    // The press and release of A are not checked for swallowing here; they only place rows before
    // the Print Screen rows.
    Key(KEY_A, kPress, 100);
    Key(KEY_A, kRelease, 200);
    EXPECT_FALSE(Key(KEY_SYSRQ, kPress, 300)); // not delivered
    // The press never reaches the hook, so both Print Screen rows (key id 0x137) come from this
    // release alone.
    EXPECT_TRUE(Key(KEY_SYSRQ, kRelease, 450));
    EXPECT_EQ(Rows(), (std::vector<Row>{{0x01E, 0, 100},
                                        {0x01E, 1, 2}, // the pause before the synthetic press
                                        {0x137, 0, 250},
                                        {0x137, 1, 0}}));
}

// A row's delay is the time to the next delivered event: 600 - 10 = 590, 700 - 600 = 100 and 1300
// - 700 = 600. The repeats at 520 and 1200 are swallowed without rows.
TEST_F(RecordingThroughTheRouter, WindowsAndApplicationKeysAreRecordedOnce) {
    EXPECT_TRUE(Key(KEY_LEFTMETA, kPress, 10));
    EXPECT_TRUE(Key(KEY_LEFTMETA, kRepeat, 520));
    EXPECT_TRUE(Key(KEY_LEFTMETA, kRelease, 600));
    EXPECT_TRUE(Key(KEY_COMPOSE, kPress, 700));
    EXPECT_TRUE(Key(KEY_COMPOSE, kRepeat, 1200));
    EXPECT_TRUE(Key(KEY_COMPOSE, kRelease, 1300));
    EXPECT_EQ(Rows(),
              (std::vector<Row>{{0x15B, 0, 590}, {0x15B, 1, 100}, {0x15D, 0, 600}, {0x15D, 1, 0}}));
}

TEST_F(RecordingThroughTheRouter, MediaKeysAreNotRecordedAndPassOn) {
    // False means the event was not swallowed, so it reaches whatever handles it next, and no row
    // is recorded.
    EXPECT_FALSE(Key(KEY_MUTE, kPress, 10));
    EXPECT_FALSE(Key(KEY_MUTE, kRelease, 20));
    EXPECT_FALSE(Key(KEY_PLAYPAUSE, kPress, 30));
    EXPECT_TRUE(Rows().empty());
}

} // namespace
} // namespace kovrel

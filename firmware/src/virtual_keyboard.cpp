/*
 * Simulates the keyboard's side of the link in memory. Command reports run against a
 * KeyboardMemory through the command handler, bank writes and raised events change that memory,
 * and queued events go out as event reports. One mutex guards all state, and notices reach the
 * notifier only after the lock is released. Each command report that is not a boot-mode report
 * draws the next configured fault. memory_revision_ counts changes to the memory so callers can
 * detect them. While unplugged, reports, bank writes and events are ignored.
 */
#include "firmware/virtual_keyboard.h"

#include "commands.h"
#include "firmware/state_io.h"

#include <algorithm>

namespace kovrel::firmware {

namespace {

// RaiseEvent drops the oldest event when the queue is this full, so a host that never takes
// reports keeps the newest 1024.
constexpr std::size_t kEventQueueCapacity = 1024;
constexpr std::uint8_t kWrongCodeFlip = 0x80; // a code no command of this keyboard uses

// Zero-filled report of kReportSize with the event report id in byte 0 and the code little-endian
// at ONDREL_OFFSET_EVENT; code 0x0102 puts 0x02 and then 0x01.
VirtualKeyboard::Report EventReport(std::uint16_t code) {
    VirtualKeyboard::Report report(kReportSize, 0);
    report[0] = kEventReportId;
    report[ONDREL_OFFSET_EVENT] = static_cast<std::uint8_t>(code & 0xFF);
    report[ONDREL_OFFSET_EVENT + 1] = static_cast<std::uint8_t>(code >> 8);
    return report;
}

// The lighting key on the keyboard steps the current profile's effect through the effect list.
void StepEffect(KeyboardMemory& memory) {
    // Nonzero bytes of the info block's effect-list region, in order; zero bytes are skipped as
    // gaps.
    std::vector<std::uint8_t> offered;
    for (std::size_t i = kInfoEffectList; i < kInfoBlockSize; ++i) {
        if (memory.info[i] != 0) {
            offered.push_back(memory.info[i]);
        }
    }
    const std::size_t profile = memory.info[kInfoCurrentProfile];
    // With nothing offered, or a current profile past the last one, memory stays unchanged and
    // settings is never indexed out of range.
    if (offered.empty() || profile >= kProfileCount) {
        return;
    }
    // The first byte of each profile's lighting record is the effect, so profile 1's is at
    // kLightingRecordSize.
    std::uint8_t& effect = memory.settings[profile * kLightingRecordSize];
    auto it = std::find(offered.begin(), offered.end(), effect);
    // Steps to the next offered effect and wraps after the last; an effect not in the list
    // restarts at the first. With list {3,5,7}: 5 becomes 7, 7 becomes 3, 9 becomes 3.
    effect = (it == offered.end() || it + 1 == offered.end()) ? offered.front() : *(it + 1);
}

} // namespace

VirtualKeyboard::VirtualKeyboard() : VirtualKeyboard(FactoryMemory()) {}

VirtualKeyboard::VirtualKeyboard(KeyboardMemory memory) : memory_(std::move(memory)) {
    // Passes the info block's stored macro-unit count to firmware::SetMacroUnits, the same step
    // SetMemory takes after replacing the memory.
    firmware::SetMacroUnits(memory_, memory_.info[kInfoMacroUnits]);
}

std::vector<VirtualKeyboard::Report>
VirtualKeyboard::HandleReport(std::span<const std::uint8_t> report) {
    std::vector<Report> replies;
    // Notify must run after the lock scope ends; this flag carries the unplug out of it.
    bool unplugged = false;
    {
        std::lock_guard lock(mutex_);
        if (!plugged_) {
            return replies;
        }
        // Boot-mode reports are counted and logged too, because both happen before that check.
        ++reports_received_;
        LogLocked(LogEntry::Kind::Report, report);
        // A boot-mode report switches to the update loader, gets no reply and consumes no fault.
        if (detail::IsBootModeReport(report)) {
            memory_.boot_mode = true;
            return replies;
        }
        // Precedence: a forced status beats boot mode, which beats running the command. Wrong
        // code, long reply, drop and unplug then apply on top of whichever reply was chosen.
        const FaultOutcome fault = faults_.Next();
        detail::Reply reply;
        if (fault.status) {
            reply = detail::StatusReply(report, *fault.status);
        } else if (memory_.boot_mode) {
            // The update loader runs now; it takes no configuration commands.
            reply = detail::StatusReply(report, kStatusError);
        } else {
            reply = detail::RunCommand(memory_, report);
            // The revision moves only when a memory-writing command succeeded; failed commands and
            // reads leave it.
            if (reply[ONDREL_OFFSET_STATUS] == kStatusSuccess && detail::WritesMemory(report)) {
                ++memory_revision_;
            }
        }
        if (fault.wrong_code) {
            // Flips bit 7 of the echoed code and then reseals. The checksum covers bytes 3..63, so
            // without Seal the reply would fail its checksum instead of showing a wrong code.
            reply[ONDREL_OFFSET_COMMAND] ^= kWrongCodeFlip;
            detail::Seal(reply);
        }
        Report out(reply.begin(), reply.end());
        // Only sizes above kReportSize lengthen the reply, padded with 0xA5; smaller values leave
        // it at 64 bytes.
        if (fault.long_reply > kReportSize) {
            out.resize(fault.long_reply, 0xA5);
        }
        if (!fault.drop) {
            replies.push_back(std::move(out));
        }
        // This report's reply is still delivered unless dropped; pending events are discarded.
        if (fault.unplug) {
            plugged_ = false;
            events_.clear();
            unplugged = true;
        }
    }
    if (unplugged) {
        Notify(Notice::Unplugged);
    }
    return replies;
}

void VirtualKeyboard::HandleBankWrite(std::span<const std::uint8_t> data) {
    std::lock_guard lock(mutex_);
    if (!plugged_) {
        return;
    }
    LogLocked(LogEntry::Kind::BankWrite, data);
    // Accepted only with exactly ONDREL_BANK_SIZE bytes, the bank report id in byte 0, and byte 1
    // equal to kBankBase or kBankBase+1. The low bit of byte 1 selects the G bank; anything else
    // is logged and ignored.
    if (data.size() == ONDREL_BANK_SIZE && data[0] == kBankReportId &&
        (data[1] & 0xFE) == kBankBase) {
        memory_.g_bank = data[1] & 1;
    }
}

bool VirtualKeyboard::RaiseEvent(std::uint16_t code) {
    {
        std::lock_guard lock(mutex_);
        if (!plugged_) {
            return false;
        }
        // Profile events set the current profile to the offset from kProfile1, so kProfile3 gives
        // 2.
        if (code >= event::kProfile1 && code <= event::kProfile3) {
            memory_.info[kInfoCurrentProfile] = static_cast<std::uint8_t>(code - event::kProfile1);
        } else if (code == event::kGBankSwitch) {
            // A G-bank toggle does not advance the revision, unlike profile and lighting events.
            memory_.g_bank ^= 1;
        } else if (code == event::kLightingChanged) {
            StepEffect(memory_);
        }
        if ((code >= event::kProfile1 && code <= event::kProfile3) ||
            code == event::kLightingChanged) {
            ++memory_revision_;
        }
        // Every code is queued, including codes none of the branches above recognise.
        if (events_.size() == kEventQueueCapacity) {
            events_.pop_front();
        }
        events_.push_back(code);
    }
    Notify(Notice::EventQueued);
    return true;
}

// Drains the whole queue in the order the events were raised.
std::vector<VirtualKeyboard::Report> VirtualKeyboard::TakeEventReports() {
    std::lock_guard lock(mutex_);
    std::vector<Report> reports;
    for (std::uint16_t code : events_) {
        reports.push_back(EventReport(code));
    }
    events_.clear();
    return reports;
}

void VirtualKeyboard::SetNotifier(Notifier notifier) {
    std::lock_guard lock(mutex_);
    notifier_ = std::move(notifier);
}

// Copies the notifier under the lock and calls it with the lock released, so the notifier can call
// back into the keyboard.
void VirtualKeyboard::Notify(Notice notice) {
    Notifier notifier;
    {
        std::lock_guard lock(mutex_);
        notifier = notifier_;
    }
    if (notifier) {
        notifier(notice);
    }
}

// Plugging an already plugged keyboard does nothing and sends no notice.
void VirtualKeyboard::Plug() {
    {
        std::lock_guard lock(mutex_);
        if (plugged_) {
            return;
        }
        plugged_ = true;
        PowerUpLocked();
    }
    Notify(Notice::Plugged);
}

// Unlike Plug, this powers up even when already plugged and sends no Plugged notice.
void VirtualKeyboard::Restart() {
    std::lock_guard lock(mutex_);
    plugged_ = true;
    PowerUpLocked();
}

// Caller holds mutex_. Clears the config-open and boot-mode flags, selects G bank 0 and drops
// queued events; the stored configuration and the revision stay.
void VirtualKeyboard::PowerUpLocked() {
    memory_.config_open = false;
    memory_.boot_mode = false;
    memory_.g_bank = 0;
    events_.clear();
}

std::uint64_t VirtualKeyboard::MemoryRevision() const {
    std::lock_guard lock(mutex_);
    return memory_revision_;
}

void VirtualKeyboard::Unplug() {
    {
        std::lock_guard lock(mutex_);
        if (!plugged_) {
            return;
        }
        plugged_ = false;
        events_.clear();
    }
    Notify(Notice::Unplugged);
}

bool VirtualKeyboard::IsPlugged() const {
    std::lock_guard lock(mutex_);
    return plugged_;
}

std::chrono::microseconds VirtualKeyboard::RoundTripDelay() const {
    std::lock_guard lock(mutex_);
    return delay_;
}

void VirtualKeyboard::SetRoundTripDelay(std::chrono::microseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

void VirtualKeyboard::DropReplies(int count) {
    std::lock_guard lock(mutex_);
    faults_.DropReplies(count);
}

void VirtualKeyboard::AnswerWrongCode(int count) {
    std::lock_guard lock(mutex_);
    faults_.AnswerWrongCode(count);
}

void VirtualKeyboard::AnswerStatus(std::uint8_t status, int count) {
    std::lock_guard lock(mutex_);
    faults_.AnswerStatus(status, count);
}

void VirtualKeyboard::AnswerLong(int count, std::size_t size) {
    std::lock_guard lock(mutex_);
    faults_.AnswerLong(count, size);
}

// A count of zero unplugs at once instead of arming a fault.
void VirtualKeyboard::UnplugAfter(int count) {
    if (count == 0) {
        Unplug();
        return;
    }
    std::lock_guard lock(mutex_);
    faults_.UnplugAfter(count);
}

void VirtualKeyboard::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.Clear();
}

// Caller holds mutex_. Keeps the newest kLogCapacity entries; sequence numbers keep rising across
// evictions and ClearLog.
void VirtualKeyboard::LogLocked(LogEntry::Kind kind, std::span<const std::uint8_t> bytes) {
    if (log_.size() == kLogCapacity) {
        log_.pop_front();
    }
    log_.push_back(LogEntry{kind, log_sequence_++, {bytes.begin(), bytes.end()}});
}

std::vector<LogEntry> VirtualKeyboard::Log() const {
    std::lock_guard lock(mutex_);
    return {log_.begin(), log_.end()};
}

void VirtualKeyboard::ClearLog() {
    std::lock_guard lock(mutex_);
    log_.clear();
}

std::uint64_t VirtualKeyboard::ReportsReceived() const {
    std::lock_guard lock(mutex_);
    return reports_received_;
}

KeyboardMemory VirtualKeyboard::Memory() const {
    std::lock_guard lock(mutex_);
    return memory_;
}

void VirtualKeyboard::SetMemory(KeyboardMemory memory) {
    std::lock_guard lock(mutex_);
    memory_ = std::move(memory);
    firmware::SetMacroUnits(memory_, memory_.info[kInfoMacroUnits]);
    ++memory_revision_;
}

InfoBlock VirtualKeyboard::Info() const {
    std::lock_guard lock(mutex_);
    return memory_.info;
}

std::uint8_t VirtualKeyboard::CurrentProfile() const {
    std::lock_guard lock(mutex_);
    return memory_.info[kInfoCurrentProfile];
}

std::vector<std::uint8_t> VirtualKeyboard::Settings() const {
    std::lock_guard lock(mutex_);
    return {memory_.settings.begin(), memory_.settings.end()};
}

std::vector<std::uint8_t> VirtualKeyboard::LightingRecord(std::size_t profile) const {
    std::lock_guard lock(mutex_);
    // An unknown profile yields an empty vector, whereas ProfileBlock yields a zero-filled block.
    if (profile >= kProfileCount) {
        return {};
    }
    const auto start = memory_.settings.begin() + profile * kLightingRecordSize;
    return {start, start + kLightingRecordSize};
}

std::vector<std::uint8_t> VirtualKeyboard::KeyColours() const {
    std::lock_guard lock(mutex_);
    return {memory_.key_colours.begin(), memory_.key_colours.end()};
}

ProfileBlockBytes VirtualKeyboard::ProfileBlock(std::size_t profile) const {
    std::lock_guard lock(mutex_);
    ProfileBlockBytes block{};
    if (profile < kProfileCount) {
        std::copy_n(memory_.profiles.begin() + profile * kProfileBlockSize, kProfileBlockSize,
                    block.begin());
    }
    return block;
}

ProfileBlockBytes VirtualKeyboard::DefaultLayout() const {
    std::lock_guard lock(mutex_);
    return memory_.default_layout;
}

std::vector<std::uint8_t> VirtualKeyboard::MacroMemory() const {
    std::lock_guard lock(mutex_);
    return memory_.macro_memory;
}

bool VirtualKeyboard::ConfigOpen() const {
    std::lock_guard lock(mutex_);
    return memory_.config_open;
}

bool VirtualKeyboard::BootMode() const {
    std::lock_guard lock(mutex_);
    return memory_.boot_mode;
}

std::uint8_t VirtualKeyboard::GBank() const {
    std::lock_guard lock(mutex_);
    return memory_.g_bank;
}

void VirtualKeyboard::SetMacroUnits(std::uint8_t units) {
    std::lock_guard lock(mutex_);
    firmware::SetMacroUnits(memory_, units);
    ++memory_revision_;
}

void VirtualKeyboard::SetEffectList(std::span<const std::uint8_t> effects) {
    std::lock_guard lock(mutex_);
    firmware::SetEffectList(memory_, effects);
    ++memory_revision_;
}

std::vector<std::uint8_t> VirtualKeyboard::Serialize() const {
    std::lock_guard lock(mutex_);
    return SerializeMemory(memory_);
}

// Parses before taking the lock; on failure the memory and the revision are untouched.
bool VirtualKeyboard::Deserialize(std::span<const std::uint8_t> bytes) {
    auto memory = DeserializeMemory(bytes);
    if (!memory) {
        return false;
    }
    std::lock_guard lock(mutex_);
    memory_ = std::move(*memory);
    ++memory_revision_;
    return true;
}

std::string VirtualKeyboard::DumpText() const {
    std::lock_guard lock(mutex_);
    return firmware::DumpText(memory_);
}

std::string VirtualKeyboard::DumpJson() const {
    std::lock_guard lock(mutex_);
    return firmware::DumpJson(memory_);
}

} // namespace kovrel::firmware

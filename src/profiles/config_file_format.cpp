/*
 * Converts a Configuration to and from the file image. Serialization lays the texts out afresh at
 * even offsets, rewrites the header and each text record's offset, then packs header, key records,
 * macros and text area in that order. Parsing reads the same layout back, checking every count and
 * offset against the bytes given, and builds the result aside so `out` changes only on Ok.
 */
#include "profiles/config_file_format.h"

#include "model/byte_order.h"

#include <algorithm>

namespace kovrel::profiles {
namespace {

bool HoldsText(const KeyRecord& record) {
    return record.Is(AssignmentKind::LaunchProgram) || record.Is(AssignmentKind::TextBlock);
}

} // namespace

std::vector<std::uint8_t> SerializeConfiguration(Configuration& configuration) {
    // Macros beyond kMaxMacros are left out of the file, and the header gets the capped count, so
    // a later parse agrees with the bytes.
    const std::size_t macroCount =
        std::min(configuration.macros.size(), static_cast<std::size_t>(kMaxMacros));
    // A configuration read from a file holds no more text than that file's text area (a 32-bit
    // size), so the total fits the header's field.
    RewriteHeader(configuration.header, static_cast<std::uint16_t>(macroCount),
                  static_cast<std::uint32_t>(configuration.textTotal));

    // The text area is exactly textTotal bytes and zero-filled, so every string's terminator and
    // any unused bytes are already zero.
    std::vector<std::uint8_t> text(configuration.textTotal, 0);
    std::size_t offset = 0;
    for (int i = 0; i < kRecordCount; ++i) {
        KeyRecord& record = configuration.records[i];
        const TextEntry& entry = configuration.texts[i];
        if (!HoldsText(record) || entry.size == 0) {
            continue;
        }
        // Rounds the offset down to an even byte (7 becomes 6), so each string starts on a 16-bit
        // boundary.
        offset &= ~static_cast<std::size_t>(1);
        // A text that does not fit the area is skipped: nothing is written, and its record keeps
        // its old value.
        if (!bytes::Fits(text.size(), offset, entry.size)) {
            continue;
        }
        // Writes characters while both of their bytes fall within entry.size: with size 6 and text
        // "ab", bytes 0 to 3 are written and bytes 4 and 5 stay zero as the terminator.
        for (std::size_t c = 0; c < entry.text.size() && 2 * c + 1 < entry.size; ++c) {
            bytes::PutU16(text, offset + 2 * c, entry.text[c]);
        }
        record.value = static_cast<std::uint32_t>(offset);
        offset += entry.size;
    }

    std::vector<std::uint8_t> file(kRecordsImageSize + macroCount * kMacroRecordSize + text.size());
    std::copy(configuration.header.begin(), configuration.header.end(), file.begin());
    for (int i = 0; i < kRecordCount; ++i) {
        PackKeyRecord(configuration.records[i],
                      std::span<std::uint8_t, kKeyRecordSize>(
                          file.data() + kHeaderSize + i * kKeyRecordSize, kKeyRecordSize));
    }
    for (std::size_t m = 0; m < macroCount; ++m) {
        PackMacroRecord(configuration.macros[m],
                        std::span<std::uint8_t, kMacroRecordSize>(file.data() + kRecordsImageSize +
                                                                      m * kMacroRecordSize,
                                                                  kMacroRecordSize));
    }
    std::copy(text.begin(), text.end(),
              file.begin() + kRecordsImageSize + macroCount * kMacroRecordSize);
    return file;
}

ParseResult ParseConfiguration(std::span<const std::uint8_t> file, Configuration& out) {
    if (file.size() < kRecordsImageSize) {
        return ParseResult::Truncated;
    }
    Configuration configuration;
    std::copy_n(file.begin(), kHeaderSize, configuration.header.begin());
    const HeaderFields fields = ReadHeaderFields(configuration.header);
    if (fields.macroCount > kMaxMacros) {
        return ParseResult::TooManyMacros;
    }
    const std::size_t macrosAt = kRecordsImageSize;
    // Two macros, for example, put the text area at 32832 + 2 * 16512 = 65856 bytes.
    const std::size_t textAt = macrosAt + fields.macroCount * kMacroRecordSize;
    // The whole text area must lie inside the given bytes; anything after it is ignored.
    if (!bytes::Fits(file.size(), textAt, fields.textSize)) {
        return ParseResult::Truncated;
    }
    for (int i = 0; i < kRecordCount; ++i) {
        configuration.records[i] = UnpackKeyRecord(std::span<const std::uint8_t, kKeyRecordSize>(
            file.data() + kHeaderSize + i * kKeyRecordSize, kKeyRecordSize));
    }
    configuration.macros.resize(fields.macroCount);
    for (std::size_t m = 0; m < fields.macroCount; ++m) {
        if (!UnpackMacroRecord(std::span<const std::uint8_t, kMacroRecordSize>(
                                   file.data() + macrosAt + m * kMacroRecordSize, kMacroRecordSize),
                               configuration.macros[m])) {
            // A macro record that fails to unpack is reported as TooManyMacros, the same problem
            // as too many actions.
            return ParseResult::TooManyMacros;
        }
    }
    const std::span<const std::uint8_t> text = file.subspan(textAt, fields.textSize);
    // Sizes are added in 64 bits and checked as each string is read, so a file whose records all
    // point at one long string is refused after reading no more than its text area once.
    std::uint64_t yielded = 0;
    for (int i = 0; i < kRecordCount; ++i) {
        const KeyRecord& record = configuration.records[i];
        if (!HoldsText(record)) {
            continue;
        }
        std::u16string string;
        std::size_t at = record.value;
        for (;;) {
            // Before each character, the total (earlier strings plus this string so far and its
            // terminator) must stay within the area. With a 10-byte area, a record yielding "ab"
            // counts 6; a second record pointing at the same string is refused after its two
            // characters, as 6 + 6 = 12 > 10.
            if (yielded + 2 * (string.size() + 1) > text.size()) {
                // When the current offset is still inside the area, the fault is the texts' sum
                // (TextsTooLarge); otherwise the string ran off the end (BadText).
                return bytes::Fits(text.size(), at, 2) ? ParseResult::TextsTooLarge
                                                       : ParseResult::BadText;
            }
            if (!bytes::Fits(text.size(), at, 2)) {
                return ParseResult::BadText;
            }
            const char16_t c = bytes::GetU16(text, at);
            if (c == 0) {
                break;
            }
            string.push_back(c);
            at += 2;
        }
        yielded += 2 * (string.size() + 1);
        configuration.SetText(i, string);
    }
    out = std::move(configuration);
    return ParseResult::Ok;
}

} // namespace kovrel::profiles

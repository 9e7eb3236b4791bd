/*
 * Parses the keyboard list: sections that open with [name], each followed by key = value lines for
 * vendor, product, interface and usage_page. Parser walks the text line by line and keeps the open
 * section in current_. Close checks that section and appends it to the models when the next header
 * appears or the text ends. Each problem is recorded as a message that starts with source:line. A
 * bad line marks its section broken, so that entry is left out whole instead of being used
 * half-read.
 */
#include "varnolt/hid/keyboard_list.h"

#include <charconv>
#include <cstdio>

namespace kovrel::varnolt {
namespace {

// Dropping '\r' makes CRLF files read the same as LF files.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// ASCII-only lowercasing, so keys match regardless of case.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// "0x1F" or "31"; nothing when it is not a whole number in [0, high].
std::optional<unsigned> Number(std::string_view text, unsigned high) {
    int base = 10;
    // A prefix needs at least one digit after it: "0x1F" gives 31, while a bare "0x" is read as
    // decimal and fails.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > high) {
        return std::nullopt;
    }
    return value;
}

struct Section {
    KeyboardModel model;
    bool hasVendor = false;
    bool hasProduct = false;
    bool broken = false;
};

class Parser {
public:
    explicit Parser(std::string_view source) : source_(source) {}

    ParsedKeyboardList Run(std::string_view text) {
        // An oversized file is rejected before any line is parsed, so it yields no models at all.
        if (text.size() > kMaxListFileBytes) {
            result_.problems.push_back(std::string(source_) + ": the file is larger than " +
                                       std::to_string(kMaxListFileBytes) +
                                       " bytes; it is not read");
            return std::move(result_);
        }
        std::size_t lineNumber = 0;
        std::size_t start = 0;
        // The <= also handles a last line with no newline. Text ending in '\n' gives one final
        // empty line, which is skipped.
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos) {
                end = text.size();
            }
            ++lineNumber;
            Line(Trim(text.substr(start, end - start)), lineNumber);
            start = end + 1;
        }
        Close();
        return std::move(result_);
    }

private:
    void Line(std::string_view line, std::size_t number) {
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            return;
        }
        if (line.front() == '[') {
            // The previous section is finished before the new header is even checked.
            Close();
            // Lines such as "[]", "[  ]" or "[name" give a broken section with an empty origin, so
            // Close adds no second message for it.
            if (line.back() != ']' || Trim(line.substr(1, line.size() - 2)).empty()) {
                Problem(number, "a section line is [name of the keyboard]; the lines up to the "
                                "next section are left out");
                current_ = Section{};
                current_->broken = true;
                return;
            }
            current_ = Section{};
            auto name = Trim(line.substr(1, line.size() - 2));
            // Long names are cut to kMaxModelNameBytes bytes.
            current_->model.name = std::string(name.substr(0, kMaxModelNameBytes));
            current_->model.origin = Origin(number);
            return;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            Problem(number, "expected key = value");
            // Inside a section, a line without '=' breaks the section. Before the first section,
            // it is only reported.
            Break();
            return;
        }
        if (!current_) {
            Problem(number, "a value before the first [section]; it is ignored");
            return;
        }
        // Later lines of a broken section are skipped silently; Close reports the entry once.
        if (current_->broken) {
            return;
        }
        const auto key = Lower(Trim(line.substr(0, eq)));
        const auto value = Trim(line.substr(eq + 1));
        auto& model = current_->model;
        if (key == "vendor" || key == "product") {
            const auto id = Number(value, 0xFFFF);
            if (!id) {
                Problem(number, key + " must be a number from 0x0000 to 0xFFFF");
                Break();
                return;
            }
            (key == "vendor" ? model.vendor : model.product) = static_cast<std::uint16_t>(*id);
            (key == "vendor" ? current_->hasVendor : current_->hasProduct) = true;
        } else if (key == "interface") {
            const auto n = Number(value, 255);
            if (!n) {
                Problem(number, "interface must be a USB interface number from 0 to 255");
                Break();
                return;
            }
            model.interfaceNumber = static_cast<int>(*n);
        } else if (key == "usage_page") {
            const auto page = Number(value, 0xFFFF);
            // Only pages from 0xFF00 up are accepted: "0xFF60" passes, while "0x0001" breaks the
            // section.
            if (!page || *page < 0xFF00) {
                Problem(number, "usage_page must be a vendor-defined page from 0xFF00 to 0xFFFF");
                Break();
                return;
            }
            model.usagePage = static_cast<std::uint16_t>(*page);
        } else {
            Problem(number, "unknown key '" + std::string(key) +
                                "' (vendor, product, interface, usage_page)");
            Break();
        }
    }

    void Break() {
        if (current_) {
            current_->broken = true;
        }
    }

    void Close() {
        if (!current_) {
            return;
        }
        // Moved out and reset before any return, so the next section always starts empty.
        Section section = std::move(*current_);
        current_.reset();
        if (section.broken) {
            if (!section.model.origin.empty()) {
                result_.problems.push_back(section.model.origin + ": the entry [" +
                                           section.model.name + "] is left out");
            }
            return;
        }
        const auto& m = section.model;
        std::string missing;
        // Vendor and product are required, and so is at least one of interface or usage_page. Only
        // the first gap found is reported.
        if (!section.hasVendor) {
            missing = "vendor";
        } else if (!section.hasProduct) {
            missing = "product";
        } else if (!m.interfaceNumber && !m.usagePage) {
            missing = "interface or usage_page";
        }
        if (!missing.empty()) {
            result_.problems.push_back(m.origin + ": the entry [" + m.name + "] has no " + missing +
                                       "; it is left out");
            return;
        }
        // Each entry past the cap adds its own message.
        if (result_.models.size() >= kMaxModelsPerFile) {
            result_.problems.push_back(m.origin + ": more than " +
                                       std::to_string(kMaxModelsPerFile) +
                                       " entries; the rest are left out");
            return;
        }
        result_.models.push_back(std::move(section.model));
    }

    std::string Origin(std::size_t line) const {
        return std::string(source_) + ":" + std::to_string(line);
    }

    void Problem(std::size_t line, const std::string& what) {
        result_.problems.push_back(Origin(line) + ": " + what);
    }

    std::string_view source_;
    std::optional<Section> current_;
    ParsedKeyboardList result_;
};

} // namespace

ParsedKeyboardList ParseKeyboardList(std::string_view text, std::string_view source) {
    return Parser(source).Run(text);
}

std::string HexId(std::uint16_t id) {
    char text[8];
    // Four lowercase hex digits, for example 0x1A gives "001a". The 8-byte buffer holds them and
    // the terminator.
    std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(id));
    return text;
}

} // namespace kovrel::varnolt

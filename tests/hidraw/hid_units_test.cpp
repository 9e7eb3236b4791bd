// The keyboard list, report descriptors, HID ids, matching a node against the list, and the udev
// rule made from the list.

#include "varnolt/hid/hidraw_node.h"
#include "varnolt/hid/keyboard_list.h"
#include "varnolt/hid/report_descriptor.h"
#include "varnolt/hid/udev_rule.h"

#include <gtest/gtest.h>

using namespace kovrel::varnolt;

namespace {

// Puts a newline after every line, including the last; an empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

TEST(KeyboardList, ReadsEntriesWithEitherMatchAndComments) {
    // Covers both comment markers, blank lines, spaces around keys and section names, an
    // upper-case key, decimal and hex numbers, and a CRLF line end.
    const auto list = ParseKeyboardList("# comment\n; another\n\n"
                                        "[First board]\n  vendor = 0x7A01\nproduct=2818\n"
                                        "interface = 1\r\n"
                                        "[ Second board ]\nVENDOR = 0x7a02\nproduct = 0x0c03\n"
                                        "usage_page = 0xFF31\n",
                                        "a.list");
    EXPECT_TRUE(list.problems.empty()) << Joined(list.problems);
    ASSERT_EQ(list.models.size(), 2u);
    EXPECT_EQ(list.models[0].name, "First board");
    EXPECT_EQ(list.models[0].vendor, 0x7A01);
    // 2818 is decimal for 0x0B02.
    EXPECT_EQ(list.models[0].product, 2818);
    EXPECT_EQ(list.models[0].interfaceNumber, 1);
    EXPECT_FALSE(list.models[0].usagePage);
    EXPECT_EQ(list.models[0].origin, "a.list:4");
    EXPECT_EQ(list.models[1].name, "Second board");
    EXPECT_EQ(list.models[1].usagePage, 0xFF31);
    EXPECT_FALSE(list.models[1].interfaceNumber);
}

TEST(KeyboardList, AFaultyEntryIsLeftOutWithItsLineAndTheOthersStay) {
    struct Case {
        const char* entry;
        const char* problem;
    };
    // 0x10000 does not fit in 16 bits, 256 is past the largest interface number, and 0x0001 is
    // below the vendor-defined pages; an entry also needs a vendor, a product, and an interface or
    // a usage page.
    const Case cases[] = {
        {"vendor = 0xVVVV\nproduct = 1\ninterface = 1", "vendor must be a number"},
        {"vendor = 0x10000\nproduct = 1\ninterface = 1", "vendor must be a number"},
        {"vendor = 1\nproduct = -1\ninterface = 1", "product must be a number"},
        {"vendor = 1\nproduct = 1\ninterface = 256", "interface must be"},
        {"vendor = 1\nproduct = 1\nusage_page = 0x0001", "usage_page must be a vendor-defined"},
        {"vendor = 1\nproduct = 1", "has no interface or usage_page"},
        {"product = 1\ninterface = 0", "has no vendor"},
        {"vendor = 1\ninterface = 0", "has no product"},
        {"vendor = 1\nproduct = 1\ncolour = red\ninterface = 0", "unknown key 'colour'"},
        {"vendor 1\nproduct = 1\ninterface = 0", "expected key = value"},
    };
    for (const auto& c : cases) {
        // A good entry follows every bad one, so each case checks that only the faulty entry is
        // dropped and that its problem names the file with a line.
        const std::string text = std::string("[Bad]\n") + c.entry + "\n[Good]\nvendor = 2\n" +
                                 "product = 3\ninterface = 0\n";
        const auto list = ParseKeyboardList(text, "x.list");
        ASSERT_EQ(list.models.size(), 1u) << c.entry;
        EXPECT_EQ(list.models[0].name, "Good") << c.entry;
        const auto problems = Joined(list.problems);
        EXPECT_NE(problems.find(c.problem), std::string::npos) << c.entry << "\n" << problems;
        EXPECT_NE(problems.find("x.list:"), std::string::npos) << problems;
    }
}

TEST(KeyboardList, BoundsNamesEntriesAndFileSize) {
    // A 500-byte name is cut to kMaxModelNameBytes, and the entry is kept.
    const auto longName = ParseKeyboardList(
        "[" + std::string(500, 'n') + "]\nvendor=1\nproduct=1\ninterface=0\n", "l");
    ASSERT_EQ(longName.models.size(), 1u);
    EXPECT_EQ(longName.models[0].name.size(), kMaxModelNameBytes);

    std::string many;
    // Three entries past the bound are dropped, each with its own problem; the first
    // kMaxModelsPerFile stay.
    for (std::size_t i = 0; i < kMaxModelsPerFile + 3; ++i) {
        many += "[K]\nvendor=1\nproduct=1\ninterface=0\n";
    }
    const auto manyList = ParseKeyboardList(many, "m");
    EXPECT_EQ(manyList.models.size(), kMaxModelsPerFile);
    EXPECT_EQ(manyList.problems.size(), 3u);

    // A file one byte over kMaxListFileBytes is not parsed at all, even though it holds only
    // comments, and gives a single problem.
    const auto huge = ParseKeyboardList(std::string(kMaxListFileBytes + 1, '#'), "h");
    EXPECT_TRUE(huge.models.empty());
    ASSERT_EQ(huge.problems.size(), 1u);
    EXPECT_NE(huge.problems[0].find("not read"), std::string::npos);

    // A key before any section and an unnamed section yield two problems and no model.
    const auto values = ParseKeyboardList("vendor = 1\n[]\nvendor=1\n", "v");
    EXPECT_TRUE(values.models.empty());
    EXPECT_EQ(values.problems.size(), 2u) << Joined(values.problems);
}

TEST(KeyboardList, TheShippedListNamesNoKeyboardAndItsExampleIsNoEntry) {
    // The example in the shipped file is commented out, so it gives neither a model nor a problem.
    const auto list = ParseKeyboardList("# [Example keyboard]\n# vendor = 0xVVVV\n", "shipped");
    EXPECT_TRUE(list.models.empty());
    EXPECT_TRUE(list.problems.empty());
}

// Items: Usage Page, Usage, Collection ... End Collection, with reports of `count` bytes.
std::vector<std::uint8_t> Vendor(std::uint8_t id, std::uint8_t count) {
    // The report-id byte plus `count` data bytes makes the report length, so Vendor(4, 63) has
    // 64-byte reports and Vendor(4, 62) has 63-byte ones.
    return {0x06, 0x00, 0xFF, 0x09,  0x01, 0xA1, 0x01, 0x75, 0x08,
            0x85, id,   0x95, count, 0x81, 0x02, 0x91, 0x02, 0xC0};
}

TEST(ReportDescriptor, PagesAndReportSizes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool complete;
        bool vendor;
        bool reports64;
    };
    // complete tells whether the descriptor parsed to its end with collections and pushes
    // balanced. A vendor page may still be seen in an incomplete descriptor, as in the unclosed
    // collection case.
    const std::vector<Case> cases = {
        {"vendor page, id 4, 63 data bytes", Vendor(4, 63), true, true, true},
        {"vendor page, 62 data bytes", Vendor(4, 62), true, true, false},
        {"no report ids, 64 bytes",
         {0x06, 0x31, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x91, 0x02,
          0xC0},
         true,
         true,
         true},
        {"generic desktop keyboard",
         {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02, 0xC0},
         true,
         false,
         false},
        {"extended usage carries its page",
         {0x05, 0x01, 0x0B, 0x01, 0x00, 0x00, 0xFF, 0xA1, 0x01, 0xC0},
         true,
         true,
         false},
        {"cut inside an item", {0x06, 0x00}, false, false, false},
        {"collection never closed", {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01}, false, true, false},
        {"end without collection", {0xC0}, false, false, false},
        {"pop without push", {0xB4}, false, false, false},
        {"report id 0", {0x85, 0x00}, false, false, false},
        {"long item skipped",
         {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x06, 0x00, 0xFF, 0xA1, 0x01, 0xC0},
         true,
         true,
         false},
        {"long item cut", {0xFE, 0x05, 0x10, 0xAA}, false, false, false},
    };
    for (const auto& c : cases) {
        const auto s = ParseReportDescriptor(c.bytes);
        EXPECT_EQ(s.complete, c.complete) << c.name;
        EXPECT_EQ(s.HasVendorDefinedCollection(), c.vendor) << c.name;
        EXPECT_EQ(s.HasInputAndOutputReportsOf(64), c.reports64) << c.name;
    }
}

TEST(ReportDescriptor, PushPopKeepsSizesAndHugeCountsAreBounded) {
    // Push, change size, pop: the input after Pop uses the pushed 8-bit size.
    const std::vector<std::uint8_t> pushed = {0x06, 0x00, 0xFF, 0xA1, 0x01, 0x75, 0x08, 0x95,
                                              0x02, 0xA4, 0x75, 0x10, 0xB4, 0x81, 0x02, 0xC0};
    const auto s = ParseReportDescriptor(pushed);
    // Two items of the pushed 8-bit size give 16 bits, not the 32 that the 16-bit size set before
    // Pop would give.
    EXPECT_EQ(s.reports.at(0).inputBits, 16u);

    const std::vector<std::uint8_t> huge = {0x75, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF,
                                            0x81, 0x02, 0x81, 0x02, 0x81, 0x02};
    // Each of the three inputs asks for a huge count at size 255, yet the total stays at or under
    // 1 << 20 bits, the same bound the fuzz target checks.
    EXPECT_LE(ParseReportDescriptor(huge).reports.at(0).inputBits, 1u << 20);

    // Forty nested pushes go past the parser's depth bound, and a descriptor one byte over
    // kMaxReportDescriptorBytes is refused even though every byte is zero.
    std::vector<std::uint8_t> deep(40, 0xA4);
    EXPECT_FALSE(ParseReportDescriptor(deep).complete);
    EXPECT_FALSE(ParseReportDescriptor(std::vector<std::uint8_t>(kMaxReportDescriptorBytes + 1, 0))
                     .complete);
}

TEST(HidId, ParsesUdevsFormAndRefusesOthers) {
    std::uint16_t bus = 0, vendor = 0, product = 0;
    // The udev form is bus:vendor:product with eight hex digits for each id. Ids above 16 bits,
    // short or non-hex fields, a trailing field and nullptr are refused.
    EXPECT_TRUE(ParseHidId("0003:00007A01:00000B02", bus, vendor, product));
    EXPECT_EQ(bus, 3);
    EXPECT_EQ(vendor, 0x7A01);
    EXPECT_EQ(product, 0x0B02);
    for (const char* bad :
         {"", "0003", "0003:7A01", "0003:00017A01:00000B02", "0003:zz:0001", "0003:0001:0002:"}) {
        EXPECT_FALSE(ParseHidId(bad, bus, vendor, product)) << bad;
    }
    EXPECT_FALSE(ParseHidId(nullptr, bus, vendor, product));
}

TEST(MatchKeyboard, NeedsVendorProductAndTheListedInterfaceOrPage) {
    const auto models = ParseKeyboardList("[By interface]\nvendor=0x7A01\nproduct=0x0B02\n"
                                          "interface=1\n"
                                          "[By page]\nvendor=0x7A02\nproduct=0x0C03\n"
                                          "usage_page=0xFF00\n",
                                          "m")
                            .models;
    struct Case {
        const char* name;
        std::uint16_t vendor, product;
        std::optional<int> interfaceNumber;
        std::vector<std::uint8_t> descriptor;
        const char* match;
    };
    // An interface entry needs the same interface number and ignores the descriptor, so an empty
    // one still matches. A page entry needs a readable descriptor that declares the page, and
    // vendor and product must always match.
    const std::vector<Case> cases = {
        {"listed interface", 0x7A01, 0x0B02, 1, {}, "By interface"},
        {"other interface", 0x7A01, 0x0B02, 0, Vendor(4, 63), nullptr},
        {"no interface known", 0x7A01, 0x0B02, std::nullopt, Vendor(4, 63), nullptr},
        {"listed page", 0x7A02, 0x0C03, 2, Vendor(4, 63), "By page"},
        {"page not declared",
         0x7A02,
         0x0C03,
         2,
         {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0},
         nullptr},
        {"descriptor unreadable", 0x7A02, 0x0C03, 2, {}, nullptr},
        {"other product", 0x7A01, 0x0B03, 1, {}, nullptr},
        {"other vendor", 0x7A03, 0x0B02, 1, {}, nullptr},
    };
    for (const auto& c : cases) {
        HidrawNode node;
        node.vendor = c.vendor;
        node.product = c.product;
        node.interfaceNumber = c.interfaceNumber;
        node.descriptor = c.descriptor;
        // Returns a pointer to the matching model, or nullptr when none matches.
        const auto* model = MatchKeyboard(models, node);
        if (c.match) {
            ASSERT_NE(model, nullptr) << c.name;
            EXPECT_EQ(model->name, c.match) << c.name;
        } else {
            EXPECT_EQ(model, nullptr) << c.name;
        }
    }
}

TEST(UdevRule, OneUaccessLinePerListedIdAndNothingForOthers) {
    // Two entries share vendor and product, so the rule needs one line for them and one for B: two
    // in total.
    const auto models = ParseKeyboardList("[A]\nvendor=0x7A01\nproduct=0x0B02\ninterface=1\n"
                                          "[A again]\nvendor=0x7A01\nproduct=0x0B02\n"
                                          "usage_page=0xFF00\n"
                                          "[B]\nvendor=0x00AB\nproduct=0xCDEF\ninterface=0\n",
                                          "r")
                            .models;
    const auto rule = UdevRule(models);
    const std::string lineA = "SUBSYSTEM==\"hidraw\", KERNEL==\"hidraw*\", "
                              "ATTRS{idVendor}==\"7a01\", ATTRS{idProduct}==\"0b02\", "
                              "TAG+=\"uaccess\"";
    // The whole line is matched with its newline, so nothing may be added to it.
    EXPECT_NE(rule.find(lineA + "\n"), std::string::npos) << rule;
    EXPECT_NE(rule.find("ATTRS{idVendor}==\"00ab\", ATTRS{idProduct}==\"cdef\""), std::string::npos)
        << rule;
    // Every rule line is limited to hidraw and to a listed vendor and product.
    std::size_t rules = 0;
    std::size_t start = 0;
    // Walks the rule one line at a time, skipping blank lines and # comments, and checks that
    // every rule line starts with the hidraw subsystem and names both ids.
    while (start < rule.size()) {
        const auto end = rule.find('\n', start);
        const auto line = rule.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        ++rules;
        EXPECT_EQ(line.rfind("SUBSYSTEM==\"hidraw\"", 0), 0u) << line;
        EXPECT_NE(line.find("ATTRS{idVendor}=="), std::string::npos) << line;
        EXPECT_NE(line.find("ATTRS{idProduct}=="), std::string::npos) << line;
        // Access is granted only through the uaccess tag; no line sets a file mode.
        EXPECT_EQ(line.find("MODE"), std::string::npos) << line;
    }
    EXPECT_EQ(rules, 2u) << rule;

    // With no models the rule has no SUBSYSTEM line, only text saying the list names no keyboard.
    const auto empty = UdevRule({});
    EXPECT_EQ(empty.find("SUBSYSTEM"), std::string::npos) << empty;
    EXPECT_NE(empty.find("names no keyboard"), std::string::npos) << empty;
}

} // namespace

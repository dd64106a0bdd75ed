// Quoting typed texts for messages: one UTF-8 character at a time.
#include "platform/MessageText.h"

#include <cstdint>

namespace orbitscope {

namespace {

// The length of the well-formed UTF-8 character at the start of `text`, or 0.
std::size_t CharacterLength(std::string_view text) {
    // Where char is signed, a byte from 0x80 up would be negative and fail the range tests below.
    // The text must not be empty, since byte 0 is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    if (lead < 0x80) return 1;
    // Leads 0x80 to 0xC1 and 0xF5 upward match no case and leave the length 0.
    if (lead >= 0xC2 && lead < 0xE0) length = 2, lowest = 0x80;
    if (lead >= 0xE0 && lead < 0xF0) length = 3, lowest = 0x800;
    if (lead >= 0xF0 && lead < 0xF5) length = 4, lowest = 0x10000;
    if (length == 0 || text.size() < length) return 0;
    // The mask keeps the lead's payload bits, 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. E2 82 AC
    // starts as 2, becomes 0x82 and ends as 0x20AC.
    std::uint32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The lower bound refuses overlong forms: E0 80 80 decodes to 0, below 0x800.
    return code >= lowest && code <= 0x10FFFF && !surrogate ? length : 0;
}

void PutEscaped(std::string& out, char c) {
    constexpr char kHex[] = "0123456789ABCDEF";
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    std::size_t characters = 0;
    while (!text.empty()) {
        // Tested only while text remains, so exactly kLongestQuoted characters are quoted whole.
        if (characters == kLongestQuoted) {
            out += "…";
            break;
        }
        const std::size_t length = CharacterLength(text);
        // A bad byte is escaped alone and decoding resumes at the next one; its four-character
        // escape counts as one character.
        if (length == 0 || static_cast<std::uint8_t>(text[0]) < 0x20 || text[0] == 0x7F) {
            PutEscaped(out, text[0]);
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
        ++characters;
    }
    return out + "\"";
}

}  // namespace orbitscope

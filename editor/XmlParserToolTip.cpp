#include "editor/XmlParser.h"

#include <algorithm>
#include <cstring>

namespace {

struct ToolTipEscape {
    char first;
    char second;
    unsigned char byte;
};

// Accented letters of ISO 8859-1 / code page 1252, and the line feed.
const ToolTipEscape kEscapes[] = {
    {'\\', 'n', 0x0A}, {'\\', 'e', 0xE8}, {'\\', 'E', 0xC8}, {'/', 'e', 0xE9},  {'/', 'E', 0xC9},  {'!', 'e', 0xEA},
    {'!', 'E', 0xCA},  {'%', 'e', 0xEB},  {'%', 'E', 0xCB},  {'\\', 'a', 0xE0}, {'\\', 'A', 0xC0}, {'/', 'a', 0xE1},
    {'/', 'A', 0xC1},  {'%', 'a', 0xE4},  {'%', 'A', 0xC4},  {'%', 'i', 0xEF},  {'%', 'I', 0xCF},  {'/', 'o', 0xF4},
    {'/', 'O', 0xD4},  {'%', 'o', 0xF6},  {'%', 'O', 0xD6},  {'\\', 'u', 0xF9}, {'\\', 'U', 0xD9}, {'/', 'u', 0xFB},
    {'/', 'U', 0xDB},  {'%', 'u', 0xFC},  {'%', 'U', 0xDC},  {'/', 'c', 0xE7},  {'/', 'C', 0xC7},
};

const ToolTipEscape* findEscape(char first, char second) {
    for (const ToolTipEscape& escape : kEscapes) {
        if (escape.first == first && escape.second == second) return &escape;
    }
    return nullptr;
}

}  // namespace

void XmlParser::measureToolTip(ControlRecord& control) const {
    char* text = control.m_szToolTip;
    std::size_t length = std::strlen(text);
    int lines = 1;
    // The test for an empty text comes first because length - 1 is unsigned and would wrap round.
    for (std::size_t i = 0; length > 0 && i < length - 1; ++i) {
        const ToolTipEscape* escape = findEscape(text[i], text[i + 1]);
        if (escape == nullptr) continue;
        text[i] = static_cast<char>(escape->byte);
        // In a\nb the escape starts at 1 and the length is 4, so two bytes move: the b and the
        // terminator.
        std::memmove(text + i + 1, text + i + 2, length - i - 1);
        --length;
        if (escape->byte == 0x0A) ++lines;
    }
    control.m_nToolTipHeight = 12 * lines + 2;

    int widest = 0;
    int line = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x0A) {
            widest = std::max(widest, line);
            line = 0;
        } else {
            line += m_nGlyphWidth[c];
        }
    }
    // No line feed follows the last line, so it is compared here: Will is 10 + 2 + 2 + 2, which
    // makes the width 18.
    control.m_nToolTipWidth = 2 + std::max(widest, line);
}

/*
 * Turns the key table into help text for a page, given as a bit mask. Both body and foot walk the
 * table through each(), which passes on the words whose pages share a bit with the mask; body
 * takes the column and own-line styles, foot the rest it needs.
 */
#include "scenes/keylines.h"

#include <algorithm>
#include <cstring>

#include "base/keytable.h"
#include "scenes/scenes.h"
#include "scenes/scenetable.h"

namespace keylines {

using namespace keytable;

// page_of() shifts by the scene number, so the table's bits must agree with the scene numbering or
// a page would list another scene's keys.
static_assert(ON_TITLE == 1u << scene::TITLE && ON_GAME == 1u << scene::GAME &&
                  ON_SPELLMENU == 1u << scene::SPELLMENU && ON_CARDPICKER == 1u << scene::CARDPICKER &&
                  ON_CASTMENU == 1u << scene::CASTMENU && ON_WINSCENE == 1u << scene::WINSCENE &&
                  ON_DEATHSUMMARY == 1u << scene::DEATHSUMMARY,
              "a scene's page is 1 << its number");

namespace {

// Calls `f` with every key's words on `page`, in the table's order.
template <typename F>
void each(unsigned page, F f) {
    for (const key* k = KEYS; k < KEYS + COUNT; k++)
        for (const page_words& w : k->words)
            if (w.pages & page) f(*k, w);
}

}  // namespace

unsigned page_of(int kind) {
    return scenetable::has_keys(kind) && kind > 0 && kind < 31 ? 1u << kind : ON_NO_SCENE;
}

std::vector<std::string> body(unsigned page, int columns) {
    // A first pass finds the widest label, so the second can align the texts. With a widest label
    // of 3, every text starts at index 6: one blank, the label padded to 3, two blanks.
    size_t width = 0;
    each(page, [&width](const key&, const page_words& w) {
        if (w.style == IN_COLUMN) width = std::max(width, std::strlen(w.label));
    });
    const std::string under(1 + width + 2, ' ');
    std::vector<std::string> out;
    each(page, [&](const key&, const page_words& w) {
        if (w.style == OWN_LINE) out.push_back(std::string(" ") + w.text);
        if (w.style != IN_COLUMN) return;
        std::string text = " " + std::string(w.label) + std::string(width + 2 - std::strlen(w.label), ' ') + w.text;
        // Cut at the last blank that fits, the rest under the text.
        while (static_cast<int>(text.size()) > columns) {
            size_t cut = text.rfind(' ', columns);
            // A blank inside the indent or label is no use as a cut, since no text would be used
            // up; the line is then split hard at the limit. This needs `columns` to be larger than
            // the indent, or the loop would not end.
            if (cut == std::string::npos || cut < under.size()) cut = columns;
            out.push_back(text.substr(0, cut));
            text = under + text.substr(text[cut] == ' ' ? cut + 1 : cut);
        }
        out.push_back(text);
    });
    return out;
}

std::vector<std::string> foot(unsigned page, bool (*alternative)(int sym)) {
    std::vector<std::string> out;
    each(page, [&](const key& k, const page_words& w) {
        if (w.style != ON_FOOT) return;
        // Foot numbers start at 1, and numbers skipped over leave empty lines.
        if (static_cast<int>(out.size()) < w.foot) out.resize(w.foot);
        std::string& line = out[w.foot - 1];
        line += (line.empty() ? " " : "  ") + std::string(w.label) + " " +
                (w.alt && alternative(k.sym) ? w.alt : w.text);
    });
    return out;
}

}  // namespace keylines

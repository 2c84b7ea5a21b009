/*
 * Reads the text form of a bitmap font description into a BMFontData and refuses the whole font at
 * the first bad value. parseBMFont goes line by line: splitLine cuts a line into a tag and
 * key/value pairs, and readInt takes numbers from those pairs with a default and a range. Lines
 * may come in any order, so checks that need the whole font, such as whether a glyph's page
 * exists, wait until the last line is read. Unknown tags and keys are passed over.
 */
#include "engine/label/BMFontData.h"

#include <charconv>
#include <climits>

namespace eng {

namespace {

// Limits that keep a hostile file from asking for absurd layouts or pages.
constexpr int kMaxPages = 64;
constexpr int kMaxCoordinate = 1 << 16;
constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// key is a view into the text being parsed and lives only as long as that text; value is a copy.
struct Pair {
    std::string_view key;
    std::string value;
};

bool isSpace(char c) {
    // Counting '\r' as space lets files with CRLF line ends parse like the rest; '\n' does not get
    // here, as lines are split on it.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits "tag k=v k="quoted v" ..." into the tag and its pairs.
std::string_view splitLine(std::string_view line, std::vector<Pair>& pairs) {
    // The caller's vector is reused from line to line, so pairs of the previous line must go
    // first.
    pairs.clear();
    std::size_t i = 0, n = line.size();
    while (i < n && isSpace(line[i])) {
        ++i;
    }
    std::size_t start = i;
    while (i < n && !isSpace(line[i])) {
        ++i;
    }
    std::string_view tag = line.substr(start, i - start);
    // For the line char id=65 letter="A B" the tag is char and the pairs are id with 65 and letter
    // with A B.
    while (i < n) {
        while (i < n && isSpace(line[i])) {
            ++i;
        }
        std::size_t ks = i;
        // No space is allowed around '='. In "a = 1" the a is a bare word, the '=' has an empty
        // key and the 1 is another bare word, so nothing is kept.
        while (i < n && line[i] != '=' && !isSpace(line[i])) {
            ++i;
        }
        std::string_view key = line.substr(ks, i - ks);
        if (i >= n || line[i] != '=') {
            continue; // a bare word: ignored
        }
        ++i; // '='
        std::string value;
        if (i < n && line[i] == '"') {
            ++i;
            // There are no escapes inside quotes, and a quote left open takes the rest of the
            // line.
            while (i < n && line[i] != '"') {
                value.push_back(line[i++]);
            }
            if (i < n) {
                ++i;
            }
        } else {
            while (i < n && !isSpace(line[i])) {
                value.push_back(line[i++]);
            }
        }
        if (!key.empty()) {
            pairs.push_back({key, std::move(value)});
        }
    }
    return tag;
}

// The first of repeated keys wins. The pointer is good only until the pairs are refilled for the
// next line.
const std::string* find(const std::vector<Pair>& pairs, std::string_view key) {
    for (const Pair& p : pairs) {
        if (p.key == key) {
            return &p.value;
        }
    }
    return nullptr;
}

// Reads an integer value; missing keys give `fallback`, malformed ones fail.
bool readInt(const std::vector<Pair>& pairs, std::string_view key, long long fallback, long long lo,
             long long hi, long long& out) {
    const std::string* v = find(pairs, key);
    if (!v) {
        // The fallback is not checked against lo and hi. Callers use that to spot a missing
        // required key, passing -1 with a range starting at 0 or 1 and then testing the result.
        out = fallback;
        return true;
    }
    long long x = 0;
    const char* b = v->data();
    const char* e = b + v->size();
    // std::from_chars takes a leading minus but not a plus, so the plus is skipped by hand.
    if (b != e && *b == '+') {
        ++b;
    }
    auto [ptr, ec] = std::from_chars(b, e, x);
    // Requiring ptr to reach the end refuses trailing text: "12px" stops at the p. An empty value
    // fails too, through ec.
    if (ec != std::errc() || ptr != e || x < lo || x > hi) {
        return false;
    }
    out = x;
    return true;
}

} // namespace

Parsed<BMFontData> parseBMFont(std::string_view text) {
    BMFontData font;
    bool sawCommon = false;
    int lineNo = 0;
    std::vector<Pair> pairs;
    auto fail = [&](const std::string& what) {
        return parsedFailure<BMFontData>(lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + what
                                                    : what);
    };
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB &&
        static_cast<unsigned char>(text[2]) == 0xBF) {
        text.remove_prefix(3); // UTF-8 byte order mark
    }
    if (text.size() >= 3 && text.substr(0, 3) == "BMF") {
        lineNo = 1;
        return fail("binary font files are not supported");
    }
    std::size_t pos = 0;
    // The <= gives even an empty text one pass. For "a\nb", of size 3, pos goes 0, 2 and then 4,
    // which ends the loop. A final newline yields one more empty line, whose empty tag matches
    // nothing.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? text.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string_view tag = splitLine(line, pairs);
        long long v[10];
        if (tag == "info") {
            if (const std::string* f = find(pairs, "face")) {
                font.face = *f;
            }
            if (!readInt(pairs, "size", 0, INT_MIN, INT_MAX, v[0])) {
                return fail("bad info size");
            }
            font.size = static_cast<int>(v[0]);
        } else if (tag == "common") {
            // A missing lineHeight comes back as -1 and is caught by the second test; one out of
            // range already fails in readInt.
            if (!readInt(pairs, "lineHeight", -1, 1, kMaxCoordinate, v[0]) || v[0] < 1) {
                return fail("common needs a lineHeight of 1 to 65536");
            }
            // base falls back to the lineHeight just read, so v[0] must be filled before this.
            if (!readInt(pairs, "base", v[0], -kMaxCoordinate, kMaxCoordinate, v[1]) ||
                !readInt(pairs, "scaleW", 0, 0, kMaxCoordinate, v[2]) ||
                !readInt(pairs, "scaleH", 0, 0, kMaxCoordinate, v[3]) ||
                !readInt(pairs, "pages", 1, 0, kMaxPages, v[4])) {
                return fail("bad common values");
            }
            font.lineHeight = static_cast<int>(v[0]);
            font.base = static_cast<int>(v[1]);
            font.scaleW = static_cast<int>(v[2]);
            font.scaleH = static_cast<int>(v[3]);
            sawCommon = true;
        } else if (tag == "page") {
            const std::string* file = find(pairs, "file");
            if (!readInt(pairs, "id", -1, 0, kMaxPages - 1, v[0]) || v[0] < 0 || !file ||
                file->empty()) {
                return fail("page needs an id of 0 to 63 and a file");
            }
            // Ids may come in any order. If id 2 is first, the list grows to three with 0 and 1
            // empty until their own lines fill them.
            if (font.pages.size() <= static_cast<std::size_t>(v[0])) {
                font.pages.resize(static_cast<std::size_t>(v[0]) + 1);
            }
            font.pages[static_cast<std::size_t>(v[0])] = *file;
        } else if (tag == "char") {
            const long long C = kMaxCoordinate;
            // Only id is required; the other keys default to 0. The chain stops at the first
            // failure, so v is completely filled only when every read succeeded.
            if (!readInt(pairs, "id", -1, 0, kMaxCodePoint, v[0]) || v[0] < 0 ||
                !readInt(pairs, "x", 0, 0, C, v[1]) || !readInt(pairs, "y", 0, 0, C, v[2]) ||
                !readInt(pairs, "width", 0, 0, C, v[3]) ||
                !readInt(pairs, "height", 0, 0, C, v[4]) ||
                !readInt(pairs, "xoffset", 0, -C, C, v[5]) ||
                !readInt(pairs, "yoffset", 0, -C, C, v[6]) ||
                !readInt(pairs, "xadvance", 0, -C, C, v[7]) ||
                !readInt(pairs, "page", 0, 0, kMaxPages - 1, v[8])) {
                return fail("bad char values");
            }
            BMFontGlyph g;
            g.id = static_cast<uint32_t>(v[0]);
            g.x = static_cast<int>(v[1]);
            g.y = static_cast<int>(v[2]);
            g.width = static_cast<int>(v[3]);
            g.height = static_cast<int>(v[4]);
            g.xoffset = static_cast<int>(v[5]);
            g.yoffset = static_cast<int>(v[6]);
            g.xadvance = static_cast<int>(v[7]);
            g.page = static_cast<int>(v[8]);
            // A repeated id replaces the earlier glyph.
            font.glyphs[g.id] = g;
        } else if (tag == "kerning") {
            if (!readInt(pairs, "first", -1, 0, kMaxCodePoint, v[0]) || v[0] < 0 ||
                !readInt(pairs, "second", -1, 0, kMaxCodePoint, v[1]) || v[1] < 0 ||
                !readInt(pairs, "amount", 0, -kMaxCoordinate, kMaxCoordinate, v[2])) {
                return fail("bad kerning values");
            }
            // The pair is ordered, so A then V is a separate entry from V then A. The last amount
            // given for a pair stands.
            font.kernings[{static_cast<uint32_t>(v[0]), static_cast<uint32_t>(v[1])}] =
                static_cast<int>(v[2]);
        }
        // "chars", "kernings" (counts) and anything else: nothing to keep.
    }
    // The checks below concern the font as a whole, so their messages carry no line number.
    lineNo = 0;
    if (!sawCommon) {
        return fail("no 'common' line");
    }
    if (font.pages.empty()) {
        return fail("no 'page' line");
    }
    for (std::size_t i = 0; i < font.pages.size(); ++i) {
        // Catches gaps left by the resize: pages 0 and 2 without a page 1 are refused here.
        if (font.pages[i].empty()) {
            return fail("page " + std::to_string(i) + " has no file");
        }
    }
    for (const auto& [id, g] : font.glyphs) {
        // page was limited to 0 to 63 when read, so the cast cannot wrap. The page count is known
        // only now, as char lines may come before page lines.
        if (static_cast<std::size_t>(g.page) >= font.pages.size()) {
            return fail("char " + std::to_string(id) + " is on page " + std::to_string(g.page) +
                        ", which the font does not have");
        }
    }
    return parsedClean(std::move(font));
}

} // namespace eng

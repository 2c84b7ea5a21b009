/*
 * Turns property list XML into a Value tree and a Value tree back into XML. parse() checks the raw
 * bytes, then a Reader used for that one call feeds them to expat, whose callbacks drive a stack
 * of open elements. An opening element pushes a frame, character data gathers in one shared
 * buffer, and a closing element pops its frame, converts the text and puts the finished value into
 * the frame below, or makes it the root. The first failure is remembered and stops expat. toXml()
 * goes the other way with a plain recursive walk.
 */
#include "engine/services/PropertyList.h"

#include <expat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace eng::plist {

namespace {

// Plist and Key are kinds too, though neither yields a value of its own: the first wraps the root,
// the second only names the next value in a dict.
enum class Kind { Plist, Dict, Array, Key, String, Integer, Real, True, False, Date, Data };

// Exact, case-sensitive match. On false `kind` is left unset, so the caller must not read it.
bool kindOf(const char* name, Kind& kind) {
    static const struct {
        const char* name;
        Kind kind;
    } kNames[] = {{"plist", Kind::Plist}, {"dict", Kind::Dict},     {"array", Kind::Array},
                  {"key", Kind::Key},     {"string", Kind::String}, {"integer", Kind::Integer},
                  {"real", Kind::Real},   {"true", Kind::True},     {"false", Kind::False},
                  {"date", Kind::Date},   {"data", Kind::Data}};
    for (const auto& n : kNames) {
        if (std::strcmp(n.name, name) == 0) {
            kind = n.kind;
            return true;
        }
    }
    return false;
}

// Kinds whose character data is kept. In the others, true and false included, anything but white
// space is refused by text().
bool hasText(Kind k) {
    return k == Kind::Key || k == Kind::String || k == Kind::Integer || k == Kind::Real ||
           k == Kind::Date || k == Kind::Data;
}

// Returns a view into the caller's buffer, so it must not outlive that buffer. Only the four XML
// white space characters are cut.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() &&
           (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool parseInteger(std::string_view text, long long& out) {
    std::string s(trimmed(text));
    if (s.empty()) {
        return false;
    }
    bool negative = s[0] == '-';
    std::size_t at = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    int base = 10;
    // The prefix may follow a sign: "-0x10" gives base 16, digits from index 3, and -16. A bare
    // "0x" leaves no digits and is refused just below.
    if (s.size() > at + 1 && s[at] == '0' && (s[at + 1] == 'x' || s[at + 1] == 'X')) {
        base = 16;
        at += 2;
    }
    if (at >= s.size()) {
        return false;
    }
    // strtoull would itself accept leading blanks, another sign, or stop quietly at a bad
    // character. Checking each digit first refuses "+-5" and "12x".
    for (std::size_t i = at; i < s.size(); ++i) {
        char c = s[i];
        bool decimal = c >= '0' && c <= '9';
        bool hex = decimal || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        bool digit = base == 10 ? decimal : hex;
        if (!digit) {
            return false;
        }
    }
    // strtoull sets errno only on failure, so a stale ERANGE would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    unsigned long long u = std::strtoull(s.c_str() + at, &end, base);
    if (errno == ERANGE) {
        return false;
    }
    if (negative) {
        // The magnitude of a negative number may reach 2^63, one more than LLONG_MAX. That one
        // value is mapped straight to LLONG_MIN, since it does not fit a positive long long that
        // could then be negated.
        if (u > static_cast<unsigned long long>(LLONG_MAX) + 1ull) {
            return false;
        }
        out = u == static_cast<unsigned long long>(LLONG_MAX) + 1ull ? LLONG_MIN
                                                                     : -static_cast<long long>(u);
        return true;
    }
    // Beyond int64: the uint64 bits, as property lists store large unsigned values.
    out = static_cast<long long>(u);
    return true;
}

// Digits with an optional sign: an integer, whatever its size.
bool looksLikeInteger(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        s.remove_prefix(1);
    }
    // all_of is true for an empty range, so a lone sign or blank text needs the separate test.
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool parseReal(std::string_view text, double& out) {
    std::string s(trimmed(text));
    // Without this, blank text would pass: strtod consumes nothing, and `end` then equals the end
    // of the empty string.
    if (s.empty()) {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The whole text must be used up, so "1.5x" is refused although strtod reads 1.5 from it.
    return end == s.c_str() + s.size();
}

int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

// Appends to `out` as it goes, so a refusal can leave some bytes there. Padding is not required or
// counted, but a digit after '=' is refused.
bool decodeBase64(std::string_view text, std::string& out) {
    unsigned bits = 0;
    int count = 0;
    bool padded = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            continue;
        }
        if (c == '=') {
            padded = true;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padded) {
            return false;
        }
        // `count` is the number of low bits not yet written out; older bits above them are shifted
        // away or masked off. "TWE=" gives 19, 22, 4: after two digits 12 bits hold 'M' with 4
        // left, the third makes 10 bits and gives 'a', and the last 2 bits are dropped.
        bits = (bits << 6) | static_cast<unsigned>(d);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xff));
        }
    }
    return true;
}

// One open element: its kind and, for containers, the value being built.
struct Frame {
    Kind kind;
    Value value;         // dict / array being filled
    std::string key;     // a dict's key waiting for its value
    bool hasKey = false; // whether `key` is set
};

// Good for one run(): the stack, the counters, the root and the error are not reset between runs.
class Reader {
public:
    explicit Reader(const Limits& limits) : limits_(limits) {}

    bool run(std::string_view bytes, Value& out, std::string& error) {
        // The explicit encoding overrides the one the document declares. The smart pointer frees
        // the parser on every return path, while `parser_` is a borrowed copy for fail() and is
        // valid only during run().
        std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreate("UTF-8"),
                                                                       &XML_ParserFree);
        if (!parser) {
            error = "out of memory";
            return false;
        }
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &Reader::onStart, &Reader::onEnd);
        XML_SetCharacterDataHandler(parser_, &Reader::onText);
        XML_SetEntityDeclHandler(parser_, &Reader::onEntity);
        // Feed in pieces, so that a limit stops the parse early.
        constexpr std::size_t kChunk = 64 * 1024;
        std::size_t at = 0;
        // The last piece must be flagged as final so that expat reports a document that ends too
        // soon. 150000 bytes go in as 65536, 65536 and 18928, the third being final. Small pieces
        // also keep the length within expat's int.
        do {
            std::size_t n = std::min(kChunk, bytes.size() - at);
            bool last = at + n == bytes.size();
            if (XML_Parse(parser_, bytes.data() + at, static_cast<int>(n),
                          last ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
                // When fail() stopped the parse, expat reports only that it was aborted, so our
                // own reason wins. Expat's message and line number serve for malformed XML.
                if (error_.empty()) {
                    char line[128];
                    std::snprintf(line, sizeof line, "line %lu: %s",
                                  static_cast<unsigned long>(XML_GetCurrentLineNumber(parser_)),
                                  XML_ErrorString(XML_GetErrorCode(parser_)));
                    error_ = line;
                }
                error = error_;
                return false;
            }
            at += n;
        } while (at < bytes.size());
        if (!error_.empty()) {
            error = error_;
            return false;
        }
        // Well-formed XML can still hold nothing, as with an empty plist element.
        if (!haveRoot_) {
            error = "no value in the property list";
            return false;
        }
        out = std::move(root_);
        return true;
    }

private:
    // Keeps the first reason, because expat may still deliver a callback after being stopped, such
    // as the end of an empty element whose start was refused. The stop cannot be resumed and makes
    // XML_Parse return an error. Callers must return right after calling this.
    void fail(const std::string& why) {
        if (error_.empty()) {
            error_ = why;
        }
        XML_StopParser(parser_, XML_FALSE);
    }

    // Places a finished value into the open container (or as the root).
    void place(Value v) {
        if (stack_.empty() || stack_.back().kind == Kind::Plist) {
            if (haveRoot_) {
                fail("more than one value at the top");
                return;
            }
            root_ = std::move(v);
            haveRoot_ = true;
            return;
        }
        // end() has already popped the finished element, so the top of the stack is its parent.
        Frame& parent = stack_.back();
        if (parent.kind == Kind::Array) {
            parent.value.asValueVector().push_back(std::move(v));
        } else if (parent.kind == Kind::Dict) {
            if (!parent.hasKey) {
                fail("a dictionary value without a key");
                return;
            }
            parent.value.asValueMap()[parent.key] = std::move(v);
            // The key is used up; the next child of this dict must be a key again.
            parent.hasKey = false;
        } else {
            // Reached for a child of true or false, which take no text and so are not caught by
            // the `inText_` test in start().
            fail("a value inside a value");
        }
    }

    void start(const char* name) {
        // Counts every opening element, keys and the plist wrapper included. Exactly `maxElements`
        // are accepted.
        if (++elements_ > limits_.maxElements) {
            fail("too many elements");
            return;
        }
        Kind kind;
        if (!kindOf(name, kind)) {
            fail(std::string("unknown element <") + name + ">");
            return;
        }
        if (inText_) {
            fail("an element inside a text element");
            return;
        }
        // The <plist> wrapper is not a level of nesting.
        const bool wrapped = !stack_.empty() && stack_.front().kind == Kind::Plist;
        // The stack does not hold the new element yet. With a limit of 2 inside a plist, an
        // array's string sees 2 - 1 = 1 and passes, while a child of an array within an array sees
        // 2 and is refused. Keys and scalars count as a level as well.
        if (static_cast<int>(stack_.size()) - (wrapped ? 1 : 0) >= limits_.maxDepth) {
            fail("nested too deeply");
            return;
        }
        if (kind == Kind::Plist && !stack_.empty()) {
            fail("<plist> inside a value");
            return;
        }
        bool atTop = stack_.empty() || stack_.back().kind == Kind::Plist;
        // Refuses a second root as it opens, before its contents are built.
        if (kind != Kind::Plist && atTop && haveRoot_) {
            fail("more than one value at the top");
            return;
        }
        if (!stack_.empty() && stack_.back().kind == Kind::Dict) {
            bool isKey = kind == Kind::Key;
            // Keys and values must alternate. The two flags are equal in just the two bad cases: a
            // key while one is waiting, or a value while none is.
            if (isKey == stack_.back().hasKey) {
                fail(isKey ? "two keys in a row" : "a dictionary value without a key");
                return;
            }
        }
        Frame f{kind, Value(), std::string(), false};
        if (kind == Kind::Dict) {
            f.value = Value(ValueMap{});
        } else if (kind == Kind::Array) {
            f.value = Value(ValueVector{});
        }
        stack_.push_back(std::move(f));
        inText_ = hasText(kind);
        // One buffer is enough for the whole tree, since a text element cannot contain another
        // element. Clearing it here also makes it usable after end() has moved its contents away.
        text_.clear();
    }

    void end() {
        // An unknown empty element at the root gets here: start() refused it without pushing a
        // frame, yet expat still reports its end. Popping an empty stack would be undefined.
        if (stack_.empty()) {
            fail("unbalanced elements");
            return;
        }
        // The frame is taken off before its value is placed, because place() treats the top of the
        // stack as the parent.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        inText_ = false;
        switch (f.kind) {
        case Kind::Plist:
            return;
        case Kind::Dict:
            if (f.hasKey) {
                fail("a key without a value");
                return;
            }
            place(std::move(f.value));
            return;
        case Kind::Array:
            place(std::move(f.value));
            return;
        case Kind::Key:
            // start() lets a key open inside an array or at the top; it is refused here, when it
            // closes.
            if (stack_.empty() || stack_.back().kind != Kind::Dict) {
                fail("a key outside a dictionary");
                return;
            }
            // Key and string text is kept exactly as written, blanks included, unlike dates and
            // numbers, which are trimmed.
            stack_.back().key = std::move(text_);
            stack_.back().hasKey = true;
            return;
        case Kind::String:
            place(Value(std::move(text_)));
            return;
        case Kind::Date:
            place(Value(std::string(trimmed(text_))));
            return;
        case Kind::Integer: {
            long long v = 0;
            if (!parseInteger(text_, v)) {
                // With the option set, "99999999999999999999" is kept as a string, while "12x"
                // still fails. A hex number that is too large fails too, as looksLikeInteger()
                // accepts decimal digits only.
                if (limits_.integerOutOfRangeAsText && looksLikeInteger(text_)) {
                    place(Value(std::string(trimmed(text_))));
                    return;
                }
                // Quotes at most 40 bytes, so a huge text cannot swell the message.
                fail("not an integer: \"" + text_.substr(0, 40) + "\"");
                return;
            }
            place(Value(v));
            return;
        }
        case Kind::Real: {
            double d = 0;
            if (!parseReal(text_, d)) {
                fail("not a real number: \"" + text_.substr(0, 40) + "\"");
                return;
            }
            place(Value(d));
            return;
        }
        case Kind::True:
            place(Value(true));
            return;
        case Kind::False:
            place(Value(false));
            return;
        case Kind::Data: {
            std::string bytes;
            if (!decodeBase64(text_, bytes)) {
                fail("malformed base64 data");
                return;
            }
            // Stored as a string Value, just as string and date elements are, so the tree does not
            // record which of the three it came from.
            place(Value(std::move(bytes)));
            return;
        }
        }
    }

    // Expat may split one run of text over several calls, so pieces are appended and converted
    // only in end(). Between elements, only the white space of indentation is accepted.
    void text(const char* s, int len) {
        if (inText_) {
            text_.append(s, static_cast<std::size_t>(len));
            return;
        }
        for (int i = 0; i < len; ++i) {
            char c = s[i];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                fail("text outside a value");
                return;
            }
        }
    }

    // Expat takes plain function pointers, so these static functions pass each event to the Reader
    // registered through XML_SetUserData.
    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char**) {
        static_cast<Reader*>(user)->start(name);
    }
    static void XMLCALL onEnd(void* user, const XML_Char*) { static_cast<Reader*>(user)->end(); }
    static void XMLCALL onText(void* user, const XML_Char* s, int len) {
        static_cast<Reader*>(user)->text(s, len);
    }
    static void XMLCALL onEntity(void* user, const XML_Char*, int, const XML_Char*, int,
                                 const XML_Char*, const XML_Char*, const XML_Char*,
                                 const XML_Char*) {
        static_cast<Reader*>(user)->fail("entity declarations are not allowed");
    }

    // A reference, not a copy: the caller's Limits must outlive the Reader, as it does within
    // parse().
    const Limits& limits_;
    XML_Parser parser_ = nullptr;
    std::vector<Frame> stack_;
    std::string text_;
    bool inText_ = false;
    std::size_t elements_ = 0;
    Value root_;
    bool haveRoot_ = false;
    std::string error_;
};

void escape(std::string& out, const std::string& s) {
    // Unsigned, so that UTF-8 bytes from 0x80 up pass the 0x20 test below; as a negative char they
    // would be dropped.
    for (unsigned char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r') {
                out.push_back(static_cast<char>(c));
            }
        }
    }
}

void indent(std::string& out, int depth) {
    out.append(static_cast<std::size_t>(depth), '\t');
}

// Recurses once per level of nesting, with no depth limit of its own. Each value ends with a
// newline, and a Null writes nothing, so in an array the items after it move up one place.
void writeValue(std::string& out, const Value& v, int depth) {
    switch (v.getType()) {
    case Value::Type::Null:
        return;
    case Value::Type::Bool:
        indent(out, depth);
        out += v.asBool() ? "<true/>\n" : "<false/>\n";
        return;
    case Value::Type::Int:
        indent(out, depth);
        out += "<integer>" + std::to_string(v.asInt64()) + "</integer>\n";
        return;
    case Value::Type::Double: {
        char buf[40];
        double d = v.asDouble();
        // Fixed spellings, which strtod in parseReal() reads back, in place of whatever printf
        // would choose.
        if (std::isnan(d)) {
            std::snprintf(buf, sizeof buf, "nan");
        } else if (std::isinf(d)) {
            std::snprintf(buf, sizeof buf, d > 0 ? "+infinity" : "-infinity");
        } else {
            // 17 significant digits are enough to read back the same double; 0.1 is written as
            // 0.10000000000000001.
            std::snprintf(buf, sizeof buf, "%.17g", d);
        }
        indent(out, depth);
        out += std::string("<real>") + buf + "</real>\n";
        return;
    }
    case Value::Type::String:
        indent(out, depth);
        out += "<string>";
        escape(out, v.asString());
        out += "</string>\n";
        return;
    case Value::Type::Vector:
        indent(out, depth);
        out += "<array>\n";
        for (const Value& item : v.asValueVector()) {
            writeValue(out, item, depth + 1);
        }
        indent(out, depth);
        out += "</array>\n";
        return;
    case Value::Type::Map:
        indent(out, depth);
        out += "<dict>\n";
        for (const auto& [key, item] : v.asValueMap()) {
            // The key has to go along with its Null value: a key alone would be refused by the
            // reader.
            if (item.isNull()) {
                continue;
            }
            indent(out, depth + 1);
            out += "<key>";
            escape(out, key);
            out += "</key>\n";
            writeValue(out, item, depth + 1);
        }
        indent(out, depth);
        out += "</dict>\n";
        return;
    }
}

} // namespace

Parsed<Value> parse(std::string_view bytes, const Limits& limits) {
    if (bytes.empty()) {
        return parsedFailure<Value>("empty file");
    }
    // Checked before a parser is created, so an oversized input costs nothing; a size equal to the
    // limit is accepted.
    if (bytes.size() > limits.maxBytes) {
        return parsedFailure<Value>("file too large");
    }
    if (bytes.substr(0, 6) == "bplist") {
        return parsedFailure<Value>("a binary property list (only the XML form is read)");
    }
    Reader reader(limits);
    Parsed<Value> out;
    std::string error;
    // run() sets `out.value` only on success, so a failure leaves no half-built tree in the
    // result.
    if (!reader.run(bytes, out.value, error)) {
        out.fail(error);
    }
    return out;
}

std::string toXml(const Value& root) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    // A Null root leaves the plist element empty, which parse() refuses as having no value.
    writeValue(out, root, 0);
    out += "</plist>\n";
    return out;
}

} // namespace eng::plist

/*
 * Turns XML bytes into delegate calls through expat. A Session lives for one document: parse()
 * feeds it a file in pieces, parseString() feeds it one block, and the last piece is marked final.
 * Expat calls back into static functions that find their Session through the user pointer. Text is
 * collected until the next tag, or the end of the input, and delivered before that tag is
 * reported. An exception from the delegate is caught before it reaches expat, recorded, and turned
 * into a failed parse.
 */
#include "engine/services/XmlParser.h"

#include "engine/base/Log.h"
#include "engine/services/FileUtils.h"

#include <expat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace eng {

namespace {

constexpr const char* kTag = "XmlParser";
// Size of the pieces parse() feeds to expat: a file of 150 KB goes in as 64, 64 and 22 KB, only
// the last one final.
constexpr std::size_t kChunk = 64 * 1024;
// The game's XML files are a few kilobytes; a file beyond this is not one of them.
constexpr std::size_t kMaxFileBytes = 16u * 1024u * 1024u;

// One parse in progress: the expat parser, the delegate and the pending text.
class Session {
public:
    // A constructor has no result to return, so a null parser is kept as it is and the first
    // feed() reports it.
    Session(const std::string& encoding, XmlDelegate* delegate, const std::string& name)
        : parser_(XML_ParserCreate(encoding.c_str())), delegate_(delegate), name_(name) {
        if (parser_) {
            XML_SetUserData(parser_, this);
            XML_SetElementHandler(parser_, &Session::onStart, &Session::onEnd);
            XML_SetCharacterDataHandler(parser_, &Session::onText);
        }
    }
    ~Session() {
        if (parser_) {
            XML_ParserFree(parser_);
        }
    }
    // Expat holds this object's address as its user data and the destructor frees the parser, so a
    // copy would free it twice and callbacks would still reach the first object.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Feeds one chunk; false (logged) when the document is malformed.
    bool feed(const char* data, std::size_t len, bool last) {
        if (!parser_) {
            logf(kTag, "cannot create a parser for \"%s\"", name_.c_str());
            return false;
        }
        // An empty final piece must still enter the loop: expat learns only from a final call that
        // the input is over, and so rejects an empty document.
        while (len > 0 || last) {
            // XML_Parse() counts in int. A final block of 3,000,000,000 bytes goes in as
            // 2,147,483,647 bytes not marked final, then 852,516,353 marked final.
            int n = static_cast<int>(len > static_cast<std::size_t>(INT_MAX) ? INT_MAX : len);
            bool final = last && static_cast<std::size_t>(n) == len;
            if (XML_Parse(parser_, data, n, final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
                reportError();
                return false;
            }
            data += n;
            len -= static_cast<std::size_t>(n);
            if (final) {
                guarded([&] { flushText(); });
                // XML_Parse() has already succeeded here, so a throw from this last flush shows
                // only in failed_.
                if (failed_) {
                    reportError();
                }
                return !failed_;
            }
        }
        return true;
    }

private:
    void reportError() {
        // After a handler failure expat knows only that parsing was aborted, so the handler's own
        // message is logged instead.
        if (!callbackError_.empty()) {
            logf(kTag, "\"%s\": stopped by a handler: %s", name_.c_str(), callbackError_.c_str());
            return;
        }
        logf(kTag, "\"%s\" line %lu, column %lu: %s", name_.c_str(),
             static_cast<unsigned long>(XML_GetCurrentLineNumber(parser_)),
             static_cast<unsigned long>(XML_GetCurrentColumnNumber(parser_)),
             XML_ErrorString(XML_GetErrorCode(parser_)));
    }

    void flushText() {
        if (text_.empty()) {
            return;
        }
        // The pending text is moved out before the delegate runs, so the same run cannot be
        // delivered twice.
        std::string text;
        text.swap(text_);
        if (delegate_ && text.size() <= static_cast<std::size_t>(INT_MAX)) {
            delegate_->textHandler(text.data(), static_cast<int>(text.size()));
        }
    }

    // Runs a delegate call; an exception stops the parse instead of unwinding
    // through expat.
    template <typename F> void guarded(F&& f) {
        // Expat may still make a callback after being stopped, such as the end of an empty element
        // whose start handler threw. Dropping it keeps the first error's message and leaves the
        // delegate alone.
        if (failed_) {
            return;
        }
        try {
            f();
        } catch (const std::exception& e) {
            fail(e.what());
        } catch (...) {
            fail("unknown exception");
        }
    }
    void fail(const char* what) {
        failed_ = true;
        // Never left empty, because reportError() tells a handler failure from malformed XML by
        // this string.
        callbackError_ = what && *what ? what : "exception";
        XML_StopParser(parser_, XML_FALSE);
    }

    static void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attrs) {
        auto* s = static_cast<Session*>(user);
        s->guarded([&] {
            // Text before this tag goes first: <a>x<b> reports start a, text x, start b.
            s->flushText();
            if (!s->delegate_) {
                return;
            }
            XmlAttributes list;
            // Expat passes names and values alternately in one array that ends with a null name.
            for (const XML_Char** a = attrs; a && a[0] && a[1]; a += 2) {
                list.emplace_back(a[0], a[1]);
            }
            s->delegate_->startElement(name, list);
        });
    }
    static void XMLCALL onEnd(void* user, const XML_Char* name) {
        auto* s = static_cast<Session*>(user);
        s->guarded([&] {
            s->flushText();
            if (s->delegate_) {
                s->delegate_->endElement(name);
            }
        });
    }
    static void XMLCALL onText(void* user, const XML_Char* text, int len) {
        auto* s = static_cast<Session*>(user);
        if (len > 0) {
            // Appending can throw when memory runs out, so it is guarded like a delegate call.
            s->guarded([&] { s->text_.append(text, static_cast<std::size_t>(len)); });
        }
    }

    XML_Parser parser_;
    XmlDelegate* delegate_;
    std::string name_;
    std::string text_;
    bool failed_ = false;
    std::string callbackError_;
};

} // namespace

// Returns a pointer into the list itself, valid only while the list lives unchanged.
const std::string* findAttribute(const XmlAttributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

XmlParser::XmlParser(std::string encoding) : encoding_(std::move(encoding)) {}

bool XmlParser::parse(const std::string& fullPath) {
    // Only a regular file of a sensible size: never a pipe, a device or a folder.
    std::string bytes;
    std::string error;
    if (!FileUtils::readRegularFile(fullPath, kMaxFileBytes, bytes, error)) {
        logf(kTag, "cannot read \"%s\": %s", fullPath.c_str(), error.c_str());
        return false;
    }
    Session session(encoding_, delegate_, fullPath);
    std::string_view rest(bytes);
    // The body runs at least once, so an empty file still gets its final call and fails as
    // malformed.
    do {
        std::string_view piece = rest.substr(0, kChunk);
        rest.remove_prefix(piece.size());
        if (!session.feed(piece.data(), piece.size(), rest.empty())) {
            return false;
        }
    } while (!rest.empty());
    return true;
}

bool XmlParser::parseString(std::string_view xml, const std::string& name) {
    Session session(encoding_, delegate_, name);
    return session.feed(xml.data(), xml.size(), true);
}

} // namespace eng

#pragma once
// Streaming (SAX) XML reading over expat.
//
// A parse reports the document to a delegate as it goes: the start of each element
// with its attributes in document order, each run of text, the end of each
// element. The text between two tags arrives as one textHandler() call, entity
// references resolved, exactly as written (no trimming) — expat's own line-by-line
// and entity-by-entity pieces are joined first. Whitespace between elements is
// text too. The delegate must outlive the parse; an exception thrown by a delegate
// stops the parse, which then fails.
//
// On a missing file, one that is not a regular file or holds over 16 MB, or malformed
// XML parse() returns false and logs one line naming the file; the callbacks already
// made stand.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// The value of attribute `name`, or null when the element has none.
const std::string* findAttribute(const XmlAttributes& attributes, std::string_view name);

class XmlDelegate {
public:
    virtual ~XmlDelegate() = default;
    virtual void startElement(const std::string& name, const XmlAttributes& attributes) {
        (void)name;
        (void)attributes;
    }
    virtual void endElement(const std::string& name) { (void)name; }
    // `s` holds `len` bytes of UTF-8 and is not NUL-terminated.
    virtual void textHandler(const char* s, int len) {
        (void)s;
        (void)len;
    }
};

class XmlParser {
public:
    // `encoding` overrides the document's own declaration; the game's files are UTF-8.
    explicit XmlParser(std::string encoding = "UTF-8");

    // Not owned; may be null (the document is then only checked).
    void setDelegate(XmlDelegate* delegate) { delegate_ = delegate; }
    XmlDelegate* getDelegate() const { return delegate_; }

    // Parses the file at `fullPath`, streaming it in chunks.
    bool parse(const std::string& fullPath);
    // Parses a document held in memory; `name` labels it in the log.
    bool parseString(std::string_view xml, const std::string& name = "(string)");

private:
    std::string encoding_;
    XmlDelegate* delegate_ = nullptr;
};

} // namespace eng

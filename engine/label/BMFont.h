#pragma once
// A loaded bitmap font: the parsed description plus its page textures, and the
// process-wide font cache that labels share.

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/label/BMFontData.h"
#include "engine/render/Texture.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class BMFont : public Ref {
public:
    // Loads a .fnt file (a resource name or path) and its pages (relative to the
    // .fnt's folder). Autoreleased, or nullptr with one log line.
    static BMFont* create(const std::string& fntFile);

    const BMFontData& data() const { return data_; }
    // The texture of page `i`; nullptr for a page that did not load.
    Texture* page(int i) const;
    const std::string& getPath() const { return path_; }

    bool init(const std::string& fntFile);

private:
    BMFontData data_;
    std::vector<RefPtr<Texture>> pages_;
    std::string path_;
};

class FontCache {
public:
    // The cached font for `fntFile`, loading it on first use; nullptr (one log
    // line per attempt) when it cannot be loaded.
    static BMFont* getBMFont(const std::string& fntFile);
    static void removeAll();
};

} // namespace eng

/*
 * Keeps an edit box's text in a string and reports the end of editing through a callback. Both
 * commit and cancel end in that callback, whose receiver reads the result with wasCancelled and
 * getText.
 */
#include "platform/vstgui/BufferEditBox.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace VSTGUI {

namespace {

// No window: the box is its text; whoever types calls setText, then commit.
class BufferEditBox : public NativeEditBox {
public:
    BufferEditBox(const char* text, std::function<void()> onDone)
        : m_text(text != nullptr ? text : ""), m_onDone(std::move(onDone)) {
        if (m_text.size() > kLimit) m_text.resize(kLimit);
    }

    // Cuts the text to fit and terminates it: size 8 yields at most 7 bytes of text. A null buffer
    // or a size below 1 is left alone.
    void getText(char* utf8, int size) const override {
        if (utf8 == nullptr || size <= 0) return;
        const std::size_t count = std::min(m_text.size(), static_cast<std::size_t>(size - 1));
        std::memcpy(utf8, m_text.data(), count);
        utf8[count] = '\0';
    }

    void setText(const char* utf8) override {
        m_text = utf8 != nullptr ? utf8 : "";
        if (m_text.size() > kLimit) m_text.resize(kLimit);
    }

    void commit() override {
        // The callback usually destroys this box; copy it first.
        std::function<void()> done = m_onDone;
        // No member may be touched after this call, since the box may be gone.
        if (done) done();
    }

    void cancel() override {
        // Must be set before commit, because the callback may ask for it and may destroy the box.
        m_bCancelled = true;
        commit();
    }

    bool wasCancelled() const override { return m_bCancelled; }

private:
    bool m_bCancelled = false;
    // Limit in bytes, without terminator, applied by the constructor and setText alike.
    static constexpr std::size_t kLimit = 255;
    std::string m_text;
    std::function<void()> m_onDone;
};

}  // namespace

// Only the text of the appearance is used here; an empty onDone is accepted, as commit tests it.
NativeEditBox* createBufferEditBox(const NativeEditBox::Appearance& appearance, std::function<void()> onDone) {
    return new BufferEditBox(appearance.text, std::move(onDone));
}

}  // namespace VSTGUI

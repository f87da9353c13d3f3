/*
 * Lets a test inspect message boxes in the order they were shown and choose the one answer given
 * to all of them.
 */
#pragma once
// Captures every message box shown while it lives, instead of showing it.

#include <string>
#include <vector>

namespace testsupport {

struct CapturedMessageBox {
    std::string text;
    std::string caption;
    unsigned int flags;
};

class MessageBoxCapture {
public:
    explicit MessageBoxCapture(int answer = 1);
    ~MessageBoxCapture();
    // The hook holds this object's address, so it must stay where it was built.
    MessageBoxCapture(const MessageBoxCapture&) = delete;
    MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

    const std::vector<CapturedMessageBox>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    static int hook(void* user, const char* text, const char* caption, unsigned int flags);

    std::vector<CapturedMessageBox> m_boxes;
    int m_nAnswer;
};

}  // namespace testsupport

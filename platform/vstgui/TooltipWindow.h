#pragma once
// The pop-up that shows a tooltip: a "tooltips_class32" window without a parent on
// Windows; elsewhere it only records what it would show.

#include "platform/vstgui/CRect.h"

#include <string>

namespace VSTGUI {

class CFrame;

class TooltipWindow {
public:
    static TooltipWindow* create(CFrame& frame);
    virtual ~TooltipWindow() = default;

    // The text is UTF-8; the rectangle is in frame coordinates.
    void show(const char* utf8, const CRect& rect) {
        m_text = utf8 != nullptr ? utf8 : "";
        m_rect = rect;
        m_bShown = true;
        platformShow();
    }
    void hide() {
        if (!m_bShown) return;
        m_bShown = false;
        platformHide();
    }
    bool isShown() const { return m_bShown; }
    const std::string& getText() const { return m_text; }
    const CRect& getRect() const { return m_rect; }

protected:
    virtual void platformShow() = 0;
    virtual void platformHide() = 0;

    std::string m_text;
    CRect m_rect;
    bool m_bShown = false;
};

}  // namespace VSTGUI

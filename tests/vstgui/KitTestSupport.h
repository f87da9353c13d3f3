#pragma once
// Helpers for the kit and custom-control tests: listeners and editors that record what
// reaches them, bitmaps made in code, and golden-image comparison.

#include "platform/vstgui/BitmapPng.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControl.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/VSTGUIEditorInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include "platform/os/Win32Compat.h"
#endif

namespace kittest {

using namespace VSTGUI;

struct Report {
    CControl* control;
    float value;  // getValue() when the report arrived
};

// Records every listener call in order ("begin", "change", "end").
class RecordingListener : public CControlListener {
public:
    void valueChanged(CControl* control) override {
        reports.push_back(Report{control, control->getValue()});
        events.push_back("change");
    }
    long controlModifierClicked(CControl*, long button) override {
        modifierClicks.push_back(button);
        return swallowModifierClicks ? 1 : 0;
    }
    void controlBeginEdit(CControl*) override { events.push_back("begin"); }
    void controlEndEdit(CControl*) override { events.push_back("end"); }

    int count(const std::string& kind) const {
        int n = 0;
        for (const std::string& e : events) n += e == kind ? 1 : 0;
        return n;
    }
    void clear() {
        reports.clear();
        events.clear();
        modifierClicks.clear();
    }

    std::vector<Report> reports;
    std::vector<std::string> events;
    std::vector<long> modifierClicks;
    bool swallowModifierClicks = false;
};

// An editor interface with a chosen knob mode that records the edit gestures.
class RecordingEditor : public VSTGUIEditorInterface {
public:
    explicit RecordingEditor(long mode = kCircularMode) : knobMode(mode) {}
    long getKnobMode() const override { return knobMode; }
    void beginEdit(long index) override { begins.push_back(index); }
    void endEdit(long index) override { ends.push_back(index); }
    void doIdleStuff() override { ++idleCalls; }

    long knobMode;
    std::vector<long> begins;
    std::vector<long> ends;
    int idleCalls = 0;
};

inline std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    // Premultiplied, as the kit stores pixels.
    return (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
}

// A bitmap with alpha whose pixel (x, y) is pixel(x, y); the caller owns one reference.
inline CBitmap* makeBitmap(CCoord width, CCoord height, const std::function<std::uint32_t(CCoord, CCoord)>& pixel) {
    auto* bitmap = new CBitmap(width, height);
    bitmap->setNoAlpha(false);
    std::uint32_t* pixels = bitmap->getPixels();
    if (pixels == nullptr) return bitmap;
    for (CCoord y = 0; y < height; ++y)
        for (CCoord x = 0; x < width; ++x) pixels[y * width + x] = pixel(x, y);
    return bitmap;
}

inline CBitmap* solidBitmap(CCoord width, CCoord height, std::uint32_t color) {
    return makeBitmap(width, height, [color](CCoord, CCoord) { return color; });
}

inline std::uint32_t pixelAt(const CBitmap& bitmap, CCoord x, CCoord y) {
    const std::uint32_t* pixels = bitmap.getPixels();
    return pixels != nullptr ? pixels[y * bitmap.getWidth() + x] : 0u;
}

// Mouse gestures as the frame receives them from the window.
inline CMouseEventResult press(CView& target, CCoord x, CCoord y, long buttons = kLButton) {
    CPoint where(x, y);
    return target.onMouseDown(where, buttons);
}
inline CMouseEventResult move(CView& target, CCoord x, CCoord y, long buttons = kLButton) {
    CPoint where(x, y);
    return target.onMouseMoved(where, buttons);
}
inline CMouseEventResult release(CView& target, CCoord x, CCoord y, long buttons = 0) {
    CPoint where(x, y);
    return target.onMouseUp(where, buttons);
}

// Compares a drawn bitmap with tests/<suite>/golden/<name>.png. A pixel differs when a
// channel differs by more than channelTolerance; at most maxDifferentPixels may differ.
// With QUARVEL_UPDATE_GOLDEN set the image is written as the new fixture instead.
inline void expectMatchesGolden(const CBitmap& drawn, const std::string& directory, const std::string& name,
                                int channelTolerance, int maxDifferentPixels) {
    const std::string path = directory + "/" + name + ".png";
    if (std::getenv("QUARVEL_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(writeBitmapPng(drawn, path.c_str())) << path;
        return;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << "missing golden image " << path
                             << "; run the test with QUARVEL_UPDATE_GOLDEN=1 to create it";
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);

    // Compare straight colour, as stored in the file.
    const std::vector<unsigned char> mine = encodeBitmapPng(drawn);
    std::vector<std::uint32_t> expected;
    std::vector<std::uint32_t> actual;
    CCoord ew = 0, eh = 0, aw = 0, ah = 0;
    ASSERT_TRUE(CBitmap::decodePng(bytes.data(), bytes.size(), expected, ew, eh)) << path;
    ASSERT_TRUE(CBitmap::decodePng(mine.data(), mine.size(), actual, aw, ah));
    ASSERT_EQ(ew, aw) << name;
    ASSERT_EQ(eh, ah) << name;
    int different = 0;
    int worst = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        int largest = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const int e = static_cast<int>((expected[i] >> shift) & 0xFFu);
            const int a = static_cast<int>((actual[i] >> shift) & 0xFFu);
            largest = std::max(largest, std::abs(e - a));
        }
        worst = std::max(worst, largest);
        if (largest > channelTolerance) ++different;
    }
    EXPECT_LE(different, maxDifferentPixels) << name << ": " << different << " pixels differ by more than "
                                             << channelTolerance << " (largest difference " << worst << ")";
}

#ifdef _WIN32

// Delivers every message waiting for this thread's windows.
inline void pumpMessages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// A frame of the given size inside a top-level window standing in for the host's.
// Needs a window station with a display (wine under Xvfb); skipped without one.
class HostWindowTest : public ::testing::Test {
protected:
    HostWindowTest(CCoord width, CCoord height, long knobMode = kCircularMode)
        : editor(knobMode), m_nWidth(width), m_nHeight(height) {}

    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no display for windows";
        host = CreateWindowExW(0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 320, 240, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
        if (host == nullptr) GTEST_SKIP() << "no window station to open windows on";
        frame = new CFrame(CRect(0, 0, m_nWidth, m_nHeight), host, &editor);
        frameWindow = static_cast<HWND>(frame->getSystemWindow());
    }
    void TearDown() override {
        delete frame;
        if (host != nullptr) DestroyWindow(host);
        pumpMessages();
    }

    RecordingEditor editor;
    HWND host = nullptr;
    HWND frameWindow = nullptr;
    CFrame* frame = nullptr;

private:
    CCoord m_nWidth;
    CCoord m_nHeight;
};

#endif

}  // namespace kittest

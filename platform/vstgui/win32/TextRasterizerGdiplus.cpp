#include "platform/vstgui/TextRasterizer.h"

#include "platform/vstgui/TextEngineSession.h"
#include "platform/vstgui/VSTGUIConstants.h"
#include "platform/vstgui/win32/Win32Internal.h"

// GDI+ needs the OLE property types that the lean Windows headers leave out, first.
#include <objidl.h>

#include <gdiplus.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace VSTGUI {

namespace {

int gdiplusStyle(long faceBits) {
    // With several face bits only the last of bold, italic, underline counts.
    int style = Gdiplus::FontStyleRegular;
    if (faceBits & kBoldFace) style = Gdiplus::FontStyleBold;
    if (faceBits & kItalicFace) style = Gdiplus::FontStyleItalic;
    if (faceBits & kUnderlineFace) style = Gdiplus::FontStyleUnderline;
    return style;
}

// A font with its ascent and descent in pixels. The font is declared after its family and so is
// destroyed before it.
struct PreparedFont {
    std::unique_ptr<Gdiplus::FontFamily> family;
    std::unique_ptr<Gdiplus::Font> font;
    int style = Gdiplus::FontStyleRegular;
    float ascent = 0.f;
    float descent = 0.f;
};

bool prepare(const TextStyle& style, PreparedFont& out) {
    if (style.pixelSize <= 0) return false;
    // The face asked for, else the first sans-serif face the system has.
    const std::wstring asked = win32::widen(style.face != nullptr && *style.face != '\0' ? style.face : "Arial");
    const wchar_t* const candidates[] = {asked.c_str(),           L"Arial",      L"Liberation Sans", L"Tahoma",
                                         L"Microsoft Sans Serif", L"DejaVu Sans"};
    for (const wchar_t* face : candidates) {
        out.family.reset(new Gdiplus::FontFamily(face));
        if (out.family->IsAvailable()) break;
        out.family.reset();
    }
    if (out.family == nullptr) {
        const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
        if (generic == nullptr || !generic->IsAvailable()) return false;
        out.family.reset(generic->Clone());
        if (out.family == nullptr) return false;
    }
    out.style = gdiplusStyle(style.faceBits);
    out.font.reset(new Gdiplus::Font(out.family.get(), static_cast<Gdiplus::REAL>(style.pixelSize), out.style,
                                     Gdiplus::UnitPixel));
    if (!out.font->IsAvailable()) return false;
    const float em = static_cast<float>(out.family->GetEmHeight(out.style));
    if (em <= 0.f) return false;
    out.ascent = static_cast<float>(out.family->GetCellAscent(out.style)) * static_cast<float>(style.pixelSize) / em;
    out.descent = static_cast<float>(out.family->GetCellDescent(out.style)) * static_cast<float>(style.pixelSize) / em;
    return true;
}

std::unique_ptr<Gdiplus::StringFormat> typographicFormat() {
    // The shared format is cloned before its flags change. Measuring leaves out trailing spaces by
    // default; with the flag they count towards the advance.
    std::unique_ptr<Gdiplus::StringFormat> format(Gdiplus::StringFormat::GenericTypographic()->Clone());
    format->SetFormatFlags(format->GetFormatFlags() | Gdiplus::StringFormatFlagsMeasureTrailingSpaces);
    return format;
}

int advanceOf(const std::wstring& text, const PreparedFont& font) {
    if (text.empty()) return 0;
    // Measuring needs a Graphics but draws nothing, so a bitmap of one pixel is enough.
    Gdiplus::Bitmap scratch(1, 1, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&scratch);
    auto format = typographicFormat();
    Gdiplus::RectF bounds;
    graphics.MeasureString(text.c_str(), -1, font.font.get(), Gdiplus::PointF(0.f, 0.f), format.get(), &bounds);
    return static_cast<int>(std::lround(bounds.Width));
}

}  // namespace

bool rasterizeText(const char* utf8, const TextStyle& style, TextMask& out) {
    out = TextMask{};
    // Within a frame's session this only counts; text drawn with no frame open starts
    // and stops GDI+ around itself.
    const TextEngineSession session;
    if (!session.running()) return false;
    PreparedFont font;
    if (!prepare(style, font)) return false;
    const std::wstring text = win32::widen(utf8);
    out.advance = advanceOf(text, font);
    if (text.empty()) return true;

    // Room for overhangs (italics) on both sides.
    const int pad = style.pixelSize / 2 + 2;
    const int width = out.advance + 2 * pad;
    const int top = static_cast<int>(std::ceil(font.ascent)) + 1;
    const int height = top + static_cast<int>(std::ceil(font.descent)) + 2;
    Gdiplus::Bitmap canvas(width, height, PixelFormat32bppARGB);
    {
        Gdiplus::Graphics graphics(&canvas);
        graphics.Clear(Gdiplus::Color(255, 0, 0, 0));
        graphics.SetTextRenderingHint(style.antialias ? Gdiplus::TextRenderingHintAntiAliasGridFit
                                                      : Gdiplus::TextRenderingHintSingleBitPerPixelGridFit);
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        auto format = typographicFormat();
        const Gdiplus::PointF origin(static_cast<Gdiplus::REAL>(pad),
                                     static_cast<Gdiplus::REAL>(top) - static_cast<Gdiplus::REAL>(font.ascent));
        graphics.DrawString(text.c_str(), -1, font.font.get(), origin, format.get(), &white);
    }
    Gdiplus::BitmapData data;
    Gdiplus::Rect all(0, 0, width, height);
    if (canvas.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
    out.width = width;
    out.height = height;
    out.left = -pad;
    out.top = -top;
    out.coverage.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(data.Scan0) +
                                                                 static_cast<std::ptrdiff_t>(y) * data.Stride);
        for (int x = 0; x < width; ++x)
            out.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((row[x] >> 8) & 0xFFu);
    }
    canvas.UnlockBits(&data);
    return true;
}

// A failure and an empty text both give 0.
int measureText(const char* utf8, const TextStyle& style) {
    const TextEngineSession session;
    if (!session.running()) return 0;
    PreparedFont font;
    if (!prepare(style, font)) return 0;
    return advanceOf(win32::widen(utf8), font);
}

}  // namespace VSTGUI

#include "platform/vstgui/TextEngineSession.h"

#include <atomic>

namespace VSTGUI {

namespace {
std::atomic<int> g_nSessions{0};
}

// FreeType needs no start; the count is kept for the same tests on both builds.
TextEngineSession::TextEngineSession() : m_bRunning(true) { ++g_nSessions; }

TextEngineSession::~TextEngineSession() { --g_nSessions; }

int TextEngineSession::count() { return g_nSessions.load(); }

}  // namespace VSTGUI

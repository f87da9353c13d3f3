#pragma once
// Keeps the platform's text engine running while a session object lives. On Windows that
// is GDI+: it starts with the first session (the first frame, that is the first editor
// window) and shuts down with the last, on the thread that ends it, so never from the
// library's unload, which runs under the loader lock. Elsewhere a session does nothing.
//
// Threads: sessions may start and end on any thread; the count is kept under a lock.

namespace VSTGUI {

class TextEngineSession {
public:
    TextEngineSession();
    ~TextEngineSession();
    TextEngineSession(const TextEngineSession&) = delete;
    TextEngineSession& operator=(const TextEngineSession&) = delete;

    // The engine started and can be used.
    bool running() const { return m_bRunning; }
    // Sessions alive in the process (for tests).
    static int count();

private:
    bool m_bRunning;
};

}  // namespace VSTGUI

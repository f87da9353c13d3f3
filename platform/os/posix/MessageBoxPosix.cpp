#include <cstdio>

namespace os {

// No desktop to show a box on: the text goes to the console, answered as OK.
int showNativeMessageBox(const char* text, const char* caption, unsigned int /*flags*/) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    std::fflush(stderr);
    return 1;
}

}  // namespace os

#pragma once
// Tooltip texts of the description made UTF-8 for the GUI kit.

// utf8: the description's texts are UTF-8 already and are taken unchanged (cut to fit);
// otherwise the text is in the system code page and goes through UTF-16. out holds
// outBytes bytes. False, with an empty text, when there is nothing to show or the text
// cannot be converted within the bounds.
bool makeToolTipText(const char* text, bool utf8, char* out, int outBytes);

#pragma once

// When ok is false, shows a topmost error box without owner window with text and caption
// ("Assertion" when caption is null) and returns when the user has closed it.
void assertMessage(bool ok, const char* text, const char* caption = nullptr);

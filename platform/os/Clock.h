#pragma once
// Elapsed time in milliseconds for the runtime's clock(): on Windows clock() itself counts
// elapsed milliseconds; elsewhere clock() counts processor time, so a steady clock stands in.

namespace os {

long clockMilliseconds();

}  // namespace os

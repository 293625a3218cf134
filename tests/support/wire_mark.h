// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

class PtyPeer;
class TForm1;

// What the board has received so far, up to a marker line that the form sends now (the
// marker not included). A test that expects nothing on the wire learns it without waiting
// out a time: anything sent earlier arrives before the marker.
std::string SentBeforeMark(TForm1& form, PtyPeer& peer);

}  // namespace korvane

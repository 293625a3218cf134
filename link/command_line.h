// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace korvane {

class TComPortN;

// Puts one command line on the wire: each character as a write of its own, then the line
// end. Throws the port's EComPort when a write fails; the bytes before it stay sent.
void WriteCommandLine(TComPortN& port, const std::string& line);

// The line that sets the frequency, written with three decimals: "SET_FRQ=1000.000".
std::string FrequencyLine(double frequency);

}  // namespace korvane

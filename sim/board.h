// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "link/com_names.h"

namespace korvane::sim {

// The generator board's side of the line protocol: takes the bytes the program sends and
// returns the bytes it answers. Command lines end with CR (LF is ignored); every answer is
// a line ended by CR LF.
class BoardLogic {
 public:
  struct Options {
    bool verifyFail = false;    // every upload ends in "VERIFY=ERR"
    bool silent = false;        // answers nothing at all
    bool garbage = false;       // answers every line with junk that is no reply
    bool answerAll = false;     // answers the values of an upload too, with OK
    bool earlyVerdict = false;  // answers USER_WAVE_START with "VERIFY=OK"
  };

  BoardLogic() = default;
  explicit BoardLogic(Options options) : options_(options) {}

  // Handles every complete line in bytes; an unfinished line waits for the rest.
  std::string Receive(std::string_view bytes);
  // Forgets the bytes of a line that has not ended.
  void DropUnfinishedLine() { line_.clear(); }
  // Command lines received so far, empty ones not counted.
  long LinesReceived() const { return linesReceived_; }

  // The board's current settings, as the last accepted commands left them.
  int Wave() const { return wave_; }
  const std::string& Frequency() const { return frequency_; }
  int Amplitude() const { return amplitude_; }
  int Offset() const { return offset_; }

 private:
  enum class Upload { Idle, Width, Data, Verify };
  // The answer to one command line, without its line end; empty for none.
  std::string Answer(const std::string& line);
  std::string UploadAnswer(const std::string& line);

  Options options_;
  std::string line_;
  long linesReceived_ = 0;
  int wave_ = 0;
  std::string frequency_ = "100.0";
  int amplitude_ = 2000;
  int offset_ = 0;
  Upload upload_ = Upload::Idle;
  int width_ = 0;
  std::vector<int> samples_;
  size_t verified_ = 0;
  bool mismatch_ = false;
};

// The port number a board registers unless told another: the last, which a real board
// (COM1 up) takes last.
inline constexpr int kDefaultCom = kComPortCount;

// The text of korvane-sim --help: the options and how the board answers.
std::string HelpText();

}  // namespace korvane::sim

// SPDX-License-Identifier: MIT
#include "sim/board.h"

#include <optional>

#include "link/protocol.h"

namespace korvane::sim {

namespace {

using namespace std::string_view_literals;

// Plays the generator board's side of the line protocol. Receive gathers bytes into lines and
// passes each non-empty one to Answer, which handles HELP and the four settings and leaves the
// rest to UploadAnswer. That one steps upload_ from width through data and verify back to idle and
// collects what the final verdict needs. Unfinished lines and uploads stay in the object, so
// either may be spread over many calls.
constexpr const char* kOk = "OK";
constexpr const char* kErr = "ERR";
constexpr const char* kLineEnd = "\r\n";
// Bytes that a reply's framing drops around printable junk: "[2J~no#reply" is what is left.
constexpr std::string_view kGarbage = "\x1b[2J\x01\xff~no#\x00reply\x7f\n"sv;

bool StartsWith(const std::string& line, const char* keyword, std::string* argument) {
  const std::string_view key(keyword);
  // The compare stops at the line's end, so a line shorter than the keyword just differs; argument
  // is written only on a match.
  if (line.compare(0, key.size(), key) != 0) return false;
  *argument = line.substr(key.size());
  return true;
}

bool AllDigits(std::string_view text) {
  // Without this, "SET_WAVE=" with nothing after it would pass and be read as 0.
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A whole number of 1 to 5 digits within min..max.
std::optional<int> Whole(std::string_view text, int min, int max) {
  // Five digits reach 99999 at most, so the sum below cannot overflow an int. Leading zeros count
  // towards the five: "00004" is 4, "000004" is refused.
  if (!AllDigits(text) || text.size() > 5) return std::nullopt;
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  if (value < min || value > max) return std::nullopt;
  return value;
}

// A frequency "digits[.digits]" from 1.0 to 50000.0 Hz, compared digit by digit so no
// rounding plays a part.
bool ValidFrequency(const std::string& text) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // A dot needs digits on both sides, so "50." and ".5" fail; a second dot ends up in fraction and
  // fails there.
  if (!AllDigits(whole) || (dot != std::string::npos && !AllDigits(fraction))) return false;
  const size_t first = whole.find_first_not_of('0');
  if (first == std::string::npos) return false;  // below 1
  const std::string significant = whole.substr(first);
  // With leading zeros gone, length alone settles it: up to four digits is at most 9999, six or
  // more at least 100000.
  if (significant.size() != 5) return significant.size() < 5;
  // Texts of equal length sort like their numbers: "49999" comes before "50000".
  if (significant != "50000") return significant < "50000";
  // At the upper bound itself only zeros may follow: "50000" and "50000.00" pass, "50000.01" does
  // not.
  return fraction.find_first_not_of('0') == std::string::npos;
}

}  // namespace

std::string BoardLogic::Receive(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\n') continue;
    if (c != '\r') {
      line_ += c;
      continue;
    }
    std::string line;
    // Emptied before the line is handled, so the next byte starts a fresh one.
    line.swap(line_);
    if (line.empty()) continue;
    ++linesReceived_;
    std::string answer = Answer(line);
    // From here on only the reply changes: the line has already been counted and acted on. Garbage
    // replaces even an empty answer, and silent wins over both.
    if (answer.empty() && options_.answerAll) answer = kOk;
    if (options_.garbage) answer = kGarbage;
    if (!options_.silent && !answer.empty()) out += answer + kLineEnd;
  }
  return out;
}

std::string BoardLogic::Answer(const std::string& line) {
  std::string argument;
  if (line == "HELP") {
    // Line ends go only between the lines here; Receive adds the last one.
    return std::string("DDS generator board, commands:") + kLineEnd +
           "SET_WAVE=<0..4> SET_FRQ=<1.0..50000.0> SET_AMP=<0..4095> SET_OFF=<0..4095>" + kLineEnd +
           "USER_WAVE_WIDTH=<1..12> USER_WAVE_START DA=<0..4095> ..." + kLineEnd +
           "USER_WAVE_VERIFY VF=<0..4095> ... USER_WAVE_STOP";
  }
  // The settings that take a whole number, each with its range.
  const struct {
    const char* keyword;
    int min, max;
    int BoardLogic::*value;
  } wholeSettings[] = {
      {protocol::kSetWave, 0, 4, &BoardLogic::wave_},
      {protocol::kSetAmp, 0, 4095, &BoardLogic::amplitude_},
      {protocol::kSetOff, 0, 4095, &BoardLogic::offset_},
  };
  for (const auto& setting : wholeSettings) {
    if (!StartsWith(line, setting.keyword, &argument)) continue;
    const auto value = Whole(argument, setting.min, setting.max);
    if (!value) return kErr;
    this->*setting.value = *value;
    return kOk;
  }
  if (StartsWith(line, protocol::kSetFrq, &argument)) {
    if (!ValidFrequency(argument)) return kErr;
    frequency_ = argument;
    return kOk;
  }
  return UploadAnswer(line);
}

std::string BoardLogic::UploadAnswer(const std::string& line) {
  std::string argument;
  if (StartsWith(line, protocol::kUserWaveWidth, &argument)) {
    const auto width = Whole(argument, 1, 12);
    if (!width) return kErr;
    // A width is taken in any phase; sent in the middle of an upload it abandons that one, and a
    // new START must follow.
    width_ = *width;
    upload_ = Upload::Width;
    return kOk;
  }
  if (line == protocol::kUserWaveStart) {
    // STOP returns to Idle, so each upload has to send its width again.
    if (upload_ != Upload::Width) return kErr;
    upload_ = Upload::Data;
    samples_.clear();
    mismatch_ = false;
    return options_.earlyVerdict ? protocol::kVerifyOk : kOk;
  }
  if (line == protocol::kUserWaveVerify) {
    if (upload_ != Upload::Data) return kErr;
    upload_ = Upload::Verify;
    verified_ = 0;
    return kOk;
  }
  // A value is collected during the data phase and compared during the verify phase.
  const bool data = StartsWith(line, protocol::kData, &argument);
  if (data || StartsWith(line, protocol::kVerifyData, &argument)) {
    const auto value = Whole(argument, 0, 4095);
    if (upload_ != (data ? Upload::Data : Upload::Verify) || !value) {
      // A bad or misplaced value spoils a running upload until the next START clears the flag;
      // while idle it only gets ERR.
      mismatch_ = mismatch_ || upload_ != Upload::Idle;
      return kErr;
    }
    if (data) {
      samples_.push_back(*value);
    } else {
      // verified_ is the index of the next sample to compare. The bounds test comes first, so a
      // value beyond the last sample counts as a mismatch and reads nothing outside the vector.
      if (verified_ >= samples_.size() || samples_[verified_] != *value) mismatch_ = true;
      ++verified_;
    }
    return {};
  }
  if (line == protocol::kUserWaveStop) {
    if (upload_ == Upload::Idle) return kErr;
    // Comparing the counts catches a verify phase that ended early: three values collected and two
    // compared is an error even if both matched. Width 3 leaves room for 1 << 3 = 8 samples, so a
    // ninth fails here, not when it arrives.
    const bool good = !options_.verifyFail && !mismatch_ && upload_ == Upload::Verify &&
                      !samples_.empty() && verified_ == samples_.size() &&
                      samples_.size() <= (size_t{1} << width_);
    upload_ = Upload::Idle;
    return good ? protocol::kVerifyOk : protocol::kVerifyErr;
  }
  return kErr;
}

std::string HelpText() {
  // The two port numbers come from constants, so the help follows them when they change.
  return R"(korvane-sim: a simulated DDS waveform generator board on a pseudo-terminal.

Usage: korvane-sim [--com N] [--verify-fail] [--silent] [--garbage] [--answer-all]
                   [--early-verdict] [--unplug-after N] [--flood N] [--record FILE]
       korvane-sim --version

Opens a pseudo-terminal, prints the path of its terminal end alone on the first line of
standard output, and registers it as the port COMn of the current user (a symlink in
$XDG_RUNTIME_DIR/korvane, or /run/user/<uid>/korvane when XDG_RUNTIME_DIR is not set;
removed again on exit, SIGINT, SIGTERM and SIGHUP). One board at a time holds a name: a
second one on a name in use exits with status 1. Runs until stopped.

Options:
)" + std::string("  --com N           the port name COMN to register, 1 to ") +
         std::to_string(kComPortCount) + " (default " + std::to_string(kDefaultCom) + R"()
  --verify-fail     every upload ends in "VERIFY=ERR"
  --silent          read everything, answer nothing
  --garbage         answer every line with a line of junk: control characters, bytes
                    above 126, printable characters that form no reply
  --answer-all      answer the DA= and VF= values it takes too, with OK: a board that
                    answers every line
  --early-verdict   answer USER_WAVE_START with "VERIFY=OK", as a confused board might
  --unplug-after N  close the pseudo-terminal after N command lines, as a pulled cable
                    does (the Nth line is not answered), then exit
  --flood N         after answering the first command line, send N lines "LINE=1" to
                    "LINE=N" as fast as the line takes them
  --record FILE     write every byte received to FILE, as it arrives; a write that fails
                    is reported and ends the board with status 1
  --version         the version
  --help            this text

The board reads command lines ended by CR (LF is ignored; empty lines are skipped) and
answers with lines ended by CR LF:
  HELP                   a few lines listing the commands
  SET_WAVE=<0..4>        built-in waveform                      OK, or ERR
  SET_FRQ=<1.0..50000.0> frequency in Hz, digits with one "."   OK, or ERR
  SET_AMP=<0..4095>      amplitude                              OK, or ERR
  SET_OFF=<0..4095>      offset                                 OK, or ERR
  anything else          ERR

Uploading a user waveform:
  USER_WAVE_WIDTH=<1..12>  table width in bits                  OK, or ERR
  USER_WAVE_START          start collecting values              OK (ERR without a width)
  DA=<0..4095>             one value, no answer                 (ERR when malformed)
  USER_WAVE_VERIFY         start comparing                      OK (ERR before START)
  VF=<0..4095>             compared with the value of the same place, no answer
  USER_WAVE_STOP           VERIFY=OK when as many values were compared as collected,
                           every one matched, and their count fits 2^width;
                           VERIFY=ERR otherwise
)";
}

}  // namespace korvane::sim

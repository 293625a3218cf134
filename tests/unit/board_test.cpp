// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>

#include "app/main_form.h"
#include "sim/board.h"

namespace korvane::sim {
namespace {

// Passes command text to BoardLogic and compares the text it returns, with no port or device
// between them. Single commands, kept settings and line framing come first, then whole uploads, in
// which the board's state builds up over the width, start, data, verify and stop lines. Upload
// plays that sequence and joins the answers, so a test finds the verdict at the end of the string.
TEST(Board, AnswersEachCommandLine) {
  // The accepted ranges include both ends: wave 0 to 4, frequency 1 to 50000, amplitude up to
  // 4095. A decimal point needs digits on both sides, leading zeros pass, and a space or lower
  // case is refused. USER_WAVE_START fails here because no width came before it; after a width,
  // Upload gets OK for the same line.
  const std::pair<const char*, const char*> cases[] = {
      {"SET_WAVE=0", "OK"},        {"SET_WAVE=4", "OK"},          {"SET_WAVE=5", "ERR"},
      {"SET_WAVE=", "ERR"},        {"SET_WAVE=a", "ERR"},         {"SET_FRQ=100.0", "OK"},
      {"SET_FRQ=1.0", "OK"},       {"SET_FRQ=1.000", "OK"},       {"SET_FRQ=50000.0", "OK"},
      {"SET_FRQ=50000", "OK"},     {"SET_FRQ=50000.001", "ERR"},  {"SET_FRQ=0.999", "ERR"},
      {"SET_FRQ=123456.0", "ERR"}, {"SET_FRQ=1,5", "ERR"},        {"SET_FRQ=1.", "ERR"},
      {"SET_FRQ=.5", "ERR"},       {"SET_FRQ=-1.0", "ERR"},       {"SET_AMP=0", "OK"},
      {"SET_AMP=4095", "OK"},      {"SET_AMP=4096", "ERR"},       {"SET_OFF=0012", "OK"},
      {"SET_OFF= 1", "ERR"},       {"set_amp=1", "ERR"},          {"DA=1", "ERR"},
      {"USER_WAVE_START", "ERR"},  {"USER_WAVE_WIDTH=13", "ERR"}, {"USER_WAVE_STOP", "ERR"},
      {"NONSENSE", "ERR"},
  };
  for (const auto& [line, answer] : cases) {
    // A new board for each line keeps state from leaking between cases, so the table can be
    // reordered or extended freely.
    BoardLogic board;
    EXPECT_EQ(board.Receive(std::string(line) + "\r"), std::string(answer) + "\r\n") << line;
  }
}

TEST(Board, KeepsTheAcceptedSettings) {
  BoardLogic board;
  // One call may carry several lines. 9999 lies above 4095 and is refused, so the amplitude keeps
  // the 2000 a new board starts with, and the offset after it is still taken.
  board.Receive("SET_WAVE=3\rSET_FRQ=440.5\rSET_AMP=9999\rSET_OFF=17\r");
  EXPECT_EQ(board.Wave(), 3);
  EXPECT_EQ(board.Frequency(), "440.5");
  EXPECT_EQ(board.Amplitude(), 2000) << "a refused value changes nothing";
  EXPECT_EQ(board.Offset(), 17);
}

TEST(Board, FramesLinesByCarriageReturnAndIgnoresLineFeeds) {
  BoardLogic board;
  // An unfinished line gives no answer and is kept; the next call completes it to SET_WAVE=1.
  EXPECT_EQ(board.Receive("SET_W"), "");
  EXPECT_EQ(board.Receive("AVE=1\r\n\r\r"), "OK\r\n") << "empty lines get no answer";
  EXPECT_EQ(board.Receive("SET_\nAMP=7\r"), "OK\r\n");
  // SET_WAVE=1 and SET_AMP=7 count; the two empty lines between them do not.
  EXPECT_EQ(board.LinesReceived(), 2);
  const std::string help = board.Receive("HELP\r");
  EXPECT_NE(help.find("SET_FRQ="), std::string::npos);
  EXPECT_NE(help.find("USER_WAVE_STOP"), std::string::npos);
  EXPECT_GE(std::count(help.begin(), help.end(), '\n'), 3);
  EXPECT_EQ(help.substr(help.size() - 2), "\r\n");
}

// An upload as the program sends it: width, start, data, verify, verify data, stop.
std::string Upload(BoardLogic& board, int width, const std::vector<std::string>& data,
                   const std::vector<std::string>& verify) {
  std::string answers = board.Receive("USER_WAVE_WIDTH=" + std::to_string(width) + "\r");
  answers += board.Receive("USER_WAVE_START\r");
  for (const auto& v : data) answers += board.Receive("DA=" + v + "\r");
  answers += board.Receive("USER_WAVE_VERIFY\r");
  for (const auto& v : verify) answers += board.Receive("VF=" + v + "\r");
  return answers + board.Receive("USER_WAVE_STOP\r");
}

TEST(Board, JudgesAnUpload) {
  std::vector<std::string> design;
  // The largest value is 127 * 31 = 3937, so the modulo does not wrap and all 128 values differ.
  for (int i = 0; i < 128; ++i) design.push_back(std::to_string(i * 31 % 4096));
  std::vector<std::string> changed = design;
  // Entry 77 was 77 * 31 = 2387, so exactly one value now differs.
  changed[77] = "5";
  std::vector<std::string> shorter(design.begin(), design.end() - 1);
  struct Case {
    const char* what;
    int width;
    std::vector<std::string> data, verify;
    BoardLogic::Options options;
    std::string verdict;
  };
  // Width 7 makes room for 128 values, width 6 for only 64 and width 8 for 256. The malformed case
  // sends the same text both times, so it can only fail on the value itself, not on the
  // comparison.
  const Case cases[] = {
      {"matching", 7, design, design, {}, "VERIFY=OK"},
      {"leading zeros are the same value", 1, {"0007", "1"}, {"7", "01"}, {}, "VERIFY=OK"},
      {"fewer than the table holds", 8, design, design, {}, "VERIFY=OK"},
      {"one value differs", 7, design, changed, {}, "VERIFY=ERR"},
      {"one verify value missing", 7, design, shorter, {}, "VERIFY=ERR"},
      {"one verify value too many", 7, shorter, design, {}, "VERIFY=ERR"},
      {"more values than 2^width", 6, design, design, {}, "VERIFY=ERR"},
      {"a malformed value", 1, {"1", "x"}, {"1", "x"}, {}, "VERIFY=ERR"},
      {"no values", 3, {}, {}, {}, "VERIFY=ERR"},
      {"--verify-fail", 7, design, design, {.verifyFail = true}, "VERIFY=ERR"},
  };
  for (const Case& c : cases) {
    BoardLogic board(c.options);
    const std::string answers = Upload(board, c.width, c.data, c.verify);
    // The subtraction below is unsigned: with a shorter answer it would wrap, and substr would
    // throw instead of reporting the case.
    ASSERT_GE(answers.size(), c.verdict.size() + 2) << c.what;
    EXPECT_EQ(answers.substr(answers.size() - c.verdict.size() - 2), c.verdict + "\r\n") << c.what;
    // Each OK line is four characters, so this shows that width and start were accepted and that
    // the verdict comes from the values.
    EXPECT_EQ(answers.substr(0, 8), "OK\r\nOK\r\n") << c.what;
  }
}

TEST(Board, TheProgramsDesignWaveformVerifies) {
  TMemo memo("M_Waveform", DesignWaveformText());
  std::vector<std::string> lines;
  for (int i = 0; i < memo.LineCount(); ++i) lines.push_back(memo.Line(i));
  BoardLogic board;
  const std::string answers = Upload(board, 7, lines, lines);
  // The single OK between the start and the verdict answers USER_WAVE_VERIFY; the DA and VF lines
  // get no answer of their own.
  EXPECT_EQ(answers, "OK\r\nOK\r\nOK\r\nVERIFY=OK\r\n");
}

TEST(Board, StopWithoutVerifyingIsAnErrorAndASilentBoardSaysNothing) {
  BoardLogic board;
  board.Receive("USER_WAVE_WIDTH=2\rUSER_WAVE_START\rDA=1\r");
  EXPECT_EQ(board.Receive("USER_WAVE_STOP\r"), "VERIFY=ERR\r\n");
  // The first stop ended the upload even though it failed, so the second gets the plain ERR of a
  // command out of place.
  EXPECT_EQ(board.Receive("USER_WAVE_STOP\r"), "ERR\r\n") << "no upload is running";

  BoardLogic silent({.silent = true});
  // Silence suppresses only the answers: all three lines are counted, the unknown one too, and the
  // wave is still set.
  EXPECT_EQ(silent.Receive("HELP\rSET_WAVE=1\rBAD\r"), "");
  EXPECT_EQ(silent.LinesReceived(), 3);
  EXPECT_EQ(silent.Wave(), 1);
}

}  // namespace
}  // namespace korvane::sim

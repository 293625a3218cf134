// SPDX-License-Identifier: MIT
// The SCPI parser against an instrument that records what it was asked: each case is a
// message, the responses it gives, what reaches the instrument and the error queue after.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/release.h"
#include "cli/scpi/session.h"
#include "tests/support/recording_instrument.h"

namespace korvane::scpi {
namespace {

using namespace std::string_literals;

// The entries of the session's error queue, which this empties.
std::vector<std::string> ErrorsOf(Session& session) {
  // Empties the queue from the oldest entry on. An empty queue hands back a fault with code
  // NoError, and that ends the loop, so a session without errors gives an empty vector.
  std::vector<std::string> entries;
  for (Fault fault; (fault = session.Errors().Take()).code != Code::NoError;)
    entries.push_back(ErrorEntry(fault));
  return entries;
}

// One connection on a recording board. The session keeps using the board and the settings it is
// given, so a test can change either between two feeds, or open a second session on the same pair.
class ScpiSession : public ::testing::Test {
 protected:
  // Reading removes the entries: a second call in the same test sees just what was queued since
  // the first.
  std::vector<std::string> Errors() { return ErrorsOf(session); }

  // Members are built in this order and destroyed in reverse. The session uses the three above it,
  // so it has to stay the last one: built after them and gone before them.
  RecordingInstrument board;
  RememberedSettings settings = RememberedSettings::Start();
  std::vector<std::string> responses;
  // The sink is called once per response message, with the answers of all its queries already
  // joined by ';' and the line feed at the end.
  Session session{board, settings, [this](const std::string& r) { responses.push_back(r); }};
};

// A block of the data with a length of the given number of digits.
std::string Block(const std::string& data, int digits = 0) {
  // With digits 0 the length keeps its natural form: "1\n2" has 3 bytes and becomes "#13" and the
  // data. With digits 3, the four bytes "1\n2\n" get the length "004" and become "#3004" and the
  // data.
  std::string length = std::to_string(data.size());
  // A digits value above 0 must be at least the number of digits the size itself has, as the
  // subtraction is unsigned. It must also stay at 9 or below, since the header has one character
  // for it.
  if (digits > 0) length.insert(0, static_cast<size_t>(digits) - length.size(), '0');
  return "#" + std::to_string(length.size()) + length + data;
}

// One row of the table. All four parts are compared in full, so an empty list claims that nothing
// was answered, sent or queued.
struct Case {
  // Fed as it stands, so the row supplies its own line feed; the two rows without one test the end
  // of input.
  std::string message;
  // One string per message that answered, not per query: "FREQ?\r\nVOLT?\n" gives two strings,
  // "FREQ?;VOLT?\n" would give one.
  std::vector<std::string> responses;
  // Lines as the instrument receives them, without a line end. Calls that are not lines, such as a
  // sweep or an abort, are recorded in angle brackets.
  std::vector<std::string> sent;
  // Oldest first, as the queue gives them out after the input has ended.
  std::vector<std::string> errors;
};

// The third field is the serial number, "0" as long as the board reports none.
const std::string kIdentity = "Korvane,DDS generator,0,"s + kVersion + "\n";
// Two values with the width left on AUTO are sent at width 1. The values go out twice, first as
// DA= to store them and then as VF= to have them verified, and the order of the lines is part of
// the expectation.
const std::vector<std::string> kUploadOf12 = {
    "USER_WAVE_WIDTH=1", "USER_WAVE_START", "DA=1", "DA=2", "USER_WAVE_VERIFY", "VF=1", "VF=2",
    "USER_WAVE_STOP"};
// The same upload from binary data: the byte pairs 00 01 and 0f ff are 1 and 15 * 256 + 255 = 4095
// with the high byte first. The SWAP row sends each pair reversed and expects the same lines.
const std::vector<std::string> kUploadOf1And4095 = {"USER_WAVE_WIDTH=1", "USER_WAVE_START",  "DA=1",
                                                    "DA=4095",           "USER_WAVE_VERIFY", "VF=1",
                                                    "VF=4095",           "USER_WAVE_STOP"};

// Built by a function because the last rows are computed: the block lengths by a loop, the
// overflow from the queue's capacity. Rows do not build on each other, as each one runs on a new
// session with the start settings; a row that needs a setting makes it in its own message.
std::vector<Case> Cases() {
  // Some expected numbers are sums or roundings. Ties round up: 2.5 selects waveform 3, and 1.0625
  // is sent as 1.063. *SRE 255 reads back 191 because bit 6 (64) cannot be enabled. After "*ESE
  // 32;FOO", *STB? gives 36: 32 for the enabled event summary and 4 for the filled error queue.
  // With *SRE 32 as well, the summary bit adds 64 and makes it 100. *ESR? gives 32 for a command
  // error and 16 for an execution error.
  std::vector<Case> cases = {
      // Headers: short, long, mixed case, optional nodes, numeric suffixes.
      {"*IDN?\n", {kIdentity}, {}, {}},
      {"*idn?\n", {kIdentity}, {}, {}},
      {"FREQ 1000\n", {}, {"SET_FRQ=1000.000"}, {}},
      {"frequency 1000\n", {}, {"SET_FRQ=1000.000"}, {}},
      {"SoUrCe1:FrEq:Cw 1000\n", {}, {"SET_FRQ=1000.000"}, {}},
      {":SOURCE:FREQUENCY:FIXED 1000\n", {}, {"SET_FRQ=1000.000"}, {}},
      {"FREQU 1000\n", {}, {}, {"-113,\"Undefined header\""}},
      {"SOUR2:FREQ 1000\n", {}, {}, {"-114,\"Header suffix out of range\""}},
      {"FREQ1 1000\n", {}, {}, {"-114,\"Header suffix out of range\""}},
      {"FREQUENCYFREQUENCY 1\n", {}, {}, {"-112,\"Program mnemonic too long;FREQUENCYFREQUENCY\""}},
      {"*IDN\n", {}, {}, {"-113,\"Undefined header\""}},
      {"INIT?\n", {}, {}, {"-113,\"Undefined header\""}},
      {"FUNC 3;FUNC?;:FUNC:SHAP?\n", {"3;3\n"}, {"SET_WAVE=3"}, {}},
      {"FUNC 9\n", {}, {"SET_WAVE=9"}, {}},
      {"FUNC 2.5;FUNC?\n", {"3\n"}, {"SET_WAVE=3"}, {}},
      {"FUNC 10\n", {}, {}, {"-222,\"Data out of range\""}},
      {"VOLT 4095;:VOLT:LEV:IMM:AMPL 1;:VOLT?\n", {"1\n"}, {"SET_AMP=4095", "SET_AMP=1"}, {}},
      {"VOLT 5 V\n", {}, {}, {"-131,\"Invalid suffix;V\""}},
      {"VOLT 4096\n", {}, {}, {"-222,\"Data out of range\""}},
      {"VOLT -1\n", {}, {}, {"-222,\"Data out of range\""}},
      {"FUNC 1 HZ\n", {}, {}, {"-138,\"Suffix not allowed;HZ\""}},
      // The current path: set by each header, from the root after a leading ':', kept by
      // common commands.
      {"VOLT:OFFS 12;OFFS?;AMPL?\n", {"12;2000\n"}, {"SET_OFF=12"}, {}},
      {"SOUR:VOLT 100;FREQ 200\n", {}, {"SET_AMP=100", "SET_FRQ=200.000"}, {}},
      {"FREQ:STAR 100;STOP 200;STAR?;:FREQ:MODE?\n", {"100.000;CW\n"}, {}, {}},
      {"FREQ:STAR 100;VOLT 2\n", {}, {}, {"-113,\"Undefined header\""}},
      {"FREQ:STAR 100;:VOLT 2\n", {}, {"SET_AMP=2"}, {}},
      {"SYST:ERR:COUN?;*IDN?;COUN?\n",
       {"0;" + kIdentity.substr(0, kIdentity.size() - 1) + ";0\n"},
       {},
       {}},
      {"FREQ?;VOLT?;VOLT:OFFS?;:FUNC?\n", {"100.000;2000;0;0\n"}, {}, {}},
      // Numbers in NR1, NR2 and NR3 form, units, MINimum, MAXimum and DEFault.
      {"FREQ 1.5 KHZ\n", {}, {"SET_FRQ=1500.000"}, {}},
      {"freq 2khz\n", {}, {"SET_FRQ=2000.000"}, {}},
      {"FREQ 0.05MHZ\n", {}, {"SET_FRQ=50000.000"}, {}},
      {"FREQ 12 HZ\n", {}, {"SET_FRQ=12.000"}, {}},
      {"FREQ 1E3\n", {}, {"SET_FRQ=1000.000"}, {}},
      {"FREQ +1.25e+2\n", {}, {"SET_FRQ=125.000"}, {}},
      {"FREQ .5E1\n", {}, {"SET_FRQ=5.000"}, {}},
      {"FREQ 1.0625\n", {}, {"SET_FRQ=1.063"}, {}},
      {"FREQ 100 V\n", {}, {}, {"-131,\"Invalid suffix;V\""}},
      {"FREQ MIN;FREQ?;FREQ MAXIMUM;FREQ DEF\n",
       {"1.000\n"},
       {"SET_FRQ=1.000", "SET_FRQ=50000.000", "SET_FRQ=100.000"},
       {}},
      {"FREQ? MAX;FREQ? min;VOLT? DEF;VOLT:OFFS? MAX;:FUNC? MAX\n",
       {"50000.000;1.000;2000;4095;9\n"},
       {},
       {}},
      {"FREQ 0.5\n", {}, {}, {"-222,\"Data out of range\""}},
      {"FREQ 50001\n", {}, {}, {"-222,\"Data out of range\""}},
      {"FREQ 1e400\n", {}, {}, {"-222,\"Data out of range\""}},
      {"FREQ FOO\n", {}, {}, {"-224,\"Illegal parameter value;FOO\""}},
      {"FREQ 'x'\n", {}, {}, {"-104,\"Data type error\""}},
      {"FREQ " + Block("1") + "\n", {}, {}, {"-104,\"Data type error\""}},
      {"FREQ? 5\n", {}, {}, {"-104,\"Data type error\""}},
      // Parameter counts.
      {"FREQ\n", {}, {}, {"-109,\"Missing parameter\""}},
      {"FREQ 1,2\n", {}, {}, {"-108,\"Parameter not allowed\""}},
      {"*RST 1\n", {}, {}, {"-108,\"Parameter not allowed\""}},
      {"*IDN? 1\n", {}, {}, {"-108,\"Parameter not allowed\""}},
      // Syntax: the units before a fault run, the rest of the message does not.
      {"FREQ 1 2\n", {}, {}, {"-102,\"Syntax error;parameters are separated by ','\""}},
      {"FREQ,1\n",
       {},
       {},
       {"-102,\"Syntax error;a header ends with white space, ';' or the line end\""}},
      {"DIAG:SEND 'abc\n", {}, {}, {"-102,\"Syntax error;a string has no closing quote\""}},
      {"FREQ 5;;VOLT 2\n",
       {},
       {"SET_FRQ=5.000"},
       {"-100,\"Command error;a program message unit starts with a header\""}},
      {"FREQ 1,\n", {}, {}, {"-102,\"Syntax error;a parameter is missing after ','\""}},
      {"SYST::ERR?\n", {}, {}, {"-102,\"Syntax error;a header mnemonic starts with a letter\""}},
      {"1FREQ\n", {}, {}, {"-100,\"Command error;a program message unit starts with a header\""}},
      {"FREQ 7 ; VOLT 3 ;\r\n", {}, {"SET_FRQ=7.000", "SET_AMP=3"}, {}},
      {"\n", {}, {}, {}},
      {" \r\n", {}, {}, {}},
      {"FREQ?\r\nVOLT?\n", {"100.000\n", "2000\n"}, {}, {}},
      {"FOO;FREQ 0;FREQ?\n",
       {"100.000\n"},
       {},
       {"-113,\"Undefined header\"", "-222,\"Data out of range\""}},
      // The user waveform: a comma list or a block of text lines, checked as the window
      // checks, uploaded in the window's order.
      {"DATA 1,2\n", {}, kUploadOf12, {}},
      {"SOUR1:DATA:ARB 1,2;:DATA:ARB:VERD?\n", {"OK\n"}, kUploadOf12, {}},
      {"DATA " + Block("1\r\n2") + "\n", {}, kUploadOf12, {}},
      {"DATA " + Block("1\n2\n") + ";:FREQ?\n", {"100.000\n"}, kUploadOf12, {}},
      {"DATA 1,5000\n", {}, {}, {"-224,\"Illegal parameter value;Error : wrong value, line=1\""}},
      {"DATA 1,01234\n", {}, {}, {"-224,\"Illegal parameter value;Error : wrong len, line=1\""}},
      {"DATA 1,+2\n", {}, {}, {"-224,\"Illegal parameter value;Error : wrong char, line=1\""}},
      {"DATA " + Block("1\n\n2\n") + "\n",
       {},
       {},
       {"-224,\"Illegal parameter value;Error : item empty, line=1\""}},
      {"DATA " + Block("") + "\n",
       {},
       {},
       {"-224,\"Illegal parameter value;Error : Waveform empty\""}},
      {"DATA 1,MAX\n", {}, {}, {"-104,\"Data type error\""}},
      {"DATA 1,2 V\n", {}, {}, {"-138,\"Suffix not allowed;V\""}},
      {"DATA\n", {}, {}, {"-109,\"Missing parameter\""}},
      {"DATA:ARB:VERD?\n", {"NONE\n"}, {}, {}},
      {"DATA:ARB:DAC " + Block("\x00\x01\x0f\xff"s) + "\n", {}, kUploadOf1And4095, {}},
      {"FORM:BORD SWAP;BORD?;:DATA:ARB:DAC " + Block("\x01\x00\xff\x0f"s) + "\n",
       {"SWAP\n"},
       kUploadOf1And4095,
       {}},
      {"DATA:ARB:DAC " + Block("\x10\x00"s) + "\n",
       {},
       {},
       {"-224,\"Illegal parameter value;Error : wrong value, line=0\""}},
      {"DATA:ARB:DAC " + Block("\xff\xff"s) + "\n",
       {},
       {},
       {"-224,\"Illegal parameter value;Error : wrong len, line=0\""}},
      {"DATA:ARB:DAC " + Block("abc") + "\n",
       {},
       {},
       {"-160,\"Block data error;the values are 16 bits each, the length is odd\""}},
      {"DATA:ARB:DAC 1\n", {}, {}, {"-104,\"Data type error\""}},
      {"FORM:BORD 1\n", {}, {}, {"-104,\"Data type error\""}},
      {"DATA:ARB:WIDT 1;:DATA 1,2,3\n",
       {},
       {},
       {"-224,\"Illegal parameter value;Error : too many items\""}},
      {"DATA:ARB:WIDT 12;WIDT?;WIDT AUTO;WIDT?;WIDT MAX;WIDT?\n", {"12;AUTO;12\n"}, {}, {}},
      {"DATA:ARB:WIDT 3;:DATA 7\n",
       {},
       {"USER_WAVE_WIDTH=3", "USER_WAVE_START", "DA=7", "USER_WAVE_VERIFY", "VF=7",
        "USER_WAVE_STOP"},
       {}},
      {"DATA:ARB:WIDT 13\n", {}, {}, {"-222,\"Data out of range\""}},
      // Blocks: a definite length is needed, its digits and bytes complete.
      {"DATA #0\n", {}, {}, {"-160,\"Block data error;a block needs a definite length\""}},
      {"DATA #x\n", {}, {}, {"-160,\"Block data error;'#' is followed by a digit\""}},
      {"DATA #3 12\n", {}, {}, {"-160,\"Block data error;the block's length is short of digits\""}},
      // The sweep.
      {"FREQ:STAR 100;STOP 1 KHZ;:SWE:POIN 11;DWEL 20 MS;SPAC LOG;:FREQ:MODE SWE;:INIT\n",
       {},
       {"<sweep 100.000000 1000.000000 11 0.020000 log>"},
       {}},
      {"SWE:POIN?;DWEL?;SPAC?;:FREQ:STAR?;STOP?\n", {"101;0;LIN;1.000;50000.000\n"}, {}, {}},
      {"INIT\n", {}, {}, {"-221,\"Settings conflict;FREQuency:MODE is CW, not SWEep\""}},
      {"SWE:POIN 1\n", {}, {}, {"-222,\"Data out of range\""}},
      {"SWE:DWEL 5 KHZ\n", {}, {}, {"-131,\"Invalid suffix;KHZ\""}},
      {"SWE:DWEL 1.5;DWEL?\n", {"1.5\n"}, {}, {}},
      {"SWE:SPAC FOO\n", {}, {}, {"-224,\"Illegal parameter value;FOO\""}},
      {"ABOR\n", {}, {"<abort>"}, {}},
      // The passthrough.
      {"DIAG:SEND \"HELP\"\n", {}, {"HELP"}, {}},
      {"DIAG:SEND 'say \"hi\"'\n", {}, {"say \"hi\""}, {}},
      {"DIAG:SEND \"\"\n", {}, {}, {"-220,\"Parameter error;the line is empty\""}},
      {"DIAG:SEND \"a\rb\"\n", {}, {}, {"-220,\"Parameter error;the line holds a line end\""}},
      {"DIAG:SEND HELP\n", {}, {}, {"-104,\"Data type error\""}},
      {"DIAG:REC?\n", {"\"\"\n"}, {}, {}},
      // Status bytes and the error queue.
      {"*ESE 60;*ESE?\n", {"60\n"}, {}, {}},
      {"*ESE 256\n", {}, {}, {"-222,\"Data out of range\""}},
      {"*SRE 255;*SRE?\n", {"191\n"}, {}, {}},
      {"FOO;*ESR?;*ESR?\n", {"32;0\n"}, {}, {"-113,\"Undefined header\""}},
      {"FREQ 0;*ESR?\n", {"16\n"}, {}, {"-222,\"Data out of range\""}},
      {"*ESE 32;FOO;*STB?\n", {"36\n"}, {}, {"-113,\"Undefined header\""}},
      {"*SRE 32;*ESE 32;FOO;*STB?\n", {"100\n"}, {}, {"-113,\"Undefined header\""}},
      {"*IDN?;*STB?\n", {kIdentity.substr(0, kIdentity.size() - 1) + ";16\n"}, {}, {}},
      {"*OPC;*ESR?\n", {"1\n"}, {}, {}},
      {"*OPC?;*WAI;*TST?\n", {"1;0\n"}, {}, {}},
      {"FOO;*CLS;SYST:ERR:COUN?;*ESR?\n", {"0;0\n"}, {}, {}},
      {"FOO;FUNC 99;SYST:ERR?;:SYST:ERR:NEXT?;:SYST:ERR?\n",
       {"-113,\"Undefined header\";-222,\"Data out of range\";0,\"No error\"\n"},
       {},
       {}},
      {"SYST:VERS?\n", {"1999.0\n"}, {}, {}},
      {"FUNC 1;SYST:ERR:COUN?\n", {"0\n"}, {"SET_WAVE=1"}, {}},
      {"FREQ 500;VOLT 7;*RST;FREQ?;VOLT?;:DATA:ARB:WIDT?\n",
       {"100.000;2000;AUTO\n"},
       {"SET_FRQ=500.000", "SET_AMP=7", "<abort>"},
       {}},
      // A message without its LF at the end of input does not run.
      {"FREQ 5", {}, {}, {}},
      {"FREQ?", {}, {}, {"-420,\"Query UNTERMINATED\""}},
  };
  // Every length form of a block, from #1 to #9 digits.
  for (int digits = 1; digits <= 9; ++digits)
    cases.push_back({"DATA " + Block("1\n2\n", digits) + "\n", {}, kUploadOf12, {}});
  // A full queue keeps its last place for -350.
  std::string overflow;
  std::vector<std::string> entries;
  // Five more faults than the queue has places, whatever its capacity is, all in one message: an
  // undefined header does not stop the units after it.
  for (size_t i = 0; i < ErrorQueue::kCapacity + 5; ++i) overflow += "FOO;";
  // The oldest faults survive. The one that finds no room turns the last place into -350, and
  // those after it leave no entry.
  entries.assign(ErrorQueue::kCapacity - 1, "-113,\"Undefined header\"");
  entries.push_back("-350,\"Queue overflow\"");
  // 40 is 32 for the command errors plus 8, the device error bit that the overflow itself sets.
  cases.push_back({overflow + "*ESR?\n", {"40\n"}, {}, entries});
  return cases;
}

TEST_F(ScpiSession, AnswersEachMessageAsTheTableSays) {
  for (const Case& c : Cases()) {
    // The rows share the checks below, so a failure has to name the message it came from.
    SCOPED_TRACE(c.message);
    // The board and the response list outlive each row, so what the previous row left must go
    // first.
    board.sent.clear();
    responses.clear();
    // Assigned in place, because sessions refer to this very object. Without it a row such as
    // "FREQ 7" would change what later rows read back.
    settings = RememberedSettings::Start();
    // A new session also brings an empty error queue, cleared status registers and the normal byte
    // order, which belong to the connection and not to the settings.
    Session fresh(board, settings, [this](const std::string& r) { responses.push_back(r); });
    ASSERT_TRUE(fresh.Feed(c.message));
    // Has to come before the checks: it is what turns an unfinished "FREQ?" into -420, while an
    // unfinished "FREQ 5" is dropped without an error.
    fresh.EndOfInput();
    EXPECT_EQ(responses, c.responses);
    EXPECT_EQ(board.sent, c.sent);
    EXPECT_EQ(ErrorsOf(fresh), c.errors);
  }
}

TEST_F(ScpiSession, BlockBytesSplitAcrossReadsMayHoldLineFeeds) {
  // "#14" announces four bytes, which arrive as 00, 0a, 00 and 01 over three reads. The 0a is data
  // here, not the end of the message: the values are 0x000a = 10 and 0x0001 = 1. The s suffix
  // keeps the zero bytes, which a plain literal would end at.
  for (const std::string& part : {"DATA:ARB:DAC #14\x00"s, "\n"s, "\x00"s, "\x01;:FREQ?\n"s})
    ASSERT_TRUE(session.Feed(part));
  EXPECT_EQ(responses, std::vector<std::string>{"100.000\n"});
  EXPECT_EQ(board.sent,
            (std::vector<std::string>{"USER_WAVE_WIDTH=1", "USER_WAVE_START", "DA=10", "DA=1",
                                      "USER_WAVE_VERIFY", "VF=10", "VF=1", "USER_WAVE_STOP"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ScpiSession, OperationCompleteQueryAnswersOnceTheBoardIsIdle) {
  // The board now holds its callbacks back until the test calls EndIdle or EndUpload, so the state
  // in between can be looked at.
  board.deferred = true;
  ASSERT_TRUE(session.Feed("FREQ 5;*OPC?;FREQ?\n"));
  EXPECT_TRUE(session.Waiting());
  // The units before *OPC? have run; FREQ? behind it has not, and no partial response has gone
  // out.
  EXPECT_EQ(board.sent, std::vector<std::string>{"SET_FRQ=5.000"});
  // Part of a message neither runs nor interrupts the wait.
  ASSERT_TRUE(session.Feed("VOLT 1"));
  EXPECT_EQ(responses, std::vector<std::string>{});
  // The rest of the message runs inside this call, so its answer joins the "1" in a single
  // response.
  board.EndIdle();
  EXPECT_FALSE(session.Waiting());
  EXPECT_EQ(responses, std::vector<std::string>{"1;5.000\n"});
  // Completes the "VOLT 1" that was buffered during the wait.
  ASSERT_TRUE(session.Feed("\n"));
  EXPECT_EQ(board.sent, (std::vector<std::string>{"SET_FRQ=5.000", "SET_AMP=1"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ScpiSession, MessagesBehindAWaitRunWhenItEnds) {
  board.deferred = true;
  // *WAI is no query, so there is no response to interrupt: the complete messages behind it queue
  // up instead of causing -410, and run in order.
  ASSERT_TRUE(session.Feed("*WAI\nFREQ 7\nFREQ?\n"));
  EXPECT_EQ(board.sent, std::vector<std::string>{});
  board.EndIdle();
  EXPECT_EQ(board.sent, std::vector<std::string>{"SET_FRQ=7.000"});
  EXPECT_EQ(responses, std::vector<std::string>{"7.000\n"});
  EXPECT_EQ(Errors(), std::vector<std::string>{});
}

TEST_F(ScpiSession, TheNextMessageInterruptsAWaitingQuery) {
  board.deferred = true;
  ASSERT_TRUE(session.Feed("FREQ?;*OPC?;VOLT 9\n"));
  // A complete message, unlike a partial one, interrupts. The "100.000" that the first message had
  // already collected is thrown away, so the single response below belongs to this FREQ?.
  ASSERT_TRUE(session.Feed("FREQ?\n"));
  EXPECT_EQ(responses, std::vector<std::string>{"100.000\n"});
  // The callback of the dropped wait still arrives. It must not resume the old message, or VOLT 9
  // would reach the board.
  board.EndIdle();
  ASSERT_TRUE(session.Feed("*ESR?\n"));
  // The interrupted message gave no response and did not run on; -410 is a query error.
  EXPECT_EQ(responses, (std::vector<std::string>{"100.000\n", "4\n"}));
  EXPECT_EQ(board.sent, std::vector<std::string>{});
  EXPECT_EQ(Errors(), std::vector<std::string>{"-410,\"Query INTERRUPTED\""});
}

TEST_F(ScpiSession, VerdictQueryWaitsForTheUploadsVerdict) {
  board.deferred = true;
  // The query is a message of its own and still waits, since the upload before it has no verdict
  // yet.
  ASSERT_TRUE(session.Feed("DATA 1,2\n:DATA:ARB:VERD?\n"));
  EXPECT_TRUE(session.Waiting());
  board.EndUpload(Verdict::Error);
  // Asked again with no upload pending, the query answers at once from the verdict that was kept.
  ASSERT_TRUE(session.Feed("DATA:ARB:VERD?\n"));
  EXPECT_EQ(responses, (std::vector<std::string>{"ERR\n", "ERR\n"}));

  // Only the verdict of the latest upload counts; none within the time-out is NONE.
  responses.clear();
  ASSERT_TRUE(session.Feed("DATA 1\nDATA 2\nDATA:ARB:VERD?\n"));
  // Ends the upload of DATA 1, which DATA 2 has replaced, so its Ok must not answer the query.
  board.EndUpload(Verdict::Ok);
  EXPECT_EQ(responses, std::vector<std::string>{});
  board.EndUpload(Verdict::None);
  EXPECT_EQ(responses, std::vector<std::string>{"NONE\n"});

  // A waiting verdict query is interrupted like any other.
  responses.clear();
  ASSERT_TRUE(session.Feed("DATA 3;:DATA:ARB:VERD?\n*IDN?\n"));
  // The query has gone, but the verdict is still recorded for the upload, and the next query finds
  // it.
  board.EndUpload(Verdict::Ok);
  ASSERT_TRUE(session.Feed("DATA:ARB:VERD?\n"));
  EXPECT_EQ(responses, (std::vector<std::string>{kIdentity, "OK\n"}));
  EXPECT_EQ(Errors(), std::vector<std::string>{"-410,\"Query INTERRUPTED\""});
}

TEST_F(ScpiSession, WhatComesFromTheBoardKeepsTheResponseWellFormed) {
  // Quotes inside a reply are doubled in the answer, and a third REC? with no reply left gives an
  // empty string.
  board.replies = {"say \"hi\"", "VERIFY=OK"};
  // A comma or semicolon would split the identity into more fields or responses, so each becomes
  // '_'.
  board.serial = "A1,B;2";
  // Makes the self-test answer 1 instead of 0.
  board.writable = false;
  ASSERT_TRUE(session.Feed("DIAG:REC?;REC?;REC?;*TST?;*IDN?\n"));
  EXPECT_EQ(responses, std::vector<std::string>{"\"say \"\"hi\"\"\";\"VERIFY=OK\";\"\";1;"
                                                "Korvane,DDS generator,A1_B_2,"s +
                                                kVersion + "\n"});
}

TEST_F(ScpiSession, ClearEndsTheWaitOfOperationComplete) {
  board.deferred = true;
  // The idle callback is still held back when *CLS runs, so the *OPC before it is pending at that
  // moment.
  ASSERT_TRUE(session.Feed("*OPC\n*CLS\n"));
  board.EndIdle();
  ASSERT_TRUE(session.Feed("*OPC\n"));
  board.EndIdle();
  // Bit 0 is operation complete. Reading clears the register, hence 1 and then 0.
  ASSERT_TRUE(session.Feed("*ESR?;*ESR?\n"));
  EXPECT_EQ(responses, std::vector<std::string>{"1;0\n"});
}

TEST_F(ScpiSession, ConnectionsShareTheSettingsButNotTheirQueuesAndStatus) {
  std::vector<std::string> other;
  Session second(board, settings, [&other](const std::string& r) { other.push_back(r); });
  // Frequency and amplitude go to the shared settings. The enable mask, the queued fault and the
  // byte order stay with this connection, so the second one reads 0, 0, NORM and 0 for them.
  ASSERT_TRUE(session.Feed("FREQ 5;VOLT 9;*ESE 36;FOO;FORM:BORD SWAP\n"));
  ASSERT_TRUE(second.Feed("FREQ?;VOLT?;*ESE?;*ESR?;:FORM:BORD?;:SYST:ERR:COUN?\n"));
  EXPECT_EQ(other, std::vector<std::string>{"5.000;9;0;0;NORM;0\n"});
  // *RST of one connection sets the shared settings back, not the other's status.
  ASSERT_TRUE(second.Feed("*RST\n"));
  ASSERT_TRUE(session.Feed("FREQ?;*ESE?;:SYST:ERR:COUN?\n"));
  EXPECT_EQ(responses, std::vector<std::string>{"100.000;36;1\n"});
  // A sweep that runs, whoever started it, makes INITiate an error.
  board.sweeping = true;
  // *RST has put the mode back to CW, so it is set to SWE first; otherwise INIT would fail with
  // -221 before the running sweep matters.
  ASSERT_TRUE(second.Feed("FREQ:MODE SWE;:INIT\n"));
  EXPECT_EQ(ErrorsOf(second), std::vector<std::string>{"-213,\"Init ignored;a sweep runs\""});
}

TEST_F(ScpiSession, CallbacksAfterTheConnectionIsGoneDoNothing) {
  board.deferred = true;
  auto gone = std::make_unique<Session>(board, settings, [](const std::string&) {
    ADD_FAILURE() << "a connection that is gone responded";
  });
  // Leaves callbacks of several kinds with the board: the idle one of *OPC and the upload's
  // verdict. The *OPC? below interrupts the verdict query and adds a wait of its own.
  ASSERT_TRUE(gone->Feed("*OPC;DATA 1;:DATA:ARB:VERD?\n"));
  ASSERT_TRUE(gone->Feed("*OPC?\n"));
  // The board still holds the callbacks and calls them below, so they must find out that the
  // session has gone before they touch it.
  gone.reset();
  while (!board.idle.empty()) board.EndIdle();
  board.EndUpload(Verdict::Ok);
}

TEST_F(ScpiSession, AConnectionEndedByAResponseRunsNothingMore) {
  // Declared empty first, so that the sink can refer to the pointer that will own its session.
  std::unique_ptr<Session> closing;
  closing = std::make_unique<Session>(board, settings,
                                      [&closing](const std::string&) { closing.reset(); });
  // The answer to *IDN? destroys the session while its own Feed is still running. Feed then has to
  // return without using its members or going on to FREQ 5.
  ASSERT_TRUE(closing->Feed("*IDN?\nFREQ 5\n"));
  EXPECT_EQ(closing, nullptr);
  EXPECT_EQ(board.sent, std::vector<std::string>{});
}

TEST_F(ScpiSession, InputBeyondTheLimitWithoutItsLineFeedIsAnOverrun) {
  // One byte below the limit; the line feed that follows fills it exactly and frees the buffer,
  // leaving the 5 bytes of "FREQ?".
  EXPECT_TRUE(session.Feed(std::string(kMaxInput - 1, 'A')));
  EXPECT_TRUE(session.Feed("\nFREQ?"));
  EXPECT_EQ(responses, std::vector<std::string>{});
  // 5 + (kMaxInput - 5) is exactly the limit and still accepted; the next bytes go past it.
  EXPECT_TRUE(session.Feed(std::string(kMaxInput - 5, ' ')));
  EXPECT_FALSE(session.Feed("  "));
  // An overrun is final: a late line feed does not revive the session, and the buffered FREQ? is
  // never answered.
  EXPECT_FALSE(session.Feed("\n"));
  EXPECT_EQ(responses, std::vector<std::string>{});
  // The session has sent nothing itself; this text is there for whoever feeds it to send.
  EXPECT_EQ(OverrunLine(), "-363,\"Input buffer overrun\"\n");
}

}  // namespace
}  // namespace korvane::scpi

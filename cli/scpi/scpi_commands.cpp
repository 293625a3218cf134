// SPDX-License-Identifier: MIT
// The command tree of korvane-cli serve, one example each (? marks the query form; optional
// nodes in brackets):
//
//   *IDN?                                              *IDN?
//   *RST, *CLS, *OPC, *OPC?, *WAI, *TST?               *OPC?
//   *ESE <0..255>, *ESE?, *ESR?, *SRE <0..255>, *SRE?, *STB?
//                                                      *ESE 60
//   SYSTem:ERRor[:NEXT]?                               SYST:ERR?
//   SYSTem:ERRor:COUNt?                                SYST:ERR:COUN?
//   SYSTem:VERSion?                                    SYST:VERS?
//   [SOURce[1]:]FUNCtion[:SHAPe] <0..9>                FUNC 1
//   [SOURce[1]:]FREQuency[:CW|:FIXed] <1..50000>[HZ|KHZ|MHZ]
//                                                      FREQ 1.5 KHZ
//   [SOURce[1]:]VOLTage[:LEVel][:IMMediate][:AMPLitude] <0..4095>
//                                                      VOLT 2000
//   [SOURce[1]:]VOLTage[:LEVel][:IMMediate]:OFFSet <0..4095>
//                                                      VOLT:OFFS 100
//   [SOURce[1]:]DATA[:ARBitrary] <list or block>       DATA 0,2048,4095,2048
//   [SOURce[1]:]DATA:ARBitrary:DAC <block>             DATA:ARB:DAC #14<4 bytes>
//   [SOURce[1]:]DATA:ARBitrary:WIDTh <1..12>|AUTO      DATA:ARB:WIDT 8
//   [SOURce[1]:]DATA:ARBitrary:VERDict?                DATA:ARB:VERD?
//   FORMat:BORDer NORMal|SWAPped                       FORM:BORD SWAP
//   [SOURce[1]:]FREQuency:STARt <1..50000>[HZ|KHZ|MHZ] FREQ:STAR 100
//   [SOURce[1]:]FREQuency:STOP <1..50000>[HZ|KHZ|MHZ]  FREQ:STOP 10 KHZ
//   [SOURce[1]:]SWEep:POINts <2..1000000>              SWE:POIN 50
//   [SOURce[1]:]SWEep:DWELl <0..3600>[S|MS|US]         SWE:DWEL 200 MS
//   [SOURce[1]:]SWEep:SPACing LINear|LOGarithmic       SWE:SPAC LOG
//   [SOURce[1]:]FREQuency:MODE CW|SWEep                FREQ:MODE SWE
//   INITiate[:IMMediate]                               INIT
//   ABORt                                              ABOR
//   DIAGnostic:SEND <string>                           DIAG:SEND "HELP"
//   DIAGnostic:RECeive?                                DIAG:REC?
//
// Every setting has its query (FREQ?), which also takes MINimum, MAXimum or DEFault
// (FREQ? MAX); every numeric setting takes those as its value (VOLT DEF).
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "base/decimal_number.h"
#include "base/release.h"
#include "cli/scpi/parameters.h"
#include "cli/scpi/session_core.h"
#include "session/sweep_points.h"
#include "settings/frequency_range.h"
#include "settings/setting_rules.h"
#include "waveform/upload_sequence.h"
#include "waveform/waveform_check.h"
#include "waveform/waveform_lines.h"
#include "waveform/waveform_width.h"

namespace korvane::scpi {

namespace {

using Handler = void (*)(SessionCore&, const ProgramUnit&);

// A row of kCommands. Tree() registers header under the row's index, and RunUnit uses that index
// to come back to the row and picks set or query by whether the unit is a query. A nullptr makes
// the filter in RunUnit report that form as absent, so the pointer is not called.
struct Command {
  const char* header;
  Handler set;    // nullptr: no set form
  Handler query;  // nullptr: no query form
};

const char kMaker[] = "Korvane";
const char kModel[] = "DDS generator";

// Must stay above the rules: objects at namespace scope in one file are initialised from top to
// bottom, and the rules copy their default values from this one.
const RememberedSettings kStart = RememberedSettings::Start();

// The rules are bound to templates by reference further down, so each has to remain a named object
// with static storage. Both the set and the query form of a setting use the same rule, which keeps
// their limits and defaults equal.
const NumberRule kWaveRule{
    0, kMaxWave, static_cast<double>(kStart.wave), {}, Code::SuffixNotAllowed, true};
const NumberRule kFrequencyRule{kMinFrq, kMaxFrq, kStart.frequency, kHertz};
const NumberRule kAmplitudeRule{0,  kMaxLevel,           static_cast<double>(kStart.amplitude),
                                {}, Code::InvalidSuffix, true};
const NumberRule kOffsetRule{0,  kMaxLevel,           static_cast<double>(kStart.offset),
                             {}, Code::InvalidSuffix, true};
// The limits 0 to 255 are what makes the narrowing to std::uint8_t in the register setters
// lossless.
const NumberRule kRegisterRule{0, 255, 0, {}, Code::SuffixNotAllowed, true};
const NumberRule kStartRule{kMinFrq, kMaxFrq, kStart.sweep.start, kHertz};
const NumberRule kStopRule{kMinFrq, kMaxFrq, kStart.sweep.stop, kHertz};
const NumberRule kPointsRule{2,  kMostSweepPoints,       static_cast<double>(kStart.sweep.points),
                             {}, Code::SuffixNotAllowed, true};
const NumberRule kDwellRule{0, kMaxDwellSeconds, kStart.sweep.dwellSeconds, kSeconds};
// The default 0 lies outside the permitted widths on purpose: it is the value that widthBits uses
// for AUTO, so a default read through this rule means AUTO.
const NumberRule kWidthRule{kMinWaveBits, kMaxWaveBits, 0, {}, Code::SuffixNotAllowed, true};

// The one parameter of a setting, read by its rule.
double SetNumber(const ProgramUnit& unit, const NumberRule& rule) {
  // The count has to be checked before front(), which is undefined on an empty list.
  ExpectParameters(unit, 1, 1);
  return NumberOf(unit.parameters.front(), rule);
}

// Goes through long so that a whole number has no decimals: 4095.0 gives "4095", where
// std::to_string on the double would give "4095.000000". A fraction would be cut off, not rounded.
std::string IntegerText(double value) {
  return std::to_string(static_cast<long>(value));
}

// Sends a setting's line as the window's send button builds it.
void SendSetting(SessionCore& core, Setting setting, const std::string& text) {
  // When no line can be built, nothing is sent and the Fault leaves through the caller, whose
  // assignment to the remembered value is then skipped.
  const std::optional<std::string> line = SettingLine(setting, text);
  if (!line) throw Fault{Code::DataOutOfRange, text};
  core.instrument.Send(*line);
}

// A query's keyword answer, in short form.
void RespondKeyword(SessionCore& core, const ProgramUnit& unit, const char* keyword) {
  ExpectParameters(unit, 0, 0);
  core.Respond(keyword);
}

void NoParameters(const ProgramUnit& unit) {
  ExpectParameters(unit, 0, 0);
}

// The common commands.

void QueryIdentity(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  // The serial number comes from the USB device: only characters that leave the four
  // fields and the response intact.
  std::string serial = core.instrument.SerialNumber();
  // Where char is signed, bytes from 128 up are negative and are caught by c <= 32; where it is
  // unsigned, c >= 127 catches them. A serial "A1,7" becomes "A1_7", so the answer still splits
  // into four fields at its commas.
  for (char& c : serial)
    if (c <= 32 || c >= 127 || c == ',' || c == ';' || c == '"' || c == '\'') c = '_';
  // An empty serial number is answered as "0", so the third field is never blank.
  core.Respond(std::string(kMaker) + "," + kModel + "," + (serial.empty() ? "0" : serial) + "," +
               kVersion);
}

// Puts the remembered settings back for every connection, since they are shared, and the byte
// order for this one. The generation moves on before AbortSweep: if the abort makes the instrument
// idle and a pending *OPC callback runs, it finds an older generation and leaves the event bit
// alone. The error queue and the enable registers are kept.
void Reset(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.settings = RememberedSettings::Start();
  core.swapped = false;
  ++core.opcGeneration;
  core.instrument.AbortSweep();
}

// Empties the error queue and the event register but keeps both enable masks. Moving the
// generation on cancels a pending *OPC, which would otherwise set bit 0 in the register just
// cleared.
void Clear(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.errors.Clear();
  core.esr = 0;
  ++core.opcGeneration;
}

void SetEventEnable(SessionCore& core, const ProgramUnit& unit) {
  core.ese = static_cast<std::uint8_t>(SetNumber(unit, kRegisterRule));
}
void QueryEventEnable(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(std::to_string(core.ese));
}
// Reading clears the register, so the text is taken first. After an undefined header the answer
// includes 32, and a second *ESR? no longer reports it.
void QueryEventStatus(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(std::to_string(core.esr));
  core.esr = 0;
}
void SetServiceEnable(SessionCore& core, const ProgramUnit& unit) {
  // Bit 6 is the summary itself and cannot be enabled.
  core.sre = static_cast<std::uint8_t>(SetNumber(unit, kRegisterRule)) & ~0x40;
}
void QueryServiceEnable(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(std::to_string(core.sre));
}
// The byte is computed before its own answer is queued. Message available therefore reflects
// earlier answers of the same message: set in "*IDN?;*STB?", not set by a lone "*STB?".
void QueryStatusByte(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(std::to_string(core.StatusByte()));
}

// Does not suspend: the units that follow run at once, and bit 0 of the event register is set when
// the instrument becomes idle. The callback may outlive the connection, so it holds a weak
// pointer, and it compares generations so that *RST or *CLS in the meantime cancels it.
void OperationComplete(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.instrument.WhenIdle([weak = core.weak_from_this(), generation = core.opcGeneration] {
    const auto alive = weak.lock();
    if (alive && alive->opcGeneration == generation) alive->esr |= 1;
  });
}
// Suspends the message until the instrument is idle, then answers 1. Suspend() runs while the
// callback is being built, before WhenIdle is entered, so a callback that comes at once already
// finds the connection waiting and can resume it.
void QueryOperationComplete(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.instrument.WhenIdle([resume = core.Suspend()] { resume("1"); });
}
// Same wait as *OPC?, but resuming with std::nullopt adds no answer; it only holds back the units
// that follow.
void Wait(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.instrument.WhenIdle([resume = core.Suspend()] { resume(std::nullopt); });
}
// 0 reports a pass and 1 a failure; the test is whether the port can be written.
void QuerySelfTest(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(core.instrument.PortWritable() ? "0" : "1");
}

// SYSTem.

void QueryNextError(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(ErrorEntry(core.errors.Take()));
}
void QueryErrorCount(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.Respond(std::to_string(core.errors.Count()));
}
void QueryVersion(SessionCore& core, const ProgramUnit& unit) {
  RespondKeyword(core, unit, "1999.0");
}

// The settings.

// The settings in whole numbers: the waveform's number, the amplitude and the offset.
template <Setting setting, const NumberRule& rule, int RememberedSettings::*field>
void SetWhole(SessionCore& core, const ProgramUnit& unit) {
  // The value is remembered only after SendSetting returns. If the number is refused or no line
  // can be built, the Fault skips the assignment and the query keeps answering the previous value.
  const int value = static_cast<int>(SetNumber(unit, rule));
  SendSetting(core, setting, std::to_string(value));
  core.settings.*field = value;
}
template <const NumberRule& rule, int RememberedSettings::*field>
void QueryWhole(SessionCore& core, const ProgramUnit& unit) {
  // After VOLT 2000, VOLT? answers 2000 from memory, while VOLT? MAX answers 4095 from the rule.
  core.Respond(IntegerText(QueriedNumber(unit, rule, core.settings.*field)));
}

// FREQ 1.5 KHZ arrives here as 1500, because the rule has already applied the unit. The board gets
// the three-decimal text, while the double itself is remembered; the query formats it the same
// way, so both texts agree.
void SetFrequency(SessionCore& core, const ProgramUnit& unit) {
  const double frequency = SetNumber(unit, kFrequencyRule);
  SendSetting(core, Setting::Frequency, ThreeDecimalText(frequency));
  core.settings.frequency = frequency;
}
void QueryFrequency(SessionCore& core, const ProgramUnit& unit) {
  core.Respond(ThreeDecimalText(QueriedNumber(unit, kFrequencyRule, core.settings.frequency)));
}

// The user waveform.

const char* VerdictWord(Verdict verdict) {
  // There is no default label, so a compiler can warn when a new Verdict is not handled; None
  // leaves the switch and reaches the final return.
  switch (verdict) {
    case Verdict::Ok:
      return "OK";
    case Verdict::Error:
      return "ERR";
    case Verdict::None:
      break;
  }
  return "NONE";
}

// Checks the list as the window does and uploads it; the verdict comes later.
void Upload(SessionCore& core, const std::vector<std::string>& samples) {
  // A fixed width is used as it stands, even if the list would fit a smaller one; 0 (AUTO) derives
  // the width from the number of samples.
  const int bits =
      core.settings.widthBits != 0 ? core.settings.widthBits : SmallestWidthFor(samples.size());
  // The check answers with a text, and a failure's text becomes the detail of the -224 entry.
  // Throwing here, before any state changes, leaves an earlier upload and its verdict untouched.
  const std::string check = WaveformVerdict(samples, TableSize(bits));
  if (check != kCheckPassed) throw Fault{Code::IllegalParameterValue, check};
  std::vector<std::string> lines;
  for (UploadStep& step : UploadSequence(bits, samples)) lines.push_back(std::move(step.line));
  // The upload's state is set before the instrument is called. If the callback ran inside
  // Upload(), setting it afterwards would mark a finished upload as pending again and lose its
  // verdict. The new generation makes callbacks of older uploads return without effect.
  const std::uint64_t generation = ++core.uploadGeneration;
  core.uploadPending = true;
  core.verdict = Verdict::None;
  core.instrument.Upload(std::move(lines),
                         [weak = core.weak_from_this(), generation](Verdict verdict) {
                           // The callback can arrive after the connection has gone or after a
                           // newer upload has begun; in both cases the verdict is dropped.
                           const auto alive = weak.lock();
                           if (!alive || alive->uploadGeneration != generation) return;
                           alive->uploadPending = false;
                           alive->verdict = verdict;
                           if (alive->verdictWaiter) {
                             // The waiter is copied out and cleared before it is called, because
                             // resuming runs further units, and one of them may upload again and
                             // store a new waiter. Clearing afterwards would erase that one.
                             const Resume resume = *alive->verdictWaiter;
                             alive->verdictWaiter.reset();
                             resume(VerdictWord(verdict));
                           }
                         });
}

// Takes either one block, which is split into lines, or a list of plain numbers. DATA
// 0,2048,4095,2048 yields four samples. With no parameter the bounds are 1 and 0, so the count
// check refuses it before front() is used.
void SetData(SessionCore& core, const ProgramUnit& unit) {
  ExpectParameters(unit, 1, unit.parameters.size());
  const Parameter& first = unit.parameters.front();
  if (unit.parameters.size() == 1 && first.kind == Parameter::Kind::Block) {
    Upload(core, WaveformLines(first.text));
    return;
  }
  // A list of NR1 values, each checked as the text it was sent as.
  std::vector<std::string> samples;
  // A keyword, a string or a block among several parameters is a type error, so MINimum and
  // MAXimum have no meaning here. Nothing is uploaded unless the whole list passes.
  for (const Parameter& parameter : unit.parameters) {
    if (parameter.kind != Parameter::Kind::Number) throw Fault{Code::DataTypeError, {}};
    if (!parameter.unit.empty()) throw Fault{Code::SuffixNotAllowed, parameter.unit};
    samples.push_back(parameter.text);
  }
  Upload(core, samples);
}

// Turns each pair of bytes into one decimal sample and then takes the same path as a list. The
// pair 08 00 (hex) reads as 2048 in normal order and as 8 when swapped. A pair can give up to
// 65535; no limit is applied here, the samples go to the check in Upload.
void SetDacData(SessionCore& core, const ProgramUnit& unit) {
  ExpectParameters(unit, 1, 1);
  const Parameter& block = unit.parameters.front();
  if (block.kind != Parameter::Kind::Block) throw Fault{Code::DataTypeError, {}};
  // An even length keeps the i + 1 below inside the block.
  if (block.text.size() % 2 != 0)
    throw Fault{Code::BlockDataError, "the values are 16 bits each, the length is odd"};
  std::vector<std::string> samples;
  for (std::size_t i = 0; i < block.text.size(); i += 2) {
    // The cast to unsigned char matters: where char is signed, a byte from 80 hex up would become
    // negative and spoil the combined value.
    const auto high = static_cast<unsigned char>(block.text[core.swapped ? i + 1 : i]);
    const auto low = static_cast<unsigned char>(block.text[core.swapped ? i : i + 1]);
    samples.push_back(std::to_string(high << 8 | low));
  }
  Upload(core, samples);
}

// Only remembers the width; it takes effect with the next Upload. AUTO is tried first, because it
// is a keyword of this command and not a number that the rule describes.
void SetWidth(SessionCore& core, const ProgramUnit& unit) {
  ExpectParameters(unit, 1, 1);
  const Parameter& parameter = unit.parameters.front();
  if (parameter.kind == Parameter::Kind::Characters && MatchesKeyword(parameter.text, "AUTO")) {
    core.settings.widthBits = 0;
    return;
  }
  core.settings.widthBits = static_cast<int>(NumberOf(parameter, kWidthRule));
}
// Zero is the AUTO marker and is compared exactly, which is sound because small whole numbers are
// exact in a double.
void QueryWidth(SessionCore& core, const ProgramUnit& unit) {
  const double bits = QueriedNumber(unit, kWidthRule, core.settings.widthBits);
  core.Respond(bits == 0 ? "AUTO" : IntegerText(bits));
}

// With an upload under way the query suspends the message and leaves its Resume in verdictWaiter,
// which the upload's callback answers. Otherwise the last verdict is answered at once.
void QueryVerdict(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  if (core.uploadPending)
    core.verdictWaiter = core.Suspend();
  else
    core.Respond(VerdictWord(core.verdict));
}

// KeywordOf gives the position of the matching word in the list, so the order of the words
// matters: SWAPped is 1. The setting belongs to this connection and is read by SetDacData.
void SetByteOrder(SessionCore& core, const ProgramUnit& unit) {
  ExpectParameters(unit, 1, 1);
  core.swapped = KeywordOf(unit.parameters.front(), {"NORMal", "SWAPped"}) == 1;
}
void QueryByteOrder(SessionCore& core, const ProgramUnit& unit) {
  RespondKeyword(core, unit, core.swapped ? "SWAP" : "NORM");
}

// The sweep.

// A number of the sweep's plan, and its query written by text.
template <const NumberRule& rule, auto field>
void SetSweepNumber(SessionCore& core, const ProgramUnit& unit) {
  using Value = std::remove_reference_t<decltype(core.settings.sweep.*field)>;
  // Changes the plan and sends nothing; the plan is handed over at INITiate. The cast follows the
  // field's own type, so one template serves the whole number of points and the fractional
  // frequencies and dwell.
  core.settings.sweep.*field = static_cast<Value>(SetNumber(unit, rule));
}
template <const NumberRule& rule, auto field, std::string (*text)(double)>
void QuerySweepNumber(SessionCore& core, const ProgramUnit& unit) {
  // The writer is a template argument, so each row of the table picks its own form: points as a
  // whole number, frequencies with three decimals.
  core.Respond(text(QueriedNumber(unit, rule, static_cast<double>(core.settings.sweep.*field))));
}

void SetSpacing(SessionCore& core, const ProgramUnit& unit) {
  ExpectParameters(unit, 1, 1);
  core.settings.sweep.logarithmic =
      KeywordOf(unit.parameters.front(), {"LINear", "LOGarithmic"}) == 1;
}
void QuerySpacing(SessionCore& core, const ProgramUnit& unit) {
  RespondKeyword(core, unit, core.settings.sweep.logarithmic ? "LOG" : "LIN");
}
void SetMode(SessionCore& core, const ProgramUnit& unit) {
  ExpectParameters(unit, 1, 1);
  // Three words select two modes: CW and FIXed, at positions 0 and 1, both turn the sweep off, and
  // only SWEep, at 2, turns it on. QueryMode therefore answers CW after FIXed too.
  core.settings.sweepMode = KeywordOf(unit.parameters.front(), {"CW", "FIXed", "SWEep"}) == 2;
}
void QueryMode(SessionCore& core, const ProgramUnit& unit) {
  RespondKeyword(core, unit, core.settings.sweepMode ? "SWE" : "CW");
}

// The mode is tested first, so in CW mode the answer is a settings conflict even while a sweep
// runs. StartSweep returning false is reported as -213.
void Initiate(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  if (!core.settings.sweepMode)
    throw Fault{Code::SettingsConflict, "FREQuency:MODE is CW, not SWEep"};
  if (!core.instrument.StartSweep(core.settings.sweep))
    throw Fault{Code::InitIgnored, "a sweep runs"};
}
// Unlike *RST this keeps opcGeneration, so a pending *OPC can still set its bit once the
// instrument is idle.
void Abort(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  core.instrument.AbortSweep();
}

// The passthrough.

void SendDiagnostic(SessionCore& core, const ProgramUnit& unit) {
  // The line bypasses the remembered settings: after a frequency is sent this way, FREQ? still
  // answers the last value set through FREQ.
  ExpectParameters(unit, 1, 1);
  const Parameter& line = unit.parameters.front();
  if (line.kind != Parameter::Kind::String) throw Fault{Code::DataTypeError, {}};
  if (line.text.empty()) throw Fault{Code::ParameterError, "the line is empty"};
  // One string is one board line: a line end inside would make it two.
  if (line.text.find_first_of("\r\n") != std::string::npos)
    throw Fault{Code::ParameterError, "the line holds a line end"};
  core.instrument.Send(line.text);
}
void QueryDiagnostic(SessionCore& core, const ProgramUnit& unit) {
  NoParameters(unit);
  // No reply and an empty reply both answer "". The quotes keep a comma or semicolon in the reply
  // from looking like a separator.
  core.Respond(QuotedText(core.instrument.TakeReply().value_or("")));
}

// A row's position is its command number in the tree. Tree() and RunUnit both take it from this
// array, so rows can be moved or added without changing anything else. Capitals mark the short
// form of a mnemonic, and brackets mark parts that may be left out.
const Command kCommands[] = {
    {"*IDN", nullptr, QueryIdentity},
    {"*RST", Reset, nullptr},
    {"*CLS", Clear, nullptr},
    {"*ESE", SetEventEnable, QueryEventEnable},
    {"*ESR", nullptr, QueryEventStatus},
    {"*SRE", SetServiceEnable, QueryServiceEnable},
    {"*STB", nullptr, QueryStatusByte},
    {"*OPC", OperationComplete, QueryOperationComplete},
    {"*WAI", Wait, nullptr},
    {"*TST", nullptr, QuerySelfTest},
    {"SYSTem:ERRor[:NEXT]", nullptr, QueryNextError},
    {"SYSTem:ERRor:COUNt", nullptr, QueryErrorCount},
    {"SYSTem:VERSion", nullptr, QueryVersion},
    {"[SOURce[1]:]FUNCtion[:SHAPe]", SetWhole<Setting::Wave, kWaveRule, &RememberedSettings::wave>,
     QueryWhole<kWaveRule, &RememberedSettings::wave>},
    {"[SOURce[1]:]FREQuency[:CW|:FIXed]", SetFrequency, QueryFrequency},
    {"[SOURce[1]:]FREQuency:STARt", SetSweepNumber<kStartRule, &SweepPlan::start>,
     QuerySweepNumber<kStartRule, &SweepPlan::start, ThreeDecimalText>},
    {"[SOURce[1]:]FREQuency:STOP", SetSweepNumber<kStopRule, &SweepPlan::stop>,
     QuerySweepNumber<kStopRule, &SweepPlan::stop, ThreeDecimalText>},
    {"[SOURce[1]:]FREQuency:MODE", SetMode, QueryMode},
    {"[SOURce[1]:]VOLTage[:LEVel][:IMMediate][:AMPLitude]",
     SetWhole<Setting::Amplitude, kAmplitudeRule, &RememberedSettings::amplitude>,
     QueryWhole<kAmplitudeRule, &RememberedSettings::amplitude>},
    {"[SOURce[1]:]VOLTage[:LEVel][:IMMediate]:OFFSet",
     SetWhole<Setting::Offset, kOffsetRule, &RememberedSettings::offset>,
     QueryWhole<kOffsetRule, &RememberedSettings::offset>},
    {"[SOURce[1]:]DATA[:ARBitrary]", SetData, nullptr},
    {"[SOURce[1]:]DATA:ARBitrary:DAC", SetDacData, nullptr},
    {"[SOURce[1]:]DATA:ARBitrary:WIDTh", SetWidth, QueryWidth},
    {"[SOURce[1]:]DATA:ARBitrary:VERDict", nullptr, QueryVerdict},
    {"FORMat:BORDer", SetByteOrder, QueryByteOrder},
    {"[SOURce[1]:]SWEep:POINts", SetSweepNumber<kPointsRule, &SweepPlan::points>,
     QuerySweepNumber<kPointsRule, &SweepPlan::points, IntegerText>},
    {"[SOURce[1]:]SWEep:DWELl", SetSweepNumber<kDwellRule, &SweepPlan::dwellSeconds>,
     QuerySweepNumber<kDwellRule, &SweepPlan::dwellSeconds, NumberText>},
    {"[SOURce[1]:]SWEep:SPACing", SetSpacing, QuerySpacing},
    {"INITiate[:IMMediate]", Initiate, nullptr},
    {"ABORt", Abort, nullptr},
    {"DIAGnostic:SEND", SendDiagnostic, nullptr},
    {"DIAGnostic:RECeive", nullptr, QueryDiagnostic},
};

// Built on the first call and then shared by all connections; a function's static is initialised
// once even when threads race to it.
const CommandTree& Tree() {
  static const CommandTree tree = [] {
    CommandTree built;
    for (std::size_t i = 0; i < std::size(kCommands); ++i) built.Add(kCommands[i].header, i);
    return built;
  }();
  return tree;
}

}  // namespace

// Finds the unit's command and runs it, turning each Fault into an entry of the error queue. A
// fault does not end the message: Run goes on with the next unit. path carries the header position
// from one unit to the next, so after FREQ:STAR 100 a following STOP 200 can be read below
// FREQuency.
void RunUnit(SessionCore& core, CommandTree::Path& path, const ProgramUnit& unit) {
  // Tells Resolve whether a command has the wanted form: for *RST? the query pointer is nullptr,
  // so the answer is false.
  const auto resolved = Tree().Resolve(path, unit, [&unit](std::size_t command) {
    return (unit.query ? kCommands[command].query : kCommands[command].set) != nullptr;
  });
  if (const Fault* fault = std::get_if<Fault>(&resolved)) {
    core.AddError(*fault);
    return;
  }
  const auto& match = std::get<CommandTree::Match>(resolved);
  // Set only after a match, so an unknown header leaves the position as it was, and set before the
  // handler runs, so a command that then fails still moves it.
  path = match.path;
  const Command& command = kCommands[match.command];
  // Only Fault is caught; another exception passes on through Run, whose guard clears running_.
  try {
    (unit.query ? command.query : command.set)(core, unit);
  } catch (const Fault& fault) {
    core.AddError(fault);
  }
}

}  // namespace korvane::scpi

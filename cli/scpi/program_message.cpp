// SPDX-License-Identifier: MIT
#include "cli/scpi/program_message.h"

#include <algorithm>
#include <cctype>

namespace korvane::scpi {

namespace {

// White space is every control character but LF, and the blank.
bool IsWhite(char c) {
  // Without the cast, bytes above 127 would be negative where char is signed, and count as white
  // space.
  const auto u = static_cast<unsigned char>(c);
  return u <= 32 && u != '\n';
}
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// A numeric suffix is read up to this value; larger ones stand for a value no header takes.
constexpr long kSuffixCap = 1000000;

// Reads a message in one pass from left to right. Each parsing method moves pos_ past what it took
// and returns false once a fault is set, which ends the parse. The message is moved out at the
// end, so a Lexer serves for one message.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  ProgramMessage Parse() {
    SkipWhite();
    if (AtEnd()) return std::move(message_);
    while (true) {
      ProgramUnit unit;
      // A unit is added only when its header and parameters are both read, so on a fault the
      // message still holds the complete units before it.
      if (!ParseHeader(unit)) return std::move(message_);
      if (!ParseParameters(unit)) return std::move(message_);
      message_.units.push_back(std::move(unit));
      if (AtEnd()) return std::move(message_);
      // ParseParameters succeeds only at the end or at a ';', so no other byte can stand here.
      ++pos_;  // the ';'
      SkipWhite();
      // A ';' at the very end is taken as the end.
      if (AtEnd()) return std::move(message_);
    }
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  // The zero given at the end is no letter, digit or sign, so loops over such characters stop
  // there by themselves.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  void SkipWhite() {
    while (!AtEnd() && IsWhite(text_[pos_])) ++pos_;
  }
  // Returns false so that a parsing method can set the fault and leave in one statement.
  bool Fail(Code code, std::string detail) {
    message_.fault = Fault{code, std::move(detail)};
    return false;
  }
  bool SyntaxFault(const char* what) { return Fail(Code::SyntaxError, what); }

  // Splits the trailing digits off as the suffix: "SOUR12" gives SOUR and 12, "CH1A2" gives CH1A
  // and 2. Without such digits the suffix keeps its initial value.
  bool ParseMnemonic(Mnemonic& mnemonic) {
    if (!IsLetter(Peek())) return SyntaxFault("a header mnemonic starts with a letter");
    const size_t start = pos_;
    while (!AtEnd() && (IsLetter(text_[pos_]) || text_[pos_] == '_')) ++pos_;
    size_t letters = pos_;
    while (!AtEnd() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == '_'))
      ++pos_;
    // Digits inside the mnemonic belong to its name; only trailing ones are its suffix.
    size_t digits = pos_;
    while (digits > start && IsDigit(text_[digits - 1])) --digits;
    if (digits > letters) letters = digits;
    // The length counts the suffix digits too.
    if (pos_ - start > kMaxMnemonicLength)
      return Fail(Code::MnemonicTooLong, std::string(text_.substr(start, pos_ - start)));
    for (size_t i = start; i < letters; ++i) mnemonic.name += Upper(text_[i]);
    if (letters < pos_) {
      mnemonic.suffix = 0;
      // The cap applies at every digit, so the sum never passes 10000009 and a long row of digits
      // cannot overflow.
      for (size_t i = letters; i < pos_; ++i)
        mnemonic.suffix = std::min(kSuffixCap, mnemonic.suffix * 10 + (text_[i] - '0'));
    }
    return true;
  }

  bool ParseHeader(ProgramUnit& unit) {
    // An empty unit, as between the two signs of ";;", is refused here.
    if (Peek() != '*' && Peek() != ':' && !IsLetter(Peek()))
      return Fail(Code::CommandError, "a program message unit starts with a header");
    if (Peek() == '*') {
      ++pos_;
      // A common header is a single mnemonic: in "*IDN:X" the ':' fails the check at the end of
      // the header.
      unit.common = true;
      Mnemonic mnemonic;
      if (!ParseMnemonic(mnemonic)) return false;
      unit.mnemonics.push_back(std::move(mnemonic));
    } else {
      if (Peek() == ':') {
        unit.rooted = true;
        ++pos_;
      }
      // Each ':' calls for another mnemonic, so "FREQ:" is a fault.
      while (true) {
        Mnemonic mnemonic;
        if (!ParseMnemonic(mnemonic)) return false;
        unit.mnemonics.push_back(std::move(mnemonic));
        if (Peek() != ':') break;
        ++pos_;
      }
    }
    if (Peek() == '?') {
      unit.query = true;
      // Set at once, so it stays true even when the unit's parameters fail and the unit is
      // dropped.
      message_.hasQuery = true;
      ++pos_;
    }
    if (AtEnd() || Peek() == ';' || IsWhite(Peek())) return true;
    return SyntaxFault("a header ends with white space, ';' or the line end");
  }

  // On success pos_ is at the end or at the ';', which Parse steps over.
  bool ParseParameters(ProgramUnit& unit) {
    SkipWhite();
    if (AtEnd() || Peek() == ';') return true;
    while (true) {
      Parameter parameter;
      if (!ParseParameter(parameter)) return false;
      unit.parameters.push_back(std::move(parameter));
      SkipWhite();
      if (AtEnd() || Peek() == ';') return true;
      if (Peek() != ',') return SyntaxFault("parameters are separated by ','");
      ++pos_;
      SkipWhite();
      if (AtEnd() || Peek() == ';') return SyntaxFault("a parameter is missing after ','");
    }
  }

  bool ParseParameter(Parameter& parameter) {
    const char c = Peek();
    if (c == '"' || c == '\'') return ParseString(parameter);
    if (c == '#') return ParseBlock(parameter);
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') return ParseNumber(parameter);
    if (IsLetter(c)) {
      parameter.kind = Parameter::Kind::Characters;
      while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '_'))
        parameter.text += Upper(text_[pos_++]);
      return true;
    }
    return SyntaxFault("not a parameter");
  }

  // A doubled quote stands for one quote, so 'it''s' reads as it's. The other kind of quote is an
  // ordinary character inside.
  bool ParseString(Parameter& parameter) {
    parameter.kind = Parameter::Kind::String;
    const char quote = text_[pos_++];
    while (true) {
      if (AtEnd()) return SyntaxFault("a string has no closing quote");
      const char c = text_[pos_++];
      if (c != quote) {
        parameter.text += c;
        continue;
      }
      if (Peek() != quote) return true;
      parameter.text += quote;
      ++pos_;
    }
  }

  // The first digit tells how many length digits follow: in "#15hello" one digit gives the length
  // 5, and the text is "hello".
  bool ParseBlock(Parameter& parameter) {
    parameter.kind = Parameter::Kind::Block;
    ++pos_;
    if (Peek() == '0') return Fail(Code::BlockDataError, "a block needs a definite length");
    if (!IsDigit(Peek())) return Fail(Code::BlockDataError, "'#' is followed by a digit");
    const int digits = text_[pos_++] - '0';
    size_t length = 0;
    for (int i = 0; i < digits; ++i) {
      if (!IsDigit(Peek()))
        return Fail(Code::BlockDataError, "the block's length is short of digits");
      // At most nine digits are read, so the length stays below 1000000000.
      length = length * 10 + static_cast<size_t>(text_[pos_++] - '0');
    }
    // Compares with the bytes left instead of adding length to pos_.
    if (text_.size() - pos_ < length)
      return Fail(Code::BlockDataError, "the message ends inside the block");
    parameter.text = std::string(text_.substr(pos_, length));
    // The data is stepped over unread, so a ';', ',' or quote in it has no meaning.
    pos_ += length;
    return true;
  }

  bool ParseNumber(Parameter& parameter) {
    parameter.kind = Parameter::Kind::Number;
    const size_t start = pos_;
    if (Peek() == '+' || Peek() == '-') ++pos_;
    size_t mantissaDigits = 0;
    while (IsDigit(Peek())) ++pos_, ++mantissaDigits;
    if (Peek() == '.') {
      ++pos_;
      while (IsDigit(Peek())) ++pos_, ++mantissaDigits;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." and "+" do not.
    if (mantissaDigits == 0) return SyntaxFault("a number has no digits");
    // An exponent: E, an optional sign, digits. An E without digits starts a unit.
    if (Peek() == 'E' || Peek() == 'e') {
      // Looks ahead without moving pos_, so that in "1EV" the E is left for the unit, while "1E3"
      // is taken whole.
      size_t at = pos_ + 1;
      if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
      if (at < text_.size() && IsDigit(text_[at])) {
        pos_ = at;
        while (IsDigit(Peek())) ++pos_;
      }
    }
    parameter.text = std::string(text_.substr(start, pos_ - start));
    const size_t beforeUnit = pos_;
    // White space may stand before the unit: "10 kHz" gives the text "10" and the unit "KHZ".
    SkipWhite();
    if (IsLetter(Peek())) {
      while (!AtEnd() && (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '/' || Peek() == '_'))
        parameter.unit += Upper(text_[pos_++]);
    } else {
      pos_ = beforeUnit;
    }
    return true;
  }

  std::string_view text_;
  size_t pos_ = 0;
  ProgramMessage message_;
};

}  // namespace

// Gives the position of the LF that ends the message, or nothing while more bytes are needed.
// scanned_ and the state last between calls, so bytes must begin with those passed before, with
// new ones added behind. The LF itself is not passed over.
std::optional<std::size_t> MessageFramer::FindEnd(std::string_view bytes) {
  while (scanned_ < bytes.size()) {
    const char c = bytes[scanned_];
    switch (state_) {
      case State::Data: {
        // Block data may come in pieces: with 5 bytes due and 3 here, 2 stay due for the next
        // call. An LF among them does not end the message.
        const size_t skip = std::min(dataLeft_, bytes.size() - scanned_);
        scanned_ += skip;
        dataLeft_ -= skip;
        if (dataLeft_ == 0) state_ = State::Plain;
        continue;
      }
      case State::Hash:
        if (c >= '1' && c <= '9') {
          digitsLeft_ = c - '0';
          dataLeft_ = 0;
          state_ = State::LengthDigits;
          ++scanned_;
          continue;
        }
        // A '#' without a length digit opens no block, so an LF right after it still ends the
        // message.
        state_ = State::Plain;
        continue;  // the byte is looked at again as a plain one
      case State::LengthDigits:
        if (IsDigit(c)) {
          dataLeft_ = dataLeft_ * 10 + static_cast<size_t>(c - '0');
          ++scanned_;
          // A block of length 0, "#10", has no data to pass over.
          if (--digitsLeft_ == 0) state_ = dataLeft_ > 0 ? State::Data : State::Plain;
          continue;
        }
        // The length broke off, so this byte is looked at again as a plain one and may be the LF.
        state_ = State::Plain;
        continue;
      case State::Quoted:
        // An LF ends the message even inside an open string, so a forgotten quote does not swallow
        // the messages after it; ParseString then reports the fault.
        if (c == '\n') return scanned_;
        // A doubled quote closes the string and opens it again at once, which comes to the same
        // here.
        if (c == quote_) state_ = State::Plain;
        ++scanned_;
        continue;
      case State::Plain:
        if (c == '\n') return scanned_;
        if (c == '"' || c == '\'') {
          quote_ = c;
          state_ = State::Quoted;
        } else if (c == '#') {
          state_ = State::Hash;
        }
        ++scanned_;
        continue;
    }
  }
  return std::nullopt;
}

// Names, texts and fault details are copied, so the result does not depend on the bytes of
// message.
ProgramMessage ParseMessage(std::string_view message) {
  return Lexer(message).Parse();
}

}  // namespace korvane::scpi

// SPDX-License-Identifier: MIT
#pragma once

// The line protocol spoken with the generator: command keywords and reply texts. Every
// command line goes out followed by kLineEnd alone.

namespace korvane::protocol {

inline constexpr char kLineEnd = '\r';

// Setting commands; each is followed by its argument.
inline constexpr const char* kSetWave = "SET_WAVE=";
inline constexpr const char* kSetFrq = "SET_FRQ=";
inline constexpr const char* kSetAmp = "SET_AMP=";
inline constexpr const char* kSetOff = "SET_OFF=";

// The upload exchange, in the order it is sent.
inline constexpr const char* kUserWaveWidth = "USER_WAVE_WIDTH=";
inline constexpr const char* kUserWaveStart = "USER_WAVE_START";
inline constexpr const char* kData = "DA=";
inline constexpr const char* kUserWaveVerify = "USER_WAVE_VERIFY";
inline constexpr const char* kVerifyData = "VF=";
inline constexpr const char* kUserWaveStop = "USER_WAVE_STOP";

// The generator's verdict on an upload, compared byte for byte.
inline constexpr const char* kVerifyOk = "VERIFY=OK";
inline constexpr const char* kVerifyErr = "VERIFY=ERR";

}  // namespace korvane::protocol

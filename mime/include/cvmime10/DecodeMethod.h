#pragma once

#include <cstdint>

namespace cvmime10 {

// When a Base64 attachment is decoded. Any stored value other than DecodeOnParse acts as
// DecodeOnFirstCall; the setter stores what it is given.
enum DecodeMethod : std::int32_t {
    DecodeOnFirstCall = 0,
    DecodeOnParse = 1,
};

} // namespace cvmime10

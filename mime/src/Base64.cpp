#include "Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CVMIME_HAVE_AVX2 1
#endif

namespace cvmime10 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One table per position in a group of four, pre-shifted, so that a group decodes with four
// look-ups and three ORs. Bytes outside the alphabet are 0.
struct DecodeTables {
    std::array<std::uint32_t, 256> t[4];
};

constexpr DecodeTables makeTables() {
    DecodeTables d{};
    for (int i = 0; i < 64; ++i) {
        const auto c = static_cast<unsigned char>(kAlphabet[i]);
        d.t[0][c] = std::uint32_t(i) << 18;
        d.t[1][c] = std::uint32_t(i) << 12;
        d.t[2][c] = std::uint32_t(i) << 6;
        d.t[3][c] = std::uint32_t(i);
    }
    return d;
}

constexpr DecodeTables kTables = makeTables();

inline void decodeGroup(const unsigned char* in, unsigned char* out) {
    const std::uint32_t v = kTables.t[0][in[0]] | kTables.t[1][in[1]] | kTables.t[2][in[2]] | kTables.t[3][in[3]];
    out[0] = static_cast<unsigned char>(v >> 16);
    out[1] = static_cast<unsigned char>(v >> 8);
    out[2] = static_cast<unsigned char>(v);
}

// Decodes `groups` groups of four from in to out, three bytes each.
void decodeScalar(const unsigned char* in, unsigned char* out, qsizetype groups) {
    for (qsizetype g = 0; g < groups; ++g)
        decodeGroup(in + 4 * g, out + 3 * g);
}

#ifdef CVMIME_HAVE_AVX2
// 32 characters at a time. A block with any byte outside the alphabet ("=", a stray CR, ...)
// goes through the scalar path, which gives those bytes the value 0. Writes 32 bytes, of which
// 24 are the result; the caller keeps 8 bytes of room behind them.
__attribute__((target("avx2"))) qsizetype decodeAvx2(const unsigned char* in, unsigned char* out,
                                                     qsizetype groups) {
    const __m256i upperLo = _mm256_set1_epi8('A' - 1), upperHi = _mm256_set1_epi8('Z' + 1);
    const __m256i lowerLo = _mm256_set1_epi8('a' - 1), lowerHi = _mm256_set1_epi8('z' + 1);
    const __m256i digitLo = _mm256_set1_epi8('0' - 1), digitHi = _mm256_set1_epi8('9' + 1);
    const __m256i plus = _mm256_set1_epi8('+'), slash = _mm256_set1_epi8('/');
    const __m256i shiftUpper = _mm256_set1_epi8(-65), shiftLower = _mm256_set1_epi8(-71);
    const __m256i shiftDigit = _mm256_set1_epi8(4), shiftPlus = _mm256_set1_epi8(19),
                  shiftSlash = _mm256_set1_epi8(16);
    const __m256i mergePairs = _mm256_set1_epi32(0x01400140);
    const __m256i mergeQuads = _mm256_set1_epi32(0x00011000);
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1, //
                                           2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
    const __m256i pack = _mm256_setr_epi32(0, 1, 2, 4, 5, 6, 7, 7);

    qsizetype g = 0;
    // Each step reads 8 groups and writes 32 bytes, 8 of them past its result; the caller
    // leaves room for them.
    while (g + 8 <= groups) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * g));
        const __m256i isUpper = _mm256_and_si256(_mm256_cmpgt_epi8(s, upperLo), _mm256_cmpgt_epi8(upperHi, s));
        const __m256i isLower = _mm256_and_si256(_mm256_cmpgt_epi8(s, lowerLo), _mm256_cmpgt_epi8(lowerHi, s));
        const __m256i isDigit = _mm256_and_si256(_mm256_cmpgt_epi8(s, digitLo), _mm256_cmpgt_epi8(digitHi, s));
        const __m256i isPlus = _mm256_cmpeq_epi8(s, plus);
        const __m256i isSlash = _mm256_cmpeq_epi8(s, slash);
        const __m256i valid = _mm256_or_si256(_mm256_or_si256(isUpper, isLower),
                                              _mm256_or_si256(isDigit, _mm256_or_si256(isPlus, isSlash)));
        if (static_cast<std::uint32_t>(_mm256_movemask_epi8(valid)) != 0xFFFFFFFFu) {
            decodeScalar(in + 4 * g, out + 3 * g, 8);
            g += 8;
            continue;
        }
        __m256i shift = _mm256_and_si256(isUpper, shiftUpper);
        shift = _mm256_or_si256(shift, _mm256_and_si256(isLower, shiftLower));
        shift = _mm256_or_si256(shift, _mm256_and_si256(isDigit, shiftDigit));
        shift = _mm256_or_si256(shift, _mm256_and_si256(isPlus, shiftPlus));
        shift = _mm256_or_si256(shift, _mm256_and_si256(isSlash, shiftSlash));
        const __m256i values = _mm256_add_epi8(s, shift);
        // a b c d (6 bits each) -> ab, cd (12 bits) -> abcd (24 bits) -> three bytes, big end first.
        const __m256i pairs = _mm256_maddubs_epi16(values, mergePairs);
        const __m256i quads = _mm256_madd_epi16(pairs, mergeQuads);
        const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(quads, order), pack);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 3 * g), bytes);
        g += 8;
    }
    return g;
}

bool haveAvx2() {
    static const bool yes = __builtin_cpu_supports("avx2");
    return yes;
}
#endif

} // namespace

namespace {

// Decodes a run of whole groups, the wide way where the processor has it. `room` is the
// number of bytes out may be written beyond the run's own result (the wide path writes 8 bytes
// past each block of 24).
qsizetype decodeRun(const unsigned char* in, unsigned char* out, qsizetype groups, qsizetype room) {
    qsizetype done = 0;
#ifdef CVMIME_HAVE_AVX2
    if (haveAvx2() && groups >= 8) {
        // Keep the last block's 8 extra bytes inside the buffer.
        const qsizetype usable = room >= 8 ? groups : groups - 3;
        done = decodeAvx2(in, out, usable);
    }
#else
    (void)room;
#endif
    decodeScalar(in + 4 * done, out + 3 * done, groups - done);
    return groups;
}

} // namespace

QByteArray Base64::Decode(QByteArrayView sBase64) const {
    qsizetype b = 0, e = sBase64.size();
    while (b < e && sBase64[b] == ' ')
        ++b;
    while (e > b && sBase64[e - 1] == ' ')
        --e;
    const auto* src = reinterpret_cast<const unsigned char*>(sBase64.data() + b);
    const qsizetype len = e - b;

    // The text is decoded as it stands, stretch by stretch between its CR LF pairs, straight into
    // the result: no copy of the text without its line breaks. A CR LF pair is a CR immediately
    // followed by an LF; any other CR or LF is data. Four characters give at most three bytes.
    QByteArray out(len / 4 * 3, Qt::Uninitialized);
    auto* const first = reinterpret_cast<unsigned char*>(out.data());
    auto* const limit = first + out.size();
    unsigned char* o = first;
    unsigned char carry[4];
    int carried = 0;
    qsizetype n = 0; // characters that count
    const unsigned char* p = src;
    const unsigned char* const end = src + len;
    while (p < end) {
        // The next stretch without a CR LF pair.
        const unsigned char* stop = end;
        const unsigned char* next = end;
        for (const unsigned char* q = p; q < end;) {
            const auto* lf = static_cast<const unsigned char*>(std::memchr(q, '\n', size_t(end - q)));
            if (!lf)
                break;
            if (lf > p && lf[-1] == '\r') {
                stop = lf - 1;
                next = lf + 1;
                break;
            }
            q = lf + 1;
        }
        n += stop - p;
        while (carried > 0 && carried < 4 && p < stop)
            carry[carried++] = *p++;
        if (carried == 4) {
            decodeGroup(carry, o);
            o += 3;
            carried = 0;
        }
        const qsizetype groups = (stop - p) / 4;
        if (groups > 0) {
            decodeRun(p, o, groups, limit - (o + 3 * groups));
            o += 3 * groups;
            p += 4 * groups;
        }
        while (p < stop)
            carry[carried++] = *p++;
        p = next;
    }
    if (n == 0 || n % 4 != 0)
        return QByteArray(ErrDecode);

    // The last two characters that count decide the padding.
    unsigned char last[2] = {0, 0};
    for (qsizetype i = len - 1, found = 0; i >= 0 && found < 2; --i) {
        if (src[i] == '\n' && i > 0 && src[i - 1] == '\r') {
            --i;
            continue;
        }
        last[found++] = src[i];
    }
    const qsizetype pad = last[0] == '=' ? (last[1] == '=' ? 2 : 1) : 0;
    out.resize((o - first) - pad);
    return out;
}

QByteArray Base64::Encode(QByteArrayView sData) const {
    const auto* in = reinterpret_cast<const unsigned char*>(sData.data());
    const qsizetype n = sData.size();
    QByteArray out((n + 2) / 3 * 4, Qt::Uninitialized);
    char* o = out.data();
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8) | in[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    if (n - i == 1) {
        const std::uint32_t v = std::uint32_t(in[i]) << 16;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = '=';
        *o++ = '=';
    } else if (n - i == 2) {
        const std::uint32_t v = (std::uint32_t(in[i]) << 16) | (std::uint32_t(in[i + 1]) << 8);
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = '=';
    }
    return out;
}

} // namespace cvmime10
